/*
 * Checks how worlds are written to and read from text documents. Some tests fill a TextContext by
 * hand to feed in missing or odd values, others save a world and load it again, and two run the
 * part library generator and compare files byte for byte. Brushes, groups and links are stored by
 * class name, id and member name, and links are turned back into brush pointers on loading. Sides
 * refer to materials in a library shared by all worlds, so the library must be filled before a
 * world is used.
 */
#include <gtest/gtest.h>

#include "persist/TextContext.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "tests/world/WorldTestSupport.h"
#include "tools/worldgen/PartLibraries.h"
#include "zolde/world/World.h"

using namespace zolde::world;

namespace {

core::Vec3f v(float x, float y, float z) {
    return core::Vec3f{x, y, z};
}

class WorldDocumentTest : public ::testing::Test {
protected:
    void SetUp() override { test::makeMaterial("default"); }
    void TearDown() override { Material::deleteAll(); }
    testsupport::TempDir myDir;
};

TEST_F(WorldDocumentTest, ABrushWithoutMembersReadsAsDefaults) {
    persist::TextContext context;
    // An unrelated member makes the object exist in the context while each member the brush reads
    // is missing.
    context.setString("zolde::world::Brush", 4, "somethingElse", "x");
    Brush b(4, context);
    EXPECT_EQ(b.myId, 4u);
    for (const core::Vec3f& p : b.myVertices)
        EXPECT_EQ(p, v(0, 0, 0));
    for (int s = 0; s < 6; ++s) {
        // With no indexes stored, each corner of each side refers to vertex 0.
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(b.vertexIndex(s, c), 0);
        ASSERT_NE(b.mySides[s].myTexture.myMaterial, nullptr);
        EXPECT_STREQ(b.mySides[s].myTexture.myMaterial->get("myName"), "default");
    }
    EXPECT_EQ(b.myGroup, 0);
    EXPECT_STREQ(b.myFunc.text(), "func_world");
    EXPECT_TRUE(b.myAdditive);
}

TEST_F(WorldDocumentTest, FlagsReadAsNonZeroAndWriteAsZeroOrOne) {
    persist::TextContext context;
    // One string holds both mirror flags, u first: "0 7" reads as off and on and is written back
    // as "0 1".
    context.setString("zolde::world::Brush", 1, "myMirror[2]", "0 7");
    context.setInt("zolde::world::Brush", 1, "myFit[2]", 5);
    context.setInt("zolde::world::Brush", 1, "myAdditive", 0);
    // 259 is 256 + 3, so 3 remains in 8 bits.
    context.setInt("zolde::world::Brush", 1, "myRotation[2]", 259);
    Brush b(1, context);
    EXPECT_FALSE(b.mySides[2].myTexture.myMirrorU);
    EXPECT_TRUE(b.mySides[2].myTexture.myMirrorV);
    EXPECT_TRUE(b.mySides[2].myTexture.myFit);
    EXPECT_FALSE(b.myAdditive);
    EXPECT_EQ(b.mySides[2].myTexture.myRotation, 3) << "kept in 8 bits";
    persist::TextContext out;
    b.write(out);
    EXPECT_STREQ(out.getString("zolde::world::Brush", 1, "myMirror[2]", ""), "0 1");
    EXPECT_EQ(out.getInt("zolde::world::Brush", 1, "myFit[2]", -1), 1);
    EXPECT_EQ(out.getInt("zolde::world::Brush", 1, "myAdditive", -1), 0);
}

TEST_F(WorldDocumentTest, VertexIndexesOutsideTheBrushFallBackToTheFirst) {
    dwektest::LogCapture log;
    persist::TextContext context;
    // Valid indexes are 0 to 7. Both 9 and -1 become 0, while 7, the largest valid one, is kept.
    context.setInt("zolde::world::Brush", 1, "mySideVertices[3][2]", 9);
    context.setInt("zolde::world::Brush", 1, "mySideVertices[3][1]", -1);
    context.setInt("zolde::world::Brush", 1, "mySideVertices[3][0]", 7);
    Brush b(1, context);
    EXPECT_EQ(b.vertexIndex(3, 0), 7);
    EXPECT_EQ(b.vertexIndex(3, 1), 0);
    EXPECT_EQ(b.vertexIndex(3, 2), 0);
    EXPECT_TRUE(log.countContaining("vertex index 9 outside 0-7") > 0);
}

TEST_F(WorldDocumentTest, GroupsAreCreatedOnDemandAndNamedUnnamed) {
    World world(nullptr, nullptr);
    Group& g = world.group(7);
    EXPECT_EQ(g.myId, 7u);
    EXPECT_STREQ(g.myName.text(), "unnamed");
    // The second call must return the existing group, not a new one.
    EXPECT_EQ(&world.group(7), &g);

    // Group 2 has no "myName" member of its own.
    persist::TextContext context;
    context.setString("zolde::world::Group", 1, "myName", "side");
    context.setString("zolde::world::Group", 2, "other", "x");
    ASSERT_TRUE(context.save(myDir.file("groups.zolde").c_str()));
    world.load(myDir.file("groups.zolde").c_str());
    // Group 7 from before the load is gone; only the two groups in the file remain.
    ASSERT_EQ(world.myGroups.size(), 2u);
    EXPECT_STREQ(world.myGroups[1]->myName.text(), "side");
    EXPECT_STREQ(world.myGroups[2]->myName.text(), "unnamed");
}

TEST_F(WorldDocumentTest, SaveLoadRoundTripsAndLoadReplacesTheContents) {
    World world(nullptr, nullptr);
    Brush* a = world.createBrush(v(0, 0, 0), v(64, 64, 8));
    Brush* target = world.createBrush(v(0, 0, 32), v(4, 4, 36));
    // The texts, group, link and side texture set here differ from the defaults, so a member lost
    // in saving or loading shows up below.
    world.setFunc(target->myId, "func_target");
    world.setFunc(a->myId, "props/crate");
    world.setGroup(a->myId, 4);
    world.setGroup(target->myId, 4);
    world.group(4).myName.assign("empty");
    world.toggleLink(a, target);
    SideTexture t;
    t.myMaterial = Material::find("default");
    t.myOffset[0] = 0.5f;
    t.myDiagonal = true;
    world.setSideTexture(&a->mySides[1], t);
    const std::string first = myDir.file("a.zolde");
    const std::string second = myDir.file("b.zolde");
    ASSERT_TRUE(world.save(first.c_str()));

    World loaded(nullptr, nullptr);
    test::makeMaterial("default");
    loaded.load(first.c_str());
    // Loading twice shows that the contents are replaced: adding to them would give four brushes
    // instead of two.
    loaded.load(first.c_str());
    ASSERT_EQ(loaded.myBrushes.size(), 2u);
    ASSERT_EQ(loaded.myLinks.size(), 1u);
    ASSERT_EQ(loaded.myGroups.size(), 1u);
    const Brush& la = *loaded.myBrushes[1];
    EXPECT_STREQ(la.myFunc.text(), "props/crate");
    EXPECT_EQ(la.myGroup, 4);
    EXPECT_EQ(la.mySides[1].myTexture.myOffset[0], 0.5f);
    EXPECT_TRUE(la.mySides[1].myTexture.myDiagonal);
    EXPECT_EQ(la.mySides[5].myNormal, v(1, 0, 0));
    // The link must end at the loaded world's own brush, looked up by the stored id 2.
    EXPECT_EQ(loaded.myLinks[1]->mySecond, loaded.myBrushes[2].get());
    ASSERT_TRUE(loaded.save(second.c_str()));
    // Comparing the files also covers members that are not checked one by one above.
    EXPECT_EQ(testsupport::readFile(first), testsupport::readFile(second));
}

TEST_F(WorldDocumentTest, EveryPartLibraryLoadsAndSavesByteForByte) {
    std::filesystem::create_directories(myDir.file("textures"));
    std::filesystem::create_directories(myDir.file("zoldeworld"));
    ASSERT_TRUE(worldgen::writeAll(myDir.path()));
    // The library names are relative paths, and loadAll reads from the working folder, so both
    // need the generated tree as current folder.
    test::ScopedCurrentPath here(myDir.path());
    for (const std::string& name : worldgen::libraryNames()) {
        // Must be repeated for each library: the world of the previous round empties the material
        // library when it is destroyed.
        Material::loadAll();
        World world(nullptr, nullptr);
        world.load(name.c_str());
        EXPECT_FALSE(world.myBrushes.empty()) << name;
        ASSERT_TRUE(world.save("copy.zolde")) << name;
        EXPECT_EQ(testsupport::readFile(name), testsupport::readFile("copy.zolde")) << name;
    }
}

TEST_F(WorldDocumentTest, TheGeneratorWritesTheSameBytesEveryTime) {
    testsupport::TempDir other;
    // Two separate folders are filled so that the second run cannot simply find the files of the
    // first.
    for (const testsupport::TempDir* dir : {&myDir, &other}) {
        std::filesystem::create_directories(dir->file("textures"));
        std::filesystem::create_directories(dir->file("zoldeworld"));
        ASSERT_TRUE(worldgen::writeAll(dir->path()));
    }
    size_t files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(myDir.path())) {
        if (!entry.is_regular_file())
            continue;
        std::string name = std::filesystem::relative(entry.path(), myDir.path()).string();
        EXPECT_EQ(testsupport::readFile(entry.path().string()), testsupport::readFile(other.file(name))) << name;
        ++files;
    }
    // The count keeps the loop from passing on an empty or incomplete folder.
    EXPECT_EQ(files, 1 + 5 + worldgen::textures().size());
}

