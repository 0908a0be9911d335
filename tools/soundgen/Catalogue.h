#pragma once
// Every file the sound generator writes: its archive name, its format,
// whether the game loops it, and how it is made.

#include <functional>
#include <string>
#include <vector>

#include "tools/soundgen/Dsp.h"

namespace soundgen {

enum class Format { WAV, OGG };

struct Entry {
    std::string name;  // archive name, e.g. "sound/reactor.wav"
    Format format;
    bool loop;
    std::function<Clip()> make;
    float quality = 0.0f;  // Ogg Vorbis quality (-0.1 to 1)
};

// The 73 effect slots in slot order, then the six further banks.
std::vector<Entry> effects(const std::string& speaker);
// The eight adrenaline layers, the 18 drones and the two menu themes.
std::vector<Entry> music();

// The announcer's lines: spoken by the speech program when one is given
// and it answers, else by our own formant voice.
Clip announcerWarning(const std::string& speaker);
Clip announcerNumber(const std::string& speaker, const char* words);
Clip announcerCountdown(const std::string& speaker);

}  // namespace soundgen
