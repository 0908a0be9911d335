// Textures from image files in memory: png, tga, jpg and bmp through
// stb_image, and uncompressed 32-bit dds through a small reader here.

#include <cstdint>
#include <utility>
#include <vector>

#include "core/Log.h"
#include "platform/d3d9/D3DX9.h"
#include "platform/d3d9/ImageDecode.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO
#define STBI_ONLY_PNG
#define STBI_ONLY_TGA
#define STBI_ONLY_JPEG
#define STBI_ONLY_BMP
#include <stb_image.h>

namespace {

constexpr std::uint32_t DDS_MAGIC = 0x20534444u;  // "DDS "
constexpr std::uint32_t DDPF_RGB = 0x40;

// Assembles a little-endian value byte by byte, so neither the alignment of p nor the host byte
// order matters. The bytes 44 44 53 20 give 0x20534444. Widening before the shift keeps the top
// byte out of the sign bit of an int.
std::uint32_t u32(const unsigned char* p) {
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
}

// The header can be well formed while the texels are in a layout that is not read, so readDds()
// succeeds and leaves it to decode() to check myLoadable.
struct Dds {
    UINT myWidth = 0;
    UINT myHeight = 0;
    // Uncompressed 32-bit with the masks of A8R8G8B8 or X8R8G8B8.
    bool myLoadable = false;
    bool myAlpha = false;
};

// False when the bytes are no dds file at all.
bool readDds(const unsigned char* p, UINT size, Dds& out) {
    // The magic takes 4 bytes and the header 124, so the texels start at byte 128. The size test
    // comes first because it keeps every fixed offset read below inside the data.
    if (size < 128 || u32(p) != DDS_MAGIC || u32(p + 4) != 124) {
        return false;
    }
    out.myHeight = u32(p + 12);
    out.myWidth = u32(p + 16);
    // The pixel format block lies inside the header, and the offsets of the flags, bit count and
    // masks below are relative to it.
    const unsigned char* pf = p + 76;
    const std::uint32_t flags = u32(pf + 4);
    const std::uint32_t bits = u32(pf + 12);
    // The masks must match exactly because decode() copies texels without moving channels. The
    // size test covers only the top level, so a file that also carries lower mips passes and its
    // extra bytes are ignored. The subtraction cannot wrap after the check for 128 bytes.
    out.myLoadable = (flags & DDPF_RGB) && bits == 32 && u32(pf + 16) == 0x00FF0000u && u32(pf + 20) == 0x0000FF00u &&
                     u32(pf + 24) == 0x000000FFu &&
                     static_cast<std::uint64_t>(out.myWidth) * out.myHeight * 4 <= size - 128u;
    // Alpha counts only when the flag bit and the mask agree; otherwise decode() makes the texels
    // opaque.
    out.myAlpha = (flags & 0x1) && u32(pf + 28) == 0xFF000000u;
    return out.myWidth > 0 && out.myHeight > 0;
}

// Relies on the caller having ruled out dds and on stb_image having accepted the data. Tga has no
// signature at its start, so it is what remains when the others do not match.
D3DXIMAGE_FILEFORMAT fileFormat(const unsigned char* p, UINT size) {
    if (size >= 8 && p[0] == 0x89 && p[1] == 'P' && p[2] == 'N' && p[3] == 'G') {
        return D3DXIFF_PNG;
    }
    if (size >= 2 && p[0] == 0xFF && p[1] == 0xD8) {
        return D3DXIFF_JPG;
    }
    if (size >= 2 && p[0] == 'B' && p[1] == 'M') {
        return D3DXIFF_BMP;
    }
    return D3DXIFF_TGA;
}

// A power of two is returned as it is: 256 stays 256, 300 becomes 512, and 0 becomes 1.
UINT nextPow2(UINT v) {
    UINT p = 1;
    while (p < v) {
        p <<= 1;
    }
    return p;
}

// Bilinear resample of 0xAARRGGBB texels.
std::vector<std::uint32_t> resample(const std::vector<std::uint32_t>& from, UINT w, UINT h, UINT tw, UINT th) {
    std::vector<std::uint32_t> to(static_cast<std::size_t>(tw) * th);
    for (UINT y = 0; y < th; ++y) {
        // Maps the centre of the target texel into the source, where centres lie at half
        // positions. Going from 2 rows to 4, y = 0 to 3 gives -0.25, 0.25, 0.75 and 1.25.
        const float fy = (static_cast<float>(y) + 0.5f) * static_cast<float>(h) / static_cast<float>(th) - 0.5f;
        // Before the first centre and after the last one the edge row is repeated: a negative
        // position uses row 0 with no blend, and the last row is paired with itself, so no read
        // leaves the image.
        const int y0 = fy < 0 ? 0 : static_cast<int>(fy);
        const int y1 = y0 + 1 < static_cast<int>(h) ? y0 + 1 : y0;
        const float ty = fy < 0 ? 0.0f : fy - static_cast<float>(y0);
        for (UINT x = 0; x < tw; ++x) {
            const float fx = (static_cast<float>(x) + 0.5f) * static_cast<float>(w) / static_cast<float>(tw) - 0.5f;
            const int x0 = fx < 0 ? 0 : static_cast<int>(fx);
            const int x1 = x0 + 1 < static_cast<int>(w) ? x0 + 1 : x0;
            const float tx = fx < 0 ? 0.0f : fx - static_cast<float>(x0);
            // The four neighbours in the order top left, top right, bottom left, bottom right. The
            // blend below goes across each pair first, then down.
            const std::uint32_t c[4] = {
                from[static_cast<std::size_t>(y0) * w + x0], from[static_cast<std::size_t>(y0) * w + x1],
                from[static_cast<std::size_t>(y1) * w + x0], from[static_cast<std::size_t>(y1) * w + x1]};
            std::uint32_t out = 0;
            // Each channel is blended on its own so that no carry runs into its neighbour, and the
            // added 0.5 rounds to the nearest byte.
            for (int shift = 0; shift < 32; shift += 8) {
                const float a = static_cast<float>((c[0] >> shift) & 0xFF) * (1 - tx) +
                                static_cast<float>((c[1] >> shift) & 0xFF) * tx;
                const float b = static_cast<float>((c[2] >> shift) & 0xFF) * (1 - tx) +
                                static_cast<float>((c[3] >> shift) & 0xFF) * tx;
                const float v = a * (1 - ty) + b * ty;
                out |= (static_cast<std::uint32_t>(v + 0.5f) & 0xFF) << shift;
            }
            to[static_cast<std::size_t>(y) * tw + x] = out;
        }
    }
    return to;
}

// The next mip level: each texel the average of the texels of the level
// above that it covers (2 x 2 for even sizes; fractional shares of the edge
// texels otherwise), rounded to the nearest byte.
std::vector<std::uint32_t> boxFilter(const std::vector<std::uint32_t>& from, UINT w, UINT h, UINT tw, UINT th) {
    // The source span of target index i along an axis of n source and t
    // target texels is [i * n / t, (i + 1) * n / t).
    struct Tap {
        // A source index and the fraction of the target texel's span that it covers. The shares
        // along one axis add up to 1, apart from float rounding.
        UINT myAt;
        float myShare;
    };
    // For n = 5 and t = 2, index 0 spans 0 to 2.5: texels 0 and 1 get a share of 0.4 each and
    // texel 2 gets 0.2. Index 1 takes the other half of texel 2.
    auto taps = [](UINT i, UINT n, UINT t) {
        std::vector<Tap> out;
        const float lo = static_cast<float>(i) * static_cast<float>(n) / static_cast<float>(t);
        const float hi = static_cast<float>(i + 1) * static_cast<float>(n) / static_cast<float>(t);
        const float span = hi - lo;
        // The test against n holds even if rounding pushes hi slightly past the end of the axis.
        for (UINT s = static_cast<UINT>(lo); s < n && static_cast<float>(s) < hi; ++s) {
            const float a = static_cast<float>(s) > lo ? static_cast<float>(s) : lo;
            const float b = static_cast<float>(s + 1) < hi ? static_cast<float>(s + 1) : hi;
            if (b > a) {
                out.push_back({s, (b - a) / span});
            }
        }
        return out;
    };
    std::vector<std::uint32_t> to(static_cast<std::size_t>(tw) * th);
    for (UINT y = 0; y < th; ++y) {
        const std::vector<Tap> rows = taps(y, h, th);
        for (UINT x = 0; x < tw; ++x) {
            const std::vector<Tap> columns = taps(x, w, tw);
            float sum[4] = {};
            for (const Tap& r : rows) {
                for (const Tap& c : columns) {
                    const std::uint32_t t = from[static_cast<std::size_t>(r.myAt) * w + c.myAt];
                    // The share of the area is the product of the shares along the two axes, so an
                    // even halving gives four texels 0.25 each.
                    const float share = r.myShare * c.myShare;
                    for (int k = 0; k < 4; ++k) {
                        sum[k] += static_cast<float>((t >> (k * 8)) & 0xFF) * share;
                    }
                }
            }
            std::uint32_t out = 0;
            for (int k = 0; k < 4; ++k) {
                const float v = sum[k] + 0.5f;
                // The clamp keeps a sum that rounding has lifted above 255 from spilling into the
                // next channel.
                out |= (v >= 255.0f ? 255u : static_cast<std::uint32_t>(v)) << (k * 8);
            }
            to[static_cast<std::size_t>(y) * tw + x] = out;
        }
    }
    return to;
}

// Decodes into 0xAARRGGBB texels, top row first.
bool decode(const unsigned char* p, UINT size, std::vector<std::uint32_t>& texels, UINT& w, UINT& h, bool& alpha) {
    Dds dds;
    // Dds is tried first because stb_image does not read it. A dds that is turned down ends here
    // and is not passed on.
    if (readDds(p, size, dds)) {
        if (!dds.myLoadable) {
            core::logMessage("ERROR: %s(): %s", "D3DXCreateTextureFromFileInMemoryEx",
                             "only uncompressed 32-bit dds files are read");
            return false;
        }
        w = dds.myWidth;
        h = dds.myHeight;
        alpha = dds.myAlpha;
        texels.resize(static_cast<std::size_t>(w) * h);
        for (std::size_t i = 0; i < texels.size(); ++i) {
            // The file holds B, G, R, A bytes, so the little-endian read already gives 0xAARRGGBB.
            // Without alpha the top byte is unspecified and is forced to opaque.
            texels[i] = u32(p + 128 + i * 4) | (alpha ? 0u : 0xFF000000u);
        }
        return true;
    }
    int iw = 0;
    int ih = 0;
    int channels = 0;
    // Four channels are requested whatever the file holds, but channels still reports the file's
    // own count, and alpha is taken from that: 2 is grey with alpha, 4 is colour with alpha.
    stbi_uc* rgba = stbi_load_from_memory(p, static_cast<int>(size), &iw, &ih, &channels, 4);
    if (!rgba) {
        return false;
    }
    w = static_cast<UINT>(iw);
    h = static_cast<UINT>(ih);
    alpha = channels == 2 || channels == 4;
    texels.resize(static_cast<std::size_t>(w) * h);
    for (std::size_t i = 0; i < texels.size(); ++i) {
        const stbi_uc* t = rgba + i * 4;
        // stb_image delivers R, G, B, A bytes, so red and blue trade places: 10 20 30 FF becomes
        // 0xFF102030.
        texels[i] = (std::uint32_t(t[3]) << 24) | (std::uint32_t(t[0]) << 16) | (std::uint32_t(t[1]) << 8) | t[2];
    }
    stbi_image_free(rgba);
    return true;
}

}  // namespace

