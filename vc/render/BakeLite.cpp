/*
 * Fills one volume texture with a colour per grid cell, then adds the level's lights on top. While
 * a texture is held validate does nothing, so a changed grid shows only after invalidate or a
 * device callback. _bakeCells must run before _bakeLights, because it overwrites the texels that
 * the lights add to.
 */
#include "vc/render/BakeLite.h"

#include "model/Grid.h"
#include "vc/render/LightVolume.h"

namespace dwek::vc {

BakeLite::BakeLite(const char name[256]) : D3DResource(name) {}

BakeLite::~BakeLite() {
    lightvolume::release(myTexture);
}

void BakeLite::validate(const model::Grid& grid, const std::vector<Light>& worldLights, IDirect3DDevice9* device) {
    if (myTexture) {
        return;
    }
    myTexture = lightvolume::create(device);
    if (!myTexture) {
        return;
    }
    D3DLOCKED_BOX box{};
    if (!lightvolume::lock(myTexture, "dwek::vc::BakeLite::validate", box)) {
        return;
    }
    const UINT pitch = lightvolume::rowPitch(box);
    uint32_t* texels = lightvolume::litSlice(box);
    _bakeCells(grid, box, pitch, texels);
    _bakeLights(worldLights, pitch, texels);
    myTexture->UnlockBox(0);
}

void BakeLite::invalidate() {
    lightvolume::release(myTexture);
}

void BakeLite::onDestroyDevice() {
    lightvolume::release(myTexture);
}

void BakeLite::onLostDevice() {
    lightvolume::release(myTexture);
}

void BakeLite::_bakeCells(const model::Grid& grid, const D3DLOCKED_BOX& box, UINT pitch, uint32_t* texels) {
    // SlicePitch is in bytes and a texel takes 4. texels points at the middle slice, so its
    // neighbours lie one slice pitch either side.
    const std::size_t slicePitch = static_cast<std::size_t>(box.SlicePitch / 4);
    uint32_t* first = texels - slicePitch;
    uint32_t* last = texels + slicePitch;
    for (uint32_t cell = 0; cell < model::GRID_CELLS; ++cell) {
        // Rows are pitch texels apart, which may be more than SIZE: cell SIZE + 3 lands at pitch +
        // 3.
        const UINT index = cell % lightvolume::SIZE + pitch * (cell / lightvolume::SIZE);
        first[index] = 0u;
        last[index] = 0u;
        texels[index] = lightvolume::cellLight(grid, cell).bakeLite;
    }
}

void BakeLite::_bakeLights(const std::vector<Light>& lights, UINT pitch, uint32_t* texels) {
    for (const Light& light : lights) {
        UINT index = 0;
        if (lightvolume::texelOf(light.position, pitch, index)) {
            texels[index] = lightvolume::addColour(texels[index], light.colour, 1.0f);
        }
    }
}

}  // namespace dwek::vc
