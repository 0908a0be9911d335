// Loading a roster-like file for a load-modify-save: what may be saved over.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "persist/LoadForUpdate.h"
#include "persist/TextContext.h"
#include "support/TempDir.h"

namespace {

// Object 7 stands before object 3 on purpose: this is the order in which the store itself writes
// them, and the byte-for-byte test below depends on it.
const char* const ROSTER = "class\tCharacter\r\nmember\tmyAlive\r\n0\r\n7\t0\t1\r\n3\t0\t0\r\n";

TEST(LoadForUpdate, TellsWhatASaveWouldReplace) {
    struct Case {
        const char* name;
        const char* bytes;  // null: no file
        persist::Stored expected;
        std::set<std::uint32_t> ids;
    };
    // NONE means there is nothing to lose, and an empty file counts as that. DAMAGED still yields
    // the objects that were read: the cut line of object 3 is dropped and 7 remains. A well-formed
    // file without any Character object is UNREADABLE, not NONE, so a caller can tell it from a
    // fresh start.
    const Case cases[] = {
        {"no file", nullptr, persist::Stored::NONE, {}},
        {"empty file", "", persist::Stored::NONE, {}},
        {"roster", ROSTER, persist::Stored::LOADED, {3, 7}},
        {"last line cut", "class\tCharacter\r\nmember\tmyAlive\r\n0\r\n7\t0\t1\r\n3\t0", persist::Stored::DAMAGED, {7}},
        {"garbage", "not a roster at all\r\n\x01\x02", persist::Stored::UNREADABLE, {}},
        {"line ends without CR", "class\tCharacter\n0\n7\t0\t1\n", persist::Stored::UNREADABLE, {}},
        {"other class only", "class\tOther\r\nmember\tx\r\n0\r\n1\t0\t5\r\n", persist::Stored::UNREADABLE, {}},
        {"tables without objects", "class\tCharacter\r\nmember\tmyAlive\r\n", persist::Stored::UNREADABLE, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempDir dir;
        const std::string path = dir.file("characters.txt");
        if (c.bytes != nullptr) {
            ASSERT_TRUE(testsupport::writeFile(path, c.bytes));
        }
        persist::TextContext context;
        // The stale value and the id 99 must both be gone afterwards, whatever the result was.
        context.setInt("Stale", 1, "x", 1);
        std::set<std::uint32_t> ids = {99};
        EXPECT_EQ(persist::loadForUpdate(context, path.c_str(), "Character", ids), c.expected);
        EXPECT_EQ(ids, c.ids);
        if (c.expected != persist::Stored::LOADED && c.expected != persist::Stored::DAMAGED) {
            // Nothing of the old context or of an unreadable file is left to save.
            EXPECT_EQ(context.toText(), "");
        }
        if (c.bytes != nullptr) {
            EXPECT_EQ(testsupport::readFile(path), c.bytes) << "loading never changes the file";
        }
    }
}

TEST(LoadForUpdate, LoadedFileSavesBackTheSameBytes) {
    testsupport::TempDir dir;
    const std::string path = dir.file("characters.txt");
    ASSERT_TRUE(testsupport::writeFile(path, ROSTER));
    persist::TextContext context;
    std::set<std::uint32_t> ids;
    ASSERT_EQ(persist::loadForUpdate(context, path.c_str(), "Character", ids), persist::Stored::LOADED);
    // Holds only if loading keeps the table order and the object order, so an unchanged load and
    // save leaves the file as it was.
    EXPECT_EQ(context.toText(), ROSTER);
}

TEST(LoadForUpdate, NoPathIsNoFile) {
    persist::TextContext context;
    std::set<std::uint32_t> ids;
    // An empty path and a null one are both accepted and count as no file.
    EXPECT_EQ(persist::loadForUpdate(context, "", "Character", ids), persist::Stored::NONE);
    EXPECT_EQ(persist::loadForUpdate(context, nullptr, "Character", ids), persist::Stored::NONE);
}

}  // namespace
