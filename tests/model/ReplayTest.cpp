#include <gtest/gtest.h>

#include "ModelTestSupport.h"
#include "model/Core.h"
#include "model/Crawlers.h"
#include "model/Door.h"
#include "model/Random.h"
#include "model/Sentry.h"
#include "model/State.h"

namespace dwek::model {
namespace {

// FNV-1a over the generated ship: cells, start word, door states, sentry
// cells, waypoint cells and the generator's next draw.
uint32_t shipDigest(const State& state) {
  uint32_t h = 2166136261u;
  const auto feed = [&h](uint32_t v) {
    for (int i = 0; i < 4; ++i) {
      h = (h ^ ((v >> (8 * i)) & 0xFFu)) * 16777619u;
    }
  };
  for (uint16_t c : state.myGrid.myCells) {
    feed(c);
  }
  feed(state.myGrid.myStart);
  for (const auto& [cell, door] : DOORS) {
    feed(cell);
    feed(door->myTargetOpen);
  }
  for (const auto& [cell, sentry] : SENTRIES) {
    feed(cell);
  }
  for (const auto& [cell, w] : state.myNavigation.myWaypoints) {
    feed(cell);
  }
  feed(static_cast<uint32_t>(state.myNavigation.pathCount()));
  feed(locRandom.next());
  return h;
}

// Ships recorded from this generator and the project's cell class table:
// any change to a draw, a scan order or the table shows here, in every
// process and on every platform.
TEST(Replay, RecordedShips) {
  ASSERT_TRUE(test::loadProjectFlagInfo());
  struct Case {
    uint32_t seed;
    uint32_t digest;
  };
  const Case cases[] = {
      {0, 3082946177u},    {1, 3769770593u},          {14, 2040182295u},
      {2024, 3222674136u}, {0xDEADBEEFu, 1883680876u},
  };
  State state;
  for (const Case& c : cases) {
    state.start(c.seed, &crawlersHard, nullptr);
    EXPECT_EQ(shipDigest(state), c.digest) << "seed " << c.seed;
  }
  state.clear();
}

}  // namespace
}  // namespace dwek::model
