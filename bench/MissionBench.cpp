// A running mission with the most beasts the rules allow alive.
#include <benchmark/benchmark.h>

#include "model/BeastBase.h"
#include "model/Breaches.h"
#include "model/CellClasses.h"
#include "model/Character.h"
#include "model/Crawlers.h"
#include "model/Grid.h"
#include "model/Model.h"
#include "model/Seeker.h"

using namespace dwek::model;

namespace {

[[maybe_unused]] const bool locLoaded = loadFlagInfo(DWEK_FLAGINFO_PATH, true);

// Fills the beast map up to the limit, spread over the open cells.
void fillBeasts(const Grid& grid) {
    uint32_t cell = 0;
    while (BEASTS.size() < Breaches::MAX_SEEKERS.myValue) {
        cell = (cell + 7) % GRID_CELLS;
        if ((grid.cellAt(cell) & 0xFF) == 0 && cell != grid.startCell()) {
            Seeker::create(cellCenter(cell));
        }
    }
}

void BM_MissionTick(benchmark::State& bench) {
    static Model model;
    static Character character;
    character = Character();
    character.myWord = 1u | Character::ALIVE_BIT;
    model.onMissionStart(2024, &crawlersInsane, &character);
    fillBeasts(model.myState.myGrid);
    // Settle first: every beast has found its way and its pose.
    for (int i = 0; i < 600; ++i) {
        model.myState.tick(model);
    }
    for (auto _ : bench) {
        model.myState.tick(model);
        benchmark::DoNotOptimize(model.myState.myTick);
    }
    bench.counters["beasts"] = static_cast<double>(BEASTS.size());
    bench.SetItemsProcessed(bench.iterations());
    model.myState.clear();
}
BENCHMARK(BM_MissionTick)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
