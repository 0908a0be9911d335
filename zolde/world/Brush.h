#pragma once

#include <cstdint>

#include "core/String.h"
#include "core/Vec3f.h"
#include "zolde/world/Side.h"

namespace persist {
class IContext;
}

namespace zolde::world {

// The twelve edges of a box brush as vertex index pairs: 0-3 around the
// bottom, 4-7 around the top, 8-11 upright.
extern const int32_t EDGES[12][2];

// A convex six-sided brush, held both as six planes and as eight corners
// that the sides refer to.
class Brush {
public:
    // Box from a to b (a < b on every axis).
    Brush(uint32_t id, const core::Vec3f& a, const core::Vec3f& b);
    // Copy of source moved by offset, in group 0.
    Brush(uint32_t id, const Brush& source, const core::Vec3f& offset);
    // Reads the brush stored under its id.
    Brush(uint32_t id, persist::IContext& context);
    ~Brush();

    Brush(const Brush&) = delete;
    Brush& operator=(const Brush&) = delete;

    // False when a side had no material (stored as "default").
    bool write(persist::IContext& context) const;

    bool calcVertices();
    bool calcPlanes();
    bool move(uint8_t sideMask, const core::Vec3f& delta);
    void moveEdge(uint8_t edge, const core::Vec3f& delta);
    void rotate(const core::Vec3f& pivot, uint8_t axis);
    void setTexture(const SideTexture& texture);
    void setSideTexture(Side* side, const SideTexture& texture);

    void bounds(core::Vec3f& min, core::Vec3f& max) const;
    core::Vec3f centre() const;

    // Index 0-7 of a side's corner (0 for a corner not yet set).
    int vertexIndex(int side, int corner) const;
    bool isGeometry() const;

    uint32_t myId;
    Side mySides[6];
    core::Vec3f myVertices[8];
    int myGroup = 0;
    bool myAdditive = true;
    core::String myFunc;

private:
    void _defaults();
};

}  // namespace zolde::world
