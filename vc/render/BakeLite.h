#pragma once
// The per-cell light volume: one colour per grid cell, the status colour of
// the cell's door or console plus the level's own lights. Baked once when
// missing, dropped with the device or on invalidation.

#include <cstdint>
#include <vector>

#include "dxut/D3DResource.h"
#include "vc/world/Light.h"

namespace dwek::model {
class Grid;
}

namespace dwek::vc {

class BakeLite : public dxut::D3DResource {
public:
    explicit BakeLite(const char name[256]);
    ~BakeLite() override;

    // Creates and bakes the volume when it is missing. A refused creation is
    // silent and tried again next time; a refused lock is logged and leaves
    // the volume unbaked until the next invalidation.
    void validate(const model::Grid& grid, const std::vector<Light>& worldLights, IDirect3DDevice9* device);
    // Drops the volume, so the next validate bakes it afresh.
    void invalidate();

    void onDestroyDevice() override;
    void onLostDevice() override;

    IDirect3DVolumeTexture9* myTexture = nullptr;

    // Slices 0 and 2 to zero, slice 1 to each cell's status colour.
    static void _bakeCells(const model::Grid& grid, const D3DLOCKED_BOX& box, UINT pitch, uint32_t* texels);
    // Adds every light inside the grid to its cell's texel.
    static void _bakeLights(const std::vector<Light>& lights, UINT pitch, uint32_t* texels);
};

}  // namespace dwek::vc
