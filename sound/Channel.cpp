/*
 * Keeps one named stream playing through the global sound system, plus a second slot for the
 * stream being faded out. After play or crossfade, update has to run every frame: it starts a
 * waiting crossfade, sets the volumes, refills the buffers and deletes streams that have stopped.
 * The channel owns both streams, and new requests are compared with myCurrentName.
 */
#include "sound/Channel.h"

#include "sound/StreamVoice.h"
#include "sound/System.h"

#include <cstring>

namespace sound {

Channel::Channel(float fadeDuration, bool inRam) : myFadeDuration(fadeDuration), myInRam(inRam ? 1 : 0) {}

Channel::~Channel() {
    stop();
}

StreamVoice* Channel::_open(const char* name) {
    return locSystem != nullptr ? locSystem->openStream(name, myInRam != 0) : nullptr;
}

bool Channel::play(const char* name, float volume) {
    myLoop = 1;
    if (name != nullptr && std::strcmp(name, myCurrentName.text()) == 0) {
        return true;
    }
    if (name == nullptr || name[0] == '\0') {
        return false;
    }
    stop();
    // Phrased this way the test refuses NaN as well. stop has already run, so a new name at volume
    // 0 still ends the old music.
    if (!(volume > 0.0f)) {
        return false;
    }
    StreamVoice* stream = _open(name);
    if (stream == nullptr) {
        return false;
    }
    myCurrentName.assign(name);
    myCurrent = stream;
    return myCurrent->startIfIdle(volume, 0.0f, myLoop != 0);
}

bool Channel::update(float now, float volume) {
    // A crossfade requested during another one waits until the fading slot is free.
    if (myFading == nullptr && myPendingName.length() > 0) {
        const core::String pending = myPendingName;
        if (!crossfade(now, pending.text(), myLoop != 0)) {
            return false;
        }
        myPendingName.assign(nullptr);
    }
    if (myCurrent != nullptr) {
        if (myCurrent->isPlaying()) {
            if (myCurrent->updateVolume(now, volume)) {
                myCurrent->update();
            }
        } else {
            delete myCurrent;
            myCurrent = nullptr;
        }
    }
    if (myFading != nullptr) {
        if (myFading->isPlaying()) {
            // The volume goes first because a finished fade-out stops the voice there; the refill
            // is then skipped and the next update deletes the stream.
            if (myFading->updateVolume(now, volume)) {
                myFading->update();
            }
        } else {
            delete myFading;
            myFading = nullptr;
        }
    }
    return true;
}

void Channel::stop() {
    delete myFading;
    myFading = nullptr;
    delete myCurrent;
    myCurrent = nullptr;
    myCurrentName.assign(nullptr);
    myPendingName.assign(nullptr);
}

bool Channel::crossfade(float now, const char* name, bool loop) {
    myLoop = loop ? 1 : 0;
    if (name != nullptr && std::strcmp(name, myCurrentName.text()) == 0) {
        return true;
    }
    if (name == nullptr || name[0] == '\0') {
        return false;
    }
    // Only one stream can fade out at a time. A later request replaces the waiting name: B and
    // then C during a fade leaves only C.
    if (myFading != nullptr) {
        myPendingName.assign(name);
        return true;
    }
    StreamVoice* stream = _open(name);
    if (stream == nullptr) {
        return false;
    }
    myCurrentName.assign(name);
    float seconds = 0.0f;
    if (myCurrent != nullptr && myCurrent->isPlaying()) {
        myFading = myCurrent;
        myFading->setFade(now, myFadeDuration, StreamVoice::FADE_OUT);
        // The new stream enters at the old one's position. seek takes it modulo the length, so 70
        // s in a 60 s file becomes 10 s.
        seconds = myFading->position();
    } else {
        // A current stream that no longer plays has nothing to fade.
        delete myCurrent;
    }
    myCurrent = stream;
    // start leaves the fade fields alone, so the fade may be set before it.
    myCurrent->setFade(now, myFadeDuration, StreamVoice::FADE_IN);
    return myCurrent->start(0.0f, seconds, myLoop != 0);
}

}  // namespace sound
