#pragma once
// The first-person weapon: where it is, how far it is kicked back and which
// way it points. Its lamp is the hero's spotlight.

#include "core/PitchYaw.h"
#include "core/Vec3f.h"

namespace dwek::vc {

class Bolter {
public:
    core::Vec3f myPosition{0.0f, 0.0f, 0.0f};
    float myKick = 0.0f;
    core::PitchYaw myOrientation;

    // The weapon model's origin: the model offset and the kick, in view axes.
    core::Vec3f modelPosition() const;
    // The helmet lamp, mounted beyond the model offset.
    core::Vec3f lightPosition() const;
};

}  // namespace dwek::vc
