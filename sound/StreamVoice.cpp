/*
 * Streams decoded PCM through a DirectSound buffer that loops as a ring of two halves. start seeks
 * the source, fills the whole ring and begins playback; update, called every frame, compares the
 * play cursor with myLastCursor and refills the half just left. When a stream that does not loop
 * runs out, _fill reports how far the data reached, and update stops the voice once the cursor
 * passes that offset. updateVolume applies fades separately, and position adds the cursor to
 * myBytesPlayed.
 */
#include "sound/StreamVoice.h"

#include "sound/Conversions.h"
#include "sound/Device.h"
#include "sound/IStreamSource.h"

#include "core/Log.h"
#include "core/String.h"

#include <cstring>

namespace sound {

StreamVoice::StreamVoice(IStreamSource* source) : mySource(source) {}

StreamVoice* StreamVoice::create(Device* device, IStreamSource* source) {
    if (source == nullptr) {
        return nullptr;
    }
    auto* voice = new StreamVoice(source);
    if (device == nullptr || !voice->_createBuffer(device)) {
        delete voice;
        return nullptr;
    }
    return voice;
}

StreamVoice::~StreamVoice() {
    if (myBuffer != nullptr) {
        myBuffer->Release();
        myBuffer = nullptr;
    }
    delete mySource;
    mySource = nullptr;
}

bool StreamVoice::_createBuffer(Device* device) {
    // With the default chunk of 4096 bytes the ring holds 409600 bytes, about 2.3 s at 176400
    // bytes a second. update therefore has to come well within the 1.16 s that one half lasts, or
    // old samples are heard again.
    myBufferSize = mySource->myChunkSize * CHUNKS;
    WAVEFORMATEX format = mySource->myFormat;
    DSBUFFERDESC desc{};
    desc.dwSize = sizeof(DSBUFFERDESC);
    desc.dwFlags = DSBCAPS_GETCURRENTPOSITION2 | DSBCAPS_CTRLVOLUME;
    desc.dwBufferBytes = myBufferSize;
    desc.lpwfxFormat = &format;
    // On failure the pointer is put back to null, so the destructor has nothing to release.
    if (FAILED(device->directSound()->CreateSoundBuffer(&desc, &myBuffer, nullptr))) {
        myBuffer = nullptr;
        return false;
    }
    return myBuffer != nullptr;
}

int StreamVoice::_fill(std::uint32_t offset, std::uint32_t& bytes) {
    void* p1 = nullptr;
    void* p2 = nullptr;
    DWORD n1 = 0;
    DWORD n2 = 0;
    if (myBuffer->Lock(offset, bytes, &p1, &n1, &p2, &n2, 0) != DS_OK) {
        bytes = 0;
        return 1;
    }
    // Fills are half-aligned and never wrap: only the first region is used.
    if (p1 == nullptr || n1 == 0) {
        myBuffer->Unlock(p1, n1, p2, n2);
        bytes = 0;
        return 1;
    }
    int result = 0;
    // A looping source goes back to its beginning by itself, so this path never reports an end and
    // myEnded stays 0.
    if (myLoop) {
        if (mySource->readLooping(p1, n1)) {
            bytes = n1;
        } else {
            bytes = 0;
            result = 1;
        }
    } else {
        std::uint32_t got = 0;
        if (!mySource->read(p1, n1, got)) {
            bytes = 0;
            result = 1;
        } else if (got == n1) {
            bytes = n1;
        } else {
            // Zero is silence in signed 16-bit PCM, so the rest of the region plays as nothing
            // until update notices the end. bytes returns only the real data.
            std::memset(static_cast<std::uint8_t*>(p1) + got, 0, n1 - got);
            bytes = got;
            result = 2;
        }
    }
    // Reached after a failed decode as well, so that the region does not stay locked.
    if (myBuffer->Unlock(p1, n1, p2, n2) != DS_OK) {
        bytes = 0;
        return 1;
    }
    return result;
}

void StreamVoice::_silence(std::uint32_t offset, std::uint32_t bytes) {
    void* p1 = nullptr;
    void* p2 = nullptr;
    DWORD n1 = 0;
    DWORD n2 = 0;
    if (myBuffer->Lock(offset, bytes, &p1, &n1, &p2, &n2, 0) != DS_OK) {
        return;
    }
    std::memset(p1, 0, n1);
    myBuffer->Unlock(p1, n1, p2, n2);
}

bool StreamVoice::start(float volume, float seconds, bool loop) {
    // _fill reads myLoop, so it has to be set before the first fill.
    myLoop = loop ? 1 : 0;
    myBytesPlayed = 0;
    myEnded = 0;
    myEndOffset = 0;
    myRefillFailed = false;
    if (!mySource->seek(seconds)) {
        return false;
    }
    // Taken before the fill, which moves the decoder ahead by up to a whole buffer; this is the
    // position that will be heard first.
    myBytesPlayed = mySource->tellBytes();
    std::uint32_t bytes = myBufferSize;
    const int filled = _fill(0, bytes);
    if (filled == 1) {
        core::logMessage("ERROR: %s(): %s", "sound::StreamVoice::start",
                         core::String().format("first fill of %s failed, stream not started", _name()).text());
        return false;
    }
    // The whole stream fitted into the ring, so update only has to wait for the cursor to reach
    // the end.
    if (filled == 2) {
        myEnded = 1;
        myEndOffset = bytes;
    }
    if (myBuffer->SetVolume(toMillibels(volume)) != DS_OK || myBuffer->SetCurrentPosition(0) != DS_OK) {
        return false;
    }
    myLastCursor = 0;
    // The buffer loops even when the stream does not: the ring has to wrap, and update decides
    // when to stop.
    if (myBuffer->Play(0, 0, DSBPLAY_LOOPING) != DS_OK) {
        return false;
    }
    myPlaying = 1;
    return true;
}

const char* StreamVoice::_name() const {
    return mySource == nullptr || mySource->myName.isEmpty() ? "(unnamed)" : mySource->myName.text();
}

bool StreamVoice::startIfIdle(float volume, float seconds, bool loop) {
    // start would overwrite the ring under the play cursor, so a playing voice is left alone.
    if (myPlaying) {
        return false;
    }
    return start(volume, seconds, loop);
}

bool StreamVoice::_failRefill() {
    // Left alone the buffer would repeat its old contents for ever: silence
    // it and stop, so that its owner lets it go.
    if (!myRefillFailed) {
        core::logMessage("ERROR: %s(): %s", "sound::StreamVoice::update",
                         core::String().format("refill of %s failed, stream stopped", _name()).text());
        myRefillFailed = true;
    }
    _silence(0, myBufferSize);
    stop();
    return false;
}

bool StreamVoice::update() {
    if (!myPlaying) {
        return false;
    }
    DWORD cursor = 0;
    if (myBuffer->GetCurrentPosition(&cursor, nullptr) != DS_OK) {
        return false;
    }
    const std::uint32_t half = myBufferSize / 2;
    const std::uint32_t last = myLastCursor;
    if (!myEnded) {
        bool refill = false;
        std::uint32_t offset = 0;
        // Crossing the middle frees the first half; wrapping frees the second, or the first if the
        // cursor is already past the middle again. With a half of 204800, going from 200000 to
        // 210000 refills at 0, and from 400000 to 5000 refills at 204800.
        if (cursor >= half && last < half) {
            refill = true;
            offset = 0;
        } else if (cursor < last) {
            refill = true;
            offset = cursor < half ? half : 0;
        }
        if (refill) {
            std::uint32_t bytes = half;
            const int filled = _fill(offset, bytes);
            if (filled == 1) {
                return _failRefill();
            }
            if (filled == 2) {
                myEnded = 1;
                myEndOffset = offset + bytes;
            }
        }
    } else {
        const std::uint32_t end = myEndOffset;
        // The end is reached when the cursor passed it without wrapping, wrapped while it was
        // still ahead, or wrapped and then passed it. With end = 50000, moving from 210000 to 5000
        // does not reach it, but 5000 to 60000 does.
        const bool reached = (cursor >= end && last < end) || (cursor < last && last <= end) ||
                             (cursor < last && last > end && cursor >= end);
        if (!reached) {
            // The half just left still holds old samples. Silencing it means that an update
            // arriving late, after the cursor has run past the end, lets no stale sound through.
            if (end < half && last >= half && cursor < half) {
                _silence(half, half);
            } else if (cursor >= half && last < half) {
                _silence(0, half);
            }
        } else {
            stop();
            return false;
        }
    }
    // A cursor that moved backwards has wrapped once, so a full lap is added. Two laps between
    // updates would count as one.
    if (cursor < last) {
        myBytesPlayed += myBufferSize;
    }
    myLastCursor = cursor;
    return true;
}

void StreamVoice::setFade(float start, float duration, std::uint8_t direction) {
    myFading = 1;
    myFadeStart = start;
    myFadeDuration = duration;
    myFadeDirection = direction;
}

bool StreamVoice::updateVolume(float now, float volume) {
    if (myPlaying && myFading) {
        // Linear progress from 0 to 1, with now on the same clock as the start given to setFade.
        // For a start of 10 and a duration of 2, now = 10.5 gives 0.25: a fade-in plays at a
        // quarter of the volume, a fade-out at three quarters.
        float k = (now - myFadeStart) / myFadeDuration;
        if (myFadeDirection == FADE_OUT) {
            k = 1.0f - k;
        }
        if (k >= 0.0f && k <= 1.0f) {
            volume *= k;
        } else if (myFadeDirection == FADE_OUT) {
            stop();
            return false;
        } else {
            myFading = 0;
        }
    }
    return myBuffer->SetVolume(toMillibels(volume)) == DS_OK;
}

void StreamVoice::stop() {
    // If the buffer refuses to stop, the state is kept, so isPlaying still matches what is heard.
    if (myBuffer->Stop() != DS_OK) {
        return;
    }
    myPlaying = 0;
    myLoop = 0;
    myEnded = 0;
    myFading = 0;
    myLastCursor = 0;
    myEndOffset = 0;
    myFadeStart = 0.0f;
    myFadeDuration = 0.0f;
    myFadeDirection = 0;
}

float StreamVoice::position() {
    DWORD cursor = 0;
    const std::uint32_t total = mySource->totalBytes();
    if (total == 0 || myBuffer->GetCurrentPosition(&cursor, nullptr) != DS_OK) {
        return 0.0f;
    }
    // The source's own byte rate (176400 for 44.1 kHz stereo).
    const std::uint32_t rate = mySource->myFormat.nAvgBytesPerSec;
    if (rate == 0) {
        return 0.0f;
    }
    // The sum is made in 64 bits so that it cannot overflow, and the modulo brings a looped stream
    // back into its length. One lap of 409600 plus a cursor of 100000 is 509600 bytes, about 2.89
    // s at 176400 bytes a second.
    const std::uint64_t at = (static_cast<std::uint64_t>(myBytesPlayed) + cursor) % total;
    return static_cast<float>(static_cast<double>(at) / rate);
}

}  // namespace sound
