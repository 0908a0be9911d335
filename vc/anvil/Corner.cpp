/*
 * Decides which kind of part a grid corner gets and which of its four cells count for the tile
 * choice. The start cell wins over the reactor cell, and both win over interior cells. The mask
 * holds the solid cells, except for T_EQUIPMENT, where it holds the interior ones.
 */
#include "vc/anvil/Corner.h"

#include "model/Grid.h"

namespace dwek::vc::anvil {

void Corner::classify(const dwek::model::Grid& grid, uint32_t x, uint32_t y) {
    // Rows are 33 cells wide: x = 2, y = 1 gives cells 35, 36, 68 and 69.
    const uint32_t c0 = x + 33 * y;
    const uint32_t cells[4] = {c0, c0 + 1, c0 + 33, c0 + 34};
    const uint32_t coords[4][2] = {{x, y}, {x + 1, y}, {x, y + 1}, {x + 1, y + 1}};
    // The top bit is dropped so that the rest compares as a cell index.
    const uint32_t start = grid.myStart & 0x7fffffffu;
    uint8_t solid = 0;
    uint8_t interior = 0;
    bool hasStart = false;
    bool hasReactor = false;
    for (int i = 0; i < 4; ++i) {
        if ((grid.cell(coords[i][0], coords[i][1]) & 0xff) == 1)
            solid |= uint8_t(1u << i);
        if (grid.neighbourMask(coords[i][0], coords[i][1], 0) == 0xff)
            interior |= uint8_t(1u << i);
        hasStart = hasStart || cells[i] == start;
        hasReactor = hasReactor || cells[i] == grid.myReactor;
    }
    if (hasStart) {
        myKind = T_AIRLOCK;
        myMask = solid;
    } else if (hasReactor) {
        myKind = T_REACTOR;
        myMask = solid;
    } else if (interior) {
        myKind = T_EQUIPMENT;
        myMask = interior;
    } else {
        myKind = T_BLUE;
        myMask = solid;
    }
}

}  // namespace dwek::vc::anvil
