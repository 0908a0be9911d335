// The idle controller's draw pass: the background's fade and flicker, the
// music of each screen, the rank insignia and what is drawn in which state.

#include "IdleFixture.h"

#include <cmath>
#include <string>

#include "dxut/DrawStatistics.h"
#include "sound/Channel.h"
#include "vc/world/PresentationRandom.h"

namespace {

using dwek::vc::IdleController;
using flowtest::IdleFixture;

// The tests call the controller's colour, insignia and render steps directly and never run a
// frame, so the GUI clock stands still unless enterAt moves it.
class IdleRenderTest : public IdleFixture {
protected:
    // The state entered at GUI time 0 and the clock moved to seconds after.
    void enterAt(std::uint32_t state, float seconds) {
        myView->myFrame = 0;
        myIdle->setState(state);
        // Rounded, not cut, so that a float product just under a whole number keeps its frame:
        // 0.75 seconds is frame 45.
        myView->myFrame = static_cast<std::uint32_t>(std::lround(seconds * 60.0f));
    }
    // The count grows over a test, so callers compare two readings.
    std::uint32_t draws() const { return static_cast<std::uint32_t>(myDevice->draws().size()); }
};

// Shifts 16, 8 and 0 pick red, green and blue: 0xFF804020 with shift 8 gives 0x40.
std::uint32_t channel(std::uint32_t argb, int shift) {
    return (argb >> shift) & 0xFFu;
}

// The start of a fade belongs to the state and not to the colour shown before: ABOUT is expected
// at half white after 0.75 seconds although the cases ahead of it ended in black.
TEST_F(IdleRenderTest, TheBackgroundFadesToItsColourInOneAndAHalfSecondsUnderAFlicker) {
    struct Case {
        std::uint32_t state;
        float seconds;
        // The colour before the flicker, per channel 0-1.
        float r, g, b;
    };
    const float grey = 63.0f / 255.0f;
    const Case cases[] = {
        {IdleController::MAIN_MENU, 0.0f, 0, 0, 0},
        {IdleController::MAIN_MENU, 0.75f, 0.5f, 0.5f, 0.5f},
        {IdleController::MAIN_MENU, 1.5f, 1, 1, 1},
        {IdleController::MAIN_MENU, 20.0f, 1, 1, 1},
        {IdleController::OPTIONS, 0.0f, 1, 1, 1},
        {IdleController::OPTIONS, 1.5f, 0, 0, 0},
        {IdleController::ABOUT, 0.75f, 0.5f, 0.5f, 0.5f},
        {IdleController::BRIEFING, 3.0f, 0, 0, 0},
        {IdleController::MISSION_FAILED, 0.75f, 0.5f, 0, 0},
        {IdleController::MISSION_FAILED, 1.5f, 1, 0, 0},
        {IdleController::MISSION_SUCCESSFUL, 1.5f, grey, grey, grey},
    };
    for (const Case& c : cases) {
        enterAt(c.state, c.seconds);
        dwek::vc::locRandom.seed(12345);
        // Copied after the seeding and before the call, so the copy yields the very number the
        // controller is about to draw. Equal generator words afterwards show that it took exactly
        // one.
        core::XorShift128 copy = dwek::vc::locRandom;
        const std::uint32_t argb = myIdle->_backgroundColour();
        // One draw of the presentation generator per colour.
        const std::uint32_t x = copy.next();
        EXPECT_EQ(dwek::vc::locRandom.w, copy.w);
        EXPECT_EQ(dwek::vc::locRandom.x, copy.x);
        // The factor runs from 0.85 up to just under 1: a remainder of 0 gives 0.85 and 5000 gives
        // 0.925.
        const float f = 0.85f + static_cast<float>(x % 10000u) * 0.0001f * (1.0f - 0.85f);
        const float want[3] = {c.r, c.g, c.b};
        EXPECT_EQ(argb >> 24, 0xFFu);
        for (int i = 0; i < 3; ++i) {
            const float v = want[i] * f;
            // Rounds to the nearest byte and clamps at both ends: white under a factor of 0.925 is
            // 235.875, so 236.
            const std::uint32_t byte = v >= 1.0f ? 255u : v <= 0.0f ? 0u : static_cast<std::uint32_t>(v * 255 + 0.5f);
            // One step of tolerance leaves room for a different rounding in the controller.
            EXPECT_NEAR(static_cast<int>(channel(argb, 16 - 8 * i)), static_cast<int>(byte), 1)
                << "state " << c.state << " at " << c.seconds << " channel " << i;
        }
    }
}

TEST_F(IdleRenderTest, TheFlickerNeverBrightensAChannelAboveTheFade) {
    const struct {
        std::uint32_t state;
        // The faded colour's bytes.
        std::uint32_t r, g, b;
    } cases[] = {
        {IdleController::MAIN_MENU, 255, 255, 255},
        {IdleController::MISSION_FAILED, 255, 0, 0},
        {IdleController::MISSION_SUCCESSFUL, 63, 63, 63},
        {IdleController::OPTIONS, 0, 0, 0},
    };
    for (const auto& c : cases) {
        // Two seconds is past the fade's 1.5, so only the flicker still changes the colour.
        enterAt(c.state, 2.0f);
        // A fixed seed makes the 2000 colours the same on every run.
        dwek::vc::locRandom.seed(1);
        const std::uint32_t want[3] = {c.r, c.g, c.b};
        std::uint32_t darkest[3] = {255, 255, 255};
        for (int i = 0; i < 2000; ++i) {
            const std::uint32_t argb = myIdle->_backgroundColour();
            for (int k = 0; k < 3; ++k) {
                const std::uint32_t v = channel(argb, 16 - 8 * k);
                ASSERT_LE(v, want[k]) << c.state;
                darkest[k] = std::min(darkest[k], v);
            }
        }
        // Down to 0.85 of the fade's value.
        for (int k = 0; k < 3; ++k) {
            // Together the two bounds pin the darkest value: for 255 it must lie from 216 to 219,
            // for 63 from 53 to 54. The upper one fails if the flicker never comes near its floor.
            EXPECT_LE(darkest[k], static_cast<std::uint32_t>(want[k] * 0.86f + 0.5f)) << c.state;
            EXPECT_GE(darkest[k], static_cast<std::uint32_t>(want[k] * 0.85f)) << c.state;
        }
    }
}

// The order of the cases matters. Both silent states follow one that plays theme3, so a null
// channel shows that the music was stopped and not merely never started. The neighbouring OPTIONS
// and ABOUT cases check a change from one theme straight to the other.
TEST_F(IdleRenderTest, EachScreenPlaysItsTheme) {
    createSystem();
    const struct {
        std::uint32_t state;
        const char* theme;
    } cases[] = {
        {IdleController::MAIN_MENU, "theme3.ogg"},
        {IdleController::INTRO, nullptr},
        {IdleController::OPTIONS, "theme3.ogg"},
        {IdleController::ABOUT, "theme4.ogg"},
        {IdleController::BRIEFING, "theme3.ogg"},
        {IdleController::MISSION_FAILED, nullptr},
        {IdleController::MISSION_SUCCESSFUL, "theme3.ogg"},
        {IdleController::ABOUT, "theme4.ogg"},
    };
    for (const auto& c : cases) {
        // Written directly, without setState, as only the choice of music for the current state is
        // under test.
        myIdle->myState = c.state;
        myIdle->render(myRecord);
        if (c.theme) {
            // Stops the test here if nothing plays, before the name is read.
            ASSERT_NE(myView->myMusic.current(), nullptr) << c.state;
            EXPECT_STREQ(myView->myMusic.currentName().text(), c.theme) << c.state;
        } else {
            EXPECT_EQ(myView->myMusic.current(), nullptr) << c.state;
        }
    }
}

TEST_F(IdleRenderTest, TheInsigniaTakesItsAtlasCellAtTheTopCentre) {
    setBackBuffer(1000.0f, 500.0f);
    const struct {
        std::uint32_t rank;
        float u, v;
    } cases[] = {{0, 0, 0}, {5, 5.0f / 8, 0}, {7, 7.0f / 8, 0}, {8, 0, 0.25f}, {11, 3.0f / 8, 0.25f}};
    // A fifth of the back buffer's height, here 100 pixels; the quad is half as wide as it is
    // high, so it spans x 475 to 525.
    const float size = 0.2f * 500.0f;
    for (const auto& c : cases) {
        dwek::vc::QuadBatch& batch = myView->myAssets.myRankInsignia;
        // Emptied so that the four vertices counted below come from this call alone.
        batch.myMesh.clear();
        myIdle->_drawInsignia(c.rank);
        ASSERT_EQ(batch.myMesh.numVertices(), 4u);
        float left = 1e9f, right = -1e9f, top = 1e9f, bottom = -1e9f;
        for (unsigned i = 0; i < 4; ++i) {
            const dxut::vf::prelit2::Vertex& v = batch.myMesh.myVertices.myData[i];
            left = std::min(left, v.x);
            right = std::max(right, v.x);
            top = std::min(top, v.y);
            bottom = std::max(bottom, v.y);
            EXPECT_EQ(v.colour, 0xFFFFFFFFu);
            // The top edge shows the cell's top row of texels.
            const bool atTop = v.y < size / 2;
            // Corners are told apart by the side of the quad's centre they lie on, so the test
            // does not depend on the order of the vertices.
            const bool atLeft = v.x < 500.0f;
            EXPECT_FLOAT_EQ(v.uv[0], atLeft ? c.u : c.u + 0.125f) << c.rank;
            EXPECT_FLOAT_EQ(v.uv[1], atTop ? c.v : c.v + 0.25f) << c.rank;
        }
        EXPECT_FLOAT_EQ(left, 500.0f - size / 4);
        EXPECT_FLOAT_EQ(right, 500.0f + size / 4);
        EXPECT_FLOAT_EQ(top, 0.0f);
        EXPECT_FLOAT_EQ(bottom, size);
        // Nothing is rendered here that would empty the batch, so it is done by hand.
        batch.myMesh.clear();
    }
}

TEST_F(IdleRenderTest, TheIntroDrawsNothingAndOnlyTheResultScreensDrawTheInsignia) {
    dxut::DrawStatistics statistics;
    // The render call reports its draws by resource name to this object, which gives a second
    // count beside the device's own.
    myRecord.myStatistics = &statistics;
    const struct {
        std::uint32_t state;
        std::uint32_t draws;
    } cases[] = {
        {IdleController::INTRO, 0},
        {IdleController::MAIN_MENU, 1},
        {IdleController::OPTIONS, 1},
        {IdleController::ABOUT, 1},
        {IdleController::BRIEFING, 1},
        {IdleController::MISSION_FAILED, 2},
        {IdleController::MISSION_SUCCESSFUL, 2},
    };
    for (const auto& c : cases) {
        // Cleared for each case, so the names gathered below belong to one render call.
        statistics.myCategories.clear();
        const std::uint32_t before = draws();
        myIdle->myState = c.state;
        myIdle->render(myRecord);
        EXPECT_EQ(draws() - before, c.draws) << c.state;
        // Background first, then the insignia; both batches are emptied.
        std::vector<std::string> resources;
        // Flattens category, function and resource into one list of names.
        for (const auto& category : statistics.myCategories) {
            for (const auto& function : category.second) {
                for (const auto& resource : function.second) {
                    // A std::string must not be built from a null pointer, so a missing name
                    // becomes an empty one, which the check below rejects.
                    resources.push_back(resource.first ? resource.first : "");
                }
            }
        }
        // As many entries as draws means that no resource was drawn twice under one entry.
        EXPECT_EQ(resources.size(), c.draws) << c.state;
        for (const std::string& name : resources) {
            // The names start with the path the fixture gave its View.
            const bool known = name == "app/myView/myAssets/mySplash" || name == "app/myView/myAssets/myRankInsignia";
            EXPECT_TRUE(known) << name;
        }
        // Holds for the intro too: vertices left behind in any state would show up in the next
        // draw.
        EXPECT_EQ(myIdle->myBackground.numVertices(), 0u);
        EXPECT_EQ(myView->myAssets.myRankInsignia.myMesh.numVertices(), 0u);
    }
}

}  // namespace
