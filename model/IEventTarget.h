/*
 * Carries what happens in the simulation out of the step that caused it. Heroes and bolts call
 * these methods in the middle of their own updates, and an implementation may end the mission or
 * delete a bolt there, so callers check their state again after a call.
 */
#pragma once

#include <cstdint>

#include "core/Vec3f.h"

namespace dwek::model {

class BeastBase;
class Character;
class Core;
class Door;
class Hero;
class IShooter;
class Lazor;
class Mission;
struct LazorHit;
struct RayHit;

// The 24 simulation events. The Model receives every one of them, applies it
// to the State and forwards it to its listener; the slot order is fixed.
class IEventTarget {
public:
    virtual void onCellClassChanged(uint32_t cell, int cellClass) = 0;
    virtual void onHeroInput(Hero* hero, uint16_t bits, float pitch, float yaw) = 0;
    virtual void onScare(IShooter* target, BeastBase* beast) = 0;
    // result: 1 failed, 2 succeeded.
    virtual void onMissionEnd(int result) = 0;
    virtual void onHeroFired(IShooter* shooter, const core::Vec3f& muzzle, const core::Vec3f& direction) = 0;
    virtual void onSentryFired(IShooter* shooter, const core::Vec3f& muzzle, const core::Vec3f& direction) = 0;
    virtual void onBeastHit(const LazorHit& hit, BeastBase* beast) = 0;
    // The bolt is still alive during the call; the caller deletes it afterwards unless the
    // listener already has.
    virtual void onLazorHitWorld(Lazor* lazor, const RayHit& hit) = 0;
    virtual void onBeastKilled(IShooter* shooter, const core::Vec3f& position, BeastBase* beast) = 0;
    virtual void onMissionStart(uint32_t seed, const Mission* mission, Character* character) = 0;
    virtual void onMissionAbort() = 0;
    // Stepping straight from one core's reach into another's sends this again with no
    // onCoreZoneLeft between.
    virtual void onCoreZoneEntered(Hero* hero) = 0;
    virtual void onCoreZoneLeft(Hero* hero) = 0;
    virtual void onDownloadStarted(Hero* hero, Core* core) = 0;
    virtual void onDownloadFinished(Hero* hero, Core* core) = 0;
    virtual void onDoorToggled(uint32_t cell) = 0;
    virtual void onDoorStopped(Door* door) = 0;
    virtual void onBreach(uint32_t cell) = 0;
    virtual void onHeartbeat(Hero* hero) = 0;
    virtual void onDoorDamaged(Door* door) = 0;
    virtual void onInfravisionToggled(Hero* hero) = 0;
    // On the last flop the hero's myCharacter is already null.
    virtual void onHeroFlopped(Hero* hero) = 0;
    virtual void onCharactersLost() = 0;
    virtual void onShieldsOpened() = 0;

protected:
    // Never deleted through this interface.
    ~IEventTarget() = default;
};

}  // namespace dwek::model
