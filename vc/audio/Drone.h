#pragma once
// The mission's bed sound: one looping Ogg Vorbis stream chosen by the
// mission seed, decoded from a memory copy of its file.

#include <cstdint>

namespace sound {
class StreamVoice;
class System;
}  // namespace sound

namespace dwek::model {
class State;
}

namespace dwek::vc {

constexpr std::uint32_t DRONE_COUNT = 18;
extern const char* const DRONES[DRONE_COUNT];

class Drone {
public:
    // Null when no drone plays.
    sound::StreamVoice* myStream = nullptr;

    Drone() = default;
    ~Drone();
    Drone(const Drone&) = delete;
    Drone& operator=(const Drone&) = delete;

    // Not running: the stream goes. Running: a playing stream is faded and
    // refilled; without a stream the seed's drone is opened and started
    // looping (tried again next call when that fails).
    void update(const model::State& state, sound::System* system, bool running, float volume);
    void destroy();

    // The drone file of a mission seed.
    static const char* fileFor(std::uint32_t seed) { return DRONES[seed % DRONE_COUNT]; }

private:
    // One bit per drone file whose failure to open has been logged; cleared
    // when it opens, so each missing file is reported once, not per frame.
    std::uint32_t myReported = 0;
};

}  // namespace dwek::vc
