/*
 * Checks how a grid of cells becomes a level. A corner point where four cells meet gets a kind and
 * a four-bit mask; these choose a part and a number of quarter turns, and the brushes of that part
 * yield meshes, lights and entities. Transform, classification and colour cache are tested alone,
 * while the other tests run on small brush worlds, many of them saved as libraries in a temporary
 * folder. Materials, doors, the class table and the random generator are global, so tests load,
 * seed or restore them and the fixture clears the doors.
 */
#include <cmath>
#include <cstring>

#include <gtest/gtest.h>

#include "model/CellClasses.h"
#include "model/Door.h"
#include "support/LogCapture.h"
#include "tests/anvil/AnvilTestSupport.h"
#include "vc/anvil/ColourCache.h"
#include "vc/anvil/Corner.h"
#include "vc/anvil/Hammer.h"
#include "vc/anvil/Transform.h"
#include "vc/world/PresentationRandom.h"

using namespace dwek::vc::anvil;
using zolde::world::Brush;
using zolde::world::Material;
using zolde::world::World;

namespace {

core::Vec3f v(float x, float y, float z) {
    return core::Vec3f{x, y, z};
}

// Builds an uncompressed 24-bit TGA of one colour: an 18-byte header, then the pixels in B, G, R
// order. The high bytes of width and height stay zero, so sizes up to 255 work. A 4 x 2 image
// takes 18 + 4 * 2 * 3 = 42 bytes.
std::string tga(unsigned w, unsigned h, uint8_t r, uint8_t g, uint8_t b) {
    std::string bytes(18, '\0');
    bytes[2] = 2;
    bytes[12] = char(w);
    bytes[14] = char(h);
    bytes[16] = 24;
    for (unsigned i = 0; i < w * h; ++i) {
        bytes += char(b);
        bytes += char(g);
        bytes += char(r);
    }
    return bytes;
}

TEST(TransformTest, ScalesTurnsAndMoves) {
    // The point is scaled, turned and then moved: (8, 4, 0) * 0.25 is (2, 1, 0), and adding (16,
    // 0, 32) gives (18, 1, 32). With one turn (2, 1, 0) becomes (0, 1, -2), which ends at (16, 1,
    // 30).
    core::Vec3f p = transformPoint(0, 0.25f, v(16, 0, 32), v(8, 4, 0));
    EXPECT_EQ(p, v(18, 1, 32));
    struct Case {
        uint8_t turns;
        core::Vec3f expected;
    };
    // One turn takes +x to -z and +z to +x.
    const Case cases[] = {
        {1, v(16, 1, 30)},
        {2, v(14, 1, 32)},
        {3, v(16, 1, 34)},
    };
    for (const Case& c : cases) {
        core::Vec3f q = transformPoint(c.turns, 0.25f, v(16, 0, 32), v(8, 4, 0));
        // x and z carry the rounding of the turn and get a tolerance; y is just scaled and moved,
        // so it is compared exactly.
        EXPECT_NEAR(q.x, c.expected.x, 1e-5f) << int(c.turns);
        EXPECT_EQ(q.y, c.expected.y) << int(c.turns);
        EXPECT_NEAR(q.z, c.expected.z, 1e-5f) << int(c.turns);
    }
    // A quarter turn in float has a cosine slightly off zero, and that remainder stays in z. Code
    // that compares turned points must allow for it.
    core::Vec3f z = rotateVector(1, v(0, 0, 1));
    EXPECT_NEAR(z.x, 1.0f, 1e-6f);
    EXPECT_NEAR(z.z, 0.0f, 1e-6f);
    EXPECT_NE(z.z, 0.0f) << "quarter turns are not snapped";
}

// Corner (x, y) covers the cells from (x, y) to (x + 1, y + 1). For the blue, airlock and reactor
// kinds a mask bit marks a solid cell: the diagonal grid has (5, 5) and (6, 6) open, which leaves
// bits 1 and 2, so 6. For the equipment kind it marks an interior cell, one with no solid cell
// around it: in the 3 x 3 room that is (5, 5) alone, so 1.
TEST(CornerTest, Classification) {
    using dwek::model::Grid;
    struct Case {
        const char* name;
        Grid grid;
        uint32_t x, y;
        int kind;
        uint8_t mask;
    };
    Grid solid = test::gridFrom({});
    // A 3 x 3 room whose centre (5, 5) is interior.
    Grid room = test::gridFrom({"...", "...", "..."}, 4, 4);
    // Cells 3 to 7 are open both ways, so the four cells at corner (4, 4) are interior and the
    // mask is 15. For the blue kind the same 15 means four solid cells.
    Grid big = test::gridFrom({".....", ".....", ".....", ".....", "....."}, 3, 3);
    Grid diagonal = test::gridFrom({".#", "#."}, 5, 5);
    Grid airlock = diagonal;
    // Cells are numbered x + 33 * y, so (6, 6) is 204. Bit 31 is set on top of that number and
    // must not keep the cell from being recognised.
    airlock.myStart = 0x80000000u | (6 + 33 * 6);
    Grid both = diagonal;
    // Start (5, 5) and reactor (6, 6) both touch this corner, so the result shows which one wins.
    both.myStart = 5 + 33 * 5;
    both.myReactor = 6 + 33 * 6;
    Grid reactor = diagonal;
    // This reactor cell, (6, 5), is solid: the kind follows from the cell's position, whether or
    // not it is open.
    reactor.myReactor = 6 + 33 * 5;
    const Case cases[] = {
        {"all solid", solid, 10, 10, Corner::T_BLUE, 15},
        {"one interior cell", room, 5, 5, Corner::T_EQUIPMENT, 1},
        {"inside a room", big, 4, 4, Corner::T_EQUIPMENT, 15},
        {"diagonal", diagonal, 5, 5, Corner::T_BLUE, 6},
        {"start cell, bit 31 masked", airlock, 5, 5, Corner::T_AIRLOCK, 6},
        {"start beats reactor", both, 5, 5, Corner::T_AIRLOCK, 6},
        {"reactor", reactor, 5, 5, Corner::T_REACTOR, 6},
        {"border", solid, 0, 0, Corner::T_BLUE, 15},
    };
    for (const Case& c : cases) {
        Corner corner;
        corner.classify(c.grid, c.x, c.y);
        EXPECT_EQ(corner.myKind, c.kind) << c.name;
        EXPECT_EQ(corner.myMask, c.mask) << c.name;
    }
}

TEST(ColourCacheTest, AveragesOnceAndCachesFailures) {
    testsupport::TempDir dir;
    ASSERT_TRUE(testsupport::writeFile(dir.file("red.tga"), tga(4, 2, 200, 100, 50)));
    // Two pixels, one made black below and one (255, 0, 10): the red mean of 127.5 rounds up to
    // 128, which is 0x80, and blue becomes 5.
    std::string half = tga(2, 1, 255, 0, 10);
    half[18] = char(0);  // first pixel (B, G, R) becomes black
    half[19] = char(0);
    half[20] = char(0);
    ASSERT_TRUE(testsupport::writeFile(dir.file("half.tga"), half));
    // Names are passed without the extension. The result is ARGB with full alpha: 200, 100 and 50
    // are C8, 64 and 32.
    EXPECT_EQ(averageTgaColour(dir.file("red").c_str()), 0xFFC86432u);
    EXPECT_EQ(averageTgaColour(dir.file("half").c_str()), 0xFF800005u);
    ColourCache cache;
    EXPECT_EQ(cache.get(dir.file("red").c_str()), 0xFFC86432u);
    // With the file gone, the right answer can come from the cache alone.
    std::filesystem::remove(dir.file("red.tga"));
    EXPECT_EQ(cache.get(dir.file("red").c_str()), 0xFFC86432u) << "read once per name";
    // A failed read gives 0, which differs from even a black image, since an averaged colour
    // carries FF as its alpha.
    EXPECT_EQ(cache.get(dir.file("missing").c_str()), 0u);
    ASSERT_TRUE(testsupport::writeFile(dir.file("missing.tga"), tga(1, 1, 9, 9, 9)));
    EXPECT_EQ(cache.get(dir.file("missing").c_str()), 0u) << "a failure is cached too";
}

// Part libraries made in the test: each named group holds one box.
class HammerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The three materials cover the cases a face can meet: default is not drawn, wall is
        // drawn, and lamp is drawn and also emits the average colour of glow.tga, 0xFFC86432.
        ASSERT_TRUE(testsupport::writeFile(myDir.file("materials.txt"),
                                           "material\r\n{\r\nmyName default\r\nmyAlbedo nodraw\r\n}\r\n"
                                           "material\r\n{\r\nmyName wall\r\nmyAlbedo wall\r\n}\r\n"
                                           "material\r\n{\r\nmyName lamp\r\nmyAlbedo wall\r\nmyEmit glow\r\n}\r\n"));
        ASSERT_TRUE(testsupport::writeFile(myDir.file("wall.tga"), tga(8, 8, 1, 2, 3)));
        ASSERT_TRUE(testsupport::writeFile(myDir.file("glow.tga"), tga(2, 2, 200, 100, 50)));
        // The library names are relative, so the temporary folder must be the current one from
        // here on.
        myHere = std::make_unique<test::ScopedCurrentPath>(myDir.path());
        for (int i = 0; i < 5; ++i)
            myPaths[i] = myNames[i].c_str();
    }
    // The previous directory is restored while myDir still exists. Doors live in a global list and
    // would otherwise carry over into the next test.
    void TearDown() override {
        myHere.reset();
        dwek::model::DOORS.clear();
    }

    struct Group {
        const char* name;
        const char* func = "func_world";
    };

    // A library where every named group holds a box with a lamp on top.
    void writeLibrary(int index, const std::vector<const char*>& names) {
        // Material::find below needs the materials loaded first.
        Material::loadAll();
        World world(nullptr, nullptr);
        // Groups are numbered from 1 in the order of the names. A name given twice makes two
        // groups, which Part takes as two variants.
        uint32_t groupId = 0;
        for (const char* name : names) {
            ++groupId;
            // The box reaches from y = 4 to 8 in part units, so at the scale of 0.25 used by the
            // tests its top lies at 2.
            Brush* b = world.createBrush(v(-4, 4, -4), v(4, 8, 4));
            zolde::world::SideTexture t;
            t.myMaterial = Material::find("wall");
            // Puts wall on the whole brush; setSideTexture then replaces side 1, the top, with
            // lamp. In the other order the lamp would be overwritten.
            world.setBrushTexture(b->myId, t);
            t.myMaterial = Material::find("lamp");
            world.setSideTexture(&b->mySides[1], t);
            world.setGroup(b->myId, groupId);
            world.group(groupId).myName.assign(name);
        }
        ASSERT_TRUE(world.save(myNames[index].c_str()));
    }

    void writeAllParts() {
        // The number is the position in myNames, so the libraries must stay in the order in which
        // Hammer takes its five paths.
        writeLibrary(0, {"empty", "corner", "side", "invcorner", "opposing", "door_left", "door_right", "door_frame"});
        writeLibrary(1, {"corner", "side", "invcorner"});
        writeLibrary(2, {"airlock_side", "airlock_invcorner", "airlock_door_left", "airlock_door_right"});
        writeLibrary(3, {"reactor_corner", "reactor_shield"});
        writeLibrary(4, {"data", "coolant", "sentry"});
    }

    // Compares points exactly, which works because the tile points looked up here are whole
    // numbers. Where several placements share a point the first is returned. The pointer leads
    // into the hammer's own list, so it must not outlive the hammer.
    const Hammer::Placement* placementAt(const Hammer& hammer, const core::Vec3f& point) {
        for (const Hammer::Placement& p : hammer.myPlacements) {
            if (p.point == point)
                return &p;
        }
        return nullptr;
    }

    testsupport::TempDir myDir;
    std::unique_ptr<test::ScopedCurrentPath> myHere;
    // myPaths points into these strings, so they must not change after SetUp.
    std::string myNames[5] = {"blue.zolde", "equipment.zolde", "airlock.zolde", "reactor.zolde", "cores.zolde"};
    const char* myPaths[5];
};

