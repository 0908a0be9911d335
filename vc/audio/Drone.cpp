/*
 * Keeps at most one streamed drone alive for a running mission. The per-frame update destroys it
 * when the mission is not running, feeds it while it plays, and otherwise opens the file picked by
 * the seed. myStream is owned here, and its being non-null is what prevents a second open.
 */
#include "vc/audio/Drone.h"

#include "core/Log.h"
#include "model/State.h"
#include "sound/StreamVoice.h"
#include "sound/System.h"
#include "sound/VorbisRAM.h"

namespace dwek::vc {

// The position in this table is what a seed selects, so reordering or inserting entries changes
// the drone of existing seeds.
const char* const DRONES[DRONE_COUNT] = {
    "drone/deep_air_drone.ogg",
    "drone/dread_drone.ogg",
    "drone/drone1.ogg",
    "drone/eerie_room_drone.ogg",
    "drone/empty_space_drone.ogg",
    "drone/good_lo_tech_drone.ogg",
    "drone/good_mid_drone.ogg",
    "drone/low_sweep_drone.ogg",
    "drone/lo_bouncy_drone.ogg",
    "drone/lo_good_room_drone.ogg",
    "drone/machine_drone_hisweep.ogg",
    "drone/pure_low_tense_drone.ogg",
    "drone/pure_lo_drone.ogg",
    "drone/pure_lo_tensedrone.ogg",
    "drone/scary_drone_breath.ogg",
    "drone/simple_drone_pulse_1s_40hz.ogg",
    "drone/simple_drone_pulse_2s_40hz.ogg",
    "drone/sweep_drone.ogg",
};

Drone::~Drone() {
    destroy();
}

void Drone::destroy() {
    // Deleting null does nothing and the pointer is cleared, so repeated calls are harmless.
    delete myStream;
    myStream = nullptr;
}

void Drone::update(const model::State& state, sound::System* system, bool running, float volume) {
    if (!running) {
        destroy();
        return;
    }
    if (myStream != nullptr) {
        // A stream that stopped stays until the drone is destroyed.
        if (myStream->isPlaying() && myStream->updateVolume(state.now(), volume)) {
            myStream->update();
        }
        return;
    }
    if (system == nullptr || system->device() == nullptr) {
        return;
    }
    // Seed 40 gives 40 % 18 = 4, the fifth file, and its report bit is 1 << 4 = 16.
    const std::uint32_t index = state.mySeed % DRONE_COUNT;
    const char* file = DRONES[index];
    sound::VorbisRAM* source = sound::VorbisRAM::create(file);
    // The stream voice deletes the source when it fails.
    myStream = source != nullptr ? sound::StreamVoice::create(system->device(), source) : nullptr;
    const std::uint32_t bit = 1u << index;
    if (myStream == nullptr) {
        if ((myReported & bit) == 0) {
            core::logMessage("ERROR: %s(): cannot open %s, the mission runs without a drone", "dwek::vc::Drone::update",
                             file);
            myReported |= bit;
        }
        return;
    }
    myReported &= ~bit;
    if (!myStream->isPlaying()) {
        myStream->start(volume, 0.0f, true);
    }
}

}  // namespace dwek::vc
