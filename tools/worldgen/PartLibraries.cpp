/*
 * Generates the material list, the textures and the five part libraries from which levels are put
 * together, out of tables and code alone. writeAll drives it: the material text first, then the
 * textures as TGA files, then one library after another, stopping at the first failure. Textures
 * are drawn pixel by pixel with a fixed seed per image, and the plated ones then get rivets and a
 * normal map. A library is built in a World through a Builder, where variant() opens a group and
 * the boxes made after it join that group. Materials are found by name in a shared library that
 * must be filled before building starts.
 */
#include "tools/worldgen/PartLibraries.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>

#include "core/XorShift128.h"
#include "tools/common/Paint.h"
#include "zolde/world/Material.h"
#include "zolde/world/World.h"

namespace worldgen {

using zolde::world::Brush;
using zolde::world::Material;
using zolde::world::SideTexture;
using zolde::world::World;

namespace {

// Brush sides of a box: 0 bottom, 1 top, 2 -z, 3 -x, 4 +z, 5 +x.
enum Face { BOTTOM = 0, TOP = 1, NEG_Z = 2, NEG_X = 3, POS_Z = 4, POS_X = 5 };

// Part space is four times the level: one cell is 64 units, the ceiling at 64.
const float HALF = 32.0f;
// Height of a room, which is also the width of a cell, so a wall across a full cell is square.
const float HEIGHT = 64.0f;
// Thickness of the floor and ceiling slabs. They lie outside the room, the floor from -4 to 0 and
// the ceiling from 64 to 68, so the room keeps its full height.
const float SLAB = 4.0f;

// Name, albedo, emitting texture and normal map; null leaves the property out. The entries with a
// normal map must match locPlated, whose textures are the ones that get a "_local" image. The
// three console screens share one albedo and differ in what they emit.
const std::vector<MaterialDef> locMaterials = {
    {"default", "textures/nodraw", nullptr, nullptr},
    {"nodraw", "textures/nodraw", nullptr, nullptr},
    {"floor", "textures/floor_plate", nullptr, "textures/floor_plate_local"},
    {"floor_grate", "textures/floor_grate", nullptr, nullptr},
    {"ceiling", "textures/ceiling_panel", nullptr, nullptr},
    {"wall", "textures/wall_blue", nullptr, "textures/wall_blue_local"},
    {"wall_ribbed", "textures/wall_ribbed", nullptr, nullptr},
    {"lamp", "textures/lamp", "textures/lamp_emit", nullptr},
    {"equipment", "textures/equipment", nullptr, nullptr},
    {"equipment_screen", "textures/equipment_screen", "textures/equipment_screen_emit", nullptr},
    {"airlock_wall", "textures/airlock_wall", nullptr, nullptr},
    {"airlock_floor", "textures/airlock_floor", nullptr, nullptr},
    {"reactor", "textures/reactor", "textures/reactor_emit", nullptr},
    {"shield", "textures/shield", nullptr, nullptr},
    {"door_frame", "textures/door_frame", nullptr, nullptr},
    {"door", "textures/door", nullptr, "textures/door_local"},
    {"airlock_door", "textures/airlock_door", nullptr, nullptr},
    {"console_body", "textures/console_body", nullptr, "textures/console_body_local"},
    {"console_data", "textures/console", "textures/console_data_emit", nullptr},
    {"console_coolant", "textures/console", "textures/console_coolant_emit", nullptr},
    {"console_sentry", "textures/console", "textures/console_sentry_emit", nullptr},
};

// The order must match the builders table in writeLibrary, since writeAll uses one index for both.
const std::vector<std::string> locLibraryNames = {
    "zoldeworld/dwek_blue.zolde",    "zoldeworld/dwek_equipment.zolde", "zoldeworld/dwek_airlock.zolde",
    "zoldeworld/dwek_reactor.zolde", "zoldeworld/dwek_cores.zolde",
};

// ---- textures ---------------------------------------------------------------

struct Rgb {
    // Plain ints, so that shading and noise may run below 0 or above 255 until locClamp cuts them
    // off.
    int r, g, b;
};

uint8_t locClamp(int v) {
    return uint8_t(v < 0 ? 0 : v > 255 ? 255 : v);
}

// Calls pixel for one row after another, from left to right, with a single random stream. The seed
// depends on the length of the name alone, so the picture is the same on every run; drawing more
// or fewer random numbers per pixel shifts the noise of all later pixels.
Image locImage(const char* name, uint32_t size, const std::function<Rgb(int, int, core::XorShift128&)>& pixel) {
    Image image;
    image.name = name;
    image.width = size;
    image.height = size;
    image.rgb.resize(size_t(size) * size * 3);
    core::XorShift128 random;
    random.seed(uint32_t(std::strlen(name)) * 2654435761u);
    for (uint32_t y = 0; y < size; ++y) {
        for (uint32_t x = 0; x < size; ++x) {
            Rgb c = pixel(int(x), int(y), random);
            uint8_t* p = &image.rgb[(size_t(y) * size + x) * 3];
            p[0] = locClamp(c.r);
            p[1] = locClamp(c.g);
            p[2] = locClamp(c.b);
        }
    }
    return image;
}

// A whole number from -amplitude to +amplitude: for 6, the remainder of 13 is 0 to 12, and less 6
// that is -6 to 6. The amplitude must not be negative.
int locNoise(core::XorShift128& random, int amplitude) {
    return int(random.next() % uint32_t(2 * amplitude + 1)) - amplitude;
}

// Square plates with a light top-left and dark bottom-right bevel.
std::function<Rgb(int, int, core::XorShift128&)> locPlates(Rgb base, int plate, int noise) {
    // Captures by value, because the returned function outlives this call and its parameters.
    return [=](int x, int y, core::XorShift128& random) {
        int px = x % plate, py = y % plate;
        int shade = 0;
        // The light edge is tested first, so a corner pixel that lies on both a light and a dark
        // edge comes out light.
        if (px == 0 || py == 0)
            shade = 30;
        else if (px == plate - 1 || py == plate - 1)
            shade = -40;
        // One draw shared by the three channels: the noise changes the brightness and leaves the
        // tint nearly alone.
        int n = locNoise(random, noise);
        return Rgb{base.r + shade + n, base.g + shade + n, base.b + shade + n};
    };
}

// A bright centre fading to a dark rim: the shape of every emitting panel.
std::function<Rgb(int, int, core::XorShift128&)> locGlow(Rgb centre, int size) {
    return [=](int x, int y, core::XorShift128&) {
        float cx = (float(x) + 0.5f) / float(size) - 0.5f;
        float cy = (float(y) + 0.5f) / float(size) - 0.5f;
        // Falls from about 1 at the centre to about 0 at the rim. Taking the larger distance makes
        // the fading square, like the panel, and not round.
        float d = 1.0f - 2.0f * std::max(std::fabs(cx), std::fabs(cy));
        // Full brightness from d = 0.65 inwards, 0.45 of it at d = 0.1, and black beyond. At a
        // size of 128 that makes the outer six pixels black on each side.
        float k = d < 0.1f ? 0.0f : std::min(1.0f, 0.35f + d);
        return Rgb{int(float(centre.r) * k), int(float(centre.g) * k), int(float(centre.b) * k)};
    };
}

// The plated materials that have a normal map: their plate size.
struct Plated {
    const char* name;
    // Must equal the plate size given to locPlates for the same texture, or the relief would not
    // line up with the painted bevels.
    int plate;
};
const Plated locPlated[] = {
    {"textures/floor_plate", 32},
    {"textures/wall_blue", 64},
    {"textures/door", 64},
    {"textures/console_body", 32},
};

// Rivets near the corners of every plate of the plated textures, shaded into
// their albedo, and beside each its tangent-space normal map ("<name>_local")
// of the same size: raised plates, sunken seams and domed rivets.
void locAddRivetsAndNormals(std::vector<Image>& images) {
    namespace paint = dwek::tools::paint;
    // Taken before the loop, because the normal maps are appended to the same vector and must not
    // be visited themselves. Images are reached by index, since push_back may move them.
    const size_t count = images.size();
    for (size_t i = 0; i < count; ++i) {
        for (const Plated& p : locPlated) {
            if (images[i].name != p.name)
                continue;
            const int w = int(images[i].width), h = int(images[i].height);
            paint::Canvas relief(w, h);
            const paint::Box all{0, 0, w, h};
            // Starts at 1, which leaves a pixel unchanged: the relief's colour is used below as a
            // factor on the albedo.
            relief.each(all, [&](int x, int y) { relief.colour(x, y) = paint::Rgb{1, 1, 1}; });
            paint::panels(relief, all, p.plate, p.plate, 5, 0.0f);
            // The last two values grow with the plate: 5 and 2.5 for a plate of 32, 9 and 4.5 for
            // one of 64.
            paint::rivets(relief, all, p.plate, p.plate, p.plate / 8 + 1, float(p.plate) / 16.0f + 0.5f);
            for (int y = 0; y < h; ++y) {
                for (int x = 0; x < w; ++x) {
                    uint8_t* px = &images[i].rgb[(size_t(y) * size_t(w) + size_t(x)) * 3];
                    const paint::Rgb k = relief.colour(x, y);
                    // Rounded and then clamped, so a highlight that goes past 255 stays at 255 and
                    // does not wrap round to dark.
                    px[0] = locClamp(int(std::lround(float(px[0]) * k.r)));
                    px[1] = locClamp(int(std::lround(float(px[1]) * k.g)));
                    px[2] = locClamp(int(std::lround(float(px[2]) * k.b)));
                }
            }
            Image normals;
            normals.name = std::string(p.name) + "_local";
            normals.width = images[i].width;
            normals.height = images[i].height;
            // Four bytes per pixel; the loop below keeps the first three, as Image holds RGB
            // without alpha.
            const std::vector<uint8_t> rgba = relief.normalMap(2.0f);
            normals.rgb.resize(size_t(w) * size_t(h) * 3);
            for (size_t t = 0; t < size_t(w) * size_t(h); ++t) {
                for (int c = 0; c < 3; ++c)
                    normals.rgb[t * 3 + size_t(c)] = rgba[t * 4 + size_t(c)];
            }
            images.push_back(normals);
        }
    }
}

// ---- brushes ----------------------------------------------------------------

core::Vec3f locVec(float x, float y, float z) {
    return core::Vec3f{x, y, z};
}

class Builder {
public:
    explicit Builder(World& world) : myWorld(world) {}

