// The idle controller driven frame by frame: every screen's texts and
// buttons, the transitions and their mouse buttons, the mission starts and
// the character they start with.

#include "IdleFixture.h"

#include <cstdio>
#include <string>
#include <vector>

#include "model/Crawlers.h"
#include "srv/Input.h"
#include "support/LogCapture.h"
#include "vc/charstats/Layout.h"
#include "vc/hud/FontFixed.h"
#include "win32/PollInput.h"

namespace {

using dwek::vc::IdleController;
using flowtest::IdleFixture;
using flowtest::locCalendar;

// Colours are packed as ARGB, so the leading FF is full opacity and the remaining bytes are red,
// green and blue.
constexpr std::uint32_t HEADING = 0xFF3FAFFFu;
constexpr std::uint32_t WHITE = 0xFFFFFFFFu;

// Adds nothing to IdleFixture; a class of its own gives these tests their suite name.
class IdleControllerTest : public IdleFixture {};

TEST_F(IdleControllerTest, TheIntroEndsAfterFiveSecondsOrAtAReleasedKey) {
    struct Case {
        const char* what;
        int key;
        // The first flag says the key is down now, the second that it was down before. A release
        // is therefore {false, true}, a fresh press {true, false} and a key that stays down {true,
        // true}.
        win32::KeyState state;
        int atFrame;
        // The first frame that shows the main menu.
        int menuFrame;
    };
    // The first frame whose clock is above five seconds.
    int fiveSeconds = 1;
    // Float rounding decides whether frame 300 or frame 301 is the first above 5.0, so the number
    // is computed with the same 1/60 step instead of being written down as a constant.
    while (static_cast<float>(fiveSeconds) * (1.0f / 60.0f) <= 5.0f) {
        ++fiveSeconds;
    }
    // Only the change from down to up ends the intro early. The held and just pressed cases use
    // the same key and frame as the released one, yet must wait out the full five seconds. Index
    // 255 covers the top end of the key table.
    const Case cases[] = {
        {"nothing pressed", 0, {false, false}, 0, fiveSeconds},
        {"a key released", 'A', {false, true}, 40, 40},
        {"the right mouse button released", 2, {false, true}, 12, 12},
        {"the highest key released", 255, {false, true}, 7, 7},
        {"a key held down", 'A', {true, true}, 40, fiveSeconds},
        {"a key just pressed", 'A', {true, false}, 40, fiveSeconds},
    };
    for (const Case& c : cases) {
        // The framework has already run SetUp once for this test, so each case first tears that
        // down and then builds a fresh controller. The last SetUp is matched by the framework's
        // own TearDown, which keeps the calls paired.
        TearDown();
        SetUp();
        int menuFrame = -1;
        // The limit of 302 lies just past the five second mark, so an intro that never ends leaves
        // menuFrame at -1 and fails the comparison instead of looping forever.
        for (int f = 1; f <= 302 && menuFrame < 0; ++f) {
            // Key 0 stands for no key at all. The state has to be set before frame() so that this
            // very frame sees it, which is why the expected menu frame equals atFrame.
            if (c.key != 0 && f == c.atFrame) {
                win32::locKeys[c.key] = c.state;
            }
            EXPECT_TRUE(frame());
            // Clearing the keys after the frame limits the input to a single frame; otherwise a
            // release would be seen again on the following ones.
            releaseAllKeys();
            if (myIdle->myState == IdleController::MAIN_MENU) {
                menuFrame = f;
            }
        }
        EXPECT_EQ(menuFrame, c.menuFrame) << c.what;
    }
}

TEST_F(IdleControllerTest, TheIntroCardIsOneHeadingAndNoCursor) {
    frame();
    // A count of exactly one also proves that no cursor was drawn, since the cursor would be a
    // text of its own. The check is an ASSERT because the next line indexes the list.
    ASSERT_EQ(myTexts->myTexts.size(), 1u);
    const guitest::DrawnText& t = myTexts->myTexts[0];
    EXPECT_EQ(t.text, "TALVANE proudly presents...");
    EXPECT_EQ(t.align, 0.5f);
    EXPECT_EQ(t.x, 0.0f);
    EXPECT_EQ(t.y, 0.0f);
    EXPECT_EQ(t.scale, 1.0f);
    EXPECT_EQ(t.argb, HEADING);
    // Construction leaves the font's reveal start alone.
    EXPECT_EQ(myView->myAssets.myFont.myRevealStart, 0.0f);
}

// The dead character 13 has the highest numbers of the three, so finding 12 in play shows that the
// living are picked out before records are compared. 13 must turn up among the fallen instead.
TEST_F(IdleControllerTest, AStateChangeRestartsTheTypingAndLoadsTheBestLivingCharacter) {
    store(character(11, true, 1, 3));
    store(character(12, true, 9, 70));
    store(character(13, false, 40, 900));
    // A stale value that the load has to overwrite; if the state change loaded nothing, the id
    // check below would fail.
    myCharacter.myWord = 99;
    // Lets the clock move well away from zero first. The font's reveal start is 0 after
    // construction, so a state change at time 0 could not be told from one that never restarted
    // the typing.
    runTo(2.0f);
    toMainMenu();
    const float t = myIdle->myStateTime;
    EXPECT_GT(t, 1.9f);
    EXPECT_EQ(myView->myAssets.myFont.myRevealStart, t);
    EXPECT_EQ(myCharacter.id(), 12u);
    EXPECT_TRUE(myCharacter.isAlive());
    EXPECT_EQ(myCharacter.myStats.myKills, 70u);
    ASSERT_EQ(myIdle->myRoster.myFallen.size(), 1u);
    EXPECT_EQ(myIdle->myRoster.myFallen.begin()->second.id(), 13u);
}

// With nothing stored there is neither a living character to load nor a fallen one to list, so the
// menu must supply a recruit with a nonzero id and leave the memorial heading out.
TEST_F(IdleControllerTest, WithoutARosterTheMainMenuHasANewLivingRecruit) {
    locCalendar = 1234567;
    toMainMenu();
    EXPECT_TRUE(myCharacter.isAlive());
    EXPECT_NE(myCharacter.id(), 0u);
    EXPECT_TRUE(myIdle->myRoster.myFallen.empty());
    EXPECT_EQ(myTexts->find("IN MEMORIAM"), nullptr);
}

TEST_F(IdleControllerTest, TheMainMenuShowsTitleButtonsWarningAndCursor) {
    toMainMenu();
    // L is the height of a full row and h that of a row at scale 0.5. The origin is the centre of
    // a 640 by 480 area with y pointing up, so 240 is the top edge and -320 the left. With L = 20
    // the title sits at 220 and the four warning lines at -200, -210, -220 and -230.
    const float L = r();
    const float h = L / 2.0f;
    const float left = -320.0f;
    const struct {
        const char* text;
        float align, x, y, scale;
        std::uint32_t argb;
        bool button;
    } expected[] = {
        {"VESKARO", 0.0f, left, 240 - L, 1.0f, HEADING, false},
        {"play", 0.5f, 0, -100, 1.0f, WHITE, true},
        {"options", 0.5f, 0, -100 - L, 1.0f, WHITE, true},
        {"about D.W.E.K.", 0.5f, 0, -100 - 2 * L, 1.0f, WHITE, true},
        {"exit", 0.5f, 0, -100 - 3 * L, 1.0f, WHITE, true},
        {"EPILEPSY WARNING:", 0.5f, 0, -240 + 2 * L, 0.5f, WHITE, false},
        {"If you are prone to epileptic seizures,", 0.5f, 0, -240 + 2 * L - h, 0.5f, WHITE, false},
        {"this game will totally melt your face.", 0.5f, 0, -240 + 2 * L - 2 * h, 0.5f, WHITE, false},
        {"EXPERIENCE AT YOUR OWN RISK!", 0.5f, 0, -240 + 2 * L - 3 * h, 0.5f, 0xFFFF0000u, false},
    };
    for (const auto& e : expected) {
        const guitest::DrawnText& t = text(e.text);
        EXPECT_EQ(t.align, e.align) << e.text;
        EXPECT_FLOAT_EQ(t.x, e.x) << e.text;
        EXPECT_FLOAT_EQ(t.y, e.y) << e.text;
        EXPECT_EQ(t.scale, e.scale) << e.text;
        EXPECT_EQ(t.argb, e.argb) << e.text;
        EXPECT_EQ(t.button, e.button) << e.text;
    }
    // The time stamp and the three publisher lines, each half a row lower.
    const std::vector<guitest::DrawnText>& all = myTexts->myTexts;
    // The loop reads entries 1 to 4, so at least five texts must exist. Entry 2 is the one small
    // line in the heading colour.
    ASSERT_GE(all.size(), 5u);
    for (int i = 1; i <= 4; ++i) {
        EXPECT_EQ(all[i].align, 0.0f);
        EXPECT_FLOAT_EQ(all[i].x, left);
        EXPECT_FLOAT_EQ(all[i].y, 240 - L - static_cast<float>(i) * h);
        EXPECT_EQ(all[i].scale, 0.5f);
        EXPECT_EQ(all[i].argb, i == 2 ? HEADING : WHITE) << all[i].text;
        EXPECT_FALSE(all[i].text.empty());
    }
    // The last text is the blinking cursor, while it shows.
    EXPECT_EQ(myTexts->texts().back() == ".", static_cast<unsigned>(myGui->time() * 8.0f) % 2u == 0u);
}

// The expected text is worked out through localtime because it depends on the machine's time zone:
// in UTC it is 1970-01-01_00-00-00, while west of Greenwich it falls on the last day of 1969.
TEST_F(IdleControllerTest, TheTimeStampIsTheFileSystemsInLocalTime) {
    // The in-memory file system's stamp is 0: the epoch in local time.
    toMainMenu();
    const std::time_t zero = 0;
    const std::tm* local = std::localtime(&zero);
    ASSERT_NE(local, nullptr);
    char want[64];
    // tm_year counts from 1900 and tm_mon from 0, hence the two corrections.
    std::snprintf(want, sizeof want, "%d-%02d-%02d_%02d-%02d-%02d", local->tm_year + 1900, local->tm_mon + 1,
                  local->tm_mday, local->tm_hour, local->tm_min, local->tm_sec);
    EXPECT_EQ(myTexts->myTexts[1].text, want);
}

TEST_F(IdleControllerTest, TheFallenListFollowsTheScreensShape) {
    struct Case {
        float width, height;
        bool fallen;
        int wide, fourThree;
    };
    // The limit is a ratio of 4:3. 1280x960 is exactly on it and still counts as four by three,
    // while one more pixel of width makes it wide. Without a fallen character both counters stay
    // 0, whatever the shape.
    const Case cases[] = {
        {1280, 720, true, 1, 0}, {640, 480, true, 0, 1},  {800, 600, true, 0, 1},
        {1280, 960, true, 0, 1}, {1281, 960, true, 1, 0}, {1280, 720, false, 0, 0},
    };
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        if (c.fallen) {
            // The dead character must be stored before the main menu is entered, because that
            // state change is what loads the roster.
            store(character(21, false, 3, 30));
        }
        setBackBuffer(c.width, c.height);
        toMainMenu();
        const std::string what = std::to_string(c.width) + "x" + std::to_string(c.height);
        EXPECT_EQ(myIdle->myWide, c.wide) << what;
        EXPECT_EQ(myIdle->myFourThree, c.fourThree) << what;
        EXPECT_EQ(myTexts->find("IN MEMORIAM") != nullptr, c.fallen) << what;
    }
}

