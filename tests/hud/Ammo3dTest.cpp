// The ammunition display on the weapon, read back from its glyph quads.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/hud/HudFixture.h"
#include "vc/hud/Ammo3d.h"
#include "vc/hud/HudText.h"

namespace dwek::vc {
namespace {

using hudtest::decode;
using hudtest::Glyph;
using hudtest::HudFixture;

// Checks the text, colours, placement and random draws of the display that ammo3d::render writes
// into a glyph batch. A test sets the hero's ammunition, install, last shot or mission tick, then
// calls the fixture's render, which clears the batch, fills it and decodes the quads back to
// characters, colours and corners. Quads are then grouped into lines by their height along the
// display, so that each line can be compared by itself. That grouping relies on down(), which
// holds only for the default look of zero pitch and yaw. Some colour checks skip the batch and ask
// ammo3d::_digitColour directly.
constexpr std::uint32_t EVEN_TICK = 600;
// Ticks are sixtieths of a second: 600 is 10.0 s and 608 is 10.133 s, which fall in eighths 80 and
// 81 of a second, one even and one odd.
constexpr std::uint32_t ODD_TICK = 608;
constexpr std::uint32_t WHITE = 0xFFFFFFFFu;
constexpr std::uint32_t LIGHT = 0xFFFF8202u;
constexpr std::uint32_t HEAVY = 0xFF01B9E4u;

class Ammo3dTest : public HudFixture {
protected:
    // The base set-up must run first, because it starts the mission that holds the hero. It leaves
    // the clock at 10 s, so times of -100 lie 110 s back, far outside the 0.25 s shot flash and
    // the 4 s install display, and tests begin with settled colours.
    void SetUp() override {
        HudFixture::SetUp();
        hero().myLastFireTime = -100.0f;
        hero().myInstallTime = -100.0f;
        hero().myInstallAmmo = 0;
    }
    // Clearing first keeps quads of an earlier call out of the result, so a test can render again
    // after changing the tick or the counts.
    std::vector<Glyph> render(const core::PitchYaw& look = {0.0f, 0.0f}) {
        myBatch.clear();
        ammo3d::render(hero(), myWeapon, now(), myFont, look, myBatch);
        return decode(myBatch, myFont);
    }
    // The display's "down" at zero pitch and yaw: tilted back by 0.75 rad.
    static core::Vec3f down() { return {0.0f, -0.105f * std::cos(0.75f), -0.105f * std::sin(0.75f)}; }
    // Neighbouring lines a quarter glyph apart differ by 0.25 * 0.105 * 0.105 = 0.0028 in their
    // dot product with down, well over the 1e-4 that starts a new line. Glyphs within a line are
    // 0.03 apart, so the 0.2 gap limit does not split them.
    std::vector<std::vector<Glyph>> lines(const std::vector<Glyph>& glyphs) {
        return hudtest::lines(glyphs, down(), 0.2f);
    }
    std::vector<std::string> texts(const std::vector<Glyph>& glyphs) {
        return hudtest::lineTexts(glyphs, down(), 0.2f);
    }

