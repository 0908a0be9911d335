/*
 * Plays the timed countdown announcements and a reactor hum that grows louder and higher as the
 * countdown runs. update steps through CUES with myNext, so the table must stay sorted by time;
 * the caller passes in the elapsed time.
 */
#include "vc/audio/Annix.h"

#include "model/Breaches.h"
#include "model/State.h"
#include "sound/Bank.h"
#include "sound/System.h"
#include "sound/Voice.h"
#include "vc/audio/SoundSlots.h"

namespace dwek::vc {

constant::Float Annix::REACTOR_VOLUME("REACTOR_VOLUME", constant::unit::FACTOR, 1.0f);
constant::Float Annix::REACTOR_FREQUENCY_SCALE("REACTOR_FREQUENCY_SCALE", constant::unit::FACTOR, 3.5f);

// A warning every 20 seconds; the numbers half a second before 80, 60, 40
// and 20 seconds remain; the countdown when 10 remain.
const Annix::Cue Annix::CUES[CUE_COUNT] = {
    {0.0f, slot::ANNIX_WARNING},  {9.5f, slot::ANNIX_EIGHTY},   {20.0f, slot::ANNIX_WARNING},
    {29.5f, slot::ANNIX_SIXTY},   {40.0f, slot::ANNIX_WARNING}, {49.5f, slot::ANNIX_FORTY},
    {60.0f, slot::ANNIX_WARNING}, {69.5f, slot::ANNIX_TWENTY},  {80.0f, slot::ANNIX_COUNTDOWN},
};

namespace {

void stopSlot(sound::System* system, std::uint32_t index) {
    sound::Bank* bank = system->slot(index);
    if (bank != nullptr) {
        bank->stop();
    }
}

}  // namespace

void Annix::update(bool active, float secondsSinceCountdown, float sfx) {
    sound::System* system = sound::locSystem;
    if (system == nullptr) {
        return;
    }
    // myNext is kept here, so a later active call goes on with the next cue and does not repeat
    // those cut off.
    if (!active) {
        for (const Cue& cue : CUES) {
            stopSlot(system, cue.mySlot);
        }
        stopSlot(system, slot::REACTOR);
        return;
    }
    const float t = secondsSinceCountdown;
    // At most one cue starts per call: at t = 25 with myNext 0, three calls start the cues of 0,
    // 9.5 and 20 seconds.
    if (myNext < CUE_COUNT && t >= CUES[myNext].mySeconds) {
        system->playSlot(CUES[myNext].mySlot, sfx, 0.0f, 1.0f);
        ++myNext;
    }
    const float k = t / model::Breaches::COUNTDOWN;
    const float volume = REACTOR_VOLUME.value() * k;
    sound::Bank* hum = system->slot(slot::REACTOR);
    if (hum == nullptr) {
        return;
    }
    if (volume <= 0.0f) {
        hum->stop();
        return;
    }
    sound::Voice* voice = hum->pickVoice();
    if (voice != nullptr) {
        // Halfway through, k is 0.5, which at the defaults gives volume 0.5 and frequency factor 1
        // + 3.5 * 0.5 = 2.75.
        voice->playLooping(volume, 0.0f, 1.0f + REACTOR_FREQUENCY_SCALE.value() * k);
    }
}

bool Annix::countdownStarted(const model::State& state) {
    const model::MissionTimes* times = state.missionTimes();
    return times != nullptr && times->myCountdownStart > 0.0f;
}

float Annix::secondsSinceCountdown(const model::State& state) {
    const model::MissionTimes* times = state.missionTimes();
    // A start of 0 would yield the whole of now(), so the result means something only once
    // countdownStarted holds.
    return times != nullptr ? state.now() - times->myCountdownStart : 0.0f;
}

}  // namespace dwek::vc
