/*
 * Checks a software mixer through the DirectSound buffer interface, without a sound device. A test
 * creates buffers on the fixture's mixer, fills them through Lock and Unlock, sets their controls
 * and starts them, then pulls interleaved stereo output with render and compares samples, status,
 * cursors and logged events with hand-worked values. Time passes only as frames are rendered, so
 * results are exact to the frame. The test of simultaneous starts is the exception: a second
 * thread renders there while the test thread starts buffers.
 */
#include "platform/audio/DirectSound.h"
#include "platform/audio/MixBuffer.h"
#include "platform/audio/Mixer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

using platform::MixBuffer;
using platform::Mixer;
using platform::MixEvent;

namespace {

// A control works only if its flag was given at creation, so tests that set volume, pan or
// frequency need these flags. Without one the call is expected to return DSERR_CONTROLUNAVAIL.
constexpr DWORD ALL_CONTROLS = DSBCAPS_STATIC | DSBCAPS_CTRLFREQUENCY | DSBCAPS_CTRLPAN | DSBCAPS_CTRLVOLUME;

// Derives the dependent fields so that the format is consistent. For 2 channels of 16 bits the
// block align is 2 * 16 / 8 = 4 bytes, and at 44100 Hz that makes 176400 bytes a second.
WAVEFORMATEX pcm(WORD channels, DWORD rate, WORD bits) {
    const WORD align = static_cast<WORD>(channels * bits / 8);
    return WAVEFORMATEX{WAVE_FORMAT_PCM, channels, rate, rate * align, align, bits, 0};
}

// The buffers are reference counted COM objects, so the owning pointer must give back its one
// reference with Release and must not delete the object.
struct BufferDeleter {
    void operator()(IDirectSoundBuffer* b) const {
        if (b != nullptr) {
            b->Release();
        }
    }
};
using BufferPtr = std::unique_ptr<IDirectSoundBuffer, BufferDeleter>;

// GoogleTest builds a new fixture for each test, so each starts with its own mixer at frame 0.
// Absolute event frames and buffer counts therefore do not depend on other tests.
class MixerTest : public ::testing::Test {
protected:
    std::shared_ptr<Mixer> mixer = std::make_shared<Mixer>();

    // Returns the result instead of asserting it, so that refusals can be tested too. Since raw
    // starts as null, a refusal that writes nothing leaves out empty.
    HRESULT create(WAVEFORMATEX format, DWORD bytes, DWORD flags, BufferPtr& out) {
        DSBUFFERDESC desc{};
        desc.dwSize = sizeof desc;
        desc.dwFlags = flags;
        desc.dwBufferBytes = bytes;
        desc.lpwfxFormat = &format;
        IDirectSoundBuffer* raw = nullptr;
        const HRESULT hr = MixBuffer::create(mixer, desc, &raw);
        out.reset(raw);
        return hr;
    }

    // A buffer filled with the given 16-bit samples (interleaved).
    BufferPtr make16(WORD channels, DWORD rate, const std::vector<std::int16_t>& samples, DWORD flags = ALL_CONTROLS) {
        BufferPtr b;
        // The vector counts samples, not frames: 100 stereo samples make 50 frames and 200 bytes.
        // This function returns a value, so it has to use EXPECT, because ASSERT works only in
        // functions returning void.
        EXPECT_EQ(DS_OK, create(pcm(channels, rate, 16), static_cast<DWORD>(samples.size() * 2), flags, b));
        fill(b.get(), samples.data(), samples.size() * 2);
        return b;
    }

    // Writes n bytes from the start of the buffer. The range must not pass the buffer's end, as
    // the copy relies on a single region coming back. A failed ASSERT leaves only this function,
    // and the calling test goes on.
    static void fill(IDirectSoundBuffer* b, const void* bytes, std::size_t n) {
        void* p1 = nullptr;
        void* p2 = nullptr;
        DWORD n1 = 0;
        DWORD n2 = 0;
        ASSERT_EQ(DS_OK, b->Lock(0, static_cast<DWORD>(n), &p1, &n1, &p2, &n2, 0));
        ASSERT_EQ(n, n1);
        ASSERT_EQ(0u, n2);
        std::memcpy(p1, bytes, n);
        ASSERT_EQ(DS_OK, b->Unlock(p1, n1, p2, n2));
    }

