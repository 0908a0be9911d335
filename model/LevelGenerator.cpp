/*
 * Carves, furnishes and closes a level by rewriting grid cells in place. A cell's low byte is zero
 * when it is open, and its high byte holds its type. The steps share only the grid and locRandom,
 * so a different order of steps, or one draw more or less, gives another level for the same seed.
 */
#include "model/LevelGenerator.h"

#include "model/CellClasses.h"
#include "model/Crawler.h"
#include "model/Door.h"
#include "model/Grid.h"
#include "model/Random.h"

namespace dwek::model {

namespace {

// Tests both bytes at once: an open cell that already has a type is refused, so later steps do not
// overwrite it.
bool isOpenPlain(uint16_t cell) {
    return cell == 0;
}

void setType(uint16_t& cell, uint8_t type) {
    cell = static_cast<uint16_t>((cell & 0x00FFu) | (static_cast<uint16_t>(type) << 8));
}

// A corridor cell along x (0x18) or along y (0x42) with at least one open
// diagonal and no other orthogonal neighbour open.
bool isDoorPattern(uint8_t mask) {
    // 0x5A keeps the four orthogonal bits and 0xA5 the diagonals. Mask 0x19 passes (0x18 plus
    // diagonal 0x01), 0x18 alone fails for want of a diagonal, and 0x1A fails because a third side
    // is open.
    const uint8_t orthogonal = mask & 0x5A;
    return (orthogonal == 0x18 || orthogonal == 0x42) && (mask & 0xA5) != 0;
}

}  // namespace

void resetGrid(Grid& grid) {
    grid.myStart = 0;
    grid.myReactor = 0;
    for (uint16_t& c : grid.myCells) {
        c = 0x0001;
    }
    Door::deleteAll();
    // Spawning sets it again; until then it must not point at a deleted door.
    grid.myAirlock = nullptr;
}

void runCrawlers(Grid& grid) {
    using List = core::Traversable<Crawler>;
    // The outer loop starts again at the head until the list is empty, so crawlers added during a
    // pass still get their steps.
    while (Crawler* crawler = static_cast<Crawler*>(List::head())) {
        while (crawler) {
            // Read before the step, because the crawler may be deleted below.
            Crawler* next = static_cast<Crawler*>(crawler->next());
            if (!crawler->step(grid)) {
                delete crawler;
            }
            crawler = next;
        }
    }
}

void carveReactorRoom(Grid& grid) {
    for (uint32_t x = 14; x <= 18; ++x) {
        for (uint32_t y = 14; y <= 18; ++y) {
            grid.cell(x, y) = 0x0000;
        }
    }
    // The loop above opened the centre too, so it is made solid again only now. The reactor index
    // is 16 + 33 * 16 = 544.
    grid.cell(16, 16) = 0x0001;
    grid.myReactor = 16 + GRID_SIZE * 16;
    const uint16_t coolant = static_cast<uint16_t>(CELL_COOLANT) << 8;
    grid.cell(15, 16) = coolant;
    grid.cell(17, 16) = coolant;
    grid.cell(16, 15) = coolant;
    grid.cell(16, 17) = coolant;
}

void placeDoors(Grid& grid, uint32_t n) {
    for (uint32_t x = 0; x < GRID_SIZE; ++x) {
        for (uint32_t y = 0; y < GRID_SIZE; ++y) {
            if (!isDoorPattern(grid.neighbourMask(x, y, 0))) {
                continue;
            }
            // With n = 0 every match becomes a door and no number is drawn; with n = 1 the doors
            // are the same, but each one costs a draw.
            if (n == 0 || locRandom.next() % n == 0) {
                setType(grid.cell(x, y), CELL_DOOR);
            }
        }
    }
}

void placeDataCores(Grid& grid) {
    for (uint32_t x = 0; x < GRID_SIZE; ++x) {
        for (uint32_t y = 0; y < GRID_SIZE; ++y) {
            uint16_t& cell = grid.cell(x, y);
            if (!isOpenPlain(cell)) {
                continue;
            }
            // Drawn before the neighbour test, so the number of draws depends only on how many
            // plain cells the scan meets.
            const uint32_t r = locRandom.next();
            if (r % 10 == 0 && (grid.neighbourMask(x, y, 1) & 0x5A) != 0) {
                setType(cell, CELL_DATA);
            }
        }
    }
}

void placeAllSentries(Grid& grid) {
    for (uint32_t x = 0; x < GRID_SIZE; ++x) {
        for (uint32_t y = 0; y < GRID_SIZE; ++y) {
            uint16_t& cell = grid.cell(x, y);
            // The table can be edited through Model::onCellClassChanged, which moves the sentries.
            // Each sentry placed also discards one draw, which still advances the generator.
            if (!isOpenPlain(cell) || FLAGS256_CLASSES[grid.neighbourMask(x, y, 0)] != CLASS_SENTRY) {
                continue;
            }
            (void)locRandom.next();
            setType(cell, CELL_SENTRY);
        }
    }
}

bool findAirlock(Grid& grid) {
    struct DeadEnd {
        uint8_t mask;
        int dx, dy;
        uint32_t sideBit;
    };
    static const DeadEnd DEAD_ENDS[4] = {
        {0x02, 0, -1, 0},
        {0x08, -1, 0, START_SIDE_BIT},
        {0x10, 1, 0, 0},
        {0x40, 0, 1, START_SIDE_BIT},
    };
    for (uint32_t x = 0; x < GRID_SIZE; ++x) {
        for (uint32_t y = 0; y < GRID_SIZE; ++y) {
            const uint8_t mask = grid.neighbourMask(x, y, 0);
            for (const DeadEnd& d : DEAD_ENDS) {
                // The whole mask must match, so an open diagonal disqualifies a cell.
                if (mask != d.mask) {
                    continue;
                }
                grid.myStart = (x + GRID_SIZE * y) | d.sideBit;
                setType(grid.cell(x, y), CELL_NONE);
                // A dx or dy of -1 wraps as unsigned and the sum wraps back: x = 5 gives 4.
                setType(grid.cell(x + static_cast<uint32_t>(d.dx), y + static_cast<uint32_t>(d.dy)), CELL_AIRLOCK);
                return true;
            }
        }
    }
    return false;
}

}  // namespace dwek::model
