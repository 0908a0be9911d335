#pragma once
// The drawable level of one mission: drawn once per 3D pass, its lights read
// by the light volumes. Built by a level builder (IDemiurge) and deleted when
// the mission ends or the next one starts.

#include <vector>

#include "core/Vec3f.h"
#include "platform/d3d9/D3D9.h"
#include "platform/d3d9/D3DX9.h"
#include "vc/world/Light.h"

namespace dwek::model {
class State;
}

namespace dwek::vc {

class IRenderer;

// Receives every prop of a world in order.
class IPropVisitor {
public:
    virtual void visit(int a, const core::Vec3f& centre, float radius, const D3DXMATRIX& world) = 0;

protected:
    ~IPropVisitor() = default;
};

// Receives a world's material statistics, one titled group after another.
class IStatsSink {
public:
    virtual void title(const char* title) = 0;
    // Either texture may be null.
    virtual void line(IDirect3DTexture9* albedo, IDirect3DTexture9* emit, const char* text) = 0;

protected:
    ~IStatsSink() = default;
};

class IWorld {
public:
    IWorld() = default;
    IWorld(const IWorld&) = delete;
    IWorld& operator=(const IWorld&) = delete;
    virtual ~IWorld();

    // Reads the State (doors, cores, runtime, tick) and never changes it.
    virtual void render(const model::State& state, IRenderer& renderer) const = 0;
    virtual void visitProps(int a, IPropVisitor& visitor) const = 0;
    virtual void dumpStats(IStatsSink& sink) const = 0;

    std::vector<Light> myLights;
};

}  // namespace dwek::vc