TEST_F(IdleControllerTest, ButtonsActOnTheirMouseButtons) {
    struct Case {
        std::uint32_t from;
        const char* button;
        Mouse mouse;
        std::uint32_t to;
        bool keepsRunning;
        std::size_t starts;
    };
    // Most buttons react to the left mouse button alone. The exceptions are "done" and "begin",
    // which take either. The NONE row shows that pointing at a button without pressing does
    // nothing, and "exit" is the one button that makes the frame return false.
    const Case cases[] = {
        {IdleController::MAIN_MENU, "play", LEFT, IdleController::BRIEFING, true, 0},
        {IdleController::MAIN_MENU, "play", RIGHT, IdleController::MAIN_MENU, true, 0},
        {IdleController::MAIN_MENU, "options", LEFT, IdleController::OPTIONS, true, 0},
        {IdleController::MAIN_MENU, "options", RIGHT, IdleController::MAIN_MENU, true, 0},
        {IdleController::MAIN_MENU, "about D.W.E.K.", LEFT, IdleController::ABOUT, true, 0},
        {IdleController::MAIN_MENU, "about D.W.E.K.", RIGHT, IdleController::MAIN_MENU, true, 0},
        {IdleController::MAIN_MENU, "exit", LEFT, IdleController::MAIN_MENU, false, 0},
        {IdleController::MAIN_MENU, "exit", RIGHT, IdleController::MAIN_MENU, true, 0},
        {IdleController::MAIN_MENU, "play", NONE, IdleController::MAIN_MENU, true, 0},
        {IdleController::OPTIONS, "done", LEFT, IdleController::MAIN_MENU, true, 0},
        {IdleController::OPTIONS, "done", RIGHT, IdleController::MAIN_MENU, true, 0},
        {IdleController::ABOUT, "back to menu", LEFT, IdleController::MAIN_MENU, true, 0},
        {IdleController::ABOUT, "back to menu", RIGHT, IdleController::ABOUT, true, 0},
        {IdleController::BRIEFING, "begin", LEFT, IdleController::BRIEFING, true, 1},
        {IdleController::BRIEFING, "begin", RIGHT, IdleController::BRIEFING, true, 1},
        {IdleController::BRIEFING, "back", LEFT, IdleController::MAIN_MENU, true, 0},
        {IdleController::BRIEFING, "back", RIGHT, IdleController::BRIEFING, true, 0},
        {IdleController::MISSION_FAILED, "back to menu", LEFT, IdleController::MAIN_MENU, true, 0},
        {IdleController::MISSION_FAILED, "back to menu", RIGHT, IdleController::MISSION_FAILED, true, 0},
        {IdleController::MISSION_FAILED, "try again", LEFT, IdleController::MISSION_FAILED, true, 1},
        {IdleController::MISSION_FAILED, "try again", RIGHT, IdleController::MISSION_FAILED, true, 0},
        {IdleController::MISSION_SUCCESSFUL, "back to menu", LEFT, IdleController::MAIN_MENU, true, 0},
        {IdleController::MISSION_SUCCESSFUL, "back to menu", RIGHT, IdleController::MISSION_SUCCESSFUL, true, 0},
        {IdleController::MISSION_SUCCESSFUL, "continue", LEFT, IdleController::MISSION_SUCCESSFUL, true, 1},
        {IdleController::MISSION_SUCCESSFUL, "continue", RIGHT, IdleController::MISSION_SUCCESSFUL, true, 0},
    };
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        show(c.from);
        const std::string what = std::string(c.button) + (c.mouse == LEFT ? " left" : c.mouse == RIGHT ? " right" : "");
        // click() passes on the frame's own result, so false here means the controller asked to
        // stop running.
        EXPECT_EQ(click(c.button, c.mouse), c.keepsRunning) << what;
        EXPECT_EQ(myIdle->myState, c.to) << what;
        // Starting a mission is recorded by the model and leaves the screen state as it was, which
        // is why the rows with one start have the same state before and after.
        EXPECT_EQ(myModel.myStarts.size(), c.starts) << what;
    }
}

