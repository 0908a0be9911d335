/*
 * Gives tests a base class whose event handlers all have empty bodies, so a test overrides a
 * handler only for the events it wants to see. The simulation reports through the IEventTarget
 * interface, and an event that a test leaves alone ends here without effect. The class keeps no
 * state, so call order doesn't matter to it.
 */
#pragma once
// An event target that ignores every simulation event; tests override the
// few they watch.

#include "model/IEventTarget.h"

namespace flowtest {

class QuietEvents : public dwek::model::IEventTarget {
public:
    // The override marks tie these signatures to IEventTarget: if one changes there, the build
    // stops here instead of leaving a handler that is never called.
    void onCellClassChanged(uint32_t, int) override {}
    void onHeroInput(dwek::model::Hero*, uint16_t, float, float) override {}
    void onScare(dwek::model::IShooter*, dwek::model::BeastBase*) override {}
    void onMissionEnd(int) override {}
    void onHeroFired(dwek::model::IShooter*, const core::Vec3f&, const core::Vec3f&) override {}
    void onSentryFired(dwek::model::IShooter*, const core::Vec3f&, const core::Vec3f&) override {}
    void onBeastHit(const dwek::model::LazorHit&, dwek::model::BeastBase*) override {}
    void onLazorHitWorld(dwek::model::Lazor*, const dwek::model::RayHit&) override {}
    void onBeastKilled(dwek::model::IShooter*, const core::Vec3f&, dwek::model::BeastBase*) override {}
    void onMissionStart(uint32_t, const dwek::model::Mission*, dwek::model::Character*) override {}
    void onMissionAbort() override {}
    void onCoreZoneEntered(dwek::model::Hero*) override {}
    void onCoreZoneLeft(dwek::model::Hero*) override {}
    void onDownloadStarted(dwek::model::Hero*, dwek::model::Core*) override {}
    void onDownloadFinished(dwek::model::Hero*, dwek::model::Core*) override {}
    void onDoorToggled(uint32_t) override {}
    void onDoorStopped(dwek::model::Door*) override {}
    void onBreach(uint32_t) override {}
    void onHeartbeat(dwek::model::Hero*) override {}
    void onDoorDamaged(dwek::model::Door*) override {}
    void onInfravisionToggled(dwek::model::Hero*) override {}
    void onHeroFlopped(dwek::model::Hero*) override {}
    void onCharactersLost() override {}
    void onShieldsOpened() override {}

protected:
    // Being protected, it rules out a plain QuietEvents object and a delete through a QuietEvents
    // pointer. Tests derive from the class and destroy the derived object.
    ~QuietEvents() = default;
};

}  // namespace flowtest