TEST_F(HammerTest, TheTablePicksPartAndTurnsPerKindAndMask) {
    writeAllParts();
    struct Case {
        const char* name;
        dwek::model::Grid grid;
        core::Vec3f point;
        const char* part;  // null: nothing placed there
        uint8_t turns;
    };
    dwek::model::Grid diagonal = test::gridFrom({".#", "#."}, 5, 5);
    dwek::model::Grid airlock = diagonal;
    // Start cell (5, 5) turns the same diagonal, mask 6, into the airlock kind, for which no part
    // is placed.
    airlock.myStart = 5 + 33 * 5;
    dwek::model::Grid room = test::gridFrom({"...", "...", "..."}, 4, 4);
    dwek::model::Grid open = test::gridFrom({"..", ".."}, 5, 5);
    dwek::model::Grid bend = test::gridFrom({"..", ".#"}, 5, 5);
    dwek::model::Grid reactor = open;
    reactor.myReactor = 6 + 33 * 6;  // solid mask 0: no reactor part
    // Corner n lies at 16 * (n + 1), so 96 is corner 5 and 80 is corner 4. Around the open square,
    // corner (4, 4) has just (5, 5) open: mask 7, an invcorner with one turn. In bend just (6, 6)
    // is solid: mask 8, a corner with three turns.
    const Case cases[] = {
        {"blue opposing", diagonal, v(96, 0, 96), "opposing", 0},
        {"airlock diagonal", airlock, v(96, 0, 96), nullptr, 0},
        {"equipment corner", room, v(96, 0, 96), "corner", 1},
        {"blue empty", open, v(96, 0, 96), "empty", 0},
        {"blue invcorner around the square", open, v(80, 0, 80), "invcorner", 1},
        {"blue corner", bend, v(96, 0, 96), "corner", 3},
        {"reactor with no solid cell", reactor, v(96, 0, 96), nullptr, 0},
    };
    for (const Case& c : cases) {
        Hammer hammer(0.25f);
        hammer.build(myPaths, c.grid);
        const Hammer::Placement* p = placementAt(hammer, c.point);
        if (!c.part) {
            EXPECT_EQ(p, nullptr) << c.name;
            continue;
        }
        ASSERT_NE(p, nullptr) << c.name;
        EXPECT_STREQ(p->part->myName.text(), c.part) << c.name;
        EXPECT_EQ(p->turns, c.turns) << c.name;
    }
}