    // Looks in the shared material library, so locCreateMaterials must have run before the first
    // box is made.
    Material* material(const char* name) {
        Material* m = Material::find(name);
        return m;
    }

    // Starts the next variant of the part name: a new group.
    void variant(const char* name) {
        // Counts up before use, so the first part has id 1. A repeated name still opens a group of
        // its own: three calls with "empty" make three variants of that part.
        ++myGroupId;
        myGroupName = name;
    }

    // A box brush in the current group; every face starts as nodraw.
    Brush* box(core::Vec3f a, core::Vec3f b) {
        // The callers give the lowest corner first and the highest second. variant() must come
        // before the first box, as it sets the group id and the name used here.
        Brush* brush = myWorld.createBrush(a, b);
        SideTexture texture;
        texture.myMaterial = material("nodraw");
        // Faces that no later call gives a material stay nodraw. Callers rely on this for faces
        // hidden against walls, floors and other boxes.
        myWorld.setBrushTexture(brush->myId, texture);
        myWorld.setGroup(brush->myId, myGroupId);
        myWorld.group(myGroupId).myName.assign(myGroupName.c_str());
        return brush;
    }

    void face(Brush* brush, int side, const char* materialName) {
        // Starts from the side's present texture, so that its other settings survive the change of
        // material.
        SideTexture texture = brush->mySides[side].myTexture;
        texture.myMaterial = material(materialName);
        myWorld.setSideTexture(&brush->mySides[side], texture);
    }

