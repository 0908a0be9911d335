/*
 * Counts calls and keeps the latest flag; the sound pointer is ignored.
 */
#include "vc/hud/SoundTypingStandIn.h"

namespace dwek::vc::standin {

SoundTypingCalls locSoundTyping;

void soundTyping(Sound*, bool typing) {
    ++locSoundTyping.myCalls;
    locSoundTyping.myLastTyping = typing;
}

}  // namespace dwek::vc::standin
