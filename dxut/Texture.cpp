/*
 * Loads a texture by trying an asset name with each known extension until one file can be read and
 * decoded. onCreateDevice drives the search through _loadWithFallbacks and _load, while
 * getImageSize runs the same search but reads only the image header information. Both build their
 * paths in one shared buffer. The texture lives in the managed pool, so it survives device loss
 * and is released only with the device, on re-creation or by the destructor.
 */
#include "dxut/Texture.h"

#include <cstdio>
#include <memory>
#include <vector>

#include "core/Log.h"
#include "fs/FileSystem.h"
#include "fs/ScopedRead.h"
#include "platform/d3d9/D3DX9.h"

namespace dxut {

const char* const Texture::EXTENSIONS[] = {"png", "tga", "dds", "jpg", "bmp", nullptr};

namespace {

// The shared candidate-path buffer; a path is used at once, never kept.
char locPath[512];

// The whole file, or empty when it is missing, empty or cannot be read.
std::vector<unsigned char> readWhole(const char* path, bool recordMissing) {
    std::vector<unsigned char> data;
    fs::ScopedRead read(fs::impl()->openBinary(path, recordMissing));
    if (!read) {
        return data;
    }
    const std::uint32_t size = read->size();
    if (size == 0) {
        return data;
    }
    data.resize(size);
    if (!read->readExact(data.data(), size)) {
        // A partial read is turned into an empty result, so callers need only one check.
        data.clear();
    }
    return data;
}

// Each call overwrites the path returned by the previous one.
const char* candidate(const char* asset, const char* extension) {
    std::snprintf(locPath, sizeof locPath, "%s.%s", asset, extension);
    return locPath;
}

// Looks one entry ahead, which the closing null makes valid: true for "bmp", false for "jpg". The
// result becomes recordMissing, so that flag is set only for the final candidate.
bool isLast(const char* const* extension) {
    return extension[1] == nullptr;
}

}  // namespace

Texture::Texture(const char name[256], const char* asset) : D3DResource(name), myAsset(asset) {}

Texture::~Texture() {
    _release();
}

void Texture::_release() {
    if (myTexture) {
        myTexture->Release();
        myTexture = nullptr;
    }
    myWidth = 0;
    myHeight = 0;
}

bool Texture::onCreateDevice(IDirect3DDevice9* device) {
    _release();
    // No asset name means there is nothing to load; that is a success with a null texture.
    if (myAsset.isEmpty()) {
        return true;
    }
    if (_loadWithFallbacks(device)) {
        return true;
    }
    core::logMessage("%s(): all format fallbacks failed for asset: %s", "dxut::Texture::onCreateDevice",
                     myAsset.text());
    return false;
}

void Texture::onDestroyDevice() {
    _release();
}

bool Texture::_loadWithFallbacks(IDirect3DDevice9* device) {
    for (const char* const* e = EXTENSIONS; *e; ++e) {
        // A file that exists but can't be decoded also moves the search on to the next extension.
        if (_load(candidate(myAsset.text(), *e), isLast(e), device)) {
            return true;
        }
    }
    return false;
}

bool Texture::_load(const char* path, bool recordMissing, IDirect3DDevice9* device) {
    const std::vector<unsigned char> data = readWhole(path, recordMissing);
    if (data.empty() || !device) {
        return false;
    }
    D3DCAPS9 caps = {};
    device->GetDeviceCaps(&caps);
    // D3DX_DEFAULT rounds the size up to powers of two, while D3DX_DEFAULT_NONPOW2 keeps the
    // file's size. On a device with either restriction, a 300 by 200 image becomes 512 by 256.
    const UINT size = (caps.TextureCaps & (D3DPTEXTURECAPS_POW2 | D3DPTEXTURECAPS_NONPOW2CONDITIONAL))
                          ? D3DX_DEFAULT
                          : D3DX_DEFAULT_NONPOW2;
    IDirect3DTexture9* texture = nullptr;
    // The colour key makes opaque magenta pixels transparent black. A myFormat of D3DFMT_UNKNOWN
    // takes the format from the file.
    if (FAILED(D3DXCreateTextureFromFileInMemoryEx(device, data.data(), static_cast<UINT>(data.size()), size, size,
                                                   D3DX_DEFAULT, 0, myFormat, D3DPOOL_MANAGED, D3DX_DEFAULT,
                                                   D3DX_DEFAULT, 0xFFFF00FFu, nullptr, nullptr, &texture))) {
        return false;
    }
    // The size is taken from the created texture and can therefore differ from what getImageSize
    // reports for the same file.
    D3DSURFACE_DESC desc;
    if (FAILED(texture->GetLevelDesc(0, &desc))) {
        texture->Release();
        return false;
    }
    // Members change only after every step has succeeded, so a failed candidate leaves no trace
    // for the next.
    myTexture = texture;
    myWidth = static_cast<int>(desc.Width);
    myHeight = static_cast<int>(desc.Height);
    return true;
}

// Leaves out untouched when it returns false.
bool Texture::getImageSize(const char* asset, core::Vec2i* out) {
    if (!asset || !out) {
        return false;
    }
    for (const char* const* e = EXTENSIONS; *e; ++e) {
        const std::vector<unsigned char> data = readWhole(candidate(asset, *e), isLast(e));
        D3DXIMAGE_INFO info;
        if (!data.empty() &&
            SUCCEEDED(D3DXGetImageInfoFromFileInMemory(data.data(), static_cast<UINT>(data.size()), &info))) {
            out->x = static_cast<int>(info.Width);
            out->y = static_cast<int>(info.Height);
            return true;
        }
    }
    return false;
}

}  // namespace dxut
