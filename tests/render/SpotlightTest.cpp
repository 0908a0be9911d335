/*
 * Pins down which light LocalSim::spotlight yields for a frame and its position, direction,
 * cutoff, colour and emissive modulator. Two fixtures prepare a State, one by starting a seeded
 * mission and one by carving corridors into the grid; their light() helpers aim a Camera from the
 * first hero's eye and ask for the spotlight. The local hero's own shot is read from his last fire
 * time, while sentries and the other hero must first be reported to the ShooterTracker inside
 * LocalSim. The lamp's flicker draws from the shared generator locRandom, so the fixtures seed it
 * and tests compare its state around a call to count the draws.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "constant/Bool.h"
#include "constant/Type.h"
#include "model/Breaches.h"
#include "model/CellClasses.h"
#include "model/Character.h"
#include "model/Crawlers.h"
#include "model/Door.h"
#include "model/Hero.h"
#include "model/Sentry.h"
#include "model/State.h"
#include "vc/hud/HudText.h"
#include "vc/render/Camera.h"
#include "vc/render/LocalSim.h"
#include "vc/world/PresentationRandom.h"

namespace dwek::vc {
namespace {

constexpr float HALF_PI = 1.5707964f;
const Camera::Projection SCENE{4.0f / 3.0f, 0.5f, 528.0f, HALF_PI};
// Far enough before the missions' 10 s clock that no flash can still be running.
constexpr float NEVER = -1000.0f;

// Compares all four state words, so equal generators have made the same number of draws from the
// same start and will go on alike.
bool sameGenerator(const core::XorShift128& a, const core::XorShift128& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}

void expectNear(const core::Vec3f& got, const core::Vec3f& want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 1e-4f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-4f) << what;
    EXPECT_NEAR(got.z, want.z, 1e-4f) << what;
}

// Sets a registered tunable for the span of a scope.
class BoolOverride {
public:
    // Walks the linked list of registered tunables without stopping at a hit, so the last match
    // wins. A match that is not a Bool makes the cast give null, which leaves the override
    // inactive.
    BoolOverride(const char* fileKey, const char* name, bool value) {
        for (constant::Type* t = constant::Type::head(); t; t = t->next()) {
            if (t->fileKey() == fileKey && t->name() == name) {
                myTunable = dynamic_cast<constant::Bool*>(t);
            }
        }
        // The old value is kept before the new one is written, since the tunable is shared by the
        // whole process.
        if (myTunable) {
            mySaved = myTunable->myValue;
            myTunable->myValue = value;
        }
    }
    // Runs on an early return from a failed ASSERT too, so the changed value can't leak into later
    // tests.
    ~BoolOverride() {
        if (myTunable) {
            myTunable->myValue = mySaved;
        }
    }
    // Tests must assert this, because a key or name that matches nothing would otherwise leave the
    // tunable unchanged without notice.
    bool found() const { return myTunable != nullptr; }

private:
    constant::Bool* myTunable = nullptr;
    bool mySaved = false;
};

// A mission started from a seed, ten seconds in, with the weapon settled at
// the hero's eye.
class SeededMission : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(model::loadFlagInfo(DWEK_SOURCE_DIR "/data/flaginfo.txt", true)); }
    void SetUp() override {
        myState.start(4242, &model::crawlersHard, &myCharacter);
        // At 60 ticks a second this puts now() at 10 s, so shot and countdown times set shortly
        // before now stay positive.
        myState.myTick = 600;
        // Both angles are non-zero so that a direction taken from a default axis can't pass for
        // the hero's forward vector.
        hero().myPitch = 0.2f;
        hero().myYaw = 0.7f;
        myLook = {hero().myPitch, hero().myYaw};
        // No frame update runs here to move the weapon, and the lamp's expected position is read
        // from it, so it is placed by hand.
        myLocal.myBolter.myPosition = hero().eyePosition();
        myLocal.myBolter.myOrientation = myLook;
        // The generator is global; seeding it makes the flicker repeatable whatever ran before.
        locRandom.seed(77);
    }
    void TearDown() override { myState.clear(); }

    model::Hero& hero() { return myState.myHeroes[0]; }
    // The eye position is read afresh on each call, but the view angles come from myLook, so a
    // test that turns the hero must update myLook too.
    Spotlight light() {
        const Camera camera(hero().eyePosition(), SCENE, myLook, myStats);
        return myLocal.spotlight(myState, hero(), camera);
    }

    model::Character myCharacter;
    model::State myState;
    LocalSim myLocal;
    core::PitchYaw myLook;
    CullStats myStats;
};

// With k the time since the shot over FLASH_TIME, held within 0 to 1, the result blends from the
// flash at k = 0 to the lamp at k = 1. The lamp's own cutoff runs from 0.5 when full to 0.9 when
// empty, a larger cutoff meaning a narrower cone, and is multiplied by k: half through the flash
// with a full lamp gives 0.5 * 0.5 = 0.25.
TEST_F(SeededMission, TheHeroLampNarrowsAsTheBatteryEmptiesAndOpensIntoTheFlashOfAShot) {
    const float now = myState.now();
    struct Case {
        const char* name;
        float battery;
        float lastShot;
        bool caught;
        float cutoff;
        // Weight of the flash colour (1 - k), and of the lamp's green in its
        // red (the lamp factor).
        float flash;
        float lampFactor;
    };
    const Case cases[] = {
        {"full lamp, no recent shot", 90.0f, NEVER, false, 0.5f, 0.0f, 1.0f},
        {"empty battery", 0.0f, NEVER, false, 0.9f, 0.0f, 0.0f},
        {"shot this very tick", 90.0f, now, false, 0.0f, 1.0f, 1.0f},
        {"shot this very tick, empty battery", 0.0f, now, false, 0.0f, 1.0f, 0.0f},
        {"half through the flash", 90.0f, now - ShooterTracker::FLASH_TIME * 0.5f, false, 0.25f, 0.5f, 1.0f},
        {"flash over", 90.0f, now - 0.05f, false, 0.5f, 0.0f, 1.0f},
        {"shot time ahead of now counts as the shot itself", 90.0f, now + 0.5f, false, 0.0f, 1.0f, 1.0f},
        {"held by a beast: the lamp sits at the eye", 90.0f, NEVER, true, 0.5f, 0.0f, 1.0f},
    };
    for (const Case& c : cases) {
        hero().myBattery = c.battery;
        hero().myLastFireTime = c.lastShot;
        // A non-zero count stands for being held, which moves the light from the weapon to the
        // eye.
        hero().myFlops = c.caught ? 1 : 0;
        // A copy advanced by one draw is what the real generator must equal after the call, even
        // when the flash hides the flicker completely.
        core::XorShift128 expected = locRandom;
        expected.next();
        const Spotlight s = light();
        EXPECT_TRUE(sameGenerator(locRandom, expected)) << c.name << ": one presentation draw per light";

        EXPECT_EQ(s.range, 48.0f) << c.name;
        EXPECT_NEAR(s.cutoff, c.cutoff, 1e-4f) << c.name;
        expectNear(s.position, c.caught ? hero().eyePosition() : myLocal.myBolter.lightPosition(), c.name);
        expectNear(s.direction, hero().forward(), c.name);
        // At k = 0 the lamp has no weight at all, so the comparison can be exact.
        if (c.flash == 1.0f) {
            // Exactly the flash colour, whatever the lamp.
            for (int i = 0; i < 4; ++i) {
                EXPECT_EQ(s.colour[i], ShooterTracker::FLASH[i]) << c.name << " channel " << i;
            }
        } else if (c.flash == 0.0f) {
            // The lamp alone: a flicker between 3 and 3.5, dimmed in green
            // and blue by the lamp factor.
            EXPECT_GE(s.colour[0], 3.0f) << c.name;
            EXPECT_LT(s.colour[0], 3.5f) << c.name;
            EXPECT_FLOAT_EQ(s.colour[1], s.colour[0] * c.lampFactor) << c.name;
            EXPECT_FLOAT_EQ(s.colour[2], s.colour[0] * c.lampFactor) << c.name;
            EXPECT_EQ(s.colour[3], 1.0f) << c.name;
        } else {
            // Bounds are the flicker's two ends blended with a flash red of about 50, plus a
            // margin of 0.5. For a weight of 0.5 that is 1.5 + 25 - 0.5 = 26 up to 1.75 + 25 + 0.5
            // = 27.25.
            EXPECT_GT(s.colour[0], 3.0f * (1.0f - c.flash) + 50.0f * c.flash - 0.5f) << c.name;
            EXPECT_LT(s.colour[0], 3.5f * (1.0f - c.flash) + 50.0f * c.flash + 0.5f) << c.name;
            EXPECT_NEAR(s.colour[3], 1.0f, 1e-5f) << c.name;
        }
        for (float m : s.emitModulator) {
            EXPECT_EQ(m, 1.0f) << c.name << ": no countdown";
        }
    }
}

// The green and blue factor is the fractional part of the seconds remaining plus one half, out of
// a 90 s countdown. A start 0.25 s ago leaves 89.75 s, so 90.25 gives 0.25; at 89.5 s left the sum
// is a whole 90 and the factor drops to 0. Red and the fourth channel stay at 1.
TEST_F(SeededMission, EmissivesPulseRedOncePerSecondOfTheCountdown) {
    // The countdown lives in the mission's runtime, so the test needs the started mission to have
    // a Breaches one.
    auto* breaches = dynamic_cast<model::Breaches*>(myState.myRuntime.get());
    ASSERT_NE(breaches, nullptr);
    const float now = myState.now();
    struct Case {
        const char* name;
        float countdownStart;
        // Expected factor for green and blue; 0 leaves pure red, 1 leaves emissives unchanged.
        float f;
        bool whole;  // (1, 1, 1, 1): no pulse at all
    };
    // Only a start time above zero counts as a running countdown, so both -1 and 0 expect no
    // pulse.
    const Case cases[] = {
        {"countdown not started", -1.0f, 1.0f, true},
        {"countdown start at 0 does not count", 0.0f, 1.0f, true},
        {"89.5 s remaining: full red", now - 0.5f, 0.0f, false},
        {"one tick later it jumps back", now - 0.5f - 1.0f / 60.0f, 0.98333f, false},
        {"a quarter into a second", now - 0.25f, 0.25f, false},
        {"89 s remaining", now - 1.0f, 0.5f, false},
    };
    for (const Case& c : cases) {
        breaches->myTimes.myCountdownStart = c.countdownStart;
        const Spotlight s = light();
        EXPECT_EQ(s.emitModulator[0], 1.0f) << c.name;
        if (c.whole || c.f == 0.0f) {
            EXPECT_EQ(s.emitModulator[1], c.f) << c.name;
            EXPECT_EQ(s.emitModulator[2], c.f) << c.name;
        } else {
            EXPECT_NEAR(s.emitModulator[1], c.f, 1e-4f) << c.name;
            EXPECT_NEAR(s.emitModulator[2], c.f, 1e-4f) << c.name;
        }
        EXPECT_EQ(s.emitModulator[3], 1.0f) << c.name;
    }
    // Outside a mission there is no countdown.
    breaches->myTimes.myCountdownStart = now - 0.5f;
    // The countdown was set mid-pulse just before, so a light that still read it would show red.
    // The breaches pointer came from the runtime of this state and is not used after the clear.
    myState.clear();
    const Spotlight s = light();
    for (float m : s.emitModulator) {
        EXPECT_EQ(m, 1.0f);
    }
}

// The battery in minutes, held within 0 to 1 and cut to the infravision cap, goes through
// smootherstep, 6x^5 - 15x^4 + 10x^3. The cap applies before the curve: a quarter gives
// 0.103515625, not 0.25. Six seconds under a cap of a half stay at x = 0.1 and give 0.00856.
TEST(LampFactor, FollowsTheBatteryCappedByInfravisionUpgrades) {
    struct Case {
        const char* name;
        float battery;
        bool infravision;
        uint32_t installed;
        float factor;
    };
    // The cases install these bits cumulatively, each later upgrade together with the ones before
    // it.
    const uint32_t IR1 = 1u << 27, IR2 = 1u << 28, IR3 = 1u << 29, IR4 = 1u << 30;
    const Case cases[] = {
        {"a minute of battery is a full lamp", 60.0f, false, 0, 1.0f},
        {"more is no brighter", 200.0f, false, 0, 1.0f},
        {"empty", 0.0f, false, 0, 0.0f},
        {"below empty", -5.0f, false, 0, 0.0f},
        {"half a minute: the smootherstep's middle", 30.0f, false, 0, 0.5f},
        {"infravision without its upgrades", 60.0f, true, 0, 1.0f},
        {"first infravision upgrade caps at a quarter", 60.0f, true, IR1, 0.103515625f},
        {"second caps at a half", 60.0f, true, IR1 | IR2, 0.5f},
        {"third caps at three quarters", 60.0f, true, IR1 | IR2 | IR3, 0.896484375f},
        {"fourth lifts the cap", 60.0f, true, IR1 | IR2 | IR3 | IR4, 1.0f},
        {"upgrades do nothing with infravision off", 60.0f, false, IR1, 1.0f},
        {"a low battery under the cap", 6.0f, true, IR1 | IR2, 0.00856f},
    };
    for (const Case& c : cases) {
        model::Character character;
        character.myInstalledBits = c.installed;
        model::Hero hero;
        // Battery and flags are set after the reset so that it can't overwrite them. The character
        // is declared first and so outlives the hero that is given its address.
        hero.reset({24.0f, 0.0f, 24.0f}, &character);
        hero.myBattery = c.battery;
        hero.myFlags = c.infravision ? model::Hero::FLAG_INFRAVISION : 0;
        EXPECT_NEAR(HudText::lampFactor(hero), c.factor, 1e-5f) << c.name;
    }
}

// Two corridors along x, at rows 1 and 3, with the wall of row 2 between
// them. The local hero stands in (5, 1) looking along +x; the light has its
// full reach of 48.
class Corridors : public ::testing::Test {
protected:
    // Just the two rows are opened; the wall between them relies on a fresh grid being solid
    // there.
    void SetUp() override {
        for (uint32_t x = 1; x <= 10; ++x) {
            myState.myGrid.cell(x, 1) = 0;
            myState.myGrid.cell(x, 3) = 0;
        }
        // A cell index is x + 33 * y, so (5, 1) is 38, and with 16 units to a cell its centre lies
        // at x = 88, z = 24.
        myState._resetHeroes(model::cellCenter(5 + 33 * 1), &myCharacter);
        myState.myTick = 600;
        local().myYaw = HALF_PI;
        local().myBattery = 90.0f;
        myLook = {local().myPitch, local().myYaw};
        myLocal.myBolter.myPosition = local().eyePosition();
        myLocal.myBolter.myOrientation = myLook;
        locRandom.seed(5);
    }
    void TearDown() override { myState.clear(); }

    model::Hero& local() { return myState.myHeroes[0]; }
    Spotlight light() {
        const Camera camera(local().eyePosition(), SCENE, myLook, myStats);
        return myLocal.spotlight(myState, local(), camera);
    }

    model::Character myCharacter;
    model::State myState;
    LocalSim myLocal;
    core::PitchYaw myLook;
    CullStats myStats;
};

// A tracked shooter's flash replaces the local lamp while it is fresh and visible. A sentry's
// flash brings its own position, direction and fade, while the other hero's keeps the local
// weapon's position and takes his view direction.
TEST_F(Corridors, AFlashTakesTheLightOnlyWhileItLastsAndTheEyeCanSeeIt) {
    const float now = myState.now();
    enum Shooter { SENTRY, HERO };
    enum Light { SENTRY_FLASH, HERO_FLASH, LOCAL_LAMP };
    struct Case {
        const char* name;
        Shooter shooter;
        uint32_t x, y;
        // Seconds between the shot and now.
        float since;
        Light light;
    };
    // Seen from cell 5, a sentry in cell 4 is 16 units behind and its light of reach 48 still gets
    // past the eye, while one in cell 1 is 64 units behind and can't.
    const Case cases[] = {
        {"sentry ahead in the corridor", SENTRY, 8, 1, 0.01f, SENTRY_FLASH},
        {"sentry behind the wall", SENTRY, 8, 3, 0.01f, LOCAL_LAMP},
        {"sentry's flash is over", SENTRY, 8, 1, 0.05f, LOCAL_LAMP},
        {"sentry behind the eye, its light still reaching forward", SENTRY, 4, 1, 0.01f, SENTRY_FLASH},
        {"sentry behind the eye beyond the light's reach", SENTRY, 1, 1, 0.01f, LOCAL_LAMP},
        {"marine ahead in the corridor", HERO, 8, 1, 0.0f, HERO_FLASH},
        {"marine behind the wall", HERO, 8, 3, 0.0f, LOCAL_LAMP},
        {"marine's flash is over", HERO, 8, 1, 0.05f, LOCAL_LAMP},
    };
    for (const Case& c : cases) {
        const uint32_t cell = c.x + 33 * c.y;
        model::Sentry sentry(cell);
        model::Hero& other = myState.myHeroes[1];
        other.reset(model::cellCenter(cell), nullptr);
        // Angles unlike the local hero's show whose view the light follows.
        other.myPitch = -0.3f;
        other.myYaw = 2.0f;
        if (c.shooter == SENTRY) {
            // Aimed down and away along +x.
            core::PitchYaw aim;
            aim.fromDirection(core::Vec3f{1.0f, -1.0f, 0.0f}.normalized());
            sentry.myPitch = aim.pitch;
            sentry.myYaw = aim.yaw;
            sentry.myLastFireTime = now - c.since;
            myLocal.myShooterTracker.onSentryShot(&sentry);
        } else {
            other.myLastFireTime = now - c.since;
            myLocal.myShooterTracker.onHeroShot(&other);
        }
        core::XorShift128 expected = locRandom;
        // A sentry's flash has no lamp mixed in, so the generator must be left untouched; the
        // other two lights draw once.
        if (c.light != SENTRY_FLASH) {
            expected.next();
        }
        const Spotlight s = light();
        EXPECT_TRUE(sameGenerator(locRandom, expected)) << c.name << ": only a lamp draws its flicker";
        switch (c.light) {
        case SENTRY_FLASH: {
            // Here the flash fades to black instead of to a lamp: colour is scaled by 1 - k while
            // the cutoff opens from 0 towards 0.75.
            const float k = c.since / ShooterTracker::FLASH_TIME;
            expectNear(s.position, sentry.muzzlePosition(), c.name);
            // Along the barrel: from the last joint to the muzzle.
            const core::Vec3f barrel = (sentry.muzzlePosition() - sentry.jointPosition(2)).normalized();
            EXPECT_GT(s.direction.dot(barrel), 0.99f) << c.name;
            // The aim is 45 degrees down, a y of about -0.71, so -0.5 leaves room for the offset
            // of the joints.
            EXPECT_LT(s.direction.y, -0.5f) << c.name << ": a gun aimed down lights downwards";
            EXPECT_NEAR(s.cutoff, 0.75f * k, 1e-4f) << c.name;
            for (int i = 0; i < 4; ++i) {
                EXPECT_NEAR(s.colour[i], ShooterTracker::FLASH[i] * (1.0f - k), 1e-3f) << c.name;
            }
            break;
        }
        case HERO_FLASH:
            // The other marine's view, lit from the local weapon's lamp.
            expectNear(s.position, myLocal.myBolter.lightPosition(), c.name);
            expectNear(s.direction, other.forward(), c.name);
            // The marine's visible flash is tested at the instant of the shot, where k is 0 and
            // cutoff and colour are exact.
            EXPECT_EQ(s.cutoff, 0.0f) << c.name;
            for (int i = 0; i < 4; ++i) {
                EXPECT_EQ(s.colour[i], ShooterTracker::FLASH[i]) << c.name;
            }
            break;
        case LOCAL_LAMP:
            expectNear(s.position, myLocal.myBolter.lightPosition(), c.name);
            expectNear(s.direction, local().forward(), c.name);
            EXPECT_EQ(s.cutoff, 0.5f) << c.name;
            EXPECT_GE(s.colour[0], 3.0f) << c.name;
            EXPECT_LT(s.colour[0], 3.5f) << c.name;
            break;
        }
        // The tracker holds the address of this iteration's sentry, so it must be emptied before
        // the sentry goes out of scope.
        myLocal.myShooterTracker = ShooterTracker();
    }
}

// Visibility has to be judged by position within a cell as well as by cell: the door plane runs
// through the middle of cell 6, which spans x from 96 to 112.
TEST_F(Corridors, ADoorBetweenTheEyeAndTheShooterHidesTheFlash) {
    // The door of cell (6, 1) closes the corridor at x = 104.
    constexpr uint32_t DOOR_CELL = 6 + 33 * 1;
    model::Door* door = model::Door::create(DOOR_CELL, true, false);
    struct Case {
        const char* name;
        float eyeX, shooterX;
        float open;
        uint32_t integrity;
        bool flash;
    };
    // 98 and 110 share the door's cell on opposite sides of the plane, 97 and 101 share one side,
    // and 88 and 120 are in the cells before and after it. An integrity of 0 lets the flash
    // through even when the door is shut.
    const Case cases[] = {
        {"one cell, closed door between", 98.0f, 110.0f, 0.0f, 10, false},
        {"one cell, open door", 98.0f, 110.0f, 1.0f, 10, true},
        {"one cell, both on the same side", 97.0f, 101.0f, 0.0f, 10, true},
        {"next cells, closed door between", 88.0f, 120.0f, 0.0f, 10, false},
        {"next cells, broken door", 88.0f, 120.0f, 0.0f, 0, true},
    };
    const float now = myState.now();
    for (const Case& c : cases) {
        door->myOpen = c.open;
        door->myIntegrity = c.integrity;
        local().myPosition = {c.eyeX, 0.0f, 24.0f};
        // The weapon has to follow the moved hero by hand, as in SetUp.
        myLocal.myBolter.myPosition = local().eyePosition();
        model::Hero& other = myState.myHeroes[1];
        other.reset({c.shooterX, 0.0f, 24.0f}, nullptr);
        other.myLastFireTime = now;
        myLocal.myShooterTracker.onHeroShot(&other);
        const Spotlight s = light();
        // Red alone tells the two lights apart, since the lamp's never reaches 3.5. The cutoff
        // below confirms it: 0 at the instant of the shot, 0.5 for a full lamp.
        EXPECT_EQ(s.colour[0] == ShooterTracker::FLASH[0], c.flash) << c.name;
        EXPECT_EQ(s.cutoff, c.flash ? 0.0f : 0.5f) << c.name;
    }
}

// Reporting one kind of shooter clears the pointer to the other, so there is at most one flash to
// weigh against the lamp. Both orders are tried.
TEST_F(Corridors, OnlyTheLatestShooterIsKept) {
    model::Sentry sentry(8 + 33 * 1);
    model::Hero& other = myState.myHeroes[1];
    ShooterTracker& tracker = myLocal.myShooterTracker;
    tracker.onSentryShot(&sentry);
    tracker.onHeroShot(&other);
    EXPECT_EQ(tracker.myLastSentry, nullptr);
    EXPECT_EQ(tracker.myLastHero, &other);
    tracker.onSentryShot(&sentry);
    EXPECT_EQ(tracker.myLastSentry, &sentry);
    EXPECT_EQ(tracker.myLastHero, nullptr);
}

TEST_F(Corridors, WithTheSpotlightOffLampAndMarineFlashesAreDarkButSentriesStillLight) {
    // Must stay in scope for the whole test, as the tunable returns to its old value when it is
    // destroyed.
    const BoolOverride off("shootertracker", "SPOTLIGHT_ENABLE", false);
    ASSERT_TRUE(off.found());
    const float now = myState.now();
    // The local marine's own shot, then his lamp.
    for (float lastShot : {now, NEVER}) {
        local().myLastFireTime = lastShot;
        const core::XorShift128 before = locRandom;
        const Spotlight s = light();
        EXPECT_TRUE(sameGenerator(locRandom, before)) << "a dark lamp draws no flicker";
        // All four channels go to zero, the fourth included, which is 1 for a lit lamp.
        for (float c : s.colour) {
            EXPECT_EQ(c, 0.0f);
        }
    }
    model::Sentry sentry(8 + 33 * 1);
    sentry.myLastFireTime = now;
    myLocal.myShooterTracker.onSentryShot(&sentry);
    const Spotlight s = light();
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(s.colour[i], ShooterTracker::FLASH[i]);
    }
}

}  // namespace
}  // namespace dwek::vc