TEST_F(IdleControllerTest, ExitEndsTheFrameBeforeTheWarningAndTheCursor) {
    toMainMenu();
    // On a frame where the cursor shows.
    while (static_cast<unsigned>(static_cast<float>(myView->myFrame + 1) * myView->myTimeStep * 8.0f) % 2u != 0u) {
        // The click draws one more frame, so the loop condition looks at the time of frame + 1.
        // The cursor shows in even eighths of a second: at 0.10 s the product is 0.8, which
        // truncates to 0 and shows it, at 0.15 s it is 1.2 and hides it. Without this wait the
        // missing cursor would prove nothing.
        frame();
    }
    EXPECT_FALSE(click("exit", LEFT));
    EXPECT_EQ(myTexts->find("EPILEPSY WARNING:"), nullptr);
    EXPECT_EQ(myTexts->find("."), nullptr);
    // The button being the last text shows that the frame returned as soon as it was clicked.
    EXPECT_EQ(myTexts->texts().back(), "exit");
}

TEST_F(IdleControllerTest, AStateChangeMidFrameStillDrawsTheRestOfThePage) {
    toMainMenu();
    // The click changes the state while the main menu's page is being drawn. The texts checked
    // next belong to that same frame, so the old page must be complete; the briefing appears with
    // the following frame.
    click("play", LEFT);
    EXPECT_EQ(myIdle->myState, IdleController::BRIEFING);
    EXPECT_NE(myTexts->find("exit"), nullptr);
    EXPECT_NE(myTexts->find("EPILEPSY WARNING:"), nullptr);
    frame();
    EXPECT_NE(myTexts->find("SITUATION:"), nullptr);
    EXPECT_EQ(myTexts->find("play"), nullptr);
}

