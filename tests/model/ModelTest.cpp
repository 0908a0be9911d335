/*
 * Calls the Model's event handlers directly and checks what each one changes in the heroes, the
 * shared maps of beasts, doors, cores and sentries, and the list of bolts. The fixture starts one
 * mission with a living character and a recording listener, so a test can cause a breach, a kill
 * or a finished download without playing up to it. Where time matters, a test sets myTick or runs
 * State::tick itself. The maps and tunables live outside the Model and outlast it, so each mission
 * has to be cleared and each changed switch set back before the next test.
 */
#include <gtest/gtest.h>

#include "ModelTestSupport.h"
#include "model/BeastBase.h"
#include "model/Breaches.h"
#include "model/Character.h"
#include "model/Core.h"
#include "model/Crawlers.h"
#include "model/Door.h"
#include "model/Lazor.h"
#include "model/LazorHit.h"
#include "model/Model.h"
#include "model/Sentry.h"

namespace dwek::model {
namespace {

// A beast that only counts its hits.
class TestBeast : public BeastBase {
public:
    explicit TestBeast(const core::Vec3f& p) : BeastBase(p) {}
    // Leaves the hit points alone, so a hit beast stays alive and the count alone shows whether
    // the model passed the hit on.
    void onHit(const Grid&, const LazorHit&, IEventTarget&) override { ++myHits; }
    int myHits = 0;

    // The beast map takes ownership. The returned pointer is taken before the move empties the
    // unique_ptr, and it is good only until the beast is erased or the state is cleared.
    static TestBeast* spawn(const core::Vec3f& p) {
        auto beast = std::make_unique<TestBeast>(p);
        TestBeast* raw = beast.get();
        BEASTS[raw->id()] = std::move(beast);
        return raw;
    }
};

// The mission is already running when a test body starts, at tick 0 with seed 2024, and hero 0
// carries myCharacter.
class ModelFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp skips the test body, so no test runs on a missing class table.
        ASSERT_TRUE(test::loadProjectFlagInfo());
        // One word holds both the id and the alive flag: here id() gives 42 and isAlive() is true.
        myCharacter.myWord = 42 | Character::ALIVE_BIT;
        myModel.myListener = &myListener;
        myModel.onMissionStart(2024, &crawlersHard, &myCharacter);
        // Events heard during the start are dropped, so tests can compare the list from empty.
        myListener.myEvents.clear();
    }
    void TearDown() override { myModel.myState.clear(); }

    // Hero 0 points to this record. It is declared before the model and so is destroyed after it.
    Character myCharacter;
    Model myModel;
    test::RecordingListener myListener;
};

TEST_F(ModelFixture, StartBuildsTheMission) {
    const State& s = myModel.myState;
    ASSERT_TRUE(s.myRuntime);
    EXPECT_EQ(s.mySeed, 2024u);
    EXPECT_EQ(s.myTick, 0u);
    EXPECT_EQ(s.myHeroes[0].myCharacter, &myCharacter);
    EXPECT_EQ(s.myHeroes[1].myCharacter, nullptr);
    const core::Vec3f start = cellCenter(s.myGrid.startCell());
    // The heroes without a character are placed on the start cell too.
    EXPECT_EQ(s.myHeroes[3].myPosition.x, start.x);
    EXPECT_EQ(myCharacter.myAmmo[T_LIGHT], 500u) << "topped up to the capacity";
    EXPECT_EQ(s.myHeroes[0].myBattery, 60.0f);
    EXPECT_EQ(Core::count(Core::T_COOLANT).active, 4u);
    EXPECT_FALSE(DOORS.empty());
}

