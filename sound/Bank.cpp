/*
 * Loads a wav into a static DirectSound buffer and spreads it over a fixed array of voices. create
 * runs load first, then _makeVoices, which hands the buffer to voice 0 and a duplicate to each
 * further voice; a failure in either gives null. The bank keeps no play state of its own:
 * pickVoice, stop and isPlaying query the voices' buffers on every call.
 */
#include "sound/Bank.h"

#include "sound/Conversions.h"
#include "sound/Voice.h"
#include "sound/Wav.h"

#include <cstring>

namespace sound {

Bank::Bank(std::uint32_t voiceCount) : myVoiceCount(voiceCount), myVoices(new Voice[voiceCount]) {}

Bank::~Bank() {
    delete[] myVoices;
}

Bank* Bank::create(const char* path, IDirectSound* directSound, std::uint32_t voiceCount) {
    if (directSound == nullptr || voiceCount == 0) {
        return nullptr;
    }
    IDirectSoundBuffer* buffer = load(path, directSound);
    if (buffer == nullptr) {
        return nullptr;
    }
    Bank* bank = new Bank(voiceCount);
    if (!bank->_makeVoices(directSound, buffer)) {
        // Voice 0 owns the buffer by now and releases it with the bank.
        delete bank;
        return nullptr;
    }
    return bank;
}

IDirectSoundBuffer* Bank::load(const char* path, IDirectSound* directSound) {
    Wav wav;
    if (directSound == nullptr || !wav.load(path)) {
        return nullptr;
    }
    WAVEFORMATEX format = wav.format();
    DSBUFFERDESC desc{};
    desc.dwSize = sizeof(DSBUFFERDESC);
    // The control flags have to be requested at creation: DirectSound refuses to set frequency,
    // pan or volume on a buffer made without them.
    desc.dwFlags = DSBCAPS_STATIC | DSBCAPS_LOCSOFTWARE | DSBCAPS_CTRLFREQUENCY | DSBCAPS_CTRLPAN | DSBCAPS_CTRLVOLUME;
    desc.dwBufferBytes = wav.dataSize();
    desc.lpwfxFormat = &format;
    IDirectSoundBuffer* buffer = nullptr;
    if (directSound->CreateSoundBuffer(&desc, &buffer, nullptr) != DS_OK || buffer == nullptr) {
        return nullptr;
    }
    void* p1 = nullptr;
    void* p2 = nullptr;
    DWORD n1 = 0;
    DWORD n2 = 0;
    if (buffer->Lock(0, wav.dataSize(), &p1, &n1, &p2, &n2, 0) != DS_OK) {
        buffer->Release();
        return nullptr;
    }
    // Lock can hand the range back in two regions, so the copy is bounded by the wav and by each
    // region. For a wav of 1000 bytes with n1 = 600, 600 bytes go to p1 and the remaining 400, at
    // most n2, to p2.
    const DWORD first = n1 < wav.dataSize() ? n1 : wav.dataSize();
    std::memcpy(p1, wav.data(), first);
    if (p2 != nullptr && first < wav.dataSize()) {
        const DWORD rest = wav.dataSize() - first;
        std::memcpy(p2, wav.data() + first, rest < n2 ? rest : n2);
    }
    if (buffer->Unlock(p1, n1, p2, n2) != DS_OK) {
        buffer->Release();
        return nullptr;
    }
    return buffer;
}

bool Bank::_makeVoices(IDirectSound* directSound, IDirectSoundBuffer* buffer) {
    // With no voice to take it over, the buffer has to be released here.
    if (myVoiceCount == 0) {
        buffer->Release();
        return false;
    }
    myVoices[0].setBuffer(buffer);
    for (std::uint32_t i = 1; i < myVoiceCount; ++i) {
        IDirectSoundBuffer* duplicate = nullptr;
        if (directSound->DuplicateSoundBuffer(buffer, &duplicate) != DS_OK) {
            return false;
        }
        myVoices[i].setBuffer(duplicate);
    }
    return true;
}

Voice* Bank::pickVoice() {
    if (myVoiceCount == 0) {
        return nullptr;
    }
    for (std::uint32_t i = 0; i < myVoiceCount; ++i) {
        IDirectSoundBuffer* buffer = myVoices[i].buffer();
        DWORD status = 0;
        // A voice whose status cannot be read counts as busy.
        if (buffer != nullptr && buffer->GetStatus(&status) == DS_OK &&
            (status & (DSBSTATUS_PLAYING | DSBSTATUS_LOOPING)) == 0) {
            return &myVoices[i];
        }
    }
    // No voice is idle, so the quietest is taken. 2.0 lies above toLinear's maximum of 1, so the
    // first voice is accepted at any level, and the strict comparison keeps the lower index on a
    // tie. A voice whose volume cannot be read ranks as loudest. Volumes of -602 and -2000 give
    // about 0.5 and 0.1, so the second voice wins.
    float best = 2.0f;
    Voice* quietest = nullptr;
    for (std::uint32_t i = 0; i < myVoiceCount; ++i) {
        IDirectSoundBuffer* buffer = myVoices[i].buffer();
        LONG volume = 0;
        float level = 1.0f;
        if (buffer != nullptr && buffer->GetVolume(&volume) == DS_OK) {
            level = toLinear(volume);
        }
        if (level < best) {
            best = level;
            quietest = &myVoices[i];
        }
    }
    return quietest;
}

bool Bank::stop() {
    for (std::uint32_t i = 0; i < myVoiceCount; ++i) {
        IDirectSoundBuffer* buffer = myVoices[i].buffer();
        if (buffer == nullptr || buffer->Stop() != DS_OK) {
            return false;
        }
    }
    return true;
}

bool Bank::isPlaying() {
    for (std::uint32_t i = 0; i < myVoiceCount; ++i) {
        IDirectSoundBuffer* buffer = myVoices[i].buffer();
        DWORD status = 0;
        // A status that cannot be read counts as not playing here, the opposite of pickVoice.
        if (buffer != nullptr && buffer->GetStatus(&status) == DS_OK &&
            (status & (DSBSTATUS_PLAYING | DSBSTATUS_LOOPING)) != 0) {
            return true;
        }
    }
    return false;
}

}  // namespace sound
