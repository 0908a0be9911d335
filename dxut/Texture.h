#pragma once
// A texture named by asset (an archive path without extension), found under
// the first of EXTENSIONS that loads, in the managed pool.

#include "core/String.h"
#include "core/Vec2i.h"
#include "dxut/D3DResource.h"

namespace dxut {

class Texture : public D3DResource {
public:
    // The candidate extensions in order, ended by null.
    static const char* const EXTENSIONS[];

    Texture(const char name[256], const char* asset);
    ~Texture() override;

    bool onCreateDevice(IDirect3DDevice9* device) override;
    void onDestroyDevice() override;

    // The pixel size of an asset's image file (x width, y height), without a
    // device.
    static bool getImageSize(const char* asset, core::Vec2i* out);

    D3DFORMAT myFormat = D3DFMT_UNKNOWN;
    core::String myAsset;
    IDirect3DTexture9* myTexture = nullptr;
    int myWidth = 0;
    int myHeight = 0;

private:
    void _release();
    bool _loadWithFallbacks(IDirect3DDevice9* device);
    bool _load(const char* path, bool recordMissing, IDirect3DDevice9* device);
};

}  // namespace dxut
