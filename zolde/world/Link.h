/*
 * Joins two brushes by plain pointers that it does not own. World removes a link before either
 * brush is destroyed; after a load an end may be null.
 */
#pragma once

#include <cstdint>

namespace zolde::world {

class Brush;

// An unordered pair of brushes.
class Link {
public:
    Link(uint32_t id, Brush* first, Brush* second) : myId(id), myFirst(first), mySecond(second) {}

    bool joins(const Brush* a, const Brush* b) const {
        return (myFirst == a && mySecond == b) || (myFirst == b && mySecond == a);
    }
    bool touches(const Brush* b) const { return myFirst == b || mySecond == b; }

    uint32_t myId;
    Brush* myFirst;
    Brush* mySecond;
};

}  // namespace zolde::world