    // Advances the mixer by the given number of output frames. Output frame i has its left sample
    // at out[2 * i] and its right one at out[2 * i + 1], also when the source is mono.
    std::vector<std::int16_t> render(std::uint32_t frames) {
        std::vector<std::int16_t> out(frames * 2);
        mixer->render(out.data(), frames);
        return out;
    }

    static DWORD status(IDirectSoundBuffer* b) {
        DWORD s = 0;
        EXPECT_EQ(DS_OK, b->GetStatus(&s));
        return s;
    }

    // The play position is in bytes of the source buffer, not in frames. After 60 frames of 16-bit
    // stereo it reads 240.
    static DWORD cursor(IDirectSoundBuffer* b) {
        DWORD play = 0;
        DWORD write = 0;
        EXPECT_EQ(DS_OK, b->GetCurrentPosition(&play, &write));
        return play;
    }
};

// Counts samples, so a stereo buffer made from it has half as many frames.
std::vector<std::int16_t> constant(std::size_t samples, std::int16_t value) {
    return std::vector<std::int16_t>(samples, value);
}

}  // namespace

TEST_F(MixerTest, RefusesInvalidFormatsAndSizes) {
    struct Case {
        const char* name;
        WAVEFORMATEX format;
        DWORD bytes;
        HRESULT expected;
    };
    const WAVEFORMATEX good = pcm(2, 44100, 16);
    // Changes a copy of the good format, so a case differs just where it says. Cases that change
    // channels or bits also set the matching block align, for example 3 * 16 / 8 = 6, so that the
    // align cannot be the reason for the refusal.
    auto with = [&](auto change) {
        WAVEFORMATEX f = good;
        change(f);
        return f;
    };
    const Case cases[] = {
        {"stereo 16", good, 4096, DS_OK},
        {"mono 8 at 22050", pcm(1, 22050, 8), 100, DS_OK},
        {"all zero (data before fmt)", WAVEFORMATEX{}, 4096, DSERR_BADFORMAT},
        {"tag 3", with([](WAVEFORMATEX& f) { f.wFormatTag = 3; }), 4096, DSERR_BADFORMAT},
        {"3 channels", with([](WAVEFORMATEX& f) {
             f.nChannels = 3;
             f.nBlockAlign = 6;
         }),
         4096, DSERR_BADFORMAT},
        {"0 channels", with([](WAVEFORMATEX& f) {
             f.nChannels = 0;
             f.nBlockAlign = 0;
         }),
         4096, DSERR_BADFORMAT},
        {"24 bits", with([](WAVEFORMATEX& f) {
             f.wBitsPerSample = 24;
             f.nBlockAlign = 6;
         }),
         4096, DSERR_BADFORMAT},
        {"block align 3", with([](WAVEFORMATEX& f) { f.nBlockAlign = 3; }), 4096, DSERR_BADFORMAT},
        {"rate 0", with([](WAVEFORMATEX& f) { f.nSamplesPerSec = 0; }), 4096, DSERR_BADFORMAT},
        {"rate 300000", with([](WAVEFORMATEX& f) { f.nSamplesPerSec = 300000; }), 4096, DSERR_BADFORMAT},
        {"size 0", good, 0, DSERR_INVALIDPARAM},
        {"size below one frame", pcm(2, 44100, 16), 3, DSERR_INVALIDPARAM},
        {"size too large", good, DSBSIZE_MAX + 1, DSERR_INVALIDPARAM},
    };
    for (const Case& c : cases) {
        BufferPtr b;
        EXPECT_EQ(c.expected, create(c.format, c.bytes, ALL_CONTROLS, b)) << c.name;
        EXPECT_EQ(c.expected == DS_OK, b != nullptr) << c.name;
    }
    // The buffers that were accepted were released at the end of their loop pass, so none may
    // still be registered.
    EXPECT_EQ(0u, mixer->bufferCount());
}

