/*
 * Covers a character's upgrade bits and rank, and how it is stored in a roster file shared with
 * other characters. Character::write reads the roster that is there, puts in its own record and
 * writes the whole file back, so the others survive. If the file can't be read whole, write first
 * sets a copy aside and then goes on with the records it could read. The tests check the results
 * by loading the file into a fresh TextContext.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "model/Character.h"
#include "persist/TextContext.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace dwek::model {
namespace {

TEST(Character, CapacitiesFollowTheHighestBit) {
    struct Case {
        const char* name;
        uint32_t bits;
        uint32_t ammo;
        float download, battery, recharge;
    };
    // Bits 0 to 15 form four chains of four bits. In the third case the mask is 0x8423: its lowest
    // digit, 3, has bits 0 and 1 set, and only bit 1 counts.
    const Case cases[] = {
        {"no upgrades", 0, 500, 10.0f, 60.0f, 1.0f},
        {"first of each chain", 0x1111, 1000, 7.5f, 90.0f, 2.5f},
        {"highest wins", 0x8421 | 0x0003, 1500, 5.0f, 150.0f, 10.0f},
        {"top of each chain", 0xFFFF, 2500, 1.0f, 180.0f, 10.0f},
    };
    for (const Case& c : cases) {
        Character ch;
        ch.myInstalledBits = c.bits;
        EXPECT_EQ(ch.ammoCapacity(), c.ammo) << c.name;
        EXPECT_EQ(ch.downloadTime(), c.download) << c.name;
        EXPECT_EQ(ch.batteryCapacity(), c.battery) << c.name;
        EXPECT_EQ(ch.rechargeRate(), c.recharge) << c.name;
    }
}

TEST(Character, InstallChains) {
    Character ch;
    // Bit 5 needs bit 4 installed first, while 4 starts a chain and 16 and 31 need nothing before
    // them. 32 is out of range here, though hasInstall below wraps 36 round to bit 4.
    EXPECT_FALSE(ch.canInstall(5));
    EXPECT_TRUE(ch.canInstall(4));
    EXPECT_TRUE(ch.canInstall(16));
    EXPECT_TRUE(ch.canInstall(31));
    EXPECT_FALSE(ch.canInstall(32));
    ch.myInstalledBits = 1u << 4;
    EXPECT_TRUE(ch.canInstall(5));
    EXPECT_TRUE(ch.hasInstall(36)) << "bit numbers wrap at 32";
}

TEST(Character, Ranks) {
    struct Case {
        uint32_t missions, time;
        uint32_t rank, next;
    };
    // Score 10000 per mission plus 5 per second.
    const Case cases[] = {
        {0, 1999, 0, 10000},  // 9995
        {1, 0, 1, 20000},
        {1024, 0, 11, 10240000},
        {2000, 0, 11, 10240000},
    };
    // 1999 seconds score 9995, just short of the first threshold. 1024 missions score 10240000 and
    // reach the last one; rank 11 has no next threshold and keeps reporting its own, so 2000
    // missions give the same result.
    for (const Case& c : cases) {
        Character::Stats s;
        s.myNumMissions = c.missions;
        s.myTotalTime = c.time;
        const Rank r = s.rank();
        EXPECT_EQ(r.myIndex, c.rank) << r.myScore;
        EXPECT_EQ(r.myNextThreshold, c.next) << r.myScore;
    }
}

class Roster : public ::testing::Test {
protected:
    void SetUp() override {
        // Named after the running test, so tests of this fixture don't share a file. A leftover
        // from an earlier run is removed first, as the first write must find no file.
        myPath = std::string(DWEK_BINARY_DIR) + "/roster_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".txt";
        std::remove(myPath.c_str());
    }
    void TearDown() override { std::remove(myPath.c_str()); }

    static Character load(const std::string& path, uint32_t id) {
        persist::TextContext context;
        EXPECT_TRUE(context.load(path.c_str(), true, false));
        Character ch;
        // Only the id is set, to choose the record; the alive bit comes from the file through
        // read().
        ch.myWord = id;
        ch.read(context);
        return ch;
    }

    std::string contents() const {
        std::ifstream in(myPath, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    std::string myPath;
};

TEST_F(Roster, WriteKeepsOtherCharacters) {
    Character a;
    a.myWord = 7 | Character::ALIVE_BIT;
    a.myStats.myKills = 12;
    // As a signed 32-bit number this is 2147483649 - 4294967296 = -2147483647, the text looked for
    // below. Reading it back must restore the top bit.
    a.myInstalledBits = 0x80000001u;  // stored as a negative number
    a.myAmmo[T_HEAVY] = 30;
    ASSERT_TRUE(a.write(myPath.c_str())) << "a missing file starts an empty roster";
    Character b;
    b.myWord = 9;  // dead
    b.myStats.myNumMissions = 3;
    ASSERT_TRUE(b.write(myPath.c_str()));
    EXPECT_NE(contents().find("-2147483647"), std::string::npos);

    const Character ra = load(myPath, 7);
    EXPECT_TRUE(ra.isAlive());
    EXPECT_EQ(ra.myStats.myKills, 12u);
    EXPECT_EQ(ra.myInstalledBits, 0x80000001u);
    EXPECT_EQ(ra.myAmmo[T_HEAVY], 30u);
    const Character rb = load(myPath, 9);
    EXPECT_FALSE(rb.isAlive());
    EXPECT_EQ(rb.myStats.myNumMissions, 3u);
}

TEST(RosterWrite, ADamagedRosterIsKeptAsideBeforeItIsWritten) {
    // Characters 3 and 7 as the game writes them.
    const std::string head = "class\tCharacter\r\nmember\tmyAlive\r\nmember\tmyKills\r\n0\r\n";
    const std::string three = "3\t0\t1\t1\t4\r\n";
    struct Case {
        const char* name;
        std::string bytes;
        std::set<uint32_t> kept;  // characters read from the file
    };
    // In the first case the unfinished line of 7 is dropped. The NUL case passes its length, 12,
    // because a plain C string would end at the NUL. In the third, "x7" doesn't start with a
    // number and its line is read as character 0, hence {0, 3}.
    const Case cases[] = {
        {"last line without CR LF", head + three + "7\t0\t1\t1\t9", {3}},
        {"NUL inside a line", head + three + std::string("7\t0\t1\0\t1\t9\r\n", 12), {3}},
        {"a line that is not the format", head + "x7\t0\t1\r\n" + three, {0, 3}},
        {"nothing readable", "garbage without any tab\nsecond line\n", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempDir dir;
        const std::string path = dir.file("characters.txt");
        ASSERT_TRUE(testsupport::writeFile(path, c.bytes));
        // Takes the first backup name, so write has to move on to ".unreadable1" and leave this
        // file as it is.
        ASSERT_TRUE(testsupport::writeFile(path + ".unreadable", "kept earlier"));

        Character a;
        a.myWord = 5 | Character::ALIVE_BIT;
        a.myStats.myKills = 2;
        dwektest::LogCapture log;
        EXPECT_TRUE(a.write(path.c_str()));
        EXPECT_EQ(log.countContaining("ERROR: dwek::model::Character::write(): " + path +
                                      " could not be read whole; kept as " + path + ".unreadable1"),
                  1u);
        EXPECT_EQ(testsupport::readFile(path + ".unreadable1"), c.bytes) << "kept byte for byte";
        EXPECT_EQ(testsupport::readFile(path + ".unreadable"), "kept earlier");

        // The new file holds what was read and the character written.
        persist::TextContext context;
        ASSERT_TRUE(context.load(path.c_str(), true, false));
        EXPECT_FALSE(context.damaged());
        std::set<uint32_t> ids;
        context.getAllKeys("Character", ids);
        std::set<uint32_t> expected = c.kept;
        expected.insert(5);
        EXPECT_EQ(ids, expected);
        // The case with nothing readable has no character 3 to compare.
        if (c.kept.count(3) != 0) {
            EXPECT_EQ(context.getInt("Character", 3, "myKills", 0), 4);
        }
        EXPECT_EQ(context.getInt("Character", 5, "myKills", 0), 2);

        // Now the file is clean: the next write keeps no further copy.
        EXPECT_TRUE(a.write(path.c_str()));
        EXPECT_FALSE(std::ifstream(path + ".unreadable2").good());
    }
}

}  // namespace
}  // namespace dwek::model
