#pragma once
// Linear volume, pan and pitch of the sound logic to the buffer settings.

#include <cstdint>

namespace sound {

// Linear volume to hundredths of a decibel: 0 or less is -10000, 1 or more 0,
// otherwise 20 log10(volume) dB rounded to the nearest hundredth.
int toMillibels(float volume);

// The inverse, for comparing voices: -10000 or less is 0, 0 or more is 1.
float toLinear(long millibels);

// Pan in [-1, 1] (clamped), cubed: -10000 full left to +10000 full right.
long toPan(float pan);

// Pitch to the buffer frequency: pitch x 44100 Hz, whatever the sample rate.
std::uint32_t toFrequency(float pitch);

}  // namespace sound
