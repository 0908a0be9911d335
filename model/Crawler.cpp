/*
 * Digs a random walk through the grid, drawing on the shared generator. A step brings the position
 * back inside 1 to 31, opens the cell there, moves on and may turn.
 */
#include "model/Crawler.h"

#include "model/Grid.h"
#include "model/Random.h"

namespace dwek::model {

Crawler::Crawler(int steps) : myDirection(locRandom.next() & 3u), mySteps(steps) {}

bool Crawler::step(Grid& grid) {
    // Clamped before digging, so the border rows and columns stay solid.
    if (myX < 1) {
        myX = 1;
        myDirection = locRandom.next() & 3u;
    } else if (myX > 31) {
        myX = 31;
        myDirection = locRandom.next() & 3u;
    }
    if (myY < 1) {
        myY = 1;
        myDirection = locRandom.next() & 3u;
    } else if (myY > 31) {
        myY = 31;
        myDirection = locRandom.next() & 3u;
    }
    uint16_t& cell = grid.cell(static_cast<uint32_t>(myX), static_cast<uint32_t>(myY));
    // Only the low byte is cleared, which opens the cell; the type in the high byte stays.
    cell = static_cast<uint16_t>(cell & 0xFF00u);
    switch (myDirection) {
    case 0:
        --myX;
        break;
    case 1:
        ++myX;
        break;
    case 2:
        --myY;
        break;
    default:
        ++myY;
        break;
    }
    if ((locRandom.next() & 3u) == 0) {
        myDirection = locRandom.next() & 3u;
    }
    --mySteps;
    // The count is checked after digging, so even a digger made with 0 steps opens one cell.
    return mySteps > 0;
}

}  // namespace dwek::model