TEST_F(ModelFixture, HeroInputStaysInside) {
    Hero* hero = &myModel.myState.myHeroes[0];
    myModel.onHeroInput(hero, 0x11, 0.5f, 1.0f);
    // The second input moves 0x11 to the previous buttons and makes 0x20 the current ones; the yaw
    // is replaced, not added.
    myModel.onHeroInput(hero, 0x20, 0.25f, 2.0f);
    EXPECT_EQ(hero->myPrevButtons, 0x11);
    EXPECT_EQ(hero->myButtons, 0x20);
    EXPECT_EQ(hero->myYaw, 2.0f);
    EXPECT_TRUE(myListener.myEvents.empty());
}

TEST_F(ModelFixture, ShieldsOpenOncePerMission) {
    myModel.onShieldsOpened();
    myModel.onShieldsOpened();
    EXPECT_EQ(myListener.myEvents, std::vector<std::string>{"onShieldsOpened"});
    // No tick has run yet, so the time noted for the shields is 0.
    EXPECT_EQ(myModel.myState.missionTimes()->myShieldTime, 0.0f);
    myModel.onMissionAbort();
    myModel.onShieldsOpened();  // no runtime: dropped
    EXPECT_EQ(myListener.myEvents.back(), "onMissionAbort");
}

TEST_F(ModelFixture, AbortKeepsTheRecordWhileLossKillsIt) {
    myModel.onMissionAbort();
    EXPECT_TRUE(myCharacter.isAlive());
    EXPECT_EQ(myModel.myState.myHeroes[0].myCharacter, nullptr);
    EXPECT_FALSE(myModel.myState.myRuntime);

    // The abort took the character from hero 0, so a new mission has to hand it back before the
    // loss can be tried.
    myModel.onMissionStart(7, &crawlersHard, &myCharacter);
    myModel.onCharactersLost();
    EXPECT_FALSE(myCharacter.isAlive());
    // Death clears only the alive bit of the word; the id in the same word stays readable.
    EXPECT_EQ(myCharacter.id(), 42u);
    EXPECT_EQ(myModel.myState.myHeroes[0].myCharacter, nullptr);
}

TEST_F(ModelFixture, MissionEndClearsFirstAndStopsTheTicks) {
    myModel.myState.tick(myModel);
    EXPECT_EQ(myModel.myState.myTick, 1u);
    // 2 is the status a Breaches runtime gives once the marine is home and every coolant is done.
    myModel.onMissionEnd(2);
    EXPECT_FALSE(myModel.myState.myRuntime);
    EXPECT_TRUE(DOORS.empty());
    EXPECT_TRUE(CORES.empty());
    EXPECT_EQ(myModel.myState.myHeroes[0].myCharacter, &myCharacter) << "kept for the record";
    myListener.myEvents.clear();
    // Without a runtime the tick does nothing at all: the counter stays at 1 and no event is
    // raised.
    myModel.myState.tick(myModel);
    EXPECT_EQ(myModel.myState.myTick, 1u);
    EXPECT_TRUE(myListener.myEvents.empty());
}

TEST_F(ModelFixture, FinishedCoresCountAndStartTheCountdown) {
    Hero* hero = &myModel.myState.myHeroes[0];
    // At 60 ticks a second, tick 600 makes now() 10.0, which is the countdown start expected
    // below.
    myModel.myState.myTick = 600;
    std::vector<Core*> coolants;
    for (auto& [cell, core] : CORES) {
        if (core->myKind == Core::T_COOLANT) {
            coolants.push_back(core.get());
        }
    }
    ASSERT_EQ(coolants.size(), 4u);
    for (Core* core : coolants) {
        // A negative start means the countdown has not begun. This is checked before each
        // download, so only the fourth and last coolant can have started it.
        EXPECT_LT(myModel.myState.missionTimes()->myCountdownStart, 0.0f);
        myModel.onDownloadFinished(hero, core);
    }
    EXPECT_EQ(hero->myCoolants, 4u);
    EXPECT_FLOAT_EQ(myModel.myState.missionTimes()->myCountdownStart, 10.0f);
    // A finished core keeps the time of its finish in myState, in place of the active value.
    EXPECT_EQ(coolants[0]->myState, myModel.myState.now());
    if (!SENTRIES.empty()) {
        Sentry* sentry = SENTRIES.begin()->second.get();
        // A sentry shares its cell with a core, and finishing that core is what loads the sentry
        // with its full ammunition.
        myModel.onDownloadFinished(hero, Core::find(sentry->myCell));
        EXPECT_EQ(sentry->myAmmunition, Sentry::AMMO.myValue);
        EXPECT_EQ(hero->mySentries, 1u);
    }
    myModel.onDownloadFinished(hero, nullptr);  // a vanished core changes nothing
    // The call with the null core still reaches the listener, so four coolants make 5 events, or 6
    // when the ship has a sentry.
    EXPECT_EQ(std::count(myListener.myEvents.begin(), myListener.myEvents.end(), "onDownloadFinished"),
              static_cast<long>(coolants.size() + (SENTRIES.empty() ? 1 : 2)));
}

