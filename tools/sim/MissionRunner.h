#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/Character.h"
#include "model/IEventTarget.h"
#include "model/Model.h"
#include "tools/sim/InputScript.h"

namespace dwek::sim {

// Runs one mission without a display: the Model's listener writes every
// event as a trace line "TICK EVENT ARGUMENTS", entities named by what
// identifies them (hero index, beast id, door, core or sentry cell).
class MissionRunner : public model::IEventTarget {
public:
    model::Model myModel;
    model::Character myCharacter;
    std::vector<std::string> myTrace;
    // 0 while running, else the onMissionEnd result.
    int myResult = 0;

    MissionRunner();
    ~MissionRunner();
    MissionRunner(const MissionRunner&) = delete;
    MissionRunner& operator=(const MissionRunner&) = delete;

    // A living recruit with the installed upgrade bits starts the mission.
    void start(uint32_t seed, const model::Mission* mission, uint32_t installedBits);
    // Feeds the script's input and ticks until the mission ends or the count
    // is reached; returns the ticks run.
    uint32_t run(uint32_t ticks, const InputScript& script);
    // The mission's results added to the record, as the game does at mission
    // end: a mission when still alive, the time and the hero's counters.
    void addMissionToCharacter();
    // The record as text lines.
    std::vector<std::string> characterLines() const;

    void onCellClassChanged(uint32_t cell, int cellClass) override;
    void onHeroInput(model::Hero* hero, uint16_t bits, float pitch, float yaw) override;
    void onScare(model::IShooter* target, model::BeastBase* beast) override;
    void onMissionEnd(int result) override;
    void onHeroFired(model::IShooter* shooter, const core::Vec3f& muzzle, const core::Vec3f& direction) override;
    void onSentryFired(model::IShooter* shooter, const core::Vec3f& muzzle, const core::Vec3f& direction) override;
    void onBeastHit(const model::LazorHit& hit, model::BeastBase* beast) override;
    void onLazorHitWorld(model::Lazor* lazor, const model::RayHit& hit) override;
    void onBeastKilled(model::IShooter* shooter, const core::Vec3f& position, model::BeastBase* beast) override;
    void onMissionStart(uint32_t seed, const model::Mission* mission, model::Character* character) override;
    void onMissionAbort() override;
    void onCoreZoneEntered(model::Hero* hero) override;
    void onCoreZoneLeft(model::Hero* hero) override;
    void onDownloadStarted(model::Hero* hero, model::Core* core) override;
    void onDownloadFinished(model::Hero* hero, model::Core* core) override;
    void onDoorToggled(uint32_t cell) override;
    void onDoorStopped(model::Door* door) override;
    void onBreach(uint32_t cell) override;
    void onHeartbeat(model::Hero* hero) override;
    void onDoorDamaged(model::Door* door) override;
    void onInfravisionToggled(model::Hero* hero) override;
    void onHeroFlopped(model::Hero* hero) override;
    void onCharactersLost() override;
    void onShieldsOpened() override;

private:
    void _line(const char* format, ...) __attribute__((format(printf, 2, 3)));
    std::string _hero(const model::Hero* hero) const;
    std::string _shooter(const model::IShooter* shooter) const;
};

}  // namespace dwek::sim
