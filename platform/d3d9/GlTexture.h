#pragma once
// A 2D texture over GL_TEXTURE_2D. A render-target texture has one level,
// a framebuffer with a depth-stencil buffer of its own size, and a surface.
// Locks hand out a staging copy of the level's current texels (zeros under
// D3DLOCK_DISCARD) that the unlock uploads, unless it was D3DLOCK_READONLY.

#include <memory>
#include <vector>

#include "platform/d3d9/GlResource.h"
#include "platform/d3d9/GlSurface.h"

namespace platform {

struct GlFormat;

class GlTexture : public GlResource<IDirect3DTexture9> {
public:
    // Null, with a log line, when the arguments or GL refuse.
    static GlTexture* create(GlDevice* device, UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                             D3DPOOL pool);

    D3DRESOURCETYPE GetType() override { return D3DRTYPE_TEXTURE; }
    DWORD GetLevelCount() override { return myLevels; }
    HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) override;
    HRESULT GetSurfaceLevel(UINT level, IDirect3DSurface9** surface) override;
    HRESULT LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override;
    HRESULT UnlockRect(UINT level) override;

    // Uploads a whole level in the texture's own format, rows top first.
    bool upload(UINT level, const void* pixels);
    // Makes levels 1.. from level 0.
    void generateMipmaps();
    unsigned glName() const { return myName; }
    bool opaque() const;

private:
    GlTexture(GlDevice* device) : GlResource(device), mySurface(this, device) {}
    ~GlTexture() override;

    UINT _levelWidth(UINT level) const { return myWidth >> level ? myWidth >> level : 1; }
    UINT _levelHeight(UINT level) const { return myHeight >> level ? myHeight >> level : 1; }
    void _readRect(UINT level, const RECT& rect, std::vector<unsigned char>& bits) const;

    const GlFormat* myGlFormat = nullptr;
    UINT myWidth = 0;
    UINT myHeight = 0;
    UINT myLevels = 0;
    DWORD myUsage = 0;
    D3DFORMAT myFormat = D3DFMT_UNKNOWN;
    D3DPOOL myPool = D3DPOOL_MANAGED;
    unsigned myName = 0;
    unsigned myFramebuffer = 0;
    unsigned myDepth = 0;
    GlSurface mySurface;
    struct Lock {
        std::vector<unsigned char> myBits;
        RECT myRect{};
        bool myLocked = false;
        bool myReadOnly = false;
    };
    std::vector<Lock> myLocks;
};

}  // namespace platform
