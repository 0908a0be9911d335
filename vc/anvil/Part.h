#pragma once

#include <memory>
#include <vector>

#include "core/String.h"
#include "vc/anvil/Variant.h"

namespace zolde::world {
class World;
}

namespace dwek::vc::anvil {

// A named part of a library: the variants of every group of that name.
class Part {
public:
    Part() = default;
    ~Part() { clear(); }
    Part(Part&&) = default;
    Part& operator=(Part&&) = default;

    // Appends the variants of every group named name, in group id order.
    void init(const zolde::world::World& world, const char* name);
    // One draw of the presentation generator picks a variant; null (and no
    // draw) when the part has none.
    const Variant* random() const;
    void clear() { myVariants.clear(); }

    core::String myName;
    std::vector<std::unique_ptr<Variant>> myVariants;
};

}  // namespace dwek::vc::anvil