TEST_F(MixerTest, OneShotPlaysOnceAndReadsNotPlayingAtOnce) {
    std::vector<std::int16_t> samples;
    for (int i = 0; i < 100; ++i) {
        samples.push_back(static_cast<std::int16_t>(i * 10));
        samples.push_back(static_cast<std::int16_t>(-i * 10));
    }
    BufferPtr b = make16(2, 44100, samples);
    mixer->setEventLog(true);
    // Moves the clock to frame 10 before the start, which shows that event frames count from the
    // mixer's beginning and not from Play.
    render(10);
    EXPECT_EQ(0u, status(b.get()));
    ASSERT_EQ(DS_OK, b->Play(0, 0, 0));
    EXPECT_EQ(DSBSTATUS_PLAYING, status(b.get()));

    std::vector<std::int16_t> out = render(60);
    // At the output rate and full volume the samples must pass through unchanged: 60 frames are
    // the first 120 values.
    EXPECT_EQ(std::vector<std::int16_t>(samples.begin(), samples.begin() + 120), out);
    EXPECT_EQ(60u * 4, cursor(b.get()));
    EXPECT_EQ(DSBSTATUS_PLAYING, status(b.get()));

    // The last 40 frames end inside this block: not playing right after it,
    // and silence behind the sample.
    out = render(60);
    EXPECT_EQ(0u, status(b.get()));
    // The remaining 40 frames fill out[0] to out[79]. The left sample of the last one is out[78],
    // which is samples[120 + 78].
    EXPECT_EQ(samples[198], out[78]);
    EXPECT_EQ(0, out[80]);
    // Running out rewinds the cursor to the start, whereas Stop leaves it where it was.
    EXPECT_EQ(0u, cursor(b.get()));

    const std::vector<MixEvent> events = mixer->takeEvents();
    ASSERT_EQ(2u, events.size());
    EXPECT_EQ(MixEvent::START, events[0].kind);
    EXPECT_EQ(10u, events[0].frame);
    EXPECT_EQ(MixEvent::END, events[1].kind);
    // Started at frame 10 and 100 frames long, it ends at 110, inside the second block and not at
    // that block's edge of 130.
    EXPECT_EQ(110u, events[1].frame);
}

TEST_F(MixerTest, LoopingWrapsAndKeepsStatus) {
    BufferPtr b = make16(1, 44100, {1000, 2000, 3000, 4000});
    ASSERT_EQ(DS_OK, b->Play(0, 0, DSBPLAY_LOOPING));
    EXPECT_EQ(DSBSTATUS_PLAYING | DSBSTATUS_LOOPING, status(b.get()));
    const std::vector<std::int16_t> out = render(10);
    const std::int16_t expected[] = {1000, 2000, 3000, 4000, 1000, 2000, 3000, 4000, 1000, 2000};
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(expected[i], out[2 * i]) << i;
        EXPECT_EQ(expected[i], out[2 * i + 1]) << i;
    }
    EXPECT_EQ(DSBSTATUS_PLAYING | DSBSTATUS_LOOPING, status(b.get()));
    // Ten frames through a loop of four leave the cursor at frame 2, which is 4 bytes for 16-bit
    // mono.
    EXPECT_EQ(2u * 2, cursor(b.get()));
}

TEST_F(MixerTest, EightBitMonoGoesToBothChannels) {
    BufferPtr b;
    ASSERT_EQ(DS_OK, create(pcm(1, 44100, 8), 4, ALL_CONTROLS, b));
    const std::uint8_t bytes[] = {128, 192, 64, 255};
    fill(b.get(), bytes, sizeof bytes);
    ASSERT_EQ(DS_OK, b->Play(0, 0, 0));
    const std::vector<std::int16_t> out = render(4);
    // 8-bit samples are unsigned with silence at 128, and widen as (value - 128) * 256: 192 gives
    // 16384 and 255 gives 32512.
    const std::int16_t expected[] = {0, 16384, -16384, 32512};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(expected[i], out[2 * i]) << i;
        EXPECT_EQ(expected[i], out[2 * i + 1]) << i;
    }
}

