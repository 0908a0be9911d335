#pragma once
// The motion tracker: buildTracker walks the simulation and describes the
// scope (beasts, the local map, path markers) in world offsets from the
// hero; TrackerRenderer2 turns that into screen quads in seven batches.

#include <cstdint>

#include "core/Vec2f.h"
#include "core/Vec3f.h"
#include "platform/d3d9/D3D9.h"
#include "vc/render/QuadBatch.h"

namespace dxut {
struct Device;
}

namespace dwek::model {
class Hero;
class State;
}  // namespace dwek::model

namespace dwek::vc {

class ShooterTracker;

namespace worldtext {

// Four colours from one base: dim active, dim done, active, done.
struct ColorSet {
    D3DCOLOR dimActive;
    D3DCOLOR dimDone;
    D3DCOLOR active;
    D3DCOLOR done;

    static ColorSet from(D3DCOLOR base);
};

}  // namespace worldtext

// By core kind: data core, coolant, sentry console.
extern const worldtext::ColorSet TRACKER_COLOURS[3];

class ITrackerBuilder {
public:
    enum Icon : std::uint32_t { SQUARE = 0, DOOR_OPEN = 1, DOOR_CLOSED = 2, DOOR_MOVING = 3, DOOR_BROKEN = 4 };

    virtual void begin() = 0;
    // pulse in [0, 1].
    virtual void end(float pulse) = 0;
    virtual void blip(const core::Vec3f& offset, float scale, std::uint32_t argb) = 0;
    // extraRotation is a (sine, cosine) pair or null.
    virtual void cell(const core::Vec3f& offset, float scale, const float* extraRotation, std::uint32_t argb,
                      std::uint32_t icon) = 0;

protected:
    ~ITrackerBuilder() = default;
};

class TrackerRenderer2 : public ITrackerBuilder {
public:
    explicit TrackerRenderer2(const char name[256]);

    void begin() override;
    void end(float pulse) override;
    void blip(const core::Vec3f& offset, float scale, std::uint32_t argb) override;
    void cell(const core::Vec3f& offset, float scale, const float* extraRotation, std::uint32_t argb,
              std::uint32_t icon) override;
    // Presents the seven batches in order and empties them.
    void render(dxut::Device& device);

    // The screen point of a world offset: 80 units are half the width.
    core::Vec2f _toTracker(const core::Vec3f& offset) const;
    QuadBatch& _doorMesh(std::uint32_t icon);

    // Placement, rewritten before every build: diameter and marker size in
    // pixels, centre in back-buffer pixels (y down), (sine, cosine) of the
    // hero's yaw.
    float myWidth = 0.0f;
    float myUnit = 0.0f;
    core::Vec2f myCentre{0.0f, 0.0f};
    float myHeading[2] = {0.0f, 0.0f};

    QuadBatch myBase;
    QuadBatch mySquare;
    QuadBatch myDoorOpen;
    QuadBatch myDoorCycle;
    QuadBatch myDoorClosed;
    QuadBatch myDoorError;
    QuadBatch myBlip;
};

void buildTracker(const model::State& state, const model::Hero& hero, const ShooterTracker& shooters,
                  const std::uint8_t explored[1089], ITrackerBuilder& builder);

}  // namespace dwek::vc