TEST_F(HammerTest, VariantsComeInGroupOrderAndOneDrawPicksOne) {
    // The name side stands for groups 1 and 3, so variant 1 must hold a brush of group 3.
    writeLibrary(0, {"side", "empty", "side", "door_frame"});
    Material::loadAll();
    World world(nullptr, nullptr);
    world.load(myNames[0].c_str());
    dwektest::LogCapture log;
    Part side;
    side.init(world, "side");
    ASSERT_EQ(side.myVariants.size(), 2u);
    EXPECT_TRUE(log.contains("dwek::vc::anvil::Part::init(): part 'side', variant 0, 1 brushes"));
    EXPECT_TRUE(log.contains("dwek::vc::anvil::Part::init(): part 'side', variant 1, 1 brushes"));
    EXPECT_EQ(side.myVariants[1]->myGeometry[0]->myGroup, 3);
    for (uint32_t seed : {1u, 2u, 3u, 77u}) {
        dwek::vc::locRandom.seed(seed);
        // The copy starts in the same state, so its next value foretells the one draw, and that
        // value modulo the two variants is the index picked.
        core::XorShift128 copy = dwek::vc::locRandom;
        const Variant* picked = side.random();
        EXPECT_EQ(picked, side.myVariants[copy.next() % 2].get());
    }
    Part none;
    none.init(world, "opposing");
    // A part without variants must return null before it draws; an extra draw would shift the
    // later choices made from the same seed.
    core::XorShift128 before = dwek::vc::locRandom;
    EXPECT_EQ(none.random(), nullptr);
    EXPECT_EQ(dwek::vc::locRandom.w, before.w) << "an empty part draws nothing";
}

