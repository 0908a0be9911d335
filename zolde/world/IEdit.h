/*
 * Lets editing code change a world document through an abstract interface, which World implements,
 * without knowing how brushes are stored. Brushes returned by createBrush and cloneBrush stay
 * owned by the world, so their pointers last only until that brush is deleted or the world is
 * cleared or loaded again.
 */
#pragma once

#include <cstdint>

#include "core/Vec3f.h"
#include "zolde/world/SideTexture.h"

namespace zolde::world {

class Brush;
class Group;
class Material;
class Side;

// The editing operations on a world document. Brushes are named by id; an
// id the world does not hold makes an operation do nothing.
class IEdit {
public:
    virtual ~IEdit() = default;

    // Returns a reference and so has to produce a group even for an unknown id; World adds one
    // named "unnamed" in that case.
    virtual Group& group(const uint32_t& id) = 0;
    virtual void setBrushTexture(const uint32_t& brush, const SideTexture& texture) = 0;
    virtual void setSideTexture(Side* side, const SideTexture& texture) = 0;
    virtual void replaceMaterial(Material* from, Material* to) = 0;
    virtual void setGroup(const uint32_t& brush, const uint32_t& group) = 0;
    virtual Brush* createBrush(const core::Vec3f& a, const core::Vec3f& b) = 0;
    virtual void setFunc(const uint32_t& brush, const char* text) = 0;
    virtual void toggleLink(Brush* a, Brush* b) = 0;
    virtual void clear() = 0;
    virtual void toggleAdditive(const uint32_t& brush) = 0;
    // The id comes by reference and may be the myId of the very brush being deleted, so an
    // implementation must copy it before destroying anything.
    virtual void deleteBrush(const uint32_t& brush) = 0;
    virtual Brush* cloneBrush(const Brush& source, const core::Vec3f& offset) = 0;
    virtual void rotateBrush(const uint32_t& brush, const core::Vec3f& pivot, uint8_t axis) = 0;
    virtual void moveBrush(const uint32_t& brush, uint8_t sideMask, const core::Vec3f& delta) = 0;
    virtual void moveEdge(const uint32_t& brush, uint8_t edge, const core::Vec3f& delta) = 0;
    virtual void nop() = 0;
    virtual void resetFuncs() = 0;
    virtual void spreadGroups(bool positive, float step) = 0;
    virtual void load(const char* path) = 0;
    virtual bool save(const char* path) = 0;
};

}  // namespace zolde::world
