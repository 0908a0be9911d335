// The motion tracker's content by upgrade, its screen transform, and the
// shared HUD queries it and the scene use.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <memory>

#include "model/BeastBase.h"
#include "model/Breaches.h"
#include "model/Character.h"
#include "model/Core.h"
#include "model/Door.h"
#include "model/Grid.h"
#include "model/Hero.h"
#include "model/Seeker.h"
#include "model/Sentry.h"
#include "model/State.h"
#include "tests/hud/RecordingTrackerBuilder.h"
#include "vc/hud/Tracker.h"
#include "vc/hud/Util.h"
#include "vc/render/Camera.h"
#include "vc/render/ShooterTracker.h"
#include "vc/render/XSoftMesh.h"

namespace dwek::vc {
namespace {

constexpr std::uint32_t bit(std::uint32_t n) {
    return 1u << n;
}

// A corridor with the hero in its middle, ten seconds into a mission
// without runtime, a character with chosen upgrades.
class TrackerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // One corridor along row 16, everything else solid.
        for (std::uint16_t& c : myState.myGrid.myCells) {
            c = 1;
        }
        for (std::uint32_t x = 1; x < 32; ++x) {
            myState.myGrid.cell(x, 16) = 0;
        }
        myState.myGrid.myStart = 1 + 16 * model::GRID_SIZE;
        hero().myPosition = {16 * 16 + 8, 0, 16 * 16 + 8};
        hero().myCharacter = &myCharacter;
        std::memset(myExplored, 0, sizeof myExplored);
        myState.myTick = 600;
    }
    void TearDown() override {
        model::BEASTS.clear();
        model::CORES.clear();
        model::DOORS.clear();
        model::SENTRIES.clear();
        model::BREACH_TIMERS.clear();
    }
    model::Hero& hero() { return myState.myHeroes[0]; }
    model::Core& addCore(std::uint32_t cell, std::uint8_t kind) {
        auto& core = model::CORES[cell];
        core = std::make_unique<model::Core>();
        core->myCell = cell;
        core->myKind = kind;
        // Against the wall of its cell, as consoles stand.
        core->myPosition = model::cellCenter(cell) + core::Vec3f{0, 0, 8};
        return *core;
    }
    testsupport::RecordingTrackerBuilder build() {
        testsupport::RecordingTrackerBuilder builder;
        buildTracker(myState, hero(), myShooters, myExplored, builder);
        return builder;
    }

    model::State myState;
    model::Character myCharacter;
    ShooterTracker myShooters;
    std::uint8_t myExplored[1089];
};

TEST_F(TrackerTest, WithoutUpgradesOnlyTheScopeAndTheCentreShow) {
    model::Seeker::create(hero().myPosition + core::Vec3f{20, 0, 0});
    const auto builder = build();
    ASSERT_EQ(builder.myCalls.size(), 2u);
    EXPECT_EQ(builder.myCalls[0].op, "begin");
    EXPECT_EQ(builder.myCalls[1].op, "end");
}

TEST_F(TrackerTest, FarBeastsShowOnTheRimOnlyWithLongRange) {
    myCharacter.myInstalledBits = bit(16);
    model::Seeker::create(hero().myPosition + core::Vec3f{0, 0, 100});
    model::Seeker::create(hero().myPosition + core::Vec3f{30, 0, 0});
    EXPECT_EQ(build().of("blip").size(), 1u);
    myCharacter.myInstalledBits |= bit(17);
    const auto blips = build().of("blip");
    ASSERT_EQ(blips.size(), 2u);
    const auto& far = blips[0].offset.z > 50 ? blips[0] : blips[1];
    EXPECT_NEAR(far.offset.length(), 80.0f, 1e-4f);
    EXPECT_FLOAT_EQ(far.scale, 0.5f);
    EXPECT_EQ(far.argb, 0x7FFFFFFFu);
    const auto& near = blips[0].offset.z > 50 ? blips[1] : blips[0];
    // Within 48 units the blip is doubled (no heartbeat: pulse 0).
    EXPECT_FLOAT_EQ(near.scale, 1.0f);
    EXPECT_EQ(near.argb, 0xFFFFFFFFu);
}

TEST_F(TrackerTest, TheMapShowsExploredCellsAndEverythingWithTheFullLayer) {
    EXPECT_TRUE(build().of("cell").empty());
    myCharacter.myInstalledBits = bit(18);
    EXPECT_TRUE(build().of("cell").empty());
    markVisited(myExplored, hero());
    const auto explored = build().of("cell");
    // Three cells of the corridor row around the hero.
    ASSERT_EQ(explored.size(), 3u);
    for (const auto& c : explored) {
        EXPECT_EQ(c.icon, ITrackerBuilder::SQUARE);
        // Both ends still lead on into unexplored corridor; the middle does not.
        const bool edge = std::fabs(c.offset.x) > 8.0f;
        EXPECT_EQ(c.argb, edge ? 0x7F3F3F3Fu : 0x7F5F5F5Fu) << c.offset.x;
    }
    myCharacter.myInstalledBits |= bit(23);
    // Every corridor cell within 80 units: the hero's and four each way.
    EXPECT_EQ(build().of("cell").size(), 9u);
}

