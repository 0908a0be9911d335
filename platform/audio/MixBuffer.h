#pragma once
// A primary or secondary sound buffer of the software mixer, with the
// DirectSound buffer semantics the sound library relies on.

#include "platform/audio/DirectSound.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace platform {

class Mixer;

class MixBuffer final : public IDirectSoundBuffer {
public:
    // The output format, which the primary buffer reports.
    static const WAVEFORMATEX OUTPUT_FORMAT;

    // PCM, 1 or 2 channels, 8 or 16 bits, matching block align, a rate the
    // mixer can play.
    static bool isValidFormat(const WAVEFORMATEX& format);

    static HRESULT create(const std::shared_ptr<Mixer>& mixer, const DSBUFFERDESC& desc, IDirectSoundBuffer** out);
    // A buffer sharing this one's samples, with its own cursor and settings.
    HRESULT duplicate(IDirectSoundBuffer** out);

    std::uint32_t id() const { return myId; }
    bool isPrimary() const { return myPrimary; }

    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT GetCurrentPosition(DWORD* playCursor, DWORD* writeCursor) override;
    HRESULT GetFormat(LPWAVEFORMATEX format, DWORD sizeAllocated, DWORD* sizeWritten) override;
    HRESULT GetVolume(LONG* volume) override;
    HRESULT GetPan(LONG* pan) override;
    HRESULT GetFrequency(DWORD* frequency) override;
    HRESULT GetStatus(DWORD* status) override;
    HRESULT Lock(DWORD offset, DWORD bytes, LPVOID* audioPtr1, DWORD* audioBytes1, LPVOID* audioPtr2,
                 DWORD* audioBytes2, DWORD flags) override;
    HRESULT Play(DWORD reserved, DWORD priority, DWORD flags) override;
    HRESULT SetCurrentPosition(DWORD newPosition) override;
    HRESULT SetFormat(LPCWAVEFORMATEX format) override;
    HRESULT SetVolume(LONG volume) override;
    HRESULT SetPan(LONG pan) override;
    HRESULT SetFrequency(DWORD frequency) override;
    HRESULT Stop() override;
    HRESULT Unlock(LPVOID audioPtr1, DWORD audioBytes1, LPVOID audioPtr2, DWORD audioBytes2) override;

private:
    friend class Mixer;
    MixBuffer(std::shared_ptr<Mixer> mixer, DWORD flags, const WAVEFORMATEX& format,
              std::shared_ptr<std::vector<std::uint8_t>> data, bool primary);
    ~MixBuffer() override;

    // Mixer side, called under the mixer's lock.
    void _mix(float* accum, std::uint32_t frames, std::uint64_t blockStart);
    void _advance(std::uint32_t frames, std::uint64_t blockStart);
    void _finish(std::uint64_t frame);
    void _updateGains();
    void _updateStep();
    std::uint32_t _writeAheadFrames() const;

    std::shared_ptr<Mixer> myMixer;
    std::shared_ptr<std::vector<std::uint8_t>> myData;
    std::atomic<ULONG> myRefs{1};
    std::uint32_t myId = 0;
    DWORD myFlags = 0;
    WAVEFORMATEX myFormat{};
    bool myPrimary = false;
    std::uint64_t myLength = 0;  // whole frames in the buffer

    // State, guarded by the mixer's lock.
    bool myPlaying = false;
    bool myLooping = false;
    bool myStartPending = false;
    std::uint64_t myPosition = 0;  // source frames, 32.32 fixed point
    std::uint64_t myStep = 0;      // source frames per output frame, 32.32
    LONG myVolume = 0;
    LONG myPan = 0;
    DWORD myFrequency = 0;
    float myGainLeft = 1.0f;
    float myGainRight = 1.0f;
};

}  // namespace platform
