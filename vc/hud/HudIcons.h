#pragma once
// The upgrade icons: one per upgrade group, whose picture shows how far the
// group is upgraded. Two short rows fanning out from the top centre plus the
// crosshair in the middle during a mission; one row per character on the
// statistics pages. Where each icon lies in the atlas is read from
// "hudicons.txt" (41 rectangles).

#include <cstdint>

#include "core/Vec2f.h"
#include "dxut/D3DResource.h"
#include "dxut/Texture.h"
#include "persist/Persistent.h"
#include "vc/render/QuadBatch.h"

namespace dxut {
struct Device;
}

namespace dwek::model {
class Character;
class Hero;
}  // namespace dwek::model

namespace dwek::vc {

class HudIcons : public dxut::D3DResource {
public:
    // One atlas rectangle (u0, v0, u1, v1), v0 the top edge.
    class UVSet : public persist::Persistent<UVSet> {
    public:
        explicit UVSet(const char* label) : myLabel(label) {}
        const char* const myLabel;
        float myUVs[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    };

    // The upgrade groups, in the order of the icon table.
    enum Group { INFRAVISION, MAP, CHARGE, RATE, LIFE, AMMO, TARGET, PATH, TRACKER, GROUPS };
    struct GroupInfo {
        // First UVSet (level 0) and the number of levels after it.
        int myFirstSet;
        int myLevels;
        // The group's installed-upgrade bits.
        int myLowBit;
        int myHighBit;
    };
    static const GroupInfo GROUP_INFO[GROUPS];
    static constexpr int UV_SETS = 41;
    static constexpr const char* SOURCE = "hudicons.txt";
    static constexpr const char* UV_CLASS = "dwek::vc::HudIcons::UVSet";

    explicit HudIcons(const char name[256]);
    ~HudIcons() override;

    bool onCreateDevice(IDirect3DDevice9* device) override;
    void onDestroyDevice() override;

    // Reads the rectangles from "hudicons.txt" (recorded as missing when
    // absent). A set without a valid line keeps (0, 0, 0, 0) and is logged.
    // True when every set had one.
    bool loadUVs();
    // The mission icons for the back buffer's size, drawn at once.
    void render(float now, const model::Hero& hero, dxut::Device& device);
    void _render(float now, const model::Hero& hero, float width, float height, dxut::Device& device);
    // One row of icons for a statistics row, right to left from position;
    // only fills the batch (the caller draws it with both textures).
    void renderUpgrades(const model::Character& character, core::Vec2f position, float step, std::uint32_t argb,
                        float height);
    // Draws the batch with the base texture (alpha), then the glow
    // (additive), and empties it.
    void present(dxut::Device& device);

    // The level a character's bits show for a group: its highest installed
    // bit (1 for the lowest), the top one with MAX_INSTALL, 0 for none.
    static int level(const model::Character* character, Group group);
    UVSet& set(Group group, int level);
    // The icon's size at a height, keeping its atlas rectangle's shape.
    core::Vec2f _iconSize(const UVSet& set, float height, float aspect) const;
    void _renderIcon(const model::Character& character, Group group, const core::Vec2f& position, std::uint32_t argb,
                     float height, float aspect);
    float _aspect() const;

    UVSet mySets[UV_SETS];
    dxut::Texture myBase;
    dxut::Texture myAdd;
    QuadBatch myIcons;
    IDirect3DVertexDeclaration9* myDeclaration = nullptr;

    // Where each group's icon stood in the latest mission frame, in pixels;
    // the upgrade banner flies there.
    static inline core::Vec2f locPositions[GROUPS] = {};
};

}  // namespace dwek::vc
