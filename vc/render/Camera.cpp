/*
 * Builds left-handed view and projection matrices and a culling frustum once, in the constructor.
 * The cull methods are const yet count into the caller's CullStats. Matrices, frustum, sines and
 * cosines are snapshots, while orientation() reads through the kept pointer and would show a later
 * change.
 */
#include "vc/render/Camera.h"

#include <cmath>

#include "model/Core.h"

namespace dwek::vc {

Camera::Camera(const core::Vec3f& eye, const Projection& projection, const core::PitchYaw& orientation,
               CullStats& stats)
    : myOrientation(&orientation),
      myEye(eye),
      myForward(orientation.forward()),
      mySinPitch(std::sin(orientation.pitch)),
      myCosPitch(std::cos(orientation.pitch)),
      mySinYaw(std::sin(orientation.yaw)),
      myCosYaw(std::cos(orientation.yaw)),
      myStats(&stats) {
    const core::Vec3f up = orientation.up();
    const core::Vec3f right = orientation.right();
    const D3DXVECTOR3 from{eye.x, eye.y, eye.z};
    // The look-at call wants a target point, not a direction, hence eye plus forward.
    const D3DXVECTOR3 at{eye.x + myForward.x, eye.y + myForward.y, eye.z + myForward.z};
    const D3DXVECTOR3 upVector{up.x, up.y, up.z};
    D3DXMatrixLookAtLH(&myView, &from, &at, &upVector);
    D3DXMatrixPerspectiveFovLH(&myProjection, projection.fovY, projection.aspect, projection.near, projection.far);
    // The culling volume has a fixed 45-degree vertical half-angle: it does
    // not widen with fovY.
    myFrustum.build(right, up, myForward, eye, projection.near, projection.far, projection.aspect);
}

bool Camera::cullSphere(const core::Vec3f& centre, float radius) const {
    ++myStats->tested;
    for (const core::Plane& plane : myFrustum.planes) {
        // One plane is enough to cull. With radius 2, a distance of -1.5 is kept and -2.5 is
        // culled.
        if (plane.distance(centre) < -radius) {
            ++myStats->culled;
            return true;
        }
    }
    return false;
}

bool Camera::cullCore(const model::Core& core) const {
    // Half the diagonal of the box: |(3, 6, 3)| = sqrt(54).
    static const float RADIUS = std::sqrt(54.0f);
    // myPosition is at the base of the box, so the centre is half its height of 12 above.
    const core::Vec3f centre{core.myPosition.x, core.myPosition.y + 6.0f, core.myPosition.z};
    return cullSphere(centre, RADIUS);
}

}  // namespace dwek::vc
