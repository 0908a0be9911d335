#pragma once
// The controller of a mission while the local hero is free: keyboard and
// mouse become the hero's input and view angles, the HUD texts are written,
// the pause menu with the options page and the abort confirmation are
// offered, and the mission's scene, helmet view and 2D HUD are drawn. It also
// presents the simulation events the MetaController passes on (kick, smoke,
// blood, flashes, marks, sparks, gibs, sounds) and builds and frees the
// level's world at mission start and end.

#include <cstdint>

#include "constant/Bool.h"
#include "constant/Float.h"
#include "constant/UnsignedInt.h"
#include "core/MouseLook.h"
#include "core/Vec3f.h"
#include "vc/flow/IController.h"
#include "vc/render/Camera.h"
#include "vc/render/Smoke.h"

namespace dwek::model {
class BeastBase;
class Character;
class Hero;
class IShooter;
class Lazor;
class Mission;
class State;
struct LazorHit;
struct RayHit;
}  // namespace dwek::model

namespace dwek::vc {

class IDemiurge;
class IRenderer;
class LocalSim;
class MissionLog;

class MissionController : public IController {
public:
    static constant::Bool MUZZLE_SMOKE_ENABLE;
    static constant::Bool HIT_ENABLE;
    static constant::Bool DEATH_BLOOD_ENABLE;
    static constant::Bool DEATH_GIBS_ENABLE;
    static constant::Bool CULL_STATS_ENABLE;
    static constant::Bool LAZOR_HITS_ENABLE;
    static constant::Bool SCARE_FOV_ENABLE;
    static constant::Bool TRACKER_2D_ENABLE;
    static constant::Float MOTION_TRACKER_FACTOR;
    static constant::Float BLIP_FACTOR;
    static constant::Float LAZOR_HIT_OFFSET;
    static constant::Float WEAPON_KICK_RANGE;
    static constant::Float REACTOR_SHAKE;
    static constant::Float PAD_LOOK_SPEED;
    static constant::Float PAD_PITCH_LERP_SPEED;
    static constant::Float PAD_ZERO_PITCH;
    static constant::UnsignedInt DEATH_BLOOD_NUM_INSTANCES;
    static constant::UnsignedInt SMOKE_WORLD_HIT_NUM_INSTANCES;
    static constant::UnsignedInt SMOKE_BEAST_HIT_NUM_INSTANCES;

    // The puffs of shots and blood.
    static const Smoke::Kind MUZZLE_SMOKE;
    static const Smoke::Kind BLOOD;
    static const Smoke::Kind SMOKE_HIT;

    // Pause states.
    static constexpr std::uint32_t PLAYING = 0;
    static constexpr std::uint32_t PAUSE_MENU = 1;
    static constexpr std::uint32_t CONFIRM_ABORT = 2;

    // The mission scene's projection.
    static constexpr float SCENE_NEAR = 0.5f;
    static constexpr float SCENE_FAR = 528.0f;
    static constexpr float HALF_PI = 1.5707964f;

    MissionController(View* view, IDemiurge* demiurge, LocalSim* localSim, model::Character* character,
                      MissionLog* missionLog);
    MissionController(const MissionController&) = delete;
    MissionController& operator=(const MissionController&) = delete;

    bool update(model::IEventTarget& model, dxut::Device& device) override;
    void render(dxut::Device& device) override;
    bool isRunning() override;
    // Ends the mission view.
    virtual ~MissionController();
    // Called in the playing state before the HUD and the input.
    virtual void onUpdate(model::IEventTarget& model) = 0;
    // RENDER_WORLD draws the level, RENDER_DOOR_CONTROLS the door panels.
    virtual std::uint32_t renderFlags() = 0;
    // The last scene pass.
    virtual void renderExtra(const Camera& camera, dxut::Device& device) = 0;

    // Builds the mission's world (the presentation generator is already
    // reseeded), clears the decals, the log and the cull statistics, and
    // turns the view towards the airlock door.
    void startMission(std::uint32_t seed, const model::Mission* mission, dxut::Device& device);
    // Frees every transient effect, the pools, the world and the light
    // volumes.
    void endMission();
    // The motion tracker and the upgrade icons; nothing while paused.
    void renderHud2D(dxut::Device& device);
    // The helmet pass: weapon, helmet and visor.
    void _renderHudScene(dxut::Device& device);

    void onHeroFired(model::IShooter* shooter, const core::Vec3f& muzzle, const core::Vec3f& direction);
    void onSentryFired(model::IShooter* shooter, const core::Vec3f& muzzle, const core::Vec3f& direction);
    void onBeastHit(const model::LazorHit& hit, model::BeastBase* beast);
    void onLazorHitWorld(model::Lazor* lazor, const model::RayHit& hit);
    void onBeastKilled(const core::Vec3f& position, const core::Vec3f& smoothedPosition, bool firstInCell);
    void onHeroFlopped(model::Hero* hero);

    // The scene's vertical field of view for this hero: a quarter turn,
    // widened by up to one radian while scared.
    static float sceneFov(const model::Hero& hero);

    void _updateLook(model::IEventTarget& model);
    void _renderScene(CullStats& counts, dxut::Device& device);
    void _renderPasses(IRenderer& renderer, Camera& camera, dxut::Device& device);
    // The reactor countdown's camera shake; three presentation draws while
    // the countdown runs, none before.
    core::Vec3f _shakeOffset();
    const model::State& _state() const;
    const model::Hero& _localHero() const;
    float _now() const;
    void _restartReveal();

    IDemiurge* myDemiurge;
    LocalSim* myLocalSim;
    model::Character* myCharacter;
    MissionLog* myMissionLog;
    core::MouseLook myLook;
    std::uint32_t myCullPeak = 0;
    std::uint32_t myCullIndex = 0;
    CullStats myCullRing[256] = {};
    CullStats myCullTotal;
    std::uint32_t myPause = PLAYING;
};

}  // namespace dwek::vc
