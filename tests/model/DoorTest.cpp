/*
 * Builds a one-row corridor with an airlock and an ordinary door, then drives them through the
 * model's door events and the door update alone. A recording listener collects event names, so the
 * tests check both the door's fields and which events were forwarded, and how often. Two further
 * tests need no fixture: one fills the shared core map by hand and reads the coolant share, the
 * other checks the joint offsets of a lone sentry.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "ModelTestSupport.h"
#include "model/Character.h"
#include "model/Core.h"
#include "model/Door.h"
#include "model/Model.h"
#include "model/Sentry.h"

namespace dwek::model {
namespace {

class DoorFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(test::loadProjectFlagInfo());
        myModel.myListener = &myListener;
        // A corridor along x; the start cell at its west end, the airlock next
        // to it, an ordinary door further on.
        myModel.myState.myGrid = test::gridFrom({"........"});
        Grid& g = myModel.myState.myGrid;
        g.myStart = (1 + 33) | START_SIDE_BIT;
        // A cell's index is x + 33 * y, so this airlock is cell 35. The type sits in the high
        // byte, and the zero low byte keeps the cell open. Types must be written before spawn(),
        // because the tests look up the doors it creates.
        g.cell(2, 1) = CELL_AIRLOCK << 8;
        g.cell(5, 1) = CELL_DOOR << 8;
        g.spawn();
        myRuntimeTimes[0] = myRuntimeTimes[1] = -1.0f;
    }
    void TearDown() override { myModel.myState.clear(); }

    // Runs the door update alone, as the tick does.
    void step(int ticks) {
        for (int i = 0; i < ticks; ++i) {
            // The tick counter is advanced by hand because the full state tick does not run here.
            ++myModel.myState.myTick;
            Door::updateAll(myModel.myState, myModel);
        }
    }

    Model myModel;
    test::RecordingListener myListener;
    float myRuntimeTimes[2];
};

// Brackets the length of a stroke: after 79 updates the door is still short of 1, after 81 it is
// exactly 1. The ten further updates would expose a stop event that repeats while the door rests
// at its end.
TEST_F(DoorFixture, StrokesStopOnceAtEachEnd) {
    Door* door = Door::find(5 + 33);
    ASSERT_NE(door, nullptr);
    door->myOpen = 0.0f;
    door->myTargetOpen = 0;
    myModel.onDoorToggled(5 + 33);
    EXPECT_EQ(door->myTargetOpen, 1);
    step(79);
    EXPECT_LT(door->myOpen, 1.0f);
    step(2);
    EXPECT_EQ(door->myOpen, 1.0f);
    step(10);
    size_t stops = 0;
    for (const std::string& e : myListener.myEvents) {
        stops += e == "onDoorStopped";
    }
    EXPECT_EQ(stops, 1u);
}

TEST_F(DoorFixture, DamageBreaksOpenAndRespectsTheInterval) {
    Door* door = Door::find(5 + 33);
    door->myOpen = 0.0f;
    door->myTargetOpen = 0;
    myModel.myState.myTick = 120;
    myModel.onDoorDamaged(door);
    myModel.onDoorDamaged(door);  // inside the damage interval
    EXPECT_EQ(door->myIntegrity, Door::INTEGRITY.myValue - 1);
    EXPECT_EQ(std::count(myListener.myEvents.begin(), myListener.myEvents.end(), "onDoorDamaged"), 1);
    // Starts at 1 because one hit has already landed. Each step of 61 ticks clears the damage
    // interval, so the last hit brings the integrity to exactly 0, and the door stands fully open
    // without a single door update.
    for (uint32_t hit = 1; hit < Door::INTEGRITY.myValue; ++hit) {
        myModel.myState.myTick += 61;
        myModel.onDoorDamaged(door);
    }
    EXPECT_EQ(door->myIntegrity, 0u);
    EXPECT_EQ(door->myOpen, 1.0f);
    const uint8_t target = door->myTargetOpen;
    myModel.onDoorToggled(5 + 33);
    EXPECT_EQ(door->myTargetOpen, target) << "a broken door ignores toggles";
    EXPECT_EQ(myListener.myEvents.back(), "onDoorToggled") << "the toggle is still forwarded";

    Door stray;  // not in the door map: neither damaged nor forwarded
    stray.myIntegrity = 5;
    myModel.onDoorDamaged(&stray);
    EXPECT_EQ(stray.myIntegrity, 5u);
    EXPECT_EQ(myListener.myEvents.back(), "onDoorToggled");
}

// Ninety updates outlast a full stroke of about 80, so an open value of 1 afterwards means the
// airlock was held. Once the hero stands in cell (4, 1), beyond the airlock at (2, 1), one update
// turns the target and the next ninety finish closing.
TEST_F(DoorFixture, AirlockClosesBehindTheMarines) {
    Grid& g = myModel.myState.myGrid;
    ASSERT_NE(g.myAirlock, nullptr);
    EXPECT_EQ(g.myAirlock->myOpen, 0.0f) << "the airlock starts closed";
    Character character;
    Hero& hero = myModel.myState.myHeroes[0];
    hero.reset(cellCenter(g.startCell()), &character);
    myModel.onDoorToggled(g.myAirlock->cell());
    step(90);
    EXPECT_EQ(g.myAirlock->myOpen, 1.0f) << "held open while a marine stands in the start cell";
    hero.myPosition = cellCenter(4 + 33);
    step(1);
    EXPECT_EQ(g.myAirlock->myTargetOpen, 0);
    step(90);
    EXPECT_EQ(g.myAirlock->myOpen, 0.0f);
}

TEST_F(DoorFixture, PanelPositions) {
    const Door* door = Door::find(5 + 33);
    const core::Vec3f c = cellCenter(5 + 33);
    struct Case {
        uint32_t side;
        float dx, dz;
    };
    // Cell (5, 1) lies in a corridor along x: a turned door.
    ASSERT_TRUE(door->orientation());
    // The two panels mirror each other through the cell centre, at the same height.
    for (const Case& k : {Case{0, 3.0f, 7.5f}, Case{1, -3.0f, -7.5f}}) {
        const core::Vec3f p = door->panelPosition(k.side);
        EXPECT_FLOAT_EQ(p.x, c.x + k.dx);
        EXPECT_FLOAT_EQ(p.y, 6.0f);
        EXPECT_FLOAT_EQ(p.z, c.z + k.dz);
    }
}

TEST(Cores, CoolantPercent) {
    for (uint32_t i = 0; i < 4; ++i) {
        auto core = std::make_unique<Core>();
        core->myCell = i;
        core->myKind = Core::T_COOLANT;
        CORES[i] = std::move(core);
    }
    EXPECT_EQ(Core::coolantPercent(), 100u);
    CORES[0]->myState = 1.0f;
    CORES[1]->myState = 2.0f;
    EXPECT_EQ(Core::coolantPercent(), 50u);
    EXPECT_EQ(Core::count(Core::T_COOLANT).active, 2u);
    Core::deleteAll();
    // With no cores left the total is 0, and the share reads 0 instead of dividing by it.
    EXPECT_EQ(Core::coolantPercent(), 0u);
}

TEST(Sentries, JointPositions) {
    Sentry sentry(3 + 33 * 4);
    const core::Vec3f c = cellCenter(sentry.myCell);
    const core::Vec3f base = sentry.jointPosition(1);
    EXPECT_FLOAT_EQ(base.x, c.x);
    EXPECT_FLOAT_EQ(base.y, 16.0f - 2.0327301f);
    const core::Vec3f muzzle = sentry.muzzlePosition();
    EXPECT_FLOAT_EQ(muzzle.x, c.x + 0.013085f);
    // Heights hang down from 16 joint by joint, which puts the muzzle at about 12.97.
    EXPECT_FLOAT_EQ(muzzle.y, 16.0f - 2.0327301f - 0.88446f - 0.109278f);
    EXPECT_FLOAT_EQ(muzzle.z, c.z + 0.004424f + 0.020509f + 1.863289f);
    // A quarter turn of yaw swings the barrel from +z to +x.
    sentry.myYaw = 1.5707964f;
    const core::Vec3f turned = sentry.muzzlePosition();
    EXPECT_NEAR(turned.x, c.x + 0.020509f + 1.863289f, 1e-4f);
    // The 0.004424 offset stays on z because it lies before the yaw joint; only the offsets after
    // it turn, so the 0.013085 along x becomes -0.013085 along z.
    EXPECT_NEAR(turned.z, c.z + 0.004424f - 0.013085f, 1e-4f);
}

}  // namespace
}  // namespace dwek::model
