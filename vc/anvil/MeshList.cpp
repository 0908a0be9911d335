#include "vc/anvil/MeshList.h"

#include <cmath>
#include <cstring>

#include "vc/anvil/Transform.h"
#include "zolde/world/Brush.h"
#include "zolde/world/Material.h"
#include "zolde/world/VecOps.h"

namespace dwek::vc::anvil {

using namespace zolde::world::vecops;

namespace {

const float locFitUv[4][2] = {{0.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}};

// Divides by the length, taken in double precision; false for a length that
// is 0, infinite or not a number.
bool locUnit(core::Vec3f& v) {
    double length = std::sqrt(double(v.x) * v.x + double(v.y) * v.y + double(v.z) * v.z);
    if (!(length > 0.0) || !std::isfinite(length))
        return false;
    v = make(float(v.x / length), float(v.y / length), float(v.z / length));
    return true;
}

// A frame in the plane of the normal when the texture coordinates give none:
// the world axis least aligned with the normal, made perpendicular to it, as
// tangent, and tangent x normal as binormal (the handedness of the texture
// frame on floors: +x, +z around +y).
void locFrameFromNormal(const core::Vec3f& normal, core::Vec3f& tangent, core::Vec3f& binormal) {
    core::Vec3f n = normal;
    if (!locUnit(n)) {
        tangent = make(1.0f, 0.0f, 0.0f);
        binormal = make(0.0f, 0.0f, 1.0f);
        return;
    }
    const float ax = std::fabs(n.x), ay = std::fabs(n.y), az = std::fabs(n.z);
    core::Vec3f axis = ax <= ay && ax <= az ? make(1.0f, 0.0f, 0.0f)
                       : ay <= az           ? make(0.0f, 1.0f, 0.0f)
                                            : make(0.0f, 0.0f, 1.0f);
    tangent = sub(axis, scale(n, dot(axis, n)));
    locUnit(tangent);
    binormal = cross(tangent, n);
    locUnit(binormal);
}

}  // namespace

MaterialMesh& MeshList::meshFor(zolde::world::Material* material) {
    for (auto& mesh : myMeshes) {
        if (mesh->myMaterial == material)
            return *mesh;
    }
    myMeshes.push_back(std::make_unique<MaterialMesh>(material));
    return *myMeshes.back();
}

size_t MeshList::triangleCount() const {
    size_t count = 0;
    for (const auto& mesh : myMeshes)
        count += mesh->myMesh.numTriangles();
    return count;
}

void MeshList::addBrush(float placeScale, const zolde::world::Brush& brush, uint8_t turns, const core::Vec3f& point) {
    for (const zolde::world::Side& side : brush.mySides) {
        zolde::world::Material* material = side.myTexture.myMaterial;
        if (!material)
            continue;
        // A material without albedo has nothing to draw either.
        const char* albedo = material->get("myAlbedo");
        if (!albedo || std::strstr(albedo, "nodraw"))
            continue;
        if (!side.myVertices[0] || !side.myVertices[1] || !side.myVertices[2] || !side.myVertices[3])
            continue;
        core::Vec3f normal = rotateVector(turns, side.myNormal);
        MaterialMesh& entry = meshFor(material);
        BumpVertex* quad = entry.myMesh.addQuad();
        for (int i = 0; i < 4; ++i) {
            const core::Vec3f& v = *side.myVertices[i];
            quad[i].position = transformPoint(turns, placeScale, point, v);
            if (side.myTexture.myFit) {
                quad[i].uv.x = locFitUv[i][0];
                quad[i].uv.y = locFitUv[i][1];
            } else {
                quad[i].uv = side.texCoord(v);
            }
        }
        const BumpVertex& k = quad[0];
        const BumpVertex& l = quad[1];
        const BumpVertex& m = quad[2];
        core::Vec3f e1 = sub(l.position, k.position);
        core::Vec3f e2 = sub(m.position, k.position);
        float s1 = l.uv.x - k.uv.x;
        float t1 = l.uv.y - k.uv.y;
        float s2 = m.uv.x - k.uv.x;
        float t2 = m.uv.y - k.uv.y;
        float det = s1 * t2 - s2 * t1;
        core::Vec3f tangent;
        core::Vec3f binormal;
        bool ok = false;
        if (det != 0.0f) {
            float r = 1.0f / det;
            tangent = scale(sub(scale(e1, t2), scale(e2, t1)), r);
            binormal = scale(sub(scale(e2, s1), scale(e1, s2)), r);
            ok = locUnit(tangent) && locUnit(binormal);
        }
        // Degenerate coordinates (or a face without area along one of them)
        // would give infinities or NaN.
        if (!ok)
            locFrameFromNormal(normal, tangent, binormal);
        for (int i = 0; i < 4; ++i) {
            quad[i].normal = normal;
            quad[i].tangent = tangent;
            quad[i].binormal = binormal;
        }
    }
}

}  // namespace dwek::vc::anvil