TEST_F(ModelFixture, ScaresAndBreachesRaiseAdrenaline) {
    struct Case {
        float distance, dose;
    };
    // A distance below zero counts as no distance and gives the full dose, while a very large one
    // still gives 0.125.
    for (const Case& c : {Case{0.0f, 1.0f}, Case{24.0f, 0.5f}, Case{500.0f, 0.125f}, Case{-10.0f, 1.0f}}) {
        EXPECT_FLOAT_EQ(Model::scareDose(c.distance), c.dose) << c.distance;
    }
    Hero& hero = myModel.myState.myHeroes[0];
    Hero& spare = myModel.myState.myHeroes[1];
    myModel.onBreach(1);
    EXPECT_FLOAT_EQ(hero.myAdrenaline, 0.125f) << "a far breach still scares";
    EXPECT_EQ(spare.myAdrenaline, 0.0f) << "heroes without a character feel nothing";
    TestBeast* beast = TestBeast::spawn(hero.myPosition);
    myModel.onScare(&hero, beast);
    // The breach left 0.125 and a beast at distance 0 gives 1.0, yet the result is 1.0 and not
    // 1.125.
    EXPECT_FLOAT_EQ(hero.myAdrenaline, 1.0f);
}

TEST_F(ModelFixture, BeastIdsRestartWithEveryMission) {
    const uint32_t first = TestBeast::spawn({8.0f, 0.0f, 8.0f})->id();
    TestBeast::spawn({8.0f, 0.0f, 8.0f});
    // Ids count up from 1. Beast 1 hangs from the ceiling and beast 2 stands on the floor.
    EXPECT_EQ(first, 1u);
    EXPECT_TRUE(BEASTS.at(1)->onCeiling());
    EXPECT_FALSE(BEASTS.at(2)->onCeiling());
    EXPECT_EQ(BEASTS.at(2)->hitPoints(), 15u);
    // Starting over a running mission has to empty the beast map and reset the id counter by
    // itself, as no abort comes first.
    myModel.onMissionStart(2024, &crawlersHard, &myCharacter);
    EXPECT_TRUE(BEASTS.empty());
    EXPECT_EQ(TestBeast::spawn({8.0f, 0.0f, 8.0f})->id(), 1u);
}

TEST_F(ModelFixture, BeastsVanishWhileDisabled) {
    TestBeast::spawn({8.0f, 0.0f, 8.0f});
    myModel.myState.tick(myModel);
    EXPECT_EQ(BEASTS.size(), 1u);
    State::BEAST_ENABLE.myValue = false;
    TestBeast::spawn({8.0f, 0.0f, 8.0f});
    myModel.myState.tick(myModel);
    // The switch is static and outlives this test, so it goes back on before the result is
    // checked.
    State::BEAST_ENABLE.myValue = true;
    EXPECT_TRUE(BEASTS.empty());
}

