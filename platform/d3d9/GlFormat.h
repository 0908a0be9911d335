#pragma once
// Direct3D texture formats as OpenGL storage and upload formats.

#include "platform/d3d9/D3D9.h"

namespace platform {

struct GlFormat {
    D3DFORMAT myFormat;
    unsigned myInternal;
    unsigned myUpload;
    unsigned myType;
    unsigned myBytes;
    // Formats without alpha read alpha as 1.
    bool myOpaque;

    // Null for a format textures cannot have here.
    static const GlFormat* find(D3DFORMAT format);
};

}  // namespace platform
