#pragma once
// The first-person weapon: where it is, how far it is kicked back and which
// way it points. Its lamp is the hero's spotlight. It follows the eye with a
// lag, swings against sideways motion and recovers from the kick of a shot.

#include <cstdint>

#include "constant/Bool.h"
#include "constant/Float.h"
#include "core/PitchYaw.h"
#include "core/Vec3f.h"

namespace dxut {
struct Device;
}

namespace dwek::model {
class Hero;
}

namespace dwek::vc {

class Camera;
class HeroFeet;
class IRenderer;
class ModelPool;
class TexturePool;
class XSoftMesh;

class Bolter {
public:
    static constant::Bool MODEL_ENABLE;
    static constant::Float KICK_Z_OFFSET;
    // Hero flag that hides the weapon (the simulation never sets it).
    static constexpr std::uint32_t HIDDEN_FLAG = 0x1;

    core::Vec3f myPosition{0.0f, 0.0f, 0.0f};
    float myKick = 0.0f;
    core::PitchYaw myOrientation;

    // One rendered frame: follow the bobbing eye, swing, recover the kick.
    void update(const model::Hero& hero, const HeroFeet& feet);
    // The weapon model, unless hidden, disabled or missing.
    void render(const model::Hero& hero, IRenderer& renderer, ModelPool& models, TexturePool& textures,
                dxut::Device& device) const;
    // The weapon model's origin: the model offset and the kick, in view axes.
    core::Vec3f modelPosition() const;
    // The helmet lamp, mounted beyond the model offset.
    core::Vec3f lightPosition() const;
    core::Vec3f flarePosition() const;
    void renderFlare(std::uint32_t weaponClass, const Camera& camera, XSoftMesh& mesh) const;
};

// Nine rays of a muzzle flare at the point, turned like the weapon; each ray
// picks its atlas variant with one draw of the presentation generator.
void drawFlare(const core::Vec3f& at, const core::PitchYaw& orientation, std::uint32_t weaponClass,
               const Camera& camera, XSoftMesh& mesh);

}  // namespace dwek::vc
