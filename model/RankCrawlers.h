#pragma once

#include "model/Mission.h"

namespace dwek::model {

// The crawler ship with fixed parameters: every door pattern a door, every
// sentry site a sentry, "Crawlers (Hard)" timing.
class RankCrawlers : public Mission {
public:
    explicit RankCrawlers(const char* name) : Mission(name) {}

    MissionRuntime* createRuntime(Grid* grid) const override;
};

extern RankCrawlers rankCrawlers;

}  // namespace dwek::model
