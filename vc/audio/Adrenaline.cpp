/*
 * Turns a threat level into the volumes of eight looping music layers. init loads the banks, then
 * update is called once a frame: it moves myCurrent towards myTarget and spreads it over the
 * layers. threat and threatAt compute a level but do not store it, so the caller sets myTarget.
 * release frees the banks and must come before another init, which overwrites the pointers.
 */
#include "vc/audio/Adrenaline.h"

#include "model/BeastBase.h"
#include "model/Breaches.h"
#include "model/State.h"
#include "sound/Bank.h"
#include "sound/Device.h"
#include "sound/System.h"
#include "sound/Voice.h"

#include <algorithm>

namespace dwek::vc {

constant::Float Adrenaline::LERP_SPEED("LERP_SPEED", constant::unit::UNITS_PER_SEC, 0.25f,
                                       "lerp speed for volume target, only used when target is lower");

namespace {

const char* const LAYER_FILES[Adrenaline::LAYERS] = {
    "adrenaline/adrenaline02_0.wav", "adrenaline/adrenaline02_1.wav", "adrenaline/adrenaline02_2.wav",
    "adrenaline/adrenaline02_3.wav", "adrenaline/adrenaline02_4.wav", "adrenaline/adrenaline02_5.wav",
    "adrenaline/adrenaline02_6.wav", "adrenaline/adrenaline02_7.wav",
};

}  // namespace

const char* Adrenaline::layerFile(std::uint32_t index) {
    return index < LAYERS ? LAYER_FILES[index] : nullptr;
}

bool Adrenaline::init() {
    sound::Device* device = sound::locSystem != nullptr ? sound::locSystem->device() : nullptr;
    if (device == nullptr) {
        return false;
    }
    for (std::uint32_t i = 0; i < LAYERS; ++i) {
        myLayers[i].myBank = sound::Bank::create(LAYER_FILES[i], device->directSound());
        if (myLayers[i].myBank == nullptr) {
            // Banks loaded before the failure stay in place; release copes with such a half-filled
            // set, as deleting null does nothing.
            return false;
        }
    }
    return true;
}

void Adrenaline::release() {
    for (Layer& layer : myLayers) {
        delete layer.myBank;
        layer.myBank = nullptr;
    }
}

void Adrenaline::update(bool active, float musicVolume) {
    if (myTarget >= myCurrent) {
        myCurrent = myTarget;
    } else {
        // The step is a share of the remaining gap, so the fall slows as it nears the target. At
        // the default 0.25, a gap of 1 shrinks by about 0.0042 per call.
        myCurrent += (myTarget - myCurrent) * LERP_SPEED.value() / 60.0f;
    }
    if (!active) {
        for (Layer& layer : myLayers) {
            if (layer.myBank != nullptr) {
                layer.myBank->stop();
            }
        }
        return;
    }
    // Held to the layers' range, so a wild level (a tunable set far out, or
    // not a number) still gives every layer a defined level.
    float scaled = myCurrent * static_cast<float>(LAYERS);
    // A NaN fails the comparison and becomes 0. The clamp must precede the cast to int, which is
    // undefined for values out of range.
    scaled = scaled > 0.0f ? std::min(scaled, static_cast<float>(LAYERS)) : 0.0f;
    const float whole = static_cast<float>(static_cast<int>(scaled));
    for (std::uint32_t i = 0; i < LAYERS; ++i) {
        Layer& layer = myLayers[i];
        const float index = static_cast<float>(i);
        // For myCurrent 0.3, scaled is 2.4 and whole is 2: layers 0 and 1 play in full, layer 2 at
        // 0.4, the rest at 0.
        layer.myLevel = index < whole ? 1.0f : (index == whole ? scaled - whole : 0.0f);
        if (layer.myBank == nullptr) {
            continue;
        }
        // Silent layers loop too, so that every layer stays in step.
        sound::Voice* voice = layer.myBank->pickVoice();
        if (voice != nullptr) {
            voice->playLooping(layer.myLevel * musicVolume, 0.0f, 1.0f);
        }
    }
}

bool Adrenaline::isActive(bool enabled, const model::State& state) {
    return enabled && state.myRuntime != nullptr && !model::BREACH_TIMERS.empty();
}

float Adrenaline::threat(float nearestDistance, std::size_t liveBeasts, std::uint32_t maxBeasts,
                         float saturationScale) {
    const float near = nearestDistance < THREAT_RANGE ? 1.0f - nearestDistance / THREAT_RANGE : 0.0f;
    const float fill = maxBeasts > 0 ? static_cast<float>(liveBeasts) / static_cast<float>(maxBeasts) : 0.0f;
    // The beast count fills only the room that nearness leaves. At distance 20, near is 0.75; with
    // 10 of 40 beasts and a scale of 1 the result is 0.75 + 0.25 * 0.25 = 0.8125.
    return near + fill * (1.0f - near) * saturationScale;
}

float Adrenaline::threatAt(const core::Vec3f& position, float saturationScale) {
    return threat(model::BeastBase::nearestDistance(position), model::BEASTS.size(),
                  model::Breaches::MAX_SEEKERS.value(), saturationScale);
}

}  // namespace dwek::vc
