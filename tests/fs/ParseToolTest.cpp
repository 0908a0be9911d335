/*
 * Writes small text files and reads them back through ParseTool to pin down how it cuts text into
 * lines and how it reports text it can't deliver. A tool is opened first and then read line by
 * line until a read returns false. That result alone doesn't say why reading stopped, so the tests
 * also query damaged() and failed() and look at the captured log.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fs/ParseTool.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

// Reads a file to its end. A failed open gives one marker line, so it can't be mistaken for a file
// that yields no lines.
std::vector<std::string> linesOf(const std::string& path) {
    fs::ParseTool tool;
    std::vector<std::string> lines;
    if (!tool.open(path.c_str(), true, false)) {
        return {"<open failed>"};
    }
    core::String line;
    while (tool.readLineString(line)) {
        lines.emplace_back(line.text());
    }
    return lines;
}

TEST(ParseTool, SplitsAtCrLfOnly) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> lines;
    };
    // Only CR LF ends a line, and text without it is never returned. An empty line is not handed
    // out itself: the read that meets it goes on and returns the following line untrimmed, hence "
    // b". With two empty lines in a row, that following line is the second one, which comes out as
    // "".
    const Case cases[] = {
        {"LF only yields nothing", "a\nb\n", {}},
        {"text after the last CR LF is dropped", "a\r\nb", {"a"}},
        {"leading blanks and one // are skipped", "   // x\r\n", {" x"}},
        {"a lone LF is an ordinary character", "a\nb\r\n", {"a\nb"}},
        {"the line after an empty line keeps its blanks", "a\r\n\r\n  b\r\n", {"a", "  b"}},
        {"two empty lines give one", "a\r\n\r\n\r\nb\r\n", {"a", "", "b"}},
        {"TABs are skipped like blanks", "\t\tx\ty\r\n", {"x\ty"}},
    };
    testsupport::TempDir dir;
    for (const Case& c : cases) {
        std::string path = dir.file("t.txt");
        ASSERT_TRUE(testsupport::writeFile(path, c.text));
        EXPECT_EQ(linesOf(path), c.lines) << c.name;
    }
}

TEST(ParseTool, TextItCannotHandOutMarksTheFileDamaged) {
    struct Case {
        const char* name;
        std::string text;
        const char* logged;  // the one error line, or null for none
    };
    // Blanks, TABs and a lone CR at the end are no loss and stay unreported. Other leftovers are
    // counted in characters: "bc" gives 2, and "a\nb\n" gives 4 because without a CR LF the whole
    // text is left over. The NUL case logs one error only, although the "b" before the NUL is lost
    // too.
    const Case cases[] = {
        {"every line ends with CR LF", "a\r\nb\r\n", nullptr},
        {"only blanks after the last CR LF", "a\r\n \t\r", nullptr},
        {"last line without CR LF", "a\r\nbc", "t.txt: 2 characters after the last CR LF dropped"},
        {"LF-only line ends", "a\nb\n", "t.txt: 4 characters after the last CR LF dropped"},
        {"a NUL byte", std::string("a\r\nb\0c\r\n", 8), "t.txt holds a NUL byte at 4; the text ends there"},
        {"a line too long", std::string(70000, 'x') + "\r\n", "line of 70000 characters is longer than 65535"},
    };
    testsupport::TempDir dir;
    const std::string path = dir.file("t.txt");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(testsupport::writeFile(path, c.text));
        // Created before open(), since the NUL byte is already reported there, and anew for each
        // case so that the counts start at zero.
        dwektest::LogCapture log;
        fs::ParseTool tool;
        ASSERT_TRUE(tool.open(path.c_str(), true, false));
        core::String line;
        while (tool.readLineString(line)) {
        }
        // Asked only after the loop has drained the file, because lines ahead of the damage are
        // still handed out.
        EXPECT_EQ(tool.damaged(), c.logged != nullptr);
        EXPECT_EQ(log.countContaining("ERROR: "), c.logged != nullptr ? 1u : 0u);
        if (c.logged != nullptr) {
            EXPECT_EQ(log.countContaining(c.logged), 1u);
        }
        // Reading on at the end changes nothing and says nothing more.
        EXPECT_FALSE(tool.readLineString(line));
        EXPECT_EQ(log.countContaining("ERROR: "), c.logged != nullptr ? 1u : 0u);
    }
}

// The open is logged even when it fails, and the second argument shows in the text: true gives
// defaultImplReadBinary, false readBinary. An empty file counts as a failed open, and reading
// after that returns false.
TEST(ParseTool, LogsEveryOpenAndFailsOnMissingOrEmptyFiles) {
    testsupport::TempDir dir;
    dwektest::LogCapture log;
    fs::ParseTool tool;
    std::string missing = dir.file("missing.txt");
    EXPECT_FALSE(tool.open(missing.c_str(), true, false));
    EXPECT_TRUE(log.contains("fs::ParseTool::open(): defaultImplReadBinary(" + missing + ")"));
    std::string empty = dir.file("empty.txt");
    ASSERT_TRUE(testsupport::writeFile(empty, ""));
    EXPECT_FALSE(tool.open(empty.c_str(), false, false));
    EXPECT_TRUE(log.contains("fs::ParseTool::open(): readBinary(" + empty + ")"));
    char line[fs::ParseTool::LINE_SIZE];
    EXPECT_FALSE(tool.readLine(line));
}

TEST(ParseTool, TextEndsAtANulByteWithALogLine) {
    testsupport::TempDir dir;
    std::string path = dir.file("nul.txt");
    ASSERT_TRUE(testsupport::writeFile(path, std::string("a\r\nb\0c\r\nd\r\n", 10)));
    dwektest::LogCapture log;
    // The "b" before the NUL has no CR LF of its own, so "a" is the only line.
    EXPECT_EQ(linesOf(path), (std::vector<std::string>{"a"}));
    EXPECT_TRUE(log.contains("ERROR: fs::ParseTool::open(): " + path + " holds a NUL byte at 4; the text ends there"));
}

// 65535 characters are the limit for one line. A longer one ends the reading for good: failed()
// becomes true and the short line "c" behind it is not delivered. This is how a caller tells such
// a stop from the normal end.
TEST(ParseTool, LongestLineFitsAndLongerFails) {
    testsupport::TempDir dir;
    std::string path = dir.file("long.txt");
    ASSERT_TRUE(testsupport::writeFile(path, std::string(65535, 'a') + "\r\n" + std::string(65536, 'b') + "\r\nc\r\n"));
    fs::ParseTool tool;
    ASSERT_TRUE(tool.open(path.c_str(), true, false));
    core::String line;
    ASSERT_TRUE(tool.readLineString(line));
    EXPECT_EQ(std::string(line.text()).size(), 65535u);
    EXPECT_FALSE(tool.failed());
    EXPECT_FALSE(tool.readLineString(line));
    EXPECT_TRUE(tool.failed());
    EXPECT_FALSE(tool.readLineString(line));
}

}  // namespace
