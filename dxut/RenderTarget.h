#pragma once
// The off-screen colour target of the frame composite, in the default pool:
// released on every loss and re-made at the size then wanted.

#include "dxut/D3DResource.h"

namespace dxut {

class RenderTarget : public D3DResource {
public:
    struct Target {
        IDirect3DTexture9* myTexture = nullptr;
        int myWidth = 0;
        int myHeight = 0;
        IDirect3DSurface9* mySurface = nullptr;

        // Re-creates the target at size (even the size it has); a size
        // without pixels leaves it released and answers false.
        bool resize(const int size[2], D3DFORMAT format, IDirect3DDevice9* device);
        void release();
    };

    explicit RenderTarget(const char name[256]);
    ~RenderTarget() override;

    void onDestroyDevice() override;
    void onLostDevice() override;
    void _release();

    int myCount = 1;
    D3DFORMAT myFormat = D3DFMT_X8B8G8R8;
    Target* myTargets;
    IDirect3DSurface9* mySavedSurface = nullptr;
};

}  // namespace dxut
