/*
 * Shows the HUD texts and draws the world and the HUD scene while the local hero is held, both
 * scenes from one viewpoint: the hero's eye, lifted off the floor, with the hero's own pitch and
 * yaw. Both draw methods build the camera first, then the spotlight from that camera, then the
 * renderer from the two, so this order is fixed. Cameras, spotlights and renderers last for one
 * call; the lasting state sits behind the View, LocalSim and MissionLog pointers given to the
 * constructor.
 */
#include "vc/flow/DyingController.h"

#include "core/PitchYaw.h"
#include "model/Hero.h"
#include "model/State.h"
#include "vc/flow/MissionController.h"
#include "vc/flow/Settings.h"
#include "vc/hud/HudText.h"
#include "vc/hud/Util.h"
#include "vc/hud/WorldText.h"
#include "vc/render/ACRenderer.h"
#include "vc/render/Camera.h"
#include "vc/render/LocalSim.h"
#include "vc/render/ScenePasses.h"
#include "vc/render/View.h"

namespace dwek::vc {

namespace {

const model::Hero& locHero(const View& view) {
    // The index is not checked here, so myState must be set and myLocalHero must be a valid hero
    // index before any method below runs.
    return view.myState->myHeroes[view.myLocalHero];
}

// The normal look, also when the hero had infravision on when caught.
ACRenderer locRenderer(View& view, const Camera& camera, const Spotlight& spotlight) {
    const std::uint32_t options = view.mySettings.myFlags;
    Assets& assets = view.myAssets;
    return ACRenderer(camera, spotlight, assets.myACEffect, view.myAmbientCube.myTextures.myTextures,
                      view.myBakeLite.myTexture,
                      (options & Settings::SPECULAR) ? assets.myEnvironment.myTexture : nullptr, options);
}

}  // namespace

DyingController::DyingController(View* view, LocalSim* localSim, MissionLog* missionLog)
    : myLocalSim(localSim), myMissionLog(missionLog) {
    myView = view;
}

core::Vec3f DyingController::eye(const model::Hero& hero) {
    core::Vec3f at = hero.eyePosition();
    // Height alone is clamped: an eye at y 0.25 moves up to 1.0, one at 1.5 stays, and x and z
    // keep the hero's position.
    if (at.y < EYE_FLOOR) {
        at.y = EYE_FLOOR;
    }
    return at;
}

bool DyingController::update(model::IEventTarget&, dxut::Device&) {
    HudText::render(*myMissionLog, *myView->myState, locHero(*myView), myView->myGui);
    return true;
}

void DyingController::render(dxut::Device& device) {
    myView->myMusic.stop();
    const model::Hero& hero = locHero(*myView);
    const model::State& state = *myView->myState;
    const Camera::Projection projection{myView->myGui.aspect(), MissionController::SCENE_NEAR,
                                        MissionController::SCENE_FAR, MissionController::HALF_PI};
    const core::PitchYaw angles{hero.myPitch, hero.myYaw};
    CullStats counts;
    Camera camera(eye(hero), projection, angles, counts);
    const Spotlight spotlight = myLocalSim->spotlight(state, hero, camera);
    ACRenderer renderer = locRenderer(*myView, camera, spotlight);
    FontFixed& font = myView->myAssets.myFont;
    SceneBuilders builders;
    // The builders capture state, camera and font by reference, so they may run no later than the
    // end of this method; dyingScene below is called while all three still exist.
    builders.doorControls = [&](XSoftMesh& kit) { drawDoorControls(state, camera, kit); };
    builders.worldTexts = [&](worldtext::GlyphBatch& batch) {
        worldtext::renderDoors(state, camera, font, batch);
        worldtext::renderCores(state, font, camera, batch);
    };
    ScenePasses passes(*myView, builders, myView->myAssets.mySound);
    passes.dyingScene(renderer, isRunning(), device);
}

void DyingController::renderHudScene(dxut::Device& device) {
    if (!ScenePasses::dyingHudScene(myView->mySettings.myFlags)) {
        return;
    }
    const model::Hero& hero = locHero(*myView);
    // The same eye and angles as the scene's, but with the HUD scene's own near plane, far plane
    // and field of view, so these can be tuned without moving the world.
    const Camera::Projection projection{myView->myGui.aspect(), LocalSim::HUD_SCENE_NEAR_PLANE.myValue,
                                        LocalSim::HUD_SCENE_FAR_PLANE.myValue, LocalSim::HUD_SCENE_FOV.myValue};
    const core::PitchYaw angles{hero.myPitch, hero.myYaw};
    CullStats counts;
    const Camera camera(eye(hero), projection, angles, counts);
    const Spotlight spotlight = myLocalSim->spotlight(*myView->myState, hero, camera);
    ACRenderer renderer = locRenderer(*myView, camera, spotlight);
    SceneBuilders builders;
    ScenePasses passes(*myView, builders, myView->myAssets.mySound);
    passes.viewModels(false, *myLocalSim, renderer, device);
}

}  // namespace dwek::vc
