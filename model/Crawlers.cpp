/*
 * Builds the levels of the crawler missions: digs and fills the grid, again and again until an
 * airlock is found, then makes the runtime that drives the breaches. Both missions share the same
 * dig parameters and differ in their timing.
 */
#include "model/Crawlers.h"

#include <new>

#include "core/Log.h"
#include "model/Breaches.h"
#include "model/CellClasses.h"
#include "model/Crawler.h"
#include "model/Grid.h"
#include "model/LevelGenerator.h"
#include "model/Random.h"

namespace dwek::model {

namespace {

const CrawlerParams locParams = {400, 1, 1};
const float locHardTiming[4] = {5.0f, 10.0f, 5.0f, 10.0f};
const float locInsaneTiming[4] = {1.0f, 2.0f, 1.0f, 2.0f};

}  // namespace

Crawlers crawlersHard("Crawlers (Hard)", &locParams, locHardTiming);
Crawlers crawlersInsane("Crawlers (Insane)", &locParams, locInsaneTiming);

void Crawlers::_placeSentries(Grid& grid, uint32_t chance) {
    for (uint32_t x = 0; x < GRID_SIZE; ++x) {
        for (uint32_t y = 0; y < GRID_SIZE; ++y) {
            uint16_t& cell = grid.cell(x, y);
            if (cell != 0 || FLAGS256_CLASSES[grid.neighbourMask(x, y, 0)] != CLASS_SENTRY) {
                continue;
            }
            // Testing for 0 first avoids a division by zero; 0 and 1 both accept every site, but 1
            // still uses up a draw.
            if (chance == 0 || locRandom.next() % chance == 0) {
                // The low byte stays 0, so the cell remains open and the masks of the cells still
                // to be visited do not change.
                cell = static_cast<uint16_t>(CELL_SENTRY) << 8;
            }
        }
    }
}

MissionRuntime* Crawlers::createRuntime(Grid* grid) const {
    // The generator runs on between attempts, so each attempt differs; there
    // is no limit on their number.
    for (uint32_t attempt = 1;; ++attempt) {
        resetGrid(*grid);
        // The pointer is not kept: the digger is reached through the class-wide list of live
        // crawlers.
        new (std::nothrow) Crawler(static_cast<int>(myParams->mySteps));
        runCrawlers(*grid);
        carveReactorRoom(*grid);
        if (myParams->myDoorChance > 0) {
            placeDoors(*grid, myParams->myDoorChance);
        }
        placeDataCores(*grid);
        if (myParams->mySentryChance > 0) {
            _placeSentries(*grid, myParams->mySentryChance);
        }
        if (findAirlock(*grid)) {
            break;
        }
        core::logMessage("%s(): attempt %u found no dead end, digging again", "dwek::model::Crawlers::createRuntime",
                         attempt);
    }
    // Sites are counted only now because their class depends on the finished layout. The result is
    // null when the allocation fails.
    return new (std::nothrow) Breaches(myTiming, grid->countBreachSites());
}

}  // namespace dwek::model
