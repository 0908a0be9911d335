#pragma once
// A volume texture over GL_TEXTURE_3D; LockBox hands out a staging block
// (row pitch width x 4 bytes, slice pitch width x height x 4) that UnlockBox
// uploads. The block holds the current texels, except under D3DLOCK_DISCARD
// (zeros); a D3DLOCK_READONLY lock uploads nothing.

#include <vector>

#include "platform/d3d9/GlResource.h"

namespace platform {

struct GlFormat;

class GlVolumeTexture : public GlResource<IDirect3DVolumeTexture9> {
public:
    static GlVolumeTexture* create(GlDevice* device, UINT width, UINT height, UINT depth, UINT levels, DWORD usage,
                                   D3DFORMAT format, D3DPOOL pool);

    D3DRESOURCETYPE GetType() override { return D3DRTYPE_VOLUMETEXTURE; }
    DWORD GetLevelCount() override { return 1; }
    HRESULT GetLevelDesc(UINT level, D3DVOLUME_DESC* desc) override;
    HRESULT LockBox(UINT level, D3DLOCKED_BOX* locked, const D3DBOX* box, DWORD flags) override;
    HRESULT UnlockBox(UINT level) override;

    unsigned glName() const { return myName; }

private:
    explicit GlVolumeTexture(GlDevice* device) : GlResource(device) {}
    ~GlVolumeTexture() override;
    void _readBox(const D3DBOX& box);

    const GlFormat* myGlFormat = nullptr;
    D3DVOLUME_DESC myDesc{};
    unsigned myName = 0;
    std::vector<unsigned char> myBits;
    D3DBOX myBox{};
    bool myLocked = false;
    bool myReadOnly = false;
};

}  // namespace platform
