#pragma once
// The albedo and emissive atlases of the door control panels. Both load when
// the device is created and release when it goes.

#include "dxut/Texture.h"

namespace dwek::vc {

class DoorControlTextures {
public:
    // name is the owner's resource name; the textures are named
    // "<name>/myAlbedo" and "<name>/myEmit".
    explicit DoorControlTextures(const char* name);
    DoorControlTextures(const DoorControlTextures&) = delete;
    DoorControlTextures& operator=(const DoorControlTextures&) = delete;

    // Declared in this order, so the emissive texture is released first.
    dxut::Texture myAlbedo;
    dxut::Texture myEmit;
};

}  // namespace dwek::vc
