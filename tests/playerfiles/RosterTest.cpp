/*
 * Checks how characters get their names and how a roster picks the one who plays. A name is
 * computed from the character's id and its rank from the score, so the same id keeps its name
 * through death and promotion. Characters are written to a text file in a temporary folder and
 * loaded back into living and fallen groups, best score first. The best living one plays; if there
 * is none, a recruit is made with an id taken from the clock. A file that cannot be read is set
 * aside under another name.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <set>
#include <string>

#include "UserFolder.h"
#include "model/Character.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "vc/charstats/CharacterName.h"
#include "vc/charstats/CharacterRoster.h"

using dwek::model::Character;
using dwek::vc::CharacterRoster;
using dwek::vc::NAME_TABLE;

namespace {

// The id and the alive flag share one word, so the id given here must leave the flag's bit clear.
// Missions and kills feed the score, and through it the rank.
Character character(std::uint32_t id, bool alive, std::uint32_t missions = 0, std::uint32_t kills = 0) {
    Character c;
    c.myWord = id | (alive ? Character::ALIVE_BIT : 0u);
    c.myStats.myNumMissions = missions;
    c.myStats.myKills = kills;
    return c;
}

// The result becomes a std::string before the local buffer goes out of scope.
std::string name(const Character& c, bool abbreviated) {
    char out[256];
    return dwek::vc::characterName(out, abbreviated, c);
}

}  // namespace

TEST(CharacterNames, TableShape) {
    // The table holds four runs: short ranks at 0 to 11, surnames at 13 to 77, first names at 79
    // to 142 and full ranks at 143 to 154. Nulls at 12 and 78 separate the first three. The two
    // rank runs match entry by entry, 143 apart.
    EXPECT_STREQ(NAME_TABLE[0], "PVT");
    EXPECT_STREQ(NAME_TABLE[11], "SGTMAJMARCOR");
    EXPECT_EQ(NAME_TABLE[12], nullptr);
    EXPECT_EQ(NAME_TABLE[78], nullptr);
    EXPECT_STREQ(NAME_TABLE[143], "Private");
    EXPECT_STREQ(NAME_TABLE[154], "Sergeant Major of the Marine Corps");
    struct Part {
        const char* name;
        int first, count;
        std::size_t shortest, longest;
    };
    // The counts are also the divisors used to pick a name, 65 for surnames and 64 for first
    // names, so changing a run's length would rename existing characters.
    const Part parts[] = {{"surnames", 13, 65, 4, 11}, {"first names", 79, 64, 3, 11}};
    int apostrophes = 0;
    for (const Part& p : parts) {
        std::set<std::string> seen;
        for (int i = p.first; i < p.first + p.count; ++i) {
            ASSERT_NE(NAME_TABLE[i], nullptr) << p.name << i;
            const std::string n = NAME_TABLE[i];
            EXPECT_TRUE(seen.insert(n).second) << p.name << " twice: " << n;
            EXPECT_GE(n.size(), p.shortest) << n;
            EXPECT_LE(n.size(), p.longest) << n;
            for (char c : n) {
                EXPECT_TRUE((c >= 'A' && c <= 'Z') || c == '\'') << n;
                apostrophes += c == '\'';
            }
        }
    }
    // Counted over both runs together.
    EXPECT_EQ(apostrophes, 1);
}

TEST(CharacterNames, IdZeroIsSeed123456789) {
    // The first two outputs of xorshift128 from its published seeds.
    const std::uint32_t a = 3701687786u;
    const std::uint32_t b = 458299110u;
    // The first output picks the first name and the second the surname: a & 63 is 42, giving entry
    // 121, and b % 65 is 35, giving entry 48. The surname is printed first.
    const std::string expected = std::string("Private ") + NAME_TABLE[13 + b % 65] + ", " + NAME_TABLE[79 + (a & 63)];
    EXPECT_EQ(name(character(0, true), false), expected);
    // Id 0 borrows the seed 123456789, so these two ids share a name.
    EXPECT_EQ(name(character(123456789, true), false), expected);
}

TEST(CharacterNames, NameKeepsAfterDeathAndFollowsTheRank) {
    const Character alive = character(1418000000, true);
    const Character dead = character(1418000000, false);
    EXPECT_EQ(name(alive, true), name(dead, true));
    char shortName[256];
    // The short name carries no rank, which lets the rank be checked as a plain prefix.
    dwek::vc::characterShortName(shortName, alive);
    EXPECT_EQ(name(alive, true), std::string("PVT ") + shortName);

    // Each mission is worth 10000 points, and this score reaches the last rank, entry 11 in the
    // short run and 154 in the full one.
    const Character top = character(1418000000, false, 2000);  // 20000000 points
    EXPECT_EQ(name(top, false), std::string("Sergeant Major of the Marine Corps ") + shortName);
    EXPECT_EQ(name(top, true), std::string("SGTMAJMARCOR ") + shortName);
    EXPECT_NE(name(character(1418000001, true), true), name(alive, true));
}

TEST(CharacterRoster, OrderingBestLivingPlays) {
    testsupport::TempDir dir;
    const std::string path = dir.file("characters.txt");
    // Id 5 is written before id 3 with the same score, so file order alone would not produce the
    // expected tie-break.
    ASSERT_TRUE(character(5, true, 1).write(path.c_str()));
    ASSERT_TRUE(character(3, true, 1).write(path.c_str()));
    ASSERT_TRUE(character(9, true, 0, 100).write(path.c_str()));  // 2000 points
    ASSERT_TRUE(character(7, false, 50).write(path.c_str()));     // the best, but dead
    ASSERT_TRUE(character(8, false, 2).write(path.c_str()));

    CharacterRoster roster;
    const Character& plays = roster.loadFrom(path.c_str());
    // Equal scores: the lower id plays.
    EXPECT_EQ(plays.id(), 3u);
    std::vector<std::uint32_t> living;
    for (const auto& e : roster.myLiving) {
        living.push_back(e.second.id());
    }
    EXPECT_EQ(living, (std::vector<std::uint32_t>{3, 5, 9}));
    std::vector<std::uint32_t> fallen;
    for (const auto& e : roster.myFallen) {
        fallen.push_back(e.second.id());
    }
    EXPECT_EQ(fallen, (std::vector<std::uint32_t>{7, 8}));
    // The map key is the negated score, so ascending order puts the best first; one mission gives
    // -10000.
    EXPECT_EQ(roster.myLiving.begin()->first, -10000);
}

TEST(CharacterRoster, NobodyAliveMakesARecruit) {
    testsupport::TempDir dir;
    const std::string path = dir.file("characters.txt");
    ASSERT_TRUE(character(4, false, 1).write(path.c_str()));
    const std::string before = testsupport::readFile(path);

    CharacterRoster roster;
    // Taken before loading, so the recruit's id cannot be lower. The margin of 5 allows for
    // seconds passing and for ids already in use.
    const long long start = static_cast<long long>(std::time(nullptr));
    const Character recruit = roster.loadFrom(path.c_str());
    EXPECT_TRUE(recruit.isAlive());
    EXPECT_GE(recruit.id(), static_cast<std::uint32_t>(start) & 0x7fffffffu);
    EXPECT_LE(recruit.id(), (static_cast<std::uint32_t>(start) & 0x7fffffffu) + 5);
    EXPECT_EQ(recruit.myStats.rank().myScore, 0u);
    EXPECT_EQ(roster.myFallen.size(), 1u);
    // Not written until a mission ends.
    EXPECT_EQ(testsupport::readFile(path), before);

    // A missing file: an empty roster and a recruit.
    CharacterRoster empty;
    EXPECT_TRUE(empty.loadFrom(dir.file("none.txt").c_str()).isAlive());
    EXPECT_TRUE(empty.myFallen.empty());
}

TEST(CharacterRoster, RecruitNeverTakesAStoredId) {
    CharacterRoster roster;
    // Both entries use key 0 and both must be kept; if the second were dropped, the next check
    // would get 1001.
    roster.myFallen.emplace(0, character(1000, false));
    roster.myFallen.emplace(0, character(1001, false));
    // 1000 and 1001 are taken, even though by the dead, so the search moves up to 1002.
    EXPECT_EQ(roster.recruit(1000).id(), 1002u);
    // A free id is used unchanged. Comparing the whole word also shows that no bit besides the
    // alive flag is added.
    EXPECT_EQ(roster.recruit(999).myWord, 999u | Character::ALIVE_BIT);
    // Bit 31 of the time is not part of the id.
    EXPECT_EQ(roster.recruit(0x80000005LL).id(), 5u);
}

TEST(CharacterRoster, UnreadableFileIsKeptAsideNotOverwritten) {
    testsupport::TempDir dir;
    const std::string path = dir.file("characters.txt");
    const std::string damaged = "not a roster at all\r\n\x01\x02\x03";
    ASSERT_TRUE(testsupport::writeFile(path, damaged));

    // Starts capturing before the load, which must report the damage in exactly one error line.
    dwektest::LogCapture log;
    CharacterRoster roster;
    const Character recruit = roster.loadFrom(path.c_str());
    EXPECT_TRUE(recruit.isAlive());
    EXPECT_EQ(log.countContaining("ERROR: dwek::vc::CharacterRoster::load(): "), 1u);
    EXPECT_EQ(testsupport::readFile(path + ".unreadable"), damaged);

    // The recruit's first mission starts a new roster; the old file stays.
    ASSERT_TRUE(recruit.write(path.c_str()));
    CharacterRoster again;
    EXPECT_EQ(again.loadFrom(path.c_str()).id(), recruit.id());
    EXPECT_EQ(testsupport::readFile(path + ".unreadable"), damaged);

    // A second damaged file does not replace the first one kept.
    ASSERT_TRUE(testsupport::writeFile(path, "junk"));
    CharacterRoster third;
    third.loadFrom(path.c_str());
    // With ".unreadable" already in use, the next file gets a number after the suffix, so both
    // damaged files survive for recovery.
    EXPECT_EQ(testsupport::readFile(path + ".unreadable"), damaged);
    EXPECT_EQ(testsupport::readFile(path + ".unreadable1"), "junk");
}

TEST(CharacterRoster, LoadUsesThePerUserFile) {
    // Set up before load(), which takes no path and finds the file by itself.
    playertest::UserFolder folder;
    CharacterRoster roster;
    const Character& c = roster.load();
    EXPECT_TRUE(c.isAlive());
}
