/*
 * Hands out textures by asset name and owns them: find stores what it loads, and its pointers hold
 * only until clear or the destructor deletes them.
 */
#include "vc/render/TexturePool.h"

#include "dxut/Texture.h"

namespace dwek::vc {

TexturePool::~TexturePool() {
    clear();
}

dxut::Texture* TexturePool::find(const char* asset, IDirect3DDevice9* device) {
    if (!asset || !*asset) {
        return nullptr;
    }
    const core::String key(asset);
    const auto it = myTextures.find(key);
    if (it != myTextures.end()) {
        return it->second;
    }
    core::String name;
    name.format("%s/%s", "dwek::vc::TexturePool::find", asset);
    auto* texture = new dxut::Texture(name.text(), asset);
    if (!texture->onCreateDevice(device)) {
        delete texture;
        return nullptr;
    }
    myTextures.emplace(key, texture);
    return texture;
}

void TexturePool::clear() {
    for (auto& entry : myTextures) {
        delete entry.second;
    }
    // Without this the map would keep deleted pointers and find would return them.
    myTextures.clear();
}

}  // namespace dwek::vc
