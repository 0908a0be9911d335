// Loading and saving a persist file of 10,000 objects of 10 members.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "persist/TextContext.h"

namespace {

// The benchmark's scratch file (built anew each call, so it is safe at exit).
std::string locFile() {
    return (std::filesystem::temp_directory_path() / "dwek_bench_persist.txt").string();
}

constexpr std::uint32_t OBJECTS = 10000;
constexpr int MEMBERS = 10;

// m must lie in 0 to MEMBERS - 1; nothing here checks it.
const char* memberName(int m) {
    static const char* const NAMES[MEMBERS] = {"myAlive",     "myNumMissions", "myTotalTime", "myCoolants",
                                               "myDataCores", "mySentries",    "myKills",     "T_LIGHT",
                                               "T_MEDIUM",    "T_HEAVY"};
    return NAMES[m];
}

// Object ids are multiples of 7919, from 7919 up to 79190000, which fits in 32 bits.
// BM_ReadAllMembers has to use the same formula to find these objects.
void fill(persist::TextContext& context) {
    for (std::uint32_t id = 1; id <= OBJECTS; ++id) {
        for (int m = 0; m < MEMBERS; ++m) {
            context.setInt("Character", id * 7919u, memberName(m), static_cast<int>(id) * m);
        }
    }
}

// The static initialiser builds and saves the file on the first call only. Callers ask for the
// path before their timed loop, so that cost stays out of the measurements.
const std::string& filePath() {
    static const std::string path = [] {
        std::string p = locFile();
        persist::TextContext context;
        fill(context);
        context.save(p.c_str());
        return p;
    }();
    return path;
}

// Goes through locFile() and not filePath(), which would build the whole file at exit if no
// benchmark had asked for it.
struct Cleanup {
    ~Cleanup() { std::remove(locFile().c_str()); }
} locCleanup;

// Each pass loads into a new context, so building and destroying the context is timed as well.
void BM_LoadPersist(benchmark::State& state) {
    const std::string& path = filePath();
    for (auto _ : state) {
        persist::TextContext context;
        bool ok = context.load(path.c_str(), true, false);
        benchmark::DoNotOptimize(ok);
    }
    state.SetItemsProcessed(state.iterations() * OBJECTS);
}
BENCHMARK(BM_LoadPersist)->Unit(benchmark::kMillisecond);

void BM_ReadAllMembers(benchmark::State& state) {
    persist::TextContext context;
    context.load(filePath().c_str(), true, false);
    for (auto _ : state) {
        // The members of one object add up to 45 * id, and all objects to 45 * 50005000 =
        // 2250225000, more than a 32-bit int can hold.
        long long sum = 0;
        for (std::uint32_t id = 1; id <= OBJECTS; ++id) {
            for (int m = 0; m < MEMBERS; ++m) {
                sum += context.getInt("Character", id * 7919u, memberName(m), 0);
            }
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * OBJECTS);
}
BENCHMARK(BM_ReadAllMembers)->Unit(benchmark::kMillisecond);

void BM_SavePersist(benchmark::State& state) {
    persist::TextContext context;
    context.load(filePath().c_str(), true, false);
    // A separate output file leaves the shared input as it was for the other benchmarks.
    const std::string out = (std::filesystem::temp_directory_path() / "dwek_bench_persist_out.txt").string();
    for (auto _ : state) {
        bool ok = context.save(out.c_str());
        benchmark::DoNotOptimize(ok);
    }
    state.SetItemsProcessed(state.iterations() * OBJECTS);
    std::remove(out.c_str());
}
BENCHMARK(BM_SavePersist)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
