// The drawable world over small fixtures: hand-made materials for the level,
// shield, doors and cores, a small model table for the props, all drawn
// into a recording renderer.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "dxut/Texture.h"
#include "model/CellClasses.h"
#include "model/Core.h"
#include "model/Door.h"
#include "model/MissionRuntime.h"
#include "model/State.h"
#include "tests/gfx/PngBytes.h"
#include "tests/gfx/RecordingFixture.h"
#include "tests/render/MeshFileWriter.h"
#include "tests/render/RecordingRenderer.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"
#include "vc/anvil/Hammer.h"
#include "vc/render/Camera.h"
#include "vc/render/ModelPool.h"
#include "vc/render/TexturePool.h"
#include "vc/world/PresentationRandom.h"
#include "vc/world/ZoldeWorld.h"

using dwek::model::Core;
using dwek::model::Door;
using dwek::vc::ZoldeMaterial;
using dwek::vc::ZoldeMesh;
using dwek::vc::ZoldeWorld;
using testsupport::RecordingRenderer;

namespace {

constexpr float NOW_PER_TICK = 1.0f / 60.0f;

// Rounds to the nearest tick instead of truncating, so a product that falls just below a whole
// number still lands on the intended tick. 41 seconds becomes tick 2460.
uint32_t tickAt(float seconds) {
    return static_cast<uint32_t>(std::lround(seconds * 60.0f));
}

// Each material is its own heap object held by a unique_ptr, so its address stays the same when
// the vector grows. The tests rely on this, since they recognise a draw by comparing material
// pointers. The name only tells the materials apart for a reader.
void addMaterial(ZoldeMesh& mesh, const char* name) {
    mesh.myMaterials.emplace_back(std::make_unique<ZoldeMaterial>(name, name, nullptr, nullptr, nullptr));
}

// A runtime that only answers with its times, or with none.
class TimesRuntime : public dwek::model::MissionRuntime {
public:
    int status(const dwek::model::State&) const override { return RUNNING; }
    void update(dwek::model::State&, dwek::model::IEventTarget&) override {}
    void onCoreDone(float) override {}
    bool requestShields(float) override { return false; }
    // A null answer stands for a runtime that has no times to give, which is a different case from
    // a times object whose shield time says "not opened". The shield test needs both.
    const dwek::model::MissionTimes* times() const override { return myHasTimes ? &myTimes : nullptr; }

