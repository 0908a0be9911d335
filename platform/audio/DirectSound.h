/*
 * Declares the records, constants and two abstract interfaces through which sound code plays
 * audio. Control runs from DirectSoundCreate to a device object, from the device to buffers
 * described by DSBUFFERDESC, and from there to calls on each buffer. A buffer is filled between
 * Lock and Unlock and started with Play. Both interfaces are reference counted, and results come
 * back as HRESULT codes, with values delivered through out pointers.
 */
#pragma once
// The DirectSound-shaped interface the sound library calls: one device
// object, primary and secondary buffers, with the documented constants.
// Implemented over the project's software mixer (platform/audio/Mixer.h).

#include "platform/win/WinTypes.h"

#include <cstdint>

struct GUID {
    std::uint32_t Data1;
    std::uint16_t Data2;
    std::uint16_t Data3;
    std::uint8_t Data4[8];
};
using LPCGUID = const GUID*;

#pragma pack(push, 1)
// The 18-byte wave format record of wav files and sound buffers.
struct WAVEFORMATEX {
    WORD wFormatTag;
    WORD nChannels;
    DWORD nSamplesPerSec;
    // Bytes of audio per second, the rate times the block align: 44100 * 4 = 176400 for 16-bit
    // stereo.
    DWORD nAvgBytesPerSec;
    // Bytes in one frame, that is one sample for each channel: 2 channels * 16 bits / 8 = 4. Byte
    // offsets become frame numbers by dividing by this.
    WORD nBlockAlign;
    WORD wBitsPerSample;
    WORD cbSize;
};
#pragma pack(pop)
// Without the packing the DWORD members would pad the record to 20 bytes, and it would no longer
// match the layout in a wav file.
static_assert(sizeof(WAVEFORMATEX) == 18, "WAVEFORMATEX is 18 bytes");
using LPWAVEFORMATEX = WAVEFORMATEX*;
using LPCWAVEFORMATEX = const WAVEFORMATEX*;

constexpr WORD WAVE_FORMAT_PCM = 1;

struct DSBUFFERDESC {
    // Must equal sizeof(DSBUFFERDESC), or MixBuffer::create refuses the description.
    DWORD dwSize;
    DWORD dwFlags;
    // Zero for a primary buffer; a secondary one needs DSBSIZE_MIN to DSBSIZE_MAX bytes and room
    // for at least one frame.
    DWORD dwBufferBytes;
    DWORD dwReserved;
    // Null for a primary buffer and required for a secondary one. MixBuffer::create copies the
    // record, so it need not outlive the call.
    LPWAVEFORMATEX lpwfxFormat;
    GUID guid3DAlgorithm;
};
using LPCDSBUFFERDESC = const DSBUFFERDESC*;

// Buffer capabilities.
constexpr DWORD DSBCAPS_PRIMARYBUFFER = 0x00000001;
constexpr DWORD DSBCAPS_STATIC = 0x00000002;
constexpr DWORD DSBCAPS_LOCHARDWARE = 0x00000004;
constexpr DWORD DSBCAPS_LOCSOFTWARE = 0x00000008;
constexpr DWORD DSBCAPS_CTRL3D = 0x00000010;
// A control has to be requested at creation: without its bit the matching getter and setter return
// DSERR_CONTROLUNAVAIL.
constexpr DWORD DSBCAPS_CTRLFREQUENCY = 0x00000020;
constexpr DWORD DSBCAPS_CTRLPAN = 0x00000040;
constexpr DWORD DSBCAPS_CTRLVOLUME = 0x00000080;
constexpr DWORD DSBCAPS_CTRLPOSITIONNOTIFY = 0x00000100;
constexpr DWORD DSBCAPS_STICKYFOCUS = 0x00004000;
constexpr DWORD DSBCAPS_GLOBALFOCUS = 0x00008000;
constexpr DWORD DSBCAPS_GETCURRENTPOSITION2 = 0x00010000;

// Buffer status bits.
constexpr DWORD DSBSTATUS_PLAYING = 0x00000001;
constexpr DWORD DSBSTATUS_BUFFERLOST = 0x00000002;
constexpr DWORD DSBSTATUS_LOOPING = 0x00000004;

constexpr DWORD DSBPLAY_LOOPING = 0x00000001;

constexpr DWORD DSBLOCK_FROMWRITECURSOR = 0x00000001;
constexpr DWORD DSBLOCK_ENTIREBUFFER = 0x00000002;

// Cooperative levels.
constexpr DWORD DSSCL_NORMAL = 1;
constexpr DWORD DSSCL_PRIORITY = 2;
constexpr DWORD DSSCL_EXCLUSIVE = 3;
constexpr DWORD DSSCL_WRITEPRIMARY = 4;

