#pragma once
// The level builder: makes the drawable world of a mission that has just
// started.

#include <cstdint>

#include "platform/d3d9/D3D9.h"

namespace dwek::model {
class Mission;
class State;
}  // namespace dwek::model

namespace dwek::vc {

class IWorld;
class ModelPool;
class TexturePool;

class IDemiurge {
public:
    // A new world, owned by the caller. The layout's randomness comes from
    // the presentation generator, which the mission start has reseeded.
    virtual IWorld* create(uint32_t seed, const model::Mission* mission, const model::State& state,
                           TexturePool& textures, ModelPool& models, IDirect3DDevice9* device) = 0;

protected:
    ~IDemiurge() = default;
};

}  // namespace dwek::vc
