#pragma once

#include <cstdint>
#include <vector>

#include "vc/world/BumpVertex.h"

namespace zolde::world {
class Material;
}

namespace dwek::vc::anvil {

// The faces of one material in one group of level geometry: a growing CPU
// mesh of quads, two triangles each.
struct MaterialMesh {
    explicit MaterialMesh(zolde::world::Material* material) : myMaterial(material) {}

    zolde::world::Material* myMaterial;
    std::vector<BumpVertex> myVertices;
    std::vector<uint32_t> myIndices;
};

}  // namespace dwek::vc::anvil
