// Assembling one seed's level: loading the materials and the five part
// libraries, tiling every corner, door frames, leaves and consoles into
// per-material meshes, lights and entities.

#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>

#include "model/CellClasses.h"
#include "model/Crawlers.h"
#include "model/State.h"
#include "tools/worldgen/PartLibraries.h"
#include "vc/anvil/Hammer.h"
#include "vc/world/PresentationRandom.h"

namespace {

const char* const locPaths[5] = {
    "zoldeworld/dwek_blue.zolde",    "zoldeworld/dwek_equipment.zolde", "zoldeworld/dwek_airlock.zolde",
    "zoldeworld/dwek_reactor.zolde", "zoldeworld/dwek_cores.zolde",
};

// The generated demo world in a folder of its own, made once per run.
bool locPrepare() {
    static bool ready = [] {
        std::filesystem::path dir = std::filesystem::temp_directory_path() / "dwek_bench_level";
        std::filesystem::create_directories(dir / "textures");
        std::filesystem::create_directories(dir / "zoldeworld");
        if (!worldgen::writeAll(dir.string()))
            return false;
        std::filesystem::current_path(dir);
        return dwek::model::loadFlagInfo(DWEK_FLAGINFO_PATH, true);
    }();
    return ready;
}

void BM_AssembleLevel(benchmark::State& state) {
    if (!locPrepare()) {
        state.SkipWithError("cannot write the part libraries");
        return;
    }
    static dwek::model::State ship;
    const uint32_t seed = uint32_t(state.range(0));
    ship.start(seed, &dwek::model::crawlersHard, nullptr);
    size_t triangles = 0;
    for (auto _ : state) {
        dwek::vc::locRandom.seed(seed);
        dwek::vc::anvil::Hammer hammer(0.25f);
        hammer.build(locPaths, ship.myGrid);
        triangles = hammer.myWorld.triangleCount();
        benchmark::DoNotOptimize(triangles);
    }
    state.counters["triangles"] = double(triangles);
    ship.clear();
}
BENCHMARK(BM_AssembleLevel)->Arg(12345)->Arg(777)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
