#include "vc/audio/Ambience.h"

#include "sound/Bank.h"
#include "sound/System.h"
#include "vc/audio/SoundSlots.h"
#include "vc/world/PresentationRandom.h"

#include <cstdint>

namespace dwek::vc {

namespace {

bool isPlaying(sound::System* system, std::uint32_t index) {
    sound::Bank* bank = system != nullptr ? system->slot(index) : nullptr;
    return bank != nullptr && bank->isPlaying();
}

}  // namespace

void Ambience::update(float now, float volume, sound::System* system) {
    if (now <= myNextTime) {
        return;
    }
    // Draw again while the drawn sound plays, but give up once every one of
    // them has been found playing: with all seven sounding there is nothing
    // to start, and drawing on would never end.
    constexpr std::uint32_t ALL = (1u << slot::AMBIENCE_COUNT) - 1u;
    std::uint32_t busy = 0;
    std::uint32_t chosen = 0;
    bool found = false;
    while (busy != ALL) {
        const std::uint32_t index = locRandom.next() % slot::AMBIENCE_COUNT;
        if (!isPlaying(system, slot::AMBIENCE_FIRST + index)) {
            chosen = slot::AMBIENCE_FIRST + index;
            found = true;
            break;
        }
        busy |= 1u << index;
    }
    if (found) {
        const float pan = locUnit() - 0.5f;
        const float level = volume * 0.5f + locUnit() * volume * 0.5f;
        if (system != nullptr) {
            system->playSlot(chosen, level, pan, 1.0f);
        }
    }
    myNextTime = now + 1.0f + locUnit() * 9.0f;
}

}  // namespace dwek::vc