TEST_F(TrackerTest, PathHintsLeadToDataThenReactorThenHome) {
    myCharacter.myInstalledBits = bit(24);
    const std::uint32_t row = 16 * model::GRID_SIZE;
    addCore(row + 10, model::Core::T_COOLANT);
    model::Core& data = addCore(row + 25, model::Core::T_DATA);
    auto blips = build().of("blip");
    ASSERT_EQ(blips.size(), 1u);
    EXPECT_EQ(blips[0].argb, 0xFF42CCFFu);
    EXPECT_GT(blips[0].offset.x, 0.0f);
    data.myState = 10.0f;
    // A reactor room ahead in the corridor, two rows deep.
    for (std::uint32_t z = 15; z <= 16; ++z) {
        for (std::uint32_t x = 17; x <= 23; ++x) {
            myState.myGrid.cell(x, z) = 0;
        }
    }
    myState.myGrid.myReactor = row + 20;
    // Only a coolant left: the hint hands over to the reactor panels, which
    // need mission times.
    EXPECT_TRUE(build().of("blip").empty());
    myState.myRuntime = std::make_unique<model::Breaches>(std::array<float, 4>{1, 2, 3, 4}.data(), 1u);
    blips = build().of("blip");
    ASSERT_EQ(blips.size(), 1u);
    EXPECT_EQ(blips[0].argb, 0xFFFF0028u);
    model::CORES.at(row + 10)->myState = 20.0f;
    blips = build().of("blip");
    ASSERT_EQ(blips.size(), 1u);
    EXPECT_EQ(blips[0].argb, 0xFFFF7F00u);
    EXPECT_LT(blips[0].offset.x, 0.0f);
}

TEST(TrackerRendererTest, ScreenTransformTurnsWithTheHeading) {
    TrackerRenderer2 renderer("tracker");
    renderer.myWidth = 100.0f;
    renderer.myCentre = {400.0f, 500.0f};
    renderer.myHeading[0] = 0.0f;
    renderer.myHeading[1] = 1.0f;
    const core::Vec2f east = renderer._toTracker({80, 5, 0});
    EXPECT_FLOAT_EQ(east.x, 450.0f);
    EXPECT_FLOAT_EQ(east.y, 500.0f);
    const core::Vec2f north = renderer._toTracker({0, 0, 80});
    EXPECT_FLOAT_EQ(north.x, 400.0f);
    EXPECT_FLOAT_EQ(north.y, 450.0f);
    // Turned a quarter: what lies ahead of the hero is always up.
    renderer.myHeading[0] = 1.0f;
    renderer.myHeading[1] = 0.0f;
    const core::Vec2f ahead = renderer._toTracker({80, 0, 0});
    EXPECT_NEAR(ahead.x, 400.0f, 1e-4f);
    EXPECT_NEAR(ahead.y, 450.0f, 1e-4f);
    EXPECT_EQ(&renderer._doorMesh(7), &renderer.mySquare);
    EXPECT_EQ(&renderer._doorMesh(ITrackerBuilder::DOOR_MOVING), &renderer.myDoorCycle);
}

TEST(TrackerColoursTest, DimAndDoneShades) {
    EXPECT_EQ(TRACKER_COLOURS[0].active, 0xFF42CCFFu);
    EXPECT_EQ(TRACKER_COLOURS[0].dimActive, 0xFF3299BFu);
    EXPECT_EQ(TRACKER_COLOURS[1].dimDone, 0xFF800014u);
    EXPECT_EQ(TRACKER_COLOURS[2].done, 0xFF3F3F3Fu);
}

using HudQueries = TrackerTest;

TEST_F(HudQueries, DoorPanelsShowTheDoorStateAndTheLockedAirlock) {
    const std::uint32_t row = 16 * model::GRID_SIZE;
    model::Door* broken = model::Door::create(row + 18, false, false);
    broken->myIntegrity = 0;
    model::Door* airlock = model::Door::create(row + 14, false, true);
    airlock->myIntegrity = 5;
    airlock->myOpen = 0.0f;
    myState.myGrid.myAirlock = airlock;
    addCore(row + 25, model::Core::T_COOLANT);
    const core::PitchYaw look{0.0f, 0.0f};
    CullStats stats;
    // High above, looking along +z: both doors lie ahead within the frustum.
    const Camera camera({16 * 16, 200, 100}, {1.0f, 0.5f, 528.0f, 1.5707964f}, look, stats);
    XSoftMesh kit;
    drawDoorControls(myState, camera, kit);
    ASSERT_EQ(kit.numVertices(), 4u * 16u);
    const auto* v = static_cast<const dxut::vf::posnormuv3::Vertex*>(kit.vertices());
    auto front = [&](int panel) { return core::Vec2f{v[panel * 16 + 1].uv[0], v[panel * 16 + 1].uv[1]}; };
    // The airlock (lower cell) first: its ship side (0) is locked, the other closed.
    EXPECT_EQ(front(0).x, 0.375f);
    EXPECT_EQ(front(1).x, 0.25f);
    EXPECT_EQ(front(2).x, 0.0f);
    EXPECT_EQ(front(3).x, 0.0f);
    EXPECT_EQ(front(3).y, 0.0f);
    float colour[4];
    doorIntegrityColour(*broken, colour);
    EXPECT_EQ(colour[0], 1.0f);
    EXPECT_EQ(colour[1], 0.0f);
}

}  // namespace
}  // namespace dwek::vc