    dwek::model::MissionTimes myTimes;
    bool myHasTimes = true;
};

// The calls of one operation.
std::vector<RecordingRenderer::Call> callsOf(const RecordingRenderer& r, const std::string& op) {
    std::vector<RecordingRenderer::Call> calls;
    // Copies the matches in recorded order, so an index into the result is the draw order within
    // that operation. The copies also let a test pass in a temporary renderer, which is gone once
    // the full expression ends.
    for (const auto& c : r.myCalls) {
        if (c.op == op) {
            calls.push_back(c);
        }
    }
    return calls;
}

// Holds a state and a world that are filled by hand, so no model or texture is loaded. Time enters
// only through the state's tick, and what was drawn is read back from the recording renderer.
// Doors and cores sit in global storage outside the fixture, so they are cleared both before and
// after each test.
class ZoldeWorldTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Doors or cores left behind by an earlier test would add draws and upset the exact counts
        // below.
        Door::deleteAll();
        Core::deleteAll();
        // An open plus-shaped crossing around (10, 10) and a corridor along x
        // through (20, 10); everything else solid.
        for (uint32_t i = 0; i < dwek::model::GRID_CELLS; ++i) {
            myState.myGrid.myCells[i] = 0x0001;
        }
        // Cells 5 to 24 of row 10 are opened here and cells 5 to 14 of column 10 next. Cell (10,
        // 10) then has open neighbours on all four sides, but (20, 10) only at x 19 and 21, so the
        // two give different neighbour masks.
        for (uint32_t x = 5; x < 25; ++x) {
            myState.myGrid.cell(x, 10) = 0;
        }
        for (uint32_t y = 5; y < 15; ++y) {
            myState.myGrid.cell(10, y) = 0;
        }
        // The level gets two materials, and their order is the draw order the first test expects.
        // Every other group gets exactly one, so one door makes two draws and one core makes one.
        addMaterial(myWorld.myWorld, "floor");
        addMaterial(myWorld.myWorld, "wall");
        addMaterial(myWorld.myReactorShield, "shield");
        addMaterial(myWorld.myDoorLeft, "door left");
        addMaterial(myWorld.myDoorRight, "door right");
        addMaterial(myWorld.myAirlockDoorLeft, "airlock left");
        addMaterial(myWorld.myAirlockDoorRight, "airlock right");
        addMaterial(myWorld.myCores[Core::T_DATA], "data");
        addMaterial(myWorld.myCores[Core::T_COOLANT], "coolant");
        addMaterial(myWorld.myCores[Core::T_SENTRY], "sentry");
    }
    void TearDown() override {
        myState.myRuntime.reset();
        Door::deleteAll();
        Core::deleteAll();
    }

    // The cell index is the column plus the row times the grid size. The test doesn't own the door
    // it gets back: Door::deleteAll() clears it away.
    Door& door(uint32_t x, uint32_t y, float open) {
        Door* d = Door::create(x + dwek::model::GRID_SIZE * y, false, false);
        d->myOpen = open;
        return *d;
    }
    // Puts a core straight into the global table, bypassing any game rules for placing one. The
    // state is either Core::ACTIVE or the time in seconds at which the core finished.
    Core& core(uint32_t cell, uint8_t kind, uint8_t side, float state) {
        auto made = std::make_unique<Core>();
        made->myCell = cell;
        made->myKind = kind;
        made->mySide = side;
        made->myState = state;
        made->myPosition = dwek::model::cellCenter(cell);
        // The reference has to be taken before the move, because the unique_ptr is empty
        // afterwards. It ends when the cell's entry is replaced or the cores are deleted.
        Core& raw = *made;
        dwek::model::CORES[cell] = std::move(made);
        return raw;
    }
    // Draws one frame without a camera, so nothing is culled here; the culling test sets up its
    // own renderer with one. The recording is returned by value and can be examined after the
    // frame.
    RecordingRenderer render(float now) {
        myState.myTick = tickAt(now);
        RecordingRenderer r(nullptr);
        myWorld.render(myState, r);
        return r;
    }

    dwek::model::State myState;
    ZoldeWorld myWorld;
};

TEST_F(ZoldeWorldTest, DrawsLevelShieldDoorsCoresInThatOrder) {
    door(10, 10, 0.0f);
    // With 33 cells to a row, cell 10 + 33 * 6 = 208 is column 10, row 6, inside the open column.
    core(10 + 33 * 6, Core::T_DATA, 1, Core::ACTIVE);
    const RecordingRenderer r = render(1.0f);
    // Two level materials, the shield, the left and right leaf, then the core. The shield is drawn
    // even though the state has no runtime. Shield and core share one operation, so only the
    // position in this list tells them apart.
    EXPECT_EQ(r.ops(), (std::vector<std::string>{"drawMaterial", "drawMaterial", "drawMaterialTransformed",
                                                 "drawMaterialAt", "drawMaterialAt", "drawMaterialTransformed"}));
    EXPECT_EQ(r.myCalls[0].material, myWorld.myWorld.myMaterials[0].get());
    EXPECT_EQ(r.myCalls[1].material, myWorld.myWorld.myMaterials[1].get());
    EXPECT_EQ(r.myCalls[2].material, myWorld.myReactorShield.myMaterials[0].get());
    EXPECT_EQ(r.myCalls[3].material, myWorld.myDoorLeft.myMaterials[0].get());
    EXPECT_EQ(r.myCalls[4].material, myWorld.myDoorRight.myMaterials[0].get());
    EXPECT_EQ(r.myCalls[5].material, myWorld.myCores[Core::T_DATA].myMaterials[0].get());
}

