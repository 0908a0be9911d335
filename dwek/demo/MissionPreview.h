#pragma once
// A mission seen from the marine's eye with nobody at the controls: the
// mission of a seed started as the mission start does, its drawable world
// built, the simulation stepped at 60 Hz, every frame composed by the View
// from a normal-look scene pass. It shows the game's look until the
// application object takes over.
//
// Build it before the device exists (the View's resources load with the
// device), call load() once the device is there, then start().

#include <cstdint>

#include "core/PitchYaw.h"
#include "dwek/demo/ZoldeDemiurge.h"
#include "model/Character.h"
#include "model/Model.h"
#include "platform/d3d9/D3D9.h"
#include "platform/win/WinTypes.h"
#include "vc/render/Camera.h"
#include "vc/render/LocalSim.h"
#include "vc/render/View.h"

namespace dwek::model {
class Mission;
}

namespace dwek::demo {

class MissionPreview {
    // First: the View reads their State.
    model::Model myModel;
    model::Character myCharacter;

public:
    MissionPreview();
    ~MissionPreview();
    MissionPreview(const MissionPreview&) = delete;
    MissionPreview& operator=(const MissionPreview&) = delete;

    // Creates and resets every device resource there is, going on past the
    // ones that fail (logged): a preview shows what the data has.
    static void createDeviceObjects(IDirect3DDevice9* device);
    // Once, after the device exists: the assets that are not device
    // resources (model table, meshes).
    void load(HWND window, IDirect3DDevice9* device);
    // Starts the mission (a living recruit as the marine), reseeds the
    // presentation generator with the seed and builds the world for the
    // View. The view looks down the longest open run of cells from the start.
    void start(uint32_t seed, const model::Mission* mission, IDirect3DDevice9* device);
    // One 60 Hz step (no input unless walking); nothing once the mission
    // has ended.
    void tick();
    // Deletes the world and ends the mission.
    void stop();
    // Prepares and composes one frame on the back buffer (the caller
    // presents); the result of the composite.
    HRESULT render(IDirect3DDevice9* device);

    const model::State& state() const { return myModel.myState; }
    // The marine's eye.
    core::Vec3f eye() const;

    // The yaw (0 along +z, pi/2 along +x) of the longest run of open cells
    // from the cell; the first of +z, +x, -z, -x on a tie.
    static float openYaw(const model::Grid& grid, uint32_t cell);

    vc::View myView;
    core::PitchYaw myLook;
    // The marine opens the airlock and walks ahead until a wall stops it.
    bool myWalk = false;
    // Doors, cores and props tested and culled by the latest frame.
    vc::CullStats myCullStats;

private:
    void _scene(dxut::Device& device);

    vc::LocalSim myLocalSim;
    ZoldeDemiurge myDemiurge;
};

}  // namespace dwek::demo
