// Smoke, sparks, gibs, weapon marks and blood decals: their simulation on a
// hand-made grid, and the quads they build.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "dxut/Device.h"
#include "model/Door.h"
#include "model/Grid.h"
#include "model/MissionRuntime.h"
#include "model/RayHit.h"
#include "model/State.h"
#include "tests/render/RecordingRenderer.h"
#include "vc/flow/Settings.h"
#include "vc/render/Camera.h"
#include "vc/render/Gib.h"
#include "vc/render/LazorMarks.h"
#include "vc/render/MeshKit.h"
#include "vc/render/Smoke.h"
#include "vc/render/Soil.h"
#include "vc/render/Spark.h"
#include "vc/world/PresentationRandom.h"

namespace dwek::vc {
namespace {

constexpr float HALF_PI = 1.5707964f;
const Camera::Projection SCENE{4.0f / 3.0f, 0.5f, 528.0f, HALF_PI};

// Mission times the test sets by hand.
class FixedTimes : public model::MissionRuntime {
public:
    int status(const model::State&) const override { return RUNNING; }
    void update(model::State&, model::IEventTarget&) override {}
    void onCoreDone(float) override {}
    bool requestShields(float) override { return false; }
    const model::MissionTimes* times() const override { return &myTimes; }
    // Handed out by address, so a value a test writes here is seen by the next update.
    model::MissionTimes myTimes;
};

// Every cell solid but a block of open ones, x and z from lo to hi.
class OpenBlock : public ::testing::Test {
protected:
    // Both ends are included. Cells are 16 units wide, so open(1, 3) clears x and z from 16 to 64.
    void open(std::uint32_t lo, std::uint32_t hi) {
        for (std::uint32_t z = lo; z <= hi; ++z) {
            for (std::uint32_t x = lo; x <= hi; ++x) {
                myState.myGrid.cell(x, z) = 0;
            }
        }
    }
    void SetUp() override {
        for (std::uint16_t& c : myState.myGrid.myCells) {
            c = 1;
        }
        locRandom.seed(5);
    }
    // The effects live in static lists and the soil in a shared kit, so leftovers would show up in
    // the next test's counts. Smoke matters for the gib tests too, since flying gibs leave puffs.
    void TearDown() override {
        Smoke::deleteAll();
        Spark::deleteAll();
        Gib::deleteAll();
        LazorScore::deleteAll();
        LazorHit::deleteAll();
        soil::reset();
    }
    // Moves mission time on by 1/60 s without simulating anything; the effects are updated
    // separately.
    void frame() { ++myState.myTick; }

