#pragma once

#include <cstdint>

#include "model/Mission.h"

namespace dwek::model {

struct CrawlerParams {
    // The digger's step count.
    uint32_t mySteps;
    // A door pattern becomes a door with probability 1/n (0: always).
    uint32_t myDoorChance;
    // A sentry site becomes a sentry with probability 1/n (0: always).
    uint32_t mySentryChance;
};

// The crawler missions: one random-walk digger, the reactor room, doors,
// cores, sentries and an airlock at the first dead end.
class Crawlers : public Mission {
public:
    const CrawlerParams* myParams;
    // {breach minimum, breach maximum, spawn minimum, spawn maximum}, seconds.
    const float* myTiming;

    Crawlers(const char* name, const CrawlerParams* params, const float* timing)
        : Mission(name), myParams(params), myTiming(timing) {}

    MissionRuntime* createRuntime(Grid* grid) const override;

    static void _placeSentries(Grid& grid, uint32_t chance);
};

extern Crawlers crawlersHard;
extern Crawlers crawlersInsane;

}  // namespace dwek::model
