// The options page: every row's label, control, colour and position, and
// what clicks on it change.

#include <gtest/gtest.h>

#include <string>

#include "playerfiles/UserFolder.h"
#include "tests/gui/GuiFixture.h"
#include "vc/flow/IController.h"
#include "vc/flow/Settings.h"

namespace {

using dwek::vc::Settings;

// Draws the options page through a stub controller and compares the recorded texts, and the
// settings that clicks change, with tables of expected values. The inherited drawOptions does the
// work: frame() empties the recorder, runs it on mySettings and myGui, and leaves the new texts
// for find() and atY(). Mouse and button states go in before a frame and frame() does not reset
// them, so a test that draws several frames must release the buttons itself. Positions are GUI
// units with y growing upwards, and a text's y is its lower edge.
class Controller : public dwek::vc::IController {
public:
    // The page is drawn by drawOptions alone, which comes from the base class, so these overrides
    // just return fixed values and draw nothing.
    bool update(dwek::model::IEventTarget&, dxut::Device&) override { return true; }
    void render(dxut::Device&) override {}
    bool isRunning() override { return false; }
};

// One line at scale 1 is 32 x 0.65 = 20.8 units; a half line 10.4.
constexpr float R = 20.8f;
constexpr float H = R / 2;
constexpr std::uint32_t BLUE = 0xFF3FAFFFu;
constexpr std::uint32_t WHITE = 0xFFFFFFFFu;
constexpr std::uint32_t GREEN = 0xFF00FF00u;
constexpr std::uint32_t RED = 0xFFFF0000u;
constexpr std::uint32_t GREY = 0x7F3F3F3Fu;

// GoogleTest builds a new fixture for each test, so settings changed by one test do not reach the
// next. Cases looped inside one test do share them.
class OptionsTest : public guitest::GuiFixture {
protected:
    // Set in the constructor so that it already holds when a test body draws its first frame,
    // since clicks in that frame may change the settings.
    OptionsTest() { mySettings.myNoSave = true; }

    // One frame of the page; answers where the caller's buttons go.
    float frame() {
        // Without this, find() and atY() would also see the texts of earlier frames, and the
        // checks on line sizes and on the total count would fail.
        myTexts.clear();
        return myController.drawOptions(mySettings, myGui);
    }

