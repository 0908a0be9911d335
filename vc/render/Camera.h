#pragma once
// The view of one 3D pass: eye, view and projection matrices, and the
// culling frustum with the counters it reports into. Built on the stack per
// pass; the orientation and the counters must outlive it.

#include <cstdint>

#include "core/Frustum.h"
#include "core/PitchYaw.h"
#include "core/Vec3f.h"
#include "platform/d3d9/D3DX9.h"

namespace dwek::model {
class Core;
}

namespace dwek::vc {

// Spheres tested against a camera's frustum, and how many of them it culled.
struct CullStats {
    uint32_t tested = 0;
    uint32_t culled = 0;
};

class Camera {
public:
    struct Projection {
        float aspect;  // width / height
        float near;
        float far;
        float fovY;  // radians
    };

    Camera(const core::Vec3f& eye, const Projection& projection, const core::PitchYaw& orientation, CullStats& stats);

    // True when the sphere lies wholly outside one of the five planes; a
    // sphere that only touches a plane is kept.
    bool cullSphere(const core::Vec3f& centre, float radius) const;
    // The bounding sphere of the core's 6 x 12 x 6 box.
    bool cullCore(const model::Core& core) const;

    const core::Vec3f& eye() const { return myEye; }
    const core::Vec3f& forward() const { return myForward; }
    const core::PitchYaw& orientation() const { return *myOrientation; }
    const D3DXMATRIX& view() const { return myView; }
    const D3DXMATRIX& projection() const { return myProjection; }
    const core::Frustum& frustum() const { return myFrustum; }
    CullStats& stats() const { return *myStats; }

    float sinPitch() const { return mySinPitch; }
    float cosPitch() const { return myCosPitch; }
    float sinYaw() const { return mySinYaw; }
    float cosYaw() const { return myCosYaw; }

private:
    const core::PitchYaw* myOrientation;
    core::Vec3f myEye;
    core::Vec3f myForward;
    float mySinPitch;
    float myCosPitch;
    float mySinYaw;
    float myCosYaw;
    D3DXMATRIX myProjection;
    D3DXMATRIX myView;
    core::Frustum myFrustum;
    CullStats* myStats;
};

}  // namespace dwek::vc
