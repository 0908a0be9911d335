// The HUD's text layer on a seeded mission: readouts, hints, the status
// block, the countdown, the motion readout, the objective and the upgrade
// banner, read from the texts the GUI was asked to draw.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "model/Grid.h"
#include "model/Seeker.h"
#include "tests/hud/HudFixture.h"
#include "tests/support/LogCapture.h"
#include "vc/hud/HudIcons.h"
#include "vc/hud/HudText.h"
#include "vc/hud/MissionLog.h"
#include "vc/hud/Util.h"

namespace dwek::vc {
namespace {

using hudtest::HudFixture;

// Checks what HudText::render() draws for a known game state, by comparing the text, place, scale
// and colour of the strings the GUI recorded. A test changes the fixture's mission, hero,
// character or log, sets the clock through the tick, renders, and looks strings up by content or
// by position. Blinks, fades and ages are measured against now(), so a time that must have a given
// age is worked out from the clock the render will see. The log and the hero keep their values
// between renders of one test, so a later step builds on the earlier ones unless it sets a value
// again.
constexpr std::uint32_t BLUE = 0xFF3FAFFFu;
constexpr std::uint32_t WHITE = 0xFFFFFFFFu;
constexpr std::uint32_t RED = 0xFFFF0000u;

// Ticks whose blink phase (unsigned)(now * 8) mod 2 is 0 and 1.
constexpr std::uint32_t EVEN_TICK = 600;
constexpr std::uint32_t ODD_TICK = 608;

class HudTextTest : public HudFixture {
protected:
    void render() {
        // Without the clear, a string left from the previous render would satisfy find() or
        // textAt() even if this render no longer drew it.
        myTexts.clear();
        HudText::render(myLog, myState, hero(), myGui);
    }
    // Looks a string up by its exact content. A missing string is recorded as a failure, but the
    // test goes on with a default DrawnText instead of dereferencing null. The result refers into
    // myTexts, so it must be used before the next render() clears that list.
    const guitest::DrawnText& drawn(const std::string& text) {
        const guitest::DrawnText* t = myTexts.find(text);
        static const guitest::DrawnText NONE{};
        EXPECT_NE(t, nullptr) << "no text \"" << text << "\"";
        return t ? *t : NONE;
    }
    // The text drawn at a GUI position, or "".
    std::string textAt(float x, float y) const {
        // The first match in drawing order wins. The tolerance of 0.01 absorbs rounding in
        // positions computed from the line height, and is far smaller than the half line between
        // stacked rows.
        for (const guitest::DrawnText& t : myTexts.myTexts) {
            if (std::fabs(t.x - x) < 0.01f && std::fabs(t.y - y) < 0.01f) {
                return t.text;
            }
        }
        return "";
    }

