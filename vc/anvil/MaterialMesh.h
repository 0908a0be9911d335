#pragma once

#include "dxut/soft/Mesh2.h"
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
    dxut::soft::Mesh2<BumpVertex> myMesh;
};

}  // namespace dwek::vc::anvil