TEST_F(ZoldeWorldTest, TheShieldRisesOverTwentySecondsOnceOpened) {
    struct Case {
        const char* name;
        bool runtime;
        bool times;
        float opened;
        float now;
        float rise;
    };
    // The shield climbs 12 units in 20 seconds, or 0.6 per second, and stays at 12. Opened at 10
    // and seen at 20 it has risen 10 * 0.6 = 6. The negative opening time needs its own check:
    // counted as a real time, -1 seen at 20 would give 21 seconds and a fully risen shield.
    const Case cases[] = {
        {"no runtime", false, false, 10.0f, 20.0f, 0.0f}, {"runtime without times", true, false, 10.0f, 20.0f, 0.0f},
        {"not opened", true, true, -1.0f, 20.0f, 0.0f},   {"at the opening", true, true, 10.0f, 10.0f, 0.0f},
        {"half way", true, true, 10.0f, 20.0f, 6.0f},     {"risen", true, true, 10.0f, 30.0f, 12.0f},
        {"long after", true, true, 10.0f, 100.0f, 12.0f},
    };
    for (const Case& c : cases) {
        // Drops the runtime of the previous case, so that a case without one really runs without
        // one.
        myState.myRuntime.reset();
        if (c.runtime) {
            auto runtime = std::make_unique<TimesRuntime>();
            runtime->myHasTimes = c.times;
            runtime->myTimes.myShieldTime = c.opened;
            myState.myRuntime = std::move(runtime);
        }
        const auto shield = callsOf(render(c.now), "drawMaterialTransformed");
        // No cores are placed in this test, so the shield is the only transformed draw.
        ASSERT_EQ(shield.size(), 1u) << c.name;
        const D3DXMATRIX& m = shield[0].world;
        // Row 3 of the matrix holds the move, with _42 as its height. The checks that follow want
        // everything else they look at to match the identity: no shift along x or z and no
        // scaling.
        EXPECT_NEAR(m._42, c.rise, 1e-4f) << c.name;
        EXPECT_EQ(m._41, 0.0f) << c.name;
        EXPECT_EQ(m._43, 0.0f) << c.name;
        EXPECT_EQ(m._11, 1.0f) << c.name;
        EXPECT_EQ(m._22, 1.0f) << c.name;
        EXPECT_EQ(m._33, 1.0f) << c.name;
        EXPECT_EQ(m._44, 1.0f) << c.name;
        EXPECT_EQ(shield[0].heat, 1.0f) << c.name;
        EXPECT_TRUE(shield[0].emissive) << c.name;
    }
}

TEST_F(ZoldeWorldTest, DoorLeavesSlideAlongTheCellClass) {
    // (20, 10) lies in a corridor along x; (10, 10) in a crossing.
    const uint32_t corridorMask = myState.myGrid.neighbourMask(20, 10, 0);
    const uint32_t crossingMask = myState.myGrid.neighbourMask(10, 10, 0);
    // With equal masks both cells would share one table entry, and the second class written below
    // would replace the first.
    ASSERT_NE(corridorMask, crossingMask);
    // The class table is global and indexed by neighbour mask, so both entries are kept here and
    // written back after the loop.
    const uint8_t savedCorridor = dwek::model::FLAGS256_CLASSES[corridorMask];
    const uint8_t savedCrossing = dwek::model::FLAGS256_CLASSES[crossingMask];
    // Choosing the classes directly makes the test independent of what the table normally holds
    // for these two masks.
    dwek::model::FLAGS256_CLASSES[corridorMask] = dwek::model::CLASS_TURNED_DOOR;
    dwek::model::FLAGS256_CLASSES[crossingMask] = dwek::model::CLASS_BREACH;

    struct Case {
        const char* name;
        uint32_t x;
        core::Vec3f left;
        core::Vec3f right;
        float yaw;
    };
    // Half open, each leaf stands 3.5 from the cell centre. The turned door is the other case
    // rotated by a quarter turn about y: the left leaf's (-3.5, 0, 0) becomes (0, 0, 3.5), and the
    // right leaf goes to the opposite side.
    const Case cases[] = {
        {"turned door", 20, {0.0f, 0.0f, 3.5f}, {0.0f, 0.0f, -3.5f}, 1.5707964f},
        {"other class", 10, {-3.5f, 0.0f, 0.0f}, {3.5f, 0.0f, 0.0f}, 0.0f},
    };
    for (const Case& c : cases) {
        // The door of the previous case would otherwise be drawn too and make four leaves instead
        // of two.
        Door::deleteAll();
        door(c.x, 10, 0.5f);
        const core::Vec3f centre = dwek::model::cellCenter(c.x + 33 * 10);
        const auto leaves = callsOf(render(5.0f), "drawMaterialAt");
        ASSERT_EQ(leaves.size(), 2u) << c.name;
        EXPECT_EQ(leaves[0].material, myWorld.myDoorLeft.myMaterials[0].get()) << c.name;
        EXPECT_EQ(leaves[1].material, myWorld.myDoorRight.myMaterials[0].get()) << c.name;
        // Same order as the draws: left leaf first, then right.
        const core::Vec3f expected[2] = {centre + c.left, centre + c.right};
        for (int i = 0; i < 2; ++i) {
            EXPECT_FLOAT_EQ(leaves[i].position.x, expected[i].x) << c.name << " leaf " << i;
            EXPECT_FLOAT_EQ(leaves[i].position.y, expected[i].y) << c.name << " leaf " << i;
            EXPECT_FLOAT_EQ(leaves[i].position.z, expected[i].z) << c.name << " leaf " << i;
            EXPECT_EQ(leaves[i].yaw, c.yaw) << c.name << " leaf " << i;
            // An ordinary door carries a shake even when it wasn't hit. The position checks above
            // show that it leaves the leaf at its rest place.
            EXPECT_TRUE(leaves[i].hasShake) << c.name;
        }
    }
    dwek::model::FLAGS256_CLASSES[corridorMask] = savedCorridor;
    dwek::model::FLAGS256_CLASSES[crossingMask] = savedCrossing;
}

