/*
 * Picks what the tracker shows around one hero and turns it into textured quads. buildTracker
 * gathers one build's inputs in a Scope, uses the hero's upgrades as switches for the map, the
 * beasts and the path markers, and sends offsets from the hero in world units to a builder between
 * its begin and end. TrackerRenderer2 answers those calls: it scales and turns each offset into
 * tracker coordinates and adds a quad to the batch for its texture. render then presents the
 * batches and empties them, so it belongs after a build.
 */
#include "vc/hud/Tracker.h"

#include <cmath>

#include "dxut/Device.h"
#include "dxut/ResourceName.h"
#include "model/BeastBase.h"
#include "model/Breaches.h"
#include "model/CellClasses.h"
#include "model/Character.h"
#include "model/Core.h"
#include "model/Door.h"
#include "model/Grid.h"
#include "model/Hero.h"
#include "model/Measures.h"
#include "model/Sentry.h"
#include "model/State.h"
#include "vc/hud/Util.h"
#include "vc/render/ShooterTracker.h"

namespace dwek::vc {

namespace worldtext {

namespace {

// Multiplies the three colour channels by k, rounding and clamping each, and forces alpha to 0xFF
// whatever the base had. A channel of 0xFF at 0.75 gives 191.75, cut to 191.
D3DCOLOR scaled(D3DCOLOR base, float k) {
    D3DCOLOR out = 0xFF000000u;
    for (int shift = 0; shift <= 16; shift += 8) {
        const float c = static_cast<float>((base >> shift) & 0xFFu);
        float v = c / 255.0f * k * 255.0f + 0.5f;
        v = v < 0.0f ? 0.0f : (v > 255.0f ? 255.0f : v);
        out |= static_cast<D3DCOLOR>(static_cast<unsigned>(v)) << shift;
    }
    return out;
}

}  // namespace

ColorSet ColorSet::from(D3DCOLOR base) {
    return {scaled(base, 0.75f), scaled(base, 0.5f), base, 0xFF3F3F3Fu};
}

}  // namespace worldtext

// Indexed by a core's myKind, so the order of the entries matters.
const worldtext::ColorSet TRACKER_COLOURS[3] = {
    worldtext::ColorSet::from(0xFF42CCFFu),
    worldtext::ColorSet::from(0xFFFF0028u),
    worldtext::ColorSet::from(0xFF92FF00u),
};

namespace {

// World units from the hero to the tracker's rim. Clamping and _toTracker share it, so an offset
// of this length lands exactly half a width from the centre.
constexpr float RANGE = 80.0f;
const float FULL_UV[4] = {0.0f, 0.0f, 1.0f, 1.0f};

// A hero without a Character counts as having every upgrade, so the callers need no null check and
// he gets the full tracker.
bool hasUpgrade(const model::Hero& hero, std::uint32_t bit) {
    return !hero.myCharacter || hero.myCharacter->hasInstall(bit);
}

// Keeps the direction and shortens only what is too long: an offset of length 160 is halved. A
// zero offset never reaches the division.
core::Vec3f clampedToRange(const core::Vec3f& offset) {
    const float d = offset.length();
    return d > RANGE ? offset * (RANGE / d) : offset;
}

// One build's inputs.
struct Scope {
    const model::State& state;
    const model::Hero& hero;
    const ShooterTracker& shooters;
    const std::uint8_t* explored;
    ITrackerBuilder& builder;
    float now;
};

void trackMarker(const Scope& s, const core::Vec3f& target, std::uint32_t argb) {
    s.builder.blip(clampedToRange(target - s.hero.myPosition), 1.0f, argb);
}

// Marks the point that moveTarget yields on the way to the target, not the target itself; when it
// yields none, nothing is drawn.
void moveMarker(const Scope& s, const core::Vec3f& target, std::uint32_t argb) {
    core::Vec3f out;
    if (s.state.myNavigation.moveTarget(s.state.myGrid, s.hero.myPosition, target, out)) {
        trackMarker(s, out, argb);
    }
}

// Open and not yet explored, by index; indices off the grid are solid.
bool unexploredAt(const Scope& s, std::int64_t index) {
    // The index is signed and 64 bits wide so that the left neighbour of cell 0 arrives as -1 and
    // is rejected here instead of wrapping.
    if (index < 0 || index >= model::GRID_CELLS) {
        return false;
    }
    const auto i = static_cast<std::uint32_t>(index);
    return (s.state.myGrid.cellAt(i) & 0xFF) == 0 && (s.explored[i] & 1u) == 0;
}

}  // namespace

// Beyond the range a beast needs upgrade 17 and sits on the rim at a fixed half size, half
// transparent. Within it the size follows the heartbeat, plus 1 when nearer than 48: a pulse of
// 0.25 gives 1.25 at distance 40 but 0.25 at 60, where the blip vanishes between beats.
void _trackBeast(const Scope& s, const model::BeastBase& beast, float pulse) {
    core::Vec3f offset = beast.myPosition - s.hero.myPosition;
    const float d = offset.length();
    if (d > RANGE) {
        if (!hasUpgrade(s.hero, 17)) {
            return;
        }
        s.builder.blip(offset * (RANGE / d), 0.5f, 0x7FFFFFFFu);
        return;
    }
    s.builder.blip(offset, pulse + (d < 48.0f ? 1.0f : 0.0f), 0xFFFFFFFFu);
}

// Nearest is measured in a straight line, not along the route, and cores that are no longer active
// are passed over. kind indexes the colour table directly, so it must be below 3.
void _trackNearestOfKind(const Scope& s, std::uint8_t kind) {
    const model::Core* best = nullptr;
    float bestDistance = 0.0f;
    for (const auto& [cell, core] : model::CORES) {
        if (core->myKind != kind || !core->isActive()) {
            continue;
        }
        const float d = (core->myPosition - s.hero.myPosition).length();
        if (!best || d < bestDistance) {
            best = core.get();
            bestDistance = d;
        }
    }
    if (best) {
        moveMarker(s, model::cellCenter(best->myCell), TRACKER_COLOURS[kind].active);
    }
}

void _trackReactor(const Scope& s, const model::MissionTimes& times) {
    const float shield = times.myShieldTime;
    float t = 0.0f;
    if (shield > 0.0f) {
        t = std::fmin((s.now - shield) / 20.0f, 1.0f);
    }
    // Eases from 0 to 12 as t goes from 0 to 1, with 6 at the midpoint. The target height below
    // works out as g + 15.5.
    const float g = (std::sin(t * model::PI - model::PI / 2) * 0.5f + 0.5f) * 12.0f;
    const core::Vec3f c = model::cellCenter(s.state.myGrid.myReactor);
    const float corners[4][2] = {{-17, -17}, {-17, 17}, {17, 17}, {17, -17}};
    core::Vec3f target;
    float best = 0.0f;
    for (int k = 0; k < 4; ++k) {
        const core::Vec3f centre{c.x + corners[k][0], (g + 5.0f + g + 26.0f) / 2, c.z + corners[k][1]};
        const float d = (centre - s.hero.myPosition).length();
        if (k == 0 || d < best) {
            best = d;
            target = centre;
        }
    }
    moveMarker(s, target, 0xFFFF0028u);
}

// Upgrade 24 leads to the nearest core while coolant cores are active, and otherwise back to the
// start cell. Upgrades 25 and 26 add the reactor and sentry markers independently.
void _trackPaths(const Scope& s) {
    bool reactor = hasUpgrade(s.hero, 25);
    if (hasUpgrade(s.hero, 24)) {
        std::uint32_t target = s.state.myGrid.startCell();
        std::uint32_t colour = 0xFFFF7F00u;
        bool handedOver = false;
        if (model::Core::count(model::Core::T_COOLANT).active != 0) {
            NearestCore nearest;
            findNearestCore(nearest, s.hero.myPosition, false);
            if (nearest.myCore) {
                target = nearest.myCore->myCell;
                colour = TRACKER_COLOURS[nearest.myCore->myKind].active;
                handedOver = nearest.myCore->myKind == model::Core::T_COOLANT;
            }
        }
        // A nearest core of the coolant kind is not marked here: the reactor step below chooses
        // the marker instead, even for a hero who lacks upgrade 25.
        if (handedOver) {
            reactor = true;
        } else {
            moveMarker(s, model::cellCenter(target), colour);
        }
    }
    const model::MissionTimes* times = s.state.missionTimes();
    if (reactor && times) {
        if (times->myShieldTime > 0.0f && s.now != times->myShieldTime) {
            _trackNearestOfKind(s, model::Core::T_COOLANT);
        } else {
            _trackReactor(s, *times);
        }
    }
    if (hasUpgrade(s.hero, 26)) {
        _trackNearestOfKind(s, model::Core::T_SENTRY);
    }
}

// The flag bits add layers to the cells: 1 doors, 2 cores, 4 breaches, 8 sentries with ammunition;
// 16 shows unexplored cells too. Within a cell the layers are sent in that order, after the floor
// square.
void _trackMap(const Scope& s, std::uint32_t flags) {
    const model::Grid& grid = s.state.myGrid;
    // Eight phases a second, so a blinking core is shown for an eighth and hidden for an eighth.
    const bool blinkOn = (static_cast<std::uint32_t>(s.now * 8.0f) & 1u) != 0;
    for (std::uint32_t j = 0; j < model::GRID_SIZE; ++j) {
        for (std::uint32_t i = 0; i < model::GRID_SIZE; ++i) {
            const std::uint32_t index = i + model::GRID_SIZE * j;
            const core::Vec3f centre{(static_cast<float>(i) + 0.5f) * 16.0f, 0.0f,
                                     (static_cast<float>(j) + 0.5f) * 16.0f};
            const core::Vec3f offset = centre - s.hero.myPosition;
            if (!(offset.length() < RANGE) || (grid.cellAt(index) & 0xFF) != 0 || grid.neighbourMask(i, j, 0) == 0xFF ||
                (!(flags & 16) && (s.explored[index] & 1u) == 0)) {
                continue;
            }
            // An explored cell beside open, unexplored ground is drawn darker, and its door and
            // core take dimmed colours as well.
            const bool edge = unexploredAt(s, std::int64_t{index} - 1) || unexploredAt(s, std::int64_t{index} + 1) ||
                              isUnexploredOpen(s.explored, grid, i, j - 1) ||
                              isUnexploredOpen(s.explored, grid, i, j + 1);
            s.builder.cell(offset, 1.0f, nullptr, edge ? 0x7F3F3F3Fu : 0x7F5F5F5Fu, ITrackerBuilder::SQUARE);
            if (flags & 1) {
                if (const model::Door* door = model::Door::find(index)) {
                    // Sine and cosine of a quarter turn, in the same order as EIGHTH and
                    // myHeading.
                    static const float QUARTER[2] = {1.0f, 0.0f};
                    const float* rotation =
                        model::FLAGS256_CLASSES[grid.neighbourMask(i, j, 0)] == 1 ? QUARTER : nullptr;
                    std::uint32_t icon;
                    std::uint32_t colour;
                    if (door->myIntegrity == 0) {
                        icon = ITrackerBuilder::DOOR_BROKEN;
                        colour = edge ? 0x7F7F0000u : 0x7FFF0000u;
                    } else {
                        if (door->myOpen >= 1.0f) {
                            icon = ITrackerBuilder::DOOR_OPEN;
                            colour = edge ? 0x7F7F3F00u : 0x7FFF7F00u;
                        } else if (door->myOpen <= 0.0f) {
                            icon = ITrackerBuilder::DOOR_CLOSED;
                            colour = edge ? 0x7F007F00u : 0x7F00FF00u;
                        } else {
                            icon = ITrackerBuilder::DOOR_MOVING;
                            colour = edge ? 0x7F007F7Fu : 0x7F00FFFFu;
                        }
                        // The airlock replaces only the colour; its icon still tells open, closed
                        // or moving. A broken airlock keeps the red of any broken door.
                        if (door == grid.myAirlock) {
                            colour = edge ? 0x7F7F7F7Fu : 0x7FFFFFFFu;
                        }
                    }
                    s.builder.cell(offset, 1.0f, rotation, colour, icon);
                }
            }
            if (flags & 2) {
                if (const model::Core* core = model::Core::find(index)) {
                    bool downloading = false;
                    for (const model::Hero& h : s.state.myHeroes) {
                        // One hero downloading from this core is enough to make it blink; heroes
                        // without a Character are ignored.
                        downloading = downloading || (h.myCharacter && h.myDownloadCore == index);
                    }
                    if (!downloading || blinkOn) {
                        const worldtext::ColorSet& set = TRACKER_COLOURS[core->myKind % 3];
                        const bool active = core->isActive();
                        const std::uint32_t colour =
                            edge ? (active ? set.dimActive : set.dimDone) : (active ? set.active : set.done);
                        s.builder.cell(core->myPosition - s.hero.myPosition, 0.5f, nullptr, colour,
                                       ITrackerBuilder::SQUARE);
                    }
                }
            }
            if ((flags & 4) && model::BREACH_TIMERS.count(index) != 0) {
                // Grows from nothing to a full cell twice a second: at 3.2 s the size is 0.4.
                s.builder.cell(offset, std::fmod(2.0f * s.now, 1.0f), nullptr, 0xFFFF0000u, ITrackerBuilder::SQUARE);
            }
            if (flags & 8) {
                const auto it = model::SENTRIES.find(index);
                if (it != model::SENTRIES.end() && it->second->myAmmunition > 0) {
                    static const float EIGHTH[2] = {std::sin(model::PI / 4), std::cos(model::PI / 4)};
                    const model::Sentry& sentry = *it->second;
                    // Full size for a thirtieth of a second after a shot, and only for the sentry
                    // that fired last; otherwise it swells from 0 to 0.5 twice a second.
                    const bool firing = s.shooters.myLastSentry == &sentry && s.now - sentry.myLastFireTime < 1.0f / 30;
                    const float size = firing ? 1.0f : std::fmod(2.0f * s.now, 1.0f) * 0.5f;
                    s.builder.cell(offset, size, EIGHTH, 0xFF92FF00u, ITrackerBuilder::SQUARE);
                }
            }
        }
    }
}

// explored needs a byte for each grid cell, with bit 0 set once the cell is explored.
void buildTracker(const model::State& state, const model::Hero& hero, const ShooterTracker& shooters,
                  const std::uint8_t explored[1089], ITrackerBuilder& builder) {
    const Scope s{state, hero, shooters, explored, builder, state.now()};
    // 1 at the heartbeat, falling to 0 half a second later; 0.2 s after the beat it is 0.6.
    float pulse = 1.0f - 2.0f * (s.now - hero.myLastHeartbeat);
    pulse = pulse < 0.0f ? 0.0f : (pulse > 1.0f ? 1.0f : pulse);
    builder.begin();
    if (hasUpgrade(hero, 18)) {
        std::uint32_t flags = 0;
        // Upgrades 19 to 23 become flag bits 0 to 4 of _trackMap. Without upgrade 18 they have no
        // effect.
        const std::uint32_t layers[5] = {19, 20, 21, 22, 23};
        for (std::uint32_t k = 0; k < 5; ++k) {
            if (hasUpgrade(hero, layers[k])) {
                flags |= 1u << k;
            }
        }
        _trackMap(s, flags);
    }
    if (hasUpgrade(hero, 16)) {
        for (const auto& [id, beast] : model::BEASTS) {
            _trackBeast(s, *beast, pulse);
        }
    }
    _trackPaths(s);
    builder.end(pulse);
}

TrackerRenderer2::TrackerRenderer2(const char name[256])
    : myBase(dxut::ResourceName(name, "myBase").myText, "tracker"),
      mySquare(dxut::ResourceName(name, "mySquare").myText, "map_square"),
      myDoorOpen(dxut::ResourceName(name, "myDoorOpen").myText, "map_door_open"),
      myDoorCycle(dxut::ResourceName(name, "myDoorCycle").myText, "map_door_cycle"),
      myDoorClosed(dxut::ResourceName(name, "myDoorClosed").myText, "map_door_closed"),
      myDoorError(dxut::ResourceName(name, "myDoorError").myText, "map_door_error"),
      myBlip(dxut::ResourceName(name, "myBlip").myText, "map_blip") {}

// Scales, flips z so that it points up the tracker, then rotates by the heading's sine and cosine.
// With a width of 160 and heading {0, 1}, the offset (10, 0, 20) lands 10 right of the centre and
// 20 towards smaller y.
core::Vec2f TrackerRenderer2::_toTracker(const core::Vec3f& offset) const {
    const float k = myWidth * 0.5f / RANGE;
    const float c = offset.x * k;
    const float a = -offset.z * k;
    const float sn = myHeading[0];
    const float cs = myHeading[1];
    return {myCentre.x + c * cs + a * sn, myCentre.y + a * cs - c * sn};
}

// SQUARE takes the default branch, which lets cell serve floors, cores and doors alike.
QuadBatch& TrackerRenderer2::_doorMesh(std::uint32_t icon) {
    switch (icon) {
    case DOOR_OPEN:
        return myDoorOpen;
    case DOOR_CLOSED:
        return myDoorClosed;
    case DOOR_MOVING:
        return myDoorCycle;
    case DOOR_BROKEN:
        return myDoorError;
    default:
        return mySquare;
    }
}

void TrackerRenderer2::begin() {
    myBase.addRotatedQuad(myWidth, _toTracker({0.0f, 0.0f, 0.0f}), myHeading, nullptr, 0xFFFFFFFFu);
}

void TrackerRenderer2::end(float pulse) {
    // The hero's own blip swells from one unit to two with the pulse.
    const float side = (pulse + 1.0f) * myUnit;
    myBlip.addQuad(myCentre, {side, side}, nullptr, 0xFF007FFFu, FULL_UV);
}

// Only the position turns with the heading; the blip itself stays upright, unlike the quads from
// cell.
void TrackerRenderer2::blip(const core::Vec3f& offset, float scale, std::uint32_t argb) {
    const float side = myUnit * scale;
    myBlip.addQuad(_toTracker(offset), {side, side}, nullptr, argb, FULL_UV);
}

void TrackerRenderer2::cell(const core::Vec3f& offset, float scale, const float* extraRotation, std::uint32_t argb,
                            std::uint32_t icon) {
    _doorMesh(icon).addRotatedQuad(myUnit * scale, _toTracker(offset), myHeading, extraRotation, argb);
}

void TrackerRenderer2::render(dxut::Device& device) {
    // The order is the order of presentation: the base goes first and the blips last, after the
    // map they belong on.
    QuadBatch* batches[7] = {&myBase, &mySquare, &myDoorOpen, &myDoorCycle, &myDoorClosed, &myDoorError, &myBlip};
    for (QuadBatch* batch : batches) {
        batch->myMesh.present(batch->myMode, &batch->myTexture, device);
        // Without this the next build would add its quads to the ones already shown.
        batch->myMesh.clear();
    }
}

}  // namespace dwek::vc
