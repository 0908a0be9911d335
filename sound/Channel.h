#pragma once
// A named music player over one streaming voice: starts a file by name,
// ignores a request for the file already playing, applies the volume every
// frame and can fade between two files.

#include "core/String.h"

#include <cstdint>

namespace sound {

class StreamVoice;

class Channel {
public:
    // fadeDuration in seconds; inRam picks the in-memory source kind.
    Channel(float fadeDuration, bool inRam);
    ~Channel();
    Channel(const Channel&) = delete;
    Channel& operator=(const Channel&) = delete;

    bool play(const char* name, float volume);
    bool update(float now, float volume);
    void stop();
    bool crossfade(float now, const char* name, bool loop);

    const core::String& currentName() const { return myCurrentName; }
    StreamVoice* current() const { return myCurrent; }
    StreamVoice* fading() const { return myFading; }

private:
    StreamVoice* _open(const char* name);

    float myFadeDuration;
    std::uint8_t myInRam;
    core::String myCurrentName;
    core::String myPendingName;
    StreamVoice* myCurrent = nullptr;
    StreamVoice* myFading = nullptr;
    std::uint8_t myLoop = 1;
};

}  // namespace sound