TEST_F(ZoldeWorldTest, BrokenDoorsVanishAndTheAirlockNeverShakes) {
    // Integrity 0 means the door is gone. It is otherwise a normal closed door in an open cell, so
    // only its integrity can keep it from being drawn.
    Door& broken = door(10, 6, 0.0f);
    broken.myIntegrity = 0;
    Door& ordinary = door(10, 10, 0.0f);
    Door& airlock = door(20, 10, 0.0f);
    // What makes a door the airlock is this pointer in the grid, not anything set on the door
    // itself. It chooses the airlock materials and turns the shake off.
    myState.myGrid.myAirlock = &airlock;
    const float now = 10.0f;
    // Both were hit a moment ago.
    ordinary.myLastDamageTime = now - 0.1f;
    airlock.myLastDamageTime = now - 0.1f;

    const auto leaves = callsOf(render(now), "drawMaterialAt");
    // Three doors exist but only two are drawn, with two leaves each.
    ASSERT_EQ(leaves.size(), 4u);
    EXPECT_EQ(leaves[0].material, myWorld.myDoorLeft.myMaterials[0].get());
    EXPECT_EQ(leaves[1].material, myWorld.myDoorRight.myMaterials[0].get());
    EXPECT_EQ(leaves[2].material, myWorld.myAirlockDoorLeft.myMaterials[0].get());
    EXPECT_EQ(leaves[3].material, myWorld.myAirlockDoorRight.myMaterials[0].get());
    // The ordinary door shakes: both leaves by the same offset, which moves
    // them off their rest places.
    ASSERT_TRUE(leaves[0].hasShake);
    EXPECT_NE(leaves[0].shake.x, 0.0f);
    // One offset serves both leaves, so the door moves as a whole and no gap opens between them.
    EXPECT_EQ(leaves[0].shake.x, leaves[1].shake.x);
    const core::Vec3f centre = dwek::model::cellCenter(10 + 33 * 10);
    // The recorded position already includes the shake. A renderer that added the shake again
    // would move the leaf twice.
    EXPECT_FLOAT_EQ(leaves[0].position.y, centre.y + leaves[0].shake.y);
    // The airlock stands still.
    const core::Vec3f airlockCentre = dwek::model::cellCenter(20 + 33 * 10);
    for (int i = 2; i < 4; ++i) {
        EXPECT_FALSE(leaves[i].hasShake);
        EXPECT_FLOAT_EQ(leaves[i].position.y, airlockCentre.y);
        EXPECT_FLOAT_EQ(leaves[i].position.z, airlockCentre.z);
    }
    // The grid holds a plain pointer, and TearDown deletes the doors while the state still exists.
    myState.myGrid.myAirlock = nullptr;
}

