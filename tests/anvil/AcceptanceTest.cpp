/*
 * Builds levels from many seeded grids with Hammer and the demo part libraries, and checks them
 * against rules worked out separately here. The fixture writes the demo world once for the suite.
 * Each test starts myState with a seed, which gives the grid; the tests that build then seed the
 * global locRandom, which drives the choices made during the build. Level holds a build as plain
 * values, so that two builds can be compared after their Hammers are gone.
 */
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "fs/FileSystem.h"
#include "model/CellClasses.h"
#include "model/Crawlers.h"
#include "model/Door.h"
#include "model/State.h"
#include "qaf/Factory.h"
#include "support/ArchiveBuilder.h"
#include "tests/anvil/AnvilTestSupport.h"
#include "vc/anvil/Corner.h"
#include "vc/anvil/Hammer.h"
#include "vc/world/PresentationRandom.h"

using namespace dwek::vc::anvil;

namespace {

// Which masks each corner kind places a tile for.
bool locHasTile(int kind, uint8_t mask) {
    // Expected coverage by four-bit mask, kept apart from the builder so that the tile count has
    // its own source. Airlock corners take 3, 5, 10 and 12 (two bits) and 7, 11, 13 and 14 (three
    // bits); 6 and 9, the other two-bit masks, have no tile. Reactor corners take just the
    // single-bit masks. Blue alone also has a tile for mask 0.
    switch (kind) {
    case Corner::T_BLUE:
        return mask != 15;
    case Corner::T_EQUIPMENT:
        return mask != 0 && mask != 15;
    case Corner::T_AIRLOCK:
        return mask == 3 || mask == 5 || mask == 7 || (mask >= 10 && mask <= 14);
    case Corner::T_REACTOR:
        return mask == 1 || mask == 2 || mask == 4 || mask == 8;
    default:
        return false;
    }
}

bool locIsTilePart(const char* name) {
    // A part name outside this list counts as a tile, so a new part that is not a corner tile must
    // be added here, or the tile count in the first test comes out too high.
    static const char* const others[] = {"door_frame", "reactor_shield",    "door_left",
                                         "door_right", "airlock_door_left", "airlock_door_right",
                                         "data",       "coolant",           "sentry"};
    for (const char* other : others) {
        if (std::strcmp(name, other) == 0)
            return false;
    }
    return true;
}

// Everything a build gives, as plain values to compare two builds.
struct Level {
    std::vector<std::string> placements;
    std::vector<float> vertices;
    std::vector<uint32_t> indices;
    std::vector<float> lights;
    // The four state words of the generator after the build; equal words mean that both builds
    // left it at the same point of its sequence.
    uint32_t randomAfter[4];
};

Level locCapture(const Hammer& hammer) {
    Level level;
    for (const Hammer::Placement& p : hammer.myPlacements) {
        level.placements.push_back(std::string(p.part->myName.text()) + "/" + std::to_string(p.variant) + "/" +
                                   std::to_string(p.turns) + "/" + std::to_string(p.point.x) + "," +
                                   std::to_string(p.point.z));
    }
    const MeshList* lists[] = {&hammer.myWorld,     &hammer.myReactorShield,   &hammer.myDoorLeft,
                               &hammer.myDoorRight, &hammer.myAirlockDoorLeft, &hammer.myAirlockDoorRight,
                               &hammer.myCores[0],  &hammer.myCores[1],        &hammer.myCores[2]};
    for (const MeshList* list : lists) {
        for (const auto& mesh : list->myMeshes) {
            const auto& soft = mesh->myMesh;
            const float* f = reinterpret_cast<const float*>(soft.myVertices.myData);
            // Reads each vertex as 14 packed floats; a change to the vertex layout must change
            // this 14 as well.
            level.vertices.insert(level.vertices.end(), f, f + soft.myVertices.myCount * 14);
            level.indices.insert(level.indices.end(), soft.myIndices.myData,
                                 soft.myIndices.myData + soft.myIndices.myCount);
        }
    }
    for (const dwek::vc::Light& light : hammer.myLights) {
        level.lights.push_back(light.position.x);
        level.lights.push_back(light.position.y);
        level.lights.push_back(light.position.z);
        level.lights.push_back(float(light.colour));
    }
    const core::XorShift128& r = dwek::vc::locRandom;
    level.randomAfter[0] = r.x;
    level.randomAfter[1] = r.y;
    level.randomAfter[2] = r.z;
    level.randomAfter[3] = r.w;
    return level;
}

class AcceptanceTest : public ::testing::Test {
protected:
    // Runs once for the suite, so the tests share the files written here and must leave them as
    // they are.
    static void SetUpTestSuite() {
        ASSERT_TRUE(dwek::model::loadFlagInfo(DWEK_SOURCE_DIR "/data/flaginfo.txt", true));
        theDir = new testsupport::TempDir();
        ASSERT_TRUE(test::writeDemoWorld(*theDir));
    }
    static void TearDownTestSuite() {
        delete theDir;
        theDir = nullptr;
    }
    void SetUp() override { myHere = std::make_unique<test::ScopedCurrentPath>(theDir->path()); }
    // Also runs after a failed ASSERT has left a test early, before its own clear was reached.
    void TearDown() override {
        myState.clear();
        myHere.reset();
    }

