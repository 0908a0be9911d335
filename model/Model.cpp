/*
 * Receives each simulation event, changes the State where the event calls for it, and then passes
 * the event to the listener if there is one. Because the State changes first, a listener that
 * looks at it sees the result of the event. Several handlers change nothing and only forward,
 * while a few drop events that had no effect. Handlers run inside the caller's call and can nest,
 * since the Model passes itself on as the event target.
 */
#include "model/Model.h"

#include "model/AdrenalGland.h"
#include "model/BeastBase.h"
#include "model/CellClasses.h"
#include "model/Character.h"
#include "model/Door.h"
#include "model/Lazor.h"
#include "model/LazorHit.h"
#include "model/Measures.h"

namespace dwek::model {

namespace {}  // namespace

float Model::scareDose(float distance) {
    // Falls linearly over 48 units: a distance of 12 gives 0.75. From 48 on the value would be
    // zero or less, so MIN_SCARE takes over.
    float v = 1.0f - distance / 48.0f;
    if (v > 1.0f) {
        v = 1.0f;
    } else if (v < BeastBase::MIN_SCARE.myValue) {
        v = BeastBase::MIN_SCARE.myValue;
    }
    return v;
}

void Model::_addScare(Hero& hero, float distance) {
    if (!AdrenalGland::ENABLE.myValue) {
        return;
    }
    hero.myAdrenaline += scareDose(distance);
    // Adrenaline saturates at 1: 0.5 plus a dose of 0.75 is stored as 1, and the excess is lost.
    if (hero.myAdrenaline > 1.0f) {
        hero.myAdrenaline = 1.0f;
    }
}

void Model::onCellClassChanged(uint32_t cell, int cellClass) {
    if (cell < GRID_CELLS) {
        // Reclassifies the neighbourhood pattern, not the single cell: every cell with the same
        // mask is affected, and placeAllSentries reads this table. A cell out of range skips this,
        // yet the listener still hears of it.
        FLAGS256_CLASSES[myState.myGrid.neighbourMaskAt(cell, 0)] = static_cast<uint8_t>(cellClass);
    }
    if (myListener)
        myListener->onCellClassChanged(cell, cellClass);
}

void Model::onHeroInput(Hero* hero, uint16_t bits, float pitch, float yaw) {
    // The hero's input stays inside the simulation.
    if (!hero) {
        return;
    }
    // Must come before the overwrite; otherwise both fields would hold the new bits and no change
    // of buttons could be seen.
    hero->myPrevButtons = hero->myButtons;
    hero->myButtons = bits;
    hero->myPitch = pitch;
    hero->myYaw = yaw;
}

void Model::onScare(IShooter* target, BeastBase* beast) {
    const uint32_t i = myState.heroIndex(target);
    // A target that is not a hero gives an index of HEROES or more and gets no adrenaline, but the
    // event is still forwarded.
    if (i < HEROES && beast) {
        Hero& hero = myState.myHeroes[i];
        _addScare(hero, distanceBetween(beast->myPosition, hero.myPosition));
    }
    if (myListener)
        myListener->onScare(target, beast);
}

void Model::onMissionEnd(int result) {
    // The listener is called after the clear, so it finds the mission's state gone and has only
    // the result to go by.
    myState.clear();
    if (myListener)
        myListener->onMissionEnd(result);
}

void Model::onHeroFired(IShooter* shooter, const core::Vec3f& muzzle, const core::Vec3f& direction) {
    // The pointer is not kept: the bolt sits on the class-wide list, and Lazor's updateAll or
    // deleteAll frees it. Its constructor draws from the simulation generator, so the order of
    // shots affects later random results.
    new Lazor(shooter, muzzle, direction);
    if (myListener)
        myListener->onHeroFired(shooter, muzzle, direction);
}

void Model::onSentryFired(IShooter* shooter, const core::Vec3f& muzzle, const core::Vec3f& direction) {
    new Lazor(shooter, muzzle, direction);
    if (myListener)
        myListener->onSentryFired(shooter, muzzle, direction);
}

void Model::onBeastHit(const LazorHit& hit, BeastBase* beast) {
    // Found by address, so a beast that is gone is never touched.
    for (const auto& [id, live] : BEASTS) {
        if (live.get() == beast) {
            // Passing this Model lets onHit raise further events, which the listener then receives
            // before the hit itself.
            beast->onHit(myState.myGrid, hit, *this);
            // Leaving at once also means BEASTS is not iterated any further after onHit, which may
            // have changed it.
            break;
        }
    }
    if (myListener)
        myListener->onBeastHit(hit, beast);
}

void Model::onLazorHitWorld(Lazor* lazor, const RayHit& hit) {
    if (myListener)
        myListener->onLazorHitWorld(lazor, hit);
}

void Model::onBeastKilled(IShooter* shooter, const core::Vec3f& position, BeastBase* beast) {
    const uint32_t i = myState.heroIndex(shooter);
    // Only heroes keep a tally; a kill by any other shooter is just forwarded.
    if (i < HEROES) {
        ++myState.myHeroes[i].myKills;
    }
    if (myListener)
        myListener->onBeastKilled(shooter, position, beast);
}

void Model::onMissionStart(uint32_t seed, const Mission* mission, Character* character) {
    myState.start(seed, mission, character);
    if (myListener)
        myListener->onMissionStart(seed, mission, character);
}

void Model::onMissionAbort() {
    for (Hero& hero : myState.myHeroes) {
        // Detached before the clear, so it finds no hero with a character. Unlike
        // onCharactersLost, this leaves ALIVE_BIT as it was.
        hero.myCharacter = nullptr;
    }
    myState.clear();
    if (myListener)
        myListener->onMissionAbort();
}

void Model::onCoreZoneEntered(Hero* hero) {
    if (myListener)
        myListener->onCoreZoneEntered(hero);
}

void Model::onCoreZoneLeft(Hero* hero) {
    if (myListener)
        myListener->onCoreZoneLeft(hero);
}

void Model::onDownloadStarted(Hero* hero, Core* core) {
    if (myListener)
        myListener->onDownloadStarted(hero, core);
}

void Model::onDownloadFinished(Hero* hero, Core* core) {
    myState.onCoreDone(hero, core);
    if (myListener)
        myListener->onDownloadFinished(hero, core);
}

void Model::onDoorToggled(uint32_t cell) {
    // A cell without a door toggles nothing, but the listener is told all the same.
    if (Door* door = Door::find(cell)) {
        door->toggle();
    }
    if (myListener)
        myListener->onDoorToggled(cell);
}

void Model::onDoorStopped(Door* door) {
    if (myListener)
        myListener->onDoorStopped(door);
}

void Model::onBreach(uint32_t cell) {
    const core::Vec3f centre = cellCenter(cell);
    for (Hero& hero : myState.myHeroes) {
        // Slots without a character are skipped; the others are scared by their own distance to
        // the centre of the breached cell.
        if (hero.myCharacter) {
            _addScare(hero, distanceBetween(hero.myPosition, centre));
        }
    }
    if (myListener)
        myListener->onBreach(cell);
}

void Model::onHeartbeat(Hero* hero) {
    if (myListener)
        myListener->onHeartbeat(hero);
}

void Model::onDoorDamaged(Door* door) {
    Door* found = nullptr;
    // Looks the door up by address, so a pointer to a door that is gone is compared but never
    // followed.
    for (const auto& [cell, live] : DOORS) {
        if (live.get() == door) {
            found = door;
            break;
        }
    }
    // When the door is not live, or damage() returns false, the event ends here and the listener
    // hears nothing.
    if (!found || !found->damage(myState.now())) {
        return;
    }
    if (myListener)
        myListener->onDoorDamaged(door);
}

void Model::onInfravisionToggled(Hero* hero) {
    if (myListener)
        myListener->onInfravisionToggled(hero);
}

void Model::onHeroFlopped(Hero* hero) {
    if (myListener)
        myListener->onHeroFlopped(hero);
}

void Model::onCharactersLost() {
    for (Hero& hero : myState.myHeroes) {
        if (hero.myCharacter) {
            // Written through the pointer, so it has to happen before the slot is emptied.
            hero.myCharacter->myWord &= ~Character::ALIVE_BIT;
        }
        hero.myCharacter = nullptr;
    }
    if (myListener)
        myListener->onCharactersLost();
}

void Model::onShieldsOpened() {
    // Without a running mission, or after the first successful request, the event is dropped, so
    // the listener gets it at most once per runtime.
    if (!myState.myRuntime || !myState.myRuntime->requestShields(myState.now())) {
        return;
    }
    if (myListener)
        myListener->onShieldsOpened();
}

}  // namespace dwek::model
