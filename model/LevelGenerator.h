#pragma once

#include <cstdint>

namespace dwek::model {

class Grid;

// The steps of level generation shared by the mission types. Scans run x
// from 0 to 32 outside and y from 0 to 32 inside, which fixes the order of
// the draws.

// Solid grid, no start, no reactor, no airlock; deletes every door.
void resetGrid(Grid& grid);
// Steps every live crawler until none is left.
void runCrawlers(Grid& grid);
void carveReactorRoom(Grid& grid);
void placeDoors(Grid& grid, uint32_t n);
void placeDataCores(Grid& grid);
void placeAllSentries(Grid& grid);
// The first dead end becomes the start, its open neighbour the airlock.
bool findAirlock(Grid& grid);

}  // namespace dwek::model