TEST_F(ZoldeWorldTest, FinishedCoresCoolDownAndSentriesLightUp) {
    struct Case {
        const char* name;
        uint8_t kind;
        float state;
        float now;
        float heat;
        bool emissive;
    };
    // Data and coolant cores cool from 1 to 0 in the two seconds after their finish: finished at
    // 40 and seen at 41, the heat is 1 - 1/2 = 0.5. A sentry console goes the other way, from 0.35
    // up to 1, so after one second it is at 0.35 + 0.65 / 2 = 0.675. The emissive flag flips at
    // the finish itself, off for the first two kinds and on for the sentry.
    const Case cases[] = {
        {"active data core", Core::T_DATA, Core::ACTIVE, 41.0f, 1.0f, true},
        {"data core at its finish", Core::T_DATA, 40.0f, 40.0f, 1.0f, false},
        {"data core a second later", Core::T_DATA, 40.0f, 41.0f, 0.5f, false},
        {"data core two seconds later", Core::T_DATA, 40.0f, 42.0f, 0.0f, false},
        {"data core long after", Core::T_DATA, 40.0f, 60.0f, 0.0f, false},
        {"coolant core a second later", Core::T_COOLANT, 40.0f, 41.0f, 0.5f, false},
        {"active sentry console", Core::T_SENTRY, Core::ACTIVE, 41.0f, 0.35f, false},
        {"sentry console at its finish", Core::T_SENTRY, 40.0f, 40.0f, 0.35f, true},
        {"sentry console a second later", Core::T_SENTRY, 40.0f, 41.0f, 0.675f, true},
        {"sentry console two seconds later", Core::T_SENTRY, 40.0f, 42.0f, 1.0f, true},
    };
    for (const Case& c : cases) {
        Core::deleteAll();
        core(10 + 33 * 6, c.kind, 1, c.state);
        const auto draws = callsOf(render(c.now), "drawMaterialTransformed");
        // The first transformed draw is the shield, so the core is the one at index 1.
        ASSERT_EQ(draws.size(), 2u) << c.name;
        EXPECT_EQ(draws[1].material, myWorld.myCores[c.kind].myMaterials[0].get()) << c.name;
        EXPECT_NEAR(draws[1].heat, c.heat, 1e-5f) << c.name;
        EXPECT_EQ(draws[1].emissive, c.emissive) << c.name;
    }
}

TEST_F(ZoldeWorldTest, CoresFaceAwayFromTheirWall) {
    const float pi = 3.1415927f;
    struct Case {
        uint8_t side;
        float yaw;
    };
    // The yaw is pi plus a quarter turn for each side: side 1 gives 1.5 pi and side 3 gives 2.5
    // pi. Values past a full turn do no harm, since only sine and cosine are compared.
    const Case cases[] = {{0, pi}, {1, 1.5f * pi}, {2, 2.0f * pi}, {3, 2.5f * pi}};
    for (const Case& c : cases) {
        Core::deleteAll();
        const Core& placed = core(10 + 33 * 6, Core::T_COOLANT, c.side, Core::ACTIVE);
        const auto draws = callsOf(render(1.0f), "drawMaterialTransformed");
        ASSERT_EQ(draws.size(), 2u) << "side " << int(c.side);
        const D3DXMATRIX& m = draws[1].world;
        // RotationY then the move: row 0 is (cos, 0, -sin), row 3 the position.
        EXPECT_NEAR(m._11, std::cos(c.yaw), 1e-5f) << "side " << int(c.side);
        // The cosine alone can't tell side 1 from side 3, as it is 0 for both. The sine is -1 for
        // one and 1 for the other, which fixes the direction of the turn.
        EXPECT_NEAR(m._13, -std::sin(c.yaw), 1e-5f) << "side " << int(c.side);
        EXPECT_NEAR(m._31, std::sin(c.yaw), 1e-5f) << "side " << int(c.side);
        // The position must come through exactly. If the move were applied before the rotation, it
        // would be turned along with the core.
        EXPECT_EQ(m._41, placed.myPosition.x);
        EXPECT_EQ(m._42, placed.myPosition.y);
        EXPECT_EQ(m._43, placed.myPosition.z);
    }
}

