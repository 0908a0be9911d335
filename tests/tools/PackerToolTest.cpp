// Runs the built dwek-qafpack on bad arguments and bad input files.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "support/TempDir.h"
#include "tests/tools/ToolRun.h"

namespace {

// Every byte a printable ASCII character.
bool printableOnly(const std::string& text) {
    // An empty text passes. The cast to unsigned char gives the bytes 0x80 to 0xff the same value
    // whether or not plain char is signed. A tab or carriage return is refused too, since the
    // range is 0x20 to 0x7e.
    for (char c : text) {
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7e)
            return false;
    }
    return true;
}

class PackerToolTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The cases name these files and the folder by relative path, which works because pack()
        // runs the tool from this same folder.
        ASSERT_TRUE(testsupport::writeFile(myDir.file("a.txt"), "alpha"));
        std::filesystem::create_directories(myDir.file("folder"));
        ASSERT_TRUE(testsupport::writeFile(myDir.file("folder/inside.txt"), "inside"));
    }

    // Runs the packer into out with the arguments, from the fixture folder.
    tooltest::ToolRun pack(const std::string& out, const std::string& arguments) const {
        // Only out is quoted here. The arguments reach the shell as written, so a case can carry
        // several words, its own quotes or a $(printf ...) of its own.
        return tooltest::runTool("dwek-qafpack", "-o " + tooltest::quoted(out) + " " + arguments, myDir.path());
    }

    testsupport::TempDir myDir;
};

// Each refusal is one printable line and a non-zero exit; no archive
// appears and an archive already there keeps its bytes.
TEST_F(PackerToolTest, BadInputIsRefusedAndWritesNothing) {
    // A terminal escape in the name, bytes no terminal shows in the path.
    std::string binary = "\x1b[31mqaf\x01\t\xff\xfe" + std::string(5000, '\x07') + "\n";
    // The tab ends the name and the rest of the line is the path. Escaped as \x07, the 5000 bell
    // bytes alone would take 20000 characters, so the limit of 400 below holds only if the message
    // cuts the path short.
    ASSERT_TRUE(testsupport::writeFile(myDir.file("binary.list"), binary));
    ASSERT_TRUE(testsupport::writeFile(myDir.file("empty.list"), ""));
    ASSERT_TRUE(testsupport::writeFile(myDir.file("blank.list"), "\r\n\n\r\n"));
    // The length 18 keeps the NUL and the text after it, where a plain literal would end at a.txt.
    // That file exists, so a reader that stopped at the NUL would pack it and the case would fail.
    ASSERT_TRUE(testsupport::writeFile(myDir.file("nul.list"), std::string("x.txt\ta.txt\0-other", 18) + "\n"));
    struct Case {
        const char* name;
        std::string arguments;
        int status;
        const char* says;  // part of the error line
    };
    // Status 1 goes with input that cannot be packed, status 2 with a malformed option.
    // 9223372036854775808 is 2^63 and 4294967296 is 2^32, each one past the largest value
    // accepted. The shell's printf makes a real escape byte, which the message must show as \x1b.
    const Case cases[] = {
        {"folder as an entry", "x=folder", 1, "folder is a folder, not a file"},
        {"folder as a list", "--list folder", 1, "list folder is a folder, not a file"},
        {"empty list", "a=a.txt --list empty.list", 1, "list empty.list holds no entries"},
        {"list of blank lines", "--list blank.list", 1, "list blank.list holds no entries"},
        {"binary list", "--list binary.list", 1, "binary.list:1: cannot open \\xff\\xfe\\x07\\x07"},
        {"NUL in a listed path", "--list nul.list", 1, "holds a NUL byte"},
        {"nothing to pack", "", 1, "nothing to pack"},
        {"mtime too big", "--mtime 9223372036854775808 a=a.txt", 2, "--mtime takes a decimal number"},
        {"mtime far too big", "--mtime 99999999999999999999999 a=a.txt", 2, "--mtime"},
        {"mtime negative", "--mtime -1 a=a.txt", 2, "not '-1'"},
        {"mtime junk", "--mtime 12x a=a.txt", 2, "not '12x'"},
        {"mtime hex", "--mtime 0x10 a=a.txt", 2, "--mtime"},
        {"mtime blank", "--mtime ' 5' a=a.txt", 2, "--mtime"},
        {"mtime empty", "--mtime '' a=a.txt", 2, "--mtime"},
        {"mtime with escapes", "--mtime \"$(printf '1\\033[2J')\" a=a.txt", 2, "not '1\\x1b[2J'"},
        {"time too big", "--time 4294967296 a=a.txt", 2, "--time takes a decimal number from 0 to 4294967295"},
        {"time without a value", "a=a.txt --time", 2, "usage: dwek-qafpack"},
    };
    const std::string existing = myDir.file("existing.qaf");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Written anew for each case, so damage done by one case is not blamed on the next.
        ASSERT_TRUE(testsupport::writeFile(existing, "old archive"));
        const std::string fresh = myDir.file("fresh.qaf");
        for (const std::string& out : {fresh, existing}) {
            const tooltest::ToolRun run = pack(out, c.arguments);
            EXPECT_EQ(run.status, c.status);
            // Fatal, because the checks below index errLines[0].
            ASSERT_EQ(run.errLines.size(), 1u);
            EXPECT_NE(run.errLines[0].find(c.says), std::string::npos) << run.errLines[0];
            EXPECT_TRUE(printableOnly(run.errLines[0])) << run.errLines[0];
            EXPECT_LT(run.errLines[0].size(), 400u);
        }
        EXPECT_FALSE(std::filesystem::exists(fresh));
        EXPECT_EQ(testsupport::readFile(existing), "old archive");
    }
}

// The edges of the time ranges still pack, and the entry carries its time.
TEST_F(PackerToolTest, LargestTimesArePacked) {
    const std::string out = myDir.file("out.qaf");
    const tooltest::ToolRun run = pack(out, "--time 4294967295 --mtime 9223372036854775807 A.txt=a.txt");
    ASSERT_EQ(run.status, 0) << (run.errLines.empty() ? "" : run.errLines[0]);
    const std::string bytes = testsupport::readFile(out);
    // The sum is 42 bytes and gives the offsets used below: 12 + 4 + 5 = 21 for the mtime, and 21
    // + 8 + 4 + 4 = 37 for the file's five bytes.
    ASSERT_EQ(bytes.size(), 12u + 4 + 5 + 8 + 4 + 4 + 5);
    EXPECT_EQ(bytes.substr(4, 4), std::string(4, '\xff'));
    // 2^63 - 1 stored lowest byte first: seven 0xff bytes, then 0x7f.
    EXPECT_EQ(bytes.substr(21, 8), std::string(7, '\xff') + '\x7f');
    EXPECT_EQ(bytes.substr(37), "alpha");
}

}  // namespace
