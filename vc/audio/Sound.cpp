/*
 * Loads the effect banks, plays one-shot sounds for game events and, once per frame, decides which
 * loops should be running. Event methods turn a distance and the effects slider into a volume,
 * pick a variant with the shared locRandom and go through _playEvent to a numbered slot. The frame
 * update recomputes each loop's condition from the simulation state and hands it to loop(), so no
 * loop needs a start or stop event. init must succeed in creating the sound system first; without
 * it the slot sounds and the update do nothing.
 */
#include "vc/audio/Sound.h"

#include "model/BeastBase.h"
#include "model/Character.h"
#include "model/Door.h"
#include "model/Grid.h"
#include "model/Hero.h"
#include "model/Sentry.h"
#include "model/State.h"
#include "sound/Bank.h"
#include "sound/System.h"
#include "sound/Voice.h"
#include "vc/audio/SoundSlots.h"
#include "vc/flow/Settings.h"
#include "vc/hud/Util.h"
#include "vc/render/View.h"
#include "vc/world/PresentationRandom.h"

#include <cfloat>
#include <cstdio>

namespace dwek::vc {

constant::Bool Sound::ENABLE("ENABLE", constant::unit::BOOLEAN, true);
constant::Bool Sound::ADRENALINE_ENABLE("ADRENALINE_ENABLE", constant::unit::BOOLEAN, true);
constant::Float Sound::WEAPON_MIN_FREQUENCY("WEAPON_MIN_FREQUENCY", constant::unit::HZ, 1.025f);
constant::Float Sound::WEAPON_MAX_FREQUENCY("WEAPON_MAX_FREQUENCY", constant::unit::HZ, 0.975f);
constant::Float Sound::BREACH_SATURATION_SCALE("BREACH_SATURATION_SCALE", constant::unit::FACTOR, 0.5f);

const char* const Sound::DETECT_FILES[DETECT_BANKS] = {
    "sound/bst_detect1.wav",
    "sound/bst_detect2.wav",
    "sound/bst_detect3.wav",
    "sound/bst_detect4.wav",
};
const char* const Sound::BREATHE_FILE = "sound/bst_breathe1.wav";
const char* const Sound::CONSOLE_FILE = "sound/doom_computer_loop04.wav";

namespace {

// Near sounds reach 48 units, far ones 96.
constexpr float NEAR_RANGE = 48.0f;
// Used only to gate loops and door sounds. nearVolume and farVolume receive just a distance and a
// slider volume, so changing these does not move their fall-off.
constexpr float FAR_RANGE = 96.0f;
// Ammunition below this in all four classes together sounds the warning.
constexpr std::uint32_t AMMO_WARNING_BELOW = 250;
// The shields rise for this long after their opening time.
constexpr float SHIELD_RISE_SECONDS = 20.0f;

// Keeps the draw's last four decimal digits, giving 0 to 0.9999; 1 is not reached.
float unitDraw(std::uint32_t draw) {
    return static_cast<float>(draw % 10000u) * 0.0001f;
}

// The weapon pitch for one draw: from the minimum towards the maximum.
float weaponPitch(std::uint32_t draw) {
    // A draw of 15000 gives 0.5, which with the default ends lands halfway from 1.025 to 0.975, at
    // 1.0.
    const float low = Sound::WEAPON_MIN_FREQUENCY.value();
    return low + unitDraw(draw) * (Sound::WEAPON_MAX_FREQUENCY.value() - low);
}

// The null result without a system or bank is accepted by both stopBank and loop, so callers pass
// it on unchecked.
sound::Bank* slotBank(std::uint32_t index) {
    return sound::locSystem != nullptr ? sound::locSystem->slot(index) : nullptr;
}

void stopBank(sound::Bank* bank) {
    if (bank != nullptr) {
        bank->stop();
    }
}

// Keeps a bank looping at the volume and pitch while on, else stops it.
void loop(sound::Bank* bank, bool on, float volume, float pitch = 1.0f) {
    if (bank == nullptr) {
        return;
    }
    if (!on) {
        bank->stop();
        return;
    }
    // Callers come here again each frame while the condition holds, which is how a running loop
    // follows a changing volume and pitch.
    sound::Voice* voice = bank->pickVoice();
    if (voice != nullptr) {
        voice->playLooping(volume, 0.0f, pitch);
    }
}

float distance(const core::Vec3f& a, const core::Vec3f& b) {
    return (a - b).length();
}

}  // namespace

// Only the pointer is kept, so the settings must outlive the use of this object. A null pointer
// makes all three slider volumes 0.
Sound::Sound(const Settings* settings) : mySettings(settings) {}

Sound::~Sound() {
    // The layers normally go before, at the end of the main loop; releasing
    // again does nothing then.
    myAdrenaline.release();
    // The banks and the drone's stream were made from the sound system, so they go before it is
    // destroyed. The drone member's own destructor runs later and finds its stream already null.
    _releaseBanks();
    myDrone.destroy();
    sound::System::destroy();
}

void Sound::_releaseBanks() {
    for (sound::Bank*& bank : myDetect) {
        // Clearing each pointer after the delete lets init and the destructor both call this
        // without deleting twice.
        delete bank;
        bank = nullptr;
    }
    delete myBreathe;
    myBreathe = nullptr;
    delete myConsoles;
    myConsoles = nullptr;
}

bool Sound::init(HWND window) {
    if (!sound::System::create(window)) {
        return false;
    }
    sound::System* system = sound::locSystem;
    // The slot number is also the index of the file name, so the names must stay in the order of
    // the slot constants.
    for (std::uint32_t i = 0; i < slot::COUNT; ++i) {
        char path[260];
        std::snprintf(path, sizeof path, "sound/%s.wav", slot::name(i));
        if (!system->loadSlot(path, i)) {
            return false;
        }
    }
    // A repeated init would otherwise overwrite the bank pointers and leak the earlier banks.
    _releaseBanks();
    for (std::uint32_t i = 0; i < DETECT_BANKS; ++i) {
        myDetect[i] = system->loadBank(DETECT_FILES[i]);
        // After a failure the banks already loaded stay owned here until the next release; those
        // not reached stay null, which the playing code checks for.
        if (myDetect[i] == nullptr) {
            return false;
        }
    }
    myBreathe = system->loadBank(BREATHE_FILE);
    if (myBreathe == nullptr) {
        return false;
    }
    myConsoles = system->loadBank(CONSOLE_FILE);
    if (myConsoles == nullptr) {
        return false;
    }
    return myAdrenaline.init();
}

void Sound::stopAll() {
    if (sound::locSystem != nullptr) {
        sound::locSystem->stopAll();
    }
    // These banks are held by this object rather than by a numbered slot, so they are stopped one
    // by one.
    for (sound::Bank* bank : myDetect) {
        stopBank(bank);
    }
    stopBank(myBreathe);
    stopBank(myConsoles);
    myDrone.destroy();
    myAnnix.reset();
    // With FLT_MAX remembered, a break at an ordinary distance counts as nearer than the last one
    // and is not held back.
    myDoorSounds.myLastDistance = FLT_MAX;
    myAmbience.myNextTime = 0.0f;
}

float Sound::sfx() const {
    // Slider position 9 gives 1.0 and position 3 gives about 0.33.
    return mySettings != nullptr ? static_cast<float>(mySettings->slider(Settings::R_SFX)) / 9.0f : 0.0f;
}

float Sound::amb() const {
    return mySettings != nullptr ? static_cast<float>(mySettings->slider(Settings::R_AMBIENCE)) / 9.0f : 0.0f;
}

float Sound::music() const {
    return mySettings != nullptr ? static_cast<float>(mySettings->slider(Settings::R_MUSIC)) / 9.0f : 0.0f;
}

void Sound::_playEvent(std::uint32_t index, float volume, float pitch) {
    if (sound::locSystem != nullptr) {
        sound::locSystem->playSlot(index, volume, 0.0f, pitch);
    }
}

void Sound::playDangerClose() {
    if (ENABLE.value()) {
        _playEvent(slot::DANGER_CLOSE, sfx());
    }
}

void Sound::playDetect(const core::Vec3f& listener, const core::Vec3f& position) {
    if (!ENABLE.value()) {
        return;
    }
    const float volume = nearVolume(distance(position, listener), sfx());
    // Two draws are taken here, first for the detect bank and then for the sting.
    sound::Bank* bank = myDetect[locRandom.next() % DETECT_BANKS];
    if (bank != nullptr) {
        // Restarted whatever the volume: beyond reach it restarts silently.
        sound::Voice* voice = bank->pickVoice();
        // A voice without a buffer, or one whose buffer fails to stop, is skipped; the sting below
        // still plays.
        if (voice != nullptr && voice->buffer() != nullptr && voice->buffer()->Stop() == DS_OK) {
            voice->play(volume, 0.0f, 1.0f);
        }
    }
    // The sting gets the plain slider volume, so it is equally loud however far away the position
    // is.
    _playEvent(slot::STING_FIRST + locRandom.next() % slot::STING_COUNT, sfx());
}

void Sound::playWeapon(std::uint32_t weaponClass, const core::Vec3f& listener, const core::Vec3f& position) {
    if (!ENABLE.value()) {
        return;
    }
    const float volume = farVolume(distance(position, listener), sfx());
    // Drawn before the class is checked, so an out-of-range class still advances the shared
    // generator by one.
    const float pitch = weaponPitch(locRandom.next());
    // A class outside the four plays nothing rather than another slot.
    if (weaponClass < 4) {
        _playEvent(slot::WEAPON_FIRST + weaponClass, volume, pitch);
    }
}

void Sound::playSentryShot(const core::Vec3f& listener, const core::Vec3f& position) {
    if (!ENABLE.value()) {
        return;
    }
    const float volume = farVolume(distance(position, listener), sfx());
    // The pitch takes the first draw and the variant the second; swapping the lines would change
    // both for a given random sequence.
    const float pitch = weaponPitch(locRandom.next());
    _playEvent(slot::SENTRY_SHOT_FIRST + locRandom.next() % slot::SENTRY_SHOT_COUNT, volume, pitch);
}

void Sound::playBeastPain(const core::Vec3f& listener, const core::Vec3f& position) {
    if (ENABLE.value()) {
        const float volume = nearVolume(distance(position, listener), sfx());
        // The modulo keeps the choice inside the run of slots from the first one, so the variants
        // of an effect must have consecutive slot numbers. The other event methods with variants
        // rely on the same layout.
        _playEvent(slot::BEAST_PAIN_FIRST + locRandom.next() % slot::BEAST_PAIN_COUNT, volume);
    }
}

void Sound::playWorldHit(const core::Vec3f& listener, const core::Vec3f& position) {
    if (ENABLE.value()) {
        const float volume = farVolume(distance(position, listener), sfx());
        _playEvent(slot::WORLD_HIT_FIRST + locRandom.next() % slot::WORLD_HIT_COUNT, volume);
    }
}

void Sound::playSplat(const core::Vec3f& listener, const core::Vec3f& position) {
    if (ENABLE.value()) {
        const float volume = farVolume(distance(position, listener), sfx());
        _playEvent(slot::SPLAT_FIRST + locRandom.next() % slot::SPLAT_COUNT, volume);
    }
}

void Sound::playGib(const core::Vec3f& listener, const core::Vec3f& position) {
    if (ENABLE.value()) {
        const float volume = nearVolume(distance(position, listener), sfx());
        _playEvent(slot::GIB_FIRST + locRandom.next() % slot::GIB_COUNT, volume);
    }
}

void Sound::playBeastStep(const core::Vec3f& listener, const core::Vec3f& position) {
    if (ENABLE.value()) {
        const float volume = nearVolume(distance(position, listener), sfx());
        _playEvent(slot::BEAST_STEP_FIRST + locRandom.next() % slot::BEAST_STEP_COUNT, volume);
    }
}

void Sound::playHeroStep(const core::Vec3f& listener, const core::Vec3f& position) {
    if (ENABLE.value()) {
        const float volume = nearVolume(distance(position, listener), sfx());
        _playEvent(slot::HERO_STEP_FIRST + locRandom.next() % slot::HERO_STEP_COUNT, volume);
    }
}

void Sound::playCoreAccess(const core::Vec3f& listener, const core::Vec3f& position) {
    if (ENABLE.value()) {
        _playEvent(slot::CORE_ACCESS, nearVolume(distance(position, listener), sfx()));
    }
}

void Sound::playCoreDisconnect(const core::Vec3f& listener, const core::Vec3f& position) {
    if (ENABLE.value()) {
        _playEvent(slot::CORE_DISCONNECT, nearVolume(distance(position, listener), sfx()));
    }
}

void Sound::playCoreComplete() {
    if (ENABLE.value()) {
        _playEvent(slot::CORE_COMPLETE, sfx());
    }
}

void Sound::playDoorStart(const core::Vec3f& listener, const core::Vec3f& position) {
    if (!ENABLE.value()) {
        return;
    }
    const float d = distance(position, listener);
    // Out of range the slot is not touched at all, unlike the step and impact sounds, which are
    // sent on at whatever volume results.
    if (d < FAR_RANGE) {
        _playEvent(slot::DOOR_START, farVolume(d, sfx()));
    }
}

void Sound::playDoorStop(const core::Vec3f& listener, const core::Vec3f& position, bool closed) {
    if (!ENABLE.value()) {
        return;
    }
    const float d = distance(position, listener);
    if (d < FAR_RANGE) {
        _playEvent(closed ? slot::DOOR_CLOSE : slot::DOOR_OPEN, farVolume(d, sfx()));
    }
}

void Sound::logBeep() {
    if (ENABLE.value()) {
        _playEvent(slot::GUI_LOG, sfx());
    }
}

void Sound::typing(bool active) {
    const float volume = sfx();
    // Typing ends, the slider at 0 and ENABLE off all lead to the same stop, so this has to be
    // called with false as well.
    loop(slotBank(slot::GUI_SCAN), ENABLE.value() && active && volume > 0.0f, volume);
}

// Tested from bit 7 downwards, so a character with installs 4 and 6 gets 1.75, not 1.25.
float Sound::downloadPitch(const model::Character& character) {
    // hasInstall answers yes to every bit with MAX_INSTALL on.
    if (character.hasInstall(7)) {
        return 2.0f;
    }
    if (character.hasInstall(6)) {
        return 1.75f;
    }
    if (character.hasInstall(5)) {
        return 1.5f;
    }
    if (character.hasInstall(4)) {
        return 1.25f;
    }
    return 1.0f;
}

void Sound::_stopMissionLoops() {
    stopBank(myBreathe);
    stopBank(myConsoles);
    // The klaxon is absent because _updateKlaxon runs each frame and stops it itself; the text
    // reveal loop is controlled by typing().
    for (std::uint32_t index : {slot::DOWNLOADING, slot::DOOR_CYCLE, slot::AMMO_WARNING, slot::SENTRY_OBSTRUCTED}) {
        stopBank(slotBank(index));
    }
}

void Sound::_updateBreathing(const core::Vec3f& listener) {
    const model::BeastBase* beast = model::BeastBase::nearest(listener);
    // Without a beast the distance stays FLT_MAX, which fails the range test and stops the loop.
    const float d = beast != nullptr ? distance(beast->myPosition, listener) : FLT_MAX;
    loop(myBreathe, d < NEAR_RANGE, nearVolume(d, sfx()));
}

void Sound::_updateConsoles(const model::State& state, const model::Hero& hero, const core::Vec3f& listener) {
    NearestCore nearest;
    // Passing true lets sentry consoles hum as well and makes distance alone decide.
    findNearestCore(nearest, listener, true);
    const float volume = nearVolume(nearest.myDistance, sfx());
    loop(myConsoles, nearest.myCore != nullptr && nearest.myDistance < NEAR_RANGE && volume > 0.0f, volume);

    const float now = state.now();
    const float start = hero.myDownloadStart;
    const model::Character* character = hero.myCharacter;
    // The end is exclusive: a download of 5 seconds started at 100 sounds from 100 until just
    // before 105. The null test must stay first, since downloadTime() is read through the pointer.
    const bool downloading =
        character != nullptr && start <= now && now < start + character->downloadTime() && sfx() > 0.0f;
    // The pitch is looked up only while downloading, which also guarantees a non-null character.
    loop(slotBank(slot::DOWNLOADING), downloading, sfx(), downloading ? downloadPitch(*character) : 1.0f);
}

void Sound::_updateDoorCycle(const model::State& state, const core::Vec3f& listener) {
    float d = FLT_MAX;
    for (const auto& [cell, door] : model::DOORS) {
        // Only a partly open door counts; at exactly 0 or 1 it is silent. The nearest one sets the
        // volume, as all doors share a single loop.
        if (door->myOpen > 0.0f && door->myOpen < 1.0f) {
            const float to = distance(model::cellCenter(door->cell()), listener);
            d = to < d ? to : d;
        }
    }
    const model::MissionTimes* times = state.missionTimes();
    if (times != nullptr && times->myShieldTime > 0.0f) {
        // The rising shields share the door loop, placed at the reactor cell. With a shield time
        // of 100, the value at 105 is 0.25 and sounds; at 120 it reaches 1 and no longer counts.
        const float rise = (state.now() - times->myShieldTime) / SHIELD_RISE_SECONDS;
        if (rise > 0.0f && rise < 1.0f) {
            const float to = distance(model::cellCenter(state.myGrid.myReactor), listener);
            d = to < d ? to : d;
        }
    }
    const float volume = farVolume(d, sfx());
    loop(slotBank(slot::DOOR_CYCLE), d < FAR_RANGE && volume > 0.0f, volume);
}

void Sound::_updateAmmoWarning(const model::Hero& hero) {
    bool low = false;
    if (hero.myCharacter != nullptr) {
        // Summed in 64 bits so that large 32-bit counts cannot wrap round to a small total and set
        // off the warning.
        std::uint64_t total = 0;
        for (std::uint32_t ammo : hero.myCharacter->myAmmo) {
            total += ammo;
        }
        // A total of 249 warns and 250 does not; a hero without a character never does.
        low = total < AMMO_WARNING_BELOW;
    }
    loop(slotBank(slot::AMMO_WARNING), low && sfx() > 0.0f, sfx());
}

void Sound::_updateSentryObstructed(const core::Vec3f& listener) {
    float d = FLT_MAX;
    for (const auto& [cell, sentry] : model::SENTRIES) {
        // The nearest blocked sentry sets the volume of the one shared loop; with none blocked,
        // FLT_MAX stops it.
        if (sentry->myBlockedByHero) {
            const float to = distance(sentry->position(), listener);
            d = to < d ? to : d;
        }
    }
    const float volume = farVolume(d, sfx());
    loop(slotBank(slot::SENTRY_OBSTRUCTED), d < FAR_RANGE && volume > 0.0f, volume);
}

void Sound::_updateKlaxon(const model::State* state) {
    const model::MissionTimes* times = state != nullptr ? state->missionTimes() : nullptr;
    // Neither the pause menu nor the local hero matters here, so the klaxon goes on behind an open
    // menu.
    const bool counting = ENABLE.value() && times != nullptr && times->myCountdownStart > 0.0f;
    loop(slotBank(slot::KLAXON), counting && sfx() > 0.0f, sfx());
}

void Sound::update(View& view, bool pauseMenuOpen) {
    // Frame count times time step is the GUI time that drives the ambience, separate from the
    // simulation's own clock.
    update(view.myState, view.myLocalHero, static_cast<float>(view.myFrame) * view.myTimeStep, pauseMenuOpen);
}

void Sound::update(const model::State* state, std::uint32_t localHero, float guiSeconds, bool pauseMenuOpen) {
    sound::System* system = sound::locSystem;
    // Leaves before anything is touched, the drone and the music layers included.
    if (system == nullptr) {
        return;
    }
    const bool enabled = ENABLE.value();
    // Needs no mission and ignores the pause menu, so ambience can also play outside a mission.
    if (enabled) {
        myAmbience.update(guiSeconds, amb(), system);
    }
    const bool mission = state != nullptr && state->myRuntime != nullptr;
    // The index is checked against the hero array before use; an index out of range gives null and
    // is treated as having no hero to listen from.
    const model::Hero* hero = mission && localHero < model::HEROES ? &state->myHeroes[localHero] : nullptr;
    if (enabled && !pauseMenuOpen && hero != nullptr) {
        const core::Vec3f listener = hero->eyePosition();
        _updateBreathing(listener);
        _updateConsoles(*state, *hero, listener);
        _updateDoorCycle(*state, listener);
        _updateAmmoWarning(*hero);
        _updateSentryObstructed(listener);
    } else {
        // Called each frame while the menu is open or no hero is available; the loops come back by
        // themselves once their conditions are evaluated again.
        _stopMissionLoops();
    }
    if (state != nullptr) {
        // Pausing does not end the drone, but turning ENABLE off does, and the stream is then
        // reopened when it is turned on again.
        myDrone.update(*state, system, enabled && mission, amb());
    } else {
        myDrone.destroy();
    }
    _updateKlaxon(state);
    const bool countdown = state != nullptr && Annix::countdownStarted(*state);
    // The announcer pauses with the menu, unlike the klaxon, and is still called with false so
    // that it can silence its cues.
    myAnnix.update(enabled && !pauseMenuOpen && mission && countdown,
                   state != nullptr ? Annix::secondsSinceCountdown(*state) : 0.0f, sfx());
    // The null tests come first because isActive takes a reference and the next line reads the
    // hero's position whenever this is true.
    const bool music = state != nullptr && hero != nullptr && Adrenaline::isActive(ADRENALINE_ENABLE.value(), *state);
    // The target is set before the update so the layers work with this frame's threat.
    myAdrenaline.myTarget = music ? Adrenaline::threatAt(hero->myPosition, BREACH_SATURATION_SCALE.value()) : 0.0f;
    // The local flag hides the method of the same name, hence the explicit this-> for the slider
    // volume.
    myAdrenaline.update(music, this->music());
}

}  // namespace dwek::vc