namespace platform {

// The null and empty checks here are needed because decode() makes none. The alpha flag is
// dropped; texels of a file without alpha are opaque.
bool decodeImageFile(const void* data, UINT size, std::vector<std::uint32_t>& texels, UINT& width, UINT& height) {
    bool alpha = false;
    return data && size != 0 && decode(static_cast<const unsigned char*>(data), size, texels, width, height, alpha);
}

}  // namespace platform

HRESULT D3DXGetImageInfoFromFileInMemory(const void* data, UINT size, D3DXIMAGE_INFO* info) {
    if (!data || size == 0 || !info) {
        return D3DERR_INVALIDCALL;
    }
    const unsigned char* p = static_cast<const unsigned char*>(data);
    Dds dds;
    if (readDds(p, size, dds)) {
        *info = {dds.myWidth,      dds.myHeight, 1, 1, dds.myAlpha ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8,
                 D3DRTYPE_TEXTURE, D3DXIFF_DDS};
        return S_OK;
    }
    int w = 0;
    int h = 0;
    int channels = 0;
    // Reads only the image header, so asking for the size does not cost a full decode.
    if (!stbi_info_from_memory(p, static_cast<int>(size), &w, &h, &channels)) {
        return D3DXERR_INVALIDDATA;
    }
    *info = {static_cast<UINT>(w),
             static_cast<UINT>(h),
             1,
             1,
             channels == 2 || channels == 4 ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8,
             D3DRTYPE_TEXTURE,
             fileFormat(p, size)};
    return S_OK;
}

