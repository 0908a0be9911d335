// The scene passes through a recording renderer: the order of the mission,
// dying and HUD scenes and their option gates, beast animation and
// footfalls, sentry recoil, heat and flares, and the lazor pass.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "dxut/Device.h"
#include "model/BeastBase.h"
#include "model/Breaches.h"
#include "model/Grid.h"
#include "model/Lazor.h"
#include "model/LazorHit.h"
#include "model/Seeker.h"
#include "model/Sentry.h"
#include "model/State.h"
#include "support/TempDir.h"
#include "tests/render/RecordingRenderer.h"
#include "vc/flow/Settings.h"
#include "vc/render/Camera.h"
#include "vc/render/Gib.h"
#include "vc/render/LazorMarks.h"
#include "vc/render/LocalSim.h"
#include "vc/render/ScenePasses.h"
#include "vc/render/Smoke.h"
#include "vc/render/Soil.h"
#include "vc/render/Spark.h"
#include "vc/render/View.h"
#include "vc/world/IWorld.h"

namespace dwek::vc {
namespace {

// Runs the scene passes against a renderer that records its calls, and checks the order of the
// calls, their triangle counts and the matrices and frames they carry. The fixture builds a View
// over a State whose tick is the clock, and fills sentries, beasts, lazors and hits into lists
// that are global to the program, where the passes find them. Because those lists outlive a test,
// TearDown has to empty them. Two free functions, for the beast's frame and its footfalls, are
// tested first and then serve as the reference for the beast pass.
constexpr float HALF_PI = 1.5707964f;
const Camera::Projection SCENE{4.0f / 3.0f, 0.5f, 528.0f, HALF_PI};

TEST(BeastAnimationTest, TableEntriesFramesAndBlend) {
    // The id shifts the phase, so beast 1 is already at frame position 7.2 at time zero: it blends
    // from frame 7 to frame 8 with weight 0.2.
    const BeastAnimation walk = beastAnimation(1, 0.0f);
    EXPECT_EQ(walk.entry, 1u);
    EXPECT_NEAR(walk.p, 7.2f, 1e-4f);
    EXPECT_EQ(walk.from, 7u);
    EXPECT_EQ(walk.to, 8u);
    EXPECT_NEAR(walk.t, 0.2f, 1e-4f);
    // This cycle has 20 frames, 50 to 69, at 24 a second. After one second the position is 24,
    // which wraps to 4 and gives frame 54.
    const BeastAnimation run = beastAnimation(0, 1.0f);
    EXPECT_EQ(run.entry, 0u);
    EXPECT_EQ(run.from, 54u);
    EXPECT_EQ(run.to, 55u);
    for (std::uint32_t id : {3u, 5u, 6u}) {
        EXPECT_EQ(beastAnimation(id, 0.0f).entry, 0u) << id;
    }
    // The last frame of a cycle blends into its first.
    EXPECT_EQ(beastAnimation(0, 19.5f / 24).to, 50u);
}

TEST(BeastAnimationTest, EachFootfallSoundsOnceOnEnteringItsFrame) {
    for (std::uint32_t id : {0u, 1u}) {
        std::vector<std::uint32_t> frames;
        // One whole cycle of each table entry, at 60 frames a second.
        const int ticks = id == 0 ? 50 : 34;
        // Starts at tick 1 because frame 50 is already entered at tick 0. It therefore sounds at
        // the end, when tick 50 wraps the cycle (50 / 60 * 24 = 20 frames), and the expected order
        // is 59, then 50.
        for (int tick = 1; tick <= ticks; ++tick) {
            const float now = static_cast<float>(tick) / 60.0f;
            if (beastFootfall(id, now)) {
                frames.push_back(beastAnimation(id, now).from);
            }
        }
        if (id == 0) {
            EXPECT_EQ(frames, (std::vector<std::uint32_t>{59, 50})) << id;
        } else {
            // The walk moves 1.2 frames a tick, so a footfall frame can be
            // stepped over; one that is entered sounds once.
            ASSERT_FALSE(frames.empty());
            for (std::size_t i = 0; i < frames.size(); ++i) {
                EXPECT_TRUE(frames[i] == 0 || frames[i] == 20) << frames[i];
                // Two equal neighbours would mean that one footfall sounded again while its frame
                // was still showing.
                EXPECT_TRUE(i == 0 || frames[i] != frames[i - 1]);
            }
        }
    }
}

// A world that leaves a mark in the recording renderer where it draws.
class MarkerWorld : public IWorld {
public:
    // The cast holds because the tests here pass a RecordingRenderer to the passes; with another
    // renderer it would be undefined behaviour.
    void render(const model::State&, IRenderer& renderer) const override {
        static_cast<testsupport::RecordingRenderer&>(renderer).myCalls.push_back({"world"});
    }
    void visitProps(int, IPropVisitor&) const override {}
    void dumpStats(IStatsSink&) const override {}
};

class Steps : public IBeastSteps {
public:
    void playBeastStep(const core::Vec3f&, const core::Vec3f&) override { ++myCount; }
    int myCount = 0;
};

class ScenePassesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Must come before the View is made, so that a lookup of the user's data directory lands
        // in the temporary one.
        setenv("XDG_DATA_HOME", myHome.path().c_str(), 1);
        for (std::uint16_t& c : myState.myGrid.myCells) {
            c = 0;
        }
        // Tick 600 is 10 seconds at 60 ticks a second, which leaves room for shots fired up to two
        // seconds before now without a negative fire time.
        myState.myTick = 600;
        myView = std::make_unique<View>("myView", &myState);
        myView->mySettings.myFlags = Settings::DEFAULT_FLAGS;
        myView->myWorld = new MarkerWorld;
        // The builders count how often a scene asks for them. The door and ammo builders add no
        // geometry, so a draw recorded for their kits shows that an empty kit is drawn too.
        myBuilders.doorControls = [this](XSoftMesh&) { ++myDoorControls; };
        myBuilders.worldTexts = [this](dxut::soft::Mesh2<dxut::vf::prelit3::Vertex>& mesh) {
            ++myWorldTexts;
            mesh.addQuad();
        };
        myBuilders.ammoCounter = [this](dxut::soft::Mesh2<dxut::vf::prelit3::Vertex>&) { ++myAmmoCounters; };
        // Four parts give four drawModel calls per sentry, and index 3 is the first part that
        // recoil moves.
        for (int i = 0; i < 4; ++i) {
            myView->myAssets.mySentry.myParts.push_back(std::make_unique<SentryModel::Part>("part"));
        }
    }
    // The view goes first, while the state it points to and the global lists still exist. Anything
    // left in those lists would be drawn by the next test.
    void TearDown() override {
        myView.reset();
        model::SENTRIES.clear();
        model::BEASTS.clear();
        model::BREACH_TIMERS.clear();
        LazorHit::deleteAll();
        Spark::deleteAll();
        Smoke::deleteAll();
        Gib::deleteAll();
        soil::reset();
        unsetenv("XDG_DATA_HOME");
    }
    // A sentry at cell (10, 10) that fired `ago` seconds before now.
    model::Sentry& sentry(float ago, std::uint32_t ammunition) {
        const std::uint32_t cell = 10 + 10 * model::GRID_SIZE;
        auto& s = model::SENTRIES[cell];
        // Replaces a sentry already in the cell, so a test can call this repeatedly for different
        // shots. The replacement destroys the old sentry, and references returned earlier then
        // dangle.
        s = std::make_unique<model::Sentry>(cell);
        s->myLastFireTime = myState.now() - ago;
        s->myAmmunition = ammunition;
        return *s;
    }
    // With a look of zero the camera faces along +z from z = 100: things at z = 140 are in view
    // and things at z = 40 are behind it.
    Camera camera(const core::PitchYaw& look) { return Camera({168, 8, 100}, SCENE, look, myStats); }