    Level build(uint32_t seed) {
        // Seeded right before the build, so the outcome does not depend on draws made earlier. The
        // caller must have started myState, whose grid is built.
        dwek::vc::locRandom.seed(seed);
        Hammer hammer(0.25f);
        hammer.build(test::demoPaths(), myState.myGrid);
        return locCapture(hammer);
    }

    static testsupport::TempDir* theDir;
    std::unique_ptr<test::ScopedCurrentPath> myHere;
    dwek::model::State myState;
};

testsupport::TempDir* AcceptanceTest::theDir = nullptr;

TEST_F(AcceptanceTest, EveryCornerFindsItsPartAndEveryDoorItsFrame) {
    const uint32_t SEEDS = 300;
    for (uint32_t i = 0; i < SEEDS; ++i) {
        // Unsigned arithmetic wraps, which spreads the seeds over 32 bits: i = 0, 1, 2 give 17,
        // 2654435778 and 1013904243.
        const uint32_t seed = i * 2654435761u + 17u;
        myState.start(seed, &dwek::model::crawlersHard, nullptr);
        const dwek::model::Grid& grid = myState.myGrid;
        size_t corners = 0;
        for (uint32_t y = 0; y < 32; ++y) {
            for (uint32_t x = 0; x < 32; ++x) {
                Corner corner;
                corner.classify(grid, x, y);
                // Counts the tiles the table calls for over the 32 x 32 corners; the build must
                // place exactly as many.
                corners += locHasTile(corner.myKind, corner.myMask) ? 1 : 0;
            }
        }
        dwek::vc::locRandom.seed(seed);
        Hammer hammer(0.25f);
        hammer.build(test::demoPaths(), grid);
        size_t tiles = 0, frames = 0, shields = 0;
        for (const Hammer::Placement& p : hammer.myPlacements) {
            tiles += locIsTilePart(p.part->myName.text()) ? 1 : 0;
            frames += std::strcmp(p.part->myName.text(), "door_frame") == 0 ? 1 : 0;
            shields += std::strcmp(p.part->myName.text(), "reactor_shield") == 0 ? 1 : 0;
        }
        size_t doors = 0;
        // The airlock's door is left out, since a door_frame is expected for the other doors only.
        for (const auto& [cell, door] : dwek::model::DOORS)
            doors += door.get() == grid.myAirlock ? 0 : 1;
        ASSERT_EQ(tiles, corners) << "seed " << seed;
        ASSERT_EQ(frames, doors) << "seed " << seed;
        ASSERT_EQ(shields, 4u) << "seed " << seed;
        ASSERT_FALSE(hammer.myDoorLeft.myMeshes.empty());
        ASSERT_FALSE(hammer.myAirlockDoorRight.myMeshes.empty());
        for (const MeshList& core : hammer.myCores)
            ASSERT_FALSE(core.myMeshes.empty());
        ASSERT_FALSE(hammer.myLights.empty()) << "seed " << seed;
        for (const dwek::vc::Light& light : hammer.myLights)
            ASSERT_NE(light.colour, 0u) << "every emit texture is a readable 24-bit TGA";
        myState.clear();
    }
}

TEST_F(AcceptanceTest, TheSameSeedGivesTheSameLevelAndDraws) {
    for (uint32_t i = 0; i < 20; ++i) {
        const uint32_t seed = i * 40503u + 3u;
        myState.start(seed, &dwek::model::crawlersInsane, nullptr);
        Level first = build(seed);
        // Runs on the same grid, and must not be affected by anything the first build left behind,
        // such as the state of locRandom.
        Level second = build(seed);
        EXPECT_EQ(first.placements, second.placements) << "seed " << seed;
        // Compared exactly, without a tolerance: the same seed must reproduce each float.
        EXPECT_EQ(first.vertices, second.vertices) << "seed " << seed;
        EXPECT_EQ(first.indices, second.indices) << "seed " << seed;
        EXPECT_EQ(first.lights, second.lights) << "seed " << seed;
        EXPECT_EQ(0, std::memcmp(first.randomAfter, second.randomAfter, sizeof first.randomAfter)) << "seed " << seed;
        // The grid stays as it was, so a difference comes from the presentation draws.
        Level other = build(seed + 1);
        EXPECT_NE(first.placements, other.placements) << "the presentation seed picks the variants";
        myState.clear();
    }
}

TEST_F(AcceptanceTest, StartAndReactorCellsAreTiledAllRound) {
    // Corners that touch the start or the reactor cell but whose mask the
    // table leaves empty would be holes in the hull.
    for (uint32_t i = 0; i < 300; ++i) {
        const uint32_t seed = i * 2246822519u + 5u;
        myState.start(seed, &dwek::model::crawlersHard, nullptr);
        for (uint32_t y = 0; y < 32; ++y) {
            for (uint32_t x = 0; x < 32; ++x) {
                Corner corner;
                corner.classify(myState.myGrid, x, y);
                // The table leaves mask 15 empty for blue and equipment corners, so only the
                // airlock and reactor kinds are held to full coverage; an airlock corner with mask
                // 6, say, fails.
                if (corner.myKind != Corner::T_AIRLOCK && corner.myKind != Corner::T_REACTOR)
                    continue;
                ASSERT_TRUE(locHasTile(corner.myKind, corner.myMask))
                    << "seed " << seed << " corner " << x << "," << y << " kind " << corner.myKind << " mask "
                    << int(corner.myMask);
            }
        }
        myState.clear();
    }
}

TEST_F(AcceptanceTest, TheArchivedLibrariesGiveTheSameLevelAsTheLooseFiles) {
    const uint32_t seed = 4242;
    myState.start(seed, &dwek::model::crawlersHard, nullptr);
    Level loose = build(seed);
    testsupport::ArchiveBuilder archive;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(theDir->path())) {
        if (!entry.is_regular_file())
            continue;
        // Entries are named relative to the demo directory, with forward slashes on Windows too,
        // so the archive mirrors its tree.
        std::string name = std::filesystem::relative(entry.path(), theDir->path()).generic_string();
        archive.add(name, testsupport::readFile(entry.path().string()));
    }
    testsupport::TempDir elsewhere;
    const std::string path = elsewhere.file("demo.qaf");
    ASSERT_TRUE(archive.writeTo(path));
    // Leaves the demo directory, so that the second build does not pick up the loose files.
    // Declared after elsewhere, so it is destroyed first.
    test::ScopedCurrentPath away(elsewhere.path());
    ASSERT_TRUE(qaf::factory::create(path.c_str()));
    Level packed = build(seed);
    fs::releaseImpl();
    // Two empty levels would be equal too, so this rules out a hollow pass.
    EXPECT_FALSE(packed.placements.empty());
    EXPECT_EQ(loose.placements, packed.placements);
    EXPECT_EQ(loose.vertices, packed.vertices);
    EXPECT_EQ(loose.lights, packed.lights);
}

}  // namespace