TEST_F(ZoldeWorldTest, DoorsCoresAndPropsBehindTheCameraAreCulledAndCounted) {
    door(10, 10, 0.0f);
    door(20, 10, 0.0f);
    core(10 + 33 * 6, Core::T_DATA, 1, Core::ACTIVE);
    // A model made by hand, with only the bounds filled in, because the visibility test needs a
    // centre and a radius. It is declared outside the loop so that it lives through both frames.
    dwek::vc::ModelPool::Model crate("crate");
    crate.myMesh.myCenter = {0.0f, 1.0f, 0.0f};
    crate.myMesh.myRadius = 2.0f;
    dwek::vc::anvil::Entity placed;
    placed.position = {200.0f, 0.0f, 300.0f};
    myWorld.myProps.emplace_back(placed, crate, nullptr);
    // Far beyond every door along +z, looking further along +z.
    const core::Vec3f eye{200.0f, 8.0f, 400.0f};
    const dwek::vc::Camera::Projection projection{4.0f / 3.0f, 0.1f, 1000.0f, 1.0f};
    struct Case {
        const char* name;
        core::PitchYaw look;
        std::vector<std::string> drawn;
        uint32_t culled;
    };
    // Two doors give four leaves, followed by the core and the prop. Props therefore come last in
    // the frame.
    const std::vector<std::string> everything = {"drawMaterialAt", "drawMaterialAt",          "drawMaterialAt",
                                                 "drawMaterialAt", "drawMaterialTransformed", "drawModel"};
    // Yaw 0 looks along +z, away from everything placed; half a turn looks back at it. Culled
    // counts objects, not draws, so the limit is 4 although six draws disappear.
    const Case cases[] = {
        {"facing away", {0.0f, 0.0f}, {}, 4},
        {"facing them", {0.0f, 3.1415927f}, everything, 0},
    };
    for (const Case& c : cases) {
        // Fresh counters for each case. The camera reports into them, so shared ones would add up
        // across the two frames.
        dwek::vc::CullStats stats;
        const dwek::vc::Camera camera(eye, projection, c.look, stats);
        // Tick 60 is one second. The render() helper can't be used here because it draws without a
        // camera.
        myState.myTick = 60;
        RecordingRenderer r(&camera);
        myWorld.render(myState, r);
        // Level and shield are never culled.
        std::vector<std::string> expected = {"drawMaterial", "drawMaterial", "drawMaterialTransformed"};
        expected.insert(expected.end(), c.drawn.begin(), c.drawn.end());
        EXPECT_EQ(r.ops(), expected) << c.name;
        // Two doors, one core and one prop. A door is tested once for both leaves, and neither the
        // level nor the shield is counted.
        EXPECT_EQ(stats.tested, 4u) << c.name;
        EXPECT_EQ(stats.culled, c.culled) << c.name;
    }
}

// Props over a small model table: two skinned models and one without skins.
class ZoldeWorldPropsTest : public gfxtest::RecordingFixture {
protected:
    void SetUp() override {
        // The base fixture goes first here and last in TearDown, so its device and files exist for
        // as long as the pools are in use.
        RecordingFixture::SetUp();
        // Each inner pair of braces is one skin. "crate" has an emissive texture and three skins.
        // "bare" uses the same mesh file with neither, so any difference between their draws comes
        // from the table and not from the mesh.
        myFiles.myFiles[dwek::vc::ModelPool::SOURCE] = testsupport::crlfLines({
            "{",
            "{",
            "string name crate",
            "asset mesh models/crate.xmesh",
            "asset emit models/crate_e",
            "{",
            "asset albedo models/crate-01",
            "}",
            "{",
            "asset albedo models/crate-02",
            "}",
            "{",
            "asset albedo models/crate-03",
            "}",
            "}",
            "{",
            "string name bare",
            "asset mesh models/crate.xmesh",
            "}",
            "}",
        });
        // A single triangle is enough: it has an extent, so its bounds get a radius above zero.
        myFiles.myFiles["models/crate.xmesh"] = rendertest::meshFile({{0, 0, 0}, {2, 0, 0}, {0, 2, 0}}, 32, {0, 1, 2});
        for (const char* name :
             {"models/crate_e.png", "models/crate-01.png", "models/crate-02.png", "models/crate-03.png"}) {
            myFiles.myFiles[name] = gfxtest::pngFile(4, 4, 0x80);
        }
        // Without the table no entity would find a model, so the test stops here rather than
        // failing later on empty lists.
        ASSERT_TRUE(myModels.myBlock.load(dwek::vc::ModelPool::SOURCE));
    }
    void TearDown() override {
        // The pools are emptied while the base fixture's device is still there. The worlds are
        // locals of the tests and are already gone by now.
        myModels.clear();
        myTextures.clear();
        RecordingFixture::TearDown();
    }

