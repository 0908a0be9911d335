#include "platform/d3d9/GlFormat.h"

#include <epoxy/gl.h>

namespace platform {

namespace {

// Opaque formats are stored with alpha and sampled with alpha swizzled to 1,
// so every one of them can also be a render target.
const GlFormat locFormats[] = {
    {D3DFMT_A8R8G8B8, GL_RGBA8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, 4, false},
    {D3DFMT_X8R8G8B8, GL_RGBA8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, 4, true},
    {D3DFMT_A8B8G8R8, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, 4, false},
    {D3DFMT_X8B8G8R8, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, 4, true},
    {D3DFMT_R5G6B5, GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 2, true},
    {D3DFMT_A1R5G5B5, GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, 2, false},
    {D3DFMT_X1R5G5B5, GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, 2, true},
};

}  // namespace

const GlFormat* GlFormat::find(D3DFORMAT format) {
    for (const GlFormat& f : locFormats) {
        if (f.myFormat == format) {
            return &f;
        }
    }
    return nullptr;
}

}  // namespace platform
