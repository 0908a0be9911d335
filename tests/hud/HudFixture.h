#pragma once
// A mission started from a seed with the hero's fields set by hand, a GUI
// whose texts are recorded, and helpers that read glyph batches back as
// text and count the presentation generator's draws.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/XorShift128.h"
#include "model/BeastBase.h"
#include "model/Breaches.h"
#include "model/CellClasses.h"
#include "model/Character.h"
#include "model/Core.h"
#include "model/Crawlers.h"
#include "model/Door.h"
#include "model/Hero.h"
#include "model/MissionRuntime.h"
#include "model/Sentry.h"
#include "model/State.h"
#include "tests/gui/GuiFixture.h"
#include "vc/hud/FontFixed.h"
#include "vc/hud/WorldText.h"
#include "vc/world/PresentationRandom.h"

namespace hudtest {

constexpr float TICK = 1.0f / 60.0f;

// Draws taken from `before` to reach `after`; -1 when not within limit.
inline int drawsBetween(core::XorShift128 before, const core::XorShift128& after, int limit = 100000) {
    for (int n = 0; n <= limit; ++n) {
        if (before.x == after.x && before.y == after.y && before.z == after.z && before.w == after.w) {
            return n;
        }
        before.next();
    }
    return -1;
}

// One glyph quad of a batch: its character (from its UVs), colour and
// corners.
struct Glyph {
    char ch;
    std::uint32_t argb;
    core::Vec3f corners[4];
};

// The characters of a batch's quads, found by matching each quad's
// top-left UV against the font's glyphs.
inline std::vector<Glyph> decode(const dwek::vc::worldtext::GlyphBatch& batch, const dwek::vc::FontFixed& font) {
    std::vector<Glyph> out;
    const auto* v = static_cast<const dxut::vf::prelit3::Vertex*>(batch.vertices());
    for (unsigned q = 0; q + 3 < batch.numVertices(); q += 4) {
        Glyph g{'?', v[q].colour, {}};
        for (int j = 0; j < 4; ++j) {
            g.corners[j] = {v[q + j].position[0], v[q + j].position[1], v[q + j].position[2]};
        }
        for (int glyph = 0; glyph < 96; ++glyph) {
            core::Vec2f uvs[4];
            font._glyphUVs(glyph, uvs);
            if (std::fabs(uvs[1].x - v[q + 1].uv[0]) < 1e-6f && std::fabs(uvs[1].y - v[q + 1].uv[1]) < 1e-6f) {
                g.ch = static_cast<char>(glyph + 32);
                break;
            }
        }
        out.push_back(g);
    }
    return out;
}

inline std::string textOf(const std::vector<Glyph>& glyphs) {
    std::string s;
    for (const Glyph& g : glyphs) {
        s += g.ch;
    }
    return s;
}

// The glyphs split into lines: a new line starts wherever the top-left
// corner leaves the previous glyph's line (its height along `down`) or lies
// farther than maxGap from it.
inline std::vector<std::vector<Glyph>> lines(const std::vector<Glyph>& glyphs, const core::Vec3f& down,
                                             float maxGap = 1.0f) {
    std::vector<std::vector<Glyph>> out;
    float last = 0.0f;
    core::Vec3f lastCorner{0.0f, 0.0f, 0.0f};
    for (const Glyph& g : glyphs) {
        const float h = g.corners[1].dot(down);
        if (out.empty() || std::fabs(h - last) > 1e-4f || (g.corners[1] - lastCorner).length() > maxGap) {
            out.emplace_back();
        }
        out.back().push_back(g);
        last = h;
        lastCorner = g.corners[1];
    }
    return out;
}

inline std::vector<std::string> lineTexts(const std::vector<Glyph>& glyphs, const core::Vec3f& down,
                                          float maxGap = 1.0f) {
    std::vector<std::string> out;
    for (const auto& l : lines(glyphs, down, maxGap)) {
        out.push_back(textOf(l));
    }
    return out;
}

// A runtime whose two times the test sets.
class TimesRuntime : public dwek::model::MissionRuntime {
public:
    int status(const dwek::model::State&) const override { return RUNNING; }
    void update(dwek::model::State&, dwek::model::IEventTarget&) override {}
    void onCoreDone(float) override {}
    bool requestShields(float) override { return false; }
    const dwek::model::MissionTimes* times() const override { return &myTimes; }

    dwek::model::MissionTimes myTimes;
};

// A seeded mission ten seconds in, its first hero carrying a character,
// with a 480 x 480 GUI (one unit a pixel; L = 20.8).
class HudFixture : public guitest::GuiFixture {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(dwek::model::loadFlagInfo(DWEK_SOURCE_DIR "/data/flaginfo.txt", true)); }
    void SetUp() override {
        guitest::GuiFixture::SetUp();
        myCharacter.myAmmo[dwek::model::T_LIGHT] = 500;
        myState.start(4242, &dwek::model::crawlersHard, &myCharacter);
        dwek::model::BEASTS.clear();
        atSeconds(10.0f);
        hero().myBattery = 90.0f;
        dwek::vc::locRandom.seed(77);
    }
    void TearDown() override {
        myState.clear();
        guitest::GuiFixture::TearDown();
    }

    dwek::model::Hero& hero() { return myState.myHeroes[0]; }
    // Replaces the mission's runtime by one with these times.
    dwek::model::MissionTimes& times() {
        auto runtime = std::make_unique<TimesRuntime>();
        dwek::model::MissionTimes& t = runtime->myTimes;
        myState.myRuntime = std::move(runtime);
        return t;
    }
    void atSeconds(float seconds) { myState.myTick = static_cast<std::uint32_t>(std::lround(seconds * 60.0f)); }
    float now() const { return myState.now(); }
    float line() const { return myGui.lineHeight(1.0f); }

    // The first core of a kind, or null.
    static dwek::model::Core* firstCore(std::uint8_t kind) {
        for (auto& [cell, core] : dwek::model::CORES) {
            if (core->myKind == kind) {
                return core.get();
            }
        }
        return nullptr;
    }
    // Every core of a kind done (or active again).
    static void setCores(std::uint8_t kind, bool active) {
        for (auto& [cell, core] : dwek::model::CORES) {
            if (core->myKind == kind) {
                core->myState = active ? dwek::model::Core::ACTIVE : 1.0f;
            }
        }
    }
    // A door other than the airlock.
    dwek::model::Door* ordinaryDoor() {
        for (auto& [cell, door] : dwek::model::DOORS) {
            if (door.get() != myState.myGrid.myAirlock) {
                return door.get();
            }
        }
        return nullptr;
    }

    // The hero in the core's cell centre (within reach), facing the core,
    // or facing away from it.
    void standAt(const dwek::model::Core& core, bool facing = true) {
        hero().myPosition = dwek::model::cellCenter(core.myCell);
        const core::Vec3f d = core.myPosition - hero().myPosition;
        hero().myPitch = 0.0f;
        hero().myYaw = std::atan2(d.x, d.z) + (facing ? 0.0f : 3.14159265f);
    }

    dwek::model::Character myCharacter;
    dwek::model::State myState;
};

}  // namespace hudtest
