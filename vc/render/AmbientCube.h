#pragma once
// The ambient cube: the dynamic lights of the doors and consoles, gathered
// once per bake, and the six axis volumes they are baked into with the
// level's own lights.

#include <vector>

#include "vc/render/AmbientCubeTextures.h"
#include "vc/world/Light.h"

namespace dwek::model {
class Grid;
}

namespace dwek::vc {

class AmbientCube {
public:
    // name is the owner's resource name; the volumes are "<name>/myTextures".
    explicit AmbientCube(const char* name);
    AmbientCube(const AmbientCube&) = delete;
    AmbientCube& operator=(const AmbientCube&) = delete;

    // Appends the dynamic light of every open cell that has one, in cell
    // order; only while the list is empty.
    void gatherLights(const model::Grid& grid);
    // Gathers the lights, then bakes the volumes when they are missing.
    void validate(const model::Grid& grid, const std::vector<Light>& worldLights, IDirect3DDevice9* device);
    // Empties the light list and drops the volumes, so the next validate
    // gathers and bakes afresh.
    void invalidate();

    std::vector<Light> myLights;
    AmbientCubeTextures myTextures;
};

}  // namespace dwek::vc