    model::State myState;
};

// Sizes at the two ends of a puff's life, and a zero speed that removes the random spread so
// velocities can be predicted.
constant::Float START("TEST_START", constant::unit::METERS, 2.0f);
constant::Float END("TEST_END", constant::unit::METERS, 6.0f);
constant::Float STILL("TEST_STILL", constant::unit::METERS, 0.0f);
// A puff points back to its kind, so the kinds stand at namespace scope where they outlive the
// puffs. The last member decides whether gravity acts.
const Smoke::Kind DRIFTING = {START, END, STILL, {0, 0, 0.25f, 0.25f}, false};
const Smoke::Kind FALLING = {START, END, STILL, {0, 0, 0.25f, 0.25f}, true};

using SmokeTest = OpenBlock;

TEST_F(SmokeTest, PuffsSlowByFrictionFallOnlyByKindAndInheritATenth) {
    const core::PitchYaw look{0.0f, 0.0f};
    CullStats stats;
    const Camera camera({8, 8, -40}, SCENE, look, stats);
    const core::Vec3f inherit{60.0f, 120.0f, 0.0f};
    Smoke::burst(1, DRIFTING, 0.0f, {8, 8, 8}, &inherit);
    Smoke::burst(1, FALLING, 0.0f, {8, 8, 8}, &inherit);
    // New puffs go to the end of the list, so the head is the one from the first burst.
    Smoke* drifting = Smoke::head();
    Smoke* falling = drifting->next();
    // With no random spread, the velocity is the inherited share alone.
    EXPECT_EQ(drifting->myVelocity, (core::Vec3f{6.0f, 12.0f, 0.0f}));
    Smoke::Sorted sorted;
    Smoke::updateAndSort(true, 0.0f, camera, sorted);
    // One step is 1/60 s. Friction takes 1/60 of the speed, 6 to 5.9, and the position then moves
    // by the new velocity, not the old one.
    EXPECT_FLOAT_EQ(drifting->myVelocity.x, 6.0f * (1.0f - 1.0f / 60));
    EXPECT_FLOAT_EQ(drifting->myVelocity.y, 12.0f * (1.0f - 1.0f / 60));
    EXPECT_FLOAT_EQ(drifting->myPosition.x, 8.0f + drifting->myVelocity.x / 60);
    // Gravity of 100 acts before friction: 12 - 1.667 = 10.333, then times 59/60 gives about
    // 10.161.
    EXPECT_FLOAT_EQ(falling->myVelocity.y, (12.0f - 100.0f / 60) * (1.0f - 1.0f / 60));
    EXPECT_EQ(sorted.size(), 2u);
}

// A puff lives one second. Its size runs between 2 and 6, so the middle is 2 + 4 * 0.5 = 4. Life
// changes the alpha alone, and values outside 0 to 1 are clamped.
TEST_F(SmokeTest, HalfwayThroughLifeIsHalfSizeAndHalfAlpha) {
    Smoke::burst(1, DRIFTING, 0.0f, {8, 8, 8}, nullptr);
    const Smoke& puff = *Smoke::head();
    EXPECT_FLOAT_EQ(puff.life(0.5f), 0.5f);
    EXPECT_FLOAT_EQ(puff.size(0.5f), 4.0f);
    EXPECT_EQ(Smoke::colour(puff.life(0.5f)), 0x80FFFFFFu);
    EXPECT_EQ(Smoke::colour(1.5f), 0xFFFFFFFFu);
    EXPECT_EQ(Smoke::colour(-0.1f), 0x00FFFFFFu);
}

TEST_F(SmokeTest, PausedPuffsStayPutAndAreStillSortedFarToNear) {
    const core::PitchYaw look{0.0f, 0.0f};
    CullStats stats;
    const Camera camera({8, 8, -40}, SCENE, look, stats);
    // The inherited tenth is 60 units a second, so a puff that moved while paused would be off by
    // about a unit after a single call.
    const core::Vec3f push{600.0f, 0.0f, 0.0f};
    Smoke::burst(1, DRIFTING, 0.0f, {8, 8, 8}, &push);
    Smoke::burst(1, DRIFTING, 0.0f, {8, 8, 40}, &push);
    Smoke::burst(1, DRIFTING, 0.0f, {8, 8, -60}, nullptr);  // behind the eye
    Smoke::Sorted sorted;
    for (int i = 0; i < 10; ++i) {
        // Emptied before each call so that the list holds the puffs of one frame.
        sorted.clear();
        Smoke::updateAndSort(false, 0.9f, camera, sorted);
    }
    EXPECT_EQ(Smoke::count(), 3u);
    EXPECT_EQ(Smoke::head()->myPosition, (core::Vec3f{8, 8, 8}));
    // The puff behind the eye still exists but is left out of the drawing order. The first entry
    // is the farthest, 80 units from the eye against 48, as blending needs.
    ASSERT_EQ(sorted.size(), 2u);
    EXPECT_EQ(sorted.begin()->second->myPosition.z, 40.0f);
    sorted.clear();
    // Age is checked even while paused, so passing one second removes all three.
    Smoke::updateAndSort(false, 1.01f, camera, sorted);
    EXPECT_EQ(Smoke::count(), 0u);
}

// The roll is passed in as its sine and cosine. Whatever it is, the corners of a quad of size 4
// must lie in the plane across the view direction, at half the diagonal, 2 * sqrt(2), from the
// centre.
TEST_F(SmokeTest, QuadFacesTheCameraWhateverItsTurn) {
    const core::PitchYaw look{0.4f, -1.1f};
    CullStats stats;
    const Camera camera({0, 8, 0}, SCENE, look, stats);
    dxut::soft::Mesh2<dxut::vf::poscoluvnorm3::Vertex> mesh;
    const core::Vec3f at{5, 6, 7};
    Smoke::_buildQuad(DRIFTING, 4.0f, at, 0x80FFFFFFu, camera, std::sin(0.3f), std::cos(0.3f), mesh);
    ASSERT_EQ(mesh.numVertices(), 4u);
    const auto* v = static_cast<const dxut::vf::poscoluvnorm3::Vertex*>(mesh.vertices());
    for (int i = 0; i < 4; ++i) {
        const core::Vec3f offset = core::Vec3f{v[i].position[0], v[i].position[1], v[i].position[2]} - at;
        EXPECT_NEAR(offset.dot(camera.forward()), 0.0f, 1e-5f);
        EXPECT_NEAR(offset.length(), 2.0f * std::sqrt(2.0f), 1e-5f);
        EXPECT_FLOAT_EQ(v[i].normal[0], camera.forward().x);
        EXPECT_EQ(v[i].colour, 0x80FFFFFFu);
    }
    EXPECT_EQ(v[1].uv[1], 0.0f);
    EXPECT_EQ(v[0].uv[1], 0.25f);
}

using SparkTest = OpenBlock;

// One spark of the burst, set moving by hand.
Spark& aimedSpark(const core::Vec3f& at, const core::Vec3f& velocity) {
    Spark::deleteAll();
    Spark::burst(0, at, 0.0f);
    // A spark unlinks itself when deleted, which is what lets this loop end with the head alone.
    while (Spark::head()->next()) {
        delete Spark::head()->next();
    }
    Spark& spark = *Spark::head();
    spark.myVelocity = velocity;
    // Well past the times used here, since the shield test updates at 30 s a spark born at 0.
    spark.myDeath = 100.0f;
    return spark;
}

// The wall face is at x = 64 and one step of 60 / 60 = 1 unit takes the spark from 63 right onto
// it. It is stopped 0.01 short, so the next step starts in open space. Gravity is added before the
// bounce, so the fall of 100 / 60 is scaled by 0.75 along with the rest.
TEST_F(SparkTest, HeadOnIntoAWallComesBackAtThreeQuartersSpeed) {
    open(1, 3);
    Spark& spark = aimedSpark({63.0f, 8.0f, 40.0f}, {60.0f, 0.0f, 0.0f});
    Spark::updateAll(myState);
    EXPECT_NEAR(spark.myPosition.x, 64.0f - 0.01f, 1e-4f);
    EXPECT_FLOAT_EQ(spark.myVelocity.x, -45.0f);
    EXPECT_FLOAT_EQ(spark.myVelocity.y, -100.0f / 60 * 0.75f);
    // Mirroring flips the part along the normal and keeps the rest; the loss of speed is applied
    // elsewhere.
    EXPECT_EQ(reflect({0, 1, 0}, {1, -2, 3}), (core::Vec3f{1, 2, 3}));
}

// Each spark steps from x = 38.5 to 39.5, across the side of the box around the reactor, and a
// negative x velocity afterwards means it bounced. The walls of the opened block are too far away
// to cause that.
TEST_F(SparkTest, ShieldBoxRisesTwelveOverTwentySecondsAfterOpening) {
    open(1, 5);
    myState.myGrid.myReactor = 3 + 3 * model::GRID_SIZE;  // centre (56, 56)
    auto runtime = std::make_unique<FixedTimes>();
    // Taken before the pointer is moved into the state; the object stays where it is, so the
    // reference remains good until the runtime is reset.
    FixedTimes& times = *runtime;
    myState.myRuntime = std::move(runtime);
    struct Case {
        float shieldTime;
        float y;
        bool hits;
    } cases[] = {
        {-1.0f, 6.0f, true},                         // closed: the box stands 0-16
        {-1.0f, 14.0f, true}, {10.0f, 6.0f, false},  // 20 s after opening it stands 12-28
        {10.0f, 14.0f, true}, {25.0f, 6.0f, true},   // 5 s after opening the floor area is still blocked
    };
    // Mission time is 30 s, so a shield time of 10 means open for 20 s and 25 means open for 5 s.
    // In the latter case the spark at height 6 still hits, as the box has not yet risen past it.
    myState.myTick = 30 * 60;
    for (const Case& c : cases) {
        times.myTimes.myShieldTime = c.shieldTime;
        Spark& spark = aimedSpark({38.5f, c.y, 56.0f}, {60.0f, 0.0f, 0.0f});
        Spark::updateAll(myState);
        EXPECT_EQ(spark.myVelocity.x < 0.0f, c.hits) << c.shieldTime << " " << c.y;
    }
    myState.myRuntime.reset();
}

TEST_F(SparkTest, BurstsDrawTheirRangesAndRenderThinningStreaks) {
    open(1, 3);
    Spark::burst(2, {40, 8, 40}, 1.0f);
    EXPECT_EQ(Spark::count(), 16u);
    for (Spark* s = Spark::head(); s; s = s->next()) {
        // The ranges include the lower end and exclude the upper. Death is a point in time: born
        // at 1 s with a life of 0.25 to 1 s gives 1.25 to 2.
        EXPECT_GE(s->myAspect, 0.125f);
        EXPECT_LT(s->myAspect, 1.0f);
        EXPECT_GE(s->myDeath, 1.25f);
        EXPECT_LT(s->myDeath, 2.0f);
        const float speed = s->myVelocity.length();
        EXPECT_GE(speed, 8.0f - 1e-4f);
        EXPECT_LT(speed, 32.0f);
    }
    EXPECT_EQ(Spark::uvRect(2)[1], 49.0f / 128);
    const core::PitchYaw look{0.0f, 0.0f};
    CullStats stats;
    const Camera camera({40, 8, 20}, SCENE, look, stats);
    // Back to the moment of birth, 1 s, so none has expired and all sixteen reach the mesh with
    // eight vertices apiece.
    myState.myTick = 60;
    Spark::updateAll(myState);
    XSoftMesh mesh;
    Spark::renderAll(myState, camera, mesh);
    EXPECT_EQ(mesh.numVertices(), 16u * 8u);
}

using GibTest = OpenBlock;

// Stands in for the sound system and notes where each impact was heard.
class Impacts : public IGibImpacts {
public:
    void playGib(const core::Vec3f&, const core::Vec3f& at) override { myAt.push_back(at); }
    std::vector<core::Vec3f> myAt;
};

TEST_F(GibTest, SpawnsSixteenAndNeverUsesTheLastAtlasCell) {
    Gib::spawn({40, 8, 40});
    EXPECT_EQ(Gib::count(), 16u);
    for (Gib* g = Gib::head(); g; g = g->next()) {
        EXPECT_GE(g->mySpin, 1.0f);
        EXPECT_LT(g->mySpin, 20.0f);
        EXPECT_LT(std::fabs(g->myVelocity.x), 50.0f + 1e-4f);
    }
    // The atlas is four cells by four. Two hundred ids go round it many times, so a wrap that let
    // in the sixteenth cell would be caught.
    for (std::uint32_t id = 0; id < 200; ++id) {
        float uv[4];
        Gib::uvRect(id, uv);
        EXPECT_FALSE(uv[0] == 0.75f && uv[1] == 0.75f) << id;
        EXPECT_FLOAT_EQ(uv[2] - uv[0], 0.25f);
    }
}

TEST_F(GibTest, FlyingGibTrailsFallingBloodEveryInterval) {
    open(1, 3);
    Gib::spawn({40, 8, 40});
    // One gib is enough, and the puffs of the other fifteen would spoil the count.
    while (Gib::head()->next()) {
        delete Gib::head()->next();
    }
    Gib::head()->myVelocity = {};
    Impacts impacts;
    // Two frames last 0.0333 s and one 0.0167 s, so the 0.03 s interval is met on frames 1, 3, 5,
    // 7 and 9, which makes five puffs.
    for (int i = 0; i < 10; ++i) {
        frame();
        Gib::updateAll(myState, {}, impacts);
    }
    EXPECT_TRUE(impacts.myAt.empty());
    // One puff on the first frame, then one whenever 0.03 s have passed:
    // every second frame.
    EXPECT_EQ(Smoke::count(), 5u);
    EXPECT_TRUE(Smoke::head()->myKind->falls);
}

// The sound marks the start of a contact, not each frame of it. myTouching remembers the contact,
// and a frame without one clears it, so the next landing is heard again.
TEST_F(GibTest, SkiddingSoundsOnceAndAgainAfterAFrameInTheAir) {
    open(1, 3);
    Gib::spawn({40, 0.01f, 40});
    while (Gib::head()->next()) {
        delete Gib::head()->next();
    }
    Gib& gib = *Gib::head();
    gib.myVelocity = {60.0f, 0.0f, 0.0f};
    Impacts impacts;
    for (int i = 0; i < 5; ++i) {
        frame();
        Gib::updateAll(myState, {}, impacts);
    }
    EXPECT_EQ(impacts.myAt.size(), 1u);
    EXPECT_TRUE(gib.myMoving);
    // Lifted clear of the floor with no vertical speed, the gib can't reach it again within the
    // next frame.
    gib.myPosition.y = 8.0f;
    gib.myVelocity.y = 0.0f;
    frame();
    Gib::updateAll(myState, {}, impacts);
    EXPECT_FALSE(gib.myTouching);
    gib.myPosition.y = 0.01f;
    // One frame at this speed covers about 0.17 units, more than the 0.01 left to the floor.
    gib.myVelocity.y = -10.0f;
    frame();
    Gib::updateAll(myState, {}, impacts);
    EXPECT_EQ(impacts.myAt.size(), 2u);
}

// The camera at z = 20 is turned to face -z, which puts the gibs at z = 40 behind it. The call
// with GIBS_STAY comes first because the one without it destroys them.
TEST_F(GibTest, LookingAwayDeletesGibsUnlessTheyStay) {
    Gib::spawn({40, 1, 40});
    const core::PitchYaw away{0.0f, 3.1415927f};
    CullStats stats;
    const Camera camera({40, 8, 20}, SCENE, away, stats);
    XSoftMesh mesh;
    Gib::renderAll(camera, Settings::GIBS_STAY, mesh);
    EXPECT_EQ(Gib::count(), 16u);
    Gib::renderAll(camera, 0, mesh);
    EXPECT_EQ(Gib::count(), 0u);
    EXPECT_EQ(mesh.numVertices(), 0u);
}

using MarksTest = OpenBlock;

TEST_F(MarksTest, ScoresOnDoorLeavesSlideApartWithTheDoor) {
    model::Door door;
    door.myWord = 2 + 2 * model::GRID_SIZE;
    model::RayHit left;
    left.point = {40, 8, 40};
    left.normal = {0, 0, -1};
    left.entity = &door;
    left.material = "door_left";
    model::RayHit right = left;
    right.material = "door_right";
    const LazorScore onLeft(0.0f, left);
    const LazorScore onRight(0.0f, right);
    const core::Vec3f rest = onLeft.position(myState.myGrid);
    EXPECT_EQ(rest, onRight.position(myState.myGrid));
    door.myOpen = 0.5f;
    EXPECT_FLOAT_EQ(onLeft.position(myState.myGrid).x - rest.x, 3.5f);
    EXPECT_FLOAT_EQ(onRight.position(myState.myGrid).x - rest.x, -3.5f);
    door.myOpen = 0.0f;
    EXPECT_EQ(onLeft.position(myState.myGrid), rest);
}

// Keeps the colour of the first vertex of every kit drawn.
class ColourRecorder : public testsupport::RecordingRenderer {
public:
    using RecordingRenderer::RecordingRenderer;
    void drawKitSubColorFilter(IMeshKit& kit, IDirect3DTexture9* albedo, dxut::Device& device) override {
        // The vertices have to be read during the call, since renderAll empties the kit once it
        // has drawn. A kit with no vertices is noted as colour 0, without reading its first
        // vertex.
        RecordingRenderer::drawKitSubColorFilter(kit, albedo, device);
        const auto* v = static_cast<const dxut::vf::prelit3::Vertex*>(kit.mesh().vertices());
        myColours.push_back(kit.mesh().numVertices() ? v[0].colour : 0u);
    }
    std::vector<D3DCOLOR> myColours;
};

TEST_F(MarksTest, ScoresFadeToBlackAndOnlyAxisNormalsBuildQuads) {
    open(1, 3);
    const core::PitchYaw look{0.0f, 0.0f};
    CullStats stats;
    const Camera camera({40, 8, 20}, SCENE, look, stats);
    ColourRecorder renderer(&camera);
    PrelitKit kit("marks");
    dxut::Device device{nullptr, nullptr};
    model::RayHit wall;
    wall.point = {40, 8, 48};
    wall.normal = {0, 0, -1};
    // The new mark enters the static list by itself; it is freed there when it expires or by
    // deleteAll in TearDown.
    new LazorScore(0.0f, wall);
    model::RayHit slanted = wall;
    slanted.normal = core::Vec3f{0, 1, -1}.normalized();
    new LazorScore(0.0f, slanted);
    // 150 ticks are 2.5 s of a 10 s life, so the grey is 255 * 0.75 = 191.25, cut to 191 or 0xBF.
    myState.myTick = 150;
    LazorScore::renderAll(renderer, myState, kit, nullptr, device);
    ASSERT_EQ(renderer.ops(), (std::vector<std::string>{"drawKitSubColorFilter"}));
    // Only the wall mark is built, a quarter through its life: grey 191, opaque.
    EXPECT_EQ(renderer.myCalls[0].triangles, 2u);
    EXPECT_EQ(renderer.myColours[0], 0xFFBFBFBFu);
    EXPECT_EQ(kit.myMesh.numVertices(), 0u);
    // At 11 s both marks have expired, the slanted one that never made a quad included. The draw
    // call is still issued, with no triangles.
    myState.myTick = 11 * 60;
    LazorScore::renderAll(renderer, myState, kit, nullptr, device);
    EXPECT_EQ(LazorScore::count(), 0u);
    EXPECT_EQ(renderer.myCalls[1].triangles, 0u);
}

TEST_F(MarksTest, ScoreQuadIsASquareInTheWallFacingItsNormal) {
    dxut::soft::Mesh2<dxut::vf::prelit3::Vertex> mesh;
    const core::Vec3f normals[] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const core::Vec3f& n : normals) {
        // Without this the vertices read below would still be those of the first normal.
        mesh.clear();
        ASSERT_TRUE(LazorScore::_buildQuad(0xFFFFFFFFu, {10, 10, 10}, 0.7f, n, mesh));
        const auto* v = static_cast<const dxut::vf::prelit3::Vertex*>(mesh.vertices());
        core::Vec3f p[4];
        for (int i = 0; i < 4; ++i) {
            p[i] = {v[i].position[0], v[i].position[1], v[i].position[2]};
            EXPECT_NEAR((p[i] - core::Vec3f{10, 10, 10}).dot(n), 0.0f, 1e-5f);
        }
        EXPECT_NEAR((p[1] - p[0]).length(), 4.0f, 1e-5f);
        // Clockwise seen from the normal's side, which in the left-handed
        // world puts (p1 - p0) x (p2 - p0) along the normal.
        EXPECT_GT((p[1] - p[0]).cross(p[2] - p[0]).dot(n), 0.0f);
    }
}

using SoilTest = OpenBlock;

// One byte of flags per cell, indexed row by row with z as the row, as addCell reads them.
struct Marks {
    std::uint8_t cells[model::GRID_CELLS] = {};
    void mark(std::uint32_t x, std::uint32_t z) { cells[z * model::GRID_SIZE + x] = soil::MARK_BLOODY; }
};

TEST_F(SoilTest, CorridorCellGetsFloorCeilingAndItsTwoWalls) {
    for (std::uint32_t x = 1; x <= 3; ++x) {
        myState.myGrid.cell(x, 1) = 0;
    }
    Marks marks;
    marks.mark(2, 1);
    // The hero came near it too.
    marks.cells[1 * model::GRID_SIZE + 2] |= 1;
    // The cell also carries a second flag, so blood must be found by testing its bit and not by
    // comparing the whole byte.
    soil::addCell(myState.myGrid, marks.cells, 2, 1);
    const auto& mesh = soil::kit().myMesh;
    // Floor, ceiling and two walls of four vertices each, in that order. Every quad stands 0.1
    // inside the cell, which spans z from 16 to 32, so that it doesn't coincide with the surface
    // behind it.
    ASSERT_EQ(mesh.numVertices(), 16u);
    const auto* v = static_cast<const dxut::vf::texture3::Vertex*>(mesh.vertices());
    EXPECT_FLOAT_EQ(v[0].position[1], 0.1f);
    EXPECT_FLOAT_EQ(v[4].position[1], 15.9f);
    EXPECT_FLOAT_EQ(v[8].position[2], 16.1f);
    EXPECT_FLOAT_EQ(v[12].position[2], 31.9f);
    EXPECT_EQ(v[0].uv[0], 0.25f);
    EXPECT_EQ(soil::cellCount(), 1u);
}

// The middle cell has no solid neighbour, so its own mark yields just floor and ceiling. Once the
// neighbour at (2, 1) is marked too, a third quad appears at their border z = 32, set 0.1 to the
// neighbour's side.
TEST_F(SoilTest, RoomCentreIsWallLikeSoWallsFollowTheMarks) {
    open(1, 3);
    Marks marks;
    marks.mark(2, 2);
    soil::addCell(myState.myGrid, marks.cells, 2, 2);
    EXPECT_EQ(soil::kit().myMesh.numVertices(), 8u);
    // Empties the shared kit, so the second count starts from zero.
    soil::reset();
    marks.mark(2, 1);
    soil::addCell(myState.myGrid, marks.cells, 2, 2);
    ASSERT_EQ(soil::kit().myMesh.numVertices(), 12u);
    const auto* v = static_cast<const dxut::vf::texture3::Vertex*>(soil::kit().myMesh.vertices());
    EXPECT_FLOAT_EQ(v[8].position[2], 31.9f);
}

// Corner cells have neighbours at -1 and 33, outside the grid and the mark array, which must not
// be read. No vertex may leave the 33 * 16 = 528 units of the grid.
TEST_F(SoilTest, GridCornersStayInside) {
    open(0, 32);
    Marks marks;
    marks.mark(0, 0);
    marks.mark(32, 32);
    soil::addCell(myState.myGrid, marks.cells, 0, 0);
    soil::addCell(myState.myGrid, marks.cells, 32, 32);
    for (unsigned i = 0; i < soil::kit().myMesh.numVertices(); ++i) {
        const auto* v = static_cast<const dxut::vf::texture3::Vertex*>(soil::kit().myMesh.vertices()) + i;
        EXPECT_GE(v->position[0], 0.0f);
        EXPECT_LE(v->position[0], 528.0f);
    }
    EXPECT_EQ(soil::cellCount(), 2u);
}

}  // namespace
}  // namespace dwek::vc