    void entity(dwek::vc::anvil::Hammer& hammer, const char* className, core::Vec3f position, float yaw) {
        dwek::vc::anvil::Entity e;
        e.className = className;
        e.position = position;
        e.angles = {0.0f, yaw, 0.0f};
        hammer.myEntities.push_back(e);
    }
    // A world from a Hammer that carries only entities and lights.
    std::unique_ptr<ZoldeWorld> build(uint32_t seed) {
        dwek::vc::anvil::Hammer hammer(0.25f);
        // Crate i stands at x = 16 * i with yaw 0.5 * i, so every prop can be told from its
        // neighbours. Crate 3 is at x 48 with yaw 1.5.
        for (int i = 0; i < 8; ++i) {
            entity(hammer, "crate", {16.0f * i, 0.0f, 8.0f}, 0.5f * i);
        }
        // Two entities without a model sit between the crates and the bare one. They make no prop,
        // so the bare model becomes prop 8 and the last crate prop 9.
        entity(hammer, "func_target", {1.0f, 0.0f, 1.0f}, 0.0f);
        entity(hammer, "nothing", {2.0f, 0.0f, 2.0f}, 0.0f);
        entity(hammer, "bare", {3.0f, 0.0f, 3.0f}, 0.0f);
        entity(hammer, "crate", {4.0f, 0.0f, 4.0f}, 0.0f);
        hammer.myLights.push_back({{1.0f, 2.0f, 3.0f}, 0xFF102030u});
        // Skins are drawn from a shared generator. It is seeded right before the build, because
        // any draw in between would shift every choice after it.
        dwek::vc::locRandom.seed(seed);
        auto world = std::make_unique<ZoldeWorld>();
        // The Hammer is a local and ends with this function, so the world has to keep whatever it
        // needs from it for later frames.
        world->build(hammer, myTextures, myModels, myDevice);
        return world;
    }

    dwek::vc::TexturePool myTextures;
    dwek::vc::ModelPool myModels;
};

std::vector<std::string> albedoNames(const ZoldeWorld& world) {
    std::vector<std::string> names;
    for (const auto& prop : world.myProps) {
        // The dash holds the place of a prop without a skin, so names and props keep the same
        // index.
        names.push_back(prop.myAlbedo ? prop.myAlbedo->myAsset.text() : "-");
    }
    return names;
}

TEST_F(ZoldeWorldPropsTest, OneDrawPerFoundModelChoosesItsSkin) {
    std::unique_ptr<ZoldeWorld> world = build(7);
    // func_target and the unknown class make no prop; the bare model does.
    ASSERT_EQ(world->myProps.size(), 10u);
    // Eight found models with skins, one without, one more with: ten draws.
    dwek::vc::locRandom.seed(7);
    std::vector<std::string> expected;
    // Replays the generator to predict the skins. A draw of 5 gives 5 % 3 + 1 = 3, so crate-03.
    // The bare model uses up the ninth draw without having a skin to choose, and the last crate
    // depends on the tenth. The two entities without a model take no draw.
    for (int i = 0; i < 10; ++i) {
        const uint32_t draw = dwek::vc::locRandom.next();
        expected.push_back(i == 8 ? "-" : "models/crate-0" + std::to_string(draw % 3 + 1));
    }
    EXPECT_EQ(albedoNames(*world), expected);
    ASSERT_EQ(world->myLights.size(), 1u);
    EXPECT_EQ(world->myLights[0].colour, 0xFF102030u);
}

TEST_F(ZoldeWorldPropsTest, TheSameSeedGivesTheSamePropsAndSkins) {
    std::unique_ptr<ZoldeWorld> a = build(1234);
    std::unique_ptr<ZoldeWorld> b = build(1234);
    std::unique_ptr<ZoldeWorld> c = build(99);
    EXPECT_EQ(albedoNames(*a), albedoNames(*b));
    EXPECT_NE(albedoNames(*a), albedoNames(*c));
    ASSERT_EQ(a->myProps.size(), b->myProps.size());
    for (size_t i = 0; i < a->myProps.size(); ++i) {
        // Both worlds were built from the same pool, so equal models are the same object and
        // comparing pointers is enough.
        EXPECT_EQ(a->myProps[i].myModel, b->myProps[i].myModel);
        // Compares the bits of the matrices, which is stricter than comparing floats: the same
        // seed must give exactly the same placement.
        EXPECT_EQ(std::memcmp(&a->myProps[i].myWorld, &b->myProps[i].myWorld, sizeof(D3DXMATRIX)), 0);
    }
}

