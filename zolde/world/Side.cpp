/*
 * Computes the centre of a brush face and the texture coordinates of points on it. The projection
 * drops the axis the normal mostly points along, then applies mirroring, offset, turn and texture
 * scale in that order; changing the order would shift existing textures.
 */
#include "zolde/world/Side.h"

#include <cmath>

#include "zolde/world/Material.h"
#include "zolde/world/VecOps.h"

namespace zolde::world {

Side::Side() {
    myNormal = vecops::make(0.0f, 0.0f, 0.0f);
    // Materials must be loaded before sides are built; otherwise find logs an error and the side
    // starts with a null material.
    myTexture.myMaterial = Material::find("default");
}

core::Vec3f Side::centre() const {
    core::Vec3f sum = vecops::make(0.0f, 0.0f, 0.0f);
    for (const core::Vec3f* v : myVertices) {
        if (v)
            sum = vecops::add(sum, *v);
    }
    return vecops::scale(sum, 0.25f);
}

core::Vec2f Side::texCoord(const core::Vec3f& vertex) const {
    return calcTexCoord(vertex, myNormal, myTexture);
}

core::Vec2f calcTexCoord(const core::Vec3f& p, const core::Vec3f& n, const SideTexture& texture) {
    float ax = std::fabs(n.x);
    float ay = std::fabs(n.y);
    float az = std::fabs(n.z);
    // Largest component wins; a tie goes to the later axis.
    int axis = 0;
    float best = ax;
    if (ay >= best) {
        axis = 1;
        best = ay;
    }
    if (az >= best)
        axis = 2;
    float u, v;
    if (axis == 0) {
        u = p.z;
        v = p.y;
        // The sign of the normal flips u, so opposite faces run in opposite directions. A normal
        // of (0, -1, 0) takes u = -x and v = z.
        if (n.x < 0.0f)
            u = -u;
    } else if (axis == 1) {
        u = p.x;
        v = p.z;
        if (n.y < 0.0f)
            u = -u;
    } else {
        u = p.x;
        v = p.y;
        if (n.z > 0.0f)
            u = -u;
    }
    if (texture.myMirrorU)
        u = -u;
    if (texture.myMirrorV)
        v = -v;
    u += texture.myOffset[0];
    v += texture.myOffset[1];
    float angle = float(texture.myRotation) * 1.5707964f;
    if (texture.myDiagonal)
        angle += 0.7853982f;
    if (angle != 0.0f) {
        float s, c;
        vecops::turnSinCos(angle, s, c);
        // A quarter turn has s = 1 and c near 0, so (3, 5) becomes about (5, -3).
        float nu = float(double(u) * c + double(v) * s);
        float nv = float(double(v) * c - double(u) * s);
        u = nu;
        v = nv;
    }
    if (texture.myMaterial) {
        TextureSize size = textureSize(texture.myMaterial->get("myAlbedo"));
        // A texture whose size is unknown keeps unscaled coordinates rather than dividing by zero.
        if (size.width > 0 && size.height > 0) {
            // One unit covers eight texels: a 256 wide texture repeats every 32 units. The minus
            // sign turns v upside down.
            u = (8.0f / float(size.width)) * u;
            v = (-8.0f / float(size.height)) * v;
        }
    }
    core::Vec2f result;
    result.x = u;
    result.y = v;
    return result;
}

}  // namespace zolde::world
