#include "dwek/demo/ZoldeDemiurge.h"

#include <memory>

#include "model/State.h"
#include "vc/anvil/Hammer.h"
#include "vc/world/ZoldeWorld.h"

namespace dwek::demo {

namespace {

// The assembler's units per world unit of the part files.
constexpr float HAMMER_SCALE = 0.25f;

}  // namespace

const char* const ZoldeDemiurge::PATHS[5] = {
    "zoldeworld/dwek_blue.zolde",    "zoldeworld/dwek_equipment.zolde", "zoldeworld/dwek_airlock.zolde",
    "zoldeworld/dwek_reactor.zolde", "zoldeworld/dwek_cores.zolde",
};

vc::IWorld* ZoldeDemiurge::create(uint32_t seed, const model::Mission* mission, const model::State& state,
                                  vc::TexturePool& textures, vc::ModelPool& models, IDirect3DDevice9* device) {
    // The layout's randomness comes from the presentation generator, which
    // the mission start has reseeded; seed and mission are not needed here.
    (void)seed;
    (void)mission;
    vc::anvil::Hammer hammer(HAMMER_SCALE);
    hammer.build(PATHS, state.myGrid);
    auto world = std::make_unique<vc::ZoldeWorld>();
    world->build(hammer, textures, models, device);
    return world.release();
}

}  // namespace dwek::demo
