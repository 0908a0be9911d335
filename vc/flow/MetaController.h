#pragma once
// Between the simulation and everything the player sees and hears: the
// Model's one listener, which turns each simulation event into sounds, log
// lines, effects, light-volume rebuilds, screen changes and the update of the
// player's record, and the per-frame switch between the three controllers
// (idle screens, the dying hero, the running mission). It owns the player's
// record, the local view simulation and the mission log.

#include <cstdint>
#include <functional>

#include "core/Vec3f.h"
#include "model/Character.h"
#include "model/IEventTarget.h"
#include "vc/flow/DyingController.h"
#include "vc/hud/MissionLog.h"
#include "vc/render/LocalSim.h"

namespace dxut {
struct Device;
}

namespace dwek::model {
class Hero;
}

namespace dwek::vc {

class IController;
class IdleController;
class MissionController;
class View;

class MetaController : public model::IEventTarget {
public:
    using Pass = std::function<void(dxut::Device&)>;

    // Cell mark: a beast died here, its blood is laid.
    static constexpr std::uint8_t MARK_BLOOD = 0x02;

    // The controllers are only addresses here; they may be built later.
    MetaController(View* view, IdleController* idle, MissionController* mission);
    ~MetaController();
    MetaController(const MetaController&) = delete;
    MetaController& operator=(const MetaController&) = delete;

    // Counts the GUI clock on and runs the current controller; false ends
    // the program.
    bool update(model::IEventTarget& model, dxut::Device& device);
    bool isRunning();
    // Idle frames clear to black and draw the idle screen; mission and dying
    // frames go through the frame composite with the overlay on top.
    void render(const Pass& overlay, const Pass& idleScreen, dxut::Device& device);

    // The composite's tint: dark blue behind the pause menu, else white.
    void _tint(float out[4]) const;

    void onCellClassChanged(std::uint32_t cell, int cellClass) override;
    void onHeroInput(model::Hero* hero, std::uint16_t bits, float pitch, float yaw) override;
    void onScare(model::IShooter* target, model::BeastBase* beast) override;
    void onMissionEnd(int result) override;
    void onHeroFired(model::IShooter* shooter, const core::Vec3f& muzzle, const core::Vec3f& direction) override;
    void onSentryFired(model::IShooter* shooter, const core::Vec3f& muzzle, const core::Vec3f& direction) override;
    void onBeastHit(const model::LazorHit& hit, model::BeastBase* beast) override;
    void onLazorHitWorld(model::Lazor* lazor, const model::RayHit& hit) override;
    void onBeastKilled(model::IShooter* shooter, const core::Vec3f& position, model::BeastBase* beast) override;
    void onMissionStart(std::uint32_t seed, const model::Mission* mission, model::Character* character) override;
    void onMissionAbort() override;
    void onCoreZoneEntered(model::Hero* hero) override;
    void onCoreZoneLeft(model::Hero* hero) override;
    void onDownloadStarted(model::Hero* hero, model::Core* core) override;
    void onDownloadFinished(model::Hero* hero, model::Core* core) override;
    void onDoorToggled(std::uint32_t cell) override;
    void onDoorStopped(model::Door* door) override;
    void onBreach(std::uint32_t cell) override;
    void onHeartbeat(model::Hero* hero) override;
    void onDoorDamaged(model::Door* door) override;
    void onInfravisionToggled(model::Hero* hero) override;
    void onHeroFlopped(model::Hero* hero) override;
    void onCharactersLost() override;
    void onShieldsOpened() override;

    model::Character myCharacter;
    LocalSim myLocalSim;
    MissionLog myMissionLog;
    MissionController* myMission;
    View* myView;
    IdleController* myIdle;
    DyingController myDying;
    // Where the roster is written; tests put their own in. Null: the
    // per-user "characters.txt".
    bool (*myWriteCharacter)(const model::Character& character) = nullptr;

private:
    enum class Current { IDLE, DYING, MISSION };
    Current _current() const;
    IController& _controller();
    const model::Hero& _localHero() const;
    core::Vec3f _localEye() const;
    float _now() const;
    void _log(const char* text);
    void _invalidateLightVolumes();
    void _writeCharacter();
};

}  // namespace dwek::vc
