/*
 * Draws the options page and the blinking cursor mark that several controllers share. The page is
 * a table walked from top to bottom: each row first moves y down, then draws its widget, and a
 * click changes the Settings object within the same call. Nothing is remembered here between
 * frames, as the widgets read the settings anew each time. A row picks its word or marker before
 * it handles the click, so its own change shows from the next frame on.
 */
#include "vc/flow/IController.h"

#include "vc/flow/Gui.h"
#include "vc/flow/Settings.h"
#include "vc/hud/FontFixed.h"

namespace dwek::vc {

namespace {

constexpr std::uint32_t BLUE = 0xFF3FAFFFu;
constexpr std::uint32_t WHITE = 0xFFFFFFFFu;
constexpr std::uint32_t GREEN = 0xFF00FF00u;
constexpr std::uint32_t RED = 0xFFFF0000u;
constexpr std::uint32_t GREY = 0x7F3F3F3Fu;
// Labels end at -25 and controls start at 25, which leaves a gap of 50 units around the centre
// line.
constexpr float LABEL_X = -25.0f;
constexpr float CONTROL_X = 25.0f;
constexpr float FIRST_ROW = 150.0f;

// What a row of the page is, and how far below the previous one it sits.
enum class Step { NONE, HALF, ROW, TWO_ROWS };
enum class Kind { HEADER, SLIDER, TOGGLE, VISOR, CHOICE, TEXT, RESET };

struct Row {
    Step step;
    Kind kind;
    const char* label;
    // The slider index, or the option bit.
    std::uint32_t value;
    // A choice's words for the bit set and clear.
    const char* on;
    const char* off;
};

// Table order is screen order. Each step is measured from the row before, so adding or removing an
// entry shifts all rows below it and the y that drawOptions returns.
const Row ROWS[] = {
    {Step::NONE, Kind::HEADER, "controls", 0, nullptr, nullptr},
    {Step::HALF, Kind::SLIDER, "mouse speed", Settings::R_MOUSE, nullptr, nullptr},
    {Step::ROW, Kind::HEADER, "audio", 0, nullptr, nullptr},
    {Step::HALF, Kind::SLIDER, "effects volume", Settings::R_SFX, nullptr, nullptr},
    {Step::HALF, Kind::SLIDER, "ambience volume", Settings::R_AMBIENCE, nullptr, nullptr},
    {Step::HALF, Kind::SLIDER, "music volume", Settings::R_MUSIC, nullptr, nullptr},
    {Step::ROW, Kind::HEADER, "video", 0, nullptr, nullptr},
    {Step::HALF, Kind::TOGGLE, "weapon", Settings::WEAPON, nullptr, nullptr},
    {Step::HALF, Kind::TOGGLE, "helmet", Settings::HELMET, nullptr, nullptr},
    {Step::HALF, Kind::VISOR, "helmet visor", Settings::HELMET_VISOR, nullptr, nullptr},
    {Step::HALF, Kind::TOGGLE, "gibs stay", Settings::GIBS_STAY, nullptr, nullptr},
    {Step::HALF, Kind::TOGGLE, "weapon marks", Settings::WEAPON_MARKS, nullptr, nullptr},
    {Step::HALF, Kind::TOGGLE, "tracers", Settings::TRACERS, nullptr, nullptr},
    {Step::HALF, Kind::TOGGLE, "specular", Settings::SPECULAR, nullptr, nullptr},
    {Step::HALF, Kind::TOGGLE, "bump", Settings::BUMP, nullptr, nullptr},
    {Step::HALF, Kind::TOGGLE, "vertical sync", Settings::VERTICAL_SYNC, nullptr, nullptr},
    {Step::HALF, Kind::CHOICE, "lighting quality", Settings::HIGH_LIGHTING, "high", "low"},
    {Step::HALF, Kind::SLIDER, "brightness", Settings::R_BRIGHTNESS, nullptr, nullptr},
    {Step::HALF, Kind::SLIDER, "downsample", Settings::R_DOWNSAMPLE, nullptr, nullptr},
    {Step::HALF, Kind::CHOICE, "framerate", Settings::HALF_FRAMERATE, "30 fps", "60 fps"},
    {Step::TWO_ROWS, Kind::TEXT, "press ALT+ENTER at any time", 0, nullptr, nullptr},
    {Step::ROW, Kind::TEXT, "to toggle windowed/fullscreen", 0, nullptr, nullptr},
    {Step::TWO_ROWS, Kind::RESET, "reset all options to defaults", 0, nullptr, nullptr},
};

void label(Gui& gui, float y, const char* text) {
    gui.text(1.0f, LABEL_X, y, text, 0.5f, WHITE);
}

// A button that flips an option bit on a click of either mouse button.
void flipOnClick(Gui& gui, Settings& settings, float y, std::uint32_t bit, const char* text, std::uint32_t colour) {
    // Both -1 and +1 pass this test. The exclusive or touches the one bit of this row and leaves
    // the other flags alone.
    if (gui.button(0.0f, CONTROL_X, y, text, 0.5f, colour, gui.myPressed) != 0) {
        settings.myFlags ^= bit;
    }
}

}  // namespace

void IController::drawCursor(Gui& gui) {
    const float t = gui.time();
    // Time is cut into eighths of a second and the odd ones are skipped: at 0.05 s the mark is
    // drawn, at 0.2 s it is not.
    if (static_cast<unsigned>(t * 8.0f) % 2u == 1u) {
        return;
    }
    const core::Vec3f m = gui.mouse();
    gui.text(0.5f, m.x, m.y - 10.0f, ".", 1.0f, WHITE);
}

void IController::_drawSlider(Settings& settings, int index, Gui& gui, float y) {
    if (index < 0 || index >= Settings::SLIDERS) {
        return;
    }
    const int value = settings.mySliders[index];
    // The step between cells is a full-scale advance although the marks are drawn at scale 0.5. An
    // advance of at least 0.5 therefore keeps neighbouring hit boxes from overlapping.
    const float cell =
        gui.myFont ? static_cast<float>(gui.myFont->myMetrics.cellWidth) * gui.myFont->myScale * gui.myFont->myAdvance
                   : 0.0f;
    // SLIDER_MAX is itself a valid setting, so the loop includes it. The marker follows the value
    // read before the loop, not one set during it.
    for (int i = 0; i <= Settings::SLIDER_MAX; ++i) {
        const float x = CONTROL_X + static_cast<float>(i) * cell;
        // The held-button input lets the player drag along the row, with each cell the cursor
        // crosses storing its own index.
        if (gui.button(0.0f, x, y, i == value ? "X" : "-", 0.5f, WHITE, gui.myDown) != 0) {
            settings.mySliders[index] = i;
        }
    }
}

float IController::drawOptions(Settings& settings, Gui& gui) {
    const float r = gui.lineHeight(1.0f);
    const float h = r / 2.0f;
    float y = FIRST_ROW;
    for (const Row& row : ROWS) {
        // The step comes before the drawing. With a line height of 20 the first header sits at
        // 150, the mouse speed row at 140, the audio header at 120 and the effects row at 110.
        switch (row.step) {
        case Step::NONE:
            break;
        case Step::HALF:
            y -= h;
            break;
        case Step::ROW:
            y -= r;
            break;
        case Step::TWO_ROWS:
            y -= 2.0f * r;
            break;
        }
        switch (row.kind) {
        case Kind::HEADER:
            gui.text(0.5f, 0.0f, y, row.label, 1.0f, BLUE);
            break;
        case Kind::SLIDER:
            label(gui, y, row.label);
            _drawSlider(settings, static_cast<int>(row.value), gui, y);
            break;
        case Kind::TOGGLE: {
            label(gui, y, row.label);
            const bool on = settings.has(row.value);
            flipOnClick(gui, settings, y, row.value, on ? "on" : "off", on ? GREEN : RED);
            break;
        }
        case Kind::VISOR:
            // Greyed while the helmet is off; the stored bit is kept.
            if (settings.has(Settings::HELMET)) {
                label(gui, y, row.label);
                const bool on = settings.has(row.value);
                flipOnClick(gui, settings, y, row.value, on ? "on" : "off", on ? GREEN : RED);
            } else {
                // Plain texts stand in for the button here, so a click on the greyed row cannot
                // change the bit.
                gui.text(1.0f, LABEL_X, y, row.label, 0.5f, GREY);
                gui.text(0.0f, CONTROL_X, y, "off", 0.5f, GREY);
            }
            break;
        case Kind::CHOICE:
            label(gui, y, row.label);
            flipOnClick(gui, settings, y, row.value, settings.has(row.value) ? row.on : row.off, WHITE);
            break;
        case Kind::TEXT:
            gui.text(0.5f, 0.0f, y, row.label, 1.0f, WHITE);
            break;
        case Kind::RESET:
            if (gui.button(0.5f, 0.0f, y, row.label, 1.0f, WHITE, gui.myPressed) != 0) {
                // The whole flag word is replaced, so options that have no row on this page return
                // to their defaults too.
                settings.myFlags = Settings::DEFAULT_FLAGS;
                for (int i = 0; i < Settings::SLIDERS; ++i) {
                    settings.mySliders[i] = Settings::SLIDER_DEFAULTS[i];
                }
            }
            break;
        }
    }
    // The table's steps add up to 15.5 line heights. With a line height of 20 the reset button is
    // at 150 - 310 = -160 and the caller's first button at -180.
    return y - r;
}

}  // namespace dwek::vc