TEST_F(WorldDocumentTest, LinksToMissingBrushesKeepANullEndAndAreNotSaved) {
    persist::TextContext context;
    // This member is enough to make brush 1 exist. No brush 9 is stored, so the second end of the
    // link cannot be resolved.
    context.setInt("zolde::world::Brush", 1, "myGroup", 0);
    context.setInt("zolde::world::Link", 1, "myFirst", 1);
    context.setInt("zolde::world::Link", 1, "mySecond", 9);
    ASSERT_TRUE(context.save(myDir.file("links.zolde").c_str()));
    // No feedback target: the world still saves and reports through the log.
    World world(nullptr, nullptr);
    world.load(myDir.file("links.zolde").c_str());
    ASSERT_EQ(world.myLinks.size(), 1u);
    EXPECT_EQ(world.myLinks[1]->mySecond, nullptr);
    dwektest::LogCapture log;
    // Leaving out the broken link does not count as a failure: save still returns true, and the
    // reloaded file has the brush but no link.
    EXPECT_TRUE(world.save(myDir.file("saved.zolde").c_str()));
    EXPECT_TRUE(log.contains("ERROR: zolde::world::World::save(): link 1 has a missing end and is not saved"));
    World again(nullptr, nullptr);
    again.load(myDir.file("saved.zolde").c_str());
    EXPECT_TRUE(again.myLinks.empty());
    EXPECT_EQ(again.myBrushes.size(), 1u);
}

