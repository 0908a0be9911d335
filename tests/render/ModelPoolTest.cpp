// The model pool over a small model table on the recording device.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "dxut/Texture.h"
#include "platform/record/RecordingDevice.h"
#include "tests/gfx/MemoryFs.h"
#include "tests/gfx/PngBytes.h"
#include "tests/gfx/RecordingFixture.h"
#include "tests/render/MeshFileWriter.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"
#include "vc/render/ModelPool.h"
#include "vc/render/TexturePool.h"

using dwek::vc::ModelPool;

namespace {

std::string lines(const std::vector<std::string>& text) {
    return testsupport::crlfLines(text);
}

// Gives each test a table of six entries, loaded but with no model built yet, and the files those
// entries refer to.
class ModelPoolTest : public gfxtest::RecordingFixture {
protected:
    void SetUp() override {
        RecordingFixture::SetUp();
        // The outermost braces hold the entries. The first crate has three nested blocks of which
        // two name an albedo, so a block with only a shine value must add nothing to the albedo
        // list. The second crate repeats the name with another mesh, and the last entry has no
        // name at all.
        myFiles.myFiles[ModelPool::SOURCE] = lines({
            "{",
            "{",
            "string name crate",
            "asset mesh models/crate.xmesh",
            "asset emit models/crate_e",
            "asset local models/crate_n",
            "{",
            "asset albedo models/crate-01",
            "}",
            "{",
            "float shine 2",
            "}",
            "{",
            "asset albedo models/crate-02",
            "}",
            "}",
            "{",
            "string name crate",
            "asset mesh models/other.xmesh",
            "}",
            "{",
            "string name broken",
            "asset mesh models/broken.xmesh",
            "asset emit models/crate_e",
            "}",
            "{",
            "string name bare",
            "asset mesh models/other.xmesh",
            "asset emit models/none",
            "}",
            "{",
            "string name meshless",
            "}",
            "{",
            "asset mesh models/other.xmesh",
            "}",
            "}",
        });
        myFiles.myFiles["models/crate.xmesh"] = rendertest::meshFile({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, 32, {0, 1, 2});
        // Six indices make two triangles against the single one of crate.xmesh, so the face count
        // tells which file a model came from.
        myFiles.myFiles["models/other.xmesh"] =
            rendertest::meshFile({{0, 0, 0}, {9, 0, 0}, {0, 9, 0}, {9, 9, 0}}, 32, {0, 1, 2, 1, 3, 2});
        // The indices are valid for the one vertex; what sets this mesh apart is its vertex size
        // of 56 where the good meshes have 32.
        myFiles.myFiles["models/broken.xmesh"] = rendertest::meshFile({{0, 0, 0}}, 56, {0, 0, 0});
        myFiles.myFiles["models/crate_e.png"] = gfxtest::pngFile(4, 4, 0x80);
        myFiles.myFiles["models/crate_n.png"] = gfxtest::pngFile(4, 4, 0x80);
        // The table is read here, so it has to be in the file map already.
        ASSERT_TRUE(myModels.myBlock.load(ModelPool::SOURCE));
    }
    // Both pools are emptied before the base class tears down, so that the meshes and textures
    // they hold do not wait for the destruction of the members, which comes later.
    void TearDown() override {
        myModels.clear();
        myTextures.clear();
        RecordingFixture::TearDown();
    }

    dwek::vc::TexturePool myTextures;
    ModelPool myModels;
};

TEST_F(ModelPoolTest, TheFirstEntryOfANameIsBuiltOnceUntilCleared) {
    ModelPool::Model* crate = myModels.find("crate", myTextures, myDevice);
    ASSERT_NE(crate, nullptr);
    // The first of the two "crate" entries: three vertices, one triangle.
    ASSERT_NE(crate->myMesh.myMesh, nullptr);
    EXPECT_EQ(crate->myMesh.myMesh->GetNumFaces(), 1u);
    // The mesh name is put together from the table's path, the entry's name and the field.
    EXPECT_STREQ(crate->myMesh.myName, "models/models.pcp/crate/myMesh");
    ASSERT_EQ(crate->myAlbedos.size(), 2u);
    EXPECT_STREQ(crate->myAlbedos[0].text(), "models/crate-01");
    EXPECT_STREQ(crate->myAlbedos[1].text(), "models/crate-02");
    // The same pointer from the texture pool shows that the model shares the pooled texture rather
    // than loading its own.
    EXPECT_EQ(crate->myEmit, myTextures.find("models/crate_e", myDevice));
    EXPECT_EQ(crate->myLocal, myTextures.find("models/crate_n", myDevice));
    ASSERT_NE(crate->myEmit, nullptr);
    // Albedos are left to their users.
    EXPECT_EQ(myTextures.myTextures.size(), 2u);

    // Emptying the list of opened files first makes the next check strict: a second find must
    // return the same model without touching any file.
    myFiles.myOpens.clear();
    EXPECT_EQ(myModels.find("crate", myTextures, myDevice), crate);
    EXPECT_TRUE(myFiles.myOpens.empty());

    // Clearing drops the models but leaves the two textures in their own pool. The old pointer is
    // not used past this point, as its entry is gone; the name has to be looked up again.
    myModels.clear();
    EXPECT_TRUE(myModels.myModels.empty());
    EXPECT_EQ(myTextures.myTextures.size(), 2u);
    ModelPool::Model* again = myModels.find("crate", myTextures, myDevice);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->myMesh.myMesh->GetNumFaces(), 1u);
}

TEST_F(ModelPoolTest, EntriesThatCannotBeBuiltGiveNullAndAreRetried) {
    struct Case {
        const char* name;
        const char* model;
        std::size_t errors;
    };
    // An unknown or null name is a quiet miss, while an entry that exists but cannot be built logs
    // one error. The broken mesh is listed twice to show that a failure is not remembered.
    const Case cases[] = {
        {"not in the table", "nothing", 0},      {"null name", nullptr, 0},
        {"mesh of the wrong kind", "broken", 1}, {"mesh of the wrong kind, again", "broken", 1},
        {"entry without a mesh", "meshless", 1},
    };
    for (const Case& c : cases) {
        dwektest::LogCapture log;
        myFiles.myOpens.clear();
        EXPECT_EQ(myModels.find(c.model, myTextures, myDevice), nullptr) << c.name;
        EXPECT_TRUE(myModels.myModels.empty()) << c.name;
        EXPECT_EQ(log.countContaining("ERROR"), c.errors) << c.name;
        // The null test must come first, because a std::string cannot be made from a null pointer.
        // The list of opens is emptied for each case, so one open in the second round means the
        // file was really read again.
        if (c.model && std::string(c.model) == "broken") {
            EXPECT_EQ(std::count(myFiles.myOpens.begin(), myFiles.myOpens.end(), "models/broken.xmesh"), 1) << c.name;
        }
    }
    // The emissive texture of the failed entry stays in the texture pool.
    EXPECT_NE(myTextures.myTextures.count(core::String("models/crate_e")), 0u);
}

// A mesh that fails costs the whole model, but a texture that cannot be found only leaves its
// pointer null. This entry also names no local texture and has no nested blocks, hence the null
// local and the empty albedo list.
TEST_F(ModelPoolTest, AMissingEmissiveTextureLeavesTheModelWithout) {
    ModelPool::Model* bare = myModels.find("bare", myTextures, myDevice);
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->myEmit, nullptr);
    EXPECT_EQ(bare->myLocal, nullptr);
    EXPECT_TRUE(bare->myAlbedos.empty());
    EXPECT_EQ(bare->myMesh.myMesh->GetNumFaces(), 2u);
}

}  // namespace
