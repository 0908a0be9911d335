#pragma once
// The adrenaline music: eight looped layers that run in step and fade in one
// after another as the threat level rises.

#include "constant/Float.h"
#include "core/Vec3f.h"

#include <cstddef>
#include <cstdint>

namespace sound {
class Bank;
}

namespace dwek::model {
class State;
}

namespace dwek::vc {

class Adrenaline {
public:
    static constexpr std::uint32_t LAYERS = 8;
    // Full threat within reach of a beast, none from 80 units on.
    static constexpr float THREAT_RANGE = 80.0f;

    struct Layer {
        sound::Bank* myBank = nullptr;
        float myLevel = 0.0f;
    };

    float myTarget = 0.0f;
    float myCurrent = 0.0f;
    Layer myLayers[LAYERS];

    static constant::Float LERP_SPEED;

    // Loads the layer banks in order on the sound system's device; false
    // without a device or at the first file that fails (later layers stay
    // unloaded).
    bool init();
    // Destroys the layer banks.
    void release();
    // Follows the target (at once upwards, eased downwards), then loops the
    // layers at their levels times the music volume, or stops them all.
    void update(bool active, float musicVolume);

    // Whether the music plays: enabled, a mission runs and a breach is open.
    static bool isActive(bool enabled, const model::State& state);
    // The threat level for the nearest beast's distance and the number of
    // live beasts out of the most the ship can hold.
    static float threat(float nearestDistance, std::size_t liveBeasts, std::uint32_t maxBeasts, float saturationScale);
    // The threat at a point: from the nearest beast and the live beasts of
    // the beasts map.
    static float threatAt(const core::Vec3f& position, float saturationScale);

    // The file of a layer, "adrenaline/adrenaline02_<i>.wav".
    static const char* layerFile(std::uint32_t index);
};

}  // namespace dwek::vc
