/*
 * Digs and furnishes a crawler ship again and again until it has a place for the airlock, then
 * returns the runtime for that grid.
 */
#include "model/RankCrawlers.h"

#include <new>

#include "core/Log.h"
#include "model/Breaches.h"
#include "model/Crawler.h"
#include "model/Grid.h"
#include "model/LevelGenerator.h"

namespace dwek::model {

namespace {

const float locTiming[4] = {5.0f, 10.0f, 5.0f, 10.0f};

}  // namespace

RankCrawlers rankCrawlers("Rank Crawlers");

MissionRuntime* RankCrawlers::createRuntime(Grid* grid) const {
    // There is no limit on attempts; only a successful findAirlock ends the loop.
    for (uint32_t attempt = 1;; ++attempt) {
        resetGrid(*grid);
        new (std::nothrow) Crawler(400);
        runCrawlers(*grid);
        carveReactorRoom(*grid);
        placeDoors(*grid, 1);
        placeDataCores(*grid);
        placeAllSentries(*grid);
        if (findAirlock(*grid)) {
            break;
        }
        core::logMessage("%s(): attempt %u found no dead end, digging again",
                         "dwek::model::RankCrawlers::createRuntime", attempt);
    }
    // Breach sites are counted on the accepted grid only. A failed allocation returns null, and
    // State::tick then does nothing.
    return new (std::nothrow) Breaches(locTiming, grid->countBreachSites());
}

}  // namespace dwek::model
