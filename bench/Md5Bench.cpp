// MD5 throughput over a 64 MiB buffer (the data archive is the largest file
// the game digests), whole and in the 1 MiB pieces a file reader feeds.

#include "core/Md5.h"
#include "core/XorShift128.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr std::size_t SIZE = 64u << 20;

const std::vector<std::uint8_t>& locData() {
    static const std::vector<std::uint8_t> data = [] {
        std::vector<std::uint8_t> bytes(SIZE);
        core::XorShift128 random;
        for (std::size_t i = 0; i < SIZE; i += 4) {
            const std::uint32_t v = random.next();
            std::memcpy(bytes.data() + i, &v, 4);
        }
        return bytes;
    }();
    return data;
}

void BM_Md5Whole(benchmark::State& state) {
    const auto& data = locData();
    for (auto _ : state) {
        core::Md5 md5;
        md5.update(data.data(), data.size());
        md5.final();
        benchmark::DoNotOptimize(md5.digest()[0]);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(SIZE));
}

void BM_Md5Pieces(benchmark::State& state) {
    const auto& data = locData();
    const auto piece = static_cast<std::size_t>(state.range(0));
    for (auto _ : state) {
        core::Md5 md5;
        for (std::size_t at = 0; at < SIZE; at += piece) {
            md5.update(data.data() + at, piece < SIZE - at ? piece : SIZE - at);
        }
        md5.final();
        benchmark::DoNotOptimize(md5.digest()[0]);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(SIZE));
}

}  // namespace

BENCHMARK(BM_Md5Whole)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Md5Pieces)->Arg(1 << 20)->Arg(1000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
