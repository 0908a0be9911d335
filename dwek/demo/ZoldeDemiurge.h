#pragma once
// The program's level builder: assembles the mission grid from the five part
// libraries of the archive and turns the result into a ZoldeWorld.

#include "vc/world/IDemiurge.h"

namespace dwek::demo {

class ZoldeDemiurge : public vc::IDemiurge {
public:
    // The part libraries, in the order the assembler takes them.
    static const char* const PATHS[5];

    vc::IWorld* create(uint32_t seed, const model::Mission* mission, const model::State& state,
                       vc::TexturePool& textures, vc::ModelPool& models, IDirect3DDevice9* device) override;
};

}  // namespace dwek::demo
