// The statistics pages: the fallen list standing still up to nine and
// scrolling from ten, the two layouts' columns, the details page, and the
// bounded formatting they use.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "model/Character.h"
#include "model/Hero.h"
#include "tests/gui/GuiFixture.h"
#include "vc/charstats/CharacterName.h"
#include "vc/charstats/CharacterRoster.h"
#include "vc/charstats/Format256.h"
#include "vc/charstats/FourThreeLayout.h"
#include "vc/charstats/WideLayout.h"
#include "vc/hud/Util.h"

namespace {

using namespace dwek::vc::charstats;
using dwek::model::Character;

// Checks the statistics pages by the texts they record, without a device. StatsTest fills a roster
// with fallen characters of falling score, sets the frame counter to a chosen time and renders the
// list; the tests then look up names and whole lines and compare their positions, colours and
// alpha. The details page is rendered directly from a Character, with a Hero when there is a last
// mission to show. The last test calls the fade, clock and text helpers on their limits. Positions
// are GUI units, with 240 as the top edge.
constexpr float L = 20.8f;
constexpr float HEADER_Y = 240 - 4 * L;

// Time and kills are the same for all, so only the mission count sets the scores apart. 3725
// seconds is 1:02:05, chosen past an hour to show that the hours are dropped.
Character dead(std::uint32_t id, std::uint32_t missions) {
    Character c;
    c.myWord = id;
    c.myStats.myNumMissions = missions;
    c.myStats.myTotalTime = 3725;
    c.myStats.myKills = 7;
    return c;
}

// The returned string is a copy, made before the local buffer goes out of scope.
std::string shortName(const Character& c) {
    char out[256];
    return dwek::vc::characterShortName(out, c);
}

class StatsTest : public guitest::GuiFixture {
protected:
    // n fallen with distinct scores: entry k (best first) has 20 - k
    // missions.
    void fill(int n) {
        // Emptied first, so a test can call this repeatedly with different sizes.
        myRoster.myFallen.clear();
        for (int k = 0; k < n; ++k) {
            // The mission count is 20 - k, so n must not go above 20 or the unsigned value would
            // wrap. The ids differ too, giving names that find() can tell apart.
            const Character c = dead(100 + static_cast<std::uint32_t>(k), static_cast<std::uint32_t>(20 - k));
            // The key is the score negated, so walking the container from begin() meets the best
            // entry first.
            myRoster.myFallen.insert({-static_cast<int>(c.myStats.rank().myScore), c});
        }
    }
    // k must be below the roster's size, and the reference lasts only until the next fill().
    const Character& entry(int k) const {
        auto it = myRoster.myFallen.begin();
        std::advance(it, k);
        return it->second;
    }
    void list(float seconds) {
        // Turns seconds into frames at 60 a second, so 3.75 becomes 225. Rounding keeps a product
        // that falls just short from losing a frame.
        myFrame = static_cast<std::uint32_t>(std::lround(seconds * 60));
        myTexts.clear();
        WideLayout layout(myGui.extents(), myGui);
        // No icons or insignia are given, so the list is rendered for its texts alone.
        Canvas canvas{myGui, nullptr, nullptr};
        renderList(layout, myRoster, canvas);
    }

