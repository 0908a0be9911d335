#pragma once

#include <initializer_list>
#include <vector>

#include "vc/anvil/Part.h"
#include "zolde/world/World.h"

namespace dwek::vc::anvil {

// One part file: its World and the parts the assembler looks up in it, in a
// fixed order.
class Library {
public:
    Library(zolde::world::IFeedback* feedback, std::initializer_list<const char*> partNames);

    // Loads the file (an unreadable one gives an empty library) and fills
    // every part from its groups.
    void init(const char* path);

    Part& part(size_t index) { return myParts[index]; }
    const Part* find(const char* name) const;

    zolde::world::World myWorld;
    std::vector<Part> myParts;

private:
    std::vector<const char*> myNames;
};

}  // namespace dwek::vc::anvil
