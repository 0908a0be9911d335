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

// Divides by the length, taken in double precision; false for length 0.
bool locUnit(core::Vec3f& v) {
    double length = std::sqrt(double(v.x) * v.x + double(v.y) * v.y + double(v.z) * v.z);
    if (!(length > 0.0) || !std::isfinite(length))
        return false;
    v = make(float(v.x / length), float(v.y / length), float(v.z / length));
    return true;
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
        count += mesh->myIndices.size() / 3;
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
        MaterialMesh& mesh = meshFor(material);
        uint32_t base = uint32_t(mesh.myVertices.size());
        BumpVertex quad[4];
        for (int i = 0; i < 4; ++i) {
            const core::Vec3f& v = *side.myVertices[i];
            quad[i].position = transformPoint(turns, placeScale, point, v);
            quad[i].normal = normal;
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
        core::Vec3f tangent = make(0.0f, 0.0f, 0.0f);
        core::Vec3f binormal = make(0.0f, 0.0f, 0.0f);
        bool ok = false;
        if (det != 0.0f) {
            float r = 1.0f / det;
            tangent = scale(sub(scale(e1, t2), scale(e2, t1)), r);
            binormal = scale(sub(scale(e2, s1), scale(e1, s2)), r);
            ok = locUnit(tangent) && locUnit(binormal);
        }
        if (!ok) {
            // Degenerate texture coordinates: a frame from the face itself,
            // the first edge and its perpendicular in the face plane.
            tangent = e1;
            if (!locUnit(tangent))
                tangent = make(1.0f, 0.0f, 0.0f);
            binormal = cross(normal, tangent);
            if (!locUnit(binormal))
                binormal = make(0.0f, 0.0f, 1.0f);
        }
        for (BumpVertex& v : quad) {
            v.tangent = tangent;
            v.binormal = binormal;
            mesh.myVertices.push_back(v);
        }
        const uint32_t indices[6] = {base, base + 1, base + 2, base, base + 2, base + 3};
        mesh.myIndices.insert(mesh.myIndices.end(), indices, indices + 6);
    }
}

}  // namespace dwek::vc::anvil
