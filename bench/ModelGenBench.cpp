// The model generator's share of the demo data build: every mesh, skin and
// table it writes, made once per iteration (the whole data build is meant
// to stay within 20 s on one core).

#include <benchmark/benchmark.h>

#include <cstddef>

#include "tools/modelgen/Models.h"

namespace {

void BM_ModelGenAll(benchmark::State& state) {
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::vector<modelgen::File> files = modelgen::all();
        bytes = 0;
        for (const modelgen::File& f : files) {
            bytes += f.bytes.size();
        }
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["MB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(BM_ModelGenAll)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