HRESULT D3DXCreateTexture(IDirect3DDevice9* device, UINT width, UINT height, UINT mipLevels, DWORD usage,
                          D3DFORMAT format, D3DPOOL pool, IDirect3DTexture9** texture) {
    if (!device || !texture) {
        return D3DERR_INVALIDCALL;
    }
    // Direct3D takes a level count of 0 as the whole chain down to 1 x 1.
    if (mipLevels == D3DX_DEFAULT) {
        mipLevels = 0;
    }
    return device->CreateTexture(width, height, mipLevels, usage, format, pool, texture, nullptr);
}

HRESULT D3DXCreateTextureFromFileInMemoryEx(IDirect3DDevice9* device, const void* data, UINT size, UINT width,
                                            UINT height, UINT mipLevels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                            DWORD, DWORD, D3DCOLOR colourKey, D3DXIMAGE_INFO* info, PALETTEENTRY*,
                                            IDirect3DTexture9** texture) {
    if (!device || !data || size == 0 || !texture) {
        return D3DERR_INVALIDCALL;
    }
    *texture = nullptr;
    std::vector<std::uint32_t> texels;
    UINT w = 0;
    UINT h = 0;
    bool alpha = false;
    if (!decode(static_cast<const unsigned char*>(data), size, texels, w, h, alpha)) {
        return D3DXERR_INVALIDDATA;
    }
    // The info describes the file as stored, so it can differ from the texture in size and format.
    if (info) {
        D3DXGetImageInfoFromFileInMemory(data, size, info);
    }
    // A key of 0 turns keying off. The match is on all 32 bits, alpha included, so opaque magenta
    // needs 0xFFFF00FF. It runs before the resample, while the texels still hold the file's exact
    // colours and not blends of them.
    if (colourKey != 0) {
        for (std::uint32_t& t : texels) {
            if (t == colourKey) {
                t = 0;
            }
        }
    }
    // Each axis is settled alone: default or 0 rounds up to a power of two, the non-power-of-two
    // default keeps the file's size, and any other value is used as given. A 300 x 200 file
    // becomes 512 x 256 by default.
    UINT tw = width;
    UINT th = height;
    if (width == D3DX_DEFAULT || width == 0) {
        tw = nextPow2(w);
    } else if (width == D3DX_DEFAULT_NONPOW2) {
        tw = w;
    }
    if (height == D3DX_DEFAULT || height == 0) {
        th = nextPow2(h);
    } else if (height == D3DX_DEFAULT_NONPOW2) {
        th = h;
    }
    if (tw != w || th != h) {
        texels = resample(texels, w, h, tw, th);
    }
    // The file's own format: with alpha, or once a colour key may have made
    // texels transparent.
    if (format == D3DFMT_UNKNOWN) {
        format = alpha || colourKey != 0 ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8;
    }
    // The rows are copied without conversion, so only the two formats that share this 4-byte
    // layout can be filled.
    if (format != D3DFMT_A8R8G8B8 && format != D3DFMT_X8R8G8B8) {
        core::logMessage("ERROR: %s(): %s %u", "D3DXCreateTextureFromFileInMemoryEx", "unsupported format",
                         static_cast<unsigned>(format));
        return D3DERR_INVALIDCALL;
    }
    if (mipLevels == D3DX_DEFAULT) {
        mipLevels = 0;
    }
    // Held in a local until it is filled, so the caller's pointer stays null on every failure
    // below.
    IDirect3DTexture9* t = nullptr;
    HRESULT hr = device->CreateTexture(tw, th, mipLevels, usage, format, pool, &t, nullptr);
    if (FAILED(hr)) {
        return hr;
    }
    D3DLOCKED_RECT locked;
    hr = t->LockRect(0, &locked, nullptr, D3DLOCK_DISCARD);
    if (FAILED(hr)) {
        t->Release();
        return hr;
    }
    // Copied row by row because the pitch may be larger than the width times 4.
    for (UINT y = 0; y < th; ++y) {
        std::memcpy(static_cast<char*>(locked.pBits) + static_cast<std::size_t>(y) * static_cast<UINT>(locked.Pitch),
                    &texels[static_cast<std::size_t>(y) * tw], static_cast<std::size_t>(tw) * 4);
    }
    t->UnlockRect(0);
    // Each lower level is the box filter of the one above, so thin detail
    // fades instead of vanishing (0xAARRGGBB texels are B, G, R, A bytes,
    // the memory order of both formats).
    std::vector<std::uint32_t> above = std::move(texels);
    UINT aboveWidth = tw;
    UINT aboveHeight = th;
    // The count is asked of the texture because mipLevels may be 0 here, which leaves the number
    // of levels to Direct3D.
    for (UINT level = 1; level < t->GetLevelCount(); ++level) {
        D3DSURFACE_DESC desc;
        t->GetLevelDesc(level, &desc);
        std::vector<std::uint32_t> small = boxFilter(above, aboveWidth, aboveHeight, desc.Width, desc.Height);
        if (SUCCEEDED(t->LockRect(level, &locked, nullptr, D3DLOCK_DISCARD))) {
            for (UINT y = 0; y < desc.Height; ++y) {
                std::memcpy(
                    static_cast<char*>(locked.pBits) + static_cast<std::size_t>(y) * static_cast<UINT>(locked.Pitch),
                    &small[static_cast<std::size_t>(y) * desc.Width], static_cast<std::size_t>(desc.Width) * 4);
            }
            t->UnlockRect(level);
        }
        above = std::move(small);
        aboveWidth = desc.Width;
        aboveHeight = desc.Height;
    }
    *texture = t;
    return S_OK;
}
