/*
 * Runs a mission from building its world to tearing it down, with the pause menu, the player's
 * input, the 3D passes and the effects of shots, hits and deaths in between. Each playing frame
 * samples mouse and keys into a look orientation and a bit mask and sends them to the model;
 * rendering then builds its cameras from the same orientation. Shots also nudge that orientation,
 * so recoil reaches the simulation with the next input. Effects are stamped with mission time and
 * live in global pools, which endMission empties; it must therefore run before the View goes away.
 */
#include "vc/flow/MissionController.h"

#include <cmath>
#include <cstring>

#include "dxut/Device.h"
#include "model/AdrenalGland.h"
#include "model/BeastBase.h"
#include "model/Door.h"
#include "model/Grid.h"
#include "model/Hero.h"
#include "model/IEventTarget.h"
#include "model/Lazor.h"
#include "model/LazorHit.h"
#include "model/MissionRuntime.h"
#include "model/RayHit.h"
#include "model/State.h"
#include "platform/win/Cursor.h"
#include "platform/win/Input.h"
#include "vc/charstats/CharacterName.h"
#include "vc/flow/Gui.h"
#include "vc/flow/Settings.h"
#include "vc/hud/Ammo3d.h"
#include "vc/hud/HudText.h"
#include "vc/hud/MissionLog.h"
#include "vc/hud/Util.h"
#include "vc/hud/WorldText.h"
#include "vc/render/ACRenderer.h"
#include "vc/render/Gib.h"
#include "vc/render/IRRenderer.h"
#include "vc/render/LazorMarks.h"
#include "vc/render/LocalSim.h"
#include "vc/render/ScenePasses.h"
#include "vc/render/Soil.h"
#include "vc/render/Spark.h"
#include "vc/render/View.h"
#include "vc/world/IDemiurge.h"
#include "vc/world/IWorld.h"
#include "vc/world/PresentationRandom.h"
#include "win32/PollInput.h"