TEST_F(HammerTest, AGroupOfOnlyEntitiesGivesNoVariant) {
    Material::loadAll();
    World world(nullptr, nullptr);
    Brush* b = world.createBrush(v(0, 0, 0), v(1, 1, 1));
    // A brush with this func is an entity, not geometry. A group without geometry yields no
    // variant and no log line.
    world.setFunc(b->myId, "props/crate");
    world.setGroup(b->myId, 1);
    world.group(1).myName.assign("empty");
    dwektest::LogCapture log;
    Part part;
    part.init(world, "empty");
    EXPECT_TRUE(part.myVariants.empty());
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(HammerTest, EmittingFacesBecomeLightsOneUnitInFront) {
    writeAllParts();
    dwek::model::Grid grid = test::gridFrom({"...", "...", "..."}, 4, 4);
    Hammer hammer(0.25f);
    hammer.build(myPaths, grid);
    ASSERT_FALSE(hammer.myLights.empty());
    // Door leaves and consoles at the origin make no lights.
    size_t tiles = 0;
    for (const Hammer::Placement& p : hammer.myPlacements)
        tiles += p.point.x != 0.0f ? 1 : 0;
    // Each part holds one box with one lamp face, so there is one light for each placement away
    // from the origin.
    EXPECT_EQ(hammer.myLights.size(), tiles);
    for (const dwek::vc::Light& light : hammer.myLights) {
        // The lamp face lies at y = 8 * 0.25 = 2, and one unit along its normal is 3.
        EXPECT_NEAR(light.position.y, 3.0f, 1e-6f);
        EXPECT_EQ(light.colour, 0xFFC86432u);
        // Turning can leave tiny errors in x and z, so they are rounded before the exact search.
        EXPECT_NE(placementAt(hammer, v(std::round(light.position.x), 0, std::round(light.position.z))), nullptr);
    }
    // The lights share one emit texture, so a single colour is cached.
    EXPECT_EQ(hammer.myColours.myColours.size(), 1u);
}

TEST_F(HammerTest, EntitiesFaceTheirLinkedTarget) {
    struct Case {
        const char* name;
        core::Vec3f target;  // centre of the target box, part units
        bool linked;
        float pitch, yaw;
    };
    const float pi = 3.1415927f;
    // The prop's centre is (0, 10, 0), so a target at (20, 10, 0) lies along +x and gives a yaw of
    // pi / 2. For (20, 30, 5) the offset is (20, 20, 5), yet the result is a full quarter turn of
    // pitch with yaw 0: the angles follow an axis, not the slanted line.
    const Case cases[] = {
        {"ahead along +z", v(0, 10, 20), true, 0.0f, 0.0f}, {"along +x", v(20, 10, 0), true, 0.0f, pi / 2},
        {"above", v(20, 30, 5), true, -1.5707964f, 0.0f},   {"below", v(-3, 2, 5), true, 1.5707964f, 0.0f},
        {"not linked", v(20, 10, 0), false, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        {
            // The world has a scope of its own, so it is gone before Hammer loads the saved file.
            Material::loadAll();
            World world(nullptr, nullptr);
            // The floor is plain geometry. Without it the group would hold entities alone and give
            // no variant, so nothing would be placed.
            Brush* floor = world.createBrush(v(-32, -4, -32), v(32, 0, 32));
            Brush* prop = world.createBrush(v(-2, 8, -2), v(2, 12, 2));
            Brush* decoy = world.createBrush(v(-2, 100, -2), v(2, 104, 2));
            Brush* target = world.createBrush(c.target - v(1, 1, 1), c.target + v(1, 1, 1));
            world.setFunc(prop->myId, "props/lamp");
            world.setFunc(target->myId, "func_target");
            world.setFunc(decoy->myId, "props/other");
            for (Brush* b : {floor, prop, target, decoy})
                world.setGroup(b->myId, 1);
            world.group(1).myName.assign("empty");
            world.toggleLink(prop, decoy);  // not a target: passed over
            // The prop is the second argument here but the first in the decoy's link, so the
            // target must be found from the far end of a link too.
            if (c.linked)
                world.toggleLink(target, prop);
            ASSERT_TRUE(world.save(myNames[0].c_str()));
        }
        Hammer hammer(0.25f);
        hammer.build(myPaths, test::gridFrom({"..", ".."}, 5, 5));
        // Just one corner of this grid gets the empty part, so prop, decoy and target come out
        // once each. The prop's height is 10 * 0.25 = 2.5.
        ASSERT_EQ(hammer.myEntities.size(), 3u) << c.name;
        const Entity& e = hammer.myEntities[0];
        EXPECT_STREQ(e.className, "props/lamp") << c.name;
        EXPECT_EQ(e.position, v(96, 2.5f, 96)) << c.name;
        EXPECT_NEAR(e.angles.x, c.pitch, 1e-6f) << c.name;
        EXPECT_NEAR(e.angles.y, c.yaw, 1e-6f) << c.name;
        EXPECT_EQ(e.angles.z, 0.0f) << c.name;
    }
}

TEST_F(HammerTest, DoorFramesTurnWithTheCellClassAndSkipTheAirlock) {
    writeAllParts();
    dwek::model::Grid grid = test::gridFrom({"#.#", "...", "#.#", "#.#"}, 5, 5);
    // (6, 6) is a crossing, (6, 7) a corridor along z, (6, 8) the airlock.
    const uint32_t turned = 6 + 33 * 6, straight = 6 + 33 * 7, lock = 6 + 33 * 8;
    const uint8_t turnedMask = grid.neighbourMask(6, 6, 0);
    // The class table is global. The entry for the crossing is set to 1 so that the expected turn
    // does not depend on its contents, and it is put back right after the build, before a failed
    // ASSERT could end the test.
    const uint8_t saved = dwek::model::FLAGS256_CLASSES[turnedMask];
    dwek::model::FLAGS256_CLASSES[turnedMask] = 1;
    dwek::model::Door::create(turned, true, false);
    dwek::model::Door::create(straight, false, false);
    grid.myAirlock = dwek::model::Door::create(lock, false, true);
    Hammer hammer(0.25f);
    hammer.build(myPaths, grid);
    dwek::model::FLAGS256_CLASSES[turnedMask] = saved;
    std::vector<const Hammer::Placement*> frames;
    for (const Hammer::Placement& p : hammer.myPlacements) {
        if (std::strcmp(p.part->myName.text(), "door_frame") == 0)
            frames.push_back(&p);
    }
    // Of the three doors the airlock's gets no frame, and the other two keep the order in which
    // they were created.
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0]->point, dwek::model::cellCenter(turned));
    EXPECT_EQ(frames[0]->turns, 1);
    EXPECT_EQ(frames[1]->point, dwek::model::cellCenter(straight));
    EXPECT_EQ(frames[1]->turns, 0);
}