// Props stand upright on open floor clear of the walls, face away from their
// wall, and in a cell with a door or a core console keep out of the middle
// of it, where the leaves, frame, panels and consoles are.
TEST_F(AcceptanceTest, PropsStandOnOpenFloorClearOfDoorsAndConsoles) {
    // Half the width of each prop's footprint.
    const std::map<std::string, float> HALF_WIDTHS = {
        {"crate", 2.0f}, {"barrel", 1.36f}, {"terminal", 1.6f}, {"pipes", 1.75f}, {"canisters", 1.6f}};
    const uint32_t SEEDS = 40;
    size_t props = 0, special = 0;
    for (uint32_t i = 0; i < SEEDS; ++i) {
        const uint32_t seed = i * 2246822519u + 5u;
        myState.start(seed, &dwek::model::crawlersHard, nullptr);
        const dwek::model::Grid& grid = myState.myGrid;
        dwek::vc::locRandom.seed(seed);
        Hammer hammer(0.25f);
        hammer.build(test::demoPaths(), grid);
        auto cellOf = [&](float x, float z) {
            return grid.cell(uint32_t(std::floor(x / dwek::model::CELL_SIZE)),
                             uint32_t(std::floor(z / dwek::model::CELL_SIZE)));
        };
        for (const Entity& e : hammer.myEntities) {
            if (std::strcmp(e.className, "func_target") == 0)
                continue;
            ++props;
            SCOPED_TRACE(std::string(e.className) + " at " + std::to_string(e.position.x) + ", " +
                         std::to_string(e.position.z) + ", seed " + std::to_string(seed));
            const auto half = HALF_WIDTHS.find(e.className);
            // Must stop the test, because half is dereferenced further down.
            ASSERT_NE(half, HALF_WIDTHS.end()) << "a prop this test does not know";
            EXPECT_FLOAT_EQ(e.position.y, 0.0f);
            EXPECT_FLOAT_EQ(e.angles.x, 0.0f) << "upright";
            // The foot, a step to either side and a step back are open floor;
            // so is the floor four ahead.
            const float fx = std::sin(e.angles.y), fz = std::cos(e.angles.y);
            // Offsets are sideways, then forward, turned by the yaw. At yaw 0 the probe {0, 4}
            // lands at z + 4; at a quarter turn fx = 1 and fz = 0, so it lands at x + 4, and {1,
            // 0} at z - 1.
            const float probes[5][2] = {{0, 0}, {1, 0}, {-1, 0}, {0, -1}, {0, 4}};
            for (const auto& p : probes) {
                const float x = e.position.x + p[0] * fz + p[1] * fx;
                const float z = e.position.z - p[0] * fx + p[1] * fz;
                // The low byte of a cell is 0 for open floor; the high byte, used below, is its
                // type.
                EXPECT_EQ(cellOf(x, z) & 0xFF, 0) << "probe " << p[0] << ", " << p[1];
            }
            const uint16_t here = cellOf(e.position.x, e.position.z);
            if ((here >> 8) != dwek::model::CELL_NONE) {
                ++special;
                const float cx = (std::floor(e.position.x / dwek::model::CELL_SIZE) + 0.5f) * dwek::model::CELL_SIZE;
                const float cz = (std::floor(e.position.z / dwek::model::CELL_SIZE) + 0.5f) * dwek::model::CELL_SIZE;
                // The prop's near edge must stay 3.5 from the cell centre on both axes: a crate,
                // with half width 2.0, needs its own centre at least 5.5 away in x and in z.
                EXPECT_GE(std::fabs(e.position.x - cx) - half->second, 3.5f) << "cell type " << (here >> 8);
                EXPECT_GE(std::fabs(e.position.z - cz) - half->second, 3.5f) << "cell type " << (here >> 8);
            }
        }
    }
    // More than 800 props over the 40 seeds, an average above 20 each, so that the checks in the
    // loop cannot pass for want of props.
    EXPECT_GT(props, SEEDS * 20);
    EXPECT_GT(special, 0u) << "some props share a cell with a door or console";
}
