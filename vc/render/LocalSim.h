#pragma once
// The presentation-side state of the local player for one mission. So far it
// holds the weapon view and the recent-shooter record, which together light
// the scene.

#include "vc/render/Bolter.h"
#include "vc/render/ShooterTracker.h"
#include "vc/render/Spotlight.h"

namespace dwek::model {
class Hero;
class State;
}  // namespace dwek::model

namespace dwek::vc {

class Camera;

class LocalSim {
public:
    Bolter myBolter;
    ShooterTracker myShooterTracker;

    // The scene's light for this pass: the lamp or the latest muzzle flash,
    // with the red pulse of emissive surfaces during the reactor countdown.
    Spotlight spotlight(const model::State& state, const model::Hero& hero, const Camera& camera) const;
};

}  // namespace dwek::vc
