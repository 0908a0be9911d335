/*
 * Provides the steps for filling a light volume and decides which colour and light a grid cell
 * contributes. A caller creates the texture, locks it, clears the box and then writes to the lit
 * slice, using texelOf for the index and addColour to accumulate light. cellLight supplies the
 * colours from the state of the cell's door or console. Nothing here unlocks the box, so whoever
 * calls lock must do that before the texture is used.
 */
#include "vc/render/LightVolume.h"

#include <cstdio>

#include "core/Log.h"
#include "model/Core.h"
#include "model/Door.h"
#include "model/Grid.h"
#include "platform/d3d9/DxErr.h"

namespace dwek::vc::lightvolume {

namespace {

float readChannel(uint32_t value, int shift) {
    return static_cast<float>((value >> shift) & 0xFFu) / 255.0f;
}

uint32_t writeChannel(float v) {
    if (v >= 1.0f) {
        return 255u;
    }
    // Written as a negated test so that NaN also ends up as 0 instead of reaching the integer
    // cast.
    if (!(v > 0.0f)) {
        return 0u;
    }
    return static_cast<uint32_t>(v * 255.0f + 0.5f);
}

}  // namespace

IDirect3DVolumeTexture9* create(IDirect3DDevice9* device) {
    if (!device) {
        return nullptr;
    }
    IDirect3DVolumeTexture9* texture = nullptr;
    // A default-pool texture doesn't survive a device reset: it must be released before the reset
    // and created again afterwards.
    if (FAILED(device->CreateVolumeTexture(SIZE, SIZE, DEPTH, 1, D3DUSAGE_DYNAMIC, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT,
                                           &texture, nullptr))) {
        return nullptr;
    }
    return texture;
}

bool lock(IDirect3DVolumeTexture9* texture, const char* function, D3DLOCKED_BOX& box) {
    // Discard leaves the old contents undefined, so the texels have to be rewritten after each
    // lock.
    const HRESULT hr = texture->LockBox(0, &box, nullptr, D3DLOCK_DISCARD);
    if (FAILED(hr)) {
        char text[512];
        std::snprintf(text, sizeof text, "%s:%s", DXGetErrorString(hr), DXGetErrorDescription(hr));
        core::logMessage("ERROR: %s(): %s", function, text);
        return false;
    }
    return true;
}

uint32_t* litSlice(const D3DLOCKED_BOX& box) {
    // Pitches are in bytes and a texel takes 4, hence the division.
    return static_cast<uint32_t*>(box.pBits) + static_cast<std::size_t>(box.SlicePitch / 4) * LIT_SLICE;
}

UINT rowPitch(const D3DLOCKED_BOX& box) {
    return static_cast<UINT>(box.RowPitch / 4);
}

void clear(const D3DLOCKED_BOX& box) {
    const std::size_t slicePitch = static_cast<std::size_t>(box.SlicePitch / 4);
    // The driver may pad rows and slices, so steps use the pitches and not 33; the padding is left
    // alone.
    const UINT pitch = rowPitch(box);
    for (UINT z = 0; z < DEPTH; ++z) {
        uint32_t* slice = static_cast<uint32_t*>(box.pBits) + slicePitch * z;
        for (UINT y = 0; y < SIZE; ++y) {
            for (UINT x = 0; x < SIZE; ++x) {
                slice[x + pitch * y] = 0u;
            }
        }
    }
}

uint32_t addColour(uint32_t texel, uint32_t colour, float weight) {
    uint32_t result = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        // For example, 0x40 plus 0x80 at weight 0.5 gives 0x80. Clamping each channel keeps a
        // bright one from carrying into its neighbour.
        const float v = readChannel(texel, shift) + readChannel(colour, shift) * weight;
        result |= writeChannel(v) << shift;
    }
    return result;
}

bool texelOf(const core::Vec3f& position, UINT pitch, UINT& index) {
    const uint32_t cell = model::pointCell(position);
    if (cell == model::NO_CELL) {
        return false;
    }
    // With a pitch of 40, cell 35 is column 2 of row 1 and gives index 42.
    index = cell % SIZE + pitch * (cell / SIZE);
    return true;
}

CellLight cellLight(const model::Grid& grid, uint32_t cell) {
    CellLight result;
    // A non-zero low byte ends the lookup: the colour stays 0, even if a door or console is there.
    if ((grid.cellAt(cell) & 0xFFu) != 0) {
        return result;
    }
    // Opaque black is the default for an open cell, which sets it apart from the plain 0 above.
    result.bakeLite = 0xFF000000u;
    const core::Vec3f centre = model::cellCenter(cell);
    if (const model::Door* door = model::Door::find(cell)) {
        // Either the grid's own airlock door or the class in the cell's upper bits makes it an
        // airlock.
        const bool airlock = door == grid.myAirlock || (grid.cellAt(cell) >> 8) == model::CELL_AIRLOCK;
        uint32_t light = 0;
        // Tested before the airlock case, so a door with no integrity left turns red even there;
        // an intact airlock gives no light.
        if (door->myIntegrity == 0) {
            result.bakeLite = 0xFFFF0000u;
            light = 0xFFFF0000u;
        } else if (!airlock) {
            // The cell colour is the light's at half strength, rounded down per channel: 0x3E
            // becomes 0x1F.
            result.bakeLite = 0xFF1F577Fu;
            light = 0xFF3EAFFFu;
        }
        if (light) {
            result.lit = true;
            result.light = {{centre.x, centre.y + 12.0f, centre.z}, light};
        }
        return result;
    }
    const model::Core* console = model::Core::find(cell);
    if (!console) {
        return result;
    }
    uint32_t light = 0;
    switch (console->myKind) {
    case model::Core::T_DATA:
        light = console->isActive() ? 0xFF42CCFFu : 0u;
        break;
    case model::Core::T_COOLANT:
        light = console->isActive() ? 0xFF960018u : 0u;
        break;
    case model::Core::T_SENTRY:
        light = console->myState >= 0.0f ? 0xFF00FF00u : 0u;
        break;
    default:
        break;
    }
    if (!light) {
        return result;
    }
    core::Vec3f position{centre.x, centre.y + 8.0f, centre.z};
    // Moves the light 4 units from the centre towards the console's side; an unknown side leaves
    // it centred.
    switch (console->mySide) {
    case 0:
        position.z += 4.0f;
        break;
    case 1:
        position.x += 4.0f;
        break;
    case 2:
        position.z -= 4.0f;
        break;
    case 3:
        position.x -= 4.0f;
        break;
    default:
        break;
    }
    // Unlike an intact door, a console gives its cell the full light colour.
    result.bakeLite = light;
    result.lit = true;
    result.light = {position, light};
    return result;
}

}  // namespace dwek::vc::lightvolume