    // Declared before mySettings, so it is constructed first and destroyed last.
    playertest::UserFolder myFolder;
    Settings mySettings;
    Controller myController;
};

TEST_F(OptionsTest, EveryRowStandsInItsPlace) {
    struct Row {
        const char* text;
        float y;
        float align;
        float x;
        float scale;
        std::uint32_t colour;
        const char* control;  // the text right of the centre line, or null
        std::uint32_t controlColour;
    };
    // Each row lies below the previous one by its own height. The half-size "mouse speed" takes H
    // and stands at 150 - 10.4 = 139.6; the full-size "audio" takes R and stands at 118.8.
    const float y0 = 150;
    const Row rows[] = {
        {"controls", y0, 0.5f, 0, 1, BLUE, nullptr, 0},
        {"mouse speed", y0 - H, 1, -25, 0.5f, WHITE, "-", WHITE},
        {"audio", y0 - H - R, 0.5f, 0, 1, BLUE, nullptr, 0},
        {"effects volume", y0 - 2 * H - R, 1, -25, 0.5f, WHITE, "-", WHITE},
        {"ambience volume", y0 - 3 * H - R, 1, -25, 0.5f, WHITE, "-", WHITE},
        {"music volume", y0 - 4 * H - R, 1, -25, 0.5f, WHITE, "-", WHITE},
        {"video", y0 - 4 * H - 2 * R, 0.5f, 0, 1, BLUE, nullptr, 0},
        {"weapon", y0 - 5 * H - 2 * R, 1, -25, 0.5f, WHITE, "on", GREEN},
        {"helmet", y0 - 6 * H - 2 * R, 1, -25, 0.5f, WHITE, "on", GREEN},
        {"helmet visor", y0 - 7 * H - 2 * R, 1, -25, 0.5f, WHITE, "on", GREEN},
        {"gibs stay", y0 - 8 * H - 2 * R, 1, -25, 0.5f, WHITE, "on", GREEN},
        {"weapon marks", y0 - 9 * H - 2 * R, 1, -25, 0.5f, WHITE, "on", GREEN},
        {"tracers", y0 - 10 * H - 2 * R, 1, -25, 0.5f, WHITE, "on", GREEN},
        {"specular", y0 - 11 * H - 2 * R, 1, -25, 0.5f, WHITE, "on", GREEN},
        {"bump", y0 - 12 * H - 2 * R, 1, -25, 0.5f, WHITE, "on", GREEN},
        {"vertical sync", y0 - 13 * H - 2 * R, 1, -25, 0.5f, WHITE, "off", RED},
        {"lighting quality", y0 - 14 * H - 2 * R, 1, -25, 0.5f, WHITE, "high", WHITE},
        {"brightness", y0 - 15 * H - 2 * R, 1, -25, 0.5f, WHITE, "X", WHITE},
        {"downsample", y0 - 16 * H - 2 * R, 1, -25, 0.5f, WHITE, "X", WHITE},
        {"framerate", y0 - 17 * H - 2 * R, 1, -25, 0.5f, WHITE, "60 fps", WHITE},
        {"press ALT+ENTER at any time", y0 - 17 * H - 4 * R, 0.5f, 0, 1, WHITE, nullptr, 0},
        {"to toggle windowed/fullscreen", y0 - 17 * H - 5 * R, 0.5f, 0, 1, WHITE, nullptr, 0},
        {"reset all options to defaults", y0 - 17 * H - 7 * R, 0.5f, 0, 1, WHITE, nullptr, 0},
    };
    // The returned y is one full line below the reset row, which is where a caller's own button
    // can go without overlapping.
    const float below = frame();
    EXPECT_NEAR(below, y0 - 17 * H - 8 * R, 1e-3f);
    for (const Row& row : rows) {
        const guitest::DrawnText* t = myTexts.find(row.text);
        ASSERT_NE(t, nullptr) << row.text;
        EXPECT_NEAR(t->y, row.y, 1e-3f) << row.text;
        EXPECT_EQ(t->align, row.align) << row.text;
        EXPECT_EQ(t->x, row.x) << row.text;
        EXPECT_EQ(t->scale, row.scale) << row.text;
        EXPECT_EQ(t->argb, row.colour) << row.text;
        // Label and control share one y, so atY() returns the whole row. The checks below need the
        // label first and its control second.
        const std::vector<guitest::DrawnText> line = myTexts.atY(t->y);
        if (!row.control) {
            EXPECT_EQ(line.size(), 1u) << row.text;
            continue;
        }
        ASSERT_GE(line.size(), 2u) << row.text;
        EXPECT_EQ(line[1].x, 25.0f) << row.text;
        EXPECT_EQ(line[1].align, 0.0f) << row.text;
        EXPECT_EQ(line[1].scale, 0.5f) << row.text;
        EXPECT_EQ(line[1].argb, row.controlColour) << row.text;
        EXPECT_TRUE(line[1].button) << row.text;
        // A "-" in the table marks a slider whose first cell is not compared by text. "X" in the
        // first cell means that the slider stands at 0, as the next test shows.
        if (std::string(row.control) != "-") {
            EXPECT_EQ(line[1].text, row.control) << row.text;
        }
    }
    // 23 rows, ten cells on each of the six sliders, a control on each of
    // the eleven other option rows.
    EXPECT_EQ(myTexts.myTexts.size(), 23u + 6u * 10u + 11u);
}

TEST_F(OptionsTest, SlidersShowTheirValueInTenCells) {
    struct Case {
        int value;
        int cross;  // cell with the "X", or -1
    };
    // Values outside 0 to 9 are still drawn as ten cells, but none of them carries the cross.
    const Case cases[] = {{0, 0}, {4, 4}, {9, 9}, {12, -1}, {-3, -1}};
    // The mouse speed row: ten cells 0.55 of a glyph (11.44 units) apart.
    for (const Case& c : cases) {
        mySettings.mySliders[Settings::R_MOUSE] = c.value;
        frame();
        const std::vector<guitest::DrawnText> line = myTexts.atY(150 - H);
        // The label plus ten cells; cell i is therefore line[1 + i].
        ASSERT_EQ(line.size(), 11u) << c.value;
        for (int i = 0; i < 10; ++i) {
            EXPECT_NEAR(line[1 + i].x, 25 + i * 11.44f, 1e-3f) << i;
            EXPECT_EQ(line[1 + i].text, i == c.cross ? "X" : "-") << c.value << " " << i;
        }
    }
}

TEST_F(OptionsTest, HoldingAButtonOverACellMovesTheSlider) {
    // Cell 3 of the mouse speed row spans x 59.32 to 69.72, y 139.6 to 150.
    mouseAt(64, 142);
    struct Case {
        const char* name;
        int key;
        bool down, wasDown;
        int value;
    };
    // A slider follows the button being down, whatever its state was before, so dragging works.
    // The release that flips a toggle leaves a slider alone: "released only" keeps the 7.
    const Case cases[] = {{"left held", 1, true, true, 3},
                          {"right held", 2, true, false, 3},
                          {"released only", 1, false, true, 7},
                          {"nothing", 1, false, false, 7}};
    for (const Case& c : cases) {
        releaseButtons();
        mySettings.mySliders[Settings::R_MOUSE] = 7;
        button(c.key, c.down, c.wasDown);
        frame();
        EXPECT_EQ(mySettings.mySliders[Settings::R_MOUSE], c.value) << c.name;
        // The value drawn is the one read before the click.
        const std::vector<guitest::DrawnText> line = myTexts.atY(150 - H);
        // Entry 8 is cell 7 because the label is entry 0. The cross stays there for this frame
        // even where the setting has just become 3.
        EXPECT_EQ(line[8].text, "X") << c.name;
    }
}

TEST_F(OptionsTest, TogglesFlipOncePerReleaseOfEitherButton) {
    struct Case {
        const char* row;
        std::uint32_t bit;
        int key;
        bool down, wasDown;
        bool flips;
    };
    // Only the change from down to up flips a toggle; a button held or just pressed does not, so
    // one click cannot flip it on several frames.
    const Case cases[] = {
        {"weapon", Settings::WEAPON, 1, false, true, true},
        {"weapon", Settings::WEAPON, 2, false, true, true},
        {"weapon", Settings::WEAPON, 1, true, true, false},
        {"weapon", Settings::WEAPON, 1, true, false, false},
        {"vertical sync", Settings::VERTICAL_SYNC, 1, false, true, true},
        {"lighting quality", Settings::HIGH_LIGHTING, 2, false, true, true},
        {"framerate", Settings::HALF_FRAMERATE, 1, false, true, true},
    };
    for (const Case& c : cases) {
        mySettings.myFlags = Settings::DEFAULT_FLAGS;
        // The previous case left its release set and the mouse on its row. If that were still
        // pending, the frame that looks up the label would already flip a flag.
        releaseButtons();
        frame();
        const guitest::DrawnText* label = myTexts.find(c.row);
        ASSERT_NE(label, nullptr);
        // x 30 is just right of the control's left edge at 25, and 4 units up is inside a row 10.4
        // high. For "weapon" the label is at 56.4, so the mouse goes to 60.
        mouseAt(30, static_cast<int>(label->y + 4));
        releaseButtons();
        button(c.key, c.down, c.wasDown);
        frame();
        // XOR leaves just the changed bits, so a flip must change the expected bit and no other.
        // The next check makes sure that the non-flipping cases change nothing at all.
        EXPECT_EQ((mySettings.myFlags ^ Settings::DEFAULT_FLAGS) == c.bit, c.flips) << c.row << " " << c.key;
        EXPECT_EQ(mySettings.myFlags == Settings::DEFAULT_FLAGS, !c.flips) << c.row;
    }
    // The words follow the bits.
    mySettings.myFlags = Settings::DEFAULT_FLAGS ^ Settings::HIGH_LIGHTING ^ Settings::HALF_FRAMERATE;
    // The mouse still rests on the framerate row, so a pending release would flip that flag back
    // before its word is drawn.
    releaseButtons();
    frame();
    EXPECT_NE(myTexts.find("low"), nullptr);
    EXPECT_NE(myTexts.find("30 fps"), nullptr);
}

TEST_F(OptionsTest, TheVisorIsGreyedWhileTheHelmetIsOff) {
    const float helmetY = 150 - 6 * H - 2 * R;
    const float visorY = helmetY - H;
    // Switching the helmet off greys the visor row in the same frame.
    mouseAt(30, static_cast<int>(helmetY + 4));
    // The release is never cleared before the second frame, so it acts there as a click on the
    // visor row.
    button(1, false, true);
    frame();
    EXPECT_FALSE(mySettings.has(Settings::HELMET));
    std::vector<guitest::DrawnText> visor = myTexts.atY(visorY);
    ASSERT_EQ(visor.size(), 2u);
    EXPECT_EQ(visor[0].text, "helmet visor");
    EXPECT_EQ(visor[0].argb, GREY);
    EXPECT_EQ(visor[1].text, "off");
    EXPECT_EQ(visor[1].argb, GREY);
    // The word is drawn as plain text while greyed, so there is nothing to click, and "off" is
    // only what is shown: the stored bit is untouched.
    EXPECT_FALSE(visor[1].button);
    // Clicks on the greyed row change nothing; the stored bit stays set.
    mouseAt(30, static_cast<int>(visorY + 4));
    frame();
    EXPECT_TRUE(mySettings.has(Settings::HELMET_VISOR));
    // Helmet back on: the visor shows its stored value again.
    releaseButtons();
    // Moved away along with the release, so the now active visor row receives no click while its
    // stored value is checked.
    mouseAt(-200, -200);
    mySettings.myFlags |= Settings::HELMET;
    frame();
    visor = myTexts.atY(visorY);
    ASSERT_EQ(visor.size(), 2u);
    EXPECT_EQ(visor[1].text, "on");
    EXPECT_EQ(visor[1].argb, GREEN);
}

TEST_F(OptionsTest, ResetRestoresEveryDefaultIncludingWindowed) {
    mySettings.myFlags = Settings::WINDOWED | Settings::VERTICAL_SYNC;
    // Gives the sliders 8, 7, 6, 5, 4 and 3, to be replaced by the list below.
    for (int i = 0; i < Settings::SLIDERS; ++i) {
        mySettings.mySliders[i] = 8 - i;
    }
    // The reset row is full size, from y -172.4 up to -151.6, and centred on x 0; the mouse lands
    // at -167.
    mouseAt(0, static_cast<int>(150 - 17 * H - 7 * R + 5));
    button(2, false, true);
    frame();
    // Written as a number instead of DEFAULT_FLAGS, so a change to that constant makes this test
    // fail.
    EXPECT_EQ(mySettings.myFlags, 3035u);
    const int defaults[] = {0, 5, 5, 9, 4, 0};
    for (int i = 0; i < Settings::SLIDERS; ++i) {
        EXPECT_EQ(mySettings.mySliders[i], defaults[i]) << i;
    }
}

}  // namespace
