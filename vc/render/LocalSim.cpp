#include "vc/render/LocalSim.h"

#include <cmath>

#include "constant/Float.h"
#include "model/Breaches.h"
#include "model/Hero.h"
#include "model/MissionRuntime.h"
#include "model/State.h"
#include "vc/hud/Explored.h"
#include "vc/render/Gib.h"
#include "vc/render/Spark.h"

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
    myFeet.update(hero, eye, steps);
    myBolter.update(hero, myFeet);
    markVisited(myExplored, hero);
}

Spotlight LocalSim::spotlight(const model::State& state, const model::Hero& hero, const Camera& camera) const {
    Spotlight light;
    light.range = LIGHT_RANGE_LAMP.myValue;
    myShooterTracker.spotlight(state, hero, myBolter, camera, light);
    const model::MissionTimes* times = state.missionTimes();
    if (times != nullptr && times->myCountdownStart > 0.0f) {
        // Green and blue fall from 1 to 0 over every second left, so emissive
        // surfaces flash red once per second.
        const float x = model::Breaches::COUNTDOWN - (state.now() - times->myCountdownStart) + 0.5f;
        const float f = x - std::floor(x);
        light.emitModulator[1] = f;
        light.emitModulator[2] = f;
    }
    return light;
}

}  // namespace dwek::vc
