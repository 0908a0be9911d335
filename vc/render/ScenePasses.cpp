/*
 * Draws the 3D content of a mission frame from the model's breaches, sentries, beasts and lazors.
 * missionScene and dyingScene run the passes in order: entities go to the renderer as models, a
 * flush follows, and the kit passes then add decals, panels, texts, lazors and smoke. Most kit
 * passes share meshes owned by the view, and each fills its mesh, draws it and clears it before
 * the next pass uses it. Beast animation is computed from id and time alone, so no per-beast
 * animation state is stored.
 */
#include "vc/render/ScenePasses.h"

#include <cmath>

#include "dxut/Device.h"
#include "dxut/Texture.h"
#include "dxut/WorldMatrix.h"
#include "model/BeastBase.h"
#include "model/Breaches.h"
#include "model/Grid.h"
#include "model/Hero.h"
#include "model/Lazor.h"
#include "model/Measures.h"
#include "model/Sentry.h"
#include "model/State.h"
#include "platform/d3d9/D3DX9.h"
#include "vc/flow/Settings.h"
#include "vc/render/Bolter.h"
#include "vc/render/Camera.h"
#include "vc/render/Gib.h"
#include "vc/render/IRenderer.h"
#include "vc/render/LazorMarks.h"
#include "vc/render/LocalSim.h"
#include "vc/render/Smoke.h"
#include "vc/render/Soil.h"
#include "vc/render/Spark.h"
#include "vc/render/View.h"
#include "vc/world/IWorld.h"

