/*
 * Checks that archive entry names are normalised or refused, that messages stay printable, and
 * that packing is repeatable and can be read back. The early tests call the name and text helpers
 * directly, and the later ones build archives in memory or on disk. The last test follows the
 * whole path: a folder is packed, written out, mounted through the factory and read entry by
 * entry. Mounting sets the shared fs::locImpl, so that test has to release it when done.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "fs/FileSystem.h"
#include "fs/ScopedRead.h"
#include "qaf/BaseFileSystemImpl.h"
#include "qaf/Factory.h"
#include "support/TempDir.h"
#include "tools/qafpack/Packer.h"

namespace {

TEST(Packer, ChecksAndLowerCasesNames) {
    struct Case {
        const char* name;
        std::string input;
        // "*" means accepted without comparing the text, used for the name of 4095 characters, the
        // longest allowed.
        const char* result;  // null: refused
    };
    const Case cases[] = {
        {"plain", "Models/Models.PCP", "models/models.pcp"},
        {"absolute", "/etc/passwd", nullptr},
        {"parent", "a/../b", nullptr},
        {"dot", "./a", nullptr},
        {"empty part", "a//b", nullptr},
        {"trailing slash", "a/", nullptr},
        {"backslash", "a\\b", nullptr},
        {"empty", "", nullptr},
        {"longest", std::string(4095, 'a'), "*"},
        {"too long", std::string(4096, 'a'), nullptr},
    };
    for (const Case& c : cases) {
        std::string out, error;
        bool ok = qafpack::Packer::normaliseName(c.input, out, error);
        EXPECT_EQ(ok, c.result != nullptr) << c.name;
        if (ok && std::string(c.result) != "*") {
            EXPECT_EQ(out, c.result) << c.name;
        }
        if (!ok) {
            EXPECT_FALSE(error.empty()) << c.name;
        }
    }
    qafpack::Packer packer;
    std::string error;
    EXPECT_TRUE(packer.addData("A.txt", "1", 0, error));
    // Both names become "a.txt" once lower-cased, so the second is a duplicate although its
    // spelling and data differ.
    EXPECT_FALSE(packer.addData("a.TXT", "2", 0, error));
    EXPECT_NE(error.find("duplicate"), std::string::npos);
}

TEST(Packer, MessagesShowBadInputAsPrintableText) {
    struct Case {
        std::string text;
        // The limit counts characters as shown, not input bytes, and the "..." comes on top of it.
        // An escape is never split: with limit 11 two "\xff" take 8 and a third would need 12, so
        // it is dropped whole.
        std::size_t limit;
        const char* shown;
    };
    // The text with a zero byte is given its length, because a plain literal would end at that
    // byte.
    const Case cases[] = {
        {"models/a.pcp", 200, "models/a.pcp"},
        {"", 200, ""},
        {std::string("a\0b", 3), 200, "a\\x00b"},
        {"tab\there\r\n", 200, "tab\\x09here\\x0d\\x0a"},
        {"\x1b[2J\x7f\x80\xff", 200, "\\x1b[2J\\x7f\\x80\\xff"},
        {"abcdef", 6, "abcdef"},
        {"abcdefg", 6, "abcdef..."},
        {"\xff\xff\xff", 11, "\\xff\\xff..."},
        {"ab\xff", 5, "ab..."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(qafpack::printable(c.text, c.limit), c.shown);
    }
    // Names over the limit are refused with a short, printable excerpt.
    std::string out, error;
    // Escaped in full, 5000 control bytes would take 20000 characters, so the size check below
    // shows that the excerpt is cut.
    EXPECT_FALSE(qafpack::Packer::normaliseName(std::string(5000, '\x01'), out, error));
    EXPECT_LT(error.size(), 400u);
    EXPECT_EQ(error.find('\x01'), std::string::npos);
}

TEST(Packer, SameInputGivesTheSameBytes) {
    std::string a, b, error;
    // Both packers get the same number and the same entries with the same times, but in opposite
    // order, so equal bytes mean that the order of adding does not matter.
    qafpack::Packer first(77);
    first.addData("z.bin", "zz", 5, error);
    first.addData("a.bin", "a", 6, error);
    qafpack::Packer second(77);
    second.addData("a.bin", "a", 6, error);
    second.addData("z.bin", "zz", 5, error);
    ASSERT_TRUE(first.build(a, error));
    ASSERT_TRUE(second.build(b, error));
    EXPECT_EQ(a, b);
    // Header, count 2, "a.bin" first.
    EXPECT_EQ(a.substr(0, 4), std::string("\x60"
                                          "faq"));
    // The name's length as four bytes, low byte first, then the name itself. The explicit 9 keeps
    // the zero bytes in the expected string.
    EXPECT_EQ(a.substr(12, 9), std::string("\x05\0\0\0a.bin", 9));
}

TEST(Packer, PackedFolderMountsWithEveryEntryIdentical) {
    testsupport::TempDir dir;
    const std::string src = dir.file("src");
    std::filesystem::create_directories(src + "/Models/deep");
    std::vector<std::pair<std::string, std::string>> files = {
        {"Models/models.pcp", "{\r\n}\r\n"},
        {"Models/deep/Mesh.bin", std::string("\0\1\2\3", 4)},
        {"splash.tga", std::string(1000, 'p')},
        {"empty.txt", ""},
    };
    for (const auto& [name, data] : files) {
        ASSERT_TRUE(testsupport::writeFile(src + "/" + name, data));
    }
    // 1234 belongs to the archive as a whole and 99 to each file; they differ so that the checks
    // below can tell the two apart.
    qafpack::Packer packer(1234);
    std::string error;
    ASSERT_TRUE(packer.addFolder(src, 99, error)) << error;
    const std::string archive = dir.file("out.qaf");
    ASSERT_TRUE(packer.write(archive, error)) << error;

    ASSERT_TRUE(qaf::factory::create(archive.c_str()));
    EXPECT_EQ(fs::locImpl->timeStamp(), 1234u);
    auto* mounted = static_cast<qaf::BaseFileSystemImpl*>(fs::locImpl);
    // Only files count as entries: the folders "Models" and "deep" add none.
    EXPECT_EQ(mounted->myDirectory->myFiles.size(), files.size());
    for (const auto& [name, data] : files) {
        // Asked for by the original mixed-case name, so the lookup must work whatever the letter
        // case.
        fs::ScopedRead read(fs::locImpl->openBinary(name.c_str(), true));
        ASSERT_TRUE(read) << name;
        std::string got(read->size(), '\0');
        EXPECT_TRUE(read->readExact(got.data(), got.size())) << name;
        EXPECT_EQ(got, data) << name;
        EXPECT_EQ(fs::locImpl->stat(name.c_str()).myTime, 99) << name;
    }
    fs::releaseImpl();
}

}  // namespace