    void fitFace(Brush* brush, int side, const char* materialName) {
        SideTexture texture = brush->mySides[side].myTexture;
        texture.myMaterial = material(materialName);
        // The one difference from face(). The lamps and the screens use it, whose image is a
        // single picture and not a repeating pattern.
        texture.myFit = true;
        myWorld.setSideTexture(&brush->mySides[side], texture);
    }

    // Held by reference: the World must outlive the Builder, so writeLibrary declares it first.
    World& myWorld;
    uint32_t myGroupId = 0;
    std::string myGroupName;
};

struct TileLook {
    const char* wall;
    const char* floor;
    const char* ceiling;
};

// Quadrant q of a tile: bit 0 is +x, bit 1 is +z (c0 -x-z, c1 +x-z, c2 -x+z, c3 +x+z).
void locQuadrant(int q, float& x0, float& x1, float& z0, float& z1) {
    // Quadrant 1, for example, spans x from 0 to 32 and z from -32 to 0.
    x0 = (q & 1) ? 0.0f : -HALF;
    x1 = x0 + HALF;
    z0 = (q & 2) ? 0.0f : -HALF;
    z1 = z0 + HALF;
}

// One tile: a block in every filled quadrant with walls toward the open
// ones, and floor and ceiling slabs over the open quadrants.
void locTile(Builder& b, uint8_t filled, const TileLook& look) {
    // Bit q of the mask fills quadrant q: 0x2 fills c1 alone, 0x3 the half at -z, 0x6 two opposite
    // corners and 0xB everything but c2. With 0x0 the whole tile is floor and ceiling.
    for (int q = 0; q < 4; ++q) {
        float x0, x1, z0, z1;
        locQuadrant(q, x0, x1, z0, z1);
        if (filled & (1u << q)) {
            Brush* block = b.box(locVec(x0, 0.0f, z0), locVec(x1, HEIGHT, z1));
            // Flipping bit 0 gives the neighbour across x, flipping bit 1 the one across z. For
            // mask 0x2 the block is q = 1 and its neighbours 0 and 3 are open, so it gets walls on
            // its -x and +z faces. Faces toward a filled neighbour or the tile's outer edge stay
            // nodraw.
            int xn = q ^ 1, zn = q ^ 2;
            if (!(filled & (1u << xn)))
                b.face(block, (q & 1) ? NEG_X : POS_X, look.wall);
            if (!(filled & (1u << zn)))
                b.face(block, (q & 2) ? NEG_Z : POS_Z, look.wall);
        } else {
            Brush* floor = b.box(locVec(x0, -SLAB, z0), locVec(x1, 0.0f, z1));
            b.face(floor, TOP, look.floor);
            Brush* ceiling = b.box(locVec(x0, HEIGHT, z0), locVec(x1, HEIGHT + SLAB, z1));
            b.face(ceiling, BOTTOM, look.ceiling);
        }
    }
}

// A ceiling lamp over the tile's centre point.
void locCeilingLamp(Builder& b) {
    // Hangs 2 units below the ceiling. Its top lies against the ceiling and stays nodraw.
    Brush* lamp = b.box(locVec(-6.0f, HEIGHT - 2.0f, -6.0f), locVec(6.0f, HEIGHT, 6.0f));
    b.fitFace(lamp, BOTTOM, "lamp");
    for (int side : {NEG_X, POS_X, NEG_Z, POS_Z})
        b.face(lamp, side, "wall");
}

// A prop standing on the floor at (x, z) of part space, turned to face the
// point (tx, tz): an entity brush naming the model, linked to an aim point,
// so that the prop turns with its tile. Any cell may hold a door or a core
// console, which stand about its centre line, so props keep to within 18
// part units (4.5 in the level) of the tile's corner point.
void locProp(Builder& b, const char* model, float x, float z, float tx, float tz) {
    // Both boxes are small nodraw markers around a point on the floor; what counts is their
    // position, their function name and the link. They join the current group, so locProp has to
    // follow the variant() of its tile.
    Brush* prop = b.box(locVec(x - 1.0f, -1.0f, z - 1.0f), locVec(x + 1.0f, 1.0f, z + 1.0f));
    b.myWorld.setFunc(prop->myId, model);
    Brush* target = b.box(locVec(tx - 1.0f, -1.0f, tz - 1.0f), locVec(tx + 1.0f, 1.0f, tz + 1.0f));
    b.myWorld.setFunc(target->myId, "func_target");
    b.myWorld.toggleLink(prop, target);
}

const TileLook locBlue = {"wall", "floor", "ceiling"};
const TileLook locBlueRibbed = {"wall_ribbed", "floor_grate", "ceiling"};
const TileLook locEquipment = {"equipment", "floor", "ceiling"};
const TileLook locAirlock = {"airlock_wall", "airlock_floor", "ceiling"};

void locBlueLibrary(Builder& b) {
    b.variant("empty");
    locTile(b, 0x0, locBlue);
    b.variant("empty");
    locTile(b, 0x0, locBlue);
    locCeilingLamp(b);
    b.variant("empty");
    locTile(b, 0x0, locBlueRibbed);

    b.variant("corner");
    locTile(b, 0x2, locBlue);
    // Stands in the open half beside the block's wall at x = 0 and aims along -x, so its back is
    // to that wall.
    locProp(b, "terminal", -7.0f, -9.0f, -30.0f, -9.0f);
    b.variant("corner");
    locTile(b, 0x2, locBlueRibbed);

    b.variant("side");
    locTile(b, 0x3, locBlue);
    // Aims along +z, away from the wall at z = 0; the other props on side tiles do the same.
    locProp(b, "crate", -9.0f, 9.0f, -9.0f, 30.0f);
    b.variant("side");
    locTile(b, 0x3, locBlue);
    locProp(b, "barrel", 12.0f, 7.0f, 12.0f, 30.0f);
    {
        // A wall lamp on the wall face z = 0, facing the open half.
        Brush* lamp = b.box(locVec(-6.0f, 40.0f, 0.0f), locVec(6.0f, 46.0f, 2.0f));
        // The front alone is drawn; the thin edges of the lamp stay nodraw.
        b.fitFace(lamp, POS_Z, "lamp");
    }
    b.variant("side");
    locTile(b, 0x3, locBlueRibbed);
    locProp(b, "pipes", 0.0f, 5.0f, 0.0f, 30.0f);

    b.variant("invcorner");
    // The open quadrant is c2, at -x and +z, so a prop here needs a negative x and a positive z.
    locTile(b, 0xB, locBlue);
    locProp(b, "barrel", -7.0f, 7.0f, -7.0f, 30.0f);
    b.variant("invcorner");
    locTile(b, 0xB, locBlueRibbed);

    b.variant("opposing");
    // The two filled quadrants touch only at the tile's centre line, so each shows both of its
    // inner walls.
    locTile(b, 0x6, locBlue);

    // Door leaves at the origin, the corridor along z; they slide along x.
    b.variant("door_left");
    {
        // The left leaf ends at x = 0, where the right one begins, so the closed pair fills the 64
        // units of the corridor. All six sides are drawn, as edges come into view when the leaves
        // slide.
        Brush* leaf = b.box(locVec(-HALF, 0.0f, -4.0f), locVec(0.0f, HEIGHT, 4.0f));
        for (int side = 0; side < 6; ++side)
            b.face(leaf, side, "door");
    }
    b.variant("door_right");
    {
        Brush* leaf = b.box(locVec(0.0f, 0.0f, -4.0f), locVec(HALF, HEIGHT, 4.0f));
        for (int side = 0; side < 6; ++side)
            b.face(leaf, side, "door");
    }

    // The frame: two jambs against the corridor walls and a lintel, clear of
    // the control boxes at z = -12 and +12.
    b.variant("door_frame");
    {
        // The jambs are 4 wide and 56 high, and the lintel fills the rest up to 64, which leaves
        // an opening 56 wide. At 6 units to each side of z = 0 the frame stands 2 proud of the
        // leaves.
        Brush* left = b.box(locVec(-HALF, 0.0f, -6.0f), locVec(-HALF + 4.0f, HEIGHT - 8.0f, 6.0f));
        Brush* right = b.box(locVec(HALF - 4.0f, 0.0f, -6.0f), locVec(HALF, HEIGHT - 8.0f, 6.0f));
        Brush* lintel = b.box(locVec(-HALF, HEIGHT - 8.0f, -6.0f), locVec(HALF, HEIGHT, 6.0f));
        // The sides toward the corridor and the opening are drawn; those against the walls, the
        // floor and the lintel stay nodraw.
        for (int side : {NEG_Z, POS_Z, POS_X})
            b.face(left, side, "door_frame");
        for (int side : {NEG_Z, POS_Z, NEG_X})
            b.face(right, side, "door_frame");
        for (int side : {NEG_Z, POS_Z, BOTTOM})
            b.face(lintel, side, "door_frame");
    }
}

void locEquipmentLibrary(Builder& b) {
    b.variant("corner");
    locTile(b, 0x2, locEquipment);
    locProp(b, "canisters", 8.0f, 5.0f, 8.0f, 30.0f);
    b.variant("side");
    locTile(b, 0x3, locEquipment);
    locProp(b, "crate", -9.0f, 9.0f, -9.0f, 30.0f);
    locProp(b, "barrel", 8.0f, 7.0f, 8.0f, 30.0f);
    b.variant("side");
    locTile(b, 0x3, locEquipment);
    {
        // A glowing status screen set into the machinery face.
        Brush* screen = b.box(locVec(-10.0f, 20.0f, 0.0f), locVec(10.0f, 36.0f, 1.0f));
        b.fitFace(screen, POS_Z, "equipment_screen");
    }
    b.variant("invcorner");
    locTile(b, 0xB, locEquipment);
}

void locAirlockLibrary(Builder& b) {
    b.variant("airlock_side");
    locTile(b, 0x3, locAirlock);
    b.variant("airlock_invcorner");
    locTile(b, 0xB, locAirlock);
    b.variant("airlock_door_left");
    {
        // Same measures as the blue door leaves, so both kinds of door fill the same corridor.
        Brush* leaf = b.box(locVec(-HALF, 0.0f, -4.0f), locVec(0.0f, HEIGHT, 4.0f));
        for (int side = 0; side < 6; ++side)
            b.face(leaf, side, "airlock_door");
    }
    b.variant("airlock_door_right");
    {
        Brush* leaf = b.box(locVec(0.0f, 0.0f, -4.0f), locVec(HALF, HEIGHT, 4.0f));
        for (int side = 0; side < 6; ++side)
            b.face(leaf, side, "airlock_door");
    }
}

void locReactorLibrary(Builder& b) {
    // c1 is a quarter of the reactor column; the rest is room floor.
    b.variant("reactor_corner");
    // The filled quadrant touches the tile corner at (32, -32), which is the reactor centre. Four
    // such tiles, turned around that point, close into a column 64 units wide.
    locTile(b, 0x2, {"reactor", "floor_grate", "ceiling"});

    // A quarter of the shield square around the reactor centre (32, 0, -32):
    // the corner at (-36, +36), walls to x = +32 and to z = -32.
    b.variant("reactor_shield");
    {
        // The wall along x takes the corner, and the one along z stops at z = 35 where it begins,
        // so the two do not overlap. Both are 2 thick and centred 68 units from the reactor
        // centre; the corner reaches beyond the tile's own bounds of -32 to 32.
        Brush* alongX = b.box(locVec(-37.0f, 0.0f, 35.0f), locVec(32.0f, HEIGHT, 37.0f));
        Brush* alongZ = b.box(locVec(-37.0f, 0.0f, -32.0f), locVec(-35.0f, HEIGHT, 35.0f));
        // The end at x = 32 stays nodraw, and so does the other wall's end at z = -32: the
        // neighbouring quarters carry on from there.
        for (int side : {NEG_Z, POS_Z, NEG_X})
            b.face(alongX, side, "shield");
        for (int side : {NEG_X, POS_X, POS_Z})
            b.face(alongZ, side, "shield");
    }
}

// A console stands on the wall face: local -z is the wall, the front +z.
void locConsole(Builder& b, const char* name, const char* screen) {
    b.variant(name);
    // The body is 30 high and 10 deep, and the screen panel stands on top of it, 4 deep and up to
    // 46. Faces against the wall, the floor and the body below stay nodraw.
    Brush* body = b.box(locVec(-12.0f, 0.0f, 0.0f), locVec(12.0f, 30.0f, 10.0f));
    for (int side : {TOP, NEG_X, POS_X, POS_Z})
        b.face(body, side, "console_body");
    Brush* panel = b.box(locVec(-10.0f, 30.0f, 0.0f), locVec(10.0f, 46.0f, 4.0f));
    b.fitFace(panel, POS_Z, screen);
    for (int side : {TOP, NEG_X, POS_X})
        b.face(panel, side, "console_body");
}

void locCoresLibrary(Builder& b) {
    locConsole(b, "data", "console_data");
    locConsole(b, "coolant", "console_coolant");
    locConsole(b, "sentry", "console_sentry");
}

void locCreateMaterials() {
    // Emptied first, so that building several libraries in one run does not pile up materials of
    // the same name.
    Material::deleteAll();
    for (const MaterialDef& def : locMaterials) {
        // No pointer is kept here: the material is reached later through Material::find, and goes
        // when the library is emptied.
        Material* m = new Material();
        m->set("myName", def.name);
        m->set("myAlbedo", def.albedo);
        if (def.emit)
            m->set("myEmit", def.emit);
        if (def.local)
            m->set("myLocal", def.local);
    }
}

// Does not create folders: those in the path, such as "textures", must exist already. The binary
// mode keeps the bytes exactly as given.
bool locWriteFile(const std::string& path, const std::string& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        std::fprintf(stderr, "dwek-worldgen: cannot write %s\n", path.c_str());
        return false;
    }
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose writes out what is still buffered, so its result counts too. It stands before "&& ok"
    // so that the file is closed even after a short write.
    ok = std::fclose(f) == 0 && ok;
    if (!ok)
        std::fprintf(stderr, "dwek-worldgen: cannot write %s\n", path.c_str());
    return ok;
}

}  // namespace