TEST_F(IdleControllerTest, TheBriefingReadsAsWrittenAndItsControlsBlink) {
    show(IdleController::BRIEFING);
    const float L = r();
    const float h = L / 2.0f;
    enum Colour { HEAD, PLAIN, BLINK };
    const struct {
        // The distance down from the previous line, not a position. With L = 20 and h = 10 the
        // first four lines land at 180, 170, 160 and 140.
        float step;
        const char* text;
        Colour colour;
    } lines[] = {
        {0, "SITUATION:", HEAD},
        {h, "Vessel infested by XENOMORPHS.", PLAIN},
        {h, "DATA CORES online.", PLAIN},
        {2 * h, "MISSION:", HEAD},
        {h, "You must proceed into the heart of", PLAIN},
        {h, "the infested spacecraft to find and", PLAIN},
        {h, "download the DATA CORES.", PLAIN},
        {L, "SUPPORT:", HEAD},
        {h, "SENTRIES are available for strategic defense.", PLAIN},
        {L, "EXTRACTION:", HEAD},
        {h, "When all DATA CORES have been downloaded,", PLAIN},
        {h, "disable the REACTOR COOLANTS", PLAIN},
        {h, "and proceed to the AIRLOCK.", PLAIN},
        {L, "Good luck!", HEAD},
        {L, "WASD = move", BLINK},
        {h, "MOUSE = aim WEAPON", BLINK},
        {h, "LMB = fire WEAPON", BLINK},
        {h, "RMB = interact with COMPUTERS / DOORS", BLINK},
        {h, "TAB = toggle INFRAVISION (if installed)", BLINK},
    };
    // Phase 0 is the quarter second in which the control lines are white, phase 1 the one in which
    // they are grey. Headings and plain lines must look the same in both.
    for (int phase = 0; phase < 2; ++phase) {
        // A frame in the wanted quarter second.
        while (static_cast<unsigned>(myGui->time() * 4.0f) % 2u != static_cast<unsigned>(phase) ||
               myTexts->myTexts.empty()) {
            // The condition tests the time of the frame already drawn, so on leaving the loop the
            // captured texts belong to the wanted phase. The empty check forces at least one frame
            // to be drawn.
            frame();
        }
        // The running height is built up by subtracting each step in table order; after the loop
        // it is the height of the last control line, from which the two buttons are measured.
        float y = 180.0f;
        for (const auto& line : lines) {
            y -= line.step;
            const guitest::DrawnText& t = text(line.text);
            EXPECT_FLOAT_EQ(t.y, y) << line.text;
            EXPECT_EQ(t.align, 0.5f);
            EXPECT_EQ(t.x, 0.0f);
            EXPECT_EQ(t.scale, 0.5f) << line.text;
            const std::uint32_t want =
                line.colour == HEAD ? HEADING : (line.colour == BLINK && phase == 1 ? 0xFF7F7F7Fu : WHITE);
            EXPECT_EQ(t.argb, want) << line.text << " phase " << phase;
        }
        EXPECT_FLOAT_EQ(text("begin").y, y - 2 * L);
        EXPECT_FLOAT_EQ(text("back").y, y - 3 * L);
        frame();
    }
}

