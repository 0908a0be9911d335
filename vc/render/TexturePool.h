#pragma once
// The per-mission cache of textures by asset name. A texture is loaded the
// first time it is asked for; one that fails to load is not kept, so every
// later find tries (and logs) again.

#include <map>

#include "core/String.h"
#include "platform/d3d9/D3D9.h"

namespace dxut {
class Texture;
}

namespace dwek::vc {

class TexturePool {
public:
    TexturePool() = default;
    ~TexturePool();
    TexturePool(const TexturePool&) = delete;
    TexturePool& operator=(const TexturePool&) = delete;

    // The texture of an asset, loaded on first use; null for a null or empty
    // name and for an asset that does not load.
    dxut::Texture* find(const char* asset, IDirect3DDevice9* device);
    // Deletes every stored texture.
    void clear();

    std::map<core::String, dxut::Texture*> myTextures;
};

}  // namespace dwek::vc
