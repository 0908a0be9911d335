/*
 * Keeps the play state of one sound buffer and adds its resampled PCM to the mixer's float
 * accumulator. Callers change that state under the mixer's lock, and each rendered block then
 * calls _mix for an audible buffer or _advance for a silent one; both move the cursor by the same
 * amount and log the same events. Secondary buffers register with the mixer on construction and
 * leave it on destruction, while a primary buffer holds no samples and is never registered.
 * Duplicates share sample storage but have their own cursor and settings.
 */
#include "platform/audio/MixBuffer.h"

#include "platform/audio/Mixer.h"

#include <cmath>
#include <cstring>
#include <mutex>
#include <new>

namespace platform {

namespace {

using Guard = std::lock_guard<std::recursive_mutex>;

constexpr std::uint64_t locOne = std::uint64_t{1} << 32;

// Reads one sample, indexed by sample rather than by frame or byte, and scales it to the 16-bit
// range. Unsigned 8-bit values are recentred: 128 gives 0, 0 gives -32768 and 255 gives 32512.
template <int BYTES>
inline float locSample(const std::uint8_t* data, std::uint64_t index) {
    if constexpr (BYTES == 1) {
        return static_cast<float>((static_cast<int>(data[index]) - 128) * 256);
    } else {
        std::int16_t v;
        // Copied bytewise because the storage is a byte array, which a direct 16-bit read would
        // alias.
        std::memcpy(&v, data + index * 2, sizeof v);
        return static_cast<float>(v);
    }
}

// Mixes up to frames output frames of one buffer into accum, resampling
// linearly. Returns the frames mixed; ended is set when a one-shot's last
// frame was among them.
template <int BYTES, int CHANNELS>
std::uint32_t locMixFrames(const std::uint8_t* data, std::uint64_t length, std::uint64_t& position, std::uint64_t step,
                           bool loop, float gainLeft, float gainRight, float* accum, std::uint32_t frames,
                           bool& ended) {
    // Length must be at least 1, since this value is a modulus below; create guarantees it by
    // demanding room for one frame.
    const std::uint64_t end = length << 32;
    ended = false;
    for (std::uint32_t i = 0; i < frames; ++i) {
        const std::uint64_t index = position >> 32;
        std::uint64_t next = index + 1;
        // The last frame has no successor. A loop blends into frame 0 so the seam is smooth, while
        // a one-shot blends the frame with itself and holds its value.
        if (next >= length) {
            next = loop ? 0 : index;
        }
        // The low 32 bits are the fraction between two frames: 0x80000000 gives 0.5, halfway.
        const float t = static_cast<float>(static_cast<std::uint32_t>(position)) * (1.0f / 4294967296.0f);
        const float l0 = locSample<BYTES>(data, index * CHANNELS);
        const float l1 = locSample<BYTES>(data, next * CHANNELS);
        const float left = l0 + (l1 - l0) * t;
        float right = left;
        if constexpr (CHANNELS == 2) {
            const float r0 = locSample<BYTES>(data, index * 2 + 1);
            const float r1 = locSample<BYTES>(data, next * 2 + 1);
            right = r0 + (r1 - r0) * t;
        }
        // Added, not assigned, because other buffers in the same block share the accumulator.
        accum[2 * i] += left * gainLeft;
        accum[2 * i + 1] += right * gainRight;
        position += step;
        if (position >= end) {
            if (!loop) {
                ended = true;
                return i + 1;
            }
            // A remainder rather than one subtraction, because a step can be longer than a tiny
            // buffer: with 2 frames, position 1 plus step 4.5 is 5.5, which wraps to 1.5.
            position %= end;
        }
    }
    return frames;
}

using MixFn = std::uint32_t (*)(const std::uint8_t*, std::uint64_t, std::uint64_t&, std::uint64_t, bool, float, float,
                                float*, std::uint32_t, bool&);

// By [bytes per sample - 1][channels - 1].
constexpr MixFn locMixers[2][2] = {
    {locMixFrames<1, 1>, locMixFrames<1, 2>},
    {locMixFrames<2, 1>, locMixFrames<2, 2>},
};

// Hundredths of a decibel to a linear gain; the minimum is silence.
double locGain(LONG millibels) {
    // Exactly zero, so that the mixer's test for silent gains succeeds and the buffer takes the
    // _advance path.
    if (millibels <= DSBVOLUME_MIN) {
        return 0.0;
    }
    // Dividing by 2000 turns hundredths of a decibel into an amplitude exponent: -2000 gives 0.1
    // and -600 about 0.5.
    return std::pow(10.0, static_cast<double>(millibels) / 2000.0);
}

}  // namespace

const WAVEFORMATEX MixBuffer::OUTPUT_FORMAT = {
    WAVE_FORMAT_PCM, Mixer::CHANNELS, Mixer::RATE, Mixer::RATE * 4, 4, 16, 0};

// Later code leans on these checks: channels and bits index the table of mixing functions, and the
// block align is used as a divisor. Accepting a further format means extending that table too.
bool MixBuffer::isValidFormat(const WAVEFORMATEX& format) {
    if (format.wFormatTag != WAVE_FORMAT_PCM) {
        return false;
    }
    if (format.nChannels != 1 && format.nChannels != 2) {
        return false;
    }
    if (format.wBitsPerSample != 8 && format.wBitsPerSample != 16) {
        return false;
    }
    if (format.nBlockAlign != format.nChannels * format.wBitsPerSample / 8) {
        return false;
    }
    return format.nSamplesPerSec >= DSBFREQUENCY_MIN && format.nSamplesPerSec <= DSBFREQUENCY_MAX;
}

// Builds a primary or secondary buffer from a checked description. On success the caller owns the
// one reference the new buffer starts with and gives it up through Release.
HRESULT MixBuffer::create(const std::shared_ptr<Mixer>& mixer, const DSBUFFERDESC& desc, IDirectSoundBuffer** out) {
    if (out == nullptr || !mixer || desc.dwSize != sizeof(DSBUFFERDESC)) {
        return DSERR_INVALIDPARAM;
    }
    *out = nullptr;
    if (desc.dwFlags & DSBCAPS_PRIMARYBUFFER) {
        // A primary buffer has no samples of its own, so a size, a format or a frequency control
        // makes the description invalid.
        if (desc.dwBufferBytes != 0 || desc.lpwfxFormat != nullptr ||
            (desc.dwFlags & (DSBCAPS_STATIC | DSBCAPS_CTRLFREQUENCY))) {
            return DSERR_INVALIDPARAM;
        }
        *out = new MixBuffer(mixer, desc.dwFlags, OUTPUT_FORMAT, nullptr, true);
        return DS_OK;
    }
    if (desc.lpwfxFormat == nullptr) {
        return DSERR_INVALIDPARAM;
    }
    WAVEFORMATEX format = *desc.lpwfxFormat;
    // Only the fixed 18-byte record is kept, so no extra bytes may be claimed to follow it.
    format.cbSize = 0;
    if (!isValidFormat(format)) {
        return DSERR_BADFORMAT;
    }
    if (desc.dwBufferBytes < DSBSIZE_MIN || desc.dwBufferBytes > DSBSIZE_MAX ||
        desc.dwBufferBytes < format.nBlockAlign) {
        return DSERR_INVALIDPARAM;
    }
    std::shared_ptr<std::vector<std::uint8_t>> data;
    try {
        // The vector starts zeroed, which is already silence for 16-bit samples.
        data = std::make_shared<std::vector<std::uint8_t>>(desc.dwBufferBytes);
    } catch (const std::bad_alloc&) {
        return DSERR_OUTOFMEMORY;
    }
    // Fresh buffers are silent: 8-bit PCM is centred on 128.
    if (format.wBitsPerSample == 8) {
        std::memset(data->data(), 128, data->size());
    }
    *out = new MixBuffer(mixer, desc.dwFlags, format, std::move(data), false);
    return DS_OK;
}

MixBuffer::MixBuffer(std::shared_ptr<Mixer> mixer, DWORD flags, const WAVEFORMATEX& format,
                     std::shared_ptr<std::vector<std::uint8_t>> data, bool primary)
    : myMixer(std::move(mixer)), myData(std::move(data)), myFlags(flags), myFormat(format), myPrimary(primary) {
    myId = myMixer->_nextId();
    // Counts whole frames, so trailing bytes are not played: 10 bytes at 4 per frame give 2
    // frames.
    myLength = myData ? myData->size() / myFormat.nBlockAlign : 0;
    myFrequency = myFormat.nSamplesPerSec;
    _updateStep();
    _updateGains();
    // Registered last, so the mixer finds a buffer whose step and gains are already set.
    if (!myPrimary) {
        myMixer->_attach(this);
    }
}

// Detaching takes the mixer's lock and so waits for a block being rendered. Afterwards the mixer's
// list no longer holds the pointer to this object.
MixBuffer::~MixBuffer() {
    if (!myPrimary) {
        myMixer->_detach(this);
    }
}

// Copies the settings but not the cursor or play state: the copy starts stopped at frame 0. The
// caller receives its first reference.
HRESULT MixBuffer::duplicate(IDirectSoundBuffer** out) {
    if (out == nullptr) {
        return DSERR_INVALIDPARAM;
    }
    *out = nullptr;
    if (myPrimary) {
        return DSERR_INVALIDCALL;
    }
    // Held across construction, whose calls to _nextId and _attach lock the same mutex again; this
    // relies on it being recursive.
    Guard guard(myMixer->mutex());
    auto* copy = new MixBuffer(myMixer, myFlags, myFormat, myData, false);
    copy->myVolume = myVolume;
    copy->myPan = myPan;
    copy->myFrequency = myFrequency;
    // The constructor derived step and gains from default settings, so both are recomputed from
    // the copied ones.
    copy->_updateStep();
    copy->_updateGains();
    *out = copy;
    return DS_OK;
}

ULONG MixBuffer::AddRef() {
    return ++myRefs;
}

ULONG MixBuffer::Release() {
    // The count is kept in a local because the member is gone once the object deletes itself.
    const ULONG left = --myRefs;
    if (left == 0) {
        delete this;
    }
    return left;
}

HRESULT MixBuffer::GetCurrentPosition(DWORD* playCursor, DWORD* writeCursor) {
    if (playCursor == nullptr && writeCursor == nullptr) {
        return DSERR_INVALIDPARAM;
    }
    Guard guard(myMixer->mutex());
    DWORD play = 0;
    DWORD write = 0;
    // A primary buffer reports zero for both cursors.
    if (!myPrimary && myLength > 0) {
        const std::uint64_t frame = myPosition >> 32;
        play = static_cast<DWORD>(frame * myFormat.nBlockAlign);
        // The write cursor leads the play cursor by about one mixer block and wraps at the end.
        // With 1000 frames of 4 bytes, frame 900 and a lead of 200 give frame 100, byte 400.
        write = static_cast<DWORD>(((frame + _writeAheadFrames()) % myLength) * myFormat.nBlockAlign);
    }
    if (playCursor != nullptr) {
        *playCursor = play;
    }
    if (writeCursor != nullptr) {
        *writeCursor = write;
    }
    return DS_OK;
}

HRESULT MixBuffer::GetFormat(LPWAVEFORMATEX format, DWORD sizeAllocated, DWORD* sizeWritten) {
    // A null format asks for the size needed, which is returned through sizeWritten.
    if (format == nullptr) {
        if (sizeWritten == nullptr) {
            return DSERR_INVALIDPARAM;
        }
        *sizeWritten = sizeof(WAVEFORMATEX);
        return DS_OK;
    }
    if (sizeAllocated < sizeof(WAVEFORMATEX)) {
        return DSERR_INVALIDPARAM;
    }
    Guard guard(myMixer->mutex());
    *format = myFormat;
    if (sizeWritten != nullptr) {
        *sizeWritten = sizeof(WAVEFORMATEX);
    }
    return DS_OK;
}

HRESULT MixBuffer::GetVolume(LONG* volume) {
    if (volume == nullptr) {
        return DSERR_INVALIDPARAM;
    }
    if (!(myFlags & DSBCAPS_CTRLVOLUME)) {
        return DSERR_CONTROLUNAVAIL;
    }
    Guard guard(myMixer->mutex());
    *volume = myVolume;
    return DS_OK;
}

HRESULT MixBuffer::GetPan(LONG* pan) {
    if (pan == nullptr) {
        return DSERR_INVALIDPARAM;
    }
    if (!(myFlags & DSBCAPS_CTRLPAN)) {
        return DSERR_CONTROLUNAVAIL;
    }
    Guard guard(myMixer->mutex());
    *pan = myPan;
    return DS_OK;
}

HRESULT MixBuffer::GetFrequency(DWORD* frequency) {
    if (frequency == nullptr) {
        return DSERR_INVALIDPARAM;
    }
    if (myPrimary || !(myFlags & DSBCAPS_CTRLFREQUENCY)) {
        return DSERR_CONTROLUNAVAIL;
    }
    Guard guard(myMixer->mutex());
    *frequency = myFrequency;
    return DS_OK;
}

HRESULT MixBuffer::GetStatus(DWORD* status) {
    if (status == nullptr) {
        return DSERR_INVALIDPARAM;
    }
    Guard guard(myMixer->mutex());
    *status = 0;
    if (myPlaying) {
        *status |= DSBSTATUS_PLAYING;
        // Looping is reported only along with playing.
        if (myLooping) {
            *status |= DSBSTATUS_LOOPING;
        }
    }
    return DS_OK;
}

// Hands out pointers straight into the sample storage, so data written there is also heard from
// duplicates. A region running past the end comes back in two parts: with 1000 bytes, offset 800
// and 500 bytes give 200 bytes at 800 and 300 from the start.
HRESULT MixBuffer::Lock(DWORD offset, DWORD bytes, LPVOID* audioPtr1, DWORD* audioBytes1, LPVOID* audioPtr2,
                        DWORD* audioBytes2, DWORD flags) {
    if (myPrimary) {
        return DSERR_PRIOLEVELNEEDED;
    }
    if (audioPtr1 == nullptr || audioBytes1 == nullptr) {
        return DSERR_INVALIDPARAM;
    }
    const DWORD size = static_cast<DWORD>(myData->size());
    // Both flags are applied before the range check, because they replace the caller's offset and
    // byte count.
    if (flags & DSBLOCK_FROMWRITECURSOR) {
        DWORD play = 0;
        GetCurrentPosition(&play, &offset);
    }
    if (flags & DSBLOCK_ENTIREBUFFER) {
        bytes = size;
    }
    if (offset >= size || bytes == 0 || bytes > size) {
        return DSERR_INVALIDPARAM;
    }
    const DWORD first = bytes < size - offset ? bytes : size - offset;
    const DWORD second = bytes - first;
    // Fails if the region wraps and the caller gave nowhere to put the second part, rather than
    // returning a shortened region.
    if (second > 0 && (audioPtr2 == nullptr || audioBytes2 == nullptr)) {
        return DSERR_INVALIDPARAM;
    }
    *audioPtr1 = myData->data() + offset;
    *audioBytes1 = first;
    if (audioPtr2 != nullptr) {
        *audioPtr2 = second > 0 ? myData->data() : nullptr;
    }
    if (audioBytes2 != nullptr) {
        *audioBytes2 = second;
    }
    return DS_OK;
}

// Nothing is copied back, since writes went directly into the storage. The call just checks that
// the pointers and sizes could describe a locked region.
HRESULT MixBuffer::Unlock(LPVOID audioPtr1, DWORD audioBytes1, LPVOID audioPtr2, DWORD audioBytes2) {
    if (myPrimary) {
        return DSERR_INVALIDCALL;
    }
    const std::uint8_t* begin = myData->data();
    const std::uint8_t* end = begin + myData->size();
    const auto* p1 = static_cast<const std::uint8_t*>(audioPtr1);
    if (p1 == nullptr || p1 < begin || p1 >= end || audioBytes1 > static_cast<std::size_t>(end - p1)) {
        return DSERR_INVALIDPARAM;
    }
    // A second part has to begin at the start of the storage and may not reach into the first.
    if (audioPtr2 != nullptr && (audioPtr2 != begin || audioBytes2 > static_cast<std::size_t>(p1 - begin))) {
        return DSERR_INVALIDPARAM;
    }
    return DS_OK;
}

// Continues from the current position, so a stopped buffer resumes where it was. Calling it on a
// playing buffer changes only the looping choice.
HRESULT MixBuffer::Play(DWORD reserved, DWORD priority, DWORD flags) {
    if (reserved != 0 || priority != 0 || (flags & ~DSBPLAY_LOOPING) != 0) {
        return DSERR_INVALIDPARAM;
    }
    Guard guard(myMixer->mutex());
    if (!myPlaying) {
        // The START event waits for the next rendered block, whose first output frame is the one
        // to log.
        myStartPending = true;
    }
    myPlaying = true;
    myLooping = (flags & DSBPLAY_LOOPING) != 0;
    return DS_OK;
}

HRESULT MixBuffer::SetCurrentPosition(DWORD newPosition) {
    if (myPrimary) {
        return DSERR_INVALIDCALL;
    }
    // Rounds down to a whole frame: byte 1003 at 4 bytes per frame becomes frame 250, byte 1000.
    const std::uint64_t frame = newPosition / myFormat.nBlockAlign;
    if (frame >= myLength) {
        return DSERR_INVALIDPARAM;
    }
    Guard guard(myMixer->mutex());
    myPosition = frame << 32;
    return DS_OK;
}

HRESULT MixBuffer::SetFormat(LPCWAVEFORMATEX format) {
    if (!myPrimary) {
        return DSERR_INVALIDCALL;
    }
    if (format == nullptr) {
        return DSERR_INVALIDPARAM;
    }
    if (!isValidFormat(*format)) {
        return DSERR_BADFORMAT;
    }
    // The output itself stays at 44100 Hz, 16-bit stereo; the mixer converts.
    Guard guard(myMixer->mutex());
    myFormat = *format;
    myFormat.cbSize = 0;
    return DS_OK;
}

HRESULT MixBuffer::SetVolume(LONG volume) {
    if (!(myFlags & DSBCAPS_CTRLVOLUME)) {
        return DSERR_CONTROLUNAVAIL;
    }
    if (volume < DSBVOLUME_MIN || volume > DSBVOLUME_MAX) {
        return DSERR_INVALIDPARAM;
    }
    Guard guard(myMixer->mutex());
    myVolume = volume;
    _updateGains();
    return DS_OK;
}

HRESULT MixBuffer::SetPan(LONG pan) {
    if (!(myFlags & DSBCAPS_CTRLPAN)) {
        return DSERR_CONTROLUNAVAIL;
    }
    if (pan < DSBPAN_LEFT || pan > DSBPAN_RIGHT) {
        return DSERR_INVALIDPARAM;
    }
    Guard guard(myMixer->mutex());
    myPan = pan;
    _updateGains();
    return DS_OK;
}

HRESULT MixBuffer::SetFrequency(DWORD frequency) {
    if (myPrimary || !(myFlags & DSBCAPS_CTRLFREQUENCY)) {
        return DSERR_CONTROLUNAVAIL;
    }
    // Replaced before the range check, which would otherwise reject zero.
    if (frequency == DSBFREQUENCY_ORIGINAL) {
        frequency = myFormat.nSamplesPerSec;
    }
    if (frequency < DSBFREQUENCY_MIN || frequency > DSBFREQUENCY_MAX) {
        return DSERR_INVALIDPARAM;
    }
    Guard guard(myMixer->mutex());
    myFrequency = frequency;
    _updateStep();
    return DS_OK;
}

// Leaves the position alone, so a later Play resumes there.
HRESULT MixBuffer::Stop() {
    Guard guard(myMixer->mutex());
    if (myPlaying && !myPrimary) {
        myMixer->_event(MixEvent::STOP, myId, myMixer->myFrames);
    }
    myPlaying = false;
    myLooping = false;
    // Drops a start that no block has picked up yet, so no START is logged for it.
    myStartPending = false;
    return DS_OK;
}

// Called with the mixer's lock held and only while the buffer is playing.
void MixBuffer::_mix(float* accum, std::uint32_t frames, std::uint64_t blockStart) {
    if (myStartPending) {
        myMixer->_event(MixEvent::START, myId, blockStart);
        myStartPending = false;
    }
    // 16-bit stereo selects entry [1][1], 8-bit mono entry [0][0].
    const MixFn mix = locMixers[myFormat.wBitsPerSample / 8 - 1][myFormat.nChannels - 1];
    bool ended = false;
    const std::uint32_t mixed =
        mix(myData->data(), myLength, myPosition, myStep, myLooping, myGainLeft, myGainRight, accum, frames, ended);
    if (ended) {
        // The logged frame is the one after the last mixed: 10 frames into a block starting at
        // 1024 gives 1034.
        _finish(blockStart + mixed);
    }
}

// Moves a silent buffer on without reading samples. It has to match _mix in position and events,
// so that raising the volume later continues at the right place and a muted one-shot still ends on
// time.
void MixBuffer::_advance(std::uint32_t frames, std::uint64_t blockStart) {
    if (myStartPending) {
        myMixer->_event(MixEvent::START, myId, blockStart);
        myStartPending = false;
    }
    const std::uint64_t end = myLength << 32;
    const std::uint64_t total = myStep * frames;
    if (myLooping) {
        myPosition = (myPosition + total) % end;
        return;
    }
    // Strictly less, because _mix also treats a position equal to the end as finished.
    if (myPosition + total < end) {
        myPosition += total;
        return;
    }
    // Frames mixed until the position reaches the end, as _mix counts them.
    const std::uint64_t mixed = (end - myPosition + myStep - 1) / myStep;
    // The count is rounded up: 10 frames left at a step of 4 take 3 output frames, at offsets 0, 4
    // and 8.
    _finish(blockStart + mixed);
}

// Rewinds as well as stopping, so the next Play starts from the first frame.
void MixBuffer::_finish(std::uint64_t frame) {
    myPlaying = false;
    myLooping = false;
    myPosition = 0;
    myMixer->_event(MixEvent::END, myId, frame);
}

void MixBuffer::_updateGains() {
    const double volume = locGain(myVolume);
    // Pan lowers the opposite side and leaves the near side at full level: pan 2000 gives left 0.1
    // and right 1.0, before volume is applied.
    const double left = myPan > 0 ? locGain(-myPan) : 1.0;
    const double right = myPan < 0 ? locGain(myPan) : 1.0;
    myGainLeft = static_cast<float>(volume * left);
    myGainRight = static_cast<float>(volume * right);
}

void MixBuffer::_updateStep() {
    // Source frames per output frame: 44100 Hz gives exactly 1.0, and 22050 Hz gives 0.5, stored
    // as 0x80000000.
    myStep = (static_cast<std::uint64_t>(myFrequency) << 32) / Mixer::RATE;
    // _advance divides by the step, so it must not be zero.
    if (myStep == 0) {
        myStep = 1;
    }
}

std::uint32_t MixBuffer::_writeAheadFrames() const {
    // One block's worth of source frames, rounded up: 512 at 22050 Hz.
    const std::uint64_t ahead = (myStep * Mixer::BLOCK_FRAMES + locOne - 1) >> 32;
    if (myLength <= 1) {
        return 0;
    }
    // Capped one frame short of the length, because a lead of the full length would wrap the write
    // cursor onto the play cursor.
    return static_cast<std::uint32_t>(ahead < myLength ? ahead : myLength - 1);
}

}  // namespace platform
