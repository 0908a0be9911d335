/*
 * Stateless routing between the simulation and its presentation: update, isRunning and render each
 * ask _current, which reads the State afresh, so a started or ended mission changes the controller
 * without any mode being stored here. Event handlers use the local hero's eye as the listening
 * point for sounds, write log lines stamped with mission time, and hand world effects on to the
 * mission controller. A mission's life runs through onMissionStart, which resets the shared view
 * simulation before the world is built, and then either onMissionEnd, which books the results into
 * the record, or onMissionAbort, which does not.
 */
#include "vc/flow/MetaController.h"

#include "core/Log.h"
#include "core/String.h"
#include "core/UserDataPath.h"
#include "dxut/Device.h"
#include "model/BeastBase.h"
#include "model/Core.h"
#include "model/Door.h"
#include "model/Grid.h"
#include "model/Hero.h"
#include "model/Measures.h"
#include "model/Sentry.h"
#include "model/State.h"
#include "shell/Shell.h"
#include "vc/audio/Sound.h"
#include "vc/flow/IController.h"
#include "vc/flow/IdleController.h"
#include "vc/flow/MissionController.h"
#include "vc/render/View.h"
#include "vc/world/PresentationRandom.h"

namespace dwek::vc {

namespace {

// The pause menu's dimmed scene.
constexpr float PAUSE_TINT[4] = {15.0f / 255.0f, 43.0f / 255.0f, 63.0f / 255.0f, 1.0f};
constexpr float NO_TINT[4] = {1.0f, 1.0f, 1.0f, 1.0f};

bool locWriteRoster(const model::Character& character) {
    // The path is built once and kept for the process.
    static char locPath[1024] = {};
    // The flag turns true only once the path was built, so a failed lookup is tried again at the
    // next write instead of being remembered.
    static bool locHavePath = false;
    if (!locHavePath) {
        locHavePath = core::userDataPath(locPath, "characters.txt");
        if (!locHavePath) {
            return false;
        }
    }
    return character.write(locPath);
}

// Cells are numbered row by row, x first: cell (3, 2) is 3 + 2 * GRID_SIZE. A negative sum wraps
// to a huge unsigned number, so callers must compare the result with GRID_CELLS before indexing.
uint32_t locCell(const core::Vec3f& position) {
    const int x = static_cast<int>(position.x / model::CELL_SIZE);
    const int z = static_cast<int>(position.z / model::CELL_SIZE);
    return static_cast<uint32_t>(x + static_cast<int>(model::GRID_SIZE) * z);
}

}  // namespace

// myDying takes the addresses of myLocalSim and myMissionLog, so both must stay declared before it
// in the class: members are built in that order and destroyed in reverse.
MetaController::MetaController(View* view, IdleController* idle, MissionController* mission)
    : myMission(mission), myView(view), myIdle(idle), myDying(view, &myLocalSim, &myMissionLog) {}

MetaController::~MetaController() {
    myMissionLog.clear();
    myMissionLog.myEntries.shrink_to_fit();
}

// The runtime is tested first, so the hero's caught state counts only while a mission exists; a
// caught hero whose runtime is gone gives IDLE.
MetaController::Current MetaController::_current() const {
    if (!myView->myState->myRuntime) {
        return Current::IDLE;
    }
    // The death throes run on after the holder goes away.
    if (_localHero().isCaught()) {
        return Current::DYING;
    }
    return Current::MISSION;
}

IController& MetaController::_controller() {
    switch (_current()) {
    case Current::IDLE:
        return *myIdle;
    case Current::DYING:
        return myDying;
    case Current::MISSION:
        break;
    }
    return *myMission;
}

const model::Hero& MetaController::_localHero() const {
    return myView->myState->myHeroes[myView->myLocalHero];
}

core::Vec3f MetaController::_localEye() const {
    return _localHero().eyePosition();
}

// Mission time comes from the tick count and stands still when the simulation does. The GUI clock,
// myFrame times myTimeStep, goes on during a pause, so values of the two clocks must not be mixed.
float MetaController::_now() const {
    return static_cast<float>(myView->myState->myTick) * model::TICK;
}

void MetaController::_log(const char* text) {
    myView->myAssets.mySound.logBeep();
    myMissionLog.add(_now(), text);
}

void MetaController::_invalidateLightVolumes() {
    myView->myBakeLite.invalidate();
    myView->myAmbientCube.invalidate();
}

// A hook set in myWriteCharacter replaces the file write completely. Failure is only logged,
// because the totals stay in myCharacter and go out with the next write.
void MetaController::_writeCharacter() {
    const bool written = myWriteCharacter ? myWriteCharacter(myCharacter) : locWriteRoster(myCharacter);
    if (!written) {
        // The record keeps the mission in memory; the next write tries again.
        core::logMessage("ERROR: %s(): %s", "dwek::vc::MetaController::onMissionEnd",
                         "characters.txt could not be written; the record is kept in memory");
    }
}

bool MetaController::update(model::IEventTarget& model, dxut::Device& device) {
    // The frame is counted before the controller runs and whichever one is current, so text reveal
    // and blinking keep moving in a paused mission.
    ++myView->myFrame;
    return _controller().update(model, device);
}

bool MetaController::isRunning() {
    return _controller().isRunning();
}

void MetaController::_tint(float out[4]) const {
    const float* tint = myMission && myMission->myPause != MissionController::PLAYING ? PAUSE_TINT : NO_TINT;
    for (int i = 0; i < 4; ++i) {
        out[i] = tint[i];
    }
}

void MetaController::render(const Pass& overlay, const Pass& idleScreen, dxut::Device& device) {
    // Read once, so that the choice of branch holds for the whole frame.
    const Current current = _current();
    if (current == Current::IDLE) {
        IDirect3DDevice9* d3d = device.myDevice;
        d3d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
        // EndScene may only follow a BeginScene that succeeded; if it fails, the frame stays at
        // the black clear and the idle screen is skipped.
        if (SUCCEEDED(d3d->BeginScene())) {
            idleScreen(device);
            d3d->EndScene();
        }
        return;
    }
    float tint[4];
    _tint(tint);
    if (current == Current::DYING) {
        composeFrame(
            *myView, tint, [this](dxut::Device& d) { myDying.render(d); },
            [this](dxut::Device& d) { myDying.renderHudScene(d); }, overlay, device);
        return;
    }
    composeFrame(
        *myView, tint, [this](dxut::Device& d) { myMission->render(d); },
        [this](dxut::Device& d) { myMission->_renderHudScene(d); }, overlay, device);
}

void MetaController::onCellClassChanged(uint32_t, int) {}

void MetaController::onHeroInput(model::Hero*, uint16_t, float, float) {}

void MetaController::onScare(model::IShooter* target, model::BeastBase* beast) {
    if (target != &_localHero()) {
        return;
    }
    myView->myAssets.mySound.playDetect(_localHero().myPosition, beast->myPosition);
    _log("CONTACT");
}

// endMission frees only presentation objects, so the hero's counters and the tick count can still
// be read after it. The totals are added before the write, and the screen changes last.
void MetaController::onMissionEnd(int result) {
    myView->myAssets.mySound.stopAll();
    myMission->endMission();
    const model::Hero& hero = _localHero();
    model::Character::Stats& stats = myCharacter.myStats;
    // Only a living character gains a mission; time, kills and the other counters are added for a
    // dead one too.
    if (myCharacter.isAlive()) {
        ++stats.myNumMissions;
    }
    // The cast drops the fraction of a second: with a TICK of 1/60, 5430 ticks are 90.5 seconds
    // and add 90.
    stats.myTotalTime += static_cast<uint32_t>(static_cast<float>(myView->myState->myTick) * model::TICK);
    stats.myCoolants += hero.myCoolants;
    stats.myDataCores += hero.myDataCores;
    stats.mySentries += hero.mySentries;
    stats.myKills += hero.myKills;
    _writeCharacter();
    // Result 2 is the one success value; any other number shows the failure screen.
    myIdle->setState(result == 2 ? IdleController::MISSION_SUCCESSFUL : IdleController::MISSION_FAILED);
}

void MetaController::onHeroFired(model::IShooter* shooter, const core::Vec3f& muzzle, const core::Vec3f& direction) {
    if (shooter == &_localHero()) {
        // The kick is assigned, not added, so rapid shots restart it rather than pile it up.
        myLocalSim.myBolter.myKick = Bolter::KICK_Z_OFFSET.myValue;
    }
    myLocalSim.myShooterTracker.onHeroShot(static_cast<const model::Hero*>(shooter));
    myMission->onHeroFired(shooter, muzzle, direction);
}

void MetaController::onSentryFired(model::IShooter* shooter, const core::Vec3f& muzzle, const core::Vec3f& direction) {
    myLocalSim.myShooterTracker.onSentryShot(static_cast<const model::Sentry*>(shooter));
    myMission->onSentryFired(shooter, muzzle, direction);
}

void MetaController::onBeastHit(const model::LazorHit& hit, model::BeastBase* beast) {
    myMission->onBeastHit(hit, beast);
}

void MetaController::onLazorHitWorld(model::Lazor* lazor, const model::RayHit& hit) {
    myMission->onLazorHitWorld(lazor, hit);
}

// The blood mark makes sure a cell is reported as first only once per mission, however many beasts
// die in it. The OR keeps the cell's other marks: 0x01 becomes 0x03. A cell outside the grid is
// never first, but its death effects still run.
void MetaController::onBeastKilled(model::IShooter*, const core::Vec3f& position, model::BeastBase* beast) {
    const core::Vec3f where = beast->myPosition;
    const uint32_t cell = locCell(where);
    bool first = false;
    if (cell < model::GRID_CELLS && (myLocalSim.myExplored[cell] & MARK_BLOOD) == 0) {
        myLocalSim.myExplored[cell] |= MARK_BLOOD;
        first = true;
    }
    myMission->onBeastKilled(position, beast->myPose.myBase, first);
}

// The tracker's last shooters are dropped because they point at objects of the previous mission,
// and the cell marks are cleared so that blood can be laid again. All of this comes before
// startMission. Without a Direct3D device the resets still happen, but no world is built.
void MetaController::onMissionStart(uint32_t seed, const model::Mission* mission, model::Character*) {
    locRandom.seed(seed);
    myLocalSim.myShooterTracker.myLastSentry = nullptr;
    myLocalSim.myShooterTracker.myLastHero = nullptr;
    for (uint8_t& mark : myLocalSim.myExplored) {
        mark = 0;
    }
    myLocalSim.myBolter.myPosition = _localEye();
    myLocalSim.myBolter.myKick = 0.0f;
    if (IDirect3DDevice9* d3d = dxut::shell::getDevice()) {
        dxut::Device device{nullptr, d3d};
        myMission->startMission(seed, mission, device);
    }
}

// Called from inside the mission controller's own update. Nothing is added to the record and
// nothing is written, so an aborted mission leaves no trace in the statistics.
void MetaController::onMissionAbort() {
    myView->myAssets.mySound.stopAll();
    myMission->endMission();
    myIdle->setState(IdleController::MAIN_MENU);
}

void MetaController::onCoreZoneEntered(model::Hero* hero) {
    myView->myAssets.mySound.playCoreAccess(_localEye(), hero->myPosition);
}

void MetaController::onCoreZoneLeft(model::Hero* hero) {
    myView->myAssets.mySound.playCoreDisconnect(_localEye(), hero->myPosition);
}

void MetaController::onDownloadStarted(model::Hero*, model::Core*) {}

// The beep sounds for every kind of core, while a kind without a format adds no log line. The
// count shown is the finished part: with 5 in total and 2 still active the line ends in (3/5).
void MetaController::onDownloadFinished(model::Hero* hero, model::Core* core) {
    _invalidateLightVolumes();
    Sound& sound = myView->myAssets.mySound;
    if (Sound::ENABLE.myValue) {
        sound.playCoreComplete();
    }
    sound.logBeep();
    const model::Core::Count count = model::Core::count(core->myKind);
    const uint32_t finished = count.total - count.active;
    const char* format = nullptr;
    switch (core->myKind) {
    case model::Core::T_DATA:
        format = "DOWNLOAD COMPLETE (%u/%u)";
        break;
    case model::Core::T_COOLANT:
        format = "COOLANT DISABLED (%u/%u)";
        break;
    case model::Core::T_SENTRY:
        format = "SENTRY ACTIVATED (%u/%u)";
        break;
    default:
        break;
    }
    if (format) {
        core::String text;
        text.format(format, finished, count.total);
        myMissionLog.add(_now(), text.text());
    }
    if (hero == &_localHero()) {
        // The font's reveal runs on the GUI clock and the announcement on mission time, hence the
        // two different sources. Another hero's download gets the line and the sounds but no
        // announcement.
        myView->myAssets.myFont.myRevealStart = static_cast<float>(myView->myFrame) * myView->myTimeStep;
        myMissionLog.myAnnounceTime = _now();
        myMissionLog.myAnnouncedCore = core;
    }
}

void MetaController::onDoorToggled(uint32_t cell) {
    myView->myAssets.mySound.playDoorStart(_localEye(), model::cellCenter(cell));
}

void MetaController::onDoorStopped(model::Door* door) {
    // The last argument is true when the door came to rest while heading for fully closed.
    myView->myAssets.mySound.playDoorStop(_localEye(), model::cellCenter(door->cell()), door->myTargetOpen == 0);
}

void MetaController::onBreach(uint32_t cell) {
    if (Sound::ENABLE.myValue) {
        myView->myAssets.mySound.myDoorSounds.onBreach(cell, myView->mySettings, _localEye());
    }
    _log("BREACH DETECTED");
}

void MetaController::onHeartbeat(model::Hero* hero) {
    if (hero == &_localHero()) {
        myView->myAssets.mySound.playDangerClose();
    }
}

void MetaController::onDoorDamaged(model::Door* door) {
    if (Sound::ENABLE.myValue) {
        myView->myAssets.mySound.myDoorSounds.onDoorDamaged(*door, myView->mySettings, _localEye());
    }
    // Each blow is heard, but only a door without integrity left is logged and makes the light
    // volumes stale, since the baked light was computed with it standing.
    if (door->myIntegrity == 0) {
        _invalidateLightVolumes();
        core::String text;
        text.format("DOOR %u COMPROMISED", door->cell());
        _log(text.text());
    }
}

void MetaController::onInfravisionToggled(model::Hero*) {}

void MetaController::onHeroFlopped(model::Hero* hero) {
    myMission->onHeroFlopped(hero);
}

void MetaController::onCharactersLost() {}

void MetaController::onShieldsOpened() {
    myView->myAssets.mySound.playDoorStart(_localEye(), model::cellCenter(myView->myState->myGrid.myReactor));
}

}  // namespace dwek::vc