    testsupport::TempDir myHome;
    model::State myState;
    std::unique_ptr<View> myView;
    SceneBuilders myBuilders;
    Steps mySteps;
    CullStats myStats;
    dxut::Device myDevice{nullptr, nullptr};
    int myDoorControls = 0;
    int myWorldTexts = 0;
    int myAmmoCounters = 0;
};

TEST_F(ScenePassesTest, MissionSceneRunsInItsFixedOrder) {
    const core::PitchYaw look{0.0f, 0.0f};
    const Camera cam = camera(look);
    testsupport::RecordingRenderer renderer(&cam);
    ScenePasses passes(*myView, myBuilders, mySteps);
    // Fired a second ago, so its muzzle flare is over and adds nothing to the last kit, whose
    // triangles are counted below.
    sentry(1.0f, 5);
    // The pointer is not kept: the hit enters a global list, and the lazor pass deletes it once it
    // has been handled.
    new LazorHit(model::LazorHit{nullptr, {168, 8, 140}, {0, 0, 1}, 0});
    passes.missionScene(renderer, ScenePasses::RENDER_WORLD | ScenePasses::RENDER_DOOR_CONTROLS, true, myDevice);
    const std::vector<std::string> expected = {
        "world",
        "drawModel",  // the sentry's four parts
        "drawModel",
        "drawModel",
        "drawModel",
        "flush",
        "drawKitEmitSpec",        // door control panels
        "drawKitSubColorFilter",  // weapon marks (on by default)
        "drawKitAlphaTest",       // gibs
        "drawKitAddColorFilter",  // world texts
        "drawKitAddFilter",       // lazors, sparks, flares
    };
    EXPECT_EQ(renderer.ops(), expected);
    EXPECT_EQ(myDoorControls, 1);
    EXPECT_EQ(myWorldTexts, 1);
    // The lazor hit showed for its one frame, as one streak of two quads.
    EXPECT_EQ(renderer.myCalls.back().triangles, 4u);
    EXPECT_EQ(LazorHit::count(), 0u);
}

