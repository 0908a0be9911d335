/*
 * Holds a solid of six four-cornered sides and keeps its two descriptions in step: eight corners
 * in myVertices and one plane per side. A side's corners are pointers into the brush's own
 * myVertices, so neighbouring sides share them and a moved corner moves in all of them. A new box
 * starts from planes and gets its corners from calcVertices; copying, loading and editing start
 * from corners and get their planes from calcPlanes. Normals point outwards. A brush is stored as
 * corners, corner indices and texture settings, without its planes.
 */
#include "zolde/world/Brush.h"

#include <cfloat>
#include <cmath>
#include <cstring>
#include <utility>

#include "core/Log.h"
#include "persist/IContext.h"
#include "zolde/world/Material.h"
#include "zolde/world/VecOps.h"
#include "zolde/world/WorldKeys.h"

namespace zolde::world {

using namespace vecops;

// Pairs of indices into myVertices, in the numbering calcVertices gives a box: bit 0 is high x,
// bit 1 high z and bit 2 high y. The two ends of an edge therefore differ in one bit; {7, 3} runs
// along y. Changing the order of the planes or of the search there would break this table.
const int32_t EDGES[12][2] = {
    {0, 1}, {1, 3}, {3, 2}, {2, 0}, {5, 4}, {7, 5}, {6, 7}, {4, 6}, {1, 5}, {4, 0}, {7, 3}, {2, 6},
};

namespace {

const char* const locClass = "zolde::world::Brush";

// Box side table: which three of the construction corners give each plane.
const int locBoxPlaneCorners[6][3] = {
    {1, 0, 3}, {4, 5, 6}, {0, 4, 7}, {1, 5, 4}, {2, 6, 5}, {3, 7, 6},
};

void locLogVertices(const char* message) {
    core::logMessage("%s(): %s", "zolde::world::Brush::calcVertices", message);
}

}  // namespace

// Constructors call this first, since they then overwrite parts of it with copied or loaded
// values.
void Brush::_defaults() {
    myGroup = 0;
    myAdditive = true;
    myFunc.assign("func_world");
    for (core::Vec3f& v : myVertices)
        v = make(0.0f, 0.0f, 0.0f);
}

Brush::Brush(uint32_t id, const core::Vec3f& a, const core::Vec3f& b) : myId(id) {
    _defaults();
    // The corners in c only serve to define the planes. The final ones are found by calcVertices,
    // which numbers them differently: c[3] becomes myVertices[1].
    core::Vec3f s = sub(b, a);
    core::Vec3f c[8] = {
        a,
        add(a, make(0.0f, 0.0f, s.z)),
        add(a, make(s.x, 0.0f, s.z)),
        add(a, make(s.x, 0.0f, 0.0f)),
        add(a, make(0.0f, s.y, 0.0f)),
        add(a, make(0.0f, s.y, s.z)),
        add(a, s),
        add(a, make(s.x, s.y, 0.0f)),
    };
    for (int i = 0; i < 6; ++i) {
        const int* k = locBoxPlaneCorners[i];
        Side& side = mySides[i];
        side.myNormal = core::triangleNormal(c[k[0]], c[k[1]], c[k[2]]);
        side.myDistance = -dot(side.myNormal, c[k[0]]);
    }
    calcVertices();
}

// Copies shape, textures, function and additive flag under a new id, shifted by offset. The group
// is not taken over and stays 0.
Brush::Brush(uint32_t id, const Brush& source, const core::Vec3f& offset) : myId(id) {
    _defaults();
    myAdditive = source.myAdditive;
    myFunc = source.myFunc;
    for (int i = 0; i < 8; ++i)
        myVertices[i] = source.myVertices[i];
    for (int s = 0; s < 6; ++s) {
        mySides[s].myTexture = source.mySides[s].myTexture;
        // Copying the pointers would tie this brush to the source's corners, so each one is turned
        // into an index and pointed at this brush's own array.
        for (int c = 0; c < 4; ++c)
            mySides[s].myVertices[c] = &myVertices[source.vertexIndex(s, c)];
    }
    calcPlanes();
    move(0, offset);
}

// Reads the keys that write stores, with a default for each. Corners and their indices come from
// the context, so only the planes have to be computed, after all sides are linked.
Brush::Brush(uint32_t id, persist::IContext& context) : myId(id) {
    _defaults();
    core::Vec3f origin = make(0.0f, 0.0f, 0.0f);
    for (unsigned i = 0; i < 8; ++i)
        myVertices[i] = context.getFloat3(locClass, myId, locKey.format("myVertices[%u]", i).text(), origin);
    core::Vec2f zero2;
    zero2.x = 0.0f;
    zero2.y = 0.0f;
    core::Vec2i zeroInt2;
    zeroInt2.x = 0;
    zeroInt2.y = 0;
    for (unsigned s = 0; s < 6; ++s) {
        Side& side = mySides[s];
        for (unsigned c = 0; c < 4; ++c) {
            int index = context.getInt(locClass, myId, locKey.format("mySideVertices[%u][%u]", s, c).text(), 0);
            // Only eight corners exist; an index outside them falls back to the first.
            if (index < 0 || index > 7) {
                core::logMessage(
                    "ERROR: %s(): %s", "zolde::world::Brush::Brush",
                    core::String()
                        .format("brush %u side %u corner %u: vertex index %d outside 0-7, using 0", myId, s, c, index)
                        .text());
                index = 0;
            }
            side.myVertices[c] = &myVertices[index];
        }
        const char* material = context.getString(locClass, myId, locKey.format("myMaterial[%u]", s).text(), "default");
        side.myTexture.myMaterial = Material::find(material);
        core::Vec2f offset = context.getFloat2(locClass, myId, locKey.format("myOffset[%u]", s).text(), zero2);
        side.myTexture.myOffset[0] = offset.x;
        side.myTexture.myOffset[1] = offset.y;
        core::Vec2i mirror = context.getInt2(locClass, myId, locKey.format("myMirror[%u]", s).text(), zeroInt2);
        side.myTexture.myMirrorU = mirror.x != 0;
        side.myTexture.myMirrorV = mirror.y != 0;
        side.myTexture.myRotation =
            uint8_t(context.getInt(locClass, myId, locKey.format("myRotation[%u]", s).text(), 0));
        side.myTexture.myFit = context.getInt(locClass, myId, locKey.format("myFit[%u]", s).text(), 0) != 0;
        side.myTexture.myDiagonal = context.getInt(locClass, myId, locKey.format("myDiagonal[%u]", s).text(), 0) != 0;
    }
    myGroup = context.getInt(locClass, myId, "myGroup", 0);
    myFunc.assign(context.getString(locClass, myId, "myFunc", "func_world"));
    myAdditive = context.getInt(locClass, myId, "myAdditive", 1) != 0;
    calcPlanes();
}

Brush::~Brush() {
    myFunc.assign(nullptr);
}

// Stores every field even when a side has no material name, and returns false in that case to tell
// that a default was put in its place.
bool Brush::write(persist::IContext& context) const {
    for (unsigned i = 0; i < 8; ++i)
        context.setFloat3(locClass, myId, locKey.format("myVertices[%u]", i).text(), myVertices[i]);
    bool complete = true;
    for (unsigned s = 0; s < 6; ++s) {
        const Side& side = mySides[s];
        for (unsigned c = 0; c < 4; ++c)
            context.setInt(locClass, myId, locKey.format("mySideVertices[%u][%u]", s, c).text(),
                           vertexIndex(int(s), int(c)));
        const char* name = side.myTexture.myMaterial ? side.myTexture.myMaterial->get("myName") : nullptr;
        if (!name) {
            // Without a material there is no name to store; the reader's default takes its place.
            complete = false;
            name = "default";
        }
        context.setString(locClass, myId, locKey.format("myMaterial[%u]", s).text(), name);
        core::Vec2f offset;
        offset.x = side.myTexture.myOffset[0];
        offset.y = side.myTexture.myOffset[1];
        context.setFloat2(locClass, myId, locKey.format("myOffset[%u]", s).text(), offset);
        core::Vec2i mirror;
        mirror.x = side.myTexture.myMirrorU ? 1 : 0;
        mirror.y = side.myTexture.myMirrorV ? 1 : 0;
        context.setInt2(locClass, myId, locKey.format("myMirror[%u]", s).text(), mirror);
        context.setInt(locClass, myId, locKey.format("myRotation[%u]", s).text(), side.myTexture.myRotation);
        context.setInt(locClass, myId, locKey.format("myFit[%u]", s).text(), side.myTexture.myFit ? 1 : 0);
        context.setInt(locClass, myId, locKey.format("myDiagonal[%u]", s).text(), side.myTexture.myDiagonal ? 1 : 0);
    }
    context.setInt(locClass, myId, "myGroup", myGroup);
    context.setString(locClass, myId, "myFunc", myFunc.text());
    context.setInt(locClass, myId, "myAdditive", myAdditive ? 1 : 0);
    return complete;
}

// Valid only while the pointer leads into this brush's myVertices; a corner that is not set counts
// as 0.
int Brush::vertexIndex(int side, int corner) const {
    const core::Vec3f* v = mySides[side].myVertices[corner];
    if (!v)
        return 0;
    return int(v - myVertices);
}

bool Brush::isGeometry() const {
    return std::strcmp(myFunc.text(), "func_world") == 0;
}

// Takes each plane from the side's first three corners, whose order sets the direction of the
// normal; the fourth has no influence. The distance makes normal · p + distance zero on the plane
// and positive outside: with normal (0, 1, 0) at y 64 it is -64, so a point at y 70 gives 6. A
// side missing one of the three keeps its old plane.
bool Brush::calcPlanes() {
    for (Side& side : mySides) {
        if (!side.myVertices[0] || !side.myVertices[1] || !side.myVertices[2])
            continue;
        side.myNormal = core::triangleNormal(*side.myVertices[0], *side.myVertices[1], *side.myVertices[2]);
        side.myDistance = -dot(side.myNormal, *side.myVertices[0]);
    }
    return true;
}

// Rebuilds corners and side links from the six planes by intersecting each side with every pair of
// the others and keeping the points that lie in the solid. It succeeds only with four corners on
// each side and eight in total. On failure it logs the reason and returns false, leaving the
// corners and links written so far.
bool Brush::calcVertices() {
    int count = 0;
    for (int s = 0; s < 6; ++s) {
        Side& side = mySides[s];
        int found = 0;
        core::Vec3f* refs[4] = {nullptr, nullptr, nullptr, nullptr};
        for (int i = 0; i < 6; ++i) {
            if (i == s)
                continue;
            for (int j = i + 1; j < 6; ++j) {
                if (j == s)
                    continue;
                const Side& a = side;
                const Side& b = mySides[i];
                const Side& c = mySides[j];
                core::Vec3f bc = cross(b.myNormal, c.myNormal);
                float det = dot(a.myNormal, bc);
                // Two of the three planes are parallel, or all share a direction, so there is no
                // single meeting point and the division below would be by zero.
                if (det == 0.0f)
                    continue;
                core::Vec3f ca = cross(c.myNormal, a.myNormal);
                core::Vec3f ab = cross(a.myNormal, b.myNormal);
                // Cramer's rule for three planes: each distance is weighted by the cross product
                // of the other two normals.
                core::Vec3f sum = add(add(scale(bc, a.myDistance), scale(ca, b.myDistance)), scale(ab, c.myDistance));
                core::Vec3f p = make(-(sum.x / det), -(sum.y / det), -(sum.z / det));
                bool inside = true;
                for (const Side& plane : mySides) {
                    // The tolerance keeps a corner from being rejected by rounding on the very
                    // planes it was computed from.
                    if (dot(plane.myNormal, p) + plane.myDistance > 0.001f) {
                        inside = false;
                        break;
                    }
                }
                if (!inside)
                    continue;
                core::Vec3f* ref = nullptr;
                // A box corner is found again from each of its three sides. Reusing the stored one
                // turns 24 hits into 8 shared corners.
                for (int k = 0; k < count && k < 8; ++k) {
                    if (equal(myVertices[k], p)) {
                        ref = &myVertices[k];
                        break;
                    }
                }
                if (!ref) {
                    if (count < 8) {
                        myVertices[count] = p;
                        ref = &myVertices[count];
                    }
                    // Counting goes on past eight although nothing more is stored; the null
                    // reference then makes the side fail below.
                    ++count;
                }
                if (found < 4)
                    refs[found] = ref;
                ++found;
            }
        }
        if (found != 4) {
            locLogVertices(core::String().format("bad side vertex count %d != %d", found, 4).text());
            return false;
        }
        if (!refs[0] || !refs[1] || !refs[2] || !refs[3]) {
            locLogVertices(core::String().format("bad total vertex count %d != %d", count, 8).text());
            return false;
        }
        // The pairs come in index order, not around the side. On side 0 of a box they are planes
        // 2-3, 2-5, 3-4 and 4-5; taking hits 0, 2, 3, 1 gives 2-3, 3-4, 4-5, 2-5, where each
        // corner shares a plane with the next.
        side.myVertices[0] = refs[0];
        side.myVertices[1] = refs[2];
        side.myVertices[2] = refs[3];
        side.myVertices[3] = refs[1];
        auto mismatch = [&side]() {
            core::Vec3f n = core::triangleNormal(*side.myVertices[0], *side.myVertices[1], *side.myVertices[2]);
            return std::fabs(1.0f - dot(side.myNormal, n)) >= 0.001f;
        };
        if (mismatch()) {
            // These two swaps reverse the direction around the side and keep neighbours adjacent.
            // If the normal still disagrees, the order was not the problem.
            std::swap(side.myVertices[0], side.myVertices[1]);
            std::swap(side.myVertices[2], side.myVertices[3]);
            if (mismatch()) {
                locLogVertices(core::String().format("side %d normal mismatch", s).text());
                return false;
            }
        }
    }
    if (count != 8) {
        locLogVertices(core::String().format("bad total vertex count %d != %d", count, 8).text());
        return false;
    }
    return true;
}

// Moves the whole brush for mask 0, otherwise the corners of the sides whose bits are set, bit 0
// being side 0.
bool Brush::move(uint8_t sideMask, const core::Vec3f& delta) {
    if (sideMask == 0) {
        for (core::Vec3f& v : myVertices)
            v = add(v, delta);
    } else {
        // Marking first lets a shared corner move once. With mask 5, sides 0 and 2 of a box have
        // two corners in common, which would otherwise shift by twice delta.
        bool moved[8] = {};
        for (int s = 0; s < 6; ++s) {
            if (!(sideMask & (1u << s)))
                continue;
            for (int c = 0; c < 4; ++c) {
                if (mySides[s].myVertices[c])
                    moved[vertexIndex(s, c)] = true;
            }
        }
        for (int i = 0; i < 8; ++i) {
            if (moved[i])
                myVertices[i] = add(myVertices[i], delta);
        }
    }
    return calcPlanes();
}

void Brush::moveEdge(uint8_t edge, const core::Vec3f& delta) {
    if (edge > 11)
        return;
    myVertices[EDGES[edge][0]] = add(myVertices[EDGES[edge][0]], delta);
    myVertices[EDGES[edge][1]] = add(myVertices[EDGES[edge][1]], delta);
    calcPlanes();
}

// Makes a quarter turn about the axis through pivot, by swapping two coordinates and negating one,
// so no sine or cosine rounding creeps in. Relative to the pivot, axis 2 takes (3, 1, 0) to (-1,
// 3, 0). Other axis values turn nothing. The turn does not mirror, so the normals stay outward.
void Brush::rotate(const core::Vec3f& pivot, uint8_t axis) {
    for (core::Vec3f& v : myVertices) {
        core::Vec3f r = sub(v, pivot);
        switch (axis) {
        case 0:
            r = make(r.x, r.z, -r.y);
            break;
        case 1:
            r = make(-r.z, r.y, r.x);
            break;
        case 2:
            r = make(-r.y, r.x, r.z);
            break;
        default:
            break;
        }
        v = add(r, pivot);
    }
    calcPlanes();
}

void Brush::setTexture(const SideTexture& texture) {
    for (Side& side : mySides)
        side.myTexture = texture;
}

void Brush::setSideTexture(Side* side, const SideTexture& texture) {
    for (Side& own : mySides) {
        // Sides are matched by address, so a null pointer or a side of another brush changes
        // nothing.
        if (&own == side)
            own.myTexture = texture;
    }
}

void Brush::bounds(core::Vec3f& min, core::Vec3f& max) const {
    // Starting from the opposite extremes lets the first corner replace both. The lower start is
    // -FLT_MAX because FLT_MIN is a tiny positive number.
    min = make(FLT_MAX, FLT_MAX, FLT_MAX);
    max = make(-FLT_MAX, -FLT_MAX, -FLT_MAX);
    for (const core::Vec3f& v : myVertices) {
        min = make(std::fmin(min.x, v.x), std::fmin(min.y, v.y), std::fmin(min.z, v.z));
        max = make(std::fmax(max.x, v.x), std::fmax(max.y, v.y), std::fmax(max.z, v.z));
    }
}

// This is the middle of the bounding box, not the average of the corners: x from 2 to 10 gives 6
// wherever the other corners lie between.
core::Vec3f Brush::centre() const {
    core::Vec3f min, max;
    bounds(min, max);
    return add(min, scale(sub(max, min), 0.5f));
}

}  // namespace zolde::world
