#include "dwek/demo/MissionPreview.h"

#include "core/Log.h"
#include "dxut/D3DResource.h"
#include "dxut/Device.h"
#include "model/Door.h"
#include "model/Grid.h"
#include "model/Hero.h"
#include "model/Mission.h"
#include "vc/render/ACRenderer.h"
#include "vc/render/Spotlight.h"
#include "vc/world/IWorld.h"
#include "vc/world/PresentationRandom.h"

namespace dwek::demo {

namespace {

constexpr const char* NAME = "dwek::demo::MissionPreview/myView";
constexpr float HALF_PI = 1.5707964f;
// The mission scene's projection: near plane, far plane (the grid's extent,
// 33 cells of 16) and a vertical opening of 90 degrees.
constexpr float SCENE_NEAR = 0.5f;
constexpr float SCENE_FAR = 528.0f;
constexpr float SCENE_FOV = HALF_PI;
// How far ahead of the walking marine the way must be clear.
constexpr float WALK_CLEARANCE = 16.0f;

}  // namespace

MissionPreview::MissionPreview() : myView(NAME, &myModel.myState) {}

MissionPreview::~MissionPreview() {
    stop();
}

void MissionPreview::createDeviceObjects(IDirect3DDevice9* device) {
    for (dxut::D3DResource* r = dxut::D3DResource::head(); r; r = r->next()) {
        if (!r->onCreateDevice(device) || !r->onResetDevice(device)) {
            core::logMessage("%s(): %s %s", "dwek::demo::MissionPreview::createDeviceObjects", "goes on without",
                             r->myName);
        }
    }
}

void MissionPreview::load(HWND window, IDirect3DDevice9* device) {
    myView.myAssets.load(NAME, window, device);
}

void MissionPreview::start(uint32_t seed, const model::Mission* mission, IDirect3DDevice9* device) {
    stop();
    myCharacter = model::Character();
    myCharacter.myWord = 1u | model::Character::ALIVE_BIT;
    myModel.onMissionStart(seed, mission, &myCharacter);
    // The level's look draws from the presentation generator in a fixed
    // order, so the same seed always gives the same level.
    vc::locRandom.seed(seed);
    myView.myWorld = myDemiurge.create(seed, mission, myModel.myState, myView.myAssets.myTexturePool,
                                       myView.myAssets.myModelPool, device);
    myLook = core::PitchYaw{};
    myLook.yaw = openYaw(myModel.myState.myGrid, myModel.myState.myGrid.startCell());
}

void MissionPreview::tick() {
    model::State& state = myModel.myState;
    if (!state.myRuntime) {
        return;
    }
    uint16_t bits = 0;
    if (myWalk) {
        // The marine opens the airlock from its panel first, then walks on
        // until a wall stops it.
        if (state.myTick == 0 && state.myGrid.myAirlock) {
            myModel.onDoorToggled(state.myGrid.myAirlock->cell());
        }
        // It stops a cell short of what blocks the way, so that its lamp,
        // held ahead of the eye, stays in front of the surface it lights.
        const core::Vec3f from = eye();
        const core::Vec3f ahead = myLook.transform(core::Vec3f{0.0f, 0.0f, WALK_CLEARANCE});
        if (!state.myGrid.rayCastAny(state.missionTimes(), state.now(), model::CAST_DOORS | model::CAST_CORES, from,
                                     from + ahead)) {
            bits = model::Hero::IN_FORWARD;
        }
    }
    myModel.onHeroInput(&state.myHeroes[0], bits, myLook.pitch, myLook.yaw);
    state.tick(myModel);
}

void MissionPreview::stop() {
    delete myView.myWorld;
    myView.myWorld = nullptr;
    // The volumes belong to the level that goes.
    myView.myBakeLite.invalidate();
    myView.myAmbientCube.invalidate();
    myModel.myState.clear();
}

core::Vec3f MissionPreview::eye() const {
    return myModel.myState.myHeroes[0].eyePosition();
}

HRESULT MissionPreview::render(IDirect3DDevice9* device) {
    myView.prepareFrame(device);
    dxut::Device frame{nullptr, device};
    const float tint[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    const vc::FramePass scene = [this](dxut::Device& d) { _scene(d); };
    const vc::FramePass overlay = [](dxut::Device&) {};
    return vc::composeFrame(myView, tint, scene, vc::FramePass(), overlay, frame);
}

void MissionPreview::_scene(dxut::Device& device) {
    if (!myView.myWorld) {
        return;
    }
    const model::State& state = myModel.myState;
    const model::Hero& hero = state.myHeroes[0];
    D3DVIEWPORT9 viewport{};
    device.myDevice->GetViewport(&viewport);
    const float aspect =
        viewport.Height > 0 ? static_cast<float>(viewport.Width) / static_cast<float>(viewport.Height) : 1.0f;
    myCullStats = vc::CullStats{};
    const core::Vec3f eyeAt = eye();
    const vc::Camera camera(eyeAt, {aspect, SCENE_NEAR, SCENE_FAR, SCENE_FOV}, myLook, myCullStats);
    // The weapon is held at the eye, pointing where the marine looks.
    myLocalSim.myBolter.myPosition = eyeAt;
    myLocalSim.myBolter.myOrientation = myLook;
    const vc::Spotlight spotlight = myLocalSim.spotlight(state, hero, camera);
    vc::Assets& assets = myView.myAssets;
    vc::ACRenderer renderer(camera, spotlight, assets.myACEffect, myView.myAmbientCube.myTextures.myTextures,
                            myView.myBakeLite.myTexture, assets.myEnvironment.myTexture, myView.mySettings.myFlags);
    myView.myWorld->render(state, renderer);
    renderer.flush(device);
}

float MissionPreview::openYaw(const model::Grid& grid, uint32_t cell) {
    struct Direction {
        int dx;
        int dy;
        float yaw;
    };
    // Cell y grows along +z.
    static const Direction DIRECTIONS[4] = {
        {0, 1, 0.0f}, {1, 0, HALF_PI}, {0, -1, 2.0f * HALF_PI}, {-1, 0, 3.0f * HALF_PI}};
    const int x0 = static_cast<int>(cell % model::GRID_SIZE);
    const int y0 = static_cast<int>(cell / model::GRID_SIZE);
    float best = 0.0f;
    int bestRun = -1;
    for (const Direction& d : DIRECTIONS) {
        int run = 0;
        int x = x0 + d.dx;
        int y = y0 + d.dy;
        // Cells outside the grid read as solid, which ends every run there.
        while ((grid.cell(static_cast<uint32_t>(x), static_cast<uint32_t>(y)) & 0xFF) == 0) {
            ++run;
            x += d.dx;
            y += d.dy;
        }
        if (run > bestRun) {
            bestRun = run;
            best = d.yaw;
        }
    }
    return best;
}

}  // namespace dwek::demo