TEST_F(HammerTest, DoorsWithoutAFramePartAreLoggedNotFatal) {
    writeAllParts();
    // Writes library 0 again with the same parts except door_frame.
    writeLibrary(0, {"empty", "corner", "side", "invcorner", "opposing", "door_left", "door_right"});
    dwek::model::Grid grid = test::gridFrom({"...", "...", "..."}, 4, 4);
    dwek::model::Door::create(5 + 33 * 5, false, false);
    dwek::model::Door::create(5 + 33 * 4, false, false);
    dwektest::LogCapture log;
    dwek::vc::locRandom.seed(5);
    Hammer hammer(0.25f);
    hammer.build(myPaths, grid);
    // The message tells how many doors are left without a frame, and the door leaves are still
    // built.
    EXPECT_TRUE(log.contains(
        "ERROR: dwek::vc::anvil::Hammer::_placeDoorFrames(): no 'door_frame' variant: 2 doors get no frame"));
    EXPECT_FALSE(hammer.myDoorLeft.myMeshes.empty());
}

TEST_F(HammerTest, MissingFilesGiveAnEmptyLevel) {
    Hammer hammer(0.25f);
    // SetUp writes materials and textures but no library, so none of the five paths exists.
    hammer.build(myPaths, test::gridFrom({"...", "...", "..."}, 4, 4));
    EXPECT_TRUE(hammer.myPlacements.empty());
    EXPECT_TRUE(hammer.myWorld.myMeshes.empty());
}

