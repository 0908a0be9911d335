/*
 * Turns door hits and breaches into slot sounds whose volume falls with the distance from the
 * cell's centre to the listener. Both handlers share myLastDistance: it is compared only while the
 * break sound is playing and is overwritten once a handler gets past its early returns.
 */
#include "vc/audio/DoorSounds.h"

#include "model/Door.h"
#include "model/Grid.h"
#include "sound/Bank.h"
#include "sound/System.h"
#include "vc/audio/SoundSlots.h"
#include "vc/flow/Settings.h"
#include "vc/world/PresentationRandom.h"

namespace dwek::vc {

namespace {

// Also false without a sound system or a bank in the slot, so such a slot counts as free to play.
bool isPlaying(std::uint32_t index) {
    sound::Bank* bank = sound::locSystem != nullptr ? sound::locSystem->slot(index) : nullptr;
    return bank != nullptr && bank->isPlaying();
}

void play(std::uint32_t index, float volume) {
    if (sound::locSystem != nullptr) {
        sound::locSystem->playSlot(index, volume, 0.0f, 1.0f);
    }
}

float sfxOf(const Settings& settings) {
    return static_cast<float>(settings.slider(Settings::R_SFX)) / 9.0f;
}

}  // namespace

void DoorSounds::onDoorDamaged(const model::Door& door, const Settings& settings, const core::Vec3f& listener) {
    const float d = (model::cellCenter(door.cell()) - listener).length();
    // Written as a negation so that a NaN distance is turned away too.
    if (!(d < 96.0f)) {
        return;
    }
    std::uint32_t chosen = slot::DOOR_BREAK;
    if (door.myIntegrity > 0) {
        const std::uint32_t r = locRandom.next();
        bool found = false;
        for (std::uint32_t i = 0; i < slot::DOOR_DAMAGE_COUNT && !found; ++i) {
            // With four sounds and a draw of 6, the search tries offsets 2, 3, 0 and 1 and keeps
            // the first silent one.
            chosen = slot::DOOR_DAMAGE_FIRST + (i + r) % slot::DOOR_DAMAGE_COUNT;
            found = !isPlaying(chosen);
        }
        // Every damage sound is still playing: the hit adds nothing.
        if (!found) {
            return;
        }
    } else if (isPlaying(slot::DOOR_BREAK) && myLastDistance <= d) {
        // A nearer or equally near break is already sounding.
        return;
    }
    play(chosen, farVolume(d, sfxOf(settings)));
    myLastDistance = d;
}

void DoorSounds::onBreach(std::uint32_t cell, const Settings& settings, const core::Vec3f& listener) {
    const float d = (model::cellCenter(cell) - listener).length();
    if (isPlaying(slot::DOOR_BREAK) && myLastDistance <= d) {
        return;
    }
    const float volume = farVolume(d, sfxOf(settings));
    if (volume > 0.0f) {
        play(slot::DOOR_BREAK, volume);
    }
    myLastDistance = d;
}

}  // namespace dwek::vc
