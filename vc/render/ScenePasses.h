#pragma once
// What the 3D passes of a mission frame draw, in their fixed order: the
// entity passes (breaches, sentries and their flares, beasts, smoke, lazors)
// and the three pass sequences built from them. The controllers build the
// camera, the spotlight and the renderer, then call these.

#include <cstdint>
#include <functional>

#include "constant/Bool.h"
#include "constant/Float.h"
#include "constant/Vector3f.h"
#include "core/Vec3f.h"
#include "dxut/soft/Mesh2.h"
#include "dxut/vf/prelit3.h"
#include "vc/audio/IBeastSteps.h"

namespace dxut {
struct Device;
}

namespace dwek::model {
class BeastBase;
class Hero;
}  // namespace dwek::model

namespace dwek::vc {

class Camera;
class IRenderer;
class LocalSim;
class View;
class XSoftMesh;

// The frames of a beast's animation at a time, and whether a foot lands.
struct BeastAnimation {
    // The table entry: 0 the run cycle, 1 the walk cycle.
    std::uint32_t entry;
    float p;
    std::uint32_t from;
    std::uint32_t to;
    float t;
};
BeastAnimation beastAnimation(std::uint32_t id, float now);
// True when the frame `from` at now is a footfall frame that the frame one
// step earlier was not.
bool beastFootfall(std::uint32_t id, float now);

// The builders later screens hand in: the door control panels, the door
// and console texts, the weapon's ammunition counter.
struct SceneBuilders {
    std::function<void(XSoftMesh&)> doorControls;
    std::function<void(dxut::soft::Mesh2<dxut::vf::prelit3::Vertex>&)> worldTexts;
    std::function<void(dxut::soft::Mesh2<dxut::vf::prelit3::Vertex>&)> ammoCounter;
};

class ScenePasses {
public:
    static constant::Bool LAZOR_HITS_STAY;
    static constant::Bool FAT_LAZORS;
    static constant::Float BEAST_WALK_FPS;
    static constant::Float BEAST_RUN_FPS;
    static constant::Float LAZOR_ASPECT;
    static constant::Float LAZOR_LENGTH;
    static constant::Vector3f SENTRY_MUZZLE_FLARE_OFFSET;

    // The mission controller's render flags: bit 0 the world, bit 1 the door
    // panels.
    static constexpr std::uint32_t RENDER_WORLD = 0x1;
    static constexpr std::uint32_t RENDER_DOOR_CONTROLS = 0x2;

    ScenePasses(View& view, const SceneBuilders& builders, IBeastSteps& steps)
        : myView(view), myBuilders(builders), mySteps(steps) {}

    void renderBreaches(IRenderer& renderer, dxut::Device& device);
    void renderSentries(IRenderer& renderer);
    void renderSentryFlares(const Camera& camera);
    void renderBeasts(IRenderer& renderer);
    // running: the controller runs (a paused one neither moves nor expires
    // smoke).
    void renderSmoke(IRenderer& renderer, bool running, dxut::Device& device);
    void renderLazors(IRenderer& renderer, dxut::Device& device);

    // The mission's scene, in its fixed order.
    void missionScene(IRenderer& renderer, std::uint32_t renderFlags, bool running, dxut::Device& device);
    // While a beast holds the hero: no gibs, smoke before texts and lazors.
    void dyingScene(IRenderer& renderer, bool running, dxut::Device& device);
    // The weapon, helmet and visor, the ammunition counter and the weapon's
    // flare, for the local simulation's weapon and the local hero.
    void viewModels(bool withWeapon, LocalSim& local, IRenderer& renderer, dxut::Device& device);
    // Whether a HUD-scene pass runs for these options.
    static bool missionHudScene(std::uint32_t options);
    static bool dyingHudScene(std::uint32_t options);

private:
    void _renderBeast(const model::BeastBase& beast, IRenderer& renderer);
    void _bloodDecals(IRenderer& renderer, dxut::Device& device);
    void _doorControls(IRenderer& renderer, dxut::Device& device);
    void _gibs(IRenderer& renderer, dxut::Device& device);
    void _worldTexts(IRenderer& renderer, dxut::Device& device);

    View& myView;
    const SceneBuilders& myBuilders;
    IBeastSteps& mySteps;
};

// A tracer: a beam along the lower half of the class's cell behind the
// position, and a head billboard of the whole cell at it.
void drawFatLazor(const core::Vec3f& position, const core::Vec3f& velocity, float aspect, std::uint32_t weaponClass,
                  float length, const Camera& camera, XSoftMesh& mesh);

}  // namespace dwek::vc