    dwek::vc::CharacterRoster myRoster;
};

TEST_F(StatsTest, UpToNineFallenTheListStandsStill) {
    for (int n : {1, 5, 9}) {
        fill(n);
        for (float t : {0.0f, 0.5f, 3.75f}) {
            list(t);
            for (int k = 0; k < n; ++k) {
                const guitest::DrawnText* name = myTexts.find(shortName(entry(k)));
                ASSERT_NE(name, nullptr) << n << " " << k;
                // The expected y does not contain t: entry 0 stays at 136.0 and entry 8 at -30.4
                // at each of the three times.
                EXPECT_NEAR(name->y, HEADER_Y - L - k * L, 1e-3f) << n << " " << k << " " << t;
                EXPECT_EQ(name->argb, WHITE) << n << " " << k;
                // The title stands half a line above its name. Rows are a full line apart, so no
                // other row has text at that height.
                const std::vector<guitest::DrawnText> title = myTexts.atY(name->y + L / 2);
                ASSERT_EQ(title.size(), 1u);
                EXPECT_EQ(title[0].argb, TITLE);
            }
        }
    }
}

TEST_F(StatsTest, FromTenFallenTheListScrollsAndWraps) {
    struct Case {
        int fallen;
        float t;
        int first;  // entry in the top row
    };
    // The top entry is the whole seconds modulo the number of fallen: 11.25 s with 12 gives 11,
    // and 14.5 s gives 14 % 12 = 2. The fractions are quarters and halves, which a float holds
    // exactly.
    const Case cases[] = {{10, 0.25f, 0}, {10, 3.5f, 3}, {10, 10.5f, 0}, {12, 11.25f, 11}, {12, 14.5f, 2}};
    for (const Case& c : cases) {
        fill(c.fallen);
        list(c.t);
        const float frac = c.t - std::floor(c.t);
        int rows = 0;
        for (const guitest::DrawnText& t : myTexts.myTexts) {
            // Picks out one text per row by scale, alignment and white colour. Alpha is masked off
            // because the first and last rows are partly faded.
            rows += t.scale == 0.5f && t.align == 0.0f && t.argb != BLUE && (t.argb & 0xFFFFFFu) == 0xFFFFFFu;
        }
        EXPECT_EQ(rows, 10) << c.fallen << " " << c.t;
        for (int i = 0; i < 10; ++i) {
            // Wraps past the end: with 12 fallen and 11 on top, the next rows are 0, 1, 2 and so
            // on.
            const int k = (c.first + i) % c.fallen;
            const guitest::DrawnText* name = myTexts.find(shortName(entry(k)));
            ASSERT_NE(name, nullptr) << c.fallen << " " << c.t << " " << i;
            // The list rises by one line each second. At a fraction of 0.5 the top row is at
            // 125.6; when the fraction reaches 1 the next entry takes over the place where this
            // row began.
            EXPECT_NEAR(name->y, HEADER_Y - 2 * L + frac * L - i * L, 1e-3f) << c.fallen << " " << c.t << " " << i;
            const std::uint32_t alpha = name->argb >> 24;
            // The top row fades out while the tenth fades in, so the change of entry is not seen.
            // At 0.25 they have alpha 191 and 63, both cut down to whole numbers.
            const std::uint32_t want = i == 0   ? static_cast<std::uint32_t>((1 - frac) * 255)
                                       : i == 9 ? static_cast<std::uint32_t>(frac * 255)
                                                : 255u;
            EXPECT_EQ(alpha, want) << c.fallen << " " << c.t << " " << i;
        }
    }
}

TEST_F(StatsTest, LayoutsPutTheirColumnsAtTheHalfHeightFactors) {
    struct Case {
        bool wide;
        std::vector<std::pair<std::string, float>> titles;
    };
    // The numbers are multiples of the half height 240 and give right edges: "XP" in the wide
    // layout ends at 0.143 * 240 = 34.32. The narrow layout has no coolants, sentries or kills.
    const Case cases[] = {
        {true,
         {{"UPGRADES", -0.333667f},
          {"XP", 0.143f},
          {"MISSIONS", 0.405167f},
          {"COOLANTS", 0.667333f},
          {"DATACORES", 0.953333f},
          {"SENTRIES", 1.2155f},
          {"KILLS", 1.406167f},
          {"MISSION TIME", 1.763667f}}},
        {false,
         {{"UPGRADES", 0.095333f},
          {"XP", 0.476667f},
          {"MISSIONS", 0.715f},
          {"DATACORES", 0.977167f},
          {"MISSION TIME", 1.310833f}}},
    };
    fill(1);
    for (const Case& c : cases) {
        myTexts.clear();
        Canvas canvas{myGui, nullptr, nullptr};
        if (c.wide) {
            renderList(WideLayout(myGui.extents(), myGui), myRoster, canvas);
        } else {
            renderList(FourThreeLayout(myGui.extents(), myGui), myRoster, canvas);
        }
        const std::vector<guitest::DrawnText> header = myTexts.atY(HEADER_Y);
        // One more than the titles, for the "IN MEMORIAM" heading at the left.
        ASSERT_EQ(header.size(), c.titles.size() + 1) << c.wide;
        EXPECT_EQ(header[0].text, "IN MEMORIAM");
        EXPECT_EQ(header[0].align, 0.0f);
        EXPECT_NEAR(header[0].x, (c.wide ? -1.716f : -1.287f) * 240, 1e-3f);
        for (std::size_t i = 0; i < c.titles.size(); ++i) {
            EXPECT_EQ(header[i + 1].text, c.titles[i].first);
            EXPECT_NEAR(header[i + 1].x, c.titles[i].second * 240, 1e-3f) << c.titles[i].first;
            EXPECT_EQ(header[i + 1].align, 1.0f);
            EXPECT_EQ(header[i + 1].argb, BLUE);
            EXPECT_EQ(header[i + 1].scale, 0.5f);
        }
        // The row: score, missions, ..., then the time without hours.
        const std::vector<guitest::DrawnText> row = myTexts.atY(HEADER_Y - L);
        // The name adds one text and the upgrades column has none in this line, so the count
        // equals the number of titles again.
        ASSERT_EQ(row.size(), c.titles.size()) << c.wide;
        EXPECT_EQ(row.back().text, "2:05");
        EXPECT_EQ(row.back().scale, 1.0f);
        char score[16];
        std::snprintf(score, sizeof score, "%u", entry(0).myStats.rank().myScore);
        // Entry 0 is the name, so the score under "XP" is entry 1.
        EXPECT_EQ(row[1].text, score);
    }
}

TEST_F(StatsTest, TheDetailsPageFollowsTheCharactersRecord) {
    struct Case {
        const char* name;
        bool alive;
        std::uint32_t missions;
        std::uint32_t bits;
        bool lastMission;
        std::vector<std::string> present;
        std::vector<std::string> absent;
    };
    // The absent texts matter as much as the present ones. Bits 0 and 1 are both set, yet only the
    // 1500 round capacity may appear, and bits 18 and 21 likewise leave a single map line.
    const Case cases[] = {
        {"killed on the first mission",
         false,
         0,
         0,
         true,
         {"KIA ON FIRST MISSION", "FAILURE", "NOTHING INSTALLED", "LAST MISSION"},
         {"NEXT RANK:", "MISSIONS:", "SUCCESS"}},
        {"a veteran back from a mission",
         true,
         3,
         (1u << 0) | (1u << 1) | (1u << 21) | (1u << 18),
         true,
         {"NEXT RANK:", "MISSIONS:", "SUCCESS", "AMMO CAPACITY: 1500 rnds", "MAP: breaches"},
         {"KIA ON FIRST MISSION", "NOTHING INSTALLED", "AMMO CAPACITY: 1000 rnds", "MAP: floors"}},
        {"no mission given", true, 3, 0, false, {"TOUR OF DUTY", "NOTHING INSTALLED"}, {"LAST MISSION", "OUTCOME:"}},
    };
    for (const Case& c : cases) {
        Character ch = dead(77, c.missions);
        if (c.alive) {
            // The record's alive bit and the first argument of renderDetails are separate inputs,
            // so the test keeps them in agreement.
            ch.myWord |= Character::ALIVE_BIT;
        }
        ch.myInstalledBits = c.bits;
        dwek::model::Hero hero;
        hero.myKills = 4;
        myTexts.clear();
        // A null hero means that there is no last mission, and its whole section is left out.
        renderDetails(c.alive, 3725, ch, c.lastMission ? &hero : nullptr, 0.0f, myGui);
        for (const std::string& s : c.present) {
            EXPECT_NE(myTexts.find(s), nullptr) << c.name << ": " << s;
        }
        for (const std::string& s : c.absent) {
            EXPECT_EQ(myTexts.find(s), nullptr) << c.name << ": " << s;
        }
        // Every line 0.45 lines apart, starting at 144.
        EXPECT_NEAR(myTexts.myTexts[0].y, 144, 1e-3f);
        // The first text recorded is the page's top line, as the recorder was cleared just before.
        EXPECT_EQ(myTexts.myTexts[0].argb, BLUE);
    }
    // The mission's time reads minutes and seconds only.
    Character ch = dead(77, 2);
    dwek::model::Hero hero;
    myTexts.clear();
    renderDetails(true, 3725, ch, &hero, 0.0f, myGui);
    const guitest::DrawnText* time = myTexts.find("TIME:");
    ASSERT_NE(time, nullptr);
    const std::vector<guitest::DrawnText> line = myTexts.atY(time->y);
    ASSERT_EQ(line.size(), 2u);
    EXPECT_EQ(line[1].text, "2:05");
}

TEST_F(StatsTest, WithEverythingInstalledEveryGroupNamesItsTopUpgrade) {
    Character::MAX_INSTALL.myValue = true;
    Character ch = dead(5, 1);
    myTexts.clear();
    renderDetails(true, 10, ch, nullptr, 0.0f, myGui);
    // The switch is static and so shared by all characters. It is put back before the first
    // ASSERT, since a failing one leaves the test at once and would keep it set for later tests.
    Character::MAX_INSTALL.myValue = false;
    // Indices into UPGRADE_NAMES, one for each group, in the order the page lists them.
    const int tops[] = {3, 7, 11, 15, 17, 23, 26, 30, 31};
    const guitest::DrawnText* first = myTexts.find(dwek::vc::UPGRADE_NAMES[3]);
    ASSERT_NE(first, nullptr);
    for (int i = 0; i < 9; ++i) {
        const guitest::DrawnText* t = myTexts.find(dwek::vc::UPGRADE_NAMES[tops[i]]);
        ASSERT_NE(t, nullptr) << tops[i];
        // Lines are 20.8 * 0.45 = 9.36 units apart with no gap for a missing group, so the ninth
        // is 74.88 below the first.
        EXPECT_NEAR(t->y, first->y - i * L * 0.45f, 1e-3f) << tops[i];
        EXPECT_EQ(t->argb, BLUE);
        EXPECT_EQ(t->scale, 0.5f);
    }
}

TEST(StatsFormatting, FadesClockAndBoundedText) {
    // The factor replaces the alpha and leaves the colour alone: 0.5 * 255 is cut to 127, or 0x7F.
    // Factors outside 0 to 1 are clamped, and a colour that had alpha 0 becomes opaque at 2.0.
    EXPECT_EQ(_fade(0xFFFA872Au, 0.5f), 0x7FFA872Au);
    EXPECT_EQ(_fade(0x00123456u, 2.0f), 0xFF123456u);
    EXPECT_EQ(_fade(0xFF123456u, -1.0f), 0x00123456u);
    char clock[16];
    const struct {
        std::uint32_t seconds;
        // Minutes restart at each full hour, so 3600 reads "0:00". The largest unsigned value
        // leaves 1695 seconds after whole hours, which is 28:15 and never negative.
        const char* text;
    } clocks[] = {{0, "0:00"}, {59, "0:59"}, {3725, "2:05"}, {3600, "0:00"}, {4294967295u, "28:15"}};
    for (const auto& c : clocks) {
        EXPECT_STREQ(clockText(clock, c.seconds), c.text) << c.seconds;
    }
    char out[256];
    const std::string longText(600, 'x');
    dwek::vc::format256(out, "%s|%s", longText.c_str(), "tail");
    // The output is cut to 255 characters so that the terminator still fits into 256, and "|tail"
    // is lost.
    EXPECT_EQ(std::string(out), std::string(255, 'x'));
    // The function returns its buffer, so a call can be used directly as a string argument.
    EXPECT_STREQ(dwek::vc::format256(out, "%u/%u", 5u, 10u), "5/10");
    // Pins the table to its indices, which are also the bit numbers of installed upgrades;
    // inserting a name would shift those after it.
    EXPECT_STREQ(dwek::vc::UPGRADE_NAMES[31], "AUTO-TARGETING");
    EXPECT_STREQ(dwek::vc::UPGRADE_NAMES[15], "BATTERY CHARGE: 10.0 sec/sec");
}

}  // namespace
