#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/Vec3f.h"
#include "vc/anvil/MaterialMesh.h"

namespace zolde::world {
class Brush;
}

namespace dwek::vc::anvil {

// One mesh per material, in order of first use.
class MeshList {
public:
    // The entry of a material (by identity), appended empty when absent.
    MaterialMesh& meshFor(zolde::world::Material* material);
    // One quad per drawable side of the brush, placed by scale, turns and point.
    void addBrush(float scale, const zolde::world::Brush& brush, uint8_t turns, const core::Vec3f& point);
    void clear() { myMeshes.clear(); }

    size_t triangleCount() const;

    std::vector<std::unique_ptr<MaterialMesh>> myMeshes;
};

}  // namespace dwek::vc::anvil
