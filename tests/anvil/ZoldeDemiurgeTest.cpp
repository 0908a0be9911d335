// The program's level builder over the generated part libraries: a started
// mission becomes a drawable world with every group filled, the same for
// the same seed.

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "dwek/demo/ZoldeDemiurge.h"
#include "model/CellClasses.h"
#include "model/Core.h"
#include "model/Crawlers.h"
#include "model/Door.h"
#include "model/State.h"
#include "platform/record/RecordingDevice.h"
#include "tests/anvil/AnvilTestSupport.h"
#include "tests/render/RecordingRenderer.h"
#include "vc/render/ModelPool.h"
#include "vc/render/TexturePool.h"
#include "vc/world/PresentationRandom.h"
#include "vc/world/ZoldeWorld.h"

namespace {

using dwek::vc::ZoldeWorld;

// What a world holds, as comparable text.
std::vector<std::string> summary(const ZoldeWorld& world) {
    // Each group closes with a separator line, so a material that moves to the neighbouring group
    // changes the text even when the overall sequence of materials stays the same. Lights
    // contribute their x, z and colour; their height is not compared.
    std::vector<std::string> lines;
    const dwek::vc::ZoldeMesh* groups[] = {
        &world.myWorld,     &world.myReactorShield,   &world.myDoorLeft,
        &world.myDoorRight, &world.myAirlockDoorLeft, &world.myAirlockDoorRight,
        &world.myCores[0],  &world.myCores[1],        &world.myCores[2],
    };
    for (const dwek::vc::ZoldeMesh* group : groups) {
        for (const auto& material : group->myMaterials) {
            // A material without a mesh counts as 0 faces here instead of being dereferenced, so a
            // summary can be taken of a half-filled world as well.
            lines.push_back(std::string(material->myName.text()) + " " +
                            std::to_string(material->myMesh.myMesh ? material->myMesh.myMesh->GetNumFaces() : 0));
        }
        lines.push_back("--");
    }
    for (const dwek::vc::Light& light : world.myLights) {
        lines.push_back(std::to_string(light.position.x) + " " + std::to_string(light.position.z) + " " +
                        std::to_string(light.colour));
    }
    return lines;
}

// The demo world is written once per suite into theDir and shared by the tests, while the device,
// state, pools and builder are new for each test. The tests keep their worlds in locals, so a
// world is gone before TearDown counts what is still alive on the device.
class ZoldeDemiurgeTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(dwek::model::loadFlagInfo(DWEK_SOURCE_DIR "/data/flaginfo.txt", true));
        // theDir is set before the second assertion, so TearDownTestSuite still deletes the
        // directory when writing the demo world fails. If the flag info fails first, theDir stays
        // null and the delete does nothing.
        theDir = new testsupport::TempDir();
        ASSERT_TRUE(dwek::vc::anvil::test::writeDemoWorld(*theDir));
    }
    static void TearDownTestSuite() {
        delete theDir;
        theDir = nullptr;
    }
    void SetUp() override {
        myHere = std::make_unique<dwek::vc::anvil::test::ScopedCurrentPath>(theDir->path());
        myDevice = platform::RecordingDevice::create(64, 64);
    }
    void TearDown() override {
        // The state and both pools are emptied before the count, because as members they would
        // otherwise outlive this function and still hold resources. The count is an EXPECT, so a
        // leak is reported and the device is still released.
        myState.clear();
        myModels.clear();
        myTextures.clear();
        EXPECT_EQ(myDevice->liveResources(), 0);
        myDevice->Release();
        myHere.reset();
    }

    // Starts the mission and builds its world as the mission start does.
    std::unique_ptr<ZoldeWorld> create(uint32_t seed) {
        // The state must be started before the builder reads it. One seed goes to the mission, to
        // the global presentation random and to the builder; without reseeding locRandom, a second
        // world in the same test would carry on from wherever the first left the sequence.
        myState.start(seed, &dwek::model::crawlersHard, nullptr);
        dwek::vc::locRandom.seed(seed);
        dwek::vc::IWorld* world =
            myBuilder.create(seed, &dwek::model::crawlersHard, myState, myTextures, myModels, myDevice);
        // The caller takes ownership. The cast is unchecked, so the builder must return a
        // ZoldeWorld; a null result stays null and is left for the test to assert.
        return std::unique_ptr<ZoldeWorld>(static_cast<ZoldeWorld*>(world));
    }

    static testsupport::TempDir* theDir;
    std::unique_ptr<dwek::vc::anvil::test::ScopedCurrentPath> myHere;
    platform::RecordingDevice* myDevice = nullptr;
    dwek::model::State myState;
    dwek::vc::TexturePool myTextures;
    dwek::vc::ModelPool myModels;
    dwek::demo::ZoldeDemiurge myBuilder;
};

testsupport::TempDir* ZoldeDemiurgeTest::theDir = nullptr;

