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
#include "platform/d3d9/D3D9.h"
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
class View;

// What the event presentation hands on to the mission's controller, and the
// frame passes it draws with.
class IMissionSide {
public:
    virtual IController& controller() = 0;
    // 0 playing, 1 pause menu, 2 abort confirmation.
    virtual std::uint32_t pauseState() const = 0;
    virtual void renderHudScene(dxut::Device& device) = 0;
    // Builds the level's world for the mission the State already holds.
    virtual void startMission(std::uint32_t seed, const model::Mission* mission, IDirect3DDevice9* device) = 0;
    // Frees everything mission-bound.
    virtual void endMission() = 0;
    virtual void onHeroFired(model::IShooter* shooter, const core::Vec3f& muzzle, const core::Vec3f& direction) = 0;
    virtual void onSentryFired(model::IShooter* shooter, const core::Vec3f& muzzle, const core::Vec3f& direction) = 0;
    virtual void onBeastHit(const model::LazorHit& hit, model::BeastBase* beast) = 0;
    virtual void onLazorHitWorld(model::Lazor* lazor, const model::RayHit& hit) = 0;
    // position: where the kill happened; smoothed: the beast's drawn pose;
    // firstInCell: no beast died in that cell before in this mission.
    virtual void onBeastKilled(const core::Vec3f& position, const core::Vec3f& smoothed, bool firstInCell) = 0;
    virtual void onHeroFlopped(model::Hero* hero) = 0;

protected:
    ~IMissionSide() = default;
};

// The controller of the frames in which a beast holds the local hero.
class IDyingSide {
public:
    virtual IController& controller() = 0;
    virtual void renderHudScene(dxut::Device& device) = 0;

protected:
    ~IDyingSide() = default;
};

class MetaController : public model::IEventTarget {
public:
    using Pass = std::function<void(dxut::Device&)>;

    // Cell mark: a beast died here, its blood is laid.
    static constexpr std::uint8_t MARK_BLOOD = 0x02;

    MetaController(View* view, IdleController* idle, IMissionSide* mission, IDyingSide* dying = nullptr);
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
    IMissionSide* myMission;
    View* myView;
    IdleController* myIdle;
    IDyingSide* myDying;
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
