/*
 * Declares the object that stands between whoever raises events and whoever presents them. It
 * implements the same interface as its listener, so raisers need not know which of the two they
 * are calling. Handlers run synchronously: the State is up to date when a call returns.
 */
#pragma once

#include "model/IEventTarget.h"
#include "model/State.h"

namespace dwek::model {

// The simulation's only door: applies every event to the State, then
// forwards it to the one listener.
class Model : public IEventTarget {
public:
    // Held by value, so pointers to its heroes are valid only as long as the Model lives.
    State myState;
    // Not owned; null forwards nothing.
    IEventTarget* myListener = nullptr;

    Model() = default;
    virtual ~Model() = default;

    // Adrenaline a hero receives from a scare at the distance.
    static float scareDose(float distance);

    void onCellClassChanged(uint32_t cell, int cellClass) override;
    // Never forwarded; a null hero is ignored.
    void onHeroInput(Hero* hero, uint16_t bits, float pitch, float yaw) override;
    void onScare(IShooter* target, BeastBase* beast) override;
    void onMissionEnd(int result) override;
    void onHeroFired(IShooter* shooter, const core::Vec3f& muzzle, const core::Vec3f& direction) override;
    void onSentryFired(IShooter* shooter, const core::Vec3f& muzzle, const core::Vec3f& direction) override;
    void onBeastHit(const LazorHit& hit, BeastBase* beast) override;
    void onLazorHitWorld(Lazor* lazor, const RayHit& hit) override;
    void onBeastKilled(IShooter* shooter, const core::Vec3f& position, BeastBase* beast) override;
    void onMissionStart(uint32_t seed, const Mission* mission, Character* character) override;
    void onMissionAbort() override;
    void onCoreZoneEntered(Hero* hero) override;
    void onCoreZoneLeft(Hero* hero) override;
    void onDownloadStarted(Hero* hero, Core* core) override;
    void onDownloadFinished(Hero* hero, Core* core) override;
    void onDoorToggled(uint32_t cell) override;
    void onDoorStopped(Door* door) override;
    void onBreach(uint32_t cell) override;
    void onHeartbeat(Hero* hero) override;
    // Forwarded only if the door is live and its damage() returns true.
    void onDoorDamaged(Door* door) override;
    void onInfravisionToggled(Hero* hero) override;
    void onHeroFlopped(Hero* hero) override;
    void onCharactersLost() override;
    void onShieldsOpened() override;

private:
    // Shared by onScare and onBreach. Adds scareDose and caps the total at 1; does nothing while
    // AdrenalGland::ENABLE is off.
    void _addScare(Hero& hero, float distance);
};

}  // namespace dwek::model