    // Carries state from one render to the next: besides the entries, the announcement time and
    // the last target and airlock distances, which the tests set to steer the next frame.
    MissionLog myLog;
};

TEST_F(HudTextTest, TheBatteryReadoutShowsOneDecimalInTheLampColour) {
    struct Case {
        const char* name;
        float battery;
        const char* text;
        std::uint32_t argb;
    };
    // The readout is padded with zeros to three digits before the point. At 59.5 the colour is
    // still white, while at 2.0 green and blue have reached 0 and only red is left.
    const Case cases[] = {
        {"full lamp: white", 90.0f, "090.0", WHITE},
        {"just below a minute: still white", 59.5f, "059.5", WHITE},
        {"nearly empty: the lamp's green and blue are gone", 2.0f, "002.0", RED},
        {"empty", 0.0f, "000.0", RED},
    };
    for (const Case& c : cases) {
        hero().myBattery = c.battery;
        // A copy of the generator taken just before the render lets drawsBetween() count how many
        // numbers the render took from it. A second draw would shift the random sequence for
        // whatever uses locRandom next.
        const core::XorShift128 before = locRandom;
        render();
        const guitest::DrawnText& t = drawn(c.text);
        EXPECT_FLOAT_EQ(t.x, 144.0f) << c.name;
        EXPECT_FLOAT_EQ(t.y, 148.2f) << c.name;
        EXPECT_FLOAT_EQ(t.align, 0.5f) << c.name;
        EXPECT_FLOAT_EQ(t.scale, 0.35f) << c.name;
        EXPECT_EQ(t.argb, c.argb) << c.name;
        // The lamp colour's flicker: one draw.
        EXPECT_EQ(hudtest::drawsBetween(before, locRandom), 1) << c.name;
    }
}

TEST_F(HudTextTest, AnAnnouncedInstallAddsItsAmountsBlinkingBlueForFourSeconds) {
    hero().myBattery = 59.5f;
    hero().myInstallBattery = 30.0f;
    hero().myInstallAmmo = 250;
    // Bit -1 is an install without an upgrade, so no banner is expected, yet its battery and
    // ammunition amounts are still announced.
    hero().myInstallBit = -1;
    hero().myInstallTime = now();
    myCharacter.myAmmo[model::T_LIGHT] = 750;
    struct Case {
        std::uint32_t tick;
        const char* battery;
        const char* ammo;
        std::uint32_t argb;
    };
    // At 60 ticks a second the phase of tick 608 is (unsigned)(10.133 * 8) = 81, odd, so blue;
    // tick 616 gives 82, even, so white. Tick 832 is the last even sample before the end, and 840
    // is 240 ticks after the install at tick 600. The 750 rounds lie above the red warning, so the
    // ammunition shares the battery's colours.
    const Case cases[] = {
        {600, "059.5+30.0", "0750+250", WHITE},
        {608, "059.5+30.0", "0750+250", BLUE},
        {616, "059.5+30.0", "0750+250", WHITE},
        {623, "059.5+30.0", "0750+250", BLUE},
        {832, "059.5+30.0", "0750+250", WHITE},
        // Four seconds on: plain readouts.
        {840, "059.5", "0750", WHITE},
    };
    for (const Case& c : cases) {
        myState.myTick = c.tick;
        render();
        EXPECT_EQ(textAt(144.0f, 148.2f), c.battery) << c.tick;
        EXPECT_EQ(textAt(180.0f, 153.6f), c.ammo) << c.tick;
        EXPECT_EQ(drawn(c.battery).argb, c.argb) << c.tick;
        EXPECT_EQ(drawn(c.ammo).argb, c.argb) << c.tick;
    }
}

TEST_F(HudTextTest, LowAmmunitionBlinksRedFourTimesASecondAgainstTheFlashColour) {
    struct Case {
        const char* name;
        std::uint32_t rounds;
        std::uint32_t tick;
        float sinceShot;
        std::uint32_t argb;
    };
    // The warning starts below 250 rounds, so 249 and 250 bracket it. The flash runs from HUD blue
    // to white in a quarter of a second: at 0.125 s red is halfway from 0x3F to 0xFF, 0x9F, and
    // green halfway from 0xAF to 0xFF, 0xD7. In the red phase the warning replaces the flash
    // colour; in the other phase the flash shows through.
    const Case cases[] = {
        {"249, even phase: red", 249, EVEN_TICK, 10.0f, RED},
        {"249, odd phase: the flash colour, settled to white", 249, ODD_TICK, 10.0f, WHITE},
        {"249, odd phase right after a shot: HUD blue", 249, ODD_TICK, 0.0f, BLUE},
        {"250, even phase: no red", 250, EVEN_TICK, 10.0f, WHITE},
        {"250, right after a shot: HUD blue", 250, EVEN_TICK, 0.0f, BLUE},
        {"250, half through the flash", 250, EVEN_TICK, 0.125f, 0xFF9FD7FFu},
    };
    for (const Case& c : cases) {
        // The tick comes first because now() follows it; the shot time below would otherwise be
        // measured from the previous case's clock.
        myState.myTick = c.tick;
        myCharacter.myAmmo[model::T_LIGHT] = c.rounds;
        hero().myLastFireTime = now() - c.sinceShot;
        render();
        char text[8];
        std::snprintf(text, sizeof text, "%04u", c.rounds);
        EXPECT_EQ(textAt(180.0f, 153.6f), text) << c.name;
        EXPECT_EQ(drawn(text).argb, c.argb) << c.name;
    }
    // Four red phases in one second of 249 rounds.
    myCharacter.myAmmo[model::T_LIGHT] = 249;
    // A shot long past leaves the flash settled at white, so the phases that are not red cannot be
    // mistaken for red ones.
    hero().myLastFireTime = -100.0f;
    int redPhases = 0;
    bool wasRed = false;
    // Sixty ticks cover one second, which holds eight phases of an eighth of a second, numbered 80
    // to 87; the even ones are red. Each lasts several ticks, so only the step from not red to red
    // is counted, and the first tick already counts because wasRed starts false.
    for (std::uint32_t tick = 600; tick < 660; ++tick) {
        myState.myTick = tick;
        const bool red = HudText::_ammoColour(hero(), now()) == RED;
        redPhases += red && !wasRed ? 1 : 0;
        wasRed = red;
    }
    EXPECT_EQ(redPhases, 4);
}

TEST_F(HudTextTest, TheStatusBlockStacksHeaderNameMissionCoolantAndObjective) {
    std::strcpy(myLog.myName, "PVT. SMITH, JOHN");
    // With the announcement at 0 and the clock at 65 s, the objective has finished its large
    // display and stands in its row of the block.
    myLog.myAnnounceTime = 0.0f;
    myCharacter.myStats.myNumMissions = 0;
    hero().myCoolants = 1;
    hero().myDataCores = 2;
    atSeconds(65.0f);
    render();
    const float l = line();
    // The rows of the block lie half a line apart from here down: header, name, mission, coolant,
    // objective. Changing the spacing moves the objective's final place too, which other tests
    // compute as 240 - 3.5 lines.
    const float y0 = 240.0f - 1.5f * l;
    EXPECT_EQ(textAt(0.0f, y0), "[ VAVOZIRAV BT-16 ]");
    EXPECT_EQ(drawn("[ VAVOZIRAV BT-16 ]").argb, BLUE);
    EXPECT_EQ(textAt(0.0f, y0 - l / 2), "PVT. SMITH, JOHN");
    // The mission number is the count of past missions plus one. Time gives 5 XP a second, so 65 s
    // make 325, and the coolant and the two data cores together add 1000.
    EXPECT_EQ(textAt(0.0f, y0 - l), "MISSION 1 | TIME 1:05 | XP 1325");
    char coolant[64];
    std::snprintf(coolant, sizeof coolant, "REACTOR COOLANT %u PERCENT", model::Core::coolantPercent());
    EXPECT_EQ(textAt(0.0f, y0 - 1.5f * l), coolant);
    const model::Core::Count data = model::Core::count(model::Core::T_DATA);
    char objective[64];
    std::snprintf(objective, sizeof objective, "OBJECTIVE: download DATACORES (%u)", data.active);
    EXPECT_EQ(textAt(0.0f, y0 - 2.0f * l), objective);
    for (const char* t : {"PVT. SMITH, JOHN", "MISSION 1 | TIME 1:05 | XP 1325"}) {
        EXPECT_FLOAT_EQ(drawn(t).scale, 0.5f) << t;
        EXPECT_EQ(drawn(t).argb, WHITE) << t;
    }
    // The clock's minutes wrap at the hour; XP counts every second.
    myCharacter.myStats.myNumMissions = 6;
    // Clearing both counts isolates the other sources: 3605 s give 18025 XP, and one sentry and
    // three kills add the remaining 160. The clock shows 0:05 because 60 minutes wrap to 0, while
    // the XP still uses the full time.
    hero().myCoolants = hero().myDataCores = 0;
    hero().mySentries = 1;
    hero().myKills = 3;
    atSeconds(3605.0f);
    render();
    EXPECT_EQ(textAt(0.0f, y0 - l), "MISSION 7 | TIME 0:05 | XP 18185");
}

TEST_F(HudTextTest, TheCountdownFadesEachSecondFromWhiteToRedAndStopsAtZero) {
    const float l = line();
    // Six lines below the top edge: the block starts 1.5 lines down and the countdown stands 4.5
    // lines under that.
    const float y = 240.0f - 1.5f * l - 4.5f * l;
    model::MissionTimes& t = times();
    render();
    EXPECT_EQ(textAt(0.0f, y), "") << "no countdown before the last coolant";
    struct Case {
        const char* name;
        float elapsed;
        const char* text;
        std::uint32_t argb;
    };
    // The countdown lasts 90 s and is rounded half up. At 30.5 s in, 59.5 are left; adding 0.5
    // gives 60.0, so 1:00. The fraction after adding 0.5 sets green and blue: 0 there is pure red,
    // 59.5 a half second later gives 0x80. At 90.25 s the sum is 0.25, which shows 0:00 with 0x40;
    // later it would be negative, so it is held at 0 and stays red.
    const Case cases[] = {
        {"30.5 s in: a whole minute, just turned", 30.5f, "REACTOR DETONATION IN: 1:00", 0xFFFF0000u},
        {"half a second later", 31.0f, "REACTOR DETONATION IN: 0:59", 0xFFFF8080u},
        {"start: 1:30 rounded half up", 0.0f, "REACTOR DETONATION IN: 1:30", 0xFFFF8080u},
        {"last half second", 90.25f, "REACTOR DETONATION IN: 0:00", 0xFFFF4040u},
        // Beyond the end the time left is not converted below 0.
        {"past the end", 95.0f, "REACTOR DETONATION IN: 0:00", 0xFFFF0000u},
        {"long past the end", 4000.0f, "REACTOR DETONATION IN: 0:00", 0xFFFF0000u},
    };
    for (const Case& c : cases) {
        atSeconds(20.0f + c.elapsed);
        // Taking the start from now() makes the elapsed time match the case, whatever step the
        // clock moves in.
        t.myCountdownStart = now() - c.elapsed;
        render();
        EXPECT_EQ(textAt(0.0f, y), c.text) << c.name;
        EXPECT_FLOAT_EQ(drawn(c.text).scale, 1.0f) << c.name;
        // Blue may differ by one step, since the fraction is computed in floats before it becomes
        // a byte.
        EXPECT_NEAR(static_cast<int>(drawn(c.text).argb & 0xFF), static_cast<int>(c.argb & 0xFF), 1) << c.name;
        EXPECT_EQ(drawn(c.text).argb & 0xFFFF0000u, 0xFFFF0000u) << c.name;
    }
}

TEST_F(HudTextTest, TheLowerLineShowsProgressThenTheNearestTargetThenTheAirlock) {
    const float lower = -6.0f * line();
    model::Core* data = firstCore(model::Core::T_DATA);
    ASSERT_NE(data, nullptr);
    // Downloading: the progress replaces the distance.
    hero().myDownloadCore = data->myCell;
    // At 0.425 of the download time the progress is 42.5 percent, and the line must show 42, not
    // 43.
    hero().myDownloadStart = now() - myCharacter.downloadTime() * 0.425f;
    render();
    EXPECT_EQ(textAt(0.0f, lower), "DOWNLOADING 42 percent...");
    // Ends the download; otherwise the progress would keep hiding the distance line that the next
    // steps check.
    hero().myDownloadCore = 0;
    hero().myDownloadStart = -1000.0f;

    // A data core beats a nearer coolant core; the colour follows the last
    // distance shown.
    NearestCore nearest;
    findNearestCore(nearest, hero().myPosition, false);
    // These asserts guard the premise: the expected text is built from the same search, so it is
    // only meaningful if that search found a data core.
    ASSERT_NE(nearest.myCore, nullptr);
    ASSERT_EQ(nearest.myCore->myKind, model::Core::T_DATA);
    char text[64];
    // Distances are in model units, eight to the metre, hence the factor 0.125.
    std::snprintf(text, sizeof text, "DATACORE %.1fm", nearest.myDistance * 0.125f);
    myLog.myLastTargetDistance = 0.0f;
    render();
    EXPECT_EQ(textAt(0.0f, lower), text);
    EXPECT_EQ(drawn(text).argb, 0xFF7F7FFFu) << "farther than the 0 of the mission start";
    EXPECT_FLOAT_EQ(myLog.myLastTargetDistance, nearest.myDistance);
    // The previous render stored the distance it showed, so a second render from the same place
    // sees no change and draws white. Setting the stored value one unit higher then makes the same
    // distance count as an approach.
    render();
    EXPECT_EQ(drawn(text).argb, WHITE) << "unchanged";
    myLog.myLastTargetDistance = nearest.myDistance + 1.0f;
    render();
    EXPECT_EQ(drawn(text).argb, 0xFFFF7F7Fu) << "nearer";

    // Coolants only: the reactor.
    setCores(model::Core::T_DATA, false);
    findNearestCore(nearest, hero().myPosition, false);
    ASSERT_EQ(nearest.myCore->myKind, model::Core::T_COOLANT);
    std::snprintf(text, sizeof text, "REACTOR %.1fm", nearest.myDistance * 0.125f);
    render();
    EXPECT_EQ(textAt(0.0f, lower), text);

    // No coolant left: the airlock, even with a data core active again.
    setCores(model::Core::T_COOLANT, false);
    setCores(model::Core::T_DATA, true);
    // Forty units from the centre of the start cell read as 5.0 m. The airlock distance is
    // remembered in its own field, apart from the target distance used above.
    hero().myPosition = model::cellCenter(myState.myGrid.startCell()) + core::Vec3f{0.0f, 0.0f, 40.0f};
    render();
    EXPECT_EQ(textAt(0.0f, lower), "AIRLOCK 5.0m");
    EXPECT_FLOAT_EQ(myLog.myLastAirlockDistance, 40.0f);
}

TEST_F(HudTextTest, MotionShowsOnlyForANearBeastWithinHalfASecondOfAHeartbeat) {
    const float l = line();
    // drawStatus returns the line below the lower line.
    const float y = -6.5f * l;
    struct Case {
        const char* name;
        float distance;
        float sinceBeat;
        bool shown;
        std::uint32_t argb;
    };
    // Alpha, green and blue fall from full to 0 in half a second after the beat, so 0.25 s leaves
    // 0x80 in all three while red stays at 0xFF. The range ends below 80 units: 79.9 is shown, and
    // reads 10.0m after rounding, but 80 is not.
    const Case cases[] = {
        {"on the beat", 40.0f, 0.0f, true, 0xFFFFFFFFu},
        {"a quarter second on: half faded", 40.0f, 0.25f, true, 0x80FF8080u},
        {"half a second on: gone", 40.0f, 0.5f, false, 0},
        {"a beast at 79.9", 79.9f, 0.0f, true, 0xFFFFFFFFu},
        {"a beast at 80", 80.0f, 0.0f, false, 0},
        {"a beast at 100", 100.0f, 0.0f, false, 0},
    };
    for (const Case& c : cases) {
        // Leaves exactly one seeker per case; a nearer one from an earlier case would decide the
        // readout instead.
        model::BEASTS.clear();
        model::Seeker::create(hero().myPosition + core::Vec3f{c.distance, 0.0f, 0.0f});
        hero().myLastHeartbeat = now() - c.sinceBeat;
        render();
        char text[16];
        std::snprintf(text, sizeof text, "MOTION %.1fm", c.distance * 0.125f);
        char readout[16];
        std::snprintf(readout, sizeof readout, "%.1fm", c.distance * 0.125f);
        // Two strings carry the distance, one with the word in the text rows and one bare at a
        // fixed place. They must appear and vanish together.
        EXPECT_EQ(myTexts.find(text) != nullptr, c.shown) << c.name;
        EXPECT_EQ(myTexts.find(readout) != nullptr, c.shown) << c.name;
        if (c.shown) {
            EXPECT_EQ(textAt(0.0f, y), text) << c.name;
            EXPECT_EQ(textAt(217.5f, 163.2f), readout) << c.name;
            EXPECT_EQ(drawn(text).argb, c.argb) << c.name;
            EXPECT_EQ(drawn(readout).argb, c.argb) << c.name;
            EXPECT_FLOAT_EQ(drawn(readout).scale, 0.35f) << c.name;
        }
    }
    // BEASTS is not a member of the fixture, so the last seeker is removed here rather than left
    // to a later test.
    model::BEASTS.clear();
}

TEST_F(HudTextTest, TheHintNamesWhatTheLookedAtPanelOrConsoleWouldDo) {
    model::Grid& grid = myState.myGrid;
    model::Door* door = ordinaryDoor();
    ASSERT_NE(door, nullptr);
    ASSERT_NE(grid.myAirlock, nullptr);
    // The top bit of the start value, 0 or 1. Placed at bit 30 of a use target it selects the
    // airlock's ship side, and 1 minus it selects the outer side.
    const std::uint32_t shipSide = grid.myStart >> 31;
    model::MissionTimes& t = times();
    const float l = line();
    const float y = -0.5f * l;
    // The hero stands far from every core unless a case puts him at one.
    const core::Vec3f away = model::cellCenter(grid.startCell());
    struct Case {
        const char* name;
        std::function<void()> set;
        const char* first;
        const char* second;
        bool red;
    };
    // A use target is a cell number with the side in its upper bits; the shift binds tighter than
    // the bitwise or, so 2u << 30 is formed first. The functions run one at a time in the loop
    // below, not when the table is built, so each finds the cores and shield time as the loop has
    // just reset them.
    const Case cases[] = {
        {"reactor, shields closed, data cores left", [&] { hero().myUseTarget = grid.myReactor | 2u << 30; },
         "REACTOR ACCESS DENIED", "download DATACORES first", true},
        {"reactor, every data core done",
         [&] {
             setCores(model::Core::T_DATA, false);
             hero().myUseTarget = grid.myReactor;
         },
         "right-click to OPEN REACTOR SHIELDS", nullptr, false},
        {"reactor, in the tick the shields opened",
         [&] {
             setCores(model::Core::T_DATA, false);
             t.myShieldTime = now();
             hero().myUseTarget = grid.myReactor;
         },
         "right-click to OPEN REACTOR SHIELDS", nullptr, false},
        {"reactor, after the shields opened",
         [&] {
             setCores(model::Core::T_DATA, false);
             t.myShieldTime = 5.0f;
             hero().myUseTarget = grid.myReactor;
         },
         "REACTOR ACCESS DENIED", "download DATACORES first", true},
        {"open door",
         [&] {
             door->myTargetOpen = 1;
             hero().myUseTarget = door->cell() | 1u << 30;
         },
         "right-click to CLOSE DOOR", nullptr, false},
        {"closed door",
         [&] {
             door->myTargetOpen = 0;
             hero().myUseTarget = door->cell();
         },
         "right-click to OPEN DOOR", nullptr, false},
        {"airlock, ship side, coolants left", [&] { hero().myUseTarget = grid.myAirlock->cell() | shipSide << 30; },
         "AIRLOCK ACCESS DENIED", "disable COOLANTS first", true},
        {"airlock, outer side",
         [&] {
             grid.myAirlock->myTargetOpen = 0;
             hero().myUseTarget = grid.myAirlock->cell() | (1u - shipSide) << 30;
         },
         "right-click to OPEN DOOR", nullptr, false},
        {"airlock, ship side, coolants done",
         [&] {
             setCores(model::Core::T_COOLANT, false);
             grid.myAirlock->myTargetOpen = 0;
             hero().myUseTarget = grid.myAirlock->cell() | shipSide << 30;
         },
         "right-click to OPEN DOOR", nullptr, false},
        {"data core", [&] { standAt(*firstCore(model::Core::T_DATA)); }, "right-click to DOWNLOAD DATACORE", nullptr,
         false},
        {"coolant core", [&] { standAt(*firstCore(model::Core::T_COOLANT)); }, "right-click to DISABLE COOLANT",
         nullptr, false},
        {"sentry console", [&] { standAt(*firstCore(model::Core::T_SENTRY)); }, "right-click to ACTIVATE SENTRY",
         nullptr, false},
        {"a console faced away from", [&] { standAt(*firstCore(model::Core::T_DATA), false); }, nullptr, nullptr,
         false},
        {"a console while downloading",
         [&] {
             standAt(*firstCore(model::Core::T_DATA));
             hero().myDownloadCore = firstCore(model::Core::T_COOLANT)->myCell;
         },
         nullptr, nullptr, false},
    };
    // The sentry case dereferences this core without a check, so the test stops here if the
    // mission has none.
    ASSERT_NE(firstCore(model::Core::T_SENTRY), nullptr);
    for (const Case& c : cases) {
        // Undoes what earlier cases did to the cores, the shield time, the download and the hero.
        // Door states are not reset here: the cases whose text depends on a door being open or
        // closed set it themselves.
        setCores(model::Core::T_DATA, true);
        setCores(model::Core::T_COOLANT, true);
        t.myShieldTime = -1.0f;
        hero().myPosition = away;
        hero().myUseTarget = 0;
        hero().myDownloadCore = 0;
        c.set();
        for (std::uint32_t tick : {EVEN_TICK, ODD_TICK}) {
            myState.myTick = tick;
            // The case holds only while the shield time equals now(). The tick has changed since
            // set() ran, so the time is taken again for both phases. Building a std::string makes
            // the comparison go by content, not by pointer.
            if (c.name == std::string("reactor, in the tick the shields opened")) {
                t.myShieldTime = now();
            }
            render();
            const std::uint32_t on = c.red ? RED : BLUE;
            // An absent line is expected as an empty result, so a case without a second line also
            // proves that nothing is drawn in its place.
            EXPECT_EQ(textAt(0.0f, y), c.first ? c.first : "") << c.name;
            EXPECT_EQ(textAt(0.0f, y - l), c.second ? c.second : "") << c.name;
            if (c.first) {
                // Both lines blink together: white in the even phase, and in the odd one red for a
                // refusal or blue for an action.
                EXPECT_EQ(drawn(c.first).argb, tick == ODD_TICK ? on : WHITE) << c.name;
                EXPECT_FLOAT_EQ(drawn(c.first).scale, 1.0f) << c.name;
            }
            if (c.second) {
                EXPECT_EQ(drawn(c.second).argb, tick == ODD_TICK ? on : WHITE) << c.name;
            }
        }
    }
}

TEST_F(HudTextTest, TheObjectiveStandsLargeAtTheTopThenShrinksIntoTheStatusBlock) {
    const float l = line();
    const float top = 120.0f - 3.0f * l;
    const float place = 240.0f - 1.5f * l - 2.0f * l;
    myLog.myAnnounceTime = 10.0f;
    char objective[64];
    std::snprintf(objective, sizeof objective, "OBJECTIVE: download DATACORES (%u)",
                  model::Core::count(model::Core::T_DATA).active);
    struct Case {
        float age;
        float y;
        float scale;
    };
    // The objective stands for four seconds and then moves for one. At 4.5 s it is halfway, with
    // scale (2.0 + 0.5) / 2 = 1.25; from 5 s it keeps its place in the block.
    const Case cases[] = {
        {0.0f, top, 2.0f},   {3.95f, top, 2.0f},   {4.5f, (top + place) / 2, 1.25f},
        {5.0f, place, 0.5f}, {60.0f, place, 0.5f},
    };
    for (const Case& c : cases) {
        atSeconds(10.0f + c.age);
        render();
        const guitest::DrawnText& t = drawn(objective);
        EXPECT_NEAR(t.y, c.y, 1e-3f) << c.age;
        EXPECT_NEAR(t.scale, c.scale, 1e-4f) << c.age;
        EXPECT_FLOAT_EQ(t.x, 0.0f) << c.age;
        EXPECT_FLOAT_EQ(t.align, 0.5f) << c.age;
    }
}

TEST_F(HudTextTest, ACompletionStandsForThreeSecondsThenTheObjectiveCountsWhatIsLeft) {
    const float l = line();
    const float top = 120.0f - 3.0f * l;
    const float place = 240.0f - 1.5f * l - 2.0f * l;
    struct Kind {
        std::uint8_t kind;
        const char* format;
    };
    const Kind kinds[] = {{model::Core::T_DATA, "DATACORE %u DOWNLOADED"},
                          {model::Core::T_COOLANT, "COOLANT %u DISABLED"},
                          {model::Core::T_SENTRY, "SENTRY %u ACTIVATED"}};
    for (const Kind& k : kinds) {
        model::Core* done = firstCore(k.kind);
        ASSERT_NE(done, nullptr);
        // A state other than ACTIVE, here a time, marks the core as finished. It is set before the
        // objective is formatted, so for a data core the expected count is already one lower.
        done->myState = 30.0f;
        myLog.myAnnounceTime = 30.0f;
        myLog.myAnnouncedCore = done;
        char completion[64];
        std::snprintf(completion, sizeof completion, k.format, done->myCell);
        char objective[64];
        std::snprintf(objective, sizeof objective, "OBJECTIVE: download DATACORES (%u)",
                      model::Core::count(model::Core::T_DATA).active);
        for (float age : {0.0f, 1.5f, 2.95f}) {
            atSeconds(30.0f + age);
            render();
            EXPECT_EQ(textAt(0.0f, top), completion) << age;
            EXPECT_FLOAT_EQ(drawn(completion).scale, 2.0f);
            EXPECT_EQ(myTexts.find(objective), nullptr) << age;
        }
        // The two displays share one start time: the completion leaves at 3 s, the objective takes
        // over the large place until 4 s, and by 5 s it has shrunk into the block.
        atSeconds(33.0f);
        render();
        EXPECT_EQ(myTexts.find(completion), nullptr);
        EXPECT_EQ(textAt(0.0f, top), objective) << "the next objective, still large";
        atSeconds(35.0f);
        render();
        EXPECT_EQ(textAt(0.0f, place), objective);
        // Makes the core count again, so the next kind starts from the same totals.
        done->myState = model::Core::ACTIVE;
    }
}

TEST_F(HudTextTest, TheObjectiveFollowsTheCoresLeft) {
    const float place = 240.0f - 3.5f * line();
    // Long enough after the announcement for the objective to have settled, so the test can look
    // in one place throughout.
    atSeconds(100.0f);
    render();
    char text[64];
    std::snprintf(text, sizeof text, "OBJECTIVE: download DATACORES (%u)",
                  model::Core::count(model::Core::T_DATA).active);
    EXPECT_EQ(textAt(0.0f, place), text);
    firstCore(model::Core::T_DATA)->myState = 50.0f;
    std::snprintf(text, sizeof text, "OBJECTIVE: download DATACORES (%u)",
                  model::Core::count(model::Core::T_DATA).active);
    render();
    EXPECT_EQ(textAt(0.0f, place), text);
    // The objective moves on by kind: data cores first, then coolants, and the airlock when
    // neither is left. Sentries play no part in that order.
    setCores(model::Core::T_DATA, false);
    std::snprintf(text, sizeof text, "OBJECTIVE: disable COOLANTS (%u)",
                  model::Core::count(model::Core::T_COOLANT).active);
    render();
    EXPECT_EQ(textAt(0.0f, place), text);
    setCores(model::Core::T_COOLANT, false);
    render();
    EXPECT_EQ(textAt(0.0f, place), "OBJECTIVE: return to the AIRLOCK");
}

TEST_F(HudTextTest, AnInstallShowsItsBannerFlyingToItsIcon) {
    const float l = line();
    const core::Vec2f target{0.0f, 120.0f - 5.0f * l};
    // The map icon stood at pixel (100, 50) in the latest frame: GUI
    // (-140, 190) on the 480 x 480 back buffer.
    HudIcons::locPositions[HudIcons::MAP] = {100.0f, 50.0f};
    hero().myInstallTime = 10.0f;
    struct Case {
        const char* name;
        int bit;
        float age;
        const char* text;
        core::Vec2f at;
        float scale;
    };
    // The banner waits at the target for three seconds and flies for one. At 3.5 s it is halfway,
    // x = (0 - 140) / 2 = -70, and its scale has fallen from 2 to 1 on the way to 0. Bits 0 and 31
    // test both ends of the upgrade range, and -1 stands for no upgrade.
    const Case cases[] = {
        {"map: datacores, at the target", 20, 0.0f, "MAP: datacores", target, 2.0f},
        {"still at the target after 2.9 s", 20, 2.9f, "MAP: datacores", target, 2.0f},
        {"half way to the icon", 20, 3.5f, "MAP: datacores", {-70.0f, (target.y + 190.0f) / 2}, 1.0f},
        {"ammunition, the first group", 0, 0.0f, "AMMO CAPACITY: 1000 rnds", target, 2.0f},
        {"auto-targeting, the last", 31, 1.0f, "AUTO-TARGETING", target, 2.0f},
        {"a null install: no banner", -1, 0.0f, nullptr, target, 0.0f},
        {"after four seconds: none", 20, 4.0f, nullptr, target, 0.0f},
    };
    for (const Case& c : cases) {
        hero().myInstallBit = c.bit;
        atSeconds(10.0f + c.age);
        render();
        int banners = 0;
        // Searching for the whole list of names, not just the expected one, also catches a second
        // banner or a wrong one.
        for (const char* name : UPGRADE_NAMES) {
            banners += myTexts.find(name) ? 1 : 0;
        }
        EXPECT_EQ(banners, c.text ? 1 : 0) << c.name;
        if (c.text) {
            const guitest::DrawnText& t = drawn(c.text);
            EXPECT_NEAR(t.x, c.at.x, 1e-3f) << c.name;
            EXPECT_NEAR(t.y, c.at.y, 1e-3f) << c.name;
            EXPECT_NEAR(t.scale, c.scale, 1e-4f) << c.name;
        }
    }
    // The banner alone: outside its group's range nothing is drawn.
    hero().myInstallBit = 20;
    myTexts.clear();
    // The two numbers are the highest and lowest bit of a group: 20 lies outside 0 to 3 and inside
    // 18 to 23. The clock still stands at the last case's four seconds, when render() showed no
    // banner, but this direct call draws one.
    EXPECT_FALSE(HudText::drawUpgradeBanner(myState, hero(), 3, 0, nullptr, &target, myGui));
    EXPECT_TRUE(HudText::drawUpgradeBanner(myState, hero(), 23, 18, nullptr, &target, myGui));
    EXPECT_EQ(myTexts.myTexts.size(), 1u);
}

TEST_F(HudTextTest, AHeroWithoutACharacterGetsOnlyTheLogAndOneLogLine) {
    myLog.add(9.0f, "CONTACT");
    hero().myCharacter = nullptr;
    dwektest::LogCapture log;
    render();
    // A second frame in the same state must add no log line, or the error would repeat at frame
    // rate.
    render();
    ASSERT_EQ(myTexts.myTexts.size(), 1u);
    EXPECT_EQ(myTexts.myTexts[0].text, "0:09>CONTACT");
    EXPECT_EQ(log.countContaining("has no character"), 1u);
    EXPECT_EQ(log.lines()[0], "ERROR: dwek::vc::HudText::render(): the hero has no character");
    hero().myCharacter = &myCharacter;
    // A render with a character rearms the message, so losing the character again is reported a
    // second time.
    render();
    EXPECT_GT(myTexts.myTexts.size(), 5u);
    hero().myCharacter = nullptr;
    render();
    EXPECT_EQ(log.countContaining("has no character"), 2u) << "logged again after a hero with one";
}

TEST_F(HudTextTest, TheNameLineStopsAtTheBufferWithoutItsEnd) {
    // Fills the whole buffer, leaving no terminator, so the reader has to stop by the buffer's
    // size. The line is expected to hold 63 characters.
    std::memset(myLog.myName, 'A', sizeof myLog.myName);
    render();
    const float y = 240.0f - 2.0f * line();
    const std::string name = textAt(0.0f, y);
    EXPECT_EQ(name, std::string(63, 'A'));
}

TEST_F(HudTextTest, TheLayerIsWrittenInItsFixedOrder) {
    atSeconds(65.0f);
    std::strcpy(myLog.myName, "CPL. VANCE, ADA");
    // Leaves 69.55 s; rounded half up that is 70, shown as 1:10, and not so near a rounding edge
    // that a small float error would change it.
    times().myCountdownStart = now() - 20.45f;
    // With no coolant left the lower line turns to the airlock and the coolant readout falls to 0
    // percent. The data cores stay active, so the objective still names them.
    setCores(model::Core::T_COOLANT, false);
    model::Door* door = ordinaryDoor();
    ASSERT_NE(door, nullptr);
    door->myTargetOpen = 0;
    hero().myUseTarget = door->cell();
    hero().myInstallBit = 20;
    hero().myInstallTime = now() - 1.0f;
    model::Seeker::create(hero().myPosition + core::Vec3f{30.0f, 0.0f, 0.0f});
    hero().myLastHeartbeat = now();
    myLog.add(now() - 2.0f, "CONTACT");
    myCharacter.myAmmo[model::T_LIGHT] = 620;
    render();
    char objective[64];
    std::snprintf(objective, sizeof objective, "OBJECTIVE: download DATACORES (%u)",
                  model::Core::count(model::Core::T_DATA).active);
    // Drawing order, so a later string lies over an earlier one where they overlap. The seeker at
    // 30 units reads 3.75 m, printed as 3.8, and the entry added two seconds before 65 s is
    // stamped 1:03.
    const std::vector<std::string> want = {
        "090.0",
        "0620",
        "right-click to OPEN DOOR",
        "[ VAVOZIRAV BT-16 ]",
        "CPL. VANCE, ADA",
        "MISSION 1 | TIME 1:05 | XP 325",
        "REACTOR COOLANT 0 PERCENT",
        "OBJECTIVE: download DATACORES (16)",
        "REACTOR DETONATION IN: 1:10",
        "AIRLOCK 0.0m",
        "MOTION 3.8m",
        "3.8m",
        "1:03>CONTACT",
        "MAP: datacores",
    };
    EXPECT_EQ(myTexts.texts(), want);
    model::BEASTS.clear();
}

}  // namespace
}  // namespace dwek::vc
