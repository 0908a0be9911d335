#pragma once

#include <cstdint>

#include "core/String.h"

namespace zolde::world {

// A named set of brushes; brushes name their group by id.
class Group {
public:
    explicit Group(uint32_t id, const char* name = "unnamed") : myId(id), myName(name) {}

    uint32_t myId;
    core::String myName;
};

}  // namespace zolde::world