// Ranges.
constexpr LONG DSBVOLUME_MIN = -10000;
// Volume is in hundredths of a decibel and can only attenuate, so zero is the sample data at full
// level.
constexpr LONG DSBVOLUME_MAX = 0;
constexpr LONG DSBPAN_LEFT = -10000;
constexpr LONG DSBPAN_CENTER = 0;
constexpr LONG DSBPAN_RIGHT = 10000;
constexpr DWORD DSBFREQUENCY_ORIGINAL = 0;
constexpr DWORD DSBFREQUENCY_MIN = 100;
constexpr DWORD DSBFREQUENCY_MAX = 200000;
constexpr DWORD DSBSIZE_MIN = 4;
constexpr DWORD DSBSIZE_MAX = 0x0FFFFFFF;

// Result codes.
constexpr HRESULT makeDsHresult(unsigned code) {
    // Sets the failure bit and the DirectSound facility above the code: 30 becomes 0x8878001E.
    return static_cast<HRESULT>(0x88780000u | code);
}
constexpr HRESULT DS_OK = S_OK;
constexpr HRESULT DSERR_ALLOCATED = makeDsHresult(10);
constexpr HRESULT DSERR_CONTROLUNAVAIL = makeDsHresult(30);
constexpr HRESULT DSERR_INVALIDPARAM = E_INVALIDARG;
constexpr HRESULT DSERR_INVALIDCALL = makeDsHresult(50);
constexpr HRESULT DSERR_GENERIC = E_FAIL;
constexpr HRESULT DSERR_PRIOLEVELNEEDED = makeDsHresult(70);
constexpr HRESULT DSERR_OUTOFMEMORY = E_OUTOFMEMORY;
constexpr HRESULT DSERR_BADFORMAT = makeDsHresult(100);
constexpr HRESULT DSERR_UNSUPPORTED = E_NOTIMPL;
constexpr HRESULT DSERR_NODRIVER = makeDsHresult(120);

// A primary or secondary sound buffer. Release returns the remaining count
// and frees the buffer at zero.
class IDirectSoundBuffer {
public:
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;
    virtual HRESULT GetCurrentPosition(DWORD* playCursor, DWORD* writeCursor) = 0;
    virtual HRESULT GetFormat(LPWAVEFORMATEX format, DWORD sizeAllocated, DWORD* sizeWritten) = 0;
    virtual HRESULT GetVolume(LONG* volume) = 0;
    virtual HRESULT GetPan(LONG* pan) = 0;
    virtual HRESULT GetFrequency(DWORD* frequency) = 0;
    virtual HRESULT GetStatus(DWORD* status) = 0;
    virtual HRESULT Lock(DWORD offset, DWORD bytes, LPVOID* audioPtr1, DWORD* audioBytes1, LPVOID* audioPtr2,
                         DWORD* audioBytes2, DWORD flags) = 0;
    virtual HRESULT Play(DWORD reserved, DWORD priority, DWORD flags) = 0;
    virtual HRESULT SetCurrentPosition(DWORD newPosition) = 0;
    virtual HRESULT SetFormat(LPCWAVEFORMATEX format) = 0;
    virtual HRESULT SetVolume(LONG volume) = 0;
    virtual HRESULT SetPan(LONG pan) = 0;
    virtual HRESULT SetFrequency(DWORD frequency) = 0;
    virtual HRESULT Stop() = 0;
    virtual HRESULT Unlock(LPVOID audioPtr1, DWORD audioBytes1, LPVOID audioPtr2, DWORD audioBytes2) = 0;

protected:
    // Protected, so a holder of the interface cannot delete the buffer directly and has to give up
    // its reference through Release.
    virtual ~IDirectSoundBuffer() = default;
};
using LPDIRECTSOUNDBUFFER = IDirectSoundBuffer*;

// The sound device object.
class IDirectSound {
public:
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;
    virtual HRESULT CreateSoundBuffer(LPCDSBUFFERDESC desc, IDirectSoundBuffer** buffer, void* outer) = 0;
    virtual HRESULT DuplicateSoundBuffer(IDirectSoundBuffer* original, IDirectSoundBuffer** duplicate) = 0;
    virtual HRESULT SetCooperativeLevel(HWND window, DWORD level) = 0;

protected:
    virtual ~IDirectSound() = default;
};
using LPDIRECTSOUND = IDirectSound*;

// Opens the default output (device must be null). Fails with DSERR_NODRIVER
// when no audio output can be opened; the caller then runs silently.
HRESULT DirectSoundCreate(LPCGUID device, IDirectSound** out, void* outer);
