/*
 * Builds a named part by scanning a World's groups and brushes, then hands out one of its variants
 * at random. Variants hold raw pointers to the World's brushes, so they last only as long as those
 * brushes do.
 */
#include "vc/anvil/Part.h"

#include <cstring>

#include "core/Log.h"
#include "vc/world/PresentationRandom.h"
#include "zolde/world/World.h"

namespace dwek::vc::anvil {

void Part::init(const zolde::world::World& world, const char* name) {
    myName.assign(name);
    for (const auto& [groupId, group] : world.myGroups) {
        if (std::strcmp(group->myName.text(), name) != 0)
            continue;
        auto variant = std::make_unique<Variant>();
        for (const auto& [brushId, brush] : world.myBrushes) {
            if (uint32_t(brush->myGroup) != groupId)
                continue;
            if (brush->isGeometry())
                variant->myGeometry.push_back(brush.get());
            else
                variant->myEntities.push_back(brush.get());
        }
        // A group with entities alone is dropped, so a variant from random() has at least one
        // geometry brush.
        if (variant->myGeometry.empty())
            continue;
        core::logMessage("%s(): %s", "dwek::vc::anvil::Part::init",
                         core::String()
                             .format("part '%s', variant %u, %u brushes", name, unsigned(myVariants.size()),
                                     unsigned(variant->myGeometry.size()))
                             .text());
        myVariants.push_back(std::move(variant));
    }
}

const Variant* Part::random() const {
    // An empty part draws nothing: no modulo by zero.
    if (myVariants.empty())
        return nullptr;
    uint32_t draw = dwek::vc::locRandom.next();
    // With 3 variants a draw of 7 picks index 1; a lone variant still uses up a draw.
    return myVariants[draw % uint32_t(myVariants.size())].get();
}

}  // namespace dwek::vc::anvil
