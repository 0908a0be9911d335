/*
 * Assembles the level's meshes, entities and lights from the part libraries and a grid. build()
 * loads the libraries, then walks the 32 by 32 inner corners: each is classified, its mask picks a
 * part and a rotation from a table, and a random variant of that part is added at the corner. Door
 * frames follow at the door cells, and door leaves and cores go into mesh lists of their own. Each
 * placed variant is also noted in myPlacements.
 */
#include "vc/anvil/Hammer.h"

#include <cmath>
#include <cstring>

#include "core/Log.h"
#include "model/CellClasses.h"
#include "model/Door.h"
#include "model/Grid.h"
#include "vc/anvil/Corner.h"
#include "vc/anvil/Transform.h"
#include "zolde/world/Material.h"
#include "zolde/world/VecOps.h"

namespace dwek::vc::anvil {

using namespace zolde::world::vecops;

namespace {

// The values of these four enums index the parts of their library, so their order has to match the
// name lists in the constructor.
enum BluePart { B_EMPTY, B_CORNER, B_SIDE, B_INVCORNER, B_OPPOSING, B_DOOR_LEFT, B_DOOR_RIGHT, B_DOOR_FRAME };
enum EquipmentPart { E_CORNER, E_SIDE, E_INVCORNER };
enum AirlockPart { A_SIDE, A_INVCORNER, A_DOOR_LEFT, A_DOOR_RIGHT };
enum ReactorPart { R_CORNER, R_SHIELD };

// Part index (-1 for nothing) and quarter turns of a corner by its mask.
struct Tile {
    int part;
    uint8_t turns;
};

// Indexed by the corner mask. Unturned parts fit mask 2 (corner), 3 (side) and 11 (invcorner); the
// other masks of the same shape are turns of these. Mask 5, with c0 and c2 solid, is a side turned
// once. Mask 0 still places "empty", while mask 15, four solid cells, places nothing.
const Tile locBlueTiles[16] = {
    {B_EMPTY, 0},    {B_CORNER, 1},    {B_CORNER, 0},    {B_SIDE, 0},     {B_CORNER, 2}, {B_SIDE, 1},
    {B_OPPOSING, 0}, {B_INVCORNER, 1}, {B_CORNER, 3},    {B_OPPOSING, 1}, {B_SIDE, 3},   {B_INVCORNER, 0},
    {B_SIDE, 2},     {B_INVCORNER, 2}, {B_INVCORNER, 3}, {-1, 0},
};
// The equipment library has no "opposing": the diagonals take "invcorner".
const Tile locEquipmentTiles[16] = {
    {-1, 0},          {E_CORNER, 1},    {E_CORNER, 0},    {E_SIDE, 0},      {E_CORNER, 2}, {E_SIDE, 1},
    {E_INVCORNER, 1}, {E_INVCORNER, 1}, {E_CORNER, 3},    {E_INVCORNER, 0}, {E_SIDE, 3},   {E_INVCORNER, 0},
    {E_SIDE, 2},      {E_INVCORNER, 2}, {E_INVCORNER, 3}, {-1, 0},
};
// Only sides and inverse corners exist here: masks with fewer than two solid cells, the diagonals
// 6 and 9, and 15 place nothing.
const Tile locAirlockTiles[16] = {
    {-1, 0}, {-1, 0}, {-1, 0},     {A_SIDE, 0},      {-1, 0},     {A_SIDE, 1},      {-1, 0},          {A_INVCORNER, 1},
    {-1, 0}, {-1, 0}, {A_SIDE, 3}, {A_INVCORNER, 0}, {A_SIDE, 2}, {A_INVCORNER, 2}, {A_INVCORNER, 3}, {-1, 0},
};
// Only a corner with exactly one solid cell gets a part, turned as in the blue table: mask 8 gives
// three turns.
const Tile locReactorTiles[16] = {
    {-1, 0},       {R_CORNER, 1}, {R_CORNER, 0}, {-1, 0}, {R_CORNER, 2}, {-1, 0}, {-1, 0}, {-1, 0},
    {R_CORNER, 3}, {-1, 0},       {-1, 0},       {-1, 0}, {-1, 0},       {-1, 0}, {-1, 0}, {-1, 0},
};

const float locHalfPi = 1.5707964f;

}  // namespace

Hammer::Hammer(float scale)
    : myScale(scale),
      myBlueLibrary(this,
                    {"empty", "corner", "side", "invcorner", "opposing", "door_left", "door_right", "door_frame"}),
      myEquipmentLibrary(this, {"corner", "side", "invcorner"}),
      myAirlockLibrary(this, {"airlock_side", "airlock_invcorner", "airlock_door_left", "airlock_door_right"}),
      myReactorLibrary(this, {"reactor_corner", "reactor_shield"}),
      myCoresLibrary(this, {"data", "coolant", "sentry"}) {
    // The materials have to be there before build() reads the libraries, because
    // _collectEmitters() follows the material pointers of the brush sides.
    zolde::world::Material::loadAll();
}

Hammer::~Hammer() {
    zolde::world::Material::deleteAll();
    myColours.clear();
}

// The text is passed as an argument, not as the format, so a '%' in it is printed as it stands.
void Hammer::echo(const char* text) {
    core::logMessage("%s(): %s", "dwek::vc::anvil::Hammer::echo", text);
}

// The paths come in the order blue, equipment, airlock, reactor, cores. All the libraries are
// loaded before the first placement, since the steps below draw from their parts.
void Hammer::build(const char* const paths[5], const dwek::model::Grid& grid) {
    myBlueLibrary.init(paths[0]);
    myEquipmentLibrary.init(paths[1]);
    myAirlockLibrary.init(paths[2]);
    myReactorLibrary.init(paths[3]);
    myCoresLibrary.init(paths[4]);
    _tileCells(grid);
    _placeDoorFrames(grid);
    _placeAtOrigin(myBlueLibrary.part(B_DOOR_LEFT), myDoorLeft);
    _placeAtOrigin(myBlueLibrary.part(B_DOOR_RIGHT), myDoorRight);
    _placeAtOrigin(myAirlockLibrary.part(A_DOOR_LEFT), myAirlockDoorLeft);
    _placeAtOrigin(myAirlockLibrary.part(A_DOOR_RIGHT), myAirlockDoorRight);
    for (size_t k = 0; k < 3; ++k)
        _placeAtOrigin(myCoresLibrary.part(k), myCores[k]);
}

// Finds the variant's index by comparing addresses, so the variant must belong to this very part.
// The placement keeps the part's address, which ties it to the lifetime of the library.
void Hammer::_record(const Part& part, const Variant* variant, uint8_t turns, const core::Vec3f& point) {
    if (!variant)
        return;
    for (size_t i = 0; i < part.myVariants.size(); ++i) {
        if (part.myVariants[i].get() == variant) {
            myPlacements.push_back({&part, i, turns, point});
            return;
        }
    }
}

void Hammer::_tileCells(const dwek::model::Grid& grid) {
    for (uint32_t y = 0; y < 32; ++y) {
        for (uint32_t x = 0; x < 32; ++x) {
            // The point shared by the corner's four cells: x = 0, y = 0 gives (16, 0, 16), and the
            // last corner gives (512, 0, 512). Grid y becomes world z.
            core::Vec3f point = make(16.0f * float(x + 1), 0.0f, 16.0f * float(y + 1));
            Corner corner;
            corner.classify(grid, x, y);
            // Keeps the index inside the 16-entry tables.
            const uint8_t mask = corner.myMask & 0x0f;
            switch (corner.myKind) {
            case Corner::T_BLUE: {
                const Tile& tile = locBlueTiles[mask];
                if (tile.part >= 0)
                    _placePart(myBlueLibrary, myBlueLibrary.part(size_t(tile.part)), tile.turns, point);
                break;
            }
            case Corner::T_EQUIPMENT: {
                const Tile& tile = locEquipmentTiles[mask];
                if (tile.part >= 0)
                    _placePart(myEquipmentLibrary, myEquipmentLibrary.part(size_t(tile.part)), tile.turns, point);
                break;
            }
            case Corner::T_AIRLOCK: {
                const Tile& tile = locAirlockTiles[mask];
                if (tile.part >= 0)
                    _placePart(myAirlockLibrary, myAirlockLibrary.part(size_t(tile.part)), tile.turns, point);
                break;
            }
            case Corner::T_REACTOR: {
                const Tile& tile = locReactorTiles[mask];
                if (tile.part >= 0)
                    _placeReactor(tile.turns, point);
                break;
            }
            default:
                break;
            }
        }
    }
}

// Geometry brushes go into the world mesh and are searched for lights; entity brushes yield
// entities and are not drawn. One random variant serves all three steps, so they agree. A part
// without a variant leaves everything untouched.
void Hammer::_placePart(Library& library, Part& part, uint8_t turns, const core::Vec3f& point) {
    const Variant* variant = part.random();
    if (!variant)
        return;
    _record(part, variant, turns, point);
    for (const zolde::world::Brush* brush : variant->myGeometry)
        myWorld.addBrush(myScale, *brush, turns, point);
    _collectEntities(library, *variant, turns, point);
    for (const zolde::world::Brush* brush : variant->myGeometry)
        _collectEmitters(*brush, turns, point);
}

// The shield takes the same turns and point as the corner so that the two line up, but goes into
// its own mesh list. Its brushes give no entities or lights. It is placed even if the corner part
// had no variant.
void Hammer::_placeReactor(uint8_t turns, const core::Vec3f& point) {
    _placePart(myReactorLibrary, myReactorLibrary.part(R_CORNER), turns, point);
    const Part& shield = myReactorLibrary.part(R_SHIELD);
    const Variant* variant = shield.random();
    if (!variant)
        return;
    _record(shield, variant, turns, point);
    for (const zolde::world::Brush* brush : variant->myGeometry)
        myReactorShield.addBrush(myScale, *brush, turns, point);
}

// Links work in both directions: the brush may be either end. With several targets, the first in
// the order of myLinks wins; null means that the brush has none.
const zolde::world::Brush* Hammer::_findFuncTarget(const zolde::world::World& world, const zolde::world::Brush* brush) {
    for (const auto& [id, link] : world.myLinks) {
        const zolde::world::Brush* other = nullptr;
        if (link->myFirst == brush)
            other = link->mySecond;
        else if (link->mySecond == brush)
            other = link->myFirst;
        else
            continue;
        if (other && std::strcmp(other->myFunc.text(), "func_target") == 0)
            return other;
    }
    return nullptr;
}

void Hammer::_collectEntities(Library& library, const Variant& variant, uint8_t turns, const core::Vec3f& point) {
    for (const zolde::world::Brush* brush : variant.myEntities) {
        Entity entity;
        entity.position = transformPoint(turns, myScale, point, brush->centre());
        entity.angles = make(0.0f, 0.0f, 0.0f);
        // Links are kept in the library's world, so the target is looked up there and then moved
        // like the entity itself. The angles thus come from final positions and already include
        // the part's rotation.
        if (const zolde::world::Brush* target = _findFuncTarget(library.myWorld, brush)) {
            core::Vec3f t = transformPoint(turns, myScale, point, target->centre());
            float dy = t.y - entity.position.y;
            // At equal height the entity turns towards its target: one straight along +z gives yaw
            // 0, one along +x gives half pi. Any height difference gives a pitch straight up
            // (negative) or down instead, whatever the horizontal offset.
            if (dy == 0.0f)
                entity.angles.y = std::atan2(t.x - entity.position.x, t.z - entity.position.z);
            else if (dy > 0.0f)
                entity.angles.x = -locHalfPi;
            else
                entity.angles.x = locHalfPi;
        }
        entity.className = brush->myFunc.text();
        myEntities.push_back(entity);
    }
}

// Adds one light for each side whose material has a "myEmit" texture, so a brush with two such
// sides gives two lights.
void Hammer::_collectEmitters(const zolde::world::Brush& brush, uint8_t turns, const core::Vec3f& point) {
    for (const zolde::world::Side& side : brush.mySides) {
        const zolde::world::Material* material = side.myTexture.myMaterial;
        if (!material)
            continue;
        const char* emit = material->get("myEmit");
        if (!emit)
            continue;
        core::Vec3f normal = rotateVector(turns, side.myNormal);
        core::Vec3f centre = transformPoint(turns, myScale, point, side.centre());
        dwek::vc::Light light;
        // The light is moved off the surface along the turned normal; this offset is not
        // multiplied by myScale.
        light.position = add(centre, normal);
        light.colour = myColours.get(emit);
        myLights.push_back(light);
    }
}

// Unlike the corner parts, frames stand at cell centres. They add geometry only, without entities
// or lights.
void Hammer::_placeDoorFrames(const dwek::model::Grid& grid) {
    Part& frame = myBlueLibrary.part(B_DOOR_FRAME);
    unsigned skipped = 0;
    for (const auto& [cell, door] : dwek::model::DOORS) {
        // The airlock's door gets no frame here and is not counted as skipped.
        if (&*door == grid.myAirlock)
            continue;
        // This test has to precede random(), because the variant is used below without a null
        // check.
        if (frame.myVariants.empty()) {
            ++skipped;
            continue;
        }
        // The cell index is split into column and row: cell 70 is x = 4, y = 2. The class of its
        // neighbour mask decides whether the frame gets a quarter turn.
        uint8_t cls = dwek::model::FLAGS256_CLASSES[grid.neighbourMask(cell % 33, cell / 33, 0)];
        const Variant* variant = frame.random();
        uint8_t turns = cls == 1 ? 1 : 0;
        core::Vec3f point = dwek::model::cellCenter(cell);
        _record(frame, variant, turns, point);
        for (const zolde::world::Brush* brush : variant->myGeometry)
            myWorld.addBrush(myScale, *brush, turns, point);
    }
    // Without a frame part the doors stand in bare openings; say so once.
    if (skipped > 0) {
        core::logMessage("ERROR: %s(): %s", "dwek::vc::anvil::Hammer::_placeDoorFrames",
                         core::String().format("no 'door_frame' variant: %u doors get no frame", skipped).text());
    }
}

// Leaves the part unturned around the origin, scaled like the rest, in a list separate from the
// world mesh. Without a variant the list stays as it was.
void Hammer::_placeAtOrigin(Part& part, MeshList& list) {
    const Variant* variant = part.random();
    if (!variant)
        return;
    core::Vec3f origin = make(0.0f, 0.0f, 0.0f);
    _record(part, variant, 0, origin);
    for (const zolde::world::Brush* brush : variant->myGeometry)
        list.addBrush(myScale, *brush, 0, origin);
}

}  // namespace dwek::vc::anvil
