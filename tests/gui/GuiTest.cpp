// The GUI's coordinates, text widths, buttons and the cursor marker.

#include <gtest/gtest.h>

#include "tests/gui/GuiFixture.h"
#include "vc/flow/IController.h"

namespace {

using guitest::GuiFixture;

// The GUI is 240 units up and down from the centre whatever the size, and its half width follows
// the aspect ratio: 240 * 1280 / 720 = 426.67. On 1280 x 720 a unit is 1.5 pixels, so the pixel
// (320, 540) lies at x (320 - 640) / 1.5 = -213.33 and y 240 - 540 / 1.5 = -120.
TEST_F(GuiFixture, ExtentsAndCoordinatesFollowTheBackBuffer) {
    struct Case {
        float w, h, halfW;
    };
    const Case cases[] = {{1280, 720, 426.6667f}, {1024, 768, 320.0f}, {800, 600, 320.0f}, {480, 480, 240.0f}};
    for (const Case& c : cases) {
        // The GUI asks for the size through a function that returns this variable, so the change
        // takes effect without a new GUI.
        guitest::locSize = {c.w, c.h};
        EXPECT_NEAR(myGui.extents().x, c.halfW, 1e-3f) << c.w;
        EXPECT_EQ(myGui.extents().y, 240.0f) << c.w;
        // Corners and centre of the back buffer.
        const struct {
            core::Vec2f pixels, gui;
        } points[] = {{{0, 0}, {-c.halfW, 240}},
                      {{c.w, c.h}, {c.halfW, -240}},
                      {{c.w / 2, c.h / 2}, {0, 0}},
                      {{c.w / 4, c.h * 3 / 4}, {-c.halfW / 2, -120}}};
        for (const auto& p : points) {
            const core::Vec2f g = myGui.toGui(p.pixels);
            EXPECT_NEAR(g.x, p.gui.x, 1e-3f) << c.w << " " << p.pixels.x;
            EXPECT_NEAR(g.y, p.gui.y, 1e-3f) << c.w << " " << p.pixels.y;
            // The way back has to undo the way there, within float rounding.
            const core::Vec2f back = myGui.toPixels(g);
            EXPECT_NEAR(back.x, p.pixels.x, 1e-2f) << c.w;
            EXPECT_NEAR(back.y, p.pixels.y, 1e-2f) << c.w;
        }
    }
}

// A plain division by the height would give 0 / 0 here. A NaN is unequal to everything, so these
// comparisons would catch it.
TEST_F(GuiFixture, NoBackBufferGivesTheOriginNotANumber) {
    guitest::locSize = {0.0f, 0.0f};
    EXPECT_EQ(myGui.extents().x, 0.0f);
    EXPECT_EQ(myGui.toGui({10, 10}).x, 0.0f);
    EXPECT_EQ(myGui.toPixels({10, 10}).y, 0.0f);
}

// "AB" is 20.8 + 11.44 = 32.24 wide. A line break starts the count afresh: "AB\nABCD" is as wide
// as its line of four, 20.8 + 3 * 11.44 = 55.12. Null and empty texts are 0 wide, without the
// whole first glyph.
TEST_F(GuiFixture, TextWidthCountsOneWholeGlyphThenTheAdvance) {
    struct Case {
        const char* text;
        float scale;
        float width;
    };
    // A glyph is 32 x 0.65 = 20.8 wide; each further character adds 0.55
    // of it.
    const Case cases[] = {{nullptr, 1, 0},
                          {"", 1, 0},
                          {"A", 1, 20.8f},
                          {"AB", 1, 32.24f},
                          {"ABC", 0.5f, 10.4f + 11.44f},
                          {"AB\nABCD", 1, 20.8f + 3 * 11.44f}};
    for (const Case& c : cases) {
        EXPECT_NEAR(myGui.textWidth(c.text, c.scale), c.width, 1e-3f) << (c.text ? c.text : "null");
    }
    EXPECT_NEAR(myGui.lineHeight(0.5f), 10.4f, 1e-4f);
}

// The alignment is the share of the width that lies left of x. For "AB" at x = 100 the left edge
// is 100, 83.88 or 67.76.
TEST_F(GuiFixture, TextIsPlacedByItsAlignment) {
    for (float align : {0.0f, 0.5f, 1.0f}) {
        myTexts.clear();
        myGui.text(align, 100, 50, "AB", 1, 0xFF112233u);
        ASSERT_EQ(myTexts.myTexts.size(), 1u);
        EXPECT_NEAR(myTexts.myTexts[0].left, 100 - 32.24f * align, 1e-3f) << align;
        EXPECT_EQ(myTexts.myTexts[0].y, 50.0f);
        EXPECT_EQ(myTexts.myTexts[0].argb, 0xFF112233u);
        EXPECT_FALSE(myTexts.myTexts[0].button);
    }
}

// A button "AB" at scale 1 with its left edge at 0 and bottom at 0 covers
// x 0..32.24 and y 0..20.8, strictly inside.
TEST_F(GuiFixture, ButtonsAnswerOnlyWhileTheMouseIsStrictlyInside) {
    // The cursor moves in whole units, so the last x inside is 32 and the last y is 20. Positions
    // exactly on the left or bottom edge count as outside.
    struct Case {
        int x, y;
        bool inside;
    };
    const Case cases[] = {{10, 10, true},  {0, 10, false},  {10, 0, false}, {32, 20, true},
                          {33, 10, false}, {10, 21, false}, {-5, 10, false}};
    for (const Case& c : cases) {
        mouseAt(c.x, c.y);
        // The left button has just been let go, which a hovered button of this kind answers with
        // -1.
        button(1, false, true);
        // Starts as the opposite of the expected result, so the test fails if the button leaves
        // the flag unwritten.
        bool hovered = !c.inside;
        const int got = myGui.button(0, 0, 0, "AB", 1, 0xFF00FF00u, myGui.myPressed, &hovered);
        EXPECT_EQ(hovered, c.inside) << c.x << "," << c.y;
        EXPECT_EQ(got, c.inside ? -1 : 0) << c.x << "," << c.y;
    }
    // An empty text is never hovered.
    mouseAt(0, 5);
    bool hovered = true;
    // The text has no width, so its left and right edges coincide and no x lies strictly between
    // them, not even the cursor's.
    EXPECT_EQ(myGui.button(0.5f, 0, 0, "", 1, 0xFFFFFFFFu, myGui.myDown, &hovered), 0);
    EXPECT_FALSE(hovered);
}

// One kind answers at the poll where a mouse button goes up, the other for as long as it is held.
// Left gives -1, right gives 1 and neither gives 0; if both were released, left wins. The hover
// colour changes only while the left button is held, so a held right button leaves it as it is.
TEST_F(GuiFixture, ButtonKindsReadTheMouseButtonsTheirOwnWay) {
    struct Case {
        const char* name;
        bool leftDown, leftWas, rightDown, rightWas;
        int pressed, down;
        std::uint32_t colour;
    };
    const std::uint32_t given = 0xFF00FF00u;
    const Case cases[] = {
        {"nothing", false, false, false, false, 0, 0, dwek::vc::Gui::HOVER},
        {"left held", true, true, false, false, 0, -1, dwek::vc::Gui::HOVER_PRESSED},
        {"left pressed now", true, false, false, false, 0, -1, dwek::vc::Gui::HOVER_PRESSED},
        {"left released", false, true, false, false, -1, 0, dwek::vc::Gui::HOVER},
        {"right released", false, false, false, true, 1, 0, dwek::vc::Gui::HOVER},
        {"right held", false, false, true, true, 0, 1, dwek::vc::Gui::HOVER},
        {"both released", false, true, false, true, -1, 0, dwek::vc::Gui::HOVER},
        {"left held, right released", true, true, false, true, 1, -1, dwek::vc::Gui::HOVER_PRESSED},
    };
    mouseAt(10, 10);
    for (const Case& c : cases) {
        button(1, c.leftDown, c.leftWas);
        button(2, c.rightDown, c.rightWas);
        myTexts.clear();
        // Both calls draw the label, hence two recorded texts per case. The colour is read from
        // the first.
        EXPECT_EQ(myGui.button(0, 0, 0, "AB", 1, given, myGui.myPressed), c.pressed) << c.name;
        EXPECT_EQ(myGui.button(0, 0, 0, "AB", 1, given, myGui.myDown), c.down) << c.name;
        ASSERT_EQ(myTexts.myTexts.size(), 2u);
        EXPECT_EQ(myTexts.myTexts[0].argb, c.colour) << c.name;
        EXPECT_TRUE(myTexts.myTexts[0].button);
    }
    // Away from the button: the given colour, no answer.
    mouseAt(100, 100);
    button(1, false, true);
    myTexts.clear();
    EXPECT_EQ(myGui.button(0, 0, 0, "AB", 1, given, myGui.myPressed), 0);
    EXPECT_EQ(myTexts.myTexts[0].argb, given);
}

// The least a controller can be: the overrides only make the class concrete, so that the inherited
// drawCursor can be called.
class Controller : public dwek::vc::IController {
public:
    bool update(dwek::model::IEventTarget&, dxut::Device&) override { return true; }
    void render(dxut::Device&) override {}
    bool isRunning() override { return false; }
};

// The marker is shown for an eighth of a second and hidden for the next. Frame 7 is at 0.117 s and
// still shown, frame 8 at 0.133 s is hidden, and frame 15 at 0.25 s starts the next round.
TEST_F(GuiFixture, TheCursorMarkerBlinksFourTimesASecondBelowTheHotSpot) {
    Controller controller;
    mouseAt(30, 40);
    struct Case {
        std::uint32_t frame;
        bool shown;
    };
    // 1/8 s is 7.5 frames at 60 per second.
    const Case cases[] = {{0, true}, {7, true}, {8, false}, {14, false}, {15, true}, {22, true}, {23, false}};
    for (const Case& c : cases) {
        // The GUI holds on to this variable, so setting it moves the GUI's clock.
        myFrame = c.frame;
        myTexts.clear();
        controller.drawCursor(myGui);
        ASSERT_EQ(myTexts.myTexts.size(), c.shown ? 1u : 0u) << c.frame;
        if (c.shown) {
            const guitest::DrawnText& t = myTexts.myTexts[0];
            EXPECT_EQ(t.text, ".");
            EXPECT_NEAR(t.x, 30.0f, 1e-3f);
            // The dot is drawn 10 units below the cursor's y of 40.
            EXPECT_NEAR(t.y, 30.0f, 1e-3f);
            EXPECT_EQ(t.align, 0.5f);
            EXPECT_EQ(t.argb, 0xFFFFFFFFu);
        }
    }
}

// The field draws two texts, first a button, here in the hover colour, then its content. Only the
// left button's release counts: the right one makes a button answer 1, and the field still returns
// false.
TEST_F(GuiFixture, TheEditFieldAnswersALeftClick) {
    mouseAt(5, 3);
    button(1, false, true);
    EXPECT_TRUE(myGui.editField("name"));
    ASSERT_EQ(myTexts.myTexts.size(), 2u);
    EXPECT_EQ(myTexts.myTexts[0].argb, dwek::vc::Gui::HOVER);
    EXPECT_EQ(myTexts.myTexts[1].text, "name");
    button(1, false, false);
    button(2, false, true);
    EXPECT_FALSE(myGui.editField("name"));
}

}  // namespace
