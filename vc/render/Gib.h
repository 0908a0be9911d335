#pragma once
// Flying body parts of a killed beast: they fly under gravity, slide and
// tumble on the level with an impact sound at every new contact, trail
// falling blood while they move, and lie where they came to rest. Drawn as
// billboards from a 4 x 4 atlas.

#include <cstdint>

#include "constant/Bool.h"
#include "constant/Float.h"
#include "core/Traversable.h"
#include "core/Vec3f.h"
#include "vc/audio/IGibImpacts.h"
#include "vc/render/Smoke.h"

namespace dwek::model {
class State;
}

namespace dwek::vc {

class Camera;
class XSoftMesh;

class Gib : public core::Traversable<Gib> {
public:
    static constexpr unsigned BURST = 16;

    static constant::Float BLOOD_INTERVAL;
    static constant::Float GIB_Y_OFFSET;
    static constant::Bool BLOOD_ENABLE;
    // The falling blood of gibs, also burst at beast hits.
    static const Smoke::Kind BLOOD;
    static const Smoke::Kind SMOKE;

    // Sixteen gibs at the point.
    static void spawn(const core::Vec3f& at);
    // Moves every flying gib one frame; listener is the local hero's eye.
    static void updateAll(const model::State& state, const core::Vec3f& listener, IGibImpacts& impacts);
    // Billboards into the mesh; a gib out of view is deleted unless the
    // options (Settings::GIBS_STAY) keep gibs.
    static void renderAll(const Camera& camera, std::uint32_t options, XSoftMesh& mesh);
    static void deleteAll();

    // The atlas rectangle of a gib id: cells 0-14, never 15.
    static void uvRect(std::uint32_t id, float uv[4]);

    std::uint32_t myId;
    core::Vec3f myPosition;
    float myAngle = 0.0f;
    core::Vec3f myVelocity{};
    float mySpin = 0.0f;
    float myNextBlood = 0.0f;
    bool myMoving = true;
    bool myTouching = false;

private:
    Gib(std::uint32_t id, const core::Vec3f& at) : myId(id), myPosition(at) {}
};

}  // namespace dwek::vc
