#pragma once
// The files a clip is written as: 16-bit PCM RIFF/WAVE at 44100 Hz, or Ogg
// Vorbis (variable bit rate at a given quality, a fixed stream serial so
// every run gives the same bytes).

#include <string>

#include "tools/soundgen/Dsp.h"

namespace soundgen {

// Samples are clipped to [-1, 1] and rounded to 16 bits.
std::string wavBytes(const Clip& clip);
// Empty when the encoder refuses the settings.
// A loop is coded so that its end runs cleanly into its start.
std::string oggBytes(const Clip& clip, float quality, bool loop);

}  // namespace soundgen
