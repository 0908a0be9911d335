/*
 * Collects the lights of the grid's cells and hands them, with the world lights, to the volume
 * textures for baking.
 */
#include "vc/render/AmbientCube.h"

#include "dxut/ResourceName.h"
#include "model/Grid.h"
#include "vc/render/LightVolume.h"

namespace dwek::vc {

AmbientCube::AmbientCube(const char* name) : myTextures(dxut::ResourceName(name, "myTextures").myText) {}

void AmbientCube::gatherLights(const model::Grid& grid) {
    // A grid without lit cells leaves the list empty, so it is scanned again on each call.
    if (!myLights.empty()) {
        return;
    }
    for (uint32_t cell = 0; cell < model::GRID_CELLS; ++cell) {
        const lightvolume::CellLight found = lightvolume::cellLight(grid, cell);
        if (found.lit) {
            myLights.push_back(found.light);
        }
    }
}

void AmbientCube::validate(const model::Grid& grid, const std::vector<Light>& worldLights, IDirect3DDevice9* device) {
    gatherLights(grid);
    myTextures.bake(myLights, worldLights, device);
}

// Without clearing the list, gatherLights would keep the old lights.
void AmbientCube::invalidate() {
    myLights.clear();
    myTextures.release();
}

}  // namespace dwek::vc
