/*
 * Exercises brushes through the world that owns them: building a box, moving and turning it, and
 * the bookkeeping of ids, groups and links. A brush holds eight vertices and six sides; the sides
 * point at the vertices and carry planes that must follow each change. The world hands out ids,
 * drops links and emptied groups together with a brush, and repeats edits on the world chained
 * behind it. The fixture creates the "default" material before a test body runs and deletes the
 * materials afterwards.
 */
#include <gtest/gtest.h>

#include "support/LogCapture.h"
#include "tests/world/WorldTestSupport.h"
#include "zolde/world/World.h"

using namespace zolde::world;

namespace {

core::Vec3f v(float x, float y, float z) {
    return core::Vec3f{x, y, z};
}

class BrushTest : public ::testing::Test {
protected:
    void SetUp() override { test::makeMaterial("default"); }
    void TearDown() override { Material::deleteAll(); }
    World myWorld{nullptr, nullptr};
};

TEST_F(BrushTest, BoxHasTheBitOrderedVerticesAndTheSideTable) {
    Brush* b = myWorld.createBrush(v(0, 0, 0), v(16, 8, 4));
    for (int i = 0; i < 8; ++i) {
        // The vertex number encodes the corner: bit 0 picks the far x, bit 1 the far z and bit 2
        // the far y. Vertex 5 (binary 101) is therefore (16, 8, 0).
        core::Vec3f expected = v((i & 1) ? 16.0f : 0.0f, (i & 4) ? 8.0f : 0.0f, (i & 2) ? 4.0f : 0.0f);
        EXPECT_EQ(b->myVertices[i], expected) << "vertex " << i;
    }
    struct Case {
        core::Vec3f normal;
        float distance;
        int corners[4];
    };
    // A point p on a side satisfies normal . p + distance = 0, so the top at y = 8 has normal (0,
    // 1, 0) and distance -8. Its corners 4, 6, 7, 5 are the vertices with bit 2 set. The corner
    // order is part of the expectation, not just the set.
    const Case cases[6] = {
        {v(0, -1, 0), 0.0f, {2, 0, 1, 3}}, {v(0, 1, 0), -8.0f, {4, 6, 7, 5}}, {v(0, 0, -1), 0.0f, {0, 4, 5, 1}},
        {v(-1, 0, 0), 0.0f, {4, 0, 2, 6}}, {v(0, 0, 1), -4.0f, {6, 2, 3, 7}}, {v(1, 0, 0), -16.0f, {1, 5, 7, 3}},
    };
    for (int s = 0; s < 6; ++s) {
        EXPECT_EQ(b->mySides[s].myNormal, cases[s].normal) << "side " << s;
        EXPECT_EQ(b->mySides[s].myDistance, cases[s].distance) << "side " << s;
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(b->vertexIndex(s, c), cases[s].corners[c]) << "side " << s << " corner " << c;
    }
}

TEST_F(BrushTest, ReversedCornersFailWithAMessageAndTheBrushStays) {
    dwektest::LogCapture log;
    // The first corner has the larger x, so no valid box results. The brush is still added to the
    // world, and recalculating it keeps failing.
    Brush* b = myWorld.createBrush(v(16, 0, 0), v(0, 8, 4));
    EXPECT_TRUE(log.countContaining("zolde::world::Brush::calcVertices(): bad side vertex count") > 0);
    EXPECT_EQ(myWorld.myBrushes.size(), 1u);
    EXPECT_FALSE(b->calcVertices());
}

TEST_F(BrushTest, MovesTouchOnlyTheChosenVertices) {
    struct Case {
        const char* name;
        uint8_t edge;  // 0xff: a side move
        uint8_t sideMask;
        unsigned moved;  // bit per vertex
    };
    // Bit i of moved stands for vertex i. Edge 8 joins vertices 1 and 5, hence 0x22; side bit 1 is
    // the top with vertices 4 to 7, hence 0xf0. A side mask of 0 moves the whole brush, while an
    // edge number of 12 moves nothing.
    const Case cases[] = {
        {"edge 8", 8, 0, 0x22},
        {"top side", 0xff, 0x02, 0xf0},
        {"bottom and top", 0xff, 0x03, 0xff},
        {"whole brush", 0xff, 0x00, 0xff},
        {"edge past the table", 12, 0, 0x00},
    };
    // A new brush per case keeps the moves from adding up.
    for (const Case& c : cases) {
        Brush* b = myWorld.createBrush(v(0, 0, 0), v(16, 8, 4));
        core::Vec3f before[8];
        std::copy(b->myVertices, b->myVertices + 8, before);
        if (c.edge != 0xff)
            b->moveEdge(c.edge, v(1, 2, 3));
        else
            EXPECT_TRUE(b->move(c.sideMask, v(1, 2, 3)));
        for (int i = 0; i < 8; ++i) {
            core::Vec3f expected = (c.moved >> i) & 1 ? before[i] + v(1, 2, 3) : before[i];
            EXPECT_EQ(b->myVertices[i], expected) << c.name << ", vertex " << i;
        }
    }
    // Planes follow the moved vertices.
    Brush* b = myWorld.createBrush(v(0, 0, 0), v(16, 8, 4));
    b->move(0x02, v(0, 2, 0));
    // The top rises from y = 8 to y = 10, so its plane distance goes from -8 to -10.
    EXPECT_EQ(b->mySides[1].myDistance, -10.0f);
}

TEST_F(BrushTest, QuarterTurnsAboutEachAxis) {
    struct Case {
        uint8_t axis;
        core::Vec3f expected;
    };
    // For a pivot at the origin, axis 0 maps (x, y, z) to (x, z, -y), axis 1 to (-z, y, x) and
    // axis 2 to (-y, x, z). An axis outside 0-2 leaves the vertex as it was.
    const Case cases[] = {
        {0, v(1, 3, -2)},
        {1, v(-3, 2, 1)},
        {2, v(-2, 1, 3)},
        {7, v(1, 2, 3)},
    };
    for (const Case& c : cases) {
        Brush* b = myWorld.createBrush(v(0, 0, 0), v(1, 1, 1));
        b->myVertices[0] = v(1, 2, 3);
        b->rotate(v(0, 0, 0), c.axis);
        EXPECT_EQ(b->myVertices[0], c.expected) << "axis " << int(c.axis);
    }
    // About another pivot, and the box's faces turn with it.
    Brush* b = myWorld.createBrush(v(0, 0, 0), v(16, 8, 4));
    b->rotate(v(8, 0, 0), 1);
    // Side 5 faced +x; the turn about axis 1 sends (1, 0, 0) to (0, 0, 1). The pivot shifts
    // positions but not directions.
    EXPECT_EQ(b->mySides[5].myNormal.z, 1.0f);
}

TEST_F(BrushTest, LinksToggleInEitherOrder) {
    Brush* a = myWorld.createBrush(v(0, 0, 0), v(1, 1, 1));
    Brush* b = myWorld.createBrush(v(2, 0, 0), v(3, 1, 1));
    myWorld.toggleLink(a, b);
    ASSERT_EQ(myWorld.myLinks.size(), 1u);
    EXPECT_EQ(myWorld.myLinks.begin()->first, 1u);
    myWorld.toggleLink(a, b);
    EXPECT_TRUE(myWorld.myLinks.empty());
    myWorld.toggleLink(a, b);
    // The pair counts as the same link in either order, so this call removes the link instead of
    // adding a second one.
    myWorld.toggleLink(b, a);
    EXPECT_TRUE(myWorld.myLinks.empty());
    // A brush cannot be linked to itself; the call leaves no link behind.
    myWorld.toggleLink(a, a);
    EXPECT_TRUE(myWorld.myLinks.empty());
}

TEST_F(BrushTest, SpreadGroupsMovesTheKthGroupByKSteps) {
    const uint32_t groups[3] = {2, 5, 9};
    for (uint32_t g : groups) {
        Brush* b = myWorld.createBrush(v(0, 0, 0), v(1, 1, 1));
        myWorld.setGroup(b->myId, g);
    }
    // group() creates a missing entry, so all three groups exist before the spread.
    for (uint32_t g : groups)
        myWorld.group(g);
    Brush* loose = myWorld.createBrush(v(0, 0, 0), v(1, 1, 1));
    loose->myGroup = 77;  // names no group: stays
    // Groups 2, 5 and 9 take places 0, 1 and 2 whatever their ids, so their brushes move by 0, 10
    // and 20. The call with false moves them back.
    myWorld.spreadGroups(true, 10.0f);
    EXPECT_EQ(myWorld.findBrush(1)->myVertices[0].x, 0.0f);
    EXPECT_EQ(myWorld.findBrush(2)->myVertices[0].x, 10.0f);
    EXPECT_EQ(myWorld.findBrush(3)->myVertices[0].x, 20.0f);
    EXPECT_EQ(loose->myVertices[0].x, 0.0f);
    myWorld.spreadGroups(false, 10.0f);
    EXPECT_EQ(myWorld.findBrush(3)->myVertices[0].x, 0.0f);
}

TEST_F(BrushTest, DeletingAndCloning) {
    Brush* a = myWorld.createBrush(v(0, 0, 0), v(1, 1, 1));
    Brush* b = myWorld.createBrush(v(0, 0, 0), v(1, 1, 1));
    myWorld.setGroup(a->myId, 3);
    myWorld.group(3).myName.assign("side");
    myWorld.toggleLink(a, b);

    Brush* clone = myWorld.cloneBrush(*a, v(5, 0, 0));
    EXPECT_EQ(clone->myId, 3u);
    // A clone gets a new id and the new position but does not join the group of its source.
    EXPECT_EQ(clone->myGroup, 0);
    EXPECT_EQ(clone->myVertices[7], a->myVertices[7] + v(5, 0, 0));
    EXPECT_EQ(clone->vertexIndex(4, 0), a->vertexIndex(4, 0));
    // Sides hold pointers to vertices, so a clone must aim them at its own array; copied pointers
    // would still refer to the source brush.
    EXPECT_EQ(clone->mySides[4].myVertices[0], &clone->myVertices[clone->vertexIndex(4, 0)]);

    // The id is passed by reference from the brush that goes: it must not matter.
    myWorld.deleteBrush(a->myId);
    EXPECT_EQ(myWorld.findBrush(1), nullptr);
    EXPECT_TRUE(myWorld.myLinks.empty());
    EXPECT_TRUE(myWorld.myGroups.empty()) << "the group of the last brush goes with it";
    // An id that names no brush is ignored.
    uint32_t missing = 42;
    myWorld.deleteBrush(missing);
    EXPECT_EQ(myWorld.myBrushes.size(), 2u);
}

TEST_F(BrushTest, NextIdIsLargestPlusOne) {
    for (int i = 0; i < 5; ++i)
        myWorld.createBrush(v(0, 0, 0), v(1, 1, 1));
    myWorld.deleteBrush(3);
    myWorld.deleteBrush(4);
    // Gaps are not filled: with 1, 2 and 5 left the next id is 6. Once 6 and 5 are gone the
    // largest is 2, so 3 is handed out again.
    EXPECT_EQ(myWorld.createBrush(v(0, 0, 0), v(1, 1, 1))->myId, 6u);
    myWorld.deleteBrush(6);
    myWorld.deleteBrush(5);
    EXPECT_EQ(myWorld.createBrush(v(0, 0, 0), v(1, 1, 1))->myId, 3u);
    World empty(nullptr, nullptr);
    EXPECT_EQ(empty.createBrush(v(0, 0, 0), v(1, 1, 1))->myId, 1u);
}

TEST_F(BrushTest, ChainedOperationsRepeatOnTheNextWorld) {
    // Both worlds number their brushes from 1, so the id taken from the first world also names the
    // brush in the next one.
    World next(nullptr, nullptr);
    myWorld.myNext = &next;
    Brush* a = myWorld.createBrush(v(0, 0, 0), v(1, 1, 1));
    Brush* b = next.createBrush(v(0, 0, 0), v(1, 1, 1));
    myWorld.toggleAdditive(a->myId);
    EXPECT_FALSE(a->myAdditive);
    EXPECT_FALSE(b->myAdditive);
    Material* red = test::makeMaterial("red");
    SideTexture texture;
    texture.myMaterial = red;
    texture.myRotation = 2;
    myWorld.setBrushTexture(a->myId, texture);
    EXPECT_EQ(b->mySides[3].myTexture.myMaterial, red);
    Material* blue = test::makeMaterial("blue");
    myWorld.replaceMaterial(red, blue);
    EXPECT_EQ(a->mySides[0].myTexture.myMaterial, blue);
    EXPECT_EQ(b->mySides[0].myTexture.myMaterial, blue);
    myWorld.deleteBrush(a->myId);
    EXPECT_TRUE(next.myBrushes.empty());
    // next is destroyed at the end of this body, before the fixture's myWorld, which must not keep
    // pointing at it.
    myWorld.myNext = nullptr;
}

}  // namespace
