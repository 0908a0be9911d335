#pragma once
// What the baked light volumes share: their format, texel layout and colour
// arithmetic. A volume is 33 x 33 x 3 texels; texel (x, y) of a slice is grid
// cell x + 33 * y, and only the middle slice carries light.

#include <cstdint>
#include <vector>

#include "platform/d3d9/D3D9.h"
#include "vc/world/Light.h"

namespace dwek::model {
class Grid;
}

namespace dwek::vc::lightvolume {

constexpr UINT SIZE = 33;
constexpr UINT DEPTH = 3;
constexpr UINT LIT_SLICE = 1;

// A dynamic, single-level A8R8G8B8 volume in the default pool; null when the
// device refuses it.
IDirect3DVolumeTexture9* create(IDirect3DDevice9* device);

// Locks the whole of level 0 with discard; on failure logs "ERROR: <function>():
// <name>:<description>" and returns false.
bool lock(IDirect3DVolumeTexture9* texture, const char* function, D3DLOCKED_BOX& box);

// The first texel of the lit slice of a locked box, and the box's row pitch in
// texels.
uint32_t* litSlice(const D3DLOCKED_BOX& box);
UINT rowPitch(const D3DLOCKED_BOX& box);

// Zeroes the 33 x 33 area of all three slices.
void clear(const D3DLOCKED_BOX& box);

// texel + colour x weight, per channel alpha included, each saturating at 255
// (channels read as byte / 255, written back rounded to the nearest byte).
uint32_t addColour(uint32_t texel, uint32_t colour, float weight);

// The lit-slice texel index (x + pitch * y) of a position, or false for a
// position outside the grid's 0..528 square, which has no texel.
bool texelOf(const core::Vec3f& position, UINT pitch, UINT& index);

// What a cell gives the volumes: its per-cell colour, and the dynamic light of
// its door or console, if it has one.
struct CellLight {
    uint32_t bakeLite = 0;
    bool lit = false;
    Light light;
};

// From the cell's open state, its door (looked up first) or its console.
CellLight cellLight(const model::Grid& grid, uint32_t cell);

inline void release(IDirect3DVolumeTexture9*& texture) {
    if (texture) {
        texture->Release();
        texture = nullptr;
    }
}

}  // namespace dwek::vc::lightvolume
