// dwek-ship SEED [MISSION]
// dwek-ship --time FIRST COUNT [REPEATS]
//
// Generates the ship of a seed the way a mission start does (generation,
// navigation, spawning) with the project's cell class table, and prints the
// grid, the start and airlock, the entity counts and an MD5 of the cells, so
// that a person can look at ships and another reading of the rules can be
// checked against this one.
//
// --time times the mission start of COUNT seeds from FIRST on ("Crawlers
// (Hard)"), each the median of REPEATS starts (default 5), and prints the
// slowest seeds and the median over all of them. Pin it to one core
// (taskset -c N) for figures that can be compared.

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/Md5.h"
#include "core/String.h"
#include "model/CellClasses.h"
#include "model/Core.h"
#include "model/Crawlers.h"
#include "model/Door.h"
#include "model/Grid.h"
#include "model/RankCrawlers.h"
#include "model/Sentry.h"
#include "model/State.h"
#include "tools/common/ToolArgs.h"

using namespace dwek::model;

namespace {

// One character per cell type; solid cells are '#' whatever their type.
char cellChar(uint16_t cell) {
    if ((cell & 0xFF) != 0) {
        return '#';
    }
    switch (cell >> 8) {
    case CELL_NONE:
        return '.';
    case CELL_DATA:
        return 'd';
    case CELL_COOLANT:
        return 'c';
    case CELL_DOOR:
        return '+';
    case CELL_AIRLOCK:
        return 'A';
    case CELL_SENTRY:
        return 's';
    default:
        return '?';
    }
}

int usage() {
    std::fprintf(stderr,
                 "usage: dwek-ship SEED [MISSION]\n"
                 "       dwek-ship --time FIRST COUNT [REPEATS]\n"
                 "  SEED     32-bit seed, decimal or 0x hexadecimal\n"
                 "  MISSION  hard (default), insane, rank, or a mission's full name\n"
                 "  --time   median mission start time of COUNT seeds from FIRST\n");
    return 2;
}

struct SeedTime {
    uint32_t seed;
    double micros;
};

double medianOf(std::vector<double>& values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

int timeStarts(uint32_t first, uint32_t count, uint32_t repeats) {
    static State state;
    std::vector<SeedTime> times;
    times.reserve(count);
    std::vector<double> samples(repeats);
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t seed = first + i;
        for (uint32_t r = 0; r < repeats; ++r) {
            const auto begin = std::chrono::steady_clock::now();
            state.start(seed, &crawlersHard, nullptr);
            const auto end = std::chrono::steady_clock::now();
            samples[r] = std::chrono::duration<double, std::micro>(end - begin).count();
        }
        times.push_back({seed, medianOf(samples)});
    }
    state.clear();
    std::vector<double> all;
    all.reserve(times.size());
    for (const SeedTime& t : times) {
        all.push_back(t.micros);
    }
    std::sort(times.begin(), times.end(), [](const SeedTime& a, const SeedTime& b) { return a.micros > b.micros; });
    const size_t shown = std::min<size_t>(times.size(), 5);
    for (size_t i = 0; i < shown; ++i) {
        std::printf("seed %u %.1f us\n", times[i].seed, times[i].micros);
    }
    std::printf("median %.1f us over %u seeds, %u starts each\n", medianOf(all), count, repeats);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 4 && argc <= 5 && std::strcmp(argv[1], "--time") == 0) {
        uint32_t first = 0, count = 0, repeats = 5;
        if (!dwek::tools::parseU32(argv[2], first) || !dwek::tools::parseU32(argv[3], count) ||
            (argc == 5 && !dwek::tools::parseU32(argv[4], repeats)) || count == 0 || repeats == 0) {
            return usage();
        }
        if (!loadFlagInfo(DWEK_FLAGINFO_PATH, true)) {
            std::fprintf(stderr, "dwek-ship: cannot read the cell class table\n");
            return 1;
        }
        return timeStarts(first, count, repeats);
    }
    if (argc < 2 || argc > 3) {
        return usage();
    }
    uint32_t seed = 0;
    if (!dwek::tools::parseU32(argv[1], seed)) {
        std::fprintf(stderr, "dwek-ship: bad seed '%s'\n", argv[1]);
        return usage();
    }
    const Mission* mission = argc == 3 ? dwek::tools::missionByName(argv[2]) : &crawlersHard;
    if (!mission) {
        std::fprintf(stderr, "dwek-ship: unknown mission '%s'\n", argv[2]);
        return usage();
    }
    if (!loadFlagInfo(DWEK_FLAGINFO_PATH, true)) {
        std::fprintf(stderr, "dwek-ship: cannot read the cell class table\n");
        return 1;
    }

    static State state;
    state.start(seed, mission, nullptr);
    const Grid& grid = state.myGrid;

    std::printf("mission %s, seed %u (0x%08x)\n", mission->myName, seed, seed);
    for (uint32_t y = 0; y < GRID_SIZE; ++y) {
        char line[GRID_SIZE + 1];
        for (uint32_t x = 0; x < GRID_SIZE; ++x) {
            line[x] = cellChar(grid.cell(x, y));
        }
        line[GRID_SIZE] = '\0';
        std::printf("%s\n", line);
    }

    const uint32_t start = grid.startCell();
    std::printf("start 0x%08x cell %u (%u, %u)\n", grid.myStart, start, start % GRID_SIZE, start / GRID_SIZE);
    if (grid.myAirlock) {
        const uint32_t a = grid.myAirlock->cell();
        std::printf("airlock cell %u (%u, %u)\n", a, a % GRID_SIZE, a / GRID_SIZE);
    } else {
        std::printf("airlock none\n");
    }

    uint32_t doors = 0, open = 0, cells = 0;
    for (const auto& [cell, door] : DOORS) {
        if (door.get() == grid.myAirlock) {
            continue;
        }
        ++doors;
        if (door->myTargetOpen) {
            ++open;
        }
    }
    for (uint16_t c : grid.myCells) {
        if ((c & 0xFF) == 0) {
            ++cells;
        }
    }
    std::printf("doors %u (open %u) + airlock %u\n", doors, open, grid.myAirlock ? 1u : 0u);
    std::printf("data cores %u\n", Core::count(Core::T_DATA).total);
    std::printf("coolant cores %u\n", Core::count(Core::T_COOLANT).total);
    std::printf("sentries %zu\n", SENTRIES.size());
    std::printf("breach sites %u\n", grid.countBreachSites());
    std::printf("open cells %u\n", cells);
    std::printf("waypoints %zu\n", state.myNavigation.myWaypoints.size());

    uint8_t bytes[GRID_CELLS * 2];
    for (uint32_t i = 0; i < GRID_CELLS; ++i) {
        bytes[2 * i] = static_cast<uint8_t>(grid.myCells[i] & 0xFF);
        bytes[2 * i + 1] = static_cast<uint8_t>(grid.myCells[i] >> 8);
    }
    core::Md5 md5;
    md5.update(bytes, sizeof bytes);
    md5.final();
    core::String hex;
    core::Md5::toHex(md5.digest(), hex);
    std::printf("md5 %s\n", hex.text());
    state.clear();
    return 0;
}