// Counts the messages a world sends to its feedback target; the text itself is checked through the
// log.
struct EchoCounter : IFeedback {
    void echo(const char*) override { ++myCount; }
    int myCount = 0;
};

TEST_F(WorldDocumentTest, SidesWithoutMaterialSaveAsDefault) {
    EchoCounter feedback;
    World world(nullptr, &feedback);
    Brush* b = world.createBrush(v(0, 0, 0), v(1, 1, 1));
    // Only one side loses its material, and the single echo below shows that one message is sent
    // for it.
    b->mySides[2].myTexture.myMaterial = nullptr;
    dwektest::LogCapture log;
    EXPECT_TRUE(world.save(myDir.file("m.zolde").c_str()));
    EXPECT_TRUE(log.countContaining("brush 1 has sides without material") > 0);
    EXPECT_EQ(feedback.myCount, 1);
    persist::TextContext context;
    // Read as a plain document, because a loaded world would not show which name was written.
    ASSERT_TRUE(context.load(myDir.file("m.zolde").c_str(), true, false));
    EXPECT_STREQ(context.getString("zolde::world::Brush", 1, "myMaterial[2]", ""), "default");
}

TEST_F(WorldDocumentTest, SavingToAnUnwritablePlaceFails) {
    World world(nullptr, nullptr);
    world.createBrush(v(0, 0, 0), v(1, 1, 1));
    dwektest::LogCapture log;
    // Saving does not create missing folders; it logs the failure and returns false.
    EXPECT_FALSE(world.save(myDir.file("no/such/folder/x.zolde").c_str()));
    EXPECT_TRUE(log.countContaining("zolde::world::World::save(): could not write") > 0);
}

TEST_F(WorldDocumentTest, AMissingFileGivesAnEmptyWorld) {
    World world(nullptr, nullptr);
    world.createBrush(v(0, 0, 0), v(1, 1, 1));
    // A failed load still clears what the world held before, so the brush created above is gone.
    world.load(myDir.file("absent.zolde").c_str());
    EXPECT_TRUE(world.myBrushes.empty());
    EXPECT_TRUE(world.myGroups.empty());
}

// The library belongs to no single world: destroying an empty one clears it while another is still
// alive. Code that needs materials after a world has gone must load them again.
TEST_F(WorldDocumentTest, DestroyingAnyWorldEmptiesTheMaterialLibrary) {
    World keeper(nullptr, nullptr);
    ASSERT_NE(Material::find("default"), nullptr);
    { World gone(nullptr, nullptr); }
    EXPECT_EQ(Material::head(), nullptr);
}

}  // namespace
