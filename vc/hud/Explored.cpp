/*
 * Marks the map cells around the hero as visited by setting bit 0, keeping the other bits.
 */
#include "vc/hud/Explored.h"

#include "model/Grid.h"
#include "model/Hero.h"

namespace dwek::vc {

void markVisited(std::uint8_t explored[1089], const model::Hero& hero) {
    const auto x = static_cast<std::int64_t>(static_cast<int>(hero.myPosition.x / model::CELL_SIZE));
    const auto z = static_cast<std::int64_t>(static_cast<int>(hero.myPosition.z / model::CELL_SIZE));
    const std::int64_t c = x + z * model::GRID_SIZE;
    for (std::int64_t row = -1; row <= 1; ++row) {
        for (std::int64_t column = -1; column <= 1; ++column) {
            // One row is GRID_SIZE indices, so row -1, column 1 gives c - GRID_SIZE + 1.
            const std::int64_t i = c + row * model::GRID_SIZE + column;
            if (i >= 0 && i < model::GRID_CELLS) {
                explored[i] |= 1u;
            }
        }
    }
}

}  // namespace dwek::vc
