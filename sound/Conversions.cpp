/*
 * Stateless conversions between linear sound values and DirectSound's integer units; only volume
 * has a way back.
 */
#include "sound/Conversions.h"

#include "platform/audio/DirectSound.h"

#include <algorithm>
#include <cmath>

namespace sound {

int toMillibels(float volume) {
    if (volume <= 0.0f) {
        return DSBVOLUME_MIN;
    }
    if (volume >= 1.0f) {
        return DSBVOLUME_MAX;
    }
    // Adding 0.5 before floor rounds negatives to the nearest too: volume 0.5 gives -602.06, then
    // -601.56, then -602.
    return static_cast<int>(std::floor(2000.0f * std::log10(volume) + 0.5f));
}

float toLinear(long millibels) {
    if (millibels <= DSBVOLUME_MIN) {
        return 0.0f;
    }
    if (millibels >= 0) {
        return 1.0f;
    }
    return std::pow(10.0f, static_cast<float>(millibels) / 2000.0f);
}

long toPan(float pan) {
    const float p = std::clamp(pan, -1.0f, 1.0f);
    // Cubing keeps the sign and flattens the middle: 0.5 gives 1250, not 5000.
    return static_cast<long>(p * p * p * 10000.0f);
}

std::uint32_t toFrequency(float pitch) {
    const float hz = pitch * 44100.0f;
    if (!(hz > 0.0f)) {
        return 0;
    }
    // As a float this constant is 2^32; casting a value that large would be undefined.
    if (hz >= 4294967295.0f) {
        return 0xFFFFFFFFu;
    }
    return static_cast<std::uint32_t>(hz);
}

}  // namespace sound
