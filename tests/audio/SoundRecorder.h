#pragma once
// Records what the game's sound logic asks of its voices: every sound started
// once or looping and every sounding voice stopped, each with the target
// (an effect slot or a named bank) and the volume, pan and frequency the
// buffer had at that moment. It wraps each voice's buffer in a recording
// buffer that passes every call on, so the sounds still play on the mixer.

#include "platform/audio/DirectSound.h"

#include <memory>
#include <string>
#include <vector>

namespace sound {
class Bank;
class System;
}  // namespace sound

namespace audiotest {

struct SoundCall {
    enum Kind { PLAY, LOOP, STOP };
    Kind kind;
    // "slot 61", or the name the bank was attached under.
    std::string target;
    LONG volume;
    LONG pan;
    DWORD frequency;
};

class SoundRecorder {
public:
    SoundRecorder();

    // Every voice of every filled slot of the system.
    void attachSlots(sound::System& system);
    // Every voice of one bank, under a name; a null bank is skipped.
    void attach(sound::Bank* bank, const std::string& name);

    const std::vector<SoundCall>& calls() const { return *myCalls; }
    // The calls so far, leaving the record empty.
    std::vector<SoundCall> take();
    // The calls so far on one target.
    std::vector<SoundCall> on(const std::string& target) const;

private:
    std::shared_ptr<std::vector<SoundCall>> myCalls;
};

// "slot N".
std::string slotName(unsigned index);

}  // namespace audiotest