TEST_F(IdleControllerTest, MissionsStartAsCrawlersHardSeededByTheCalendarSecond) {
    show(IdleController::BRIEFING);
    // The word holds the id together with the alive bit, and id() leaves that bit out, so 77 is
    // expected back. Nothing is stored under 77, which shows that "begin" starts the character in
    // memory rather than one from the roster.
    myCharacter.myWord = 77 | dwek::model::Character::ALIVE_BIT;
    // Wider than 32 bits on purpose: the seed keeps the low 32 bits, so 0x123456789 becomes
    // 0x23456789 and the leading 1 is lost.
    locCalendar = 0x123456789LL;
    click("begin", LEFT);
    frame();
    click("begin", RIGHT);
    locCalendar += 1;
    frame();
    click("begin", LEFT);
    ASSERT_EQ(myModel.myStarts.size(), 3u);
    for (const auto& s : myModel.myStarts) {
        EXPECT_EQ(s.mission, &dwek::model::crawlersHard);
        // Compares addresses: the mission must be given the fixture's own character object. The id
        // is checked on the copy recorded with the start.
        EXPECT_EQ(s.character, &myCharacter);
        EXPECT_EQ(s.copy.id(), 77u);
    }
    // Two starts in the same second give the same seed, the next second
    // another.
    EXPECT_EQ(myModel.myStarts[0].seed, 0x23456789u);
    EXPECT_EQ(myModel.myStarts[1].seed, 0x23456789u);
    EXPECT_EQ(myModel.myStarts[2].seed, 0x2345678Au);
}

