/*
 * Wraps the DirectSound buffers of existing voices so that tests can see which sounds were started
 * and stopped. attach() replaces each voice's buffer with a RecordingBuffer, which forwards the
 * calls and appends to a list of SoundCall. That list is shared between the recorder and all its
 * buffers, so a voice may keep its wrapper after the recorder is gone. Only voices present when
 * attach() runs are covered, so banks have to be loaded first.
 */
#include "SoundRecorder.h"

#include "sound/Bank.h"
#include "sound/System.h"
#include "sound/Voice.h"

#include <atomic>

namespace audiotest {

namespace {

// Passes every call to the wrapped buffer; records plays and effective
// stops.
class RecordingBuffer final : public IDirectSoundBuffer {
public:
    // Takes over one reference to inner, which the caller must have added; Release() gives it
    // back.
    RecordingBuffer(IDirectSoundBuffer* inner, std::string target, std::shared_ptr<std::vector<SoundCall>> calls)
        : myInner(inner), myTarget(std::move(target)), myCalls(std::move(calls)) {}

    ULONG AddRef() override { return ++myRefs; }
    // The wrapper counts its own references and does not forward AddRef or Release. The inner
    // buffer is released once, when the last reference to the wrapper goes.
    ULONG Release() override {
        const ULONG left = --myRefs;
        if (left == 0) {
            myInner->Release();
            delete this;
        }
        return left;
    }
    HRESULT GetCurrentPosition(DWORD* play, DWORD* write) override { return myInner->GetCurrentPosition(play, write); }
    HRESULT GetFormat(LPWAVEFORMATEX format, DWORD size, DWORD* written) override {
        return myInner->GetFormat(format, size, written);
    }
    HRESULT GetVolume(LONG* volume) override { return myInner->GetVolume(volume); }
    HRESULT GetPan(LONG* pan) override { return myInner->GetPan(pan); }
    HRESULT GetFrequency(DWORD* frequency) override { return myInner->GetFrequency(frequency); }
    HRESULT GetStatus(DWORD* status) override { return myInner->GetStatus(status); }
    HRESULT Lock(DWORD offset, DWORD bytes, LPVOID* p1, DWORD* b1, LPVOID* p2, DWORD* b2, DWORD flags) override {
        return myInner->Lock(offset, bytes, p1, b1, p2, b2, flags);
    }
    HRESULT Play(DWORD reserved, DWORD priority, DWORD flags) override {
        const HRESULT result = myInner->Play(reserved, priority, flags);
        // A failed Play leaves no entry. Recording comes after the call, so the settings are those
        // the sound started with.
        if (result == DS_OK) {
            _record((flags & DSBPLAY_LOOPING) != 0 ? SoundCall::LOOP : SoundCall::PLAY);
        }
        return result;
    }
    HRESULT SetCurrentPosition(DWORD position) override { return myInner->SetCurrentPosition(position); }
    HRESULT SetFormat(LPCWAVEFORMATEX format) override { return myInner->SetFormat(format); }
    HRESULT SetVolume(LONG volume) override { return myInner->SetVolume(volume); }
    HRESULT SetPan(LONG pan) override { return myInner->SetPan(pan); }
    HRESULT SetFrequency(DWORD frequency) override { return myInner->SetFrequency(frequency); }
    HRESULT Stop() override {
        DWORD status = 0;
        // The status has to be read before Stop(), because afterwards the playing flag no longer
        // tells whether anything was sounding. Stopping a silent buffer is forwarded but not
        // recorded.
        const bool sounding = myInner->GetStatus(&status) == DS_OK && (status & DSBSTATUS_PLAYING) != 0;
        const HRESULT result = myInner->Stop();
        if (result == DS_OK && sounding) {
            _record(SoundCall::STOP);
        }
        return result;
    }
    HRESULT Unlock(LPVOID p1, DWORD b1, LPVOID p2, DWORD b2) override { return myInner->Unlock(p1, b1, p2, b2); }

private:
    // Private, so that outside code can end the object only through Release().
    ~RecordingBuffer() override = default;

    void _record(SoundCall::Kind kind) {
        // The zeros stand if a getter fails without writing its value.
        SoundCall call{kind, myTarget, 0, 0, 0};
        myInner->GetVolume(&call.volume);
        myInner->GetPan(&call.pan);
        myInner->GetFrequency(&call.frequency);
        myCalls->push_back(call);
    }

    IDirectSoundBuffer* myInner;
    std::string myTarget;
    std::shared_ptr<std::vector<SoundCall>> myCalls;
    // Starts at 1 for the creator's reference, which attach() hands to the voice.
    std::atomic<ULONG> myRefs{1};
};

}  // namespace

std::string slotName(unsigned index) {
    return "slot " + std::to_string(index);
}

SoundRecorder::SoundRecorder() : myCalls(std::make_shared<std::vector<SoundCall>>()) {}

void SoundRecorder::attachSlots(sound::System& system) {
    for (std::uint32_t i = 0; i < system.slotCount(); ++i) {
        attach(system.slot(i), slotName(i));
    }
}

// Call this once per bank: a second call would wrap the wrappers, and each start would then be
// recorded twice.
void SoundRecorder::attach(sound::Bank* bank, const std::string& name) {
    if (bank == nullptr) {
        return;
    }
    for (std::uint32_t i = 0; i < bank->voiceCount(); ++i) {
        sound::Voice& voice = bank->voice(i);
        IDirectSoundBuffer* inner = voice.buffer();
        if (inner == nullptr) {
            continue;
        }
        // The voice lets go of its reference; the recording buffer keeps one.
        inner->AddRef();
        voice.setBuffer(new RecordingBuffer(inner, name, myCalls));
    }
}

std::vector<SoundCall> SoundRecorder::take() {
    std::vector<SoundCall> out;
    // Swaps the contents and keeps the shared vector itself, since the attached buffers go on
    // appending to it.
    out.swap(*myCalls);
    return out;
}

std::vector<SoundCall> SoundRecorder::on(const std::string& target) const {
    std::vector<SoundCall> out;
    for (const SoundCall& call : *myCalls) {
        if (call.target == target) {
            out.push_back(call);
        }
    }
    return out;
}

}  // namespace audiotest