TEST_F(ModelFixture, HitsReachOnlyLiveBeasts) {
    TestBeast* beast = TestBeast::spawn({8.0f, 0.0f, 8.0f});
    LazorHit hit;
    myModel.onBeastHit(hit, beast);
    EXPECT_EQ(beast->myHits, 1);
    TestBeast stray({8.0f, 0.0f, 8.0f});  // not in the beast map
    myModel.onBeastHit(hit, &stray);
    EXPECT_EQ(stray.myHits, 0);
    EXPECT_EQ(std::count(myListener.myEvents.begin(), myListener.myEvents.end(), "onBeastHit"), 2);
    myModel.onBeastKilled(&myModel.myState.myHeroes[0], {0.0f, 0.0f, 0.0f}, beast);
    // The model counts calls, not beasts: the same beast reported twice makes 2 kills, so whoever
    // raises the event must do it once per death.
    myModel.onBeastKilled(&myModel.myState.myHeroes[0], {0.0f, 0.0f, 0.0f}, beast);
    EXPECT_EQ(myModel.myState.myHeroes[0].myKills, 2u);
}

TEST_F(ModelFixture, FiringMakesBolts) {
    Hero* hero = &myModel.myState.myHeroes[0];
    myModel.onHeroFired(hero, {1.0f, 2.0f, 3.0f}, {0.0f, 0.0f, 1.0f});
    ASSERT_NE(core::Traversable<Lazor>::head(), nullptr);
    const Lazor* bolt = core::Traversable<Lazor>::head();
    // The direction has length 1, so this component is the whole speed of the bolt.
    EXPECT_EQ(bolt->myVelocity.z, 384.0f);
    EXPECT_GE(bolt->myDamage, 1u);
    EXPECT_LE(bolt->myDamage, 3u);
    // The abort empties the bolt list as well, so bolt must not be read after this line.
    myModel.onMissionAbort();
    EXPECT_EQ(core::Traversable<Lazor>::head(), nullptr);
}

TEST_F(ModelFixture, CellClassChanges) {
    const uint32_t cell = myModel.myState.myGrid.startCell();
    // The class belongs to the neighbour mask, not to the cell, so a change here holds for every
    // cell with the same mask.
    const uint8_t mask = myModel.myState.myGrid.neighbourMaskAt(cell, 0);
    const uint8_t before = FLAGS256_CLASSES[mask];
    myModel.onCellClassChanged(cell, 0x103);
    // Only the low byte of the class is stored: 0x103 becomes 0x03.
    EXPECT_EQ(FLAGS256_CLASSES[mask], 0x03);
    myModel.onCellClassChanged(GRID_CELLS, 1);  // out of range: forwarded only
    EXPECT_EQ(myListener.myEvents.size(), 2u);
    // The class table is shared by all tests, so the old entry is put back.
    FLAGS256_CLASSES[mask] = before;
}

TEST_F(ModelFixture, SameSeedSameEvents) {
    // Two runs of the same seed raise the same events on the same ticks.
    auto run = [&](uint32_t seed) {
        test::RecordingListener listener;
        Model model;
        model.myListener = &listener;
        Character ch;
        ch.myWord = 1 | Character::ALIVE_BIT;
        model.onMissionStart(seed, &crawlersInsane, &ch);
        for (const auto& [cell, door] : DOORS) {
            if (door.get() != model.myState.myGrid.myAirlock) {
                model.onDoorToggled(cell);
            }
        }
        for (int i = 0; i < 200; ++i) {
            model.myState.tick(model);
            // The marks split the list into ticks, so an event that slips to another tick fails
            // the comparison even when the order of events is the same.
            listener.myEvents.push_back("tick");
        }
        // Empties the shared maps, so that the second run does not start among the leftovers of
        // the first.
        model.myState.clear();
        return listener.myEvents;
    };
    EXPECT_EQ(run(5), run(5));
}

}  // namespace
}  // namespace dwek::model
