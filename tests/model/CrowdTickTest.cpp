#include <gtest/gtest.h>

#include <cstring>

#include "ModelTestSupport.h"
#include "model/BeastBase.h"
#include "model/Breaches.h"
#include "model/Character.h"
#include "model/Crawlers.h"
#include "model/Model.h"
#include "model/Random.h"
#include "model/Seeker.h"

namespace dwek::model {
namespace {

// A crowded mission, recorded bit for bit: the beast map filled to the
// limit as the tick benchmark does, then every beast's word, position,
// heading and pose, the hero's position and the next draw, tick after tick.
// Any change to a float result or to the order of the draws shows here.
TEST(Replay, RecordedCrowdedTicks) {
    ASSERT_TRUE(test::loadProjectFlagInfo());
    Model model;
    Character character;
    character.myWord = 1u | Character::ALIVE_BIT;
    model.onMissionStart(2024, &crawlersInsane, &character);
    const Grid& grid = model.myState.myGrid;
    uint32_t cell = 0;
    while (BEASTS.size() < Breaches::MAX_SEEKERS.myValue) {
        cell = (cell + 7) % GRID_CELLS;
        if ((grid.cellAt(cell) & 0xFF) == 0 && cell != grid.startCell()) {
            Seeker::create(cellCenter(cell));
        }
    }
    uint32_t h = 2166136261u;
    const auto feed = [&h](uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            h = (h ^ ((v >> (8 * i)) & 0xFFu)) * 16777619u;
        }
    };
    const auto feedVec = [&](const core::Vec3f& v) {
        feed(test::floatBits(v.x));
        feed(test::floatBits(v.y));
        feed(test::floatBits(v.z));
    };
    for (int t = 0; t < 1200; ++t) {
        model.myState.tick(model);
        for (const auto& [id, beast] : BEASTS) {
            feed(beast->myWord);
            feedVec(beast->myPosition);
            feedVec(beast->myHeading);
            feedVec(beast->myPose.myBase);
            feedVec(beast->myPose.myAimPoint);
            feed(test::floatBits(beast->myPose.myYaw));
            feed(test::floatBits(beast->myPose.myRoll));
        }
        feedVec(model.myState.myHeroes[0].myPosition);
    }
    feed(static_cast<uint32_t>(BEASTS.size()));
    feed(locRandom.next());
    EXPECT_EQ(h, 1683032792u);
    model.myState.clear();
}

}  // namespace
}  // namespace dwek::model
