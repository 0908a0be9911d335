#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "zolde/world/Brush.h"
#include "zolde/world/Group.h"
#include "zolde/world/IEdit.h"
#include "zolde/world/IFeedback.h"
#include "zolde/world/Link.h"

namespace zolde::world {

// One brush document: brushes, links between pairs of them and named groups,
// stored as a ".zolde" persist text file.
class World : public IEdit {
public:
    World(void* owner, IFeedback* feedback);
    ~World() override;

    World(const World&) = delete;
    World& operator=(const World&) = delete;

    Group& group(const uint32_t& id) override;
    void setBrushTexture(const uint32_t& brush, const SideTexture& texture) override;
    void setSideTexture(Side* side, const SideTexture& texture) override;
    void replaceMaterial(Material* from, Material* to) override;
    void setGroup(const uint32_t& brush, const uint32_t& group) override;
    Brush* createBrush(const core::Vec3f& a, const core::Vec3f& b) override;
    void setFunc(const uint32_t& brush, const char* text) override;
    void toggleLink(Brush* a, Brush* b) override;
    void clear() override;
    void toggleAdditive(const uint32_t& brush) override;
    void deleteBrush(const uint32_t& brush) override;
    Brush* cloneBrush(const Brush& source, const core::Vec3f& offset) override;
    void rotateBrush(const uint32_t& brush, const core::Vec3f& pivot, uint8_t axis) override;
    void moveBrush(const uint32_t& brush, uint8_t sideMask, const core::Vec3f& delta) override;
    void moveEdge(const uint32_t& brush, uint8_t edge, const core::Vec3f& delta) override;
    void nop() override;
    void resetFuncs() override;
    void spreadGroups(bool positive, float step) override;
    void load(const char* path) override;
    // Writes this world, then lets the next world of the chain save to the
    // same path. False when a file could not be written.
    bool save(const char* path) override;

    Brush* findBrush(uint32_t id) const;

    std::map<uint32_t, std::unique_ptr<Brush>> myBrushes;
    std::map<uint32_t, std::unique_ptr<Link>> myLinks;
    std::map<uint32_t, std::unique_ptr<Group>> myGroups;
    World* myNext = nullptr;
    IFeedback* myFeedback;

private:
    template <class T>
    static uint32_t _nextId(const std::map<uint32_t, std::unique_ptr<T>>& map) {
        return map.empty() ? 1u : map.rbegin()->first + 1u;
    }
    void _deleteContents();
    void _pruneGroups();
    void _report(const char* function, const char* text);
};

}  // namespace zolde::world
