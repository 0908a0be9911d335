#pragma once
// The countdown announcer: timed voice cues over the reactor countdown and a
// reactor hum that grows louder and higher towards its end.

#include "constant/Float.h"

#include <cstdint>

namespace dwek::model {
class State;
}

namespace dwek::vc {

class Annix {
public:
    struct Cue {
        float mySeconds;
        std::uint32_t mySlot;
    };
    static constexpr std::uint32_t CUE_COUNT = 9;
    static const Cue CUES[CUE_COUNT];

    static constant::Float REACTOR_VOLUME;
    static constant::Float REACTOR_FREQUENCY_SCALE;

    // The next cue to play, 0 to CUE_COUNT.
    std::uint32_t myNext = 0;

    // Active: plays the next cue once its time has come (one per call) and
    // loops the hum for the countdown time. Inactive: stops the cue slots
    // and the hum, keeping the cue index.
    void update(bool active, float secondsSinceCountdown, float sfx);
    void reset() { myNext = 0; }

    // Whether the running mission's reactor countdown has started.
    static bool countdownStarted(const model::State& state);
    // Model seconds since the countdown started; 0 without mission times.
    static float secondsSinceCountdown(const model::State& state);
};

}  // namespace dwek::vc
