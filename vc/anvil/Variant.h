#pragma once

#include <vector>

namespace zolde::world {
class Brush;
}

namespace dwek::vc::anvil {

// One group of a part library: its geometry brushes ("func_world") and its
// entity brushes, each in brush id order. The brushes belong to the World.
struct Variant {
    std::vector<const zolde::world::Brush*> myGeometry;
    std::vector<const zolde::world::Brush*> myEntities;
};

}  // namespace dwek::vc::anvil
