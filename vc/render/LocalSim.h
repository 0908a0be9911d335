#pragma once
// The presentation-side state of the local player for one mission: the step
// rhythm, the weapon view, the recent-shooter record that together with the
// weapon lights the scene, and the per-cell marks of explored and bloody
// cells. Reset at every mission start.

#include <cstdint>
#include <functional>

#include "constant/Float.h"
#include "dxut/soft/Mesh2.h"
#include "dxut/vf/prelit3.h"
#include "model/Grid.h"
#include "vc/audio/HeroFeet.h"
#include "vc/render/Bolter.h"
#include "vc/render/ShooterTracker.h"
#include "vc/render/Spotlight.h"

namespace dxut {
struct Device;
}

namespace dwek::model {
class Hero;
class State;
}  // namespace dwek::model

namespace dwek::vc {

class Camera;
class IGibImpacts;
class IHeroSteps;
class IRenderer;
class View;

class LocalSim {
public:
    static constant::Float HUD_SCENE_FOV;
    static constant::Float HUD_SCENE_NEAR_PLANE;
    static constant::Float HUD_SCENE_FAR_PLANE;

    HeroFeet myFeet;
    Bolter myBolter;
    ShooterTracker myShooterTracker;
    // Per cell: 1 once the hero came within a cell of it, 2 once blood was
    // laid there.
    std::uint8_t myExplored[model::GRID_CELLS] = {};

    // One rendered frame of a running mission: gibs, sparks, footsteps, the
    // weapon and the explored cells, in that order.
    void update(const model::State& state, const model::Hero& hero, IGibImpacts& impacts, IHeroSteps& steps);
    // The scene's light for this pass: the lamp or the latest muzzle flash,
    // with the red pulse of emissive surfaces during the reactor countdown.
    Spotlight spotlight(const model::State& state, const model::Hero& hero, const Camera& camera) const;
    // The HUD scene: weapon (when asked for and on), helmet and visor, then
    // the ammunition counter (built by ammoCounter at the weapon) and the
    // weapon's muzzle flare.
    void renderViewModels(bool withWeapon, IRenderer& renderer, View& view,
                          const std::function<void(dxut::soft::Mesh2<dxut::vf::prelit3::Vertex>&)>& ammoCounter,
                          dxut::Device& device);
};

}  // namespace dwek::vc