TEST_F(MixerTest, VolumeAndPanGains) {
    struct Case {
        const char* name;
        LONG volume;
        LONG pan;
        double left;
        double right;
    };
    // Volume and pan are in hundredths of a decibel, so the gain is 10^(value / 2000). Pan weakens
    // only the side it moves away from: 1250 leaves the left at 10^(-0.625) = 0.2371. The two add
    // up: -602 and a pan of 2000 put the left at -2602, about 0.05.
    const Case cases[] = {
        {"full", 0, 0, 1.0, 1.0},
        {"-602 is half", -602, 0, 0.5, 0.5},
        {"-2000 is a tenth", -2000, 0, 0.1, 0.1},
        {"minimum is silent", DSBVOLUME_MIN, 0, 0.0, 0.0},
        {"pan 1250 right", 0, 1250, 0.2371, 1.0},
        {"pan -1250 left", 0, -1250, 1.0, 0.2371},
        {"pan full right", 0, DSBPAN_RIGHT, 0.0, 1.0},
        {"half and pan", -602, 2000, 0.05, 0.5},
    };
    for (const Case& c : cases) {
        BufferPtr b = make16(1, 44100, constant(64, 20000));
        ASSERT_EQ(DS_OK, b->SetVolume(c.volume)) << c.name;
        ASSERT_EQ(DS_OK, b->SetPan(c.pan)) << c.name;
        // Starts at a value SetVolume refuses, so a GetVolume that wrote nothing could not match a
        // case.
        LONG v = 1;
        ASSERT_EQ(DS_OK, b->GetVolume(&v));
        EXPECT_EQ(c.volume, v) << c.name;
        ASSERT_EQ(DS_OK, b->Play(0, 0, 0));
        const std::vector<std::int16_t> out = render(8);
        // Looks at frame 3, left then right. The tolerance of 3 covers the rounded gains in the
        // table.
        EXPECT_NEAR(20000 * c.left, out[6], 3.0) << c.name;
        EXPECT_NEAR(20000 * c.right, out[7], 3.0) << c.name;
        // Only 8 of the 64 frames have played, and the next case renders from the same mixer.
        b->Stop();
    }
}

TEST_F(MixerTest, RefusesOutOfRangeControls) {
    BufferPtr b = make16(2, 44100, constant(64, 0));
    EXPECT_EQ(DSERR_INVALIDPARAM, b->SetVolume(-10001));
    EXPECT_EQ(DSERR_INVALIDPARAM, b->SetVolume(1));
    EXPECT_EQ(DSERR_INVALIDPARAM, b->SetPan(10001));
    EXPECT_EQ(DS_OK, b->SetFrequency(198450));
    EXPECT_EQ(DSERR_INVALIDPARAM, b->SetFrequency(200001));
    EXPECT_EQ(DSERR_INVALIDPARAM, b->SetFrequency(99));
    // The buffer holds 64 samples, 128 bytes, so this position lies past its end.
    EXPECT_EQ(DSERR_INVALIDPARAM, b->SetCurrentPosition(256));
    EXPECT_EQ(DSERR_INVALIDPARAM, b->Play(0, 0, 0x80));

    // A streaming buffer has volume control only.
    BufferPtr s = make16(2, 44100, constant(64, 0), DSBCAPS_GETCURRENTPOSITION2 | DSBCAPS_CTRLVOLUME);
    // The values here are valid ones, so the refusal comes from the creation flags alone.
    EXPECT_EQ(DSERR_CONTROLUNAVAIL, s->SetFrequency(44100));
    EXPECT_EQ(DSERR_CONTROLUNAVAIL, s->SetPan(0));
    EXPECT_EQ(DS_OK, s->SetVolume(-100));
    LONG v = 0;
    EXPECT_EQ(DS_OK, s->GetVolume(&v));
    EXPECT_EQ(-100, v);
}