TEST_F(ScenePassesTest, DyingSceneHasNoGibsAndDrawsSmokeBeforeTextsAndLazors) {
    const core::PitchYaw look{0.0f, 0.0f};
    const Camera cam = camera(look);
    testsupport::RecordingRenderer renderer(&cam);
    ScenePasses passes(*myView, myBuilders, mySteps);
    Smoke::burst(1, Gib::BLOOD, myState.now(), {168, 8, 140}, nullptr);
    // Without this option the subtracting kit of the weapon marks is absent from the expected
    // calls. There is no sentry either, so the flush follows the world directly.
    myView->mySettings.myFlags &= ~Settings::WEAPON_MARKS;
    passes.dyingScene(renderer, true, myDevice);
    const std::vector<std::string> expected = {
        "world", "flush", "drawKitEmitSpec", "drawKitColorFilter", "drawKitAddColorFilter", "drawKitAddFilter",
    };
    EXPECT_EQ(renderer.ops(), expected);
}

TEST_F(ScenePassesTest, TracersOffStillDrawsHitsSparksAndFlares) {
    const core::PitchYaw look{0.0f, 0.0f};
    const Camera cam = camera(look);
    ScenePasses passes(*myView, myBuilders, mySteps);
    for (const bool tracers : {true, false}) {
        myView->mySettings.myFlags = tracers ? (myView->mySettings.myFlags | Settings::TRACERS)
                                             : (myView->mySettings.myFlags & ~Settings::TRACERS);
        // A shot fired right now puts the flare into the kit. The hit below is also made anew in
        // each round, since rendering deletes it.
        model::Sentry& gun = sentry(0.0f, 5);
        model::Lazor* lazor = new model::Lazor(&gun, {168, 8, 130}, {0, 0, 1});
        new LazorHit(model::LazorHit{nullptr, {168, 8, 140}, {0, 0, 1}, 0});
        testsupport::RecordingRenderer renderer(&cam);
        passes.renderLazors(renderer, myDevice);
        // Deleted before the next round, where sentry() destroys the gun this lazor was given a
        // pointer to.
        delete lazor;
        // Hit streak 2 quads, flare 9 beams, tracer beam and head 2 quads.
        EXPECT_EQ(renderer.myCalls.back().triangles, (2u + 9u + (tracers ? 2u : 0u)) * 2u) << tracers;
    }
}

TEST_F(ScenePassesTest, AHitBehindTheCameraIsDeletedUndrawn) {
    const core::PitchYaw look{0.0f, 0.0f};
    const Camera cam = camera(look);
    testsupport::RecordingRenderer renderer(&cam);
    ScenePasses passes(*myView, myBuilders, mySteps);
    new LazorHit(model::LazorHit{nullptr, {168, 8, 40}, {0, 0, 1}, 0});
    passes.renderLazors(renderer, myDevice);
    // The kit is still drawn, with nothing in it; the hit must go all the same, or unseen hits
    // would pile up in the list.
    EXPECT_EQ(renderer.myCalls.back().triangles, 0u);
    EXPECT_EQ(LazorHit::count(), 0u);
}

TEST_F(ScenePassesTest, SentryRecoilHeatAndFlareFollowTheLastShot) {
    const core::PitchYaw look{0.0f, 0.0f};
    const Camera cam = camera(look);
    ScenePasses passes(*myView, myBuilders, mySteps);
    struct Case {
        float ago;
        std::uint32_t ammunition;
        float recoil;
        float heat;
        bool flare;
    } cases[] = {
        {0.0f, 5, -0.2f, 1.0f, true},
        {0.02f, 5, -0.2f * (1.0f - 0.02f * 30), 1.0f, true},
        {0.03f, 5, -0.2f * (1.0f - 0.03f * 30), 1.0f, false},
        {1.0f / 30, 5, 0.0f, 1.0f, false},
        {2.0f, 0, 0.0f, 0.0f, false},
    };
    for (const Case& c : cases) {
        sentry(c.ago, c.ammunition);
        testsupport::RecordingRenderer still(&cam);
        testsupport::RecordingRenderer renderer(&cam);
        passes.renderSentries(renderer);
        // The same sentry with its last shot two seconds back has no recoil left, which gives the
        // rest position to compare with.
        sentry(2.0f, c.ammunition);
        passes.renderSentries(still);
        ASSERT_EQ(renderer.myCalls.size(), 4u);
        EXPECT_FLOAT_EQ(renderer.myCalls[3].model.heat, c.heat);
        // The barrel's z in its parent's frame moves by the recoil.
        const D3DXMATRIX& a = renderer.myCalls[3].world;
        const D3DXMATRIX& b = still.myCalls[3].world;
        // Row 3 of the matrix holds the translation. Subtracting the rest position cancels the
        // sentry's place and the pivots, leaving the recoil alone.
        const float dz = a.m[3][2] - b.m[3][2];
        EXPECT_NEAR(dz, c.recoil, 1e-4f) << c.ago;
        myView->myX.myMesh.clear();
        // Puts the sentry of this case back, since the comparison above replaced it with one at
        // rest.
        sentry(c.ago, c.ammunition);
        passes.renderSentryFlares(cam);
        // A flare is 9 beams of 4 vertices each, 36 in all. The mesh is shared and keeps growing,
        // so it is cleared before and after.
        EXPECT_EQ(myView->myX.myMesh.numVertices(), c.flare ? 36u : 0u) << c.ago;
        myView->myX.myMesh.clear();
    }
}

