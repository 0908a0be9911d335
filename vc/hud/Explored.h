#pragma once
// The cells the local hero has come near: the map shows them.

#include <cstdint>

namespace dwek::model {
class Hero;
}

namespace dwek::vc {

// Ors 1 into the marks of the 3 x 3 cells around the hero's cell, taken by
// index, so only indices inside the grid are written.
void markVisited(std::uint8_t explored[1089], const model::Hero& hero);

}  // namespace dwek::vc
