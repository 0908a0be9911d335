/*
 * Runs the intro, menu, options, about, briefing and result screens as one state machine. update
 * draws the texts and buttons of the current state and reacts to clicks in the same pass, mostly
 * through setState, which restarts the background fade and, for the main menu, takes the best
 * character from the roster again. Statistics pages queue their icons and insignia in batches
 * owned by the View's assets. render comes after update in a frame: it paints the background, asks
 * for the state's music, then presents and empties those batches. Time is the View's frame counter
 * times its step.
 */
#include "vc/flow/IdleController.h"

#include <cmath>
#include <cstdio>
#include <ctime>

#include "constant/Float.h"
#include "core/Log.h"
#include "dxut/Device.h"
#include "dxut/soft/BlendMode.h"
#include "fs/FileSystem.h"
#include "model/Character.h"
#include "model/State.h"
#include "shell/Shell.h"
#include "srv/Input.h"
#include "vc/charstats/FourThreeLayout.h"
#include "vc/charstats/Layout.h"
#include "vc/charstats/WideLayout.h"
#include "vc/flow/Gui.h"
#include "vc/hud/FontFixed.h"
#include "vc/render/View.h"
#include "vc/world/PresentationRandom.h"
#include "win32/PollInput.h"

namespace dwek::vc {

namespace {

constant::Float RANK_INSIGNIA_FACTOR("RANK_INSIGNIA_FACTOR", constant::unit::FACTOR, 0.2f, "factor of screen height");

constexpr float INTRO_SECONDS = 5.0f;
constexpr float FADE_SECONDS = 1.5f;
constexpr float FLICKER_LOW = 0.85f;
constexpr float WIDE_ASPECT = 1.3333334f;
constexpr float MENU_TOP = -100.0f;
constexpr float PAGE_TOP = 180.0f;

// The background's colour at a state change and after the fade.
constexpr float GREY = 63.0f / 255.0f;
// Indexed by screen state, as is the music table below, so a new state needs an entry in both at
// the position of its number.
const struct {
    float from[3];
    float to[3];
} FADES[IdleController::SCREEN_STATES] = {
    {{0, 0, 0}, {0, 0, 0}}, {{0, 0, 0}, {1, 1, 1}}, {{1, 1, 1}, {0, 0, 0}},          {{1, 1, 1}, {0, 0, 0}},
    {{1, 1, 1}, {0, 0, 0}}, {{0, 0, 0}, {1, 0, 0}}, {{0, 0, 0}, {GREY, GREY, GREY}},
};

// The menu theme of each state; null is silence.
const char* const MUSIC[IdleController::SCREEN_STATES] = {
    nullptr, "theme3.ogg", "theme3.ogg", "theme4.ogg", "theme3.ogg", nullptr, "theme3.ogg",
};

const char* const TITLE = "VESKARO";
const char* const PUBLISHER[3] = {
    "a TALVANE production",
    "demo edition, free to share",
    "made with care for the dark",
};

// What each line of the about page says, beyond the fixed headings.
const char* const CONTACT_LINES[2] = {
    "write to the studio through its home page",
    "bug reports and stories of defeat are welcome",
};
const char* const DEVELOPER_LINES[3] = {
    "design and code: the TALVANE studio team",
    "pictures and ships: grown by our own tools",
    "sound and music: the TALVANE studio team",
};
const struct {
    const char* name;
    const char* contribution;
} CREDITS[13] = {
    {"The Night Shift", "kept the reactor lights on"},
    {"The Playtest Squad", "got eaten so you would not"},
    {"The Airlock Crew", "found every last dead end"},
    {"The Corridor Walkers", "walked every random path"},
    {"The Sentry Keepers", "taught the guns to aim"},
    {"The Door Wardens", "held the doors a little longer"},
    {"The Data Miners", "downloaded every core twice"},
    {"The Coolant Team", "switched things off in order"},
    {"The Beast Handlers", "fed the xenomorphs on time"},
    {"The Map Makers", "drew the tracker's lines"},
    {"The Late Listeners", "turned the music up"},
    {"The Font Folk", "typed every letter out"},
    {"Everyone who played", "and came back for one more mission"},
};

// The step is taken before the line is drawn, so it is the gap above the line, not below it.
struct BriefingLine {
    enum Step { START, HALF, ROW, TWO_HALVES } step;
    enum Kind { HEADING_LINE, PLAIN, BLINKING } kind;
    const char* text;
};

const BriefingLine BRIEFING_LINES[] = {
    {BriefingLine::START, BriefingLine::HEADING_LINE, "SITUATION:"},
    {BriefingLine::HALF, BriefingLine::PLAIN, "Vessel infested by XENOMORPHS."},
    {BriefingLine::HALF, BriefingLine::PLAIN, "DATA CORES online."},
    {BriefingLine::TWO_HALVES, BriefingLine::HEADING_LINE, "MISSION:"},
    {BriefingLine::HALF, BriefingLine::PLAIN, "You must proceed into the heart of"},
    {BriefingLine::HALF, BriefingLine::PLAIN, "the infested spacecraft to find and"},
    {BriefingLine::HALF, BriefingLine::PLAIN, "download the DATA CORES."},
    {BriefingLine::ROW, BriefingLine::HEADING_LINE, "SUPPORT:"},
    {BriefingLine::HALF, BriefingLine::PLAIN, "SENTRIES are available for strategic defense."},
    {BriefingLine::ROW, BriefingLine::HEADING_LINE, "EXTRACTION:"},
    {BriefingLine::HALF, BriefingLine::PLAIN, "When all DATA CORES have been downloaded,"},
    {BriefingLine::HALF, BriefingLine::PLAIN, "disable the REACTOR COOLANTS"},
    {BriefingLine::HALF, BriefingLine::PLAIN, "and proceed to the AIRLOCK."},
    {BriefingLine::ROW, BriefingLine::HEADING_LINE, "Good luck!"},
    {BriefingLine::ROW, BriefingLine::BLINKING, "WASD = move"},
    {BriefingLine::HALF, BriefingLine::BLINKING, "MOUSE = aim WEAPON"},
    {BriefingLine::HALF, BriefingLine::BLINKING, "LMB = fire WEAPON"},
    {BriefingLine::HALF, BriefingLine::BLINKING, "RMB = interact with COMPUTERS / DOORS"},
    {BriefingLine::HALF, BriefingLine::BLINKING, "TAB = toggle INFRAVISION (if installed)"},
};

// A channel of the background to a byte, saturating at both ends.
std::uint32_t toByte(float v) {
    if (v >= 1.0f) {
        return 255u;
    }
    if (v <= 0.0f) {
        return 0u;
    }
    // Adding 0.5 rounds to the nearest byte: 0.5 becomes 127.5 + 0.5 = 128.
    return static_cast<std::uint32_t>(v * 255.0f + 0.5f);
}

bool anyKeyReleased() {
    // All 256 virtual keys are polled, and the mouse buttons are among them, so a click ends the
    // intro as well.
    for (int k = 0; k < 256; ++k) {
        if (win32::keyReleased(k)) {
            return true;
        }
    }
    return false;
}

bool leftClicked(int result) {
    return result == -1;
}

}  // namespace

IdleController::IdleController(const char* /*name*/, View* view, model::Character* character, void* /*unused*/)
    : myCharacter(character) {
    myView = view;
}

IdleController::~IdleController() = default;

float IdleController::_time() const {
    // Without a View the time is 0, which lets setState run before one exists.
    return myView != nullptr ? static_cast<float>(myView->myFrame) * myView->myTimeStep : 0.0f;
}

Gui& IdleController::_gui() const {
    // There is no null test here; callers must have made sure that myView is set.
    return myView->myGui;
}

float IdleController::_row() const {
    return _gui().lineHeight(1.0f);
}

void IdleController::_backBuffer(float& width, float& height) const {
    const dxut::BackBufferSize size = _gui().myBackBufferSize();
    width = size.width;
    height = size.height;
}

void IdleController::setState(std::uint32_t state) {
    // A number beyond the tables is logged and ignored, so the current screen, its fade and the
    // font's reveal time all go on undisturbed.
    if (state >= SCREEN_STATES) {
        core::logMessage("ERROR: %s(): no screen state %u; staying in %u", "dwek::vc::IdleController::setState", state,
                         myState);
        return;
    }
    // One reading of the time serves both the font's reveal and the background fade, so the two
    // start together.
    const float t = _time();
    myState = state;
    if (myView != nullptr && _gui().myFont != nullptr) {
        _gui().myFont->myRevealStart = t;
    }
    myStateTime = t;
    // This runs on each entry to the main menu, from the intro as well as from the other screens,
    // so the menu works with a freshly loaded roster.
    if (state == MAIN_MENU) {
        _takeBestLiving();
    }
}

void IdleController::_takeBestLiving() {
    // The roster is loaded even when there is no character to fill. Otherwise the best one is
    // copied over the object myCharacter points to, so whoever else holds that pointer sees the
    // new values while the pointer stays the same.
    model::Character& best = myRoster.load();
    if (myCharacter != nullptr) {
        *myCharacter = best;
    }
}

bool IdleController::update(model::IEventTarget& model, dxut::Device& /*device*/) {
    if (myView == nullptr) {
        // The flag limits the message to once per controller, since update is called every frame.
        // The answer is still true, because false would end the program.
        if (!myReportedNoView) {
            core::logMessage("ERROR: %s(): no View to draw the screens with", "dwek::vc::IdleController::update");
            myReportedNoView = true;
        }
        return true;
    }
    Gui& gui = _gui();
    const float t = _time();
    if (myState == INTRO) {
        gui.text(0.5f, 0.0f, 0.0f, "TALVANE proudly presents...", 1.0f, HEADING);
        // t counts from frame zero, not from the state change. The intro therefore ends five
        // seconds into the program's own frame time, and entering it again later would leave it on
        // the next update.
        if (t > INTRO_SECONDS || anyKeyReleased()) {
            setState(MAIN_MENU);
        }
        // Returning here keeps the title block and the cursor mark off the intro.
        return true;
    }

    _titleBlock();
    const float r = _row();
    // An open socket takes the place of every screen after the intro. myState is left as it is, so
    // the former screen comes back once the socket is gone.
    if (myLink != nullptr && myLink->mySocket != nullptr) {
        gui.text(0.5f, 0.0f, MENU_TOP, "connecting...", 1.0f, WHITE);
        if (leftClicked(gui.button(0.5f, 0.0f, MENU_TOP - r, "disconnect", 1.0f, WHITE, gui.myPressed))) {
            myLink->reset(t);
        }
    } else {
        switch (myState) {
        case MAIN_MENU: {
            if (!myRoster.myFallen.empty()) {
                const core::Vec2f extents = gui.extents();
                // The canvas passes on the icon and insignia batches by pointer; what the list
                // adds to them stays queued until render presents it.
                dwek::vc::charstats::Canvas canvas{gui, &myView->myAssets.myHudIcons, &myView->myAssets.myRankInsignia};
                // At 640 x 480 the quotient is 320 / 240, which does not exceed the limit, so the
                // 4:3 layout is used. At 1920 x 1080 it is about 1.78 and the wide one is used.
                if (extents.x / Gui::HALF_HEIGHT > WIDE_ASPECT) {
                    onWideLayout();
                    const charstats::WideLayout layout(extents, gui);
                    charstats::renderList(layout, myRoster, canvas);
                } else {
                    onFourThreeLayout();
                    const charstats::FourThreeLayout layout(extents, gui);
                    charstats::renderList(layout, myRoster, canvas);
                }
            }
            // The exit button's false is passed straight on to end the program, without drawing
            // the cursor for that frame.
            if (!_mainMenu()) {
                return false;
            }
            break;
        }
        case OPTIONS: {
            const float y = drawOptions(myView->mySettings, gui);
            // Unlike the other page buttons, this one accepts either mouse button, as the rows of
            // the options page do.
            if (gui.button(0.5f, 0.0f, y, "done", 1.0f, WHITE, gui.myPressed) != 0) {
                setState(MAIN_MENU);
            }
            break;
        }
        case ABOUT: {
            const float y = _about();
            if (leftClicked(gui.button(0.5f, 0.0f, y - 2.0f * r, "back to menu", 1.0f, WHITE, gui.myPressed))) {
                setState(MAIN_MENU);
            }
            break;
        }
        case BRIEFING:
            drawBriefing(model);
            break;
        case MISSION_FAILED:
        case MISSION_SUCCESSFUL:
            _results(model);
            break;
        default:
            break;
        }
    }
    drawCursor(gui);
    return true;
}

void IdleController::_titleBlock() {
    Gui& gui = _gui();
    const float r = _row();
    const float h = r / 2.0f;
    const float x = -gui.extents().x;
    // A text's y is its lower edge, so the first line is placed one line height below the top of
    // the screen.
    float y = Gui::HALF_HEIGHT - r;
    gui.text(0.0f, x, y, TITLE, 1.0f, HEADING);

    const std::time_t stamp = static_cast<std::time_t>(fs::impl()->timeStamp());
    // This text stays in place when localtime cannot convert the stamp and returns null.
    char text[64] = "0-00-00_00-00-00";
    if (const std::tm* local = std::localtime(&stamp)) {
        // tm_year counts from 1900 and tm_mon from 0, hence the two additions.
        std::snprintf(text, sizeof text, "%d-%02d-%02d_%02d-%02d-%02d", local->tm_year + 1900, local->tm_mon + 1,
                      local->tm_mday, local->tm_hour, local->tm_min, local->tm_sec);
    }
    y -= h;
    gui.text(0.0f, x, y, text, 0.5f, WHITE);
    for (int i = 0; i < 3; ++i) {
        y -= h;
        gui.text(0.0f, x, y, PUBLISHER[i], 0.5f, i == 0 ? HEADING : WHITE);
    }
}

bool IdleController::_mainMenu() {
    Gui& gui = _gui();
    const float r = _row();
    const float t = _time();
    float y = MENU_TOP;
    if (leftClicked(gui.button(0.5f, 0.0f, y, "play", 1.0f, WHITE, gui.myPressed))) {
        // setState changes myState at once, but the rest of this menu is still drawn in the
        // current frame; the new screen appears with the next update.
        setState(BRIEFING);
    }
    // The connect row takes up space only when there is a link, so without one the options, about
    // and exit buttons each move up by one line.
    if (myLink != nullptr) {
        y -= r;
        if (leftClicked(gui.button(0.5f, 0.0f, y, "connect (localhost)", 1.0f, WHITE, gui.myPressed))) {
            myLink->connect(t);
        }
    }
    y -= r;
    if (leftClicked(gui.button(0.5f, 0.0f, y, "options", 1.0f, WHITE, gui.myPressed))) {
        setState(OPTIONS);
    }
    y -= r;
    if (leftClicked(gui.button(0.5f, 0.0f, y, "about D.W.E.K.", 1.0f, WHITE, gui.myPressed))) {
        setState(ABOUT);
    }
    y -= r;
    if (leftClicked(gui.button(0.5f, 0.0f, y, "exit", 1.0f, WHITE, gui.myPressed))) {
        return false;
    }
    _epilepsyWarning();
    return true;
}

void IdleController::_epilepsyWarning() {
    Gui& gui = _gui();
    const float r = _row();
    const float h = r / 2.0f;
    const struct {
        const char* text;
        std::uint32_t colour;
    } lines[] = {
        {"EPILEPSY WARNING:", WHITE},
        {"If you are prone to epileptic seizures,", WHITE},
        {"this game will totally melt your face.", WHITE},
        {"EXPERIENCE AT YOUR OWN RISK!", RED},
    };
    // Four half-height lines fill the space from two rows above the bottom edge. With a row of 20
    // they stand at -200, -210, -220 and -230.
    float y = -Gui::HALF_HEIGHT + 2.0f * r;
    for (const auto& line : lines) {
        gui.text(0.5f, 0.0f, y, line.text, 0.5f, line.colour);
        y -= h;
    }
}

float IdleController::_briefing() {
    Gui& gui = _gui();
    const float r = _row();
    const float h = r / 2.0f;
    // Time is cut into quarters of a second and the odd ones are dark, so the control hints blink
    // twice a second.
    const bool dark = static_cast<std::uint32_t>(_time() * 4.0f) % 2u == 1u;
    float y = PAGE_TOP;
    for (const BriefingLine& line : BRIEFING_LINES) {
        switch (line.step) {
        case BriefingLine::START:
            break;
        case BriefingLine::HALF:
            y -= h;
            break;
        case BriefingLine::ROW:
            y -= r;
            break;
        case BriefingLine::TWO_HALVES:
            // With h being half of r, this moves as far as ROW does.
            y -= 2.0f * h;
            break;
        }
        std::uint32_t colour = WHITE;
        if (line.kind == BriefingLine::HEADING_LINE) {
            colour = HEADING;
        } else if (line.kind == BriefingLine::BLINKING && dark) {
            colour = BLINK_DARK;
        }
        gui.text(0.5f, 0.0f, y, line.text, 0.5f, colour);
    }
    // This is the y of the last line, 11.5 rows below the top. With a row of 20 that is 180 - 230
    // = -50, and whatever the caller adds belongs below it.
    return y;
}

float IdleController::_about() {
    Gui& gui = _gui();
    const float r = _row();
    const float h = r / 2.0f;
    const float halfW = gui.extents().x;
    float y = PAGE_TOP;
    gui.text(0.5f, 0.0f, y, "D.W.E.K. is about SHOOTING lots of NASTY ALIEN BEASTS", 0.5f, HEADING);
    y -= h;
    gui.text(0.5f, 0.0f, y, "in SCARY CLAUSTROPHOBIC ENVIRONMENTS", 0.5f, HEADING);
    y -= 2.0f * h;
    gui.text(0.5f, 0.0f, y, "* MISSION LAYOUTS are PROCEDURALLY GENERATED", 0.5f, WHITE);
    y -= h;
    gui.text(0.5f, 0.0f, y, "* MUSIC is DYNAMICALLY ARRANGED by the action", 0.5f, WHITE);

    y -= 3.0f * h;
    gui.text(0.5f, 0.0f, y, "CONTACT", 0.5f, HEADING);
    for (const char* line : CONTACT_LINES) {
        y -= h;
        gui.text(0.5f, 0.0f, y, line, 0.5f, WHITE);
    }
    y -= 3.0f * h;
    gui.text(0.5f, 0.0f, y, "DEVELOPERS", 0.5f, HEADING);
    for (const char* line : DEVELOPER_LINES) {
        y -= h;
        gui.text(0.5f, 0.0f, y, line, 0.5f, WHITE);
    }
    y -= 3.0f * h;
    gui.text(0.5f, 0.0f, y, "INSPIRATION & ACKNOWLEDGEMENT", 0.5f, HEADING);

    // Two columns of six, then the last entry centred a row below them.
    const float top = y - h;
    // entryY outlives each pass because the last entry is placed relative to the one before it.
    // Entry 7 lands in the right column at top - r, entry 11 at top - 5r, and entry 12 in the
    // centre at top - 6r.
    float entryY = top;
    for (int i = 0; i < 13; ++i) {
        float x = 0.0f;
        if (i < 6) {
            x = -halfW / 4.0f;
            entryY = top - static_cast<float>(i) * r;
        } else if (i < 12) {
            x = halfW / 4.0f;
            entryY = top - static_cast<float>(i - 6) * r;
        } else {
            entryY -= r;
        }
        gui.text(0.5f, x, entryY, CREDITS[i].name, 0.5f, WHITE);
        // The contribution is a quarter of a row below the name and half its size, which keeps the
        // pair inside the one row that separates entries.
        gui.text(0.5f, x, entryY - r / 4.0f, CREDITS[i].contribution, 0.25f, CREDIT);
    }
    // With a row of 20 the last entry is at 180 - 15.5 * 20 = -130, so the caller's back button,
    // two rows lower, is at -170.
    return entryY;
}

void IdleController::_results(model::IEventTarget& model) {
    Gui& gui = _gui();
    const float r = _row();
    const bool success = myState == MISSION_SUCCESSFUL;
    const model::State* state = myView->myState;
    if (myCharacter != nullptr) {
        // The hero stays null when there is no state or the local index is out of range. The
        // details are still drawn then, from the character alone, and without a state the time is
        // 0 seconds.
        const model::Hero* hero = nullptr;
        std::uint32_t seconds = 0;
        if (state != nullptr) {
            // The cast drops the fraction: 93.8 is shown as 93.
            seconds = static_cast<std::uint32_t>(state->now());
            if (myView->myLocalHero < model::HEROES) {
                hero = &state->myHeroes[myView->myLocalHero];
            }
        }
        charstats::renderDetails(success, seconds, *myCharacter, hero, 0.0f, gui);
    }
    if (leftClicked(gui.button(0.5f, 0.0f, -Gui::HALF_HEIGHT, "back to menu", 1.0f, WHITE, gui.myPressed))) {
        setState(MAIN_MENU);
    }
    // The page is built up from the bottom edge: back to menu, then this button one row higher,
    // then the verdict two rows up.
    const float again = -Gui::HALF_HEIGHT + r;
    if (success) {
        if (leftClicked(gui.button(0.5f, 0.0f, again, "continue", 1.0f, WHITE, gui.myPressed))) {
            startMission(model);
        }
        gui.text(0.5f, 0.0f, -Gui::HALF_HEIGHT + 2.0f * r, "MISSION SUCCESSFUL", 1.0f, GREEN);
    } else {
        if (leftClicked(gui.button(0.5f, 0.0f, again, "try again", 1.0f, WHITE, gui.myPressed))) {
            // After a failure the character must be replaced before startMission, so that the new
            // mission begins with the roster's best. The continue button above leaves the current
            // character in place.
            _takeBestLiving();
            startMission(model);
        }
        gui.text(0.5f, 0.0f, -Gui::HALF_HEIGHT + 2.0f * r, "MISSION FAILED", 1.0f, RED);
    }
}

std::uint32_t IdleController::_backgroundColour() {
    // An unknown state is treated as the intro, so the fade table cannot be read past its end.
    const std::uint32_t s = myState < SCREEN_STATES ? myState : INTRO;
    const float d = _time() - myStateTime;
    float v[3];
    for (int i = 0; i < 3; ++i) {
        if (d < FADE_SECONDS) {
            // Halfway through the fade, at 0.75 s, k is 0.5 and a channel going from 0 to 1 stands
            // at 0.5. From 1.5 s on the target colour is used unchanged.
            const float k = d / FADE_SECONDS;
            v[i] = FADES[s].from[i] * (1.0f - k) + FADES[s].to[i] * k;
        } else {
            v[i] = FADES[s].to[i];
        }
    }
    const std::uint32_t x = locRandom.next();
    // The factor runs from 0.85 to just under 1. A remainder of 4000 gives 0.85 + 0.4 * 0.15 =
    // 0.91. One factor serves all three channels, so the flicker changes the brightness and not
    // the hue.
    const float f = FLICKER_LOW + static_cast<float>(x % 10000u) * 0.0001f * (1.0f - FLICKER_LOW);
    return 0xFF000000u | toByte(v[0] * f) << 16 | toByte(v[1] * f) << 8 | toByte(v[2] * f);
}

void IdleController::_drawInsignia(std::uint32_t rank) {
    float width = 0.0f;
    float height = 0.0f;
    _backBuffer(width, height);
    const float size = RANK_INSIGNIA_FACTOR.myValue * height;
    // The texture is read as eight columns by four rows, numbered along the rows. Rank 10 is
    // column 2 of row 1, so u and v are both 0.25 and the cell ends at 0.375 and 0.5. An index of
    // 32 or more would fall outside the texture.
    const float u = static_cast<float>(rank % 8u) / 8.0f;
    const float v = static_cast<float>(rank / 8u) / 4.0f;
    const float uv[4] = {u, v, u + 1.0f / 8.0f, v + 1.0f / 4.0f};
    myView->myAssets.myRankInsignia.addQuad({width / 2.0f, size / 2.0f}, {size / 2.0f, size}, nullptr, WHITE, uv);
}

void IdleController::render(dxut::Device& device) {
    if (myView == nullptr) {
        return;
    }
    Assets& assets = myView->myAssets;
    const float t = _time();
    const std::uint32_t state = myState < SCREEN_STATES ? myState : INTRO;
    // The intro has no background, and the sound update inside this block is left out with it.
    if (state != INTRO) {
        float width = 0.0f;
        float height = 0.0f;
        _backBuffer(width, height);
        // The picture breathes between 1.025 and 1.075 times the screen size, and the margin hides
        // its edges as it sways. At 1920 x 1080 the smallest margin at top and bottom is 13.5
        // pixels, while a tilt of 0.0125 radians shifts the sides' ends by about 12.
        const float grow = 1.05f + 0.025f * std::sin(t / 2.0f);
        const float w = width * grow / 2.0f;
        const float h = height * grow / 2.0f;
        const float angle = 0.0125f * std::sin(t / 4.0f);
        const float s = std::sin(angle);
        const float c = std::cos(angle);
        const std::uint32_t colour = _backgroundColour();
        // Corners and texture coordinates as the screen quads lay them out.
        const float corners[4][2] = {{-w, h}, {-w, -h}, {w, -h}, {w, h}};
        const float uvs[4][2] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
        dxut::vf::prelit2::Vertex* quad = myBackground.addQuad();
        for (int i = 0; i < 4; ++i) {
            const float x = corners[i][0];
            const float y = corners[i][1];
            quad[i] = dxut::vf::prelit2::Vertex{};
            // The corner is turned about the origin first and then moved to the middle of the back
            // buffer, so the picture sways about the screen's centre. The results are pixels.
            quad[i].x = c * x + s * y + width / 2.0f;
            quad[i].y = c * y - s * x + height / 2.0f;
            quad[i].colour = colour;
            quad[i].uv[0] = uvs[i][0];
            quad[i].uv[1] = uvs[i][1];
        }
        myBackground.present(dxut::soft::BlendMode::ALPHA, &assets.mySplash, device);
        // The quad has been drawn, so it is dropped here; left in place, the quads of earlier
        // frames would pile up in the mesh.
        myBackground.clear();
        assets.mySound.update(*myView, false);
    }

    myView->playMusic(MUSIC[state]);
    if ((state == MISSION_FAILED || state == MISSION_SUCCESSFUL) && myCharacter != nullptr) {
        // This has to come before the batch is presented below, or the insignia would be cleared
        // without being seen.
        _drawInsignia(myCharacter->myStats.rank().myIndex);
    }

    // The batch may hold insignia from the main menu's list, queued during update, or the large
    // one added just above. It is presented and cleared in every state, so nothing carries over to
    // the next screen.
    QuadBatch& insignia = assets.myRankInsignia;
    insignia.myMesh.present(insignia.myMode, &insignia.myTexture, device);
    insignia.myMesh.clear();

    // The upgrade icons the statistics pages queued this frame.
    float width = 0.0f;
    float height = 0.0f;
    _backBuffer(width, height);
    HudIcons& icons = assets.myHudIcons;
    // The same icon mesh is drawn twice, first with the base texture and alpha blending, then with
    // the second texture added on top. The mesh may therefore be cleared only after the second
    // call.
    assets.myGuiEffect._renderScreenSpace(icons.myBase, "TECH_SCREENSPACE_ALPHA", icons.myIcons.myMesh,
                                          icons.myDeclaration, width, height, device);
    assets.myGuiEffect._renderScreenSpace(icons.myAdd, "TECH_SCREENSPACE_ADD", icons.myIcons.myMesh,
                                          icons.myDeclaration, width, height, device);
    icons.myIcons.myMesh.clear();
}

}  // namespace dwek::vc
