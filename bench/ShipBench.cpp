// Mission start for one seed: generation, navigation and spawning.
#include <benchmark/benchmark.h>

#include "model/CellClasses.h"
#include "model/Crawlers.h"
#include "model/Grid.h"
#include "model/LevelGenerator.h"
#include "model/Navigation.h"
#include "model/Random.h"
#include "model/State.h"

using namespace dwek::model;

namespace {

// Initialising this constant loads the table before main, so before any benchmark runs. The value
// itself is not read.
[[maybe_unused]] const bool locLoaded = loadFlagInfo(DWEK_FLAGINFO_PATH, true);

void BM_MissionStart(benchmark::State& bench) {
    // Static, so the same State serves every call the library makes to this function while it
    // settles on an iteration count; clear() empties it in between.
    static State state;
    uint32_t seed = 1;
    for (auto _ : bench) {
        // Each iteration starts a different ship, so the result is an average over seeds 1, 2, 3
        // and on, and depends on how many iterations run.
        state.start(seed++, &crawlersHard, nullptr);
        benchmark::DoNotOptimize(state.myNavigation.myDistances.data());
    }
    state.clear();
}
BENCHMARK(BM_MissionStart)->Unit(benchmark::kMicrosecond);

// One seed's start again and again; 1228 is among the slowest ships.
void BM_MissionStartSeed(benchmark::State& bench) {
    static State state;
    const auto seed = static_cast<uint32_t>(bench.range(0));
    for (auto _ : bench) {
        state.start(seed, &crawlersHard, nullptr);
        benchmark::DoNotOptimize(state.myNavigation.myWaypoints.size());
    }
    state.clear();
}
BENCHMARK(BM_MissionStartSeed)->Arg(1228)->Unit(benchmark::kMicrosecond);

void BM_Generation(benchmark::State& bench) {
    static Grid grid;
    uint32_t seed = 1;
    for (auto _ : bench) {
        locRandom.seed(seed++);
        // The caller owns the returned runtime. Only the filling of the grid is of interest, so it
        // is deleted at once, inside the timed loop.
        delete crawlersHard.createRuntime(&grid);
    }
}
BENCHMARK(BM_Generation)->Unit(benchmark::kMicrosecond);

void BM_Navigation(benchmark::State& bench) {
    static Grid grid;
    locRandom.seed(1);
    // One fixed grid, made outside the loop, so only the three navigation passes are timed.
    delete crawlersHard.createRuntime(&grid);
    Navigation nav;
    for (auto _ : bench) {
        nav.buildWaypoints(grid);
        nav.buildDistances(grid);
        nav.buildCellNav(grid);
        benchmark::DoNotOptimize(nav.myCells.size());
    }
    bench.counters["waypoints"] = static_cast<double>(nav.myWaypoints.size());
}
BENCHMARK(BM_Navigation)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
