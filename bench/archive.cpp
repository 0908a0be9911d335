// Mounting an archive of 10,000 entries and looking up every name.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "fs/FileSystem.h"
#include "platform/os/Files.h"
#include "qaf/Factory.h"

namespace {

// The benchmark's scratch file (built anew each call, so it is safe at exit).
std::string locFile() {
    return (std::filesystem::temp_directory_path() / "dwek_bench_archive.qaf").string();
}

constexpr int ENTRIES = 10000;

// Entry 123 is textures/set23/Entry_00123.tga. The padding gives all names the same 30 characters,
// and the capital E matters to the look-up benchmark.
std::string entryName(int i) {
    char name[64];
    std::snprintf(name, sizeof(name), "textures/set%02d/Entry_%05d.tga", i % 50, i);
    return name;
}

// The file is written on the first call only, by the initialiser of the static; later calls return
// the same path.
const std::string& archivePath() {
    static const std::string path = [] {
        std::string p = locFile();
        // Version 1: magic, stamp, count, directory, then the data.
        auto u32 = [](std::string& out, std::uint32_t v) {
            for (int b = 0; b < 4; ++b) {
                out.push_back(static_cast<char>((v >> (8 * b)) & 0xFF));
            }
        };
        // Two literals, because f and a are hex digits and would be taken into the \x60 escape if
        // they followed it directly.
        std::string bytes =
            "\x60"
            "faq";
        u32(bytes, 1);
        u32(bytes, ENTRIES);
        // Offsets count from the start of the file, so the directory is measured before it is
        // written. Each entry takes 4 + 30 + 16 bytes; with the 12 before it, the data starts at
        // 500012 and entry 2 lies at 500044.
        std::size_t dataStart = bytes.size();
        for (int i = 0; i < ENTRIES; ++i) {
            dataStart += 4 + entryName(i).size() + 16;
        }
        for (int i = 0; i < ENTRIES; ++i) {
            std::string name = entryName(i);
            for (char& c : name) {
                // The directory holds lower-case names, while entryName gives mixed case, so the
                // look-ups succeed only if the mounted file system ignores case.
                c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
            }
            u32(bytes, static_cast<std::uint32_t>(name.size()));
            bytes += name;
            bytes.append(8, '\0');
            u32(bytes, static_cast<std::uint32_t>(dataStart + 16u * i));
            u32(bytes, 16);
        }
        bytes.append(16u * ENTRIES, 'x');
        std::string error;
        platform::writeFileAtomic(p.c_str(), bytes.data(), bytes.size(), error);
        return p;
    }();
    return path;
}

// Removes the archive when the program ends.
struct Cleanup {
    ~Cleanup() { std::remove(locFile().c_str()); }
} locCleanup;

void BM_MountArchive(benchmark::State& state) {
    // Fetched before the loop, so that building the archive is not timed.
    const std::string& path = archivePath();
    for (auto _ : state) {
        bool ok = qaf::factory::create(path.c_str());
        benchmark::DoNotOptimize(ok);
        // Unmounts, so that the next iteration mounts from nothing; this is part of the measured
        // time.
        fs::releaseImpl();
    }
    state.SetItemsProcessed(state.iterations() * ENTRIES);
}
BENCHMARK(BM_MountArchive)->Unit(benchmark::kMillisecond);

void BM_LookUpEveryName(benchmark::State& state) {
    if (!qaf::factory::create(archivePath().c_str())) {
        state.SkipWithError("mount failed");
        return;
    }
    std::vector<std::string> names;
    for (int i = 0; i < ENTRIES; ++i) {
        names.push_back(entryName(i));  // mixed case, as callers ask
    }
    for (auto _ : state) {
        int found = 0;
        for (const std::string& n : names) {
            found += fs::locImpl->exists(n.c_str()) ? 1 : 0;
        }
        // Guards the figure: a run in which names are missed is reported as an error.
        if (found != ENTRIES) {
            state.SkipWithError("lookup missed");
        }
    }
    state.SetItemsProcessed(state.iterations() * ENTRIES);
    fs::releaseImpl();
}
BENCHMARK(BM_LookUpEveryName)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
