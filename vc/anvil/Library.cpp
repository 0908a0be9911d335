/*
 * Loads one part file into a World and fills the named parts from its groups; the parts' variants
 * point at that World's brushes, so each load refills all of them.
 */
#include "vc/anvil/Library.h"

#include <cstring>

namespace dwek::vc::anvil {

Library::Library(zolde::world::IFeedback* feedback, std::initializer_list<const char*> partNames)
    : myWorld(nullptr, feedback), myParts(partNames.size()), myNames(partNames) {}

void Library::init(const char* path) {
    myWorld.load(path);
    for (size_t i = 0; i < myParts.size(); ++i) {
        // Part::init only appends, so without this a second load would keep old variants.
        myParts[i].clear();
        myParts[i].init(myWorld, myNames[i]);
    }
}

const Part* Library::find(const char* name) const {
    for (size_t i = 0; i < myParts.size(); ++i) {
        if (std::strcmp(myNames[i], name) == 0)
            return &myParts[i];
    }
    return nullptr;
}

}  // namespace dwek::vc::anvil
