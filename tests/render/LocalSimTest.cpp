// The weapon view model: following the eye, the kick, the sideways swing,
// the muzzle flare; and the explored-cell marks.

#include <gtest/gtest.h>

#include <cstring>

#include "model/Hero.h"
#include "vc/audio/HeroFeet.h"
#include "vc/hud/Util.h"
#include "vc/render/Bolter.h"
#include "vc/render/Camera.h"
#include "vc/render/XSoftMesh.h"
#include "vc/world/PresentationRandom.h"

namespace dwek::vc {
namespace {

TEST(BolterTest, KickRecoversAtSixteenPerSecond) {
    model::Hero hero;
    hero.myPosition = {40, 0, 40};
    HeroFeet feet;
    Bolter bolter;
    bolter.myPosition = hero.eyePosition();
    bolter.myKick = Bolter::KICK_Z_OFFSET.myValue;
    EXPECT_FLOAT_EQ(bolter.myKick, -0.5f);
    bolter.update(hero, feet);
    EXPECT_NEAR(bolter.myKick, -0.5f * (1.0f - 16.0f / 60), 1e-6f);
    EXPECT_NEAR(bolter.myKick, -0.3667f, 1e-4f);
    // The model sits the kick back along the weapon's forward axis.
    const core::Vec3f kicked = bolter.modelPosition();
    bolter.myKick = 0.0f;
    EXPECT_NEAR((bolter.modelPosition() - kicked).length(), 0.3667f, 1e-4f);
}

TEST(BolterTest, FollowsTheEyeAndSwingsAgainstSidewaysMotion) {
    model::Hero hero;
    hero.myPosition = {40, 0, 40};
    hero.myYaw = 0.3f;
    HeroFeet feet;
    Bolter bolter;
    bolter.myPosition = hero.eyePosition();
    bolter.update(hero, feet);
    // Already at the eye: no swing.
    EXPECT_FLOAT_EQ(bolter.myOrientation.yaw, 0.3f);
    const core::PitchYaw look{0.0f, 0.3f};
    const core::Vec3f right = look.right();
    // The hero strafed right by one unit since.
    bolter.myPosition = hero.eyePosition() - right;
    const core::Vec3f before = bolter.myPosition;
    bolter.update(hero, feet);
    EXPECT_NEAR(bolter.myOrientation.yaw, 0.3f - 0.25f * right.dot(right), 1e-5f);
    EXPECT_NEAR((bolter.myPosition - before).length(), 40.0f / 60, 1e-5f);
}

TEST(BolterTest, AFlareIsNineBeamsAndNineDraws) {
    const core::PitchYaw look{0.1f, 0.2f};
    CullStats stats;
    const Camera camera({0, 9, 0}, {4.0f / 3, 0.1f, 8.0f, 1.1f}, look, stats);
    Bolter bolter;
    bolter.myOrientation = look;
    locRandom.seed(3);
    core::XorShift128 expected = locRandom;
    for (int i = 0; i < 9; ++i) {
        expected.next();
    }
    XSoftMesh mesh;
    bolter.renderFlare(1, camera, mesh);
    EXPECT_EQ(mesh.numVertices(), 9u * 4);
    EXPECT_EQ(locRandom.next(), expected.next());
}

TEST(ExploredTest, MarksTheNineCellsAroundTheHeroAndStaysInsideAtTheCorners) {
    // A guard byte on each side shows any write outside the marks.
    std::uint8_t guarded[1089 + 2];
    std::memset(guarded, 0, sizeof guarded);
    std::uint8_t* marks = guarded + 1;
    model::Hero hero;
    hero.myPosition = {8, 0, 8};
    markVisited(marks, hero);
    hero.myPosition = {32 * 16 + 8, 0, 32 * 16 + 8};
    markVisited(marks, hero);
    EXPECT_EQ(guarded[0], 0);
    EXPECT_EQ(guarded[1089 + 1], 0);
    EXPECT_EQ(marks[0], 1);
    EXPECT_EQ(marks[34], 1);
    EXPECT_EQ(marks[1088], 1);
    hero.myPosition = {5 * 16 + 3, 0, 7 * 16 + 3};
    marks[7 * 33 + 5] = 2;
    markVisited(marks, hero);
    EXPECT_EQ(marks[7 * 33 + 5], 3);
    EXPECT_EQ(marks[8 * 33 + 6], 1);
    EXPECT_EQ(marks[9 * 33 + 5], 0);
}

}  // namespace
}  // namespace dwek::vc