TEST_F(MixerTest, FrequencyResamples) {
    // A ramp: at twice the rate every other frame is heard; at 1.5 times
    // the odd positions are interpolated.
    std::vector<std::int16_t> ramp;
    for (int i = 0; i < 64; ++i) {
        ramp.push_back(static_cast<std::int16_t>(i * 100));
    }
    struct Case {
        const char* name;
        DWORD frequency;
        std::vector<std::int16_t> first;
        DWORD cursorAfter8;
    };
    // Each output frame moves the source by frequency / 44100 frames. At 66150 that is 1.5, so the
    // positions 0, 1.5, 3 and 4.5 give 0, 150, 300 and 450, and eight outputs consume 12 frames of
    // 2 bytes. DSBFREQUENCY_ORIGINAL goes back to the rate given at creation.
    const Case cases[] = {
        {"88200", 88200, {0, 200, 400, 600}, 16 * 2},
        {"66150", 66150, {0, 150, 300, 450}, 12 * 2},
        {"22050", 22050, {0, 50, 100, 150}, 4 * 2},
        {"original", DSBFREQUENCY_ORIGINAL, {0, 100, 200, 300}, 8 * 2},
    };
    for (const Case& c : cases) {
        BufferPtr b = make16(1, 44100, ramp);
        ASSERT_EQ(DS_OK, b->SetFrequency(c.frequency)) << c.name;
        ASSERT_EQ(DS_OK, b->Play(0, 0, 0));
        const std::vector<std::int16_t> out = render(8);
        for (std::size_t i = 0; i < c.first.size(); ++i) {
            EXPECT_EQ(c.first[i], out[2 * i]) << c.name << " frame " << i;
        }
        EXPECT_EQ(c.cursorAfter8, cursor(b.get())) << c.name;
        b->Stop();
    }
}

TEST_F(MixerTest, HighPitchOneShotEndsOnTime) {
    // 90 frames at 198450 Hz (4.5 frames per output frame) last 20 frames.
    BufferPtr b = make16(1, 44100, constant(90, 100));
    ASSERT_EQ(DS_OK, b->SetFrequency(198450));
    mixer->setEventLog(true);
    ASSERT_EQ(DS_OK, b->Play(0, 0, 0));
    const std::vector<std::int16_t> out = render(32);
    EXPECT_EQ(0u, status(b.get()));
    // Output frames 0 to 19 carry sound, the last one read at source position 85.5, and frame 20
    // is the first silent one although the block runs on to 32.
    EXPECT_EQ(100, out[2 * 19]);
    EXPECT_EQ(0, out[2 * 20]);
    const std::vector<MixEvent> events = mixer->takeEvents();
    ASSERT_EQ(2u, events.size());
    EXPECT_EQ(20u, events[1].frame);
}

TEST_F(MixerTest, MutedVoicesKeepAdvancing) {
    std::vector<std::int16_t> ramp;
    for (int i = 0; i < 1000; ++i) {
        ramp.push_back(static_cast<std::int16_t>(i));
    }
    BufferPtr heard = make16(1, 22050, ramp);
    BufferPtr muted = make16(1, 22050, ramp);
    BufferPtr mutedOnce = make16(1, 44100, constant(300, 5));
    ASSERT_EQ(DS_OK, muted->SetVolume(DSBVOLUME_MIN));
    ASSERT_EQ(DS_OK, mutedOnce->SetVolume(DSBVOLUME_MIN));
    for (IDirectSoundBuffer* b : {heard.get(), muted.get()}) {
        // 63000 / 44100 is 10/7 source frames per output frame, so the position is mostly
        // fractional. A muted voice that dropped the fraction would drift from the heard one.
        ASSERT_EQ(DS_OK, b->SetFrequency(63000));
        ASSERT_EQ(DS_OK, b->Play(0, 0, DSBPLAY_LOOPING));
    }
    ASSERT_EQ(DS_OK, mutedOnce->Play(0, 0, 0));
    for (int block = 0; block < 7; ++block) {
        // The last check needs the seven blocks to total at least 300 frames, so 7 * (BLOCK_FRAMES
        // / 4 + 3) must not fall below that.
        render(Mixer::BLOCK_FRAMES / 4 + 3);
        EXPECT_EQ(cursor(heard.get()), cursor(muted.get())) << block;
    }
    // The muted one-shot ran out after 300 frames although nothing was heard.
    EXPECT_EQ(0u, status(mutedOnce.get()));
}

