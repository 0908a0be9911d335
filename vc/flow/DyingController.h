#pragma once
// The controller of the frames in which a beast holds the local hero: the
// player has lost control, so no input is read, no pause menu is offered and
// nothing is sent to the model while the simulation runs on. The HUD texts
// stay, and the scene is drawn from the caught hero's own view, always in
// the normal look.

#include "core/Vec3f.h"
#include "vc/flow/IController.h"

namespace dwek::model {
class Hero;
}

namespace dwek::vc {

class LocalSim;
class MissionLog;

class DyingController : public IController {
public:
    DyingController(View* view, LocalSim* localSim, MissionLog* missionLog);

    // The HUD texts; nothing else.
    bool update(model::IEventTarget& model, dxut::Device& device) override;
    // The dying scene.
    void render(dxut::Device& device) override;
    bool isRunning() override { return true; }
    // Only the helmet and its visor; the weapon is gone.
    void renderHudScene(dxut::Device& device);
    // The dying view's eye: the hero's, but never below EYE_FLOOR, since a
    // caught marine's eye lies on the floor and a camera in the floor's plane
    // sees half the screen black.
    static core::Vec3f eye(const model::Hero& hero);
    static constexpr float EYE_FLOOR = 1.0f;

    LocalSim* myLocalSim;
    MissionLog* myMissionLog;
};

}  // namespace dwek::vc
