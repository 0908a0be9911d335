#pragma once
// The game's one sound object: loads the numbered effects and the further
// banks, turns simulation events into effect sounds (a random variant, a
// volume that falls with the distance to the listener, sometimes a pitch),
// keeps the mission's loops running while their conditions hold, plays
// random ambience and drives the music layers, drone, klaxon and announcer
// once per frame.

#include "constant/Bool.h"
#include "constant/Float.h"
#include "core/Vec3f.h"
#include "platform/win/WinTypes.h"
#include "vc/audio/Adrenaline.h"
#include "vc/audio/Ambience.h"
#include "vc/audio/Annix.h"
#include "vc/audio/DoorSounds.h"
#include "vc/audio/Drone.h"
#include "vc/audio/IBeastSteps.h"
#include "vc/audio/IGibImpacts.h"
#include "vc/audio/IHeroSteps.h"

#include <cstdint>

namespace sound {
class Bank;
}

namespace dwek::model {
class Character;
class Hero;
class State;
}  // namespace dwek::model

namespace dwek::vc {

class Settings;
class View;

class Sound : public IHeroSteps, public IBeastSteps, public IGibImpacts {
public:
    static constexpr std::uint32_t DETECT_BANKS = 4;
    static const char* const DETECT_FILES[DETECT_BANKS];
    static const char* const BREATHE_FILE;
    static const char* const CONSOLE_FILE;

    static constant::Bool ENABLE;
    static constant::Bool ADRENALINE_ENABLE;
    static constant::Float WEAPON_MIN_FREQUENCY;
    static constant::Float WEAPON_MAX_FREQUENCY;
    static constant::Float BREACH_SATURATION_SCALE;

    Adrenaline myAdrenaline;
    Drone myDrone;
    // The user's sliders, read whenever a volume is needed.
    const Settings* mySettings;
    sound::Bank* myDetect[DETECT_BANKS] = {};
    sound::Bank* myBreathe = nullptr;
    sound::Bank* myConsoles = nullptr;
    Annix myAnnix;
    DoorSounds myDoorSounds;
    Ambience myAmbience;

    explicit Sound(const Settings* settings);
    // Destroys the banks and the drone, then the sound system.
    ~Sound() override;
    Sound(const Sound&) = delete;
    Sound& operator=(const Sound&) = delete;

    // Creates the sound system, fills the 73 slots, loads the further banks
    // and the music layers; false at the first step that fails (nothing
    // after it is loaded).
    bool init(HWND window);
    // Mission start, end and abort: silences everything, drops the drone
    // and starts the announcer, door memory and ambience afresh.
    void stopAll();

    // Event sounds; each does nothing with ENABLE off.
    void playDangerClose();
    void playDetect(const core::Vec3f& listener, const core::Vec3f& position);
    void playWeapon(std::uint32_t weaponClass, const core::Vec3f& listener, const core::Vec3f& position);
    void playSentryShot(const core::Vec3f& listener, const core::Vec3f& position);
    void playBeastPain(const core::Vec3f& listener, const core::Vec3f& position);
    void playWorldHit(const core::Vec3f& listener, const core::Vec3f& position);
    void playSplat(const core::Vec3f& listener, const core::Vec3f& position);
    void playGib(const core::Vec3f& listener, const core::Vec3f& position) override;
    void playBeastStep(const core::Vec3f& listener, const core::Vec3f& position) override;
    void playHeroStep(const core::Vec3f& listener, const core::Vec3f& position) override;
    void playCoreAccess(const core::Vec3f& listener, const core::Vec3f& position);
    void playCoreDisconnect(const core::Vec3f& listener, const core::Vec3f& position);
    void playCoreComplete();
    void playDoorStart(const core::Vec3f& listener, const core::Vec3f& position);
    void playDoorStop(const core::Vec3f& listener, const core::Vec3f& position, bool closed);
    void logBeep();

    // Once per frame, with whether the mission's pause menu is open.
    void update(View& view, bool pauseMenuOpen);
    // The same over what it reads of the View: the simulation state (null:
    // no mission), the local hero's index and the GUI time.
    void update(const model::State* state, std::uint32_t localHero, float guiSeconds, bool pauseMenuOpen);
    // Every frame of text drawing: the reveal loop while text is typing.
    void typing(bool active);

    // The download loop's pitch: the highest download upgrade decides.
    static float downloadPitch(const model::Character& character);

    // The sliders as volumes from 0 to 1.
    float sfx() const;
    float amb() const;
    float music() const;

private:
    void _playEvent(std::uint32_t index, float volume, float pitch = 1.0f);
    void _stopMissionLoops();
    void _updateBreathing(const core::Vec3f& listener);
    void _updateConsoles(const model::State& state, const model::Hero& hero, const core::Vec3f& listener);
    void _updateDoorCycle(const model::State& state, const core::Vec3f& listener);
    void _updateAmmoWarning(const model::Hero& hero);
    void _updateSentryObstructed(const core::Vec3f& listener);
    void _updateKlaxon(const model::State* state);
    void _releaseBanks();
};

}  // namespace dwek::vc
