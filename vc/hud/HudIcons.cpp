/*
 * Shows upgrade levels as icons cut from one atlas. A character's installed bits give a level per
 * group, GROUP_INFO turns group and level into an index in mySets, and the rectangle found there
 * becomes a quad in myIcons. The mission path, render, queues its icons and presents them at once,
 * while renderUpgrades just queues and leaves present to its caller. The rectangles are zero until
 * loadUVs has filled them. Mission positions are also stored in the static locPositions, where the
 * upgrade banner of HudText picks them up.
 */
#include "vc/hud/HudIcons.h"

#include <cmath>
#include <cstdlib>

#include "constant/Float.h"
#include "constant/Vector2f.h"
#include "core/Log.h"
#include "dxut/ResourceName.h"
#include "dxut/soft/BlendMode.h"
#include "dxut/vf/prelit2.h"
#include "model/Character.h"
#include "model/Core.h"
#include "model/Hero.h"
#include "persist/TextContext.h"
#include "shell/Shell.h"
#include "vc/hud/Util.h"

namespace dwek::vc {

namespace {

// Both parts are multiplied by the screen height, also the horizontal one, so the spacing does not
// stretch on wide screens.
constant::Vector2f ICON_STEP("ICON_STEP", constant::unit::FACTOR, {0.075f, -0.011f}, "of screen height");
constant::Float ICON_ORIGIN("ICON_ORIGIN", constant::unit::FACTOR, 0.18f, "of screen height");
constant::Float ICON_HEIGHT("ICON_HEIGHT", constant::unit::FACTOR, 0.1f, "of screen height");
constant::Float ICON_STEP_INITIAL("ICON_STEP_INITIAL", constant::unit::FACTOR, 4.0f, "of ICON_STEP");

constexpr std::uint32_t WHITE = 0xFFFFFFFFu;

// Reads "u0 v0 u1 v1": four finite numbers and nothing after them.
bool locParseUVs(const char* text, float out[4]) {
    const char* p = text;
    for (int i = 0; i < 4; ++i) {
        char* end = nullptr;
        // strtof skips leading white space and leaves end at p when it finds no number, so \"0 0
        // 0.5\" fails on the fourth round. It also accepts \"inf\" and \"nan\", hence the finite
        // test.
        const float v = std::strtof(p, &end);
        if (end == p || !std::isfinite(v)) {
            return false;
        }
        out[i] = v;
        p = end;
    }
    while (*p == ' ' || *p == '\t') {
        ++p;
    }
    return *p == '\0';
}

}  // namespace

// Indexed by Group, so the rows must follow the enum. Each first set is the previous one plus its
// levels plus one (MAP: 5 + 6 + 1 = 12 for CHARGE), and the levels equal the number of bits in the
// range. The labels in the constructor have to keep the same order.
const HudIcons::GroupInfo HudIcons::GROUP_INFO[GROUPS] = {
    {0, 4, 27, 30},   // INFRAVISION 0-4
    {5, 6, 18, 23},   // MAP 0-6
    {12, 4, 12, 15},  // CHARGE 0-4
    {17, 4, 4, 7},    // RATE 0-4
    {22, 4, 8, 11},   // LIFE 0-4
    {27, 4, 0, 3},    // AMMO 0-4
    {32, 1, 31, 31},  // TARGET 0-1
    {34, 3, 24, 26},  // PATH 0-3
    {38, 2, 16, 17},  // TRACKER 0-2
};

HudIcons::HudIcons(const char name[256])
    : dxut::D3DResource(name),
      mySets{UVSet("INFRAVISION 0"), UVSet("INFRAVISION 1"), UVSet("INFRAVISION 2"), UVSet("INFRAVISION 3"),
             UVSet("INFRAVISION 4"), UVSet("MAP 0"),         UVSet("MAP 1"),         UVSet("MAP 2"),
             UVSet("MAP 3"),         UVSet("MAP 4"),         UVSet("MAP 5"),         UVSet("MAP 6"),
             UVSet("CHARGE 0"),      UVSet("CHARGE 1"),      UVSet("CHARGE 2"),      UVSet("CHARGE 3"),
             UVSet("CHARGE 4"),      UVSet("RATE 0"),        UVSet("RATE 1"),        UVSet("RATE 2"),
             UVSet("RATE 3"),        UVSet("RATE 4"),        UVSet("LIFE 0"),        UVSet("LIFE 1"),
             UVSet("LIFE 2"),        UVSet("LIFE 3"),        UVSet("LIFE 4"),        UVSet("AMMO 0"),
             UVSet("AMMO 1"),        UVSet("AMMO 2"),        UVSet("AMMO 3"),        UVSet("AMMO 4"),
             UVSet("TARGET 0"),      UVSet("TARGET 1"),      UVSet("PATH 0"),        UVSet("PATH 1"),
             UVSet("PATH 2"),        UVSet("PATH 3"),        UVSet("TRACKER 0"),     UVSet("TRACKER 1"),
             UVSet("TRACKER 2")},
      myBase(dxut::ResourceName(name, "myBase").myText, "hudicons"),
      myAdd(dxut::ResourceName(name, "myAdd").myText, "hudicons_add"),
      myIcons(dxut::ResourceName(name, "myIcons").myText, nullptr) {}

HudIcons::~HudIcons() {
    onDestroyDevice();
}

bool HudIcons::onCreateDevice(IDirect3DDevice9* device) {
    // Drops a declaration still held from an earlier create, which would leak once the pointer is
    // overwritten.
    onDestroyDevice();
    return SUCCEEDED(device->CreateVertexDeclaration(dxut::vf::prelit2::DECLARATION, &myDeclaration));
}

void HudIcons::onDestroyDevice() {
    if (myDeclaration) {
        myDeclaration->Release();
        myDeclaration = nullptr;
    }
}

bool HudIcons::loadUVs() {
    persist::TextContext context;
    if (!context.load(SOURCE, false, true)) {
        core::logMessage("ERROR: %s(): cannot read %s; every icon keeps an empty rectangle",
                         "dwek::vc::HudIcons::loadUVs", SOURCE);
        return false;
    }
    // One bad entry clears this flag but does not stop the loop, so the remaining icons still get
    // their rectangles.
    bool complete = true;
    for (UVSet& set : mySets) {
        // The null default tells a missing entry from one that is present but malformed; the two
        // are logged differently.
        const char* text = context.getString(UV_CLASS, set.myId, "myUVs", nullptr);
        float uvs[4];
        if (!text) {
            core::logMessage("ERROR: %s(): %s has no myUVs for %u (%s); the icon keeps an empty rectangle",
                             "dwek::vc::HudIcons::loadUVs", SOURCE, set.myId, set.myLabel);
            complete = false;
            continue;
        }
        if (!locParseUVs(text, uvs)) {
            core::logMessage("ERROR: %s(): %s has bad myUVs for %u (%s); the icon keeps an empty rectangle",
                             "dwek::vc::HudIcons::loadUVs", SOURCE, set.myId, set.myLabel);
            complete = false;
            continue;
        }
        // Copied after the whole text has parsed: locParseUVs may have written some numbers before
        // it fails, and the set must keep its zeros then.
        for (int i = 0; i < 4; ++i) {
            set.myUVs[i] = uvs[i];
        }
    }
    return complete;
}

int HudIcons::level(const model::Character* character, Group group) {
    const GroupInfo& g = GROUP_INFO[group];
    // Tested before the null check, so with this switch on even a missing character shows the top
    // level.
    if (model::Character::MAX_INSTALL.myValue) {
        return g.myLevels;
    }
    if (!character) {
        return 0;
    }
    // Searching from the top makes the highest bit win, whatever is set below it. For MAP, bits 18
    // to 23, a highest bit of 20 gives level 3, which set() maps to index 5 + 3 = 8, \"MAP 3\".
    for (int bit = g.myHighBit; bit >= g.myLowBit; --bit) {
        if (character->myInstalledBits & (1u << bit)) {
            return bit - g.myLowBit + 1;
        }
    }
    return 0;
}

HudIcons::UVSet& HudIcons::set(Group group, int level) {
    const GroupInfo& g = GROUP_INFO[group];
    // Clamping keeps the index inside the group's own run of sets; a level too high would
    // otherwise show the next group's picture.
    if (level < 0) {
        level = 0;
    }
    if (level > g.myLevels) {
        level = g.myLevels;
    }
    return mySets[g.myFirstSet + level];
}

float HudIcons::_aspect() const {
    // A texture without a known height counts as square, which avoids dividing by zero.
    return myBase.myHeight > 0 ? static_cast<float>(myBase.myWidth) / static_cast<float>(myBase.myHeight) : 1.0f;
}

core::Vec2f HudIcons::_iconSize(const UVSet& set, float height, float aspect) const {
    const float du = set.myUVs[2] - set.myUVs[0];
    const float dv = set.myUVs[3] - set.myUVs[1];
    // du and dv are fractions of the atlas, so its aspect is needed to get the true shape: in a
    // 512 x 256 atlas, du 0.125 and dv 0.25 are 64 x 64 texels, and height * 2 * 0.5 gives a
    // square. An empty rectangle has dv 0 and takes the first branch.
    const float width = dv == 0.0f ? height * aspect : height * aspect * du / dv;
    return {width, height};
}

void HudIcons::_renderIcon(const model::Character& character, Group group, const core::Vec2f& position,
                           std::uint32_t argb, float height, float aspect) {
    const UVSet& s = set(group, level(&character, group));
    myIcons.addIcon(position, _iconSize(s, height, aspect), s.myUVs, argb);
}

void HudIcons::render(float now, const model::Hero& hero, dxut::Device& device) {
    const dxut::BackBufferSize size = dxut::getBackBufferSize();
    _render(now, hero, size.width, size.height, device);
}

void HudIcons::_render(float now, const model::Hero& hero, float width, float height, dxut::Device& device) {
    const bool announcing = hero.myInstallTime + ANNOUNCE_INSTALLATION_TIME.myValue > now;
    const float h = ICON_HEIGHT.myValue * height;
    const float s = ICON_STEP.myValue.x * height;
    const float t = ICON_STEP.myValue.y * height;
    const float y0 = ICON_ORIGIN.myValue * height;
    const float k0 = ICON_STEP_INITIAL.myValue;
    const float aspect = _aspect();

    struct Place {
        Group group;
        float side;
        float k;
    };
    // MAP to RATE run outwards on the left after INFRAVISION, and LIFE to PATH on the right; PATH
    // stands a quarter step further out than its mirror image.
    const Place places[] = {
        {INFRAVISION, -1.0f, k0}, {MAP, -1.0f, k0 + 1.0f}, {CHARGE, -1.0f, k0 + 2.0f}, {RATE, -1.0f, k0 + 3.0f},
        {LIFE, 1.0f, k0},         {AMMO, 1.0f, k0 + 1.0f}, {TRACKER, 1.0f, k0 + 2.0f}, {PATH, 1.0f, k0 + 3.25f},
    };
    // Changes eight times a second: shown from 0 to 0.125 s, hidden from 0.125 to 0.25 s.
    const bool blinkOff = static_cast<unsigned>(now * 8.0f) % 2u != 0u;
    auto draw = [&](Group group, const core::Vec2f& position) {
        // Stored before the blink can return, so the banner has a place to fly to in the hidden
        // phases too.
        locPositions[group] = position;
        const GroupInfo& g = GROUP_INFO[group];
        const bool installing = announcing && hero.myInstallBit >= g.myLowBit && hero.myInstallBit <= g.myHighBit;
        if (installing && blinkOff) {
            return;
        }
        const UVSet& uv = set(group, level(hero.myCharacter, group));
        myIcons.addIcon(position, _iconSize(uv, h, aspect), uv.myUVs, WHITE);
    };
    for (const Place& p : places) {
        // On a 1920 x 1080 screen s is 81 and t is -11.88, so INFRAVISION with k 4 lands at x 960
        // - 324 = 636 and y 194.4 - 47.52 = 146.88.
        draw(p.group, {width / 2 + p.side * p.k * s, y0 + p.k * t});
    }
    // The crosshair gives way to the interaction hints.
    bool crosshair = (hero.myUseTarget & 0x3FFFFFFFu) == 0;
    // A running download skips this test, so the crosshair stays while the hero looks at the core.
    if (crosshair && hero.myDownloadCore == 0) {
        const model::Core* core = hero.reachableCore();
        if (core && hero.isLookingAtBox(core->myPosition, model::Core::SIZE)) {
            crosshair = false;
        }
    }
    if (crosshair) {
        draw(TARGET, {width / 2, height / 2});
    }
    present(device);
}

void HudIcons::renderUpgrades(const model::Character& character, core::Vec2f position, float step, std::uint32_t argb,
                              float height) {
    const float aspect = _aspect();
    // MAP has no place in this row. The order runs from right to left, as position.x shrinks by
    // step.
    const Group row[] = {INFRAVISION, CHARGE, RATE, LIFE, AMMO, TRACKER, PATH, TARGET};
    for (Group g : row) {
        _renderIcon(character, g, position, argb, height, aspect);
        position.x -= step;
    }
}

void HudIcons::present(dxut::Device& device) {
    // Both passes use the same quads and coordinates, so the two textures must share one layout
    // and the mesh may be emptied only after the second pass.
    myIcons.myMesh.present(dxut::soft::BlendMode::ALPHA, &myBase, device);
    myIcons.myMesh.present(dxut::soft::BlendMode::ADDITIVE, &myAdd, device);
    myIcons.myMesh.clear();
}

}  // namespace dwek::vc
