/*
 * Bakes two lists of lights into six D3D9 volume textures. bake walks the axes; _bakeAxis creates,
 * locks and clears a volume, then _addLights sums weighted colours into its lit slice. The first
 * texture doubles as the baked flag, so lights that change later show only after release or a
 * device callback has dropped the volumes.
 */
#include "vc/render/AmbientCubeTextures.h"

#include "model/Grid.h"
#include "vc/render/LightVolume.h"

namespace dwek::vc {

const core::Vec3f AmbientCubeTextures::AXES[AXIS_COUNT] = {
    {1.0f, 0.0f, 0.0f},  {-1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f},
    {0.0f, -1.0f, 0.0f}, {0.0f, 0.0f, 1.0f},  {0.0f, 0.0f, -1.0f},
};

AmbientCubeTextures::AmbientCubeTextures(const char name[256]) : D3DResource(name) {}

AmbientCubeTextures::~AmbientCubeTextures() {
    release();
}

void AmbientCubeTextures::bake(const std::vector<Light>& dynamicLights, const std::vector<Light>& worldLights,
                               IDirect3DDevice9* device) {
    if (myTextures[0]) {
        return;
    }
    for (uint32_t axis = 0; axis < AXIS_COUNT; ++axis) {
        _bakeAxis(axis, dynamicLights, worldLights, device);
    }
}

void AmbientCubeTextures::release() {
    for (IDirect3DVolumeTexture9*& texture : myTextures) {
        lightvolume::release(texture);
    }
}

void AmbientCubeTextures::onDestroyDevice() {
    release();
}

void AmbientCubeTextures::onLostDevice() {
    release();
}

void AmbientCubeTextures::_bakeAxis(uint32_t axis, const std::vector<Light>& dynamicLights,
                                    const std::vector<Light>& worldLights, IDirect3DDevice9* device) {
    // An axis left from a bake whose +X volume was refused is made afresh,
    // never overwritten while still held.
    lightvolume::release(myTextures[axis]);
    IDirect3DVolumeTexture9* texture = lightvolume::create(device);
    myTextures[axis] = texture;
    if (!texture) {
        return;
    }
    D3DLOCKED_BOX box{};
    if (!lightvolume::lock(texture, "dwek::vc::AmbientCubeTextures::_bakeAxis", box)) {
        return;
    }
    const UINT pitch = lightvolume::rowPitch(box);
    uint32_t* texels = lightvolume::litSlice(box);
    // Clearing must come before the lights, because _addLights reads each texel back and adds to
    // it.
    _clear(box);
    _addLights(axis, dynamicLights, pitch, texels);
    _addLights(axis, worldLights, pitch, texels);
    texture->UnlockBox(0);
}

void AmbientCubeTextures::_clear(const D3DLOCKED_BOX& box) {
    lightvolume::clear(box);
}

void AmbientCubeTextures::_addLights(uint32_t axis, const std::vector<Light>& lights, UINT pitch, uint32_t* texels) {
    if (axis >= AXIS_COUNT) {
        return;
    }
    for (const Light& light : lights) {
        UINT index = 0;
        if (!lightvolume::texelOf(light.position, pitch, index)) {
            continue;
        }
        const uint32_t cell = model::pointCell(light.position);
        const core::Vec3f floor = model::cellCenter(cell);
        // Only x and z come from the cell; the height is fixed at 8, so a light above that leans
        // towards +Y and one below it towards -Y.
        const core::Vec3f centre{floor.x, 8.0f, floor.z};
        const core::Vec3f d = light.position.sub(centre).normalized();
        // Maps the cosine from -1..1 to 0..1, squared below. A light straight along +X gives +X a
        // weight of 1, -X 0 and the four side axes 0.5 * 0.5 = 0.25.
        const float along = AXES[axis].dot(d) * 0.5f + 0.5f;
        texels[index] = lightvolume::addColour(texels[index], light.colour, along * along);
    }
}

}  // namespace dwek::vc