TEST_F(IdleControllerTest, TryAgainTakesTheBestLivingAndContinueKeepsTheSurvivor) {
    struct Case {
        std::uint32_t screen;
        const char* button;
        bool otherLiving;
        // The id the mission starts with; 0 for a new recruit.
        std::uint32_t startsWith;
    };
    // After a failure character 30 is dead, so 31 takes over, or a new recruit if nobody else is
    // alive. After a success 30 goes on even though 31 is available.
    const Case cases[] = {
        {IdleController::MISSION_FAILED, "try again", true, 31},
        {IdleController::MISSION_FAILED, "try again", false, 0},
        {IdleController::MISSION_SUCCESSFUL, "continue", true, 30},
    };
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        if (c.otherLiving) {
            store(character(31, true, 2, 5));
        }
        show(c.screen);
        // The mission just ended: the player's record as the end left it.
        const bool survived = c.screen == IdleController::MISSION_SUCCESSFUL;
        // This has to follow show(), since a state change loads a character and would overwrite
        // the one set here. Storing it as well puts the death or survival on record before the
        // button is clicked.
        myCharacter = character(30, survived, 8, 100);
        store(myCharacter);
        frame();
        click(c.button, LEFT);
        ASSERT_EQ(myModel.myStarts.size(), 1u) << c.button;
        const dwek::model::Character& started = myModel.myStarts[0].copy;
        EXPECT_TRUE(started.isAlive()) << c.button;
        if (c.startsWith != 0) {
            EXPECT_EQ(started.id(), c.startsWith) << c.button;
        } else {
            // A recruit's id is not known in advance, so it is recognised by not being the dead
            // character and by having no missions behind it.
            EXPECT_NE(started.id(), 30u);
            EXPECT_EQ(started.myStats.myNumMissions, 0u);
        }
    }
}

TEST_F(IdleControllerTest, TheResultScreensShowTheOutcomeTheButtonsAndTheDetails) {
    struct Case {
        std::uint32_t screen;
        const char* banner;
        std::uint32_t colour;
        const char* again;
        const char* outcome;
    };
    const Case cases[] = {
        {IdleController::MISSION_FAILED, "MISSION FAILED", 0xFFFF0000u, "try again", "FAILURE"},
        {IdleController::MISSION_SUCCESSFUL, "MISSION SUCCESSFUL", 0xFF00FF00u, "continue", "SUCCESS"},
    };
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        show(c.screen);
        // 60 ticks make a second, and the extra 59 are the largest remainder that must still be
        // dropped: 223559 ticks give 3725 seconds, where rounding up would give 3726.
        myState.myTick = 3725 * 60 + 59;
        myState.myHeroes[0].myKills = 17;
        // The values were changed after show() had drawn the screen, so another frame is needed
        // before they can appear in the texts.
        frame();
        const float L = r();
        const guitest::DrawnText& banner = text(c.banner);
        EXPECT_FLOAT_EQ(banner.y, -240 + 2 * L);
        EXPECT_EQ(banner.scale, 1.0f);
        EXPECT_EQ(banner.argb, c.colour);
        EXPECT_FLOAT_EQ(text(c.again).y, -240 + L);
        EXPECT_FLOAT_EQ(text("back to menu").y, -240.0f);
        EXPECT_NE(myTexts->find(c.outcome), nullptr) << c.banner;
        // The last mission's counters are the local hero's, its time the
        // State's ticks in whole seconds.
        EXPECT_NE(myTexts->find("17"), nullptr);
        char clock[16];
        EXPECT_NE(myTexts->find(dwek::vc::charstats::clockText(clock, 3725)), nullptr);
        EXPECT_EQ(myTexts->find("SITUATION:"), nullptr);
    }
}