TEST_F(ZoldeDemiurgeTest, AMissionBecomesAWorldWithEveryGroupFilled) {
    std::unique_ptr<ZoldeWorld> world = create(20261219u);
    ASSERT_NE(world, nullptr);
    EXPECT_GT(world->myWorld.myMaterials.size(), 3u);
    // The table holds references into the world, so the world has to outlive it. The names only
    // label failures.
    const struct {
        const char* name;
        const dwek::vc::ZoldeMesh& mesh;
    } groups[] = {
        {"shield", world->myReactorShield},           {"door left", world->myDoorLeft},
        {"door right", world->myDoorRight},           {"airlock left", world->myAirlockDoorLeft},
        {"airlock right", world->myAirlockDoorRight}, {"data core", world->myCores[0]},
        {"coolant core", world->myCores[1]},          {"sentry core", world->myCores[2]},
    };
    for (const auto& g : groups) {
        EXPECT_FALSE(g.mesh.myMaterials.empty()) << g.name;
        for (const auto& material : g.mesh.myMaterials) {
            // This one is an ASSERT because the next line dereferences the mesh.
            ASSERT_NE(material->myMesh.myMesh, nullptr) << g.name;
            EXPECT_GT(material->myMesh.myMesh->GetNumFaces(), 0u) << g.name;
        }
    }
    EXPECT_FALSE(world->myLights.empty());

    // Without a camera nothing is culled: one level draw per material, both
    // leaves of every standing door, every core.
    testsupport::RecordingRenderer r(nullptr);
    world->render(myState, r);
    size_t level = 0;
    size_t leaves = 0;
    for (const auto& c : r.myCalls) {
        // The operation names are compared whole, so a "drawMaterialAt" call is never counted as a
        // "drawMaterial" one.
        level += c.op == "drawMaterial" ? 1 : 0;
        leaves += c.op == "drawMaterialAt" ? 1 : 0;
    }
    EXPECT_EQ(level, world->myWorld.myMaterials.size());
    size_t expectedLeaves = 0;
    for (const auto& [cell, door] : dwek::model::DOORS) {
        (void)cell;
        // The airlock is recognised by identity: its door is the very object the grid points to.
        // Each door adds one draw per material of both its leaves, so four ordinary doors with
        // leaves of 2 and 3 materials would add 4 x 5 = 20.
        const bool airlock = door.get() == myState.myGrid.myAirlock;
        expectedLeaves +=
            airlock ? world->myAirlockDoorLeft.myMaterials.size() + world->myAirlockDoorRight.myMaterials.size()
                    : world->myDoorLeft.myMaterials.size() + world->myDoorRight.myMaterials.size();
    }
    // Without this check, a mission with no doors would pass the comparison below as 0 == 0.
    EXPECT_GT(expectedLeaves, 0u);
    EXPECT_EQ(leaves, expectedLeaves);
}

TEST_F(ZoldeDemiurgeTest, TheSameSeedBuildsTheSameWorld) {
    // The temporary world dies at the end of the statement, before the next create starts the same
    // state again; only its text is kept.
    const std::vector<std::string> a = summary(*create(77u));
    const std::vector<std::string> b = summary(*create(77u));
    const std::vector<std::string> c = summary(*create(78u));
    EXPECT_EQ(a, b);
    // A different seed must change the text, otherwise the equality above would prove nothing.
    EXPECT_NE(a, c);
}

// Keeps the stats as text lines, titles marked with '#'.
class TextSink : public dwek::vc::IStatsSink {
public:
    void title(const char* title) override { myLines.push_back(std::string("# ") + title); }
    void line(IDirect3DTexture9* albedo, IDirect3DTexture9*, const char* text) override {
        myLines.push_back(text);
        myAlbedos += albedo ? 1 : 0;
    }
    std::vector<std::string> myLines;
    size_t myAlbedos = 0;
};

TEST_F(ZoldeDemiurgeTest, StatsNumberEveryMaterialAndSortEachGroupByQuads) {
    std::unique_ptr<ZoldeWorld> world = create(4242u);
    TextSink sink;
    world->dumpStats(sink);
    const std::vector<std::string> titles = {"# world",      "# reactor shield",    "# door left",
                                             "# door right", "# airlock door left", "# airlock door right",
                                             "# data core",  "# coolant core",      "# sentry core"};
    std::vector<std::string> seen;
    unsigned counter = 0;
    unsigned lastQuads = 0;
    for (const std::string& line : sink.myLines) {
        if (line.rfind("# ", 0) == 0) {
            seen.push_back(line);
            // The quad order starts afresh with each title, while counter runs on through all
            // groups.
            lastQuads = 0;
            continue;
        }
        unsigned number = 0;
        unsigned quads = 0;
        char name[256] = {};
        // The name is read up to the next space and cut at 255 characters to leave room for the
        // terminator. "[12] hull [340 quads]" gives 12, "hull" and 340; a result of 3 means all of
        // them were read.
        ASSERT_EQ(std::sscanf(line.c_str(), "[%u] %255s [%u quads]", &number, name, &quads), 3) << line;
        EXPECT_EQ(number, ++counter) << line;
        EXPECT_GE(quads, lastQuads) << line;
        lastQuads = quads;
    }
    EXPECT_EQ(seen, titles);
    EXPECT_EQ(sink.myAlbedos, counter);
    // The total is taken from the world itself, because a dump that left out a material could
    // still number its lines without a gap.
    size_t materials = world->myWorld.myMaterials.size() + world->myReactorShield.myMaterials.size() +
                       world->myDoorLeft.myMaterials.size() + world->myDoorRight.myMaterials.size() +
                       world->myAirlockDoorLeft.myMaterials.size() + world->myAirlockDoorRight.myMaterials.size();
    for (const auto& core : world->myCores) {
        materials += core.myMaterials.size();
    }
    EXPECT_EQ(counter, materials);
}

}  // namespace