const std::vector<MaterialDef>& materials() {
    return locMaterials;
}

const std::vector<std::string>& libraryNames() {
    return locLibraryNames;
}

// Written from the same table as locCreateMaterials uses, so the text and the libraries agree on
// the names.
std::string materialsText() {
    std::string text;
    for (const MaterialDef& def : locMaterials) {
        text += "material\r\n{\r\n";
        text += std::string("myName ") + def.name + "\r\n";
        text += std::string("myAlbedo ") + def.albedo + "\r\n";
        if (def.emit)
            text += std::string("myEmit ") + def.emit + "\r\n";
        if (def.local)
            text += std::string("myLocal ") + def.local + "\r\n";
        text += "}\r\n";
    }
    return text;
}

std::vector<Image> textures() {
    // A multiple of the plate sizes and stripe periods used below, so the patterns repeat without
    // a seam.
    const uint32_t S = 128;
    std::vector<Image> images;
    images.push_back(locImage("textures/floor_plate", S, locPlates({92, 96, 104}, 32, 6)));
    images.push_back(locImage("textures/floor_grate", S, [](int x, int y, core::XorShift128& r) {
        // Bars 2 pixels wide around holes of 6 by 6.
        bool hole = (x % 8) >= 2 && (y % 8) >= 2;
        int n = locNoise(r, 4);
        return hole ? Rgb{20 + n, 22 + n, 26 + n} : Rgb{110 + n, 112 + n, 118 + n};
    }));
    images.push_back(locImage("textures/ceiling_panel", S, locPlates({70, 76, 86}, 64, 4)));
    images.push_back(locImage("textures/wall_blue", S, locPlates({48, 92, 150}, 64, 5)));
    images.push_back(locImage("textures/wall_ribbed", S, [](int x, int, core::XorShift128& r) {
        int rib = (x % 16) < 3 ? 40 : 0;
        int n = locNoise(r, 5);
        return Rgb{40 + rib + n, 80 + rib + n, 138 + rib + n};
    }));
    images.push_back(locImage("textures/lamp", S, locPlates({200, 200, 190}, 128, 2)));
    images.push_back(locImage("textures/lamp_emit", S, locGlow({210, 200, 170}, S)));
    images.push_back(locImage("textures/equipment", S, [](int x, int y, core::XorShift128& r) {
        int n = locNoise(r, 6);
        int slot = ((y % 32) < 4) ? -30 : 0;
        // One lit pixel in every 32 by 32 square, added to green alone; its row lies outside the
        // dark slot.
        int led = ((x % 32) == 28 && (y % 32) == 16) ? 120 : 0;
        return Rgb{64 + slot + n, 70 + slot + n + led, 60 + slot + n};
    }));
    images.push_back(locImage("textures/equipment_screen", S, locPlates({30, 60, 40}, 16, 3)));
    images.push_back(locImage("textures/equipment_screen_emit", S, locGlow({60, 190, 90}, S)));
    images.push_back(locImage("textures/airlock_wall", S, [](int x, int y, core::XorShift128& r) {
        // Diagonal stripes 16 pixels wide. They show in the band from row 96 down, the lowest
        // quarter of the wall.
        bool stripe = ((x + y) / 16) % 2 == 0;
        bool band = y >= 96;
        int n = locNoise(r, 5);
        if (band)
            return stripe ? Rgb{200 + n, 170 + n, 30} : Rgb{30 + n, 30 + n, 30 + n};
        return Rgb{120 + n, 122 + n, 126 + n};
    }));
    images.push_back(locImage("textures/airlock_floor", S, locPlates({110, 104, 80}, 32, 6)));
    images.push_back(locImage("textures/reactor", S, locPlates({120, 60, 40}, 32, 8)));
    images.push_back(locImage("textures/reactor_emit", S, locGlow({220, 110, 40}, S)));
    images.push_back(locImage("textures/shield", S, [](int x, int y, core::XorShift128& r) {
        bool line = (x % 16) == 0 || (y % 16) == 0;
        int n = locNoise(r, 4);
        return line ? Rgb{150 + n, 200 + n, 230 + n} : Rgb{60 + n, 90 + n, 120 + n};
    }));
    images.push_back(locImage("textures/door_frame", S, locPlates({140, 120, 50}, 32, 5)));
    images.push_back(locImage("textures/door", S, locPlates({96, 104, 116}, 64, 6)));
    images.push_back(locImage("textures/airlock_door", S, [](int x, int y, core::XorShift128& r) {
        bool stripe = ((x + y) / 16) % 2 == 0;
        int n = locNoise(r, 5);
        return stripe ? Rgb{190 + n, 160 + n, 30} : Rgb{40 + n, 40 + n, 44 + n};
    }));
    images.push_back(locImage("textures/console_body", S, locPlates({80, 84, 92}, 32, 4)));
    images.push_back(locImage("textures/console", S, locPlates({24, 28, 36}, 16, 2)));
    images.push_back(locImage("textures/console_data_emit", S, locGlow({60, 140, 220}, S)));
    images.push_back(locImage("textures/console_coolant_emit", S, locGlow({220, 120, 40}, S)));
    images.push_back(locImage("textures/console_sentry_emit", S, locGlow({200, 40, 40}, S)));
    // Must come last: it finds the plated images by name, shades their finished pixels and appends
    // their normal maps.
    locAddRivetsAndNormals(images);
    return images;
}