TEST_F(IdleControllerTest, TheAboutPageStacksItsSectionsAndTwoCreditColumns) {
    show(IdleController::ABOUT);
    const float L = r();
    const float h = L / 2.0f;
    // The two credit columns are centred at -80 and 80.
    const float quarter = 320.0f / 4.0f;
    const struct {
        const char* text;
        float y;
        std::uint32_t argb;
    } fixed[] = {
        {"D.W.E.K. is about SHOOTING lots of NASTY ALIEN BEASTS", 180, HEADING},
        {"in SCARY CLAUSTROPHOBIC ENVIRONMENTS", 180 - h, HEADING},
        {"* MISSION LAYOUTS are PROCEDURALLY GENERATED", 180 - 3 * h, WHITE},
        {"* MUSIC is DYNAMICALLY ARRANGED by the action", 180 - 4 * h, WHITE},
        {"CONTACT", 180 - 7 * h, HEADING},
        {"DEVELOPERS", 180 - 12 * h, HEADING},
        {"INSPIRATION & ACKNOWLEDGEMENT", 180 - 18 * h, HEADING},
    };
    for (const auto& f : fixed) {
        const guitest::DrawnText& t = text(f.text);
        // Heights on this page are compared with a small tolerance, because adding up many float
        // steps can round differently from one multiplication.
        EXPECT_NEAR(t.y, f.y, 1e-3) << f.text;
        EXPECT_EQ(t.argb, f.argb) << f.text;
        EXPECT_EQ(t.scale, 0.5f) << f.text;
        EXPECT_EQ(t.x, 0.0f) << f.text;
    }
    // Lines between the headings: two contact and three developer lines.
    EXPECT_EQ(myTexts->atY(180 - 8 * h).size(), 1u);
    EXPECT_EQ(myTexts->atY(180 - 9 * h).size(), 1u);
    for (int i = 13; i <= 15; ++i) {
        EXPECT_EQ(myTexts->atY(180 - static_cast<float>(i) * h).size(), 1u) << i;
    }

    // The credit entries: names at 0.5 in white, each with a 0.25 orange
    // line a quarter row beneath.
    std::vector<guitest::DrawnText> names;
    std::vector<guitest::DrawnText> lines;
    for (const guitest::DrawnText& t : myTexts->myTexts) {
        // Height is what separates the credit names from the other white half-size lines: they all
        // lie below the last heading, at half row 18. The extra 1 keeps the boundary clear of
        // rounding.
        if (t.scale == 0.5f && t.argb == WHITE && t.y < 180 - 18 * h - 1) {
            names.push_back(t);
        }
        if (t.scale == 0.25f) {
            lines.push_back(t);
        }
    }
    // Both counts are asserted because the loop below indexes the two lists in parallel, relying
    // on names and orange lines being drawn in the same order.
    ASSERT_EQ(names.size(), 13u);
    ASSERT_EQ(lines.size(), 13u);
    const float top = 180 - 18 * h - h;
    for (int i = 0; i < 13; ++i) {
        // Entries 0 to 5 fill the left column, 6 to 11 the right, and 12 stands centred beneath
        // both. Entry 7, for instance, is at x = 80 and one row below top, while entry 12 is at x
        // = 0 and six rows below.
        const float wantX = i < 6 ? -quarter : i < 12 ? quarter : 0.0f;
        const float wantY = i < 6 ? top - i * L : i < 12 ? top - (i - 6) * L : top - 6 * L;
        EXPECT_NEAR(names[i].x, wantX, 1e-3) << i;
        EXPECT_NEAR(names[i].y, wantY, 1e-3) << i;
        EXPECT_NEAR(lines[i].x, wantX, 1e-3) << i;
        EXPECT_NEAR(lines[i].y, wantY - L / 4, 1e-3) << i;
        EXPECT_EQ(lines[i].argb, 0xFFFA872Au) << i;
        EXPECT_FALSE(names[i].text.empty());
        EXPECT_FALSE(lines[i].text.empty());
    }
    EXPECT_NEAR(text("back to menu").y, top - 6 * L - 2 * L, 1e-3);
}