TEST_F(ZoldeWorldPropsTest, AModelWithoutSkinsDrawsWithoutAnAlbedo) {
    std::unique_ptr<ZoldeWorld> world = build(5);
    dwek::model::State state;
    RecordingRenderer r(nullptr);
    world->render(state, r);
    const auto models = callsOf(r, "drawModel");
    ASSERT_EQ(models.size(), 10u);
    // The bare model is the ninth prop.
    EXPECT_EQ(models[8].model.albedo, nullptr);
    EXPECT_EQ(models[8].model.emit, nullptr);
    // The draw points at the pool's own mesh and not at a copy.
    EXPECT_EQ(models[8].model.mesh, &world->myProps[8].myModel->myMesh);
    EXPECT_NE(models[0].model.albedo, nullptr);
    EXPECT_EQ(models[0].model.albedo, world->myProps[0].myAlbedo->myTexture);
    EXPECT_NE(models[0].model.emit, nullptr);
    EXPECT_EQ(models[0].model.heat, 0.0f);
}

TEST_F(ZoldeWorldPropsTest, PropsStandTurnedAtTheirEntity) {
    std::unique_ptr<ZoldeWorld> world = build(5);
    const auto& prop = world->myProps[3];
    // Entity 3: at (48, 0, 8) turned by yaw 1.5; the mesh's bounds centre is
    // added unturned.
    const core::Vec3f centre = world->myProps[3].myModel->myMesh.myCenter;
    // Only the move is added to the bounds centre, so 16 * 3 = 48 is simply added to its x. The
    // matrix below does carry the turn, so the two can't be derived from each other here.
    EXPECT_FLOAT_EQ(prop.myCentre.x, 48.0f + centre.x);
    EXPECT_FLOAT_EQ(prop.myCentre.z, 8.0f + centre.z);
    EXPECT_EQ(prop.myRadius, prop.myModel->myMesh.myRadius);
    EXPECT_GT(prop.myRadius, 0.0f);
    EXPECT_NEAR(prop.myWorld._11, std::cos(1.5f), 1e-6f);
    EXPECT_NEAR(prop.myWorld._13, -std::sin(1.5f), 1e-6f);
    EXPECT_EQ(prop.myWorld._41, 48.0f);
    EXPECT_EQ(prop.myWorld._43, 8.0f);
}

TEST_F(ZoldeWorldPropsTest, BuildLogsEveryGroupInItsOrder) {
    // Has to exist before the build, since it can only collect lines logged during its lifetime.
    dwektest::LogCapture log;
    std::unique_ptr<ZoldeWorld> world = build(5);
    std::vector<std::string> groups;
    for (const std::string& line : log.lines()) {
        // rfind with position 0 matches only at the start of the line. The prefix is 20 characters
        // long, which is where substr cuts to leave the group's name.
        if (line.rfind("dwek::vc::locLog(): ", 0) == 0) {
            groups.push_back(line.substr(20));
        }
    }
    // All nine groups are logged even though this Hammer carries no geometry. The cores come in
    // the order coolant, data, sentry.
    EXPECT_EQ(groups,
              (std::vector<std::string>{"myWorld", "myReactorShield", "myDoorLeft", "myDoorRight", "myAirlockDoorLeft",
                                        "myAirlockDoorRight", "myCores[model::Core::T_COOLANT]",
                                        "myCores[model::Core::T_DATA]", "myCores[model::Core::T_SENTRY]"}));
}

// Keeps what every visit was given.
class Visits : public dwek::vc::IPropVisitor {
public:
    struct Visit {
        int a;
        core::Vec3f centre;
        float radius;
        float x;
    };
    // Copies the centre and the radius, and takes only the x position from the matrix, which is
    // enough to recognise a prop because the entities differ in x.
    void visit(int a, const core::Vec3f& centre, float radius, const D3DXMATRIX& world) override {
        myVisits.push_back({a, centre, radius, world._41});
    }
    std::vector<Visit> myVisits;
};

TEST_F(ZoldeWorldPropsTest, VisitingGivesEveryPropInOrder) {
    std::unique_ptr<ZoldeWorld> world = build(5);
    Visits visits;
    // The number is handed through to every visit unchanged, so a caller can use it to mark its
    // own pass.
    world->visitProps(42, visits);
    ASSERT_EQ(visits.myVisits.size(), world->myProps.size());
    for (size_t i = 0; i < world->myProps.size(); ++i) {
        EXPECT_EQ(visits.myVisits[i].a, 42);
        EXPECT_EQ(visits.myVisits[i].centre.x, world->myProps[i].myCentre.x);
        EXPECT_EQ(visits.myVisits[i].radius, world->myProps[i].myRadius);
        EXPECT_EQ(visits.myVisits[i].x, world->myProps[i].myWorld._41);
    }
}

}  // namespace