    core::Vec3f myWeapon{100.0f, 6.0f, 50.0f};
    worldtext::GlyphBatch myBatch;
};

TEST_F(Ammo3dTest, CapacitySeparatorAndOneLinePerClassCarried) {
    struct Case {
        const char* name;
        std::uint32_t ammo[4];
        std::uint32_t bits;
        std::vector<std::string> lines;
    };
    // The expected capacity rises by 500 for each bit set: 0x3 gives 500 + 2 * 500 = 1500, and 0xF
    // gives 2500.
    const Case cases[] = {
        {"light rounds only", {320, 0, 0, 0}, 0, {"0500", "----", "0320"}},
        {"nothing left: the light line shows zeros", {0, 0, 0, 0}, 0, {"0500", "----", "0000"}},
        {"a class at 0 is left out", {10, 0, 120, 0}, 0x3, {"1500", "----", "0010", "0120"}},
        {"every class", {1, 2, 3, 4}, 0xF, {"2500", "----", "0001", "0002", "0003", "0004"}},
    };
    for (const Case& c : cases) {
        std::copy(std::begin(c.ammo), std::end(c.ammo), myCharacter.myAmmo);
        myCharacter.myInstalledBits = c.bits;
        // A copy of the generator's state, which drawsBetween steps forward until it equals
        // locRandom.
        const core::XorShift128 before = locRandom;
        const std::vector<Glyph> glyphs = render();
        EXPECT_EQ(texts(glyphs), c.lines) << c.name;
        // One draw per character written: every line here is four long.
        EXPECT_EQ(hudtest::drawsBetween(before, locRandom), static_cast<int>(4 * c.lines.size())) << c.name;
        // The capacity and the separator are white.
        const auto ls = lines(glyphs);
        ASSERT_GE(ls.size(), 2u);
        for (int i = 0; i < 2; ++i) {
            for (const Glyph& g : ls[i]) {
                EXPECT_EQ(g.argb, WHITE) << c.name;
            }
        }
    }
}

TEST_F(Ammo3dTest, AtZeroPitchAndYawTheDisplayTiltsBackAndReadsAlongX) {
    myCharacter.myAmmo[model::T_LIGHT] = 320;
    const std::vector<Glyph> glyphs = render();
    ASSERT_EQ(glyphs.size(), 12u);
    for (const Glyph& g : glyphs) {
        // Corner 1 is the top left, corner 2 the top right and corner 0 the bottom left.
        const core::Vec3f across = g.corners[2] - g.corners[1];
        const core::Vec3f d = g.corners[0] - g.corners[1];
        EXPECT_NEAR(across.x, 0.105f, 2e-5f);
        EXPECT_NEAR(across.y, 0.0f, 2e-5f);
        EXPECT_NEAR(across.z, 0.0f, 2e-5f);
        // Down leans towards the viewer by 0.75 rad from the vertical.
        EXPECT_NEAR(std::atan2(-d.z, -d.y), 0.75f, 2e-5f);
        EXPECT_NEAR(d.length(), 0.105f, 2e-5f);
    }
    const auto ls = lines(glyphs);
    ASSERT_EQ(ls.size(), 3u);
    // Left to right in steps of CHAR_SPACING, centred on the weapon plus
    // the offset; each line half a glyph up the display from the one before.
    const core::Vec3f origin = myWeapon + core::Vec3f{0.0f, 1.0f, 0.34f};
    for (const auto& l : ls) {
        for (std::size_t i = 1; i < l.size(); ++i) {
            EXPECT_NEAR(l[i].corners[1].x - l[i - 1].corners[1].x, 0.03f, 2e-5f);
        }
        // A line spans 3 * 0.03 + 0.105 = 0.195, because glyphs are wider than their spacing and
        // overlap.
        const float centre = (l.front().corners[1].x + l.back().corners[2].x) / 2;
        EXPECT_NEAR(centre, origin.x, 1e-4f);
    }
    const core::Vec3f capacity = ls[0][0].corners[1];
    EXPECT_NEAR(capacity.y, origin.y, 2e-5f);
    EXPECT_NEAR(capacity.z, origin.z, 2e-5f);
    const core::Vec3f separator = ls[1][0].corners[1] - capacity;
    const core::Vec3f count = ls[2][0].corners[1] - capacity;
    // A negative factor means up the display: the separator sits 0.25 * 0.105 = 0.026 above the
    // capacity, and the count twice that.
    EXPECT_NEAR(separator.y, -0.25f * down().y, 2e-5f);
    EXPECT_NEAR(separator.z, -0.25f * down().z, 2e-5f);
    EXPECT_NEAR(count.y, -0.5f * down().y, 2e-5f);
    EXPECT_NEAR(count.z, -0.5f * down().z, 2e-5f);
}

TEST_F(Ammo3dTest, TheDisplayTurnsWithTheWeapon) {
    myCharacter.myAmmo[model::T_LIGHT] = 320;
    const core::PitchYaw look{0.3f, 1.1f};
    const std::vector<Glyph> glyphs = render(look);
    ASSERT_EQ(glyphs.size(), 12u);
    // The glyphs turn with a pitch 0.75 below the weapon's, here -0.45, while the offset from the
    // weapon turns with the look itself.
    const core::PitchYaw display{0.3f - 0.75f, 1.1f};
    const core::Vec3f across = display.transform({0.105f, 0.0f, 0.0f});
    const core::Vec3f d = display.transform({0.0f, -0.105f, 0.0f});
    const core::Vec3f origin = myWeapon + look.transform({0.0f, 1.0f, 0.34f});
    // Half of a four-character line, 0.195 / 2 = 0.0975, leads back from the centre to the first
    // glyph's left edge.
    const core::Vec3f centring = core::PitchYaw{0.0f, 1.1f}.transform({-(3 * 0.03f + 0.105f) / 2, 0.0f, 0.0f});
    const core::Vec3f first = origin + centring;
    EXPECT_NEAR((glyphs[0].corners[1] - first).length(), 0.0f, 2e-5f);
    EXPECT_NEAR((glyphs[0].corners[2] - glyphs[0].corners[1] - across).length(), 0.0f, 2e-5f);
    EXPECT_NEAR((glyphs[0].corners[0] - glyphs[0].corners[1] - d).length(), 0.0f, 2e-5f);
}

TEST_F(Ammo3dTest, AnInstallIntoAClassShowsItsAmountForFourSeconds) {
    myCharacter.myAmmo[model::T_LIGHT] = 300;
    myCharacter.myAmmo[model::T_HEAVY] = 150;
    hero().myInstallAmmoClass = model::T_HEAVY;
    hero().myInstallAmmo = 150;
    hero().myInstallTime = 10.0f;
    struct Case {
        std::uint32_t tick;
        const char* heavy;
        std::uint32_t argb;
    };
    // The rows agree with a blink that changes each eighth of a second: tick 832 is 13.867 s, in
    // eighth 110, and 833 is 13.883 s, in eighth 111. Tick 840 is exactly 4 s after the install,
    // so the end of the period is exclusive.
    const Case cases[] = {
        {EVEN_TICK, "0150+150", WHITE},
        {ODD_TICK, "0150+150", HEAVY},
        {832, "0150+150", WHITE},
        {833, "0150+150", HEAVY},
        // Four seconds on: the plain count in the digit colour (heavy is
        // the class in use, settled to its own colour).
        {840, "0150", HEAVY},
    };
    for (const Case& c : cases) {
        myState.myTick = c.tick;
        const auto glyphs = render();
        const auto ls = lines(glyphs);
        ASSERT_EQ(texts(glyphs), (std::vector<std::string>{"0500", "----", "0300", c.heavy})) << c.tick;
        for (const Glyph& g : ls[3]) {
            EXPECT_EQ(g.argb, c.argb) << c.tick;
        }
        for (const Glyph& g : ls[2]) {
            EXPECT_EQ(g.argb, LIGHT) << "the other class keeps its colour";
        }
    }
}

TEST_F(Ammo3dTest, LowAmmunitionBlinksRedInPhaseWithTheHudReadout) {
    myCharacter.myAmmo[model::T_LIGHT] = 100;
    myCharacter.myAmmo[model::T_MEDIUM] = 100;
    // Sixty ticks cover one second of blinking, with 200 rounds in all. The expected phase comes
    // from the HUD readout at the same tick.
    for (std::uint32_t tick = 600; tick < 660; ++tick) {
        myState.myTick = tick;
        const bool red = HudText::_ammoColour(hero(), now()) == 0xFFFF0000u;
        const auto ls = lines(render());
        ASSERT_EQ(ls.size(), 4u);
        for (std::size_t i = 0; i < ls.size(); ++i) {
            for (const Glyph& g : ls[i]) {
                if (i < 2) {
                    EXPECT_EQ(g.argb, WHITE) << tick;
                } else {
                    EXPECT_EQ(g.argb == 0xFFFF0000u, red) << tick << " line " << i;
                }
            }
        }
    }
    // 250 in all: no red.
    myCharacter.myAmmo[model::T_MEDIUM] = 150;
    myState.myTick = EVEN_TICK;
    EXPECT_EQ(ammo3d::_digitColour(hero(), model::T_LIGHT, now()), LIGHT);
}

TEST_F(Ammo3dTest, TheClassInUseFlashesBlueAfterAShot) {
    myCharacter.myAmmo[model::T_LIGHT] = 300;
    myCharacter.myAmmo[model::T_HEAVY] = 300;
    struct Case {
        const char* name;
        std::uint32_t weaponClass;
        float sinceShot;
        std::uint32_t argb;
    };
    // Half way is the mean of the flash and settled colours per channel: red (63 + 1) / 2 = 32,
    // green (175 + 185) / 2 = 180, blue (255 + 228) / 2 = 241.5, rounded to 242.
    const Case cases[] = {
        {"the class in use, right after the shot", model::T_HEAVY, 0.0f, 0xFF3FAFFFu},
        {"half way back", model::T_HEAVY, 0.125f, 0xFF20B4F2u},
        {"settled", model::T_HEAVY, 0.25f, HEAVY},
        {"another class does not flash", model::T_LIGHT, 0.0f, LIGHT},
    };
    for (const Case& c : cases) {
        // Moving the shot back leaves the clock at 10 s for every row.
        hero().myLastFireTime = now() - c.sinceShot;
        EXPECT_EQ(ammo3d::_digitColour(hero(), c.weaponClass, now()), c.argb) << c.name;
    }
}

TEST_F(Ammo3dTest, AHeroWithoutACharacterAddsNothing) {
    hero().myCharacter = nullptr;
    const core::XorShift128 before = locRandom;
    EXPECT_TRUE(render().empty());
    EXPECT_EQ(hudtest::drawsBetween(before, locRandom), 0);
}

}  // namespace
}  // namespace dwek::vc
