#pragma once
// The GPU side of one group of level geometry: one material a drawable
// material mesh, in the order of the mesh list.

#include <memory>
#include <vector>

#include "platform/d3d9/D3D9.h"
#include "vc/world/ZoldeMaterial.h"

namespace dwek::vc {

class TexturePool;

namespace anvil {
class MeshList;
}

class ZoldeMesh {
public:
    ZoldeMesh() = default;
    ZoldeMesh(const ZoldeMesh&) = delete;
    ZoldeMesh& operator=(const ZoldeMesh&) = delete;

    // Appends a material for every mesh with faces whose albedo texture the
    // pool finds.
    void init(const anvil::MeshList& list, TexturePool& pool, IDirect3DDevice9* device);
    void clear() { myMaterials.clear(); }

    std::vector<std::unique_ptr<ZoldeMaterial>> myMaterials;
};

}  // namespace dwek::vc
