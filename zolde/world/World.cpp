/*
 * Holds the brushes, links and groups of one document in maps keyed by id, applies edits to them
 * and converts them to and from a persist text context. The maps own their objects, while links
 * point straight at brushes, so links have to go before the brushes they name. Some edits, along
 * with clear and save, are also passed on to the world in myNext; the others, load included, touch
 * this world only. Groups that no brush uses are dropped whenever a brush changes group or is
 * deleted.
 */
#include "zolde/world/World.h"

#include <set>

#include "core/Log.h"
#include "persist/TextContext.h"
#include "zolde/world/Material.h"
#include "zolde/world/VecOps.h"
#include "zolde/world/WorldKeys.h"

namespace zolde::world {

// Defined outside the unnamed namespace because WorldKeys.h declares it extern. Being a single
// shared string, it holds one key at a time: formatting the next key overwrites the last.
core::String locKey;

namespace {

// These names are the class keys in saved files; if one is changed, objects stored under the old
// name are no longer found on load.
const char* const locBrushClass = "zolde::world::Brush";
const char* const locLinkClass = "zolde::world::Link";
const char* const locGroupClass = "zolde::world::Group";

}  // namespace

World::World(void* /*owner*/, IFeedback* feedback) : myFeedback(feedback) {}

World::~World() {
    Material::deleteAll();
    _deleteContents();
}

// Links are cleared first so that none is left pointing at a destroyed brush.
void World::_deleteContents() {
    myLinks.clear();
    myBrushes.clear();
    myGroups.clear();
}

// The log gets every message; the feedback sink is optional and may be null.
void World::_report(const char* function, const char* text) {
    core::logMessage("ERROR: %s(): %s", function, text);
    if (myFeedback)
        myFeedback->echo(text);
}

Brush* World::findBrush(uint32_t id) const {
    auto it = myBrushes.find(id);
    return it == myBrushes.end() ? nullptr : it->second.get();
}

// The map lookup itself inserts an empty slot for an unknown id, so the slot must be filled before
// it is dereferenced.
Group& World::group(const uint32_t& id) {
    auto& slot = myGroups[id];
    if (!slot)
        slot = std::make_unique<Group>(id);
    return *slot;
}

void World::setBrushTexture(const uint32_t& id, const SideTexture& texture) {
    Brush* brush = findBrush(id);
    if (!brush)
        return;
    brush->setTexture(texture);
    if (myNext)
        myNext->setBrushTexture(id, texture);
}

// A side has no id, so it is found by comparing addresses with the sides of each brush held here.
void World::setSideTexture(Side* side, const SideTexture& texture) {
    for (auto& [id, brush] : myBrushes) {
        for (Side& own : brush->mySides) {
            if (&own != side)
                continue;
            own.myTexture = texture;
            if (myNext)
                myNext->setSideTexture(side, texture);
            return;
        }
    }
}

void World::replaceMaterial(Material* from, Material* to) {
    for (auto& [id, brush] : myBrushes) {
        for (Side& side : brush->mySides) {
            if (side.myTexture.myMaterial == from)
                side.myTexture.myMaterial = to;
        }
    }
    if (myNext)
        myNext->replaceMaterial(from, to);
}

void World::setGroup(const uint32_t& id, const uint32_t& groupId) {
    Brush* brush = findBrush(id);
    if (!brush)
        return;
    // The group need not exist yet, and none is created here; group() does that on request.
    // Pruning then removes the old group if this was its last brush.
    brush->myGroup = int(groupId);
    _pruneGroups();
}

Brush* World::createBrush(const core::Vec3f& a, const core::Vec3f& b) {
    // Takes the highest id plus one, starting at 1: with 1, 2 and 5 in use the next is 6. Gaps are
    // not refilled, but once 5 is deleted the next is 3.
    uint32_t id = _nextId(myBrushes);
    auto& slot = myBrushes[id];
    slot = std::make_unique<Brush>(id, a, b);
    return slot.get();
}

void World::setFunc(const uint32_t& id, const char* text) {
    if (Brush* brush = findBrush(id))
        brush->myFunc.assign(text);
}

// The order of the ends does not matter: toggling (a, b) and then (b, a) leaves no link. A brush
// is never linked to itself.
void World::toggleLink(Brush* a, Brush* b) {
    if (a == b)
        return;
    for (auto it = myLinks.begin(); it != myLinks.end(); ++it) {
        if (it->second->joins(a, b)) {
            myLinks.erase(it);
            return;
        }
    }
    uint32_t id = _nextId(myLinks);
    myLinks[id] = std::make_unique<Link>(id, a, b);
}

void World::clear() {
    _deleteContents();
    if (myNext)
        myNext->clear();
}

void World::toggleAdditive(const uint32_t& id) {
    Brush* brush = findBrush(id);
    if (!brush)
        return;
    brush->myAdditive = !brush->myAdditive;
    if (myNext)
        myNext->toggleAdditive(id);
}

void World::deleteBrush(const uint32_t& idRef) {
    // The id may live in the brush about to go: keep a copy.
    const uint32_t id = idRef;
    Brush* brush = findBrush(id);
    if (!brush)
        return;
    // Must run while the brush is still alive and in the map, since links are matched by its
    // address.
    for (auto it = myLinks.begin(); it != myLinks.end();) {
        if (it->second->touches(brush))
            it = myLinks.erase(it);
        else
            ++it;
    }
    if (myNext)
        myNext->deleteBrush(id);
    myBrushes.erase(id);
    _pruneGroups();
}

// The source may be a brush of this same world: adding to a std::map moves no other entry, and the
// result pointer stays good because the map holds the brush by pointer.
Brush* World::cloneBrush(const Brush& source, const core::Vec3f& offset) {
    uint32_t id = _nextId(myBrushes);
    auto brush = std::make_unique<Brush>(id, source, offset);
    Brush* result = brush.get();
    myBrushes[id] = std::move(brush);
    return result;
}

void World::rotateBrush(const uint32_t& id, const core::Vec3f& pivot, uint8_t axis) {
    if (Brush* brush = findBrush(id))
        brush->rotate(pivot, axis);
}

void World::moveBrush(const uint32_t& id, uint8_t sideMask, const core::Vec3f& delta) {
    if (Brush* brush = findBrush(id))
        brush->move(sideMask, delta);
}

void World::moveEdge(const uint32_t& id, uint8_t edge, const core::Vec3f& delta) {
    if (Brush* brush = findBrush(id))
        brush->moveEdge(edge, delta);
}

void World::nop() {
    if (myNext)
        myNext->nop();
}

void World::resetFuncs() {
    for (auto& [id, brush] : myBrushes)
        brush->myFunc.assign("func_world");
}

// Moves the groups apart along x in ascending id order. With groups 0, 3 and 8 and a step of 64
// the offsets are 0, 64 and 128, or 0, -64 and -128 when positive is false. The offsets are added
// to the present positions, so repeated calls add up. Brushes whose group has no entry in myGroups
// stay where they are.
void World::spreadGroups(bool positive, float step) {
    float x = 0.0f;
    for (auto& [groupId, group] : myGroups) {
        core::Vec3f offset = vecops::make(x, 0.0f, 0.0f);
        for (auto& [id, brush] : myBrushes) {
            if (uint32_t(brush->myGroup) == groupId)
                brush->move(0, offset);
        }
        x = positive ? x + step : x - step;
    }
}

// Collects the group ids in use, then erases the rest. A group made through group() therefore
// lasts past the next prune only if a brush has been assigned to it by then.
void World::_pruneGroups() {
    std::set<uint32_t> used;
    for (auto& [id, brush] : myBrushes)
        used.insert(uint32_t(brush->myGroup));
    for (auto it = myGroups.begin(); it != myGroups.end();) {
        if (used.count(it->first))
            ++it;
        else
            it = myGroups.erase(it);
    }
}

void World::load(const char* path) {
    _deleteContents();
    persist::TextContext context;
    // A missing or unreadable file leaves the context, and so the world, empty.
    context.load(path, false, true);
    std::set<uint32_t> ids;
    context.getAllKeys(locGroupClass, ids);
    for (uint32_t id : ids)
        myGroups[id] = std::make_unique<Group>(id, context.getString(locGroupClass, id, "myName", "unnamed"));
    // Brushes must be in the map before the links are read, because each link end is looked up by
    // brush id.
    context.getAllKeys(locBrushClass, ids);
    for (uint32_t id : ids)
        myBrushes[id] = std::make_unique<Brush>(id, context);
    context.getAllKeys(locLinkClass, ids);
    for (uint32_t id : ids) {
        // An end that names no loaded brush becomes null, and save later leaves such a link out. A
        // missing entry reads as 0, below the first id that _nextId gives.
        Brush* first = findBrush(uint32_t(context.getInt(locLinkClass, id, "myFirst", 0)));
        Brush* second = findBrush(uint32_t(context.getInt(locLinkClass, id, "mySecond", 0)));
        myLinks[id] = std::make_unique<Link>(id, first, second);
    }
}

bool World::save(const char* path) {
    persist::TextContext context;
    for (auto& [id, link] : myLinks) {
        if (!link->myFirst || !link->mySecond) {
            // A link with a missing end cannot be read back as a link: leave it out.
            _report("zolde::world::World::save",
                    core::String().format("link %u has a missing end and is not saved", id).text());
            continue;
        }
        // Pointers mean nothing in a file, so each end is stored as its brush's id and resolved
        // again by load.
        context.setInt(locLinkClass, id, "myFirst", int(link->myFirst->myId));
        context.setInt(locLinkClass, id, "mySecond", int(link->mySecond->myId));
    }
    for (auto& [id, brush] : myBrushes) {
        // The brush is still written in this case; the message does not turn the result of save to
        // false.
        if (!brush->write(context)) {
            _report("zolde::world::World::save",
                    core::String().format("brush %u has sides without material, saved as 'default'", id).text());
        }
    }
    for (auto& [id, group] : myGroups)
        context.setString(locGroupClass, id, "myName", group->myName.text());
    bool ok = context.save(path);
    if (!ok)
        _report("zolde::world::World::save", core::String().format("could not write '%s'", path).text());
    // The call stands before "&& ok" so that the next world is saved even when this one failed.
    if (myNext)
        ok = myNext->save(path) && ok;
    return ok;
}

}  // namespace zolde::world
