#include <gtest/gtest.h>

#include "ModelTestSupport.h"
#include "model/BeastBase.h"
#include "model/Character.h"
#include "model/Core.h"
#include "model/Crawlers.h"
#include "model/Door.h"
#include "model/Lazor.h"
#include "model/Model.h"
#include "model/Random.h"
#include "model/Sentry.h"
#include "model/State.h"

namespace dwek::model {
namespace {

struct Fnv {
    uint32_t h = 2166136261u;
    void feed(uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            h = (h ^ ((v >> (8 * i)) & 0xFFu)) * 16777619u;
        }
    }
    void feed(float v) { feed(test::floatBits(v)); }
    void feed(const core::Vec3f& v) {
        feed(v.x);
        feed(v.y);
        feed(v.z);
    }
};

// FNV-1a over the generated ship: cells, start word, door states, sentry
// cells, waypoint cells and the generator's next draw.
uint32_t shipDigest(const State& state) {
    uint32_t h = 2166136261u;
    const auto feed = [&h](uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            h = (h ^ ((v >> (8 * i)) & 0xFFu)) * 16777619u;
        }
    };
    for (uint16_t c : state.myGrid.myCells) {
        feed(c);
    }
    feed(state.myGrid.myStart);
    for (const auto& [cell, door] : DOORS) {
        feed(cell);
        feed(door->myTargetOpen);
    }
    for (const auto& [cell, sentry] : SENTRIES) {
        feed(cell);
    }
    for (const auto& [cell, w] : state.myNavigation.myWaypoints) {
        feed(cell);
    }
    feed(static_cast<uint32_t>(state.myNavigation.pathCount()));
    feed(locRandom.next());
    return h;
}

// Ships recorded from this generator and the project's cell class table:
// any change to a draw, a scan order or the table shows here, in every
// process and on every platform.
TEST(Replay, RecordedShips) {
    ASSERT_TRUE(test::loadProjectFlagInfo());
    struct Case {
        uint32_t seed;
        uint32_t digest;
    };
    const Case cases[] = {
        {0, 3082946177u}, {1, 3769770593u}, {14, 2040182295u}, {2024, 3222674136u}, {0xDEADBEEFu, 1883680876u},
    };
    State state;
    for (const Case& c : cases) {
        state.start(c.seed, &crawlersHard, nullptr);
        EXPECT_EQ(shipDigest(state), c.digest) << "seed " << c.seed;
    }
    state.clear();
}

// A scripted mission, digested every tick down to the last bit of every
// moving thing: the hero's walk, battery and adrenaline, the bolts, the
// doors and the beasts' bodies and poses. Any change to a step's arithmetic
// (a division by 60 written as a multiplication by 1/60 differs in the last
// bit for most values) or to the order of draws shows here.
TEST(Replay, RecordedMission) {
    ASSERT_TRUE(test::loadProjectFlagInfo());
    Model model;
    test::RecordingListener listener;
    model.myListener = &listener;
    Character character;
    character.myWord = 1u | Character::ALIVE_BIT;
    character.myInstalledBits = (1u << 27) | (1u << 31);  // infravision, auto-targeting
    model.onMissionStart(2024, &crawlersInsane, &character);
    Hero& hero = model.myState.myHeroes[0];
    Fnv fnv;
    uint32_t bolts = 0, beasts = 0, ticks = 0;
    float walked = 0.0f;
    while (model.myState.myRuntime && ticks < 3600) {
        const uint32_t t = model.myState.myTick;
        uint16_t bits = Hero::IN_FORWARD | Hero::IN_FIRE;
        bits |= (t / 90) % 2 ? Hero::IN_LEFT : Hero::IN_RIGHT;
        if (t % 37 == 0)
            bits |= Hero::IN_USE;
        if (t % 600 == 300)
            bits |= Hero::IN_INFRAVISION;
        model.onHeroInput(&hero, bits, 0.1f, static_cast<float>(t) * 0.013f);
        const core::Vec3f before = hero.myPosition;
        model.myState.tick(model);
        ++ticks;
        walked += (hero.myPosition - before).length();
        fnv.feed(hero.myPosition);
        fnv.feed(hero.myVelocity);
        fnv.feed(hero.myBattery);
        fnv.feed(hero.myAdrenaline);
        for (Lazor* l = core::Traversable<Lazor>::head(); l; l = l->core::Traversable<Lazor>::next()) {
            fnv.feed(l->myPosition);
            ++bolts;
        }
        for (const auto& [cell, door] : DOORS) {
            fnv.feed(door->myOpen);
        }
        for (const auto& [id, beast] : BEASTS) {
            fnv.feed(beast->myPosition);
            fnv.feed(beast->myPose.myAimPoint);
            fnv.feed(beast->myPose.myRoll);
            ++beasts;
        }
    }
    fnv.feed(static_cast<uint32_t>(listener.myEvents.size()));
    fnv.feed(ticks);
    // The script exercises every step it digests.
    EXPECT_GT(walked, 100.0f);
    EXPECT_GT(bolts, 100u);
    EXPECT_GT(beasts, 100u);
    EXPECT_EQ(fnv.h, 2932412164u) << "ticks " << ticks << " events " << listener.myEvents.size();
    model.myState.clear();
}

}  // namespace
}  // namespace dwek::model