TEST_F(IdleControllerTest, TheOptionsPageEndsWithDoneBelowTheReset) {
    show(IdleController::OPTIONS);
    EXPECT_FLOAT_EQ(text("done").y, text("reset all options to defaults").y - r());
    EXPECT_NE(myTexts->find("VESKARO"), nullptr);
    // A click on a toggle changes the View's own settings.
    const std::uint32_t before = myView->mySettings.myFlags;
    guitest::DrawnText weapon{};
    // The label and its toggle share a height, so the toggle is found as the button in the label's
    // row. It is kept as a copy because the click draws a new frame and replaces the texts.
    for (const guitest::DrawnText& t : myTexts->atY(text("weapon").y)) {
        if (t.button) {
            weapon = t;
        }
    }
    ASSERT_TRUE(weapon.button);
    click(weapon, LEFT);
    // The exclusive or demands that the weapon bit flips and that the other flags stay as they
    // were.
    EXPECT_EQ(myView->mySettings.myFlags, before ^ dwek::vc::Settings::WEAPON);
    EXPECT_EQ(myIdle->myState, IdleController::OPTIONS);
}

TEST_F(IdleControllerTest, TheLinkAddsAConnectRowOrTakesThePageOver) {
    dwek::srv::Input link;
    myIdle->myLink = &link;
    toMainMenu();
    const float L = r();
    EXPECT_FLOAT_EQ(text("play").y, -100.0f);
    // The connect row takes the place below "play" and pushes the rest down by one row, so "exit"
    // moves from three rows below "play" to four.
    EXPECT_FLOAT_EQ(text("connect (localhost)").y, -100 - L);
    EXPECT_FLOAT_EQ(text("options").y, -100 - 2 * L);
    EXPECT_FLOAT_EQ(text("exit").y, -100 - 4 * L);

    // With a socket the link's page stands in for every state's page.
    int socket = 0;
    // The address of a plain int serves as a non-null marker that a connection exists. It is no
    // real socket, so nothing may be read through it.
    link.mySocket = reinterpret_cast<net::UdpSocket*>(&socket);
    frame();
    EXPECT_FLOAT_EQ(text("connecting...").y, -100.0f);
    EXPECT_FLOAT_EQ(text("disconnect").y, -100 - L);
    EXPECT_EQ(myTexts->find("play"), nullptr);
    EXPECT_EQ(myTexts->find("EPILEPSY WARNING:"), nullptr);
    EXPECT_NE(myTexts->find("VESKARO"), nullptr);
    // Both pointers are cleared while the link and the int still exist, since they are locals that
    // end with this body and the controller lives on until TearDown.
    link.mySocket = nullptr;
    myIdle->myLink = nullptr;
}

TEST_F(IdleControllerTest, AnUnknownStateIsLoggedAndIgnored) {
    toMainMenu();
    // Capturing begins after the menu is reached, so the exact comparison covers the output of
    // setState() alone.
    dwektest::LogCapture log;
    myIdle->setState(7);
    EXPECT_EQ(myIdle->myState, IdleController::MAIN_MENU);
    EXPECT_EQ(
        log.lines(),
        (std::vector<std::string>{"ERROR: dwek::vc::IdleController::setState(): no screen state 7; staying in 1"}));
}

TEST_F(IdleControllerTest, WithoutAViewTheScreensSayItOnceAndKeepRunning) {
    flowtest::Probe lonely("app/myIdle", nullptr, &myCharacter);
    dwektest::LogCapture log;
    EXPECT_TRUE(lonely.update(myModel, myRecord));
    // The second update and the render repeat the same lack of a View, yet the log must hold a
    // single line: the error is reported once, not per frame. Both updates still return true, and
    // the state stays at the intro.
    EXPECT_TRUE(lonely.update(myModel, myRecord));
    lonely.render(myRecord);
    EXPECT_EQ(
        log.lines(),
        (std::vector<std::string>{"ERROR: dwek::vc::IdleController::update(): no View to draw the screens with"}));
    EXPECT_EQ(lonely.myState, IdleController::INTRO);
}

}  // namespace
