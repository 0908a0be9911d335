/*
 * Runs the dwek-ship command-line tool and checks the text it prints. One test starts the same
 * mission in this process and compares grid, start word and cell digest with the tool's lines, so
 * both must build the ship alike. The others check the layout of the timing output and that bad
 * arguments produce no output lines.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "ModelTestSupport.h"
#include "core/Md5.h"
#include "core/String.h"
#include "model/Door.h"
#include "model/RankCrawlers.h"
#include "model/State.h"
#include "tests/support/Command.h"

namespace dwek::model {
namespace {

// Only the result's out text is used, so a refused command shows as an empty list. The arguments
// are pasted in unquoted, which lets callers append a redirection.
std::vector<std::string> runTool(const std::string& args) {
    return testsupport::linesOf(testsupport::runCommand(std::string(DWEK_BINARY_DIR) + "/tools/dwek-ship " + args).out);
}

// The tool prints the same ship as a mission start in this process: the
// grid, the start and the MD5 of the cells as little-endian 16-bit words.
TEST(ShipTool, PrintsTheShipOfTheSeed) {
    const std::vector<std::string> lines = runTool("2024 rank");
    // An ASSERT, because lines[34] below would lie past the end of a shorter vector.
    ASSERT_GE(lines.size(), 34u + 10u);
    EXPECT_EQ(lines[0], "mission Rank Crawlers, seed 2024 (0x000007e8)");

    ASSERT_TRUE(test::loadProjectFlagInfo());
    State state;
    state.start(2024, &rankCrawlers, nullptr);
    for (uint32_t y = 0; y < GRID_SIZE; ++y) {
        ASSERT_EQ(lines[1 + y].size(), GRID_SIZE);
        for (uint32_t x = 0; x < GRID_SIZE; ++x) {
            // Only the low byte decides: a cell of 0x0100 must not print as '#'.
            const bool solid = (state.myGrid.cell(x, y) & 0xFF) != 0;
            EXPECT_EQ(lines[1 + y][x] == '#', solid) << x << ", " << y;
        }
    }
    uint8_t bytes[GRID_CELLS * 2];
    for (uint32_t i = 0; i < GRID_CELLS; ++i) {
        // Shifts fix the byte order on every host: 0x1234 is hashed as 34 12.
        bytes[2 * i] = static_cast<uint8_t>(state.myGrid.myCells[i]);
        bytes[2 * i + 1] = static_cast<uint8_t>(state.myGrid.myCells[i] >> 8);
    }
    core::Md5 md5;
    md5.update(bytes, sizeof bytes);
    md5.final();
    char hex[33];
    core::Md5::toHex(md5.digest(), hex);
    EXPECT_EQ(lines.back(), std::string("md5 ") + hex);

    char start[64];
    std::snprintf(start, sizeof start, "start 0x%08x cell %u", state.myGrid.myStart, state.myGrid.startCell());
    // rfind with position 0 is a prefix test; the line may carry more text after the cell number.
    EXPECT_EQ(lines[34].rfind(start, 0), 0u) << lines[34];
    state.clear();
}

// The timing mode lists the slowest of the seeds, slowest first, then the
// median over all of them.
TEST(ShipTool, TimesMissionStarts) {
    const std::vector<std::string> lines = runTool("--time 5 3 1");
    ASSERT_EQ(lines.size(), 4u);
    double previous = 1e30;
    std::vector<unsigned> seeds;
    for (size_t i = 0; i < 3; ++i) {
        unsigned seed = 0;
        double micros = 0.0;
        ASSERT_EQ(std::sscanf(lines[i].c_str(), "seed %u %lf us", &seed, &micros), 2) << lines[i];
        EXPECT_LE(micros, previous);
        previous = micros;
        seeds.push_back(seed);
    }
    std::sort(seeds.begin(), seeds.end());
    // The arguments mean first seed 5, three seeds, one start each. The order by time varies from
    // run to run, so the seeds are sorted before comparing.
    EXPECT_EQ(seeds, (std::vector<unsigned>{5, 6, 7}));
    EXPECT_NE(lines[3].find("over 3 seeds, 1 starts each"), std::string::npos) << lines[3];
    EXPECT_TRUE(runTool("--time 5 0 2>/dev/null").empty());
    EXPECT_TRUE(runTool("--time 5 2>/dev/null").empty());
}

TEST(ShipTool, RefusesBadArguments) {
    EXPECT_TRUE(runTool("2>/dev/null").empty());
    EXPECT_TRUE(runTool("-1 2>/dev/null").empty());
    EXPECT_TRUE(runTool("12 nowhere 2>/dev/null").empty());
    // 2^32 is one past the largest 32-bit seed and must be refused, not wrapped to 0.
    EXPECT_TRUE(runTool("0x100000000 2>/dev/null").empty());
}

}  // namespace
}  // namespace dwek::model