TEST_F(MixerTest, StopKeepsTheCursor) {
    BufferPtr b = make16(2, 44100, constant(400, 7));
    ASSERT_EQ(DS_OK, b->Play(0, 0, 0));
    render(50);
    ASSERT_EQ(DS_OK, b->Stop());
    EXPECT_EQ(0u, status(b.get()));
    render(50);
    // Still 50 frames * 4 bytes: the block rendered while stopped did not move the cursor, and the
    // next Play resumes from here.
    EXPECT_EQ(200u, cursor(b.get()));
    ASSERT_EQ(DS_OK, b->Play(0, 0, 0));
    render(50);
    EXPECT_EQ(400u, cursor(b.get()));
    ASSERT_EQ(DS_OK, b->SetCurrentPosition(0));
    EXPECT_EQ(0u, cursor(b.get()));
    // Positions round down to whole frames.
    ASSERT_EQ(DS_OK, b->SetCurrentPosition(7));
    EXPECT_EQ(4u, cursor(b.get()));
}

TEST_F(MixerTest, LockReturnsTwoRegionsWhenWrapping) {
    BufferPtr b = make16(2, 44100, constant(100, 0));  // 200 bytes
    void* p1 = nullptr;
    void* p2 = nullptr;
    DWORD n1 = 0;
    DWORD n2 = 0;
    ASSERT_EQ(DS_OK, b->Lock(150, 100, &p1, &n1, &p2, &n2, 0));
    EXPECT_EQ(50u, n1);
    EXPECT_EQ(50u, n2);
    // The second region begins at the buffer's start, so the first lies 150 bytes after it.
    EXPECT_EQ(static_cast<std::uint8_t*>(p2) + 150, p1);
    EXPECT_EQ(DS_OK, b->Unlock(p1, n1, p2, n2));

    // DSBLOCK_ENTIREBUFFER overrides the size of 0, which is refused further down without the
    // flag.
    ASSERT_EQ(DS_OK, b->Lock(0, 0, &p1, &n1, &p2, &n2, DSBLOCK_ENTIREBUFFER));
    EXPECT_EQ(200u, n1);
    EXPECT_EQ(nullptr, p2);
    EXPECT_EQ(0u, n2);

    EXPECT_EQ(DSERR_INVALIDPARAM, b->Lock(200, 1, &p1, &n1, &p2, &n2, 0));
    EXPECT_EQ(DSERR_INVALIDPARAM, b->Lock(0, 201, &p1, &n1, &p2, &n2, 0));
    EXPECT_EQ(DSERR_INVALIDPARAM, b->Lock(0, 0, &p1, &n1, &p2, &n2, 0));
    // The same range wrapped successfully above. It is refused here because there is nowhere to
    // return the second region.
    EXPECT_EQ(DSERR_INVALIDPARAM, b->Lock(150, 100, &p1, &n1, nullptr, nullptr, 0));
}

TEST_F(MixerTest, SumsSaturate) {
    BufferPtr a = make16(1, 44100, constant(16, 30000));
    BufferPtr b = make16(1, 44100, constant(16, 30000));
    BufferPtr c = make16(1, 44100, constant(16, -30000));
    BufferPtr d = make16(1, 44100, constant(16, -30000));
    ASSERT_EQ(DS_OK, a->Play(0, 0, 0));
    ASSERT_EQ(DS_OK, b->Play(0, 0, 0));
    std::vector<std::int16_t> out = render(4);
    // 30000 + 30000 = 60000 must clip to 32767, where plain 16-bit arithmetic would wrap to a
    // negative value.
    EXPECT_EQ(32767, out[0]);
    ASSERT_EQ(DS_OK, c->Play(0, 0, 0));
    ASSERT_EQ(DS_OK, d->Play(0, 0, 0));
    // The first pair still has 12 frames left. Unless it is stopped, the four voices would cancel
    // to 0 and the lower limit would not be reached.
    a->Stop();
    b->Stop();
    out = render(4);
    EXPECT_EQ(-32768, out[1]);
}

