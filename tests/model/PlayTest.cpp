/*
 * Checks how bolts, sentries, heroes, beasts and the mission status behave from tick to tick. The
 * Arena fixture builds its state by hand in a small hall, so the beasts in it are those a test
 * places. Some tests advance myTick and update one kind of thing alone, while others run the whole
 * State::tick to see the parts work on each other. Time follows from myTick at 60 ticks a second,
 * so tests give durations as tick counts. The last two tests start real missions to watch breach
 * times and the beast limit.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "ModelTestSupport.h"
#include "model/AdrenalGland.h"
#include "model/BeastBase.h"
#include "model/Breaches.h"
#include "model/Character.h"
#include "model/Core.h"
#include "model/Crawlers.h"
#include "model/Door.h"
#include "model/Lazor.h"
#include "model/Model.h"
#include "model/RayHit.h"
#include "model/Seeker.h"
#include "model/Sentry.h"

namespace dwek::model {
namespace {

// The clock in the Arena tests gets no further than tick 6000, or 100 seconds, so times of 1000
// are not reached.
const float NO_TIMING[4] = {1000.0f, 1000.0f, 1000.0f, 1000.0f};

// A hand-made hall two cells wide (so no cell is open all round, which
// casts would take for a wall) with a running mission that never breaches:
// the start cell at (2, 2), the hero carrying a fresh recruit.
class Arena : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(test::loadProjectFlagInfo());
        // The fixture does not go through onMissionStart, so it restarts the ids itself. Tests
        // rely on the first beast having id 1, which also decides who hangs from the ceiling.
        BeastBase::resetIds();
        myModel.myListener = &myListener;
        State& s = myModel.myState;
        // The text starts at cell (1, 1), so the hall covers x 1 to 16 and y 1 to 2. Cells are 16
        // wide, which puts its walls at z 16 and z 48.
        s.myGrid = test::gridFrom({
            "................",
            "................",
        });
        // A cell index is x + 33 * y, so (2, 2) is 68 and its centre lies at x 40, z 40.
        s.myGrid.myStart = 2 + 33 * 2;
        // The reactor lies in solid cells far from the hall, where no test comes near it.
        s.myGrid.myReactor = 30 + 33 * 30;
        s.myTick = 0;
        s.myRuntime.reset(new Breaches(NO_TIMING, 0));
        myCharacter.myWord = 9 | Character::ALIVE_BIT;
        // Puts the heroes on the start cell and gives the character to hero 0, which needs the
        // grid and its start cell set above.
        s._resetHeroes(cellCenter(s.myGrid.startCell()), &myCharacter);
        // One coolant still running at the far end keeps the mission going.
        Core coolant = s.myGrid.corePlacement(COOLANT_CELL, Core::T_COOLANT);
        CORES[COOLANT_CELL] = std::make_unique<Core>(coolant);
    }

    // Cell (16, 1), the last open cell of the upper row.
    static constexpr uint32_t COOLANT_CELL = 16 + 33 * 1;
    void TearDown() override { myModel.myState.clear(); }

    Hero& hero() { return myModel.myState.myHeroes[0]; }
    void tick(int n = 1) {
        // Ending the mission drops the runtime, so fewer than n ticks may run.
        for (int i = 0; i < n && myModel.myState.myRuntime; ++i) {
            myModel.myState.tick(myModel);
        }
    }
    int count(const char* event) const {
        return static_cast<int>(std::count(myListener.myEvents.begin(), myListener.myEvents.end(), event));
    }
    // A seeker whose pose is already placed, standing still.
    Seeker* beastAt(const core::Vec3f& p) {
        Seeker* s = Seeker::create(p);
        s->myHeading = {0.0f, 0.0f, 0.0f};
        // The aim point comes from the pose, and tests read it or shoot at it before any beast
        // update has run. The map owns the beast, so the returned pointer ends with its entry
        // there.
        s->updatePose(myModel.myState);
        return s;
    }

    Model myModel;
    test::RecordingListener myListener;
    Character myCharacter;
};

TEST_F(Arena, BoltsSpendTheirDamageOnBeastsThenHitTheWorld) {
    // Two floor beasts in a row along +x from the hero.
    BeastBase* first = beastAt({72.0f, 0.0f, 40.0f});    // id 1: ceiling
    BeastBase* second = beastAt({104.0f, 0.0f, 40.0f});  // id 2: floor
    // Beast 1 starts on the ceiling, where its aim point is at height 11. On the floor it is at 5,
    // the height of the bolt, so the pose has to be worked out again after the bit changes.
    first->myWord &= ~BeastBase::CEILING_BIT;
    first->updatePose(myModel.myState);
    first->setHitPoints(4);
    // A new bolt joins the list of live bolts by itself, and the update takes it out once it is
    // spent, so nothing is deleted here.
    Lazor* bolt = new Lazor(&hero(), {60.0f, 5.0f, 40.0f}, {1.0f, 0.0f, 0.0f});
    bolt->myDamage = 9;
    for (int i = 0; i < 12 && core::Traversable<Lazor>::head(); ++i) {
        Lazor::updateAll(myModel.myState, myModel);
        // The bolt spends 4 of its 9 damage here and flies on with 5, which later takes the second
        // beast from 15 to 10. Clearing first keeps this block from running again on an erased
        // beast.
        if (first && first->hitPoints() == 0) {
            EXPECT_EQ(bolt->myDamage, 5u);
            BEASTS.erase(first->id());  // as the beast update does later in the tick
            first = nullptr;
        }
    }
    EXPECT_EQ(first, nullptr);
    EXPECT_EQ(second->hitPoints(), 10u) << "5 damage left after the first beast";
    EXPECT_EQ(core::Traversable<Lazor>::head(), nullptr) << "spent on the second beast";
    EXPECT_EQ(count("onBeastKilled"), 1);
    const std::vector<std::string> expected{"onBeastKilled", "onBeastHit", "onBeastHit"};
    EXPECT_EQ(myListener.myEvents, expected) << "the kill reaches the listener before its hit";
}

TEST_F(Arena, BoltsEndAtTheWorldOrWhenTheyLeaveTheGrid) {
    struct Case {
        const char* name;
        core::Vec3f muzzle, direction;
        // Null means the bolt just disappears, without a world hit being reported.
        const char* material;
    };
    const Case cases[] = {
        {"straight up", {40.0f, 9.0f, 40.0f}, {0.0f, 1.0f, 0.0f}, "ceiling"},
        {"straight down", {40.0f, 9.0f, 40.0f}, {0.0f, -1.0f, 0.0f}, "floor"},
        {"into the wall", {40.0f, 9.0f, 40.0f}, {0.0f, 0.0f, -1.0f}, "wall"},
        {"outside the level", {-40.0f, 9.0f, -40.0f}, {-1.0f, 0.0f, 0.0f}, nullptr},
    };
    for (const Case& c : cases) {
        myListener.myEvents.clear();
        new Lazor(&hero(), c.muzzle, c.direction);
        // At 384 a second a bolt covers 6.4 in a tick, so 20 updates carry it about 128. The wall
        // in the third case is only 24 away, and the limit keeps a bolt that never ends from
        // hanging the test.
        for (int i = 0; i < 20 && core::Traversable<Lazor>::head(); ++i) {
            Lazor::updateAll(myModel.myState, myModel);
        }
        EXPECT_EQ(core::Traversable<Lazor>::head(), nullptr) << c.name;
        EXPECT_EQ(count("onLazorHitWorld"), c.material ? 1 : 0) << c.name;
    }
}

TEST_F(Arena, BoltsPassBrokenDoorsAndStopAtClosedOnes) {
    // Remembers where each bolt ended.
    struct Materials : test::RecordingListener {
        std::vector<std::string> myMaterials;
        void onLazorHitWorld(Lazor*, const RayHit& hit) override { myMaterials.push_back(hit.material); }
    } materials;
    myModel.myListener = &materials;
    Door* door = Door::create(5 + 33 * 2, false, true);  // slabs along x, closed
    // The first bolt meets an intact door and the second a broken one, so the list below reads
    // door first, then the wall behind it.
    for (uint32_t integrity : {16u, 0u}) {
        door->myIntegrity = integrity;
        // Starts in the upper row and flies along +z through the door's cell (5, 2) towards the
        // wall at z 48.
        new Lazor(&hero(), {86.0f, 9.0f, 24.0f}, {0.0f, 0.0f, 1.0f});
        for (int i = 0; i < 20 && core::Traversable<Lazor>::head(); ++i) {
            Lazor::updateAll(myModel.myState, myModel);
        }
    }
    EXPECT_EQ(materials.myMaterials, (std::vector<std::string>{"door_right", "wall"}));
}

TEST_F(Arena, SentriesShootTheFirstVisibleBeastUnlessAMarineIsInTheWay) {
    // Cell (6, 1) has its centre at x 104, z 24, so the target below stands at x 64.
    Sentry* sentry = Sentry::create(6 + 33 * 1);
    sentry->myAmmunition = 3;
    const core::Vec3f c = cellCenter(sentry->myCell);
    // Move every hero out of the line of fire first.
    for (Hero& h : myModel.myState.myHeroes) {
        // This spot is at x 24, past the target at x 64, so the line of fire from the sentry stays
        // free.
        h.myPosition = {24.0f, 0.0f, 24.0f};
    }
    beastAt({c.x + 120.0f, 0.0f, c.z});       // id 1, beyond reach (96) though visible
    beastAt({c.x - 40.0f, 0.0f, c.z});        // id 2, the target
    beastAt({c.x - 8.0f, 0.0f, c.z + 8.0f});  // id 3, nearer but later in id order
    std::vector<uint32_t> shotTicks;
    for (int i = 0; i < 20; ++i) {
        // Only the clock and the sentries move here, so the beasts stay exactly where they were
        // placed.
        ++myModel.myState.myTick;
        const uint32_t before = sentry->myAmmunition;
        Sentry::updateAll(myModel.myState, myModel);
        if (sentry->myAmmunition != before) {
            shotTicks.push_back(myModel.myState.myTick);
            // The aim shows the choice: beast 1 is out of reach, and beast 2 is taken before beast
            // 3 although beast 3 is nearer.
            EXPECT_FLOAT_EQ(sentry->myTargetPoint.x, c.x - 40.0f);
        }
    }
    EXPECT_EQ(shotTicks, (std::vector<uint32_t>{1, 6, 11})) << "every 5 ticks until empty";
    EXPECT_FALSE(sentry->myBlockedByHero);
    EXPECT_EQ(count("onSentryFired"), 3);

    sentry->myAmmunition = 1;
    myModel.myState.myHeroes[5].myPosition = {c.x - 20.0f, 0.0f, c.z};  // a spare hero blocks too
    // The last shot was at tick 11 and the clock now reads 30, far past the gap of 5, so only the
    // hero at x 84 can hold this shot back.
    myModel.myState.myTick += 10;
    Sentry::updateAll(myModel.myState, myModel);
    EXPECT_TRUE(sentry->myBlockedByHero);
    EXPECT_EQ(sentry->myAmmunition, 1u);
    sentry->myAmmunition = 0;
    Sentry::updateAll(myModel.myState, myModel);
    EXPECT_FALSE(sentry->myBlockedByHero) << "an empty sentry never reports blocked";
}

TEST_F(Arena, WalkingSettlesAtOneCellASecond) {
    struct Case {
        const char* name;
        uint16_t bits;
        bool maxAdrenaline;
        float speed;
    };
    const Case cases[] = {
        {"forward", Hero::IN_FORWARD, false, 16.0f},
        {"diagonal is no faster", Hero::IN_FORWARD | Hero::IN_RIGHT, false, 16.0f},
        {"full adrenaline sprints", Hero::IN_BACK, true, 32.0f},
    };
    for (const Case& c : cases) {
        // A static switch, set for each case and turned off again after the loop so that later
        // tests walk at normal speed.
        AdrenalGland::MAX_ADRENALINE.myValue = c.maxAdrenaline;
        Hero& h = hero();
        h.myPosition = {72.0f, 0.0f, 40.0f};
        h.myVelocity = {0.0f, 0.0f, 0.0f};
        // One second of updates lets the speed settle from rest before it is measured.
        for (int i = 0; i < 60; ++i) {
            myModel.onHeroInput(&h, c.bits, 0.0f, 0.0f);
            ++myModel.myState.myTick;
            h.update(myModel.myState, myModel);
            h.myPosition = {72.0f, 0.0f, 40.0f};  // stay in the open
        }
        // Two keys simply added would give about 22.6 on the diagonal, so this also shows that the
        // direction is brought back to length 1.
        EXPECT_NEAR(h.myVelocity.length(), c.speed, 0.2f) << c.name;
    }
    AdrenalGland::MAX_ADRENALINE.myValue = false;
}

TEST_F(Arena, WeaponClassesFireEveryFiveToEightTicks) {
    struct Case {
        WeaponClass cls;
        uint32_t interval;
    };
    for (const Case& c : {Case{T_LIGHT, 5}, Case{T_MEDIUM, 6}, Case{T_HEAVY, 7}, Case{T_SUPERHEAVY, 8}}) {
        // With one class loaded at a time, the hero has no other weapon to fall back on, and a
        // drop in that count marks a shot.
        myCharacter.myAmmo[T_LIGHT] = myCharacter.myAmmo[T_MEDIUM] = 0;
        myCharacter.myAmmo[T_HEAVY] = myCharacter.myAmmo[T_SUPERHEAVY] = 0;
        myCharacter.myAmmo[c.cls] = 100;
        // Lies in the past, so the wait after the previous case's last shot does not delay this
        // case.
        hero().myNextFireTime = -1000.0f;
        std::vector<uint32_t> shots;
        // 25 updates fit shots at 1, 9, 17 and 25 even for the slowest class, enough for the two
        // gaps checked below.
        for (int i = 0; i < 3 * 8 + 1; ++i) {
            myModel.onHeroInput(&hero(), Hero::IN_FIRE, 0.0f, 1.5f);
            ++myModel.myState.myTick;
            const uint32_t before = myCharacter.myAmmo[c.cls];
            hero().update(myModel.myState, myModel);
            if (myCharacter.myAmmo[c.cls] != before) {
                shots.push_back(myModel.myState.myTick);
            }
        }
        ASSERT_GE(shots.size(), 3u);
        EXPECT_EQ(shots[1] - shots[0], c.interval) << c.cls;
        EXPECT_EQ(shots[2] - shots[1], c.interval) << c.cls;
    }
    // No ammunition at all: nothing happens, not even auto-targeting.
    for (uint32_t& a : myCharacter.myAmmo)
        a = 0;
    myCharacter.myInstalledBits = 0x80000000u;
    // Puts a possible target in the hall, so that only the lack of ammunition can keep
    // myAutotarget empty.
    beastAt({72.0f, 0.0f, 40.0f});
    myListener.myEvents.clear();
    myModel.onHeroInput(&hero(), Hero::IN_FIRE, 0.0f, 1.5f);
    hero().update(myModel.myState, myModel);
    EXPECT_EQ(hero().myAutotarget, nullptr);
    EXPECT_EQ(count("onHeroFired"), 0);
}

TEST_F(Arena, BatteryDrainsAndRecharges) {
    struct Case {
        const char* name;
        uint32_t installed;
        bool downloading;
        float change;  // per second
    };
    const Case cases[] = {
        {"no infravision upgrade", 0, false, -1.0f},
        {"infravision on", 1u << 27, false, -4.0f},
        {"downloading recharges", 0, true, 1.0f},
    };
    for (const Case& c : cases) {
        myCharacter.myInstalledBits = c.installed;
        // The flag is set in each case, but without the upgrade bit it costs nothing extra: the
        // first case loses 1 in a second, not 4.
        hero().myFlags = Hero::FLAG_INFRAVISION;
        hero().myBattery = 30.0f;
        if (c.downloading) {
            // The inner assignment also marks cell 68, the hero's own cell, as the core being
            // downloaded.
            Core core = myModel.myState.myGrid.corePlacement(hero().myDownloadCore = 2 + 33 * 2, Core::T_DATA);
            core.myPosition = hero().myPosition;
            CORES[core.myCell] = std::make_unique<Core>(core);
            // Zone and start time are set by hand, which stands for a download already running
            // without any use key or turning to the core.
            hero().myCoreZone = core.myCell;
            hero().myDownloadStart = myModel.myState.now();
        }
        // 60 updates are one second, so the battery's difference is the rate itself: with
        // infravision 30 falls to about 26.
        for (int i = 0; i < 60; ++i) {
            myModel.onHeroInput(&hero(), 0, 0.0f, 0.0f);
            ++myModel.myState.myTick;
            hero().update(myModel.myState, myModel);
        }
        EXPECT_NEAR(hero().myBattery - 30.0f, c.change, 0.05f) << c.name;
        // 0 stands for no download, and the old start time lies far in the past.
        hero().myDownloadCore = 0;
        hero().myDownloadStart = -1000.0f;
    }
}

TEST_F(Arena, DownloadsFinishOnceAndLeavingCancels) {
    const uint32_t cell = 4 + 33 * 2;
    Core placed = myModel.myState.myGrid.corePlacement(cell, Core::T_DATA);
    // The core stands 6 along +z from the cell's centre, in front of a hero who looks that way
    // with yaw 0.
    placed.myPosition = cellCenter(cell) + core::Vec3f{0.0f, 0.0f, 6.0f};
    CORES[cell] = std::make_unique<Core>(placed);
    Hero& h = hero();
    h.myPosition = cellCenter(cell);
    // Looking at the core (straight along +z, slightly down) and holding use
    // through the whole download and beyond.
    for (int i = 0; i < 60 * 12; ++i) {
        myModel.onHeroInput(&h, Hero::IN_USE, -0.3f, 0.0f);
        myModel.myState.tick(myModel);
        // Puts the hero back after each tick, so no push or step can take him out of the core's
        // zone.
        h.myPosition = cellCenter(cell);
    }
    EXPECT_EQ(count("onDownloadStarted"), 1);
    EXPECT_EQ(count("onDownloadFinished"), 1) << "a held use key never downloads a finished core again";
    EXPECT_EQ(h.myDataCores, 1u);
    EXPECT_FALSE(Core::find(cell)->isActive());

    // A second core: walking away cancels without a finish.
    const uint32_t other = 6 + 33 * 2;
    // Copies the local core, which is still active, and not the one in the map, which is finished
    // by now. The cell must be changed along with the map key.
    Core second = placed;
    second.myCell = other;
    second.myPosition = cellCenter(other) + core::Vec3f{0.0f, 0.0f, 6.0f};
    CORES[other] = std::make_unique<Core>(second);
    h.myPosition = cellCenter(other);
    // Half a second is enough to start the download but not to finish it.
    for (int i = 0; i < 30; ++i) {
        myModel.onHeroInput(&h, Hero::IN_USE, -0.3f, 0.0f);
        myModel.myState.tick(myModel);
        h.myPosition = cellCenter(other);
    }
    EXPECT_EQ(count("onDownloadStarted"), 2);
    // The jump takes the hero out of the core's zone, and the next tick has to drop the download.
    h.myPosition = cellCenter(2 + 33 * 3);
    myModel.onHeroInput(&h, 0, 0.0f, 0.0f);
    myModel.myState.tick(myModel);
    EXPECT_EQ(h.myDownloadCore, 0u);
    // One for each of the two cores he has moved away from.
    EXPECT_EQ(count("onCoreZoneLeft"), 2);
    EXPECT_EQ(count("onDownloadFinished"), 1);
}

TEST_F(Arena, BeastsHangSpaceOutAndCatchTheMarine) {
    Seeker* one = beastAt({72.0f, 0.0f, 24.0f});
    Seeker* two = beastAt({74.0f, 0.0f, 24.0f});
    EXPECT_TRUE(one->onCeiling());
    EXPECT_FALSE(two->onCeiling());
    // A hanging beast is aimed at from 11 up and one on the floor from 5, so the height follows
    // the ceiling bit.
    EXPECT_FLOAT_EQ(one->myPose.myAimPoint.y, 11.0f);
    EXPECT_FLOAT_EQ(two->myPose.myAimPoint.y, 5.0f);
    // The later beast is pushed to exactly 5 from the earlier one.
    BeastBase::updateAll(myModel.myState, myModel);
    // They were placed 2 apart, so the update had to widen the gap by 3.
    EXPECT_NEAR((two->myPosition - one->myPosition).length(), 5.0f, 1e-4f);

    // A beast beside the marine catches him; it drops to the floor, he flops
    // 13 times 0.1 s apart and dies, and the mission fails.
    one->myPosition = hero().myPosition + core::Vec3f{1.0f, 0.0f, 0.0f};
    tick();
    ASSERT_EQ(hero().myCaughtBy, one);
    EXPECT_FALSE(one->onCeiling());
    // Death fails the mission and drops the runtime, which ends the loop. The beast is moved only
    // while the mission runs, as its pointer may not outlive it.
    while (myModel.myState.myRuntime) {
        // The throes shift the hero a little, so the holder is set beside him again before each
        // tick.
        one->myPosition = hero().myPosition + core::Vec3f{1.0f, 0.0f, 0.0f};
        tick();
    }
    EXPECT_EQ(count("onHeroFlopped"), 13);
    EXPECT_FALSE(myCharacter.isAlive());
    EXPECT_EQ(myListener.myEvents.back(), "onMissionEnd");
}

// The only way out of a beast's hold is death: a bolt that kills the holder
// mid-sequence leaves the marine flopping on to his death, never walking or
// firing again, and no other beast can catch him afresh.
TEST_F(Arena, ACaughtMarineStaysCaughtWhenHisHolderDies) {
    Seeker* holder = beastAt(hero().myPosition + core::Vec3f{1.0f, 0.0f, 0.0f});
    tick();
    ASSERT_EQ(hero().myCaughtBy, holder);
    // Stops at the fifth of 13 throes, so the holder dies with the sequence well under way.
    while (count("onHeroFlopped") < 5) {
        holder->myPosition = hero().myPosition + core::Vec3f{1.0f, 0.0f, 0.0f};
        tick();
    }
    // A bolt from behind the holder, with more damage than it has hit points.
    const core::Vec3f aim = holder->myPose.myAimPoint;
    // Starts 8 beyond the holder and flies back along -x. The hero is on the far side, so the
    // holder is met first.
    Lazor* bolt = new Lazor(&hero(), aim + core::Vec3f{8.0f, 0.0f, 0.0f}, {-1.0f, 0.0f, 0.0f});
    bolt->myDamage = 15;
    // A second beast close by that would catch a free marine at once.
    beastAt(hero().myPosition + core::Vec3f{0.0f, 0.0f, 1.5f});
    const core::Vec3f start = hero().myPosition;
    int ticks = 0;
    // The limit of 600 ticks, or 10 seconds, ends the test even if the marine never dies.
    while (myModel.myState.myRuntime && ticks++ < 600) {
        // Both keys are held all the time, so any moment of freedom would show as a step or a
        // shot.
        myModel.onHeroInput(&hero(), Hero::IN_FORWARD | Hero::IN_FIRE, 0.0f, 0.0f);
        tick();
        // The end of the mission may take the character away, and being caught is required only up
        // to then.
        if (hero().myCharacter) {
            ASSERT_TRUE(hero().isCaught()) << "tick " << ticks;
        }
    }
    EXPECT_EQ(count("onBeastKilled"), 1);
    EXPECT_EQ(BEASTS.count(1), 0u) << "the holder is gone";
    EXPECT_EQ(hero().myCaughtBy, nullptr);
    EXPECT_EQ(count("onHeroFlopped"), 13) << "no fresh catch, no more and no fewer throes";
    EXPECT_EQ(count("onHeroFired"), 0);
    EXPECT_LT((hero().myPosition - start).length(), 13.0f) << "jitter only, no walking";
    EXPECT_FALSE(myCharacter.isAlive());
    EXPECT_EQ(myListener.myEvents.back(), "onMissionEnd");
}

TEST_F(Arena, HeroesForgetBeastsThatGoAway) {
    Seeker* beast = beastAt({40.0f, 0.0f, 41.0f});
    myCharacter.myInstalledBits = 0x80000000u;
    // Both pointers are set by hand, so the test does not depend on a real catch or on aiming.
    hero().myCaughtBy = beast;
    hero().myAutotarget = beast;
    beast->setHitPoints(0);
    // The map owns the beast, so its removal has to clear the heroes' pointers at the same time or
    // they would dangle.
    BeastBase::updateAll(myModel.myState, myModel);  // a dead beast is removed
    EXPECT_TRUE(BEASTS.empty());
    EXPECT_EQ(hero().myCaughtBy, nullptr);
    EXPECT_EQ(hero().myAutotarget, nullptr);

    beast = beastAt({40.0f, 0.0f, 41.0f});
    hero().myCaughtBy = beast;
    // The other way a beast goes: the tick empties the whole map while the switch is off, a
    // different path from a single death.
    State::BEAST_ENABLE.myValue = false;
    tick();
    State::BEAST_ENABLE.myValue = true;
    EXPECT_EQ(hero().myCaughtBy, nullptr) << "disabled beasts vanish from the hero too";
    tick(30);  // a caught update without its beast would read freed memory
}

TEST_F(Arena, StatusFollowsTheMarinesTheCoolantsAndTheCountdown) {
    // SetUp stored a Breaches here, which is what makes this cast valid.
    Breaches& runtime = static_cast<Breaches&>(*myModel.myState.myRuntime);
    Core& coolant = *CORES[COOLANT_CELL];
    struct Case {
        const char* name;
        bool home, coolantDone;
        float countdown;
        int status;
    };
    const Case cases[] = {
        {"home with a coolant running", true, false, -1.0f, 0},
        {"home, every coolant done", true, true, -1.0f, 2},
        {"away while the countdown runs", false, true, 5.0f, 0},
        {"countdown over", false, true, -89.0f, 1},
    };
    for (const Case& c : cases) {
        // A core is running while it holds ACTIVE and done once it holds a finish time, here 1.0.
        CORES[coolant.myCell]->myState = c.coolantDone ? 1.0f : Core::ACTIVE;
        // Home reaches less than 8 from the centre of the start cell, half a cell's width: 7.9
        // counts as home and 8.0 does not.
        hero().myPosition =
            cellCenter(myModel.myState.myGrid.startCell()) + core::Vec3f{c.home ? 7.9f : 8.0f, 0.0f, 0.0f};
        // The case value -1 means no countdown; others are an offset from the present moment.
        runtime.myTimes.myCountdownStart =
            c.countdown < 0.0f && c.countdown > -2.0f ? -1.0f : myModel.myState.now() + c.countdown;
        if (c.countdown < -2.0f) {
            // Moves the clock to 100 seconds with a start at 10, so 90 seconds have run. This must
            // stay the last case, because the clock is not set back.
            myModel.myState.myTick = 60 * 100;
            runtime.myTimes.myCountdownStart = 10.0f;
        }
        EXPECT_EQ(runtime.status(myModel.myState), c.status) << c.name;
    }
    hero().myCharacter = nullptr;
    EXPECT_EQ(runtime.status(myModel.myState), MissionRuntime::FAILED) << "nobody left";
}

TEST(Breach, TimingOfBreachesAndSpawns) {
    ASSERT_TRUE(test::loadProjectFlagInfo());
    struct Case {
        const Mission* mission;
        // Earliest times for the first breach and the first beast, and the latest for the first
        // beast, in seconds.
        float firstBreachAfter, firstBeastAfter, firstBeastBy;
    };
    const Case cases[] = {
        {&crawlersHard, 5.0f, 10.0f, 20.0f},
        {&crawlersInsane, 1.0f, 2.0f, 4.1f},
    };
    for (const Case& c : cases) {
        test::RecordingListener listener;
        Model model;
        model.myListener = &listener;
        Character ch;
        ch.myWord = 1 | Character::ALIVE_BIT;
        model.onMissionStart(77, c.mission, &ch);
        float firstBreach = -1.0f, firstBeast = -1.0f;
        uint32_t lastBreachTick = 0;
        for (int i = 0; i < 60 * 30 && model.myState.myRuntime; ++i) {
            // Events before this index belong to earlier ticks, so the count below covers only the
            // tick that follows.
            const size_t events = listener.myEvents.size();
            model.myState.tick(model);
            const long breaches =
                std::count(listener.myEvents.begin() + static_cast<long>(events), listener.myEvents.end(), "onBreach");
            EXPECT_LE(breaches, 1) << "two breaches on one tick";
            if (breaches && firstBreach < 0.0f)
                firstBreach = model.myState.now();
            if (breaches)
                lastBreachTick = model.myState.myTick;
            // Read after each tick, so only the first moment with a beast on board is kept.
            if (!BEASTS.empty() && firstBeast < 0.0f)
                firstBeast = model.myState.now();
        }
        // A time that was never set is still -1 and fails the lower bounds, so a mission without
        // breaches or beasts cannot pass.
        EXPECT_GE(firstBreach, c.firstBreachAfter) << c.mission->myName;
        EXPECT_GE(firstBeast, c.firstBeastAfter) << c.mission->myName;
        EXPECT_LE(firstBeast, c.firstBeastBy) << c.mission->myName;
        EXPECT_GT(lastBreachTick, 0u);
        model.myState.clear();
    }
}

TEST(Breach, BeastLimitHoldsSpawnsBack) {
    ASSERT_TRUE(test::loadProjectFlagInfo());
    // The limit is a shared static, kept here so that it can be put back at the end.
    const uint32_t limit = Breaches::MAX_SEEKERS.myValue;
    Breaches::MAX_SEEKERS.myValue = 3;
    Model model;
    Character ch;
    ch.myWord = 1 | Character::ALIVE_BIT;
    model.onMissionStart(77, &crawlersInsane, &ch);
    size_t most = 0;
    for (int i = 0; i < 60 * 40; ++i) {
        model.myState.tick(model);
        // The peak must come out as exactly 3: less would mean the limit was never reached, more
        // that a spawn got past it.
        most = std::max(most, BEASTS.size());
    }
    EXPECT_EQ(most, 3u);
    BEASTS.begin()->second->setHitPoints(0);  // one dies: room for another
    for (int i = 0; i < 60 * 5; ++i) {
        model.myState.tick(model);
    }
    EXPECT_EQ(BEASTS.size(), 3u);
    // Beasts 1 to 3 filled the limit, and ids are not given out twice within a mission, so a
    // higher last id proves that a new beast came.
    EXPECT_GT(BEASTS.rbegin()->first, 3u);
    Breaches::MAX_SEEKERS.myValue = limit;
    model.myState.clear();
}

}  // namespace
}  // namespace dwek::model