namespace dwek::vc {

// While false, renderLazors deletes each hit after one pass, so a hit streak shows for a single
// frame.
constant::Bool ScenePasses::LAZOR_HITS_STAY("LAZOR_HITS_STAY", constant::unit::BOOLEAN, false);
constant::Bool ScenePasses::FAT_LAZORS("FAT_LAZORS", constant::unit::BOOLEAN, true);
// At 72 frames a second the 40-frame walk cycle repeats about every 0.56 s; the 20-frame run cycle
// at 24 takes about 0.83 s.
constant::Float ScenePasses::BEAST_WALK_FPS("BEAST_WALK_FPS", constant::unit::METERS, 72.0f);
constant::Float ScenePasses::BEAST_RUN_FPS("BEAST_RUN_FPS", constant::unit::METERS, 24.0f);
constant::Float ScenePasses::LAZOR_ASPECT("LAZOR_ASPECT", constant::unit::METERS, 2.0f);
constant::Float ScenePasses::LAZOR_LENGTH("LAZOR_LENGTH", constant::unit::METERS, 12.0f);
// Given in the gun's own frame, with z along the barrel; renderSentryFlares turns it by the
// sentry's aim before adding it to the muzzle position.
constant::Vector3f ScenePasses::SENTRY_MUZZLE_FLARE_OFFSET("SENTRY_MUZZLE_FLARE_OFFSET", constant::unit::METERS,
                                                           core::Vec3f{0.0f, 0.0f, 1.5f});

namespace {

// Equal to ShooterTracker::FLASH_TIME, so the recoil ends together with the light of the shot;
// change both together.
constexpr float FLASH_TIME = 1.0f / 30.0f;

// The sphere around a cell's breach or sentry.
float cellRadius() {
    // About 22.6, the distance from the centre of a 32-wide square to its corners.
    static const float RADIUS = static_cast<float>(std::sqrt(2.0)) * 16.0f;
    return RADIUS;
}
core::Vec3f cellSphereCentre(std::uint32_t cell) {
    return model::cellCenter(cell) + core::Vec3f{0.0f, 8.0f, 0.0f};
}

struct AnimationEntry {
    // A reference, so a changed constant takes effect at the next call although the table is built
    // only once.
    constant::Float& fps;
    std::uint32_t first;
    std::uint32_t count;
    // Absolute frame numbers, compared with BeastAnimation::from, so they must lie between first
    // and first + count - 1.
    std::uint32_t footfalls[2];
};
const AnimationEntry& animationEntry(std::uint32_t entry) {
    static const AnimationEntry ENTRIES[2] = {
        {ScenePasses::BEAST_RUN_FPS, 50, 20, {50, 59}},
        {ScenePasses::BEAST_WALK_FPS, 0, 40, {0, 20}},
    };
    return ENTRIES[entry];
}

// Wraps the time into the cycle and splits the result into two neighbouring frames and a blend
// factor. For id 0 at s = 0.8125 the run cycle gives 24 * 0.8125 = 19.5, hence from = 69, to = 50
// and t = 0.5.
BeastAnimation animationAt(std::uint32_t id, float s) {
    BeastAnimation a;
    // Ids 0, 1, 2 give entries 0, 1, 0, so two ids in three run and one walks. The result stays
    // within the two-entry table.
    a.entry = id % 3 % 2;
    const AnimationEntry& e = animationEntry(a.entry);
    a.p = std::fmod(e.fps.myValue * s, static_cast<float>(e.count));
    const auto n = static_cast<std::uint32_t>(a.p);
    a.from = e.first + n;
    // The modulo blends the last frame of the cycle back into the first instead of running into
    // frames outside it.
    a.to = e.first + (n + 1) % e.count;
    a.t = a.p - static_cast<float>(n);
    return a;
}

// Shifts each id by a tenth of a second so that beasts sharing a cycle are not in step. At now =
// 0, id 3 is already at 0.3 s, which is 7.2 frames into the run.
float beastTime(std::uint32_t id, float now) {
    return now + static_cast<float>(id) * 0.1f;
}

bool holdsGeometry(const dxut::soft::IMesh& mesh) {
    return mesh.numVertices() != 0 && mesh.numTriangles() != 0;
}

}  // namespace

BeastAnimation beastAnimation(std::uint32_t id, float now) {
    return animationAt(id, beastTime(id, now));
}

bool beastFootfall(std::uint32_t id, float now) {
    const float s = beastTime(id, now);
    const BeastAnimation a = animationAt(id, s);
    const AnimationEntry& e = animationEntry(a.entry);
    if (a.from != e.footfalls[0] && a.from != e.footfalls[1]) {
        return false;
    }
    // The run cycle advances only 0.4 frames in a sixtieth of a second, so a footfall frame can
    // stay current over several calls. Comparing with the previous step reports it on entry only.
    return animationAt(id, s - 1.0f / 60.0f).from != a.from;
}

void drawFatLazor(const core::Vec3f& position, const core::Vec3f& velocity, float aspect, std::uint32_t weaponClass,
                  float length, const Camera& camera, XSoftMesh& mesh) {
    const float* uv = Spark::uvRect(weaponClass);
    // Keeps the full width of the cell but starts at its middle v: a cell from v = 0 to 0.5 gives
    // the beam 0.25 to 0.5.
    const float beam[4] = {uv[0], (uv[1] + uv[3]) / 2, uv[2], uv[3]};
    // Normalizing the velocity keeps the tail at the given length whatever the speed.
    mesh.addBeam(aspect / 2, position - velocity.normalized() * length, position, beam, camera.eye());
    mesh.addBillboard(aspect, position, camera, 0.0f, uv);
}

void ScenePasses::renderBreaches(IRenderer& renderer, dxut::Device& device) {
    if (model::BREACH_TIMERS.empty()) {
        return;
    }
    Assets& assets = myView.myAssets;
    ModelPool::Model* model = assets.myModelPool.find("breach", assets.myTexturePool, device.myDevice);
    if (!model) {
        return;
    }
    const BatchModel batch = model->batch(1.0f, assets.myTexturePool, device.myDevice);
    // Only the cell matters here; the timer's value does not affect the drawing.
    for (const auto& [cell, timer] : model::BREACH_TIMERS) {
        if (renderer.myCamera->cullSphere(cellSphereCentre(cell), cellRadius())) {
            continue;
        }
        const core::Vec3f at = model::cellCenter(cell);
        D3DXMATRIX world;
        D3DXMatrixTranslation(&world, at.x, at.y, at.z);
        renderer.drawModel(world, batch);
    }
}

void ScenePasses::renderSentries(IRenderer& renderer) {
    const float now = myView.myState->now();
    const SentryModel::Sink sink = [&renderer](const D3DXMATRIX& world, const BatchModel& model) {
        renderer.drawModel(world, model);
    };
    for (const auto& [cell, sentry] : model::SENTRIES) {
        if (renderer.myCamera->cullSphere(cellSphereCentre(cell), cellRadius())) {
            continue;
        }
        const float t = now - sentry->myLastFireTime;
        // k runs from 0 at the shot to 1 when the flash is over, and the recoil fades with it from
        // -0.2 to 0. Halfway through, k = 0.5 pushes the gun back by 0.1.
        const float k = t < FLASH_TIME ? t / FLASH_TIME : 1.0f;
        const float recoil = (1.0f - k) * -0.2f;
        const float heat = sentry->myAmmunition > 0 ? 1.0f : 0.0f;
        const core::Vec3f at = model::cellCenter(cell) + core::Vec3f{0.0f, 16.0f, 0.0f};
        myView.myAssets.mySentry.render(recoil, at, core::PitchYaw{sentry->myPitch, sentry->myYaw}, heat, sink);
    }
}

// Only adds flares to the shared mesh. The caller must draw and clear it afterwards, as
// renderLazors does.
void ScenePasses::renderSentryFlares(const Camera& camera) {
    const float now = myView.myState->now();
    for (const auto& [cell, sentry] : model::SENTRIES) {
        const float t = now - sentry->myLastFireTime;
        // The flare shows for the first three quarters of the flash, 0.025 s, and so vanishes
        // before the recoil has ended.
        if (!(t < FLASH_TIME) || !(t / FLASH_TIME < 0.75f) || camera.cullSphere(cellSphereCentre(cell), cellRadius())) {
            continue;
        }
        // A sentry's pitch runs opposite to the sense PitchYaw::transform expects here, so it is
        // negated to point the offset along the barrel, as ShooterTracker does for the light.
        const core::PitchYaw orientation{-sentry->myPitch, sentry->myYaw};
        const core::Vec3f at = sentry->muzzlePosition() + orientation.transform(SENTRY_MUZZLE_FLARE_OFFSET.myValue);
        drawFlare(at, orientation, sentry->weaponClass(), camera, myView.myX.myMesh);
    }
}

void ScenePasses::renderBeasts(IRenderer& renderer) {
    for (const auto& [id, beast] : model::BEASTS) {
        if (renderer.myCamera->cullSphere(beast->myPose.myAimPoint, 5.0f)) {
            continue;
        }
        _renderBeast(*beast, renderer);
    }
}

void ScenePasses::_renderBeast(const model::BeastBase& beast, IRenderer& renderer) {
    const float now = myView.myState->now();
    const std::uint32_t id = beast.id();
    const BeastAnimation a = beastAnimation(id, now);
    // The sound depends on drawing: beasts culled by renderBeasts never get here, and drawing one
    // twice at the same time would play its step twice.
    if (beastFootfall(id, now)) {
        mySteps.playBeastStep(renderer.myCamera->eye(), beast.myPosition);
    }
    // Half a turn of roll puts a beast on the ceiling upside down.
    const float roll = beast.myPose.myRoll + (beast.onCeiling() ? model::PI : 0.0f);
    D3DXMATRIX world;
    dxut::makeWorldMatrix(beast.myPose.myBase, {0.0f, beast.myPose.myYaw, roll}, &world);
    renderer.drawBlendMesh(world, myView.myAssets.myBeastMesh, BlendFrames{a.from, a.to, a.t},
                           myView.myAssets.myBeastAlbedo.myTexture);
}

void ScenePasses::renderSmoke(IRenderer& renderer, bool running, dxut::Device& device) {
    const float now = myView.myState->now();
    const Camera& camera = *renderer.myCamera;
    Smoke::Sorted sorted;
    Smoke::updateAndSort(running, now, camera, sorted);
    // One angle, taken from the time, serves all puffs, so its sine and cosine are computed once
    // outside the loop.
    const float sn = std::sin(now);
    const float cs = std::cos(now);
    auto& mesh = myView.myColoredLit.myMesh;
    // The quads must enter the mesh in the sorted order, as they are all drawn by one call.
    for (const auto& [key, puff] : sorted) {
        Smoke::_buildQuad(*puff->myKind, puff->size(now), puff->myPosition, Smoke::colour(puff->life(now)), camera, sn,
                          cs, mesh);
    }
    if (holdsGeometry(mesh)) {
        renderer.drawKitColorFilter(myView.myColoredLit, myView.myAssets.myDynamesh.myTexture, device);
    }
    mesh.clear();
}

void ScenePasses::renderLazors(IRenderer& renderer, dxut::Device& device) {
    const Camera& camera = *renderer.myCamera;
    XSoftMesh& mesh = myView.myX.myMesh;
    const float aspect = LAZOR_ASPECT.myValue;
    const float length = LAZOR_LENGTH.myValue;
    for (LazorHit* hit = LazorHit::head(); hit;) {
        // Read before the hit may be deleted below; afterwards its link could no longer be
        // followed.
        LazorHit* next = hit->next();
        if (!camera.cullSphere(hit->myPosition, aspect / 2)) {
            mesh.addStreak(aspect / 2, hit->myPosition - hit->myDirection.normalized() * length, hit->myPosition,
                           Spark::uvRect(hit->myClass), camera.eye());
        }
        // Outside the cull test, so hits out of view are removed too and do not pile up in the
        // list.
        if (!LAZOR_HITS_STAY.myValue) {
            delete hit;
        }
        hit = next;
    }
    if (myView.mySettings.myFlags & Settings::TRACERS) {
        for (const model::Lazor* lazor = model::Lazor::head(); lazor; lazor = lazor->next()) {
            // The tracer trails its head by its length: test the whole of it.
            if (camera.cullSphere(lazor->myPosition, length)) {
                continue;
            }
            const std::uint32_t weaponClass =
                lazor->myShooter ? static_cast<std::uint32_t>(lazor->myShooter->weaponClass()) : 0u;
            // The fat form adds a head billboard to the beam; the other form is a single streak of
            // the same length.
            if (FAT_LAZORS.myValue) {
                drawFatLazor(lazor->myPosition, lazor->myVelocity, aspect, weaponClass, length, camera, mesh);
            } else {
                mesh.addStreak(aspect / 2, lazor->myPosition - lazor->myVelocity.normalized() * length,
                               lazor->myPosition, Spark::uvRect(weaponClass), camera.eye());
            }
        }
    }
    // Sparks and sentry flares join the tracers in the same mesh, so a single draw call with one
    // texture covers them all.
    Spark::renderAll(*myView.myState, camera, mesh);
    renderSentryFlares(camera);
    renderer.drawKitAddFilter(myView.myX, myView.myAssets.myDynamesh.myTexture, device);
    mesh.clear();
}

// Unlike the other kit passes this one neither fills nor clears its mesh, so the decals remain for
// later frames.
void ScenePasses::_bloodDecals(IRenderer& renderer, dxut::Device& device) {
    if (holdsGeometry(soil::kit().myMesh)) {
        renderer.drawKitSubFilter(soil::kit(), myView.myAssets.myDynamesh.myTexture, device);
    }
}

void ScenePasses::_doorControls(IRenderer& renderer, dxut::Device& device) {
    // Calling an empty std::function throws, so a builder that was not supplied is skipped.
    if (myBuilders.doorControls) {
        myBuilders.doorControls(myView.myX.myMesh);
    }
    DoorControlTextures& panels = myView.myAssets.myDoorControlTextures;
    renderer.drawKitEmitSpec(myView.myX, panels.myAlbedo.myTexture, panels.myEmit.myTexture, device);
    myView.myX.myMesh.clear();
}

void ScenePasses::_gibs(IRenderer& renderer, dxut::Device& device) {
    Gib::renderAll(*renderer.myCamera, myView.mySettings.myFlags, myView.myX.myMesh);
    renderer.drawKitAlphaTest(myView.myX, myView.myAssets.myGibAlbedo.myTexture, device);
    // renderLazors fills the same mesh later; gibs left in it would be drawn again with the wrong
    // texture.
    myView.myX.myMesh.clear();
}

void ScenePasses::_worldTexts(IRenderer& renderer, dxut::Device& device) {
    auto& mesh = myView.myPrelit.myMesh;
    if (myBuilders.worldTexts) {
        myBuilders.worldTexts(mesh);
    }
    if (holdsGeometry(mesh)) {
        renderer.drawKitAddColorFilter(myView.myPrelit, myView.myAssets.myWorldFont.myTexture, device);
    }
    mesh.clear();
}

void ScenePasses::missionScene(IRenderer& renderer, std::uint32_t renderFlags, bool running, dxut::Device& device) {
    const model::State& state = *myView.myState;
    if ((renderFlags & RENDER_WORLD) && myView.myWorld) {
        myView.myWorld->render(state, renderer);
    }
    renderBreaches(renderer, device);
    renderSentries(renderer);
    renderBeasts(renderer);
    // Must follow the last entity pass and precede the kit passes; a model pass added below this
    // line would miss the flush.
    renderer.flush(device);
    _bloodDecals(renderer, device);
    if (renderFlags & RENDER_DOOR_CONTROLS) {
        _doorControls(renderer, device);
    }
    if (myView.mySettings.myFlags & Settings::WEAPON_MARKS) {
        LazorScore::renderAll(renderer, state, myView.myPrelit, myView.myAssets.myDynamesh.myTexture, device);
    }
    _gibs(renderer, device);
    _worldTexts(renderer, device);
    renderLazors(renderer, device);
    renderSmoke(renderer, running, device);
}

// Takes no render flags: the world, when present, and the door controls are drawn unconditionally.
void ScenePasses::dyingScene(IRenderer& renderer, bool running, dxut::Device& device) {
    const model::State& state = *myView.myState;
    if (myView.myWorld) {
        myView.myWorld->render(state, renderer);
    }
    renderBreaches(renderer, device);
    renderSentries(renderer);
    renderBeasts(renderer);
    renderer.flush(device);
    _bloodDecals(renderer, device);
    _doorControls(renderer, device);
    if (myView.mySettings.myFlags & Settings::WEAPON_MARKS) {
        LazorScore::renderAll(renderer, state, myView.myPrelit, myView.myAssets.myDynamesh.myTexture, device);
    }
    renderSmoke(renderer, running, device);
    _worldTexts(renderer, device);
    renderLazors(renderer, device);
}

bool ScenePasses::missionHudScene(std::uint32_t options) {
    return (options & (Settings::WEAPON | Settings::HELMET | Settings::HELMET_VISOR)) != 0;
}

// With only the weapon option set this is false while missionHudScene is true, as the weapon does
// not count here.
bool ScenePasses::dyingHudScene(std::uint32_t options) {
    return (options & (Settings::HELMET | Settings::HELMET_VISOR)) != 0;
}

void ScenePasses::viewModels(bool withWeapon, LocalSim& local, IRenderer& renderer, dxut::Device& device) {
    local.renderViewModels(withWeapon, renderer, myView, myBuilders.ammoCounter, device);
}

}  // namespace dwek::vc
