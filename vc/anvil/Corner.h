#pragma once

#include <cstdint>

namespace dwek::model {
class Grid;
}

namespace dwek::vc::anvil {

// The classification of one inner grid corner (x, y in 0-31) from its four
// cells c0 (x, y), c1 (x + 1, y), c2 (x, y + 1), c3 (x + 1, y + 1).
struct Corner {
    enum Kind { T_BLUE = 0, T_AIRLOCK = 1, T_REACTOR = 2, T_EQUIPMENT = 3 };

    void classify(const dwek::model::Grid& grid, uint32_t x, uint32_t y);

    int myKind = T_BLUE;
    uint8_t myMask = 0;  // bit i for cell ci
};

}  // namespace dwek::vc::anvil
