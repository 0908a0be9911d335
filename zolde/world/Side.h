#pragma once

#include "core/Vec2f.h"
#include "core/Vec3f.h"
#include "zolde/world/SideTexture.h"

namespace zolde::world {

// One face of a brush: its plane, its four corners (pointers into the owning
// brush's vertices) and its texturing.
class Side {
public:
    Side();

    core::Vec3f centre() const;
    core::Vec2f texCoord(const core::Vec3f& vertex) const;

    core::Vec3f myNormal;
    float myDistance = 0.0f;
    core::Vec3f* myVertices[4] = {nullptr, nullptr, nullptr, nullptr};
    SideTexture myTexture;
};

// Planar texture projection of a point of a face with the given normal.
core::Vec2f calcTexCoord(const core::Vec3f& vertex, const core::Vec3f& normal, const SideTexture& texture);

}  // namespace zolde::world
