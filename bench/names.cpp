// The HUD formats the character's name line every frame.
#include <benchmark/benchmark.h>

#include "model/Character.h"
#include "vc/charstats/CharacterName.h"

static void BM_CharacterName(benchmark::State& state) {
    dwek::model::Character c;
    c.myWord = 1418000000u | dwek::model::Character::ALIVE_BIT;
    c.myStats.myNumMissions = 7;
    char out[256];
    for (auto _ : state) {
        benchmark::DoNotOptimize(dwek::vc::characterName(out, true, c));
        // Flipping the lowest bit gives each pass a different input from the one before, so the
        // compiler cannot reuse one formatted result for the whole loop.
        c.myWord ^= 1;
    }
}
BENCHMARK(BM_CharacterName);

BENCHMARK_MAIN();
