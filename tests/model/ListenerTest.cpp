#include <gtest/gtest.h>

#include <string>

#include "ModelTestSupport.h"
#include "model/BeastBase.h"
#include "model/Character.h"
#include "model/Core.h"
#include "model/Crawlers.h"
#include "model/Door.h"
#include "model/Lazor.h"
#include "model/Model.h"
#include "model/Seeker.h"
#include "model/Sentry.h"

namespace dwek::model {
namespace {

// A listener that ends (or restarts) the mission from inside the tick the
// first time it hears a chosen event, in the middle of whatever loop raised
// it. Run under the sanitizers, a container invalidated under a loop shows.
class Saboteur : public IEventTarget {
public:
    Model* myModel = nullptr;
    std::string myTrigger;
    bool myRestart = false;
    bool myFired = false;
    Character myCharacter;

    void _heard(const char* name) {
        if (myFired || myTrigger != name) {
            return;
        }
        myFired = true;
        if (myRestart) {
            myModel->onMissionStart(5, &crawlersInsane, &myCharacter);
        } else {
            myModel->onMissionAbort();
        }
    }

#define HEARD(name) _heard(#name)
    void onCellClassChanged(uint32_t, int) override {
        HEARD(onCellClassChanged);
    }
    void onHeroInput(Hero*, uint16_t, float, float) override {
        HEARD(onHeroInput);
    }
    void onScare(IShooter*, BeastBase*) override {
        HEARD(onScare);
    }
    void onMissionEnd(int) override {
        HEARD(onMissionEnd);
    }
    void onHeroFired(IShooter*, const core::Vec3f&, const core::Vec3f&) override {
        HEARD(onHeroFired);
    }
    void onSentryFired(IShooter*, const core::Vec3f&, const core::Vec3f&) override {
        HEARD(onSentryFired);
    }
    void onBeastHit(const LazorHit&, BeastBase*) override {
        HEARD(onBeastHit);
    }
    void onLazorHitWorld(Lazor*, const RayHit&) override {
        HEARD(onLazorHitWorld);
    }
    void onBeastKilled(IShooter*, const core::Vec3f&, BeastBase*) override {
        HEARD(onBeastKilled);
    }
    void onMissionStart(uint32_t, const Mission*, Character*) override {
        HEARD(onMissionStart);
    }
    void onMissionAbort() override {
        HEARD(onMissionAbort);
    }
    void onCoreZoneEntered(Hero*) override {
        HEARD(onCoreZoneEntered);
    }
    void onCoreZoneLeft(Hero*) override {
        HEARD(onCoreZoneLeft);
    }
    void onDownloadStarted(Hero*, Core*) override {
        HEARD(onDownloadStarted);
    }
    void onDownloadFinished(Hero*, Core*) override {
        HEARD(onDownloadFinished);
    }
    void onDoorToggled(uint32_t) override {
        HEARD(onDoorToggled);
    }
    void onDoorStopped(Door*) override {
        HEARD(onDoorStopped);
    }
    void onBreach(uint32_t) override {
        HEARD(onBreach);
    }
    void onHeartbeat(Hero*) override {
        HEARD(onHeartbeat);
    }
    void onDoorDamaged(Door*) override {
        HEARD(onDoorDamaged);
    }
    void onInfravisionToggled(Hero*) override {
        HEARD(onInfravisionToggled);
    }
    void onHeroFlopped(Hero*) override {
        HEARD(onHeroFlopped);
    }
    void onCharactersLost() override {
        HEARD(onCharactersLost);
    }
    void onShieldsOpened() override {
        HEARD(onShieldsOpened);
    }
#undef HEARD
};

// A busy mission: beasts breach and crowd in, the armed sentries and the
// auto-targeting hero shoot, a beast holds the hero. Each event raised in the
// middle of a loop ends or restarts the mission once.
TEST(Listener, EndingTheMissionInsideALoopIsSafe) {
    ASSERT_TRUE(test::loadProjectFlagInfo());
    const char* const triggers[] = {"onBreach",      "onDoorStopped", "onDoorDamaged", "onHeroFired",
                                    "onSentryFired", "onBeastHit",    "onBeastKilled", "onLazorHitWorld",
                                    "onScare",       "onHeartbeat",   "onHeroFlopped", "onDoorToggled"};
    for (bool restart : {false, true}) {
        for (const char* trigger : triggers) {
            SCOPED_TRACE(std::string(trigger) + (restart ? " restart" : " abort"));
            Saboteur saboteur;
            Model model;
            saboteur.myModel = &model;
            saboteur.myTrigger = trigger;
            saboteur.myRestart = restart;
            model.myListener = &saboteur;
            Character ch;
            ch.myWord = 1 | Character::ALIVE_BIT;
            ch.myInstalledBits = 0x80000000u;
            model.onMissionStart(4242, &crawlersInsane, &ch);
            // Every sentry armed, with a beast right under it.
            for (auto& [cell, sentry] : SENTRIES) {
                sentry->myAmmunition = 250;
                Seeker::create(cellCenter(cell));
            }
            ASSERT_FALSE(SENTRIES.empty());
            for (auto& [cell, door] : DOORS) {
                if (door.get() != model.myState.myGrid.myAirlock) {
                    door->myTargetOpen = 0;
                }
            }
            // The marine waits in the reactor room with the airlock left open
            // behind him, which closes by itself.
            Hero& hero = model.myState.myHeroes[0];
            hero.myPosition = cellCenter(14 + 33 * 14);
            Door* airlock = model.myState.myGrid.myAirlock;
            airlock->myOpen = 1.0f;
            airlock->myTargetOpen = 1;
            for (int i = 0; i < 60 * 60 && model.myState.myRuntime && !saboteur.myFired; ++i) {
                model.onHeroInput(&hero, Hero::IN_FIRE | (i % 120 == 0 ? Hero::IN_USE : 0), 0.0f,
                                  static_cast<float>(i) * 0.01f);
                if (i == 60 * 30 && !BEASTS.empty()) {
                    // Bring a beast to the hero, so he is held and flops.
                    BEASTS.rbegin()->second->myPosition = hero.myPosition + core::Vec3f{1.0f, 0.0f, 0.0f};
                }
                model.myState.tick(model);
            }
            EXPECT_TRUE(saboteur.myFired);
            for (int i = 0; i < 120; ++i) {
                model.myState.tick(model);
            }
            model.myState.clear();
        }
    }
}

}  // namespace
}  // namespace dwek::model
