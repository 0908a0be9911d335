#include "vc/render/LocalSim.h"

#include <cmath>

#include "constant/Float.h"
#include "model/Breaches.h"
#include "model/MissionRuntime.h"
#include "model/State.h"

namespace dwek::vc {

namespace {

constant::Float LIGHT_RANGE_LAMP("LIGHT_RANGE_LAMP", constant::unit::METERS, 48.0f);

}  // namespace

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