TEST_F(MixerTest, StartsUnderOneLockBeginTogether) {
    std::vector<BufferPtr> layers;
    for (int i = 0; i < 8; ++i) {
        layers.push_back(make16(2, 44100, constant(4096, 1)));
    }
    mixer->setEventLog(true);
    std::atomic<bool> done{false};
    std::thread audio([&] {
        std::vector<std::int16_t> out(64 * 2);
        while (!done) {
            mixer->render(out.data(), 64);
        }
    });
    {
        // Holding the mixer's mutex over the whole loop keeps a rendered block from falling
        // between two starts. It is recursive, so calls made in the loop may lock it again on this
        // thread.
        std::lock_guard<std::recursive_mutex> guard(mixer->mutex());
        for (BufferPtr& layer : layers) {
            ASSERT_EQ(DS_OK, layer->SetVolume(DSBVOLUME_MIN));
            ASSERT_EQ(DS_OK, layer->Play(0, 0, DSBPLAY_LOOPING));
        }
    }
    while (mixer->framesRendered() < 2048) {
        std::this_thread::yield();
    }
    done = true;
    // The rendering thread must have ended before the cursors are compared, or a block rendered
    // between two reads would move them apart.
    audio.join();
    const std::vector<MixEvent> events = mixer->takeEvents();
    // One START per layer. Looping voices log no END when they wrap, and muted ones still log
    // their start.
    ASSERT_EQ(8u, events.size());
    for (const MixEvent& e : events) {
        EXPECT_EQ(MixEvent::START, e.kind);
        EXPECT_EQ(events[0].frame, e.frame);
    }
    const DWORD first = cursor(layers[0].get());
    for (BufferPtr& layer : layers) {
        EXPECT_EQ(first, cursor(layer.get()));
    }
}

TEST_F(MixerTest, DuplicateSharesSamplesNotState) {
    BufferPtr a = make16(1, 44100, {10, 20, 30, 40});
    IDirectSoundBuffer* raw = nullptr;
    // The cast is needed because duplicate belongs to MixBuffer and not to the DirectSound
    // interface. It holds because the buffer came from MixBuffer::create.
    ASSERT_EQ(DS_OK, static_cast<MixBuffer*>(a.get())->duplicate(&raw));
    BufferPtr b(raw);
    ASSERT_EQ(DS_OK, b->SetFrequency(88200));
    ASSERT_EQ(DS_OK, a->SetVolume(DSBVOLUME_MIN));
    ASSERT_EQ(DS_OK, b->Play(0, 0, 0));
    const std::vector<std::int16_t> out = render(2);
    EXPECT_EQ(10, out[0]);
    // The copy runs at double rate, so its second output frame is the third sample. It is heard
    // although the first buffer is muted, and the first does not start with it.
    EXPECT_EQ(30, out[2]);
    EXPECT_EQ(0u, status(a.get()));
    a.reset();
    // The copy has played out its four frames but still counts, since registration lasts until
    // release and not until the end of playback.
    EXPECT_EQ(1u, mixer->bufferCount());
}

TEST_F(MixerTest, PrimaryBufferReportsTheOutputFormat) {
    // A primary buffer is described without size or format, as it stands for the mixer's output.
    DSBUFFERDESC desc{};
    desc.dwSize = sizeof desc;
    desc.dwFlags = DSBCAPS_PRIMARYBUFFER;
    IDirectSoundBuffer* raw = nullptr;
    ASSERT_EQ(DS_OK, MixBuffer::create(mixer, desc, &raw));
    BufferPtr primary(raw);
    WAVEFORMATEX f{};
    DWORD written = 0;
    ASSERT_EQ(DS_OK, primary->GetFormat(&f, sizeof f, &written));
    // WAVEFORMATEX is packed to 18 bytes, including the trailing cbSize.
    EXPECT_EQ(18u, written);
    EXPECT_EQ(0, std::memcmp(&f, &MixBuffer::OUTPUT_FORMAT, sizeof f));
    EXPECT_EQ(DS_OK, primary->Play(0, 0, DSBPLAY_LOOPING));
    EXPECT_EQ(DS_OK, primary->SetFormat(&f));
    WAVEFORMATEX bad{};
    EXPECT_EQ(DSERR_BADFORMAT, primary->SetFormat(&bad));
    const std::vector<std::int16_t> out = render(16);
    EXPECT_EQ(std::vector<std::int16_t>(32, 0), out);
    // The primary buffer is still alive here but is not counted among the mixer's buffers, and
    // playing it added only silence.
    EXPECT_EQ(0u, mixer->bufferCount());
}
