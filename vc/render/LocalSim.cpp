/*
 * Advances the local player's effects each frame, works out the scene's light and draws the
 * first-person view. update() moves gibs, sparks, feet and weapon on; spotlight() reads the weapon
 * state it leaves, and renderViewModels() draws that same weapon with the helmet. The view's
 * prelit and X meshes serve as scratch space: each is filled, drawn and emptied before the
 * function returns.
 */
#include "vc/render/LocalSim.h"

#include <cmath>

#include "constant/Float.h"
#include "dxut/Device.h"
#include "dxut/Texture.h"
#include "dxut/WorldMatrix.h"
#include "model/Breaches.h"
#include "model/Hero.h"
#include "model/MissionRuntime.h"
#include "model/State.h"
#include "platform/d3d9/D3DX9.h"
#include "vc/flow/Settings.h"
#include "vc/hud/Util.h"
#include "vc/render/Camera.h"
#include "vc/render/Gib.h"
#include "vc/render/IRenderer.h"
#include "vc/render/Spark.h"
#include "vc/render/View.h"

namespace dwek::vc {

namespace {

constant::Float LIGHT_RANGE_LAMP("LIGHT_RANGE_LAMP", constant::unit::METERS, 48.0f);

}  // namespace

constant::Float LocalSim::HUD_SCENE_FOV("HUD_SCENE_FOV", constant::unit::RADIANS, 1.1f);
constant::Float LocalSim::HUD_SCENE_NEAR_PLANE("HUD_SCENE_NEAR_PLANE", constant::unit::METERS, 0.1f);
constant::Float LocalSim::HUD_SCENE_FAR_PLANE("HUD_SCENE_FAR_PLANE", constant::unit::METERS, 8.0f);

void LocalSim::update(const model::State& state, const model::Hero& hero, IGibImpacts& impacts, IHeroSteps& steps) {
    const core::Vec3f eye = hero.eyePosition();
    Gib::updateAll(state, eye, impacts);
    Spark::updateAll(state);
    // The feet go before the weapon, because the weapon's update reads them and would otherwise
    // work with last frame's step.
    myFeet.update(hero, eye, steps);
    myBolter.update(hero, myFeet);
    markVisited(myExplored, hero);
}

Spotlight LocalSim::spotlight(const model::State& state, const model::Hero& hero, const Camera& camera) const {
    Spotlight light;
    // The lamp range is set first, since the tracker receives the light by reference and works on
    // from there.
    light.range = LIGHT_RANGE_LAMP.myValue;
    myShooterTracker.spotlight(state, hero, myBolter, camera, light);
    const model::MissionTimes* times = state.missionTimes();
    // A start time of 0 or less means that no countdown is running.
    if (times != nullptr && times->myCountdownStart > 0.0f) {
        // Green and blue fall from 1 to 0 over every second left, so emissive
        // surfaces flash red once per second.
        const float x = model::Breaches::COUNTDOWN - (state.now() - times->myCountdownStart) + 0.5f;
        // With 12.75 seconds left x is 13.25 and f is 0.25. Taking the floor keeps f within 0 to 1
        // even when x is negative, so the pulse goes on after the countdown has run out. Red, at
        // index 0, is left as it was.
        const float f = x - std::floor(x);
        light.emitModulator[1] = f;
        light.emitModulator[2] = f;
    }
    return light;
}

namespace {

// A model of the pool as a hot draw with its first skin; false when missing.
bool hotModel(const char* name, View& view, IDirect3DDevice9* device, BatchModel& batch) {
    Assets& assets = view.myAssets;
    // The pool loads a model on first use, so the first draw may have to read files. On failure
    // the batch is left untouched.
    ModelPool::Model* model = assets.myModelPool.find(name, assets.myTexturePool, device);
    if (!model) {
        return false;
    }
    batch = model->batch(1.0f, assets.myTexturePool, device);
    return true;
}

}  // namespace

void LocalSim::renderViewModels(bool withWeapon, IRenderer& renderer, View& view,
                                const std::function<void(dxut::soft::Mesh2<dxut::vf::prelit3::Vertex>&)>& ammoCounter,
                                dxut::Device& device) {
    const std::uint32_t options = view.mySettings.myFlags;
    const bool weapon = withWeapon && (options & Settings::WEAPON);
    const bool helmet = (options & Settings::HELMET) != 0;
    const bool visor = (options & Settings::HELMET_VISOR) != 0;
    // The visor isn't tested here because it is drawn only together with the helmet.
    if (!weapon && !helmet) {
        return;
    }
    const model::Hero& hero = view.myState->myHeroes[view.myLocalHero];
    // The hidden flag drops the weapon, its counter and its flare, but not the helmet.
    const bool showWeapon = weapon && !(hero.myFlags & Bolter::HIDDEN_FLAG);
    if (showWeapon) {
        myBolter.render(hero, renderer, view.myAssets.myModelPool, view.myAssets.myTexturePool, device);
    }
    const Camera& camera = *renderer.myCamera;
    if (helmet) {
        D3DXMATRIX world;
        // The helmet sits at the eye and follows the camera's yaw and negated pitch, with no roll.
        dxut::makeWorldMatrix(camera.eye(), {-camera.orientation().pitch, camera.orientation().yaw, 0.0f}, &world);
        BatchModel batch;
        if (hotModel("helmet", view, device.myDevice, batch)) {
            renderer.drawModel(world, batch);
        }
        if (visor && hotModel("helmetfx", view, device.myDevice, batch)) {
            renderer.drawModelAdditive(world, batch);
        }
    }
    // Flushes the models before the counter and flare are drawn, so that those blend over them. It
    // comes before the early return because a helmet alone needs it too.
    renderer.flush(device);
    if (!showWeapon) {
        return;
    }
    // The callback may be empty, and calling an empty std::function would throw.
    if (ammoCounter) {
        ammoCounter(view.myPrelit.myMesh);
    }
    renderer.drawKitAddColorFilterHud(view.myPrelit, view.myAssets.myWorldFont.myTexture, device);
    view.myPrelit.myMesh.clear();
    const float t = view.myState->now() - hero.myLastFireTime;
    // The second test is the stricter one: the flare shows for 0.75 of a thirtieth of a second, or
    // 25 ms. At 0.02 s the ratio is 0.6 and it shows; at 0.03 s it is 0.9 and it doesn't.
    if (t < 1.0f / 30.0f && t / (1.0f / 30.0f) < 0.75f) {
        myBolter.renderFlare(hero.weaponClass(), camera, view.myX.myMesh);
        renderer.drawKitAddFilter(view.myX, view.myAssets.myDynamesh.myTexture, device);
        view.myX.myMesh.clear();
    }
}

}  // namespace dwek::vc