namespace dwek::vc {

using constant::unit::BOOLEAN;
using constant::unit::COUNT;
using constant::unit::FACTOR;
using constant::unit::METERS;
using constant::unit::RADIANS;
using constant::unit::RADIANS_PER_SEC;

constant::Bool MissionController::MUZZLE_SMOKE_ENABLE("MUZZLE_SMOKE_ENABLE", BOOLEAN, true);
constant::Bool MissionController::HIT_ENABLE("HIT_ENABLE", BOOLEAN, true);
constant::Bool MissionController::DEATH_BLOOD_ENABLE("DEATH_BLOOD_ENABLE", BOOLEAN, true);
constant::Bool MissionController::DEATH_GIBS_ENABLE("DEATH_GIBS_ENABLE", BOOLEAN, true);
// Off by default: render still collects the counts for each frame, but drops them unless this is
// set.
constant::Bool MissionController::CULL_STATS_ENABLE("CULL_STATS_ENABLE", BOOLEAN, false);
constant::Bool MissionController::LAZOR_HITS_ENABLE("LAZOR_HITS_ENABLE", BOOLEAN, true);
constant::Bool MissionController::SCARE_FOV_ENABLE("SCARE_FOV_ENABLE", BOOLEAN, true);
constant::Bool MissionController::TRACKER_2D_ENABLE("TRACKER_2D_ENABLE", BOOLEAN, true);
constant::Float MissionController::MOTION_TRACKER_FACTOR("MOTION_TRACKER_FACTOR", FACTOR, 0.125f,
                                                         "factor of screen width");
constant::Float MissionController::BLIP_FACTOR("BLIP_FACTOR", FACTOR, 0.01f, "factor of screen width");
constant::Float MissionController::LAZOR_HIT_OFFSET("LAZOR_HIT_OFFSET", METERS, 1.0f);
constant::Float MissionController::WEAPON_KICK_RANGE("WEAPON_KICK_RANGE", RADIANS, 0.05f);
// The shake's reach 90 seconds into the countdown; see _shakeOffset for how it grows.
constant::Float MissionController::REACTOR_SHAKE("REACTOR_SHAKE", METERS, 0.25f);
constant::Float MissionController::PAD_LOOK_SPEED("PAD_LOOK_SPEED", RADIANS_PER_SEC, 4.0f);
constant::Float MissionController::PAD_PITCH_LERP_SPEED("PAD_PITCH_LERP_SPEED", RADIANS_PER_SEC, 4.0f);
constant::Float MissionController::PAD_ZERO_PITCH("PAD_ZERO_PITCH", RADIANS, -0.1f);
constant::UnsignedInt MissionController::DEATH_BLOOD_NUM_INSTANCES("DEATH_BLOOD_NUM_INSTANCES", COUNT, 8);
constant::UnsignedInt MissionController::SMOKE_WORLD_HIT_NUM_INSTANCES("SMOKE_WORLD_HIT_NUM_INSTANCES", COUNT, 4);
constant::UnsignedInt MissionController::SMOKE_BEAST_HIT_NUM_INSTANCES("SMOKE_BEAST_HIT_NUM_INSTANCES", COUNT, 1);

namespace {

constant::Float MUZZLE_SMOKE_START_ASPECT("MUZZLE_SMOKE_START_ASPECT", METERS, 3.0f);
constant::Float MUZZLE_SMOKE_END_ASPECT("MUZZLE_SMOKE_END_ASPECT", METERS, 6.0f);
constant::Float MUZZLE_SMOKE_RANDOM_VECTOR_RANGE("MUZZLE_SMOKE_RANDOM_VECTOR_RANGE", METERS, 16.0f);
constant::Float BLOOD_START_ASPECT("BLOOD_START_ASPECT", METERS, 8.0f);
constant::Float BLOOD_END_ASPECT("BLOOD_END_ASPECT", METERS, 16.0f);
constant::Float BLOOD_RANDOM_VECTOR_RANGE("BLOOD_RANDOM_VECTOR_RANGE", METERS, 32.0f);
constant::Float SMOKE_HIT_START_ASPECT("SMOKE_HIT_START_ASPECT", METERS, 2.0f);
constant::Float SMOKE_HIT_END_ASPECT("SMOKE_HIT_END_ASPECT", METERS, 8.0f);
constant::Float SMOKE_HIT_RANDOM_VECTOR_RANGE("SMOKE_HIT_RANDOM_VECTOR_RANGE", METERS, 8.0f);

constexpr std::uint32_t WHITE = 0xFFFFFFFFu;
constexpr float TICK = 0.016666668f;
// Bit 31 of a hit's hit-points word: a projectile, not a melee blow.
constexpr std::uint32_t SHOT_BIT = 0x80000000u;

// A uniform draw of the presentation generator in [-range, range), in steps
// of 1/10000 of the span.
float locSpread(float range) {
    // With a range of 0.05, a draw of 0 gives -0.05, 0.5 gives 0 and 0.75 gives 0.025.
    return -range + locUnit() * 2.0f * range;
}

bool locDown(int key) {
    return win32::keyDown(key);
}

}  // namespace

// These kinds are defined below the constants they are built from, because objects in one source
// file are initialised in the order of their definitions.
const Smoke::Kind MissionController::MUZZLE_SMOKE = {MUZZLE_SMOKE_START_ASPECT,
                                                     MUZZLE_SMOKE_END_ASPECT,
                                                     MUZZLE_SMOKE_RANDOM_VECTOR_RANGE,
                                                     {0.0f, 0.0f, 0.25f, 0.25f},
                                                     false};
const Smoke::Kind MissionController::BLOOD = {
    BLOOD_START_ASPECT, BLOOD_END_ASPECT, BLOOD_RANDOM_VECTOR_RANGE, {0.25f, 0.0f, 0.75f, 0.5f}, false};
const Smoke::Kind MissionController::SMOKE_HIT = {
    SMOKE_HIT_START_ASPECT, SMOKE_HIT_END_ASPECT, SMOKE_HIT_RANDOM_VECTOR_RANGE, {0.0f, 0.0f, 0.25f, 0.25f}, false};

MissionController::MissionController(View* view, IDemiurge* demiurge, LocalSim* localSim, model::Character* character,
                                     MissionLog* missionLog)
    : myDemiurge(demiurge), myLocalSim(localSim), myCharacter(character), myMissionLog(missionLog) {
    myView = view;
    // The cursor's present place is the starting point for the mouse look, with myStarted still
    // false. The point is zeroed first so that it has a value even if GetCursorPos fails.
    POINT cursor = {0, 0};
    GetCursorPos(&cursor);
    myLook.myCursorX = cursor.x;
    myLook.myCursorY = cursor.y;
    myLook.myStarted = false;
}

MissionController::~MissionController() {
    endMission();
}

const model::State& MissionController::_state() const {
    return *myView->myState;
}

const model::Hero& MissionController::_localHero() const {
    return _state().myHeroes[myView->myLocalHero];
}

float MissionController::_now() const {
    return static_cast<float>(_state().myTick) * TICK;
}

// Texts type out from this moment. It uses GUI time because mission time stands still in the
// menus, where the reveal must go on.
void MissionController::_restartReveal() {
    myView->myAssets.myFont.myRevealStart = myView->myGui.time();
}

// One frame of the small pause machine: PLAYING and PAUSE_MENU swap on escape, the abort button
// leads to CONFIRM_ABORT, and "no" or escape leads back to the menu. The GUI is immediate mode, so
// drawing a button and testing its click are one call. A change of state takes effect with the
// next frame's switch. The result is true in every state, so a mission cannot end the program.
bool MissionController::update(model::IEventTarget& model, dxut::Device&) {
    Gui& gui = myView->myGui;
    // Read once per frame and shared by all states, so that one release causes a single
    // transition.
    const bool escape = win32::keyReleased(VK_ESCAPE);
    const float r = gui.lineHeight(1.0f);
    switch (myPause) {
    case PLAYING:
        if (escape) {
            _restartReveal();
            myPause = PAUSE_MENU;
        }
        // Also runs on the frame that opens the menu, which therefore still sends its input to the
        // model.
        onUpdate(model);
        HudText::render(*myMissionLog, _state(), _localHero(), gui);
        _updateLook(model);
        break;
    case PAUSE_MENU: {
        const float y = drawOptions(myView->mySettings, gui);
        bool resume = escape;
        if (!escape) {
            resume = gui.button(0.5f, 0.0f, y, "resume mission", 1.0f, WHITE, gui.myPressed) != 0;
        }
        if (resume) {
            // Recentring before play goes on keeps the cursor's travel in the menu from turning
            // the hero's view.
            myLook.recenter();
            _restartReveal();
            myPause = PLAYING;
        }
        // Tested after resume, so a click here wins if escape was released in the same frame. The
        // button sits one text line below the first.
        if (gui.button(0.5f, 0.0f, y - r, "abort mission", 1.0f, WHITE, gui.myPressed) != 0) {
            _restartReveal();
            myPause = CONFIRM_ABORT;
        }
        drawCursor(gui);
        break;
    }
    case CONFIRM_ABORT:
        gui.text(0.5f, 0.0f, -100.0f, "confirm abort?", 1.0f, WHITE);
        if (gui.button(0.5f, -50.0f, -100.0f - r, "yes", 1.0f, WHITE, gui.myPressed) != 0) {
            _restartReveal();
            // Set before the call, because onMissionAbort tears the mission down while this
            // function is still running, and the next mission must start unpaused.
            myPause = PLAYING;
            model.onMissionAbort();
        }
        // The abort ended the mission; the menu below belongs to it.
        if (myPause == CONFIRM_ABORT) {
            bool back = escape;
            if (!escape) {
                back = gui.button(0.5f, 50.0f, -100.0f - r, "no", 1.0f, WHITE, gui.myPressed) != 0;
            }
            if (back) {
                _restartReveal();
                myPause = PAUSE_MENU;
            }
        }
        drawCursor(gui);
        break;
    default:
        break;
    }
    return true;
}

// The simulation is held in both menus, which also freezes every effect timed by _now.
bool MissionController::isRunning() {
    return myPause == PLAYING;
}

void MissionController::_updateLook(model::IEventTarget& model) {
    // The added 1 keeps the lowest setting from stopping the mouse: slider 0 gives 0.1, slider 9
    // gives 1.0.
    const float sensitivity = static_cast<float>(myView->mySettings.slider(Settings::R_MOUSE) + 1) / 10.0f;
    // Must come before the input is sent, so that the model gets this frame's angles and not the
    // last ones.
    myLook.update(sensitivity, TICK);
    struct Binding {
        std::uint16_t bit;
        int keys[2];
    };
    // Each input bit has up to two keys, and a 0 marks an empty slot. Either key sets the bit and
    // holding both changes nothing: W with Q gives IN_FORWARD | IN_FIRE, the same as W with the
    // left mouse button.
    static const Binding BINDINGS[] = {
        {model::Hero::IN_FORWARD, {'W', 0}},
        {model::Hero::IN_BACK, {'S', 0}},
        {model::Hero::IN_LEFT, {'A', 0}},
        {model::Hero::IN_RIGHT, {'D', 0}},
        {model::Hero::IN_FIRE, {VK_LBUTTON, 'Q'}},
        {model::Hero::IN_USE, {VK_RBUTTON, 'E'}},
        {model::Hero::IN_INFRAVISION, {VK_TAB, 0}},
        {0x80, {'1', 0}},
        {0x100, {'2', 0}},
    };
    std::uint16_t bits = 0;
    for (const Binding& b : BINDINGS) {
        for (int key : b.keys) {
            if (key != 0 && locDown(key)) {
                bits |= b.bit;
            }
        }
    }
    // The View reads the State; the Model that owns it takes the input.
    auto* hero = const_cast<model::Hero*>(&_localHero());
    model.onHeroInput(hero, bits, myLook.myOrientation.pitch, myLook.myOrientation.yaw);
}

float MissionController::sceneFov(const model::Hero& hero) {
    const float a = model::AdrenalGland::MAX_ADRENALINE.myValue ? 1.0f : hero.myAdrenaline;
    return HALF_PI + (SCARE_FOV_ENABLE.myValue ? 1.0f : 0.0f) * a;
}

// The camera trembles only while the countdown runs, and harder the longer it lasts: after 45
// seconds the reach is 45 * 0.25 / 90 = 0.125 on each axis, after 90 seconds 0.25. Nothing caps it
// beyond that.
core::Vec3f MissionController::_shakeOffset() {
    const model::MissionTimes* times = _state().missionTimes();
    // Written as a negated comparison so that a start time of zero, a negative one and a NaN all
    // mean no shake.
    if (!times || !(times->myCountdownStart > 0.0f)) {
        return core::Vec3f{0.0f, 0.0f, 0.0f};
    }
    const float a = (_now() - times->myCountdownStart) * REACTOR_SHAKE.myValue / 90.0f;
    // Separate statements fix the order of the three draws; as arguments of one function call
    // their order would be left to the compiler.
    const float z = locSpread(a);
    const float y = locSpread(a);
    const float x = locSpread(a);
    return core::Vec3f{x, y, z};
}

void MissionController::render(dxut::Device& device) {
    myView->myMusic.stop();
    CullStats counts;
    _renderScene(counts, device);
    // The ring holds the last 256 frames, its index going from 255 back to 0, while the total and
    // the peak cover the whole time since startMission. Old slots are overwritten without being
    // taken off the total.
    if (CULL_STATS_ENABLE.myValue) {
        myCullRing[myCullIndex] = counts;
        myCullTotal.tested += counts.tested;
        myCullTotal.culled += counts.culled;
        if (counts.tested > myCullPeak) {
            myCullPeak = counts.tested;
        }
        myCullIndex = (myCullIndex + 1) % 256;
    }
}

namespace {

// The renderer of a mission pass: the heat view while the hero's
// infravision works, the normal look otherwise.
template <typename Pass>
void locWithRenderer(View& view, bool infravision, const Camera& camera, const Spotlight& spotlight, Pass pass) {
    Assets& assets = view.myAssets;
    if (infravision) {
        assets.myIREffect.setFrame(camera, spotlight.colour, assets.myIRAlbedo.myTexture);
        IRRenderer renderer(&camera, &assets.myIREffect);
        pass(renderer);
        return;
    }
    const std::uint32_t options = view.mySettings.myFlags;
    ACRenderer renderer(camera, spotlight, assets.myACEffect, view.myAmbientCube.myTextures.myTextures,
                        view.myBakeLite.myTexture,
                        (options & Settings::SPECULAR) ? assets.myEnvironment.myTexture : nullptr, options);
    pass(renderer);
}

}  // namespace

// The scene's eye is the hero's eye plus the countdown shake plus the walking bob. The camera is
// handed the caller's counts, which is how render gets the culling numbers back.
void MissionController::_renderScene(CullStats& counts, dxut::Device& device) {
    const model::Hero& hero = _localHero();
    const Camera::Projection projection{myView->myGui.aspect(), SCENE_NEAR, SCENE_FAR, sceneFov(hero)};
    core::Vec3f eye = hero.eyePosition();
    eye = eye + _shakeOffset();
    eye = eye + myLocalSim->myFeet.bobOffset(hero);
    Camera camera(eye, projection, myLook.myOrientation, counts);
    const Spotlight spotlight = myLocalSim->spotlight(_state(), hero, camera);
    locWithRenderer(*myView, useInfravision(hero), camera, spotlight,
                    [&](IRenderer& renderer) { _renderPasses(renderer, camera, device); });
}

void MissionController::_renderPasses(IRenderer& renderer, Camera& camera, dxut::Device& device) {
    const model::State& state = _state();
    FontFixed& font = myView->myAssets.myFont;
    // The builders capture the state, camera and font by reference, so they may be called only
    // while this function runs. Door controls and world texts are drawn from inside missionScene;
    // renderExtra follows it.
    SceneBuilders builders;
    builders.doorControls = [&](XSoftMesh& kit) { drawDoorControls(state, camera, kit); };
    builders.worldTexts = [&](worldtext::GlyphBatch& batch) {
        worldtext::renderDoors(state, camera, font, batch);
        worldtext::renderCores(state, font, camera, batch);
    };
    ScenePasses passes(*myView, builders, myView->myAssets.mySound);
    passes.missionScene(renderer, renderFlags(), isRunning(), device);
    renderExtra(camera, device);
}

// The weapon and ammo counter are drawn with their own near plane, far plane and field of view, so
// fear does not stretch them. The eye is taken without shake or bob, unlike in the main scene.
void MissionController::_renderHudScene(dxut::Device& device) {
    if (!ScenePasses::missionHudScene(myView->mySettings.myFlags)) {
        return;
    }
    const model::Hero& hero = _localHero();
    const Camera::Projection projection{myView->myGui.aspect(), LocalSim::HUD_SCENE_NEAR_PLANE.myValue,
                                        LocalSim::HUD_SCENE_FAR_PLANE.myValue, LocalSim::HUD_SCENE_FOV.myValue};
    // Nothing reads the helmet pass's cull counts.
    CullStats counts;
    const Camera camera(hero.eyePosition(), projection, myLook.myOrientation, counts);
    Spotlight spotlight = myLocalSim->spotlight(_state(), hero, camera);
    // Changes this pass's own copy of the spotlight; the main scene computes its own and keeps the
    // normal cutoff.
    spotlight.cutoff = -1.0f;
    SceneBuilders builders;
    const float now = _now();
    FontFixed& font = myView->myAssets.myFont;
    const Bolter& bolter = myLocalSim->myBolter;
    builders.ammoCounter = [&](worldtext::GlyphBatch& batch) {
        ammo3d::render(hero, bolter.myPosition, now, font, bolter.myOrientation, batch);
    };
    ScenePasses passes(*myView, builders, myView->myAssets.mySound);
    locWithRenderer(*myView, useInfravision(hero), camera, spotlight,
                    [&](IRenderer& renderer) { passes.viewModels(true, *myLocalSim, renderer, device); });
}

void MissionController::renderHud2D(dxut::Device& device) {
    if (myPause != PLAYING) {
        return;
    }
    const model::State& state = _state();
    const model::Hero& hero = _localHero();
    Assets& assets = myView->myAssets;
    if (TRACKER_2D_ENABLE.myValue) {
        const auto size = myView->myGui.myBackBufferSize();
        TrackerRenderer2& tracker = assets.myTrackerRenderer2;
        // The tracker is five font cells wide and stands at the middle of the bottom edge. At 1920
        // by 1080 with a cell of 24 pixels, w is 120, the unit is 12 and the centre is (960,
        // 1020), half a width above the edge.
        const float w = fontCellPixels(assets.myFont, size.height, 1.0f) * 5.0f;
        tracker.myWidth = w;
        tracker.myUnit = w * 0.1f;
        tracker.myCentre = core::Vec2f{size.width / 2.0f, size.height - w / 2.0f};
        // Yaw 0 looks along +z, so the heading is (sin, cos) and not the other way round;
        // startMission uses the same convention with atan2.
        tracker.myHeading[0] = std::sin(hero.myYaw);
        tracker.myHeading[1] = std::cos(hero.myYaw);
        buildTracker(state, hero, myLocalSim->myShooterTracker, myLocalSim->myExplored, tracker);
        tracker.render(device);
    }
    assets.myHudIcons.render(_now(), hero, device);
}

// Builds the world for the given seed and resets what the last mission left in the soil, the log,
// the culling counters and the look. A world still present is deleted before the new one is
// created, so the two never exist together. Without a demiurge there is no world, but the
// remaining resets still take place.
void MissionController::startMission(std::uint32_t seed, const model::Mission* mission, dxut::Device& device) {
    soil::reset();
    if (myView->myWorld) {
        delete myView->myWorld;
        myView->myWorld = nullptr;
        myView->myBakeLite.invalidate();
        myView->myAmbientCube.invalidate();
    }
    Assets& assets = myView->myAssets;
    if (myDemiurge) {
        myView->myWorld =
            myDemiurge->create(seed, mission, _state(), assets.myTexturePool, assets.myModelPool, device.myDevice);
    }
    assets.randomizeSkins(seed);
    assets.mySound.stopAll();
    _restartReveal();

    const model::Hero& hero = _localHero();
    // A hero without a character gets an empty name, so that the previous mission's name does not
    // stay in the log.
    if (hero.myCharacter) {
        characterName(myMissionLog->myName, true, *hero.myCharacter);
    } else {
        myMissionLog->myName[0] = '\0';
    }
    myMissionLog->myLastTargetDistance = 0.0f;
    myMissionLog->myLastAirlockDistance = 0.0f;
    myMissionLog->clear();
    myMissionLog->myAnnounceTime = _now();
    myMissionLog->myAnnouncedCore = nullptr;

    myCullPeak = 0;
    myCullIndex = 0;
    for (CullStats& s : myCullRing) {
        s = CullStats{};
    }
    myCullTotal = CullStats{};

    myLook.recenter();
    myLook.myOrientation.pitch = 0.0f;
    const model::Grid& grid = _state().myGrid;
    if (grid.myAirlock) {
        const core::Vec3f door = model::cellCenter(grid.myAirlock->cell());
        const core::Vec3f start = model::cellCenter(grid.startCell());
        // The hero starts out facing the airlock. The arguments are x before z because yaw is
        // measured from +z: a door straight along +z gives 0, one straight along +x gives half pi.
        // On a grid without an airlock this step is skipped.
        myLook.myOrientation.yaw = std::atan2(door.x - start.x, door.z - start.z);
    }
}

// Called at mission end, on abort and from the destructor, so it has to stand being run twice: the
// world pointer is nulled after the delete, and deleting null does nothing. The light volumes are
// invalidated because they belong to the world just removed. The State, the log and the pause
// state are left alone.
void MissionController::endMission() {
    LazorScore::deleteAll();
    LazorHit::deleteAll();
    Gib::deleteAll();
    Smoke::deleteAll();
    Spark::deleteAll();
    myView->myAssets.myModelPool.clear();
    myView->myAssets.myTexturePool.clear();
    delete myView->myWorld;
    myView->myWorld = nullptr;
    myView->myBakeLite.invalidate();
    myView->myAmbientCube.invalidate();
}

void MissionController::onHeroFired(model::IShooter* shooter, const core::Vec3f& muzzle, const core::Vec3f& direction) {
    if (!shooter) {
        return;
    }
    const model::Hero& local = _localHero();
    // Recoil turns the real look direction, by up to 0.05 radians each way in pitch and yaw, so
    // the player has to aim back. Shots by other heroes give sound and smoke but leave this view
    // alone.
    if (shooter == static_cast<const model::IShooter*>(&local)) {
        const float range = WEAPON_KICK_RANGE.myValue;
        myLook.myOrientation.pitch += locSpread(range);
        myLook.myOrientation.yaw += locSpread(range);
    }
    myView->myAssets.mySound.playWeapon(shooter->weaponClass(), local.eyePosition(), shooter->position());
    if (MUZZLE_SMOKE_ENABLE.myValue) {
        Smoke::burst(1, MUZZLE_SMOKE, _now(), muzzle, &direction);
    }
}

void MissionController::onSentryFired(model::IShooter* shooter, const core::Vec3f& muzzle,
                                      const core::Vec3f& direction) {
    // Only the sound needs the shooter's position; the smoke depends on the muzzle alone and
    // appears even when the shooter is null.
    if (shooter) {
        myView->myAssets.mySound.playSentryShot(_localHero().eyePosition(), shooter->position());
    }
    if (MUZZLE_SMOKE_ENABLE.myValue) {
        Smoke::burst(1, MUZZLE_SMOKE, _now(), muzzle, &direction);
    }
}

void MissionController::onLazorHitWorld(model::Lazor* lazor, const model::RayHit& hit) {
    const float now = _now();
    if (myView->mySettings.myFlags & Settings::WEAPON_MARKS) {
        // The pointer is not kept here: marks and hits stay reachable through their classes, and
        // endMission removes them with deleteAll.
        new LazorScore(now, hit);
    }
    if (LAZOR_HITS_ENABLE.myValue && lazor) {
        new LazorHit(*lazor);
    }
    // Smoke and sparks start off the surface, along its normal, so that they do not begin inside
    // the wall: a hit at x = 5 with normal (1, 0, 0) and the default offset places them at x = 6.
    // The sound stays at the hit point itself.
    const core::Vec3f p = hit.point + hit.normal * LAZOR_HIT_OFFSET.myValue;
    Smoke::burst(SMOKE_WORLD_HIT_NUM_INSTANCES.myValue, SMOKE_HIT, now, p, &hit.normal);
    // A missing lazor or shooter falls back to weapon class 0, so the sparks still appear.
    const std::uint32_t weaponClass =
        lazor && lazor->myShooter ? static_cast<std::uint32_t>(lazor->myShooter->weaponClass()) : 0u;
    Spark::burst(weaponClass, p, now);
    myView->myAssets.mySound.playWorldHit(_localHero().eyePosition(), hit.point);
}

void MissionController::onBeastHit(const model::LazorHit& hit, model::BeastBase* beast) {
    const float now = _now();
    // The top bit of the word is a flag and not part of the damage: 0x80000005 is a shot,
    // 0x00000005 a melee blow. A blow draws blood and smoke, but no lazor hit and no sparks.
    const bool shot = (hit.myHitPoints & SHOT_BIT) != 0;
    if (LAZOR_HITS_ENABLE.myValue && shot) {
        new LazorHit(hit);
    }
    if (HIT_ENABLE.myValue) {
        Smoke::burst(1, BLOOD, now, hit.myPosition, nullptr);
        Smoke::burst(1, Gib::BLOOD, now, hit.myPosition, nullptr);
        // The negated velocity sends the smoke back the way the shot came from.
        const core::Vec3f back = hit.myVelocity * -1.0f;
        Smoke::burst(SMOKE_BEAST_HIT_NUM_INSTANCES.myValue, SMOKE_HIT, now, hit.myPosition, &back);
        if (shot) {
            Spark::burst(hit.myShooter ? static_cast<std::uint32_t>(hit.myShooter->weaponClass()) : 0u, hit.myPosition,
                         now);
        }
    }
    if (beast) {
        myView->myAssets.mySound.playBeastPain(_localHero().eyePosition(), beast->myPose.myBase);
    }
}

void MissionController::onBeastKilled(const core::Vec3f& position, const core::Vec3f& smoothedPosition,
                                      bool firstInCell) {
    const float now = _now();
    if (firstInCell) {
        // Cells are 16 units wide, so a death at x = 40, z = 20 falls in cell (2, 1). The signed
        // range check comes before the casts to unsigned, and a place outside the grid adds no
        // soil while the other effects go on.
        const int x = static_cast<int>(smoothedPosition.x / 16.0f);
        const int z = static_cast<int>(smoothedPosition.z / 16.0f);
        const int size = static_cast<int>(model::GRID_SIZE);
        if (x >= 0 && z >= 0 && x < size && z < size) {
            soil::addCell(_state().myGrid, myLocalSim->myExplored, static_cast<std::uint32_t>(x),
                          static_cast<std::uint32_t>(z));
        }
    }
    if (DEATH_BLOOD_ENABLE.myValue) {
        Smoke::burst(DEATH_BLOOD_NUM_INSTANCES.myValue, BLOOD, now, position, nullptr);
    }
    if (DEATH_GIBS_ENABLE.myValue) {
        // Gibs and the splat use the smoothed position, whereas the blood burst uses the position
        // passed with the kill.
        Gib::spawn(smoothedPosition);
    }
    myView->myAssets.mySound.playSplat(_localHero().eyePosition(), smoothedPosition);
}

void MissionController::onHeroFlopped(model::Hero* hero) {
    if (!hero) {
        return;
    }
    // The blood and the pain sound are placed ahead of the hero's eye along the view direction,
    // not at the hero itself.
    const core::Vec3f p = hero->eyePosition() + hero->forward();
    myView->myAssets.mySound.playBeastPain(_localHero().eyePosition(), p);
    Smoke::burst(1, BLOOD, _now(), p, nullptr);
}

}  // namespace dwek::vc