// An 18-byte header followed by the pixels. Width and height are stored low byte first in two
// bytes each, so a side may be at most 65535.
std::string tgaBytes(const Image& image) {
    std::string bytes(18, '\0');
    bytes[2] = 2;  // uncompressed true colour
    bytes[12] = char(image.width & 0xff);
    bytes[13] = char(image.width >> 8);
    bytes[14] = char(image.height & 0xff);
    bytes[15] = char(image.height >> 8);
    bytes[16] = 24;
    bytes[17] = 0;  // rows bottom first
    // Counts down from the last row to row 0. The test comes before the decrement because row is
    // unsigned: "row >= 0" would hold for ever.
    for (uint32_t row = image.height; row-- > 0;) {
        for (uint32_t x = 0; x < image.width; ++x) {
            const uint8_t* p = &image.rgb[(size_t(row) * image.width + x) * 3];
            // TGA stores blue, green, red, the reverse of the order in Image.
            bytes += char(p[2]);
            bytes += char(p[1]);
            bytes += char(p[0]);
        }
    }
    return bytes;
}

// Builds one library from scratch and saves it; an index of 5 or more gives false. The materials
// have to exist before the first box looks one up, and the World must still be alive when it is
// saved.
bool writeLibrary(size_t index, const char* path) {
    static void (*const builders[5])(Builder&) = {
        locBlueLibrary, locEquipmentLibrary, locAirlockLibrary, locReactorLibrary, locCoresLibrary,
    };
    if (index >= 5)
        return false;
    locCreateMaterials();
    // The World empties the material library when it goes.
    World world(nullptr, nullptr);
    Builder builder(world);
    builders[index](builder);
    return world.save(path);
}

// Leaves one slash between the two: "out//" and "a" give "out/a". The size test keeps a lone "/"
// as the root, so that gives "/a", and an empty folder gives the name alone.
std::string joinPath(const std::string& folder, const std::string& name) {
    std::string path = folder;
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    if (!path.empty() && path.back() != '/')
        path += '/';
    return path + name;
}

// Files written before a failure stay where they are. locWriteFile prints its own message, while
// writeLibrary does not, so the loop over the libraries prints one.
bool writeAll(const std::string& folder) {
    if (folder.empty()) {
        std::fprintf(stderr, "dwek-worldgen: no output folder given\n");
        return false;
    }
    if (!locWriteFile(joinPath(folder, "materials.txt"), materialsText()))
        return false;
    for (const Image& image : textures()) {
        if (!locWriteFile(joinPath(folder, image.name + ".tga"), tgaBytes(image)))
            return false;
    }
    for (size_t i = 0; i < locLibraryNames.size(); ++i) {
        std::string path = joinPath(folder, locLibraryNames[i]);
        if (!writeLibrary(i, path.c_str())) {
            std::fprintf(stderr, "dwek-worldgen: cannot write %s\n", path.c_str());
            return false;
        }
    }
    return true;
}

}  // namespace worldgen