TEST_F(HammerTest, FacesGoToOneMeshPerMaterial) {
    Material::loadAll();
    World world(nullptr, nullptr);
    Brush* b = world.createBrush(v(0, 0, 0), v(64, 64, 64));
    zolde::world::SideTexture t;
    t.myMaterial = Material::find("wall");
    world.setBrushTexture(b->myId, t);
    t.myMaterial = Material::find("lamp");
    world.setSideTexture(&b->mySides[1], t);
    t.myFit = true;
    // t is reused, so its settings add up: side 4 gets the lamp with fit, and side 0 later takes
    // the fit flag along, which has no effect on a face that is not drawn.
    world.setSideTexture(&b->mySides[4], t);
    t.myMaterial = Material::find("default");  // nodraw
    world.setSideTexture(&b->mySides[0], t);
    MeshList list;
    list.addBrush(0.25f, *b, 0, v(0, 0, 0));
    // In order of first use: the lamp top (side 1), then the walls.
    ASSERT_EQ(list.myMeshes.size(), 2u);
    EXPECT_EQ(list.myMeshes[0]->myMaterial, Material::find("lamp"));
    const auto& lamp = list.myMeshes[0]->myMesh;
    // Sides 1 and 4 give the lamp 2 * 4 = 8 vertices, sides 2, 3 and 5 give the wall 3 * 4 = 12,
    // and together they make 4 + 6 = 10 triangles.
    EXPECT_EQ(lamp.numVertices(), 8u);
    EXPECT_EQ(list.myMeshes[1]->myMesh.numVertices(), 12u);
    const std::vector<uint32_t> expected = {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7};
    EXPECT_EQ(std::vector<uint32_t>(lamp.indices(), lamp.indices() + lamp.myIndices.myCount), expected);
    // Side 1 takes the first four vertices, so the fitted side 4 starts at index 4.
    const dwek::vc::BumpVertex* fit = lamp.myVertices.myData + 4;
    EXPECT_EQ(fit[0].uv, (core::Vec2f{0, 0}));
    EXPECT_EQ(fit[1].uv, (core::Vec2f{0, 1}));
    EXPECT_EQ(fit[2].uv, (core::Vec2f{1, 1}));
    EXPECT_EQ(fit[3].uv, (core::Vec2f{1, 0}));
    EXPECT_EQ(fit[0].normal, v(0, 0, 1));
    EXPECT_EQ(list.triangleCount(), 10u);
    // Fitted and unfitted faces get their coordinates in different ways, but both must end with
    // tangents of unit length.
    for (const auto& mesh : list.myMeshes) {
        for (unsigned i = 0; i < mesh->myMesh.numVertices(); ++i) {
            const dwek::vc::BumpVertex& vertex = mesh->myMesh.myVertices.myData[i];
            EXPECT_NEAR(vertex.tangent.length(), 1.0f, 1e-5f);
            EXPECT_NEAR(vertex.binormal.length(), 1.0f, 1e-5f);
        }
    }
}

}  // namespace
