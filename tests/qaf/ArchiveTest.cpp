/*
 * Builds small archives on disk, mounts them with qaf::factory::create() and checks the file
 * system this leaves in the global fs::locImpl. The factory tries version 1 and then version 0,
 * and a failed mount leaves locImpl null. Tests look up, read, seek and list entries through that
 * global, and compare captured log lines where the order of attempts matters. Since the mount is
 * global, the fixture's destructor releases it before the next test begins.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fs/Directory.h"
#include "fs/FileSystem.h"
#include "fs/ScopedRead.h"
#include "qaf/BaseFileSystemImpl.h"
#include "qaf/Factory.h"
#include "support/ArchiveBuilder.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "win32/ActualFileSystemImpl.h"

namespace {

using testsupport::ArchiveBuilder;

class ArchiveTest : public ::testing::Test {
protected:
    // This body runs before myDir is destroyed, so the mount is released while its folder still
    // exists.
    ~ArchiveTest() override { fs::releaseImpl(); }

    // Writes the same file name on each call, so a second mount in one test replaces the first
    // archive, and leaves the path in myPath for log comparisons.
    bool mount(const ArchiveBuilder& builder) {
        myPath = myDir.file("dwek_demo.qaf");
        EXPECT_TRUE(builder.writeTo(myPath));
        return qaf::factory::create(myPath.c_str());
    }

    // The order matters: entry 1 is ten.bin, which the damage tests alter by index, and more
    // entries follow it, so a read past its end could meet other data. There are five entries,
    // which makes a count of 6 too large.
    static ArchiveBuilder sample(ArchiveBuilder::Version v = ArchiveBuilder::Version::V1) {
        ArchiveBuilder b(v, 1700000123u);
        b.add("models/models.pcp", "{\r\n}\r\n", 42);
        b.add("ten.bin", "0123456789");
        b.add("empty.bin", "");
        b.add("Textures/X.png", "png");
        b.add("models/deep/part.bin", "p");
        return b;
    }

    testsupport::TempDir myDir;
    std::string myPath;
};

TEST_F(ArchiveTest, MountsVersion1WithItsStamp) {
    dwektest::LogCapture log;
    ASSERT_TRUE(mount(sample()));
    ASSERT_NE(fs::locImpl, nullptr);
    EXPECT_EQ(fs::impl(), fs::locImpl);
    EXPECT_EQ(fs::locImpl->timeStamp(), 1700000123u);
    EXPECT_EQ(log.indentedLines(), (std::vector<std::string>{"qaf::v1::FileSystemImpl::create(): " + myPath}));
}

TEST_F(ArchiveTest, MountsVersion0AfterVersion1Fails) {
    dwektest::LogCapture log;
    ASSERT_TRUE(mount(sample(ArchiveBuilder::Version::V0)));
    EXPECT_TRUE(fs::locImpl->exists("ten.bin"));
    EXPECT_EQ(log.indentedLines(), (std::vector<std::string>{"qaf::v1::FileSystemImpl::create(): " + myPath,
                                                             "qaf::v0::FileSystemImpl::create(): " + myPath}));
}

TEST_F(ArchiveTest, MissingArchiveLogsEachTryThenUnknownVersion) {
    dwektest::LogCapture log;
    myPath = myDir.file("dwek_demo.qaf");
    EXPECT_FALSE(qaf::factory::create(myPath.c_str()));
    EXPECT_EQ(fs::locImpl, nullptr);
    const std::string failed = "\tERROR: win32::ActualRead::_openRead(): failed to open " + myPath;
    EXPECT_EQ(log.indentedLines(), (std::vector<std::string>{failed, "qaf::v1::FileSystemImpl::create(): " + myPath,
                                                             failed, "qaf::v0::FileSystemImpl::create(): " + myPath,
                                                             "qaf::factory::create(): unknown version " + myPath}));
    // The missing path is recorded in the shared file system instance, so it is cleared here or it
    // would still be there for later tests.
    EXPECT_EQ(win32::ActualFileSystemImpl::instance().myMissing.count(core::String(myPath.c_str())), 1u);
    win32::ActualFileSystemImpl::instance().myMissing.clear();
}

TEST_F(ArchiveTest, LookupsLowerCaseThePath) {
    ASSERT_TRUE(mount(sample()));
    fs::IFileSystemImpl& archive = *fs::locImpl;
    EXPECT_TRUE(archive.exists("Models/Models.PCP"));
    EXPECT_EQ(archive.stat("MODELS/models.pcp").myTime, 42);
    EXPECT_EQ(archive.stat("models/models.pcp").mySize, 6u);
    EXPECT_EQ(archive.stat("nothing").mySize, 0u);
    // Stored with capitals: never found.
    EXPECT_FALSE(archive.exists("Textures/X.png"));

    dwektest::LogCapture log;
    EXPECT_EQ(archive.openBinary("Textures/X.png", true), nullptr);
    EXPECT_EQ(log.indentedLines(),
              (std::vector<std::string>{"\tERROR: qaf::BaseFileSystemImpl::openBinary(): directory did not include "
                                        "textures/x.png"}));
    // A name absent from the directory is logged but not recorded as missing; a listed entry that
    // fails to open is.
    EXPECT_TRUE(archive.myMissing.empty());
}

TEST_F(ArchiveTest, EntryReadsStayInsideTheEntry) {
    ASSERT_TRUE(mount(sample()));
    fs::ScopedRead read(fs::locImpl->openBinary("ten.bin", true));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->size(), 10u);
    EXPECT_EQ(read->tell(), 0);
    char buf[100] = {};
    EXPECT_EQ(read->read(buf, 100), 10u);
    EXPECT_EQ(std::string(buf, 10), "0123456789");
    EXPECT_EQ(read->read(buf, 100), 0u);
    EXPECT_TRUE(read->eof());

    struct Case {
        const char* name;
        std::int64_t offset;
        int origin;
        bool ok;
        std::int64_t tell;  // position afterwards
    };
    // The cases run in sequence on one open entry, starting at 10 after the reads, and a failed
    // seek leaves the position alone. Origins are 0 start, 1 current, 2 end: -4 from the end of 10
    // gives 6, 1 past the end fails and stays at 6, then -6 from current gives 0.
    const Case cases[] = {
        {"from the end", -4, 2, true, 6},
        {"past the end", 1, 2, false, 6},
        {"back from current", -6, 1, true, 0},
        {"before the start from current", -1, 1, false, 0},
        {"to the end", 10, 0, true, 10},
        {"before the start", -1, 0, false, 10},
        {"to the start", 0, 0, true, 0},
        {"unknown origin", 0, 3, false, 0},
        {"far before from the end", -11, 2, false, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(read->seek(c.offset, c.origin), c.ok) << c.name;
        EXPECT_EQ(read->tell(), c.tell) << c.name;
    }
    ASSERT_TRUE(read->seek(-4, 2));
    EXPECT_FALSE(read->readExact(buf, 5));
    // Sought again, so the next read does not depend on where the failed readExact() left the
    // position.
    ASSERT_TRUE(read->seek(-4, 2));
    EXPECT_TRUE(read->readExact(buf, 4));
    EXPECT_EQ(std::string(buf, 4), "6789");
    // Beyond the end by an origin-0 seek: nothing is read from the next entry.
    ASSERT_TRUE(read->seek(12, 0));
    EXPECT_EQ(read->read(buf, 100), 0u);

    fs::ScopedRead empty(fs::locImpl->openBinary("empty.bin", true));
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->read(buf, 10), 0u);
    EXPECT_TRUE(empty->eof());

    // Several entries can be open at once.
    fs::ScopedRead model(fs::locImpl->openBinary("models/models.pcp", true));
    ASSERT_TRUE(model);
    EXPECT_EQ(model->read(buf, 100), 6u);
}

TEST_F(ArchiveTest, DamagedDirectoriesFailTheMount) {
    struct Case {
        const char* name;
        ArchiveBuilder builder;
        std::string log;  // an expected line, empty for none
    };
    std::vector<Case> cases;
    cases.push_back({"bad magic", sample().magic("XfaQ"), ""});
    cases.push_back({"count larger than the entries", sample().count(6), ""});
    cases.push_back({"directory cut short", sample().truncate(30), ""});
    {
        ArchiveBuilder b = sample();
        b.entries()[1].offset = 100000;
        cases.push_back({"entry past the end of the file", b,
                         "ERROR: qaf::BaseDirectory::read(): entry ten.bin (offset 100000, size 10) lies outside "
                         "the archive ("});
    }
    {
        ArchiveBuilder b = sample();
        // 0xFFFFFFF0 + 0x20 is 0x100000010, which cut to 32 bits is 0x10 and would look like a
        // place inside the file.
        b.entries()[1].offset = 0xFFFFFFF0u;
        b.entries()[1].size = 0x20u;  // offset + size wraps in 32 bits
        cases.push_back({"offset plus size wraps", b, "lies outside the archive"});
    }
    {
        ArchiveBuilder b;
        b.add(std::string(4096, 'n'), "x");
        cases.push_back({"4096-byte name", b, ""});
    }
    for (Case& c : cases) {
        dwektest::LogCapture log;
        EXPECT_FALSE(mount(c.builder)) << c.name;
        EXPECT_EQ(fs::locImpl, nullptr) << c.name;
        // Both versions reject the archive, so the factory ends with the unknown version line
        // whatever the damage was.
        EXPECT_TRUE(log.contains("qaf::factory::create(): unknown version " + myPath)) << c.name;
        if (!c.log.empty()) {
            EXPECT_TRUE(log.countContaining(c.log) > 0) << c.name;
        }
    }
    ArchiveBuilder longest;
    // 4095 bytes is the longest name that mounts; the case above fails with 4096.
    longest.add(std::string(4095, 'n'), "x");
    EXPECT_TRUE(mount(longest));
}

TEST_F(ArchiveTest, DuplicateNamesKeepTheFirst) {
    ArchiveBuilder b;
    b.add("a.txt", "first");
    b.add("a.txt", "second");
    ASSERT_TRUE(mount(b));
    fs::ScopedRead read(fs::locImpl->openBinary("a.txt", false));
    ASSERT_TRUE(read);
    char buf[16];
    EXPECT_EQ(read->read(buf, 16), 5u);
    EXPECT_EQ(std::string(buf, 5), "first");
}

TEST_F(ArchiveTest, ListsEveryNameBelowAFolder) {
    ASSERT_TRUE(mount(sample()));
    // The listing goes down into deeper folders and comes back sorted, though models.pcp was
    // stored first. Neither the tga argument nor the capital in Models keeps the entries out.
    fs::Directory listing("Models", "tga", false);
    std::vector<std::string> files;
    for (const core::String& f : listing.myFiles) {
        files.emplace_back(f.text());
    }
    EXPECT_EQ(files, (std::vector<std::string>{"models/deep/part.bin", "models/models.pcp"}));
    EXPECT_TRUE(listing.myDirectories.empty());
}

TEST_F(ArchiveTest, ListedEntryThatCannotBeOpenedIsRecorded) {
    ASSERT_TRUE(mount(sample()));
    // Opening an entry opens the archive by its path again, so removing the file makes a listed
    // entry fail. The name is logged and recorded as asked for, Ten.bin with its capital, not in
    // the lower case used for the lookup.
    ASSERT_EQ(std::remove(myPath.c_str()), 0);  // the archive goes away after the mount
    dwektest::LogCapture log;
    EXPECT_EQ(fs::locImpl->openBinary("Ten.bin", true), nullptr);
    EXPECT_TRUE(log.contains("ERROR: qaf::BaseFileSystemImpl::openBinary(): failed to open Ten.bin"));
    EXPECT_EQ(fs::locImpl->myMissing.count(core::String("Ten.bin")), 1u);
}

}  // namespace
