/*
 * Runs the disk file system against real files in a temporary folder, together with the helpers
 * that sit on top of it: string reading, folder listing and MD5 digests. Tests that open files
 * directly use the fixture's own ActualFileSystemImpl, so the missing files they provoke are
 * recorded there and not in the shared instance. The first and last tests look at that shared
 * instance, whose state outlives a single test.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "fs/Directory.h"
#include "fs/FileSystem.h"
#include "fs/ScopedRead.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "win32/ActualFileSystemImpl.h"

namespace {

using testsupport::writeFile;

class DiskFileSystemTest : public ::testing::Test {
protected:
    testsupport::TempDir myDir;
    win32::ActualFileSystemImpl mySystem{2};
};

TEST_F(DiskFileSystemTest, CurrentFileSystemIsTheDiskUntilMounted) {
    // A file system left mounted by another test would make impl() return something else, so this
    // is asserted before the default is checked.
    ASSERT_EQ(fs::locImpl, nullptr);
    EXPECT_EQ(fs::impl(), &win32::ActualFileSystemImpl::instance());
    EXPECT_EQ(&fs::disk(), &win32::ActualFileSystemImpl::instance());
    EXPECT_EQ(win32::ActualFileSystemImpl::instance().myLogFlags, 2u);
}

// The second argument of openBinary decides whether a failure is noted. With false the caller just
// gets null; with true the path goes into myMissing, which holds it once however often the open
// fails.
TEST_F(DiskFileSystemTest, RecordsMissingFilesOnceAndOnlyWhenAsked) {
    dwektest::LogCapture log;
    std::string missing = myDir.file("missing.bin");
    EXPECT_EQ(mySystem.openBinary(missing.c_str(), false), nullptr);
    EXPECT_TRUE(mySystem.myMissing.empty());
    EXPECT_TRUE(log.indentedLines().empty());
    EXPECT_EQ(mySystem.openBinary(missing.c_str(), true), nullptr);
    EXPECT_EQ(mySystem.openBinary(missing.c_str(), true), nullptr);
    EXPECT_EQ(mySystem.myMissing.size(), 1u);
    EXPECT_EQ(mySystem.myMissing.count(core::String(missing.c_str())), 1u);
    // Two indented lines in total, counted over both opens that asked for a report. The silent
    // open before them added none.
    ASSERT_EQ(log.indentedLines().size(), 2u);
    EXPECT_EQ(log.indentedLines()[0], "\tERROR: win32::ActualRead::_openRead(): failed to open " + missing);
}

TEST_F(DiskFileSystemTest, ReadsPastTheEndGiveWhatIsThereThenNothing) {
    std::string path = myDir.file("ten.bin");
    ASSERT_TRUE(writeFile(path, "0123456789"));
    fs::ScopedRead read(mySystem.openBinary(path.c_str(), true));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->size(), 10u);
    char buf[100];
    // A request for zero bytes counts as fulfilled.
    EXPECT_TRUE(read->readExact(buf, 0));
    // The second argument is the origin, numbered as for fseek: 0 is the start, 2 the end. Four
    // back from the end of ten bytes is offset 6.
    EXPECT_TRUE(read->seek(-4, 2));
    EXPECT_EQ(read->tell(), 6);
    EXPECT_TRUE(read->seek(0, 0));
    // A short read is no error: the count tells how much of the buffer is valid, here 10 of 100,
    // and the next read gives 0.
    EXPECT_EQ(read->read(buf, 100), 10u);
    EXPECT_EQ(read->read(buf, 100), 0u);
    EXPECT_TRUE(read->eof());
    // 3 is not an origin, so the seek is refused.
    EXPECT_FALSE(read->seek(0, 3));
    EXPECT_EQ(mySystem.stat(path.c_str()).mySize, 10u);
    // A missing file reports size 0 just as an empty one would, so a caller that must tell them
    // apart needs exists().
    EXPECT_EQ(mySystem.stat(myDir.file("none").c_str()).mySize, 0u);
    EXPECT_TRUE(mySystem.exists(path.c_str()));
    EXPECT_FALSE(mySystem.exists(myDir.file("none").c_str()));
}

// A stored string is a four-byte length, low byte first, followed by that many characters without
// a terminator. Lengths up to 4095 are accepted. For 4096 the read stops right after the length,
// at offset 4, before any of the text is consumed.
TEST_F(DiskFileSystemTest, ReadStringLimits) {
    struct Case {
        const char* name;
        std::string bytes;
        bool ok;
        std::string text;
        // Expected file position afterwards; -1 leaves it unchecked, as for the files that end too
        // early.
        std::int64_t consumed;
    };
    // Builds the length field by hand, independent of the machine's byte order: 4095 becomes FF 0F
    // 00 00.
    auto len = [](std::uint32_t n) {
        std::string s;
        for (int i = 0; i < 4; ++i) {
            s.push_back(static_cast<char>((n >> (8 * i)) & 0xFF));
        }
        return s;
    };
    const Case cases[] = {
        {"empty", len(0) + "rest", true, "", 4},
        {"text", len(3) + "abcd", true, "abc", 7},
        {"longest", len(4095) + std::string(4095, 'n'), true, std::string(4095, 'n'), 4099},
        {"too long", len(4096) + std::string(4096, 'n'), false, "", 4},
        {"cut short", len(10) + "abc", false, "", -1},
        {"no length", "ab", false, "", -1},
    };
    for (const Case& c : cases) {
        std::string path = myDir.file("s.bin");
        ASSERT_TRUE(writeFile(path, c.bytes));
        fs::ScopedRead read(mySystem.openBinary(path.c_str(), false));
        ASSERT_TRUE(read) << c.name;
        // Starts with text in it, so the "empty" case proves that a zero length clears the old
        // content.
        core::String out("old");
        EXPECT_EQ(fs::readString(*read.get(), out), c.ok) << c.name;
        if (c.ok) {
            EXPECT_STREQ(out.text(), c.text.c_str()) << c.name;
        }
        if (c.consumed >= 0) {
            EXPECT_EQ(read->tell(), c.consumed) << c.name;
        }
    }
}

TEST_F(DiskFileSystemTest, FilterKeepsExtensionsFoundInTheFilterText) {
    struct Case {
        const char* name;
        bool kept;
    };
    // The extension starts after the first dot and only has to occur somewhere in the filter. So
    // "e.ng" passes because "ng" is part of "png", while "f.x.tga" fails because "x.tga" is not in
    // the text. An empty extension, as in "d.", is refused.
    const Case cases[] = {{"a.tga", true}, {"b.png", true}, {"c.jpg", false},  {"noext", false},
                          {"d.", false},   {"e.ng", true},  {"f.x.tga", false}};
    for (const Case& c : cases) {
        EXPECT_EQ(win32::ActualFileSystemImpl::passesFilter(c.name, "tga png"), c.kept) << c.name;
    }
    // A null filter lets names through even without an extension.
    EXPECT_TRUE(win32::ActualFileSystemImpl::passesFilter("noext", nullptr));
}

TEST_F(DiskFileSystemTest, ListingIsSortedRecursiveAndSkipsLinkedFolders) {
    namespace stdfs = std::filesystem;
    const std::string root = myDir.file("data");
    stdfs::create_directories(root + "/sub.tga/deep");
    // Written out of alphabetical order on purpose, so that the sorted result below can't come
    // from the order of creation.
    for (const char* f : {"z.tga", "a.tga", "m.png", "c.jpg", "sub.tga/b.tga", "sub.tga/deep/x.tga"}) {
        ASSERT_TRUE(writeFile(root + "/" + f, "x"));
    }
    // A link back to the root would loop forever if followed.
    ASSERT_EQ(symlink(root.c_str(), (root + "/sub.tga/loop.tga").c_str()), 0);
    fs::Directory listing(root.c_str(), "tga png", true);
    std::vector<std::string> files;
    for (const core::String& f : listing.myFiles) {
        files.emplace_back(f.text());
    }
    EXPECT_EQ(files, (std::vector<std::string>{root + "/a.tga", root + "/m.png", root + "/z.tga"}));
    // Folder names pass through the same filter as files: "sub.tga" is kept because of its ending.
    ASSERT_EQ(listing.myDirectories.size(), 1u);
    const fs::Directory& sub = *listing.myDirectories[0];
    EXPECT_STREQ(sub.myPath.text(), (root + "/sub.tga").c_str());
    ASSERT_EQ(sub.myFiles.size(), 2u);
    EXPECT_STREQ(sub.myFiles[0].text(), (root + "/sub.tga/b.tga").c_str());
    // The link is listed as a file although it points to a folder.
    EXPECT_STREQ(sub.myFiles[1].text(), (root + "/sub.tga/loop.tga").c_str());
    // "deep" has no extension, so the filter drops it.
    EXPECT_TRUE(sub.myDirectories.empty());
}

TEST_F(DiskFileSystemTest, Md5OfFiles) {
    struct Case {
        const char* name;
        const char* content;  // null: no file
        const char* digest;
    };
    // A missing file and an empty one give the same marker text, not a digest, so callers can't
    // tell the two apart by it. The other two are the well-known MD5 values of their texts.
    const Case cases[] = {
        {"missing", nullptr, "baadf00d"},
        {"empty", "", "baadf00d"},
        {"abc", "abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"alphabet", "abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
    };
    for (const Case& c : cases) {
        std::string path = myDir.file(c.name);
        if (c.content != nullptr) {
            ASSERT_TRUE(writeFile(path, c.content));
        }
        // 32 hex digits and the terminator.
        char out[33];
        fs::md5File(out, path.c_str());
        EXPECT_STREQ(out, c.digest) << c.name;
    }
    // The missing case must leave no record in the shared instance. The check also relies on no
    // other test in the process having put one there.
    EXPECT_TRUE(win32::ActualFileSystemImpl::instance().myMissing.empty());
}

}  // namespace
