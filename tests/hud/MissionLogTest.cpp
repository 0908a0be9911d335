// The mission log: time stamps, expiry by age, layout from the bottom left,
// blinking and fading colours.

#include <gtest/gtest.h>

#include <string>

#include "tests/hud/HudFixture.h"
#include "vc/hud/HudText.h"
#include "vc/hud/MissionLog.h"

namespace dwek::vc {
namespace {

// Checks the mission log on its own and then inside the HUD. Entries are added with a time stamp,
// and updateAndRender() drops the stale ones and draws the rest from the time it is given, so the
// tests choose that time directly. An entry's age drives its removal, its blink and its fade. The
// last test goes through HudText::render() instead, where the time comes from the model's tick.
TEST(MissionLogEntry, TheTextIsTheClockAndTheMessage) {
    struct Case {
        float time;
        const char* message;
        const char* text;
    };
    // Seconds are cut, not rounded, so 59.99 stays 0:59. A negative time is shown as 0:00, yet
    // myTime keeps the value it was given.
    const Case cases[] = {
        {65.4f, "BREACH DETECTED", "1:05>BREACH DETECTED"},
        {0.0f, "CONTACT", "0:00>CONTACT"},
        {59.99f, "CONTACT", "0:59>CONTACT"},
        {3599.0f, "DOOR 301 COMPROMISED", "59:59>DOOR 301 COMPROMISED"},
        // Minutes wrap at the hour.
        {3605.0f, "BREACH DETECTED", "0:05>BREACH DETECTED"},
        {-3.0f, "CONTACT", "0:00>CONTACT"},
    };
    for (const Case& c : cases) {
        const MissionLog::Entry e(c.time, c.message);
        EXPECT_STREQ(e.myText.text(), c.text) << c.time;
        EXPECT_FLOAT_EQ(e.myTime, c.time);
    }
}

class MissionLogTest : public guitest::GuiFixture {
protected:
    void update(float now) {
        myTexts.clear();
        myLog.updateAndRender(now, myGui);
    }
    MissionLog myLog;
};

TEST_F(MissionLogTest, AnEntryLeavesAtExactlyItsStaleAge) {
    myLog.add(10.0f, "CONTACT");
    // An age of 14.75 s still shows the line; at 15 s exactly the entry is removed from the list,
    // not merely left undrawn.
    update(24.75f);
    ASSERT_EQ(myTexts.myTexts.size(), 1u);
    update(25.0f);
    EXPECT_TRUE(myTexts.myTexts.empty());
    EXPECT_TRUE(myLog.myEntries.empty());
}

TEST_F(MissionLogTest, EntriesExpiringTogetherAllLeaveAndTheRestCloseUp) {
    myLog.add(1.0f, "ONE");
    myLog.add(2.0f, "TWO");
    myLog.add(2.0f, "THREE");
    myLog.add(3.0f, "FOUR");
    myLog.add(16.0f, "FIVE");
    myLog.add(3.0f, "SIX");
    // The ages are 17, 16, 16, 15, 2 and 15 s. Stale entries lie next to each other and also
    // behind the one that stays, so removal has to visit the whole list without skipping the
    // neighbour of a removed entry.
    update(18.0f);
    ASSERT_EQ(myLog.myEntries.size(), 1u);
    EXPECT_STREQ(myLog.myEntries[0]->myText.text(), "0:16>FIVE");
    ASSERT_EQ(myTexts.myTexts.size(), 1u);
    // The survivor takes the bottom row, with no gaps left for the removed lines.
    EXPECT_FLOAT_EQ(myTexts.myTexts[0].y, -240.0f);
}

TEST_F(MissionLogTest, TheNewestLineIsAtTheBottomLeftAndOlderOnesStackAbove) {
    myLog.add(10.0f, "BREACH DETECTED");
    myLog.add(11.0f, "CONTACT");
    myLog.add(12.0f, "DOOR 77 COMPROMISED");
    update(14.0f);
    const float step = myGui.lineHeight(1.0f) / 2;
    ASSERT_EQ(myTexts.myTexts.size(), 3u);
    const char* texts[] = {"0:10>BREACH DETECTED", "0:11>CONTACT", "0:12>DOOR 77 COMPROMISED"};
    for (int i = 0; i < 3; ++i) {
        const guitest::DrawnText& t = myTexts.myTexts[i];
        EXPECT_EQ(t.text, texts[i]);
        EXPECT_FLOAT_EQ(t.x, -240.0f);
        // Entries are drawn oldest first, so the index runs against the height: entry 2 is on the
        // bottom edge, entry 0 two steps above it.
        EXPECT_FLOAT_EQ(t.y, -240.0f + static_cast<float>(2 - i) * step) << texts[i];
        EXPECT_FLOAT_EQ(t.align, 0.0f);
        EXPECT_FLOAT_EQ(t.scale, 0.5f);
    }
    // The x stays at the half height on a wide screen.
    guitest::locSize = {960.0f, 480.0f};
    update(14.0f);
    EXPECT_FLOAT_EQ(myTexts.myTexts[0].x, -240.0f);
}

TEST_F(MissionLogTest, ANewEntryBlinksForOneAndAHalfSecondsThenFades) {
    myLog.add(10.0f, "CONTACT");
    struct Case {
        float now;
        std::uint32_t argb;
    };
    // Alpha falls linearly over 15 s: at an age of 7.5 s it is 127.5, rounded to 0x80, and at
    // 14.75 s 4.25, so 0x04. A blink frame lasts an eighth of a second.
    const Case cases[] = {
        // Even blink frame: the blink colour; odd: the fade colour.
        {10.0f, 0xFF3FBFFFu},
        {10.125f, 0xFD0080FFu},
        {10.25f, 0xFF3FBFFFu},
        {11.375f, 0xE80080FFu},
        // 1.5 s and later: fade colour on even frames too.
        {11.5f, 0xE60080FFu},
        {17.5f, 0x800080FFu},
        {24.75f, 0x040080FFu},
    };
    for (const Case& c : cases) {
        update(c.now);
        ASSERT_EQ(myTexts.myTexts.size(), 1u) << c.now;
        EXPECT_EQ(myTexts.myTexts[0].argb, c.argb) << c.now;
    }
}

// The log inside the HUD: a paused game keeps the model time, so lines
// stay however many updates pass.
class MissionLogHud : public hudtest::HudFixture {};

TEST_F(MissionLogHud, NothingExpiresWhileTheModelTimeStandsStill) {
    MissionLog log;
    log.add(now() - 14.9f, "CONTACT");
    for (int update = 0; update < 600; ++update) {
        HudText::render(log, myState, hero(), myGui);
    }
    EXPECT_EQ(log.myEntries.size(), 1u);
    // Seven ticks add about 0.117 s to the age of 14.9 s, which carries it past 15; the 600
    // renders before them added nothing.
    myState.myTick += 7;
    HudText::render(log, myState, hero(), myGui);
    EXPECT_TRUE(log.myEntries.empty());
}

}  // namespace
}  // namespace dwek::vc
