#pragma once
// Holds the place of the game sound object's typing loop until that object
// is in the game: the font calls this once per rendered frame with whether
// text is still being typed. It plays nothing; it only counts the calls and
// keeps the last answer, so the font's side can be checked.

namespace dwek::vc {

class Sound;

namespace standin {

struct SoundTypingCalls {
    int myCalls = 0;
    bool myLastTyping = false;
};

extern SoundTypingCalls locSoundTyping;

// Sound::typing (typing) on the given sound object (which may be null).
void soundTyping(Sound* sound, bool typing);

}  // namespace standin
}  // namespace dwek::vc
