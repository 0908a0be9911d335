#pragma once
// A picture of a clip for looking at what the generator made: the waveform
// (peaks per column) above a spectrogram (log frequency, 40 Hz to 20 kHz,
// brighter is louder), as PNG bytes.

#include <string>

#include "tools/soundgen/Dsp.h"

namespace soundgen {

std::string previewPng(const Clip& clip);

}  // namespace soundgen
