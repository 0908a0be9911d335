#pragma once
// One model draw handed to a renderer: a mesh with its heat and textures.

#include "platform/d3d9/D3D9.h"

namespace dwek::vc {

class XHardMesh;

struct BatchModel {
    XHardMesh* mesh = nullptr;
    // 0 cold to 1 hot.
    float heat = 0.0f;
    // Each may be null.
    IDirect3DTexture9* albedo = nullptr;
    IDirect3DTexture9* emit = nullptr;
    IDirect3DTexture9* local = nullptr;
};

}  // namespace dwek::vc
