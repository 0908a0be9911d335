#pragma once
// Six light volumes, one per axis direction (+X, -X, +Y, -Y, +Z, -Z): every
// light adds its colour to its cell, weighted by how much it lies in that
// direction from the cell centre.

#include <cstdint>
#include <vector>

#include "core/Vec3f.h"
#include "dxut/D3DResource.h"
#include "vc/world/Light.h"

namespace dwek::vc {

class AmbientCubeTextures : public dxut::D3DResource {
public:
    static constexpr uint32_t AXIS_COUNT = 6;
    static const core::Vec3f AXES[AXIS_COUNT];

    explicit AmbientCubeTextures(const char name[256]);
    ~AmbientCubeTextures() override;

    // Bakes all six volumes when the +X one is missing. A refused creation is
    // silent (that axis stays missing); a refused lock is logged and leaves
    // that axis unbaked.
    void bake(const std::vector<Light>& dynamicLights, const std::vector<Light>& worldLights, IDirect3DDevice9* device);
    // Drops all six.
    void release();

    void onDestroyDevice() override;
    void onLostDevice() override;

    IDirect3DVolumeTexture9* myTextures[AXIS_COUNT] = {};

    void _bakeAxis(uint32_t axis, const std::vector<Light>& dynamicLights, const std::vector<Light>& worldLights,
                   IDirect3DDevice9* device);
    static void _clear(const D3DLOCKED_BOX& box);
    // Adds each light inside the grid to its cell on the axis.
    static void _addLights(uint32_t axis, const std::vector<Light>& lights, UINT pitch, uint32_t* texels);
};

}  // namespace dwek::vc