TEST_F(ScenePassesTest, BeastsDrawTheirFramesAndStepOncePerFootfall) {
    const core::PitchYaw look{0.0f, 0.0f};
    const Camera cam = camera(look);
    ScenePasses passes(*myView, myBuilders, mySteps);
    // The phase of the animation depends on the id, so the numbering starts over to make this test
    // independent of beasts created earlier.
    model::BeastBase::resetIds();
    model::Seeker* beast = model::Seeker::create({168, 0, 140});
    beast->myPose.myAimPoint = {168, 5, 140};
    beast->myPose.myBase = {168, 0, 140};
    int draws = 0;
    for (int tick = 0; tick < 120; ++tick) {
        // The test moves the clock itself: 120 ticks are two seconds, more than one full cycle of
        // either table entry.
        myState.myTick = static_cast<std::uint64_t>(tick);
        testsupport::RecordingRenderer renderer(&cam);
        passes.renderBeasts(renderer);
        draws += static_cast<int>(renderer.myCalls.size());
        ASSERT_EQ(renderer.myCalls[0].frames.from, beastAnimation(beast->id(), myState.now()).from);
    }
    EXPECT_EQ(draws, 120);
    int expected = 0;
    for (int tick = 0; tick < 120; ++tick) {
        // Asks the footfall function at the same times the pass saw, so a step that was lost or
        // played twice makes the counts differ.
        expected += beastFootfall(beast->id(), static_cast<float>(tick) / 60) ? 1 : 0;
    }
    EXPECT_EQ(mySteps.myCount, expected);
    // Keeps the comparison from passing as 0 == 0.
    EXPECT_GT(expected, 0);
}

TEST_F(ScenePassesTest, HudScenesRunOnlyForTheirOptions) {
    using S = Settings;
    // None of these options asks for the mission HUD, while any one of the three bits below is
    // enough by itself.
    EXPECT_FALSE(ScenePasses::missionHudScene(0x7F | S::HALF_FRAMERATE | S::HIGH_LIGHTING));
    for (std::uint32_t bit : {S::WEAPON, S::HELMET, S::HELMET_VISOR}) {
        EXPECT_TRUE(ScenePasses::missionHudScene(bit)) << bit;
    }
    // The weapon option does not count while dying; the helmet or its visor still does.
    EXPECT_FALSE(ScenePasses::dyingHudScene(S::WEAPON));
    EXPECT_TRUE(ScenePasses::dyingHudScene(S::HELMET));
    EXPECT_TRUE(ScenePasses::dyingHudScene(S::HELMET_VISOR));
}

TEST_F(ScenePassesTest, ViewModelsFlushOnlyWithWeaponOrHelmet) {
    const core::PitchYaw look{0.0f, 0.0f};
    const Camera cam = camera(look);
    ScenePasses passes(*myView, myBuilders, mySteps);
    LocalSim local;
    struct Case {
        std::uint32_t options;
        bool withWeapon;
        std::vector<std::string> ops;
    } cases[] = {
        // The pool has no models here, so only the flush and the kit draws show.
        {Settings::HELMET_VISOR, true, {}},
        {Settings::WEAPON, false, {}},
        {Settings::HELMET | Settings::HELMET_VISOR, false, {"flush"}},
        {Settings::WEAPON, true, {"flush", "drawKitAddColorFilterHud"}},
    };
    for (const Case& c : cases) {
        myView->mySettings.myFlags = c.options;
        testsupport::RecordingRenderer renderer(&cam);
        passes.viewModels(c.withWeapon, local, renderer, myDevice);
        EXPECT_EQ(renderer.ops(), c.ops) << c.options;
    }
    // Of the four cases only the last shows the weapon, so the counter was built once.
    EXPECT_EQ(myAmmoCounters, 1);
}

}  // namespace
}  // namespace dwek::vc
