/*
 * Plays one DirectSound buffer by converting volume, pan and pitch to its units, setting them and
 * then starting it; both play methods return false until setBuffer has supplied a buffer.
 */
#include "sound/Voice.h"

#include "sound/Conversions.h"

namespace sound {

Voice::~Voice() {
    setBuffer(nullptr);
}

void Voice::setBuffer(IDirectSoundBuffer* buffer) {
    if (myBuffer != nullptr) {
        myBuffer->Release();
    }
    myBuffer = buffer;
}

// Does no null check, so callers test myBuffer first; the chain stops at the first setter that
// fails, leaving the earlier ones applied.
bool Voice::_apply(float volume, float pan, float pitch) {
    return myBuffer->SetVolume(toMillibels(volume)) == DS_OK &&
           myBuffer->SetPan(static_cast<LONG>(toPan(pan))) == DS_OK &&
           myBuffer->SetFrequency(toFrequency(pitch)) == DS_OK;
}

bool Voice::play(float volume, float pan, float pitch) {
    if (myBuffer == nullptr || myBuffer->SetCurrentPosition(0) != DS_OK) {
        return false;
    }
    return _apply(volume, pan, pitch) && myBuffer->Play(0, 0, 0) == DS_OK;
}

bool Voice::playLooping(float volume, float pan, float pitch) {
    if (myBuffer == nullptr) {
        return false;
    }
    DWORD status = 0;
    if (myBuffer->GetStatus(&status) != DS_OK) {
        return false;
    }
    // A buffer that already sounds keeps its position; rewinding here would restart the loop on
    // each update.
    if (status & (DSBSTATUS_PLAYING | DSBSTATUS_LOOPING)) {
        return _apply(volume, pan, pitch);
    }
    return myBuffer->SetCurrentPosition(0) == DS_OK && _apply(volume, pan, pitch) &&
           myBuffer->Play(0, 0, DSBPLAY_LOOPING) == DS_OK;
}

}  // namespace sound
