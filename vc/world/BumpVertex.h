#pragma once

#include "core/Vec2f.h"
#include "core/Vec3f.h"
#include "platform/d3d9/D3D9.h"

namespace dwek::vc {

// The 56-byte lit and bump-mapped vertex of level faces.
struct BumpVertex {
    core::Vec3f position;
    core::Vec3f normal;
    core::Vec3f tangent;
    core::Vec3f binormal;
    core::Vec2f uv;

    static const D3DVERTEXELEMENT9 DECLARATION[];
};

static_assert(sizeof(BumpVertex) == 56, "BumpVertex is 14 floats");

}  // namespace dwek::vc
