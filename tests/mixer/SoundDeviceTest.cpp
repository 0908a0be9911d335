/*
 * Runs the DirectSound interface against SDL's audio output, from device creation to the samples
 * that come out. The tests share one pattern: pick an output, call DirectSoundCreate, make a
 * looping buffer, then watch its play cursor or the written file. SDL takes its driver from the
 * environment when audio is opened, so the variable has to be set before the device is created.
 * The last test puts a mixer in place of the output and needs no driver.
 */
#include "platform/audio/DirectSound.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/MixerLock.h"
#include "platform/audio/SdlAudioDevice.h"
#include "platform/audio/SoundDevice.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

// Sets SDL's audio driver for one test and restores it afterwards.
class AudioDriver {
public:
    explicit AudioDriver(const char* name) {
        const char* old = std::getenv("SDL_AUDIODRIVER");
        myHad = old != nullptr;
        // The value is copied because the setenv below may invalidate the pointer getenv returned.
        if (myHad) {
            myOld = old;
        }
        setenv("SDL_AUDIODRIVER", name, 1);
    }
    ~AudioDriver() {
        if (myHad) {
            setenv("SDL_AUDIODRIVER", myOld.c_str(), 1);
        } else {
            unsetenv("SDL_AUDIODRIVER");
        }
    }

private:
    bool myHad = false;
    std::string myOld;
};

}  // namespace

TEST(SoundDevice, NoOutputGivesNoDriver) {
    AudioDriver driver("no-such-driver");
    // Starts non-null, so the check below shows that a failed create writes null instead of
    // leaving the pointer alone.
    IDirectSound* ds = reinterpret_cast<IDirectSound*>(1);
    EXPECT_EQ(DSERR_NODRIVER, DirectSoundCreate(nullptr, &ds, nullptr));
    EXPECT_EQ(nullptr, ds);
}

TEST(SoundDevice, DummyOutputAdvancesCursorsInRealTime) {
    AudioDriver driver("dummy");
    IDirectSound* ds = nullptr;
    ASSERT_EQ(DS_OK, DirectSoundCreate(nullptr, &ds, nullptr));
    ASSERT_NE(nullptr, ds);
    EXPECT_EQ(DS_OK, ds->SetCooperativeLevel(nullptr, DSSCL_PRIORITY));

    // Two 16-bit channels make 4 bytes a frame, and 44100 frames a second make 176400 bytes.
    WAVEFORMATEX f{WAVE_FORMAT_PCM, 2, 44100, 176400, 4, 16, 0};
    DSBUFFERDESC desc{};
    desc.dwSize = sizeof desc;
    desc.dwFlags = DSBCAPS_GETCURRENTPOSITION2 | DSBCAPS_CTRLVOLUME;
    // 409600 bytes last about 2.3 seconds, longer than the wait below, so the cursor can't wrap
    // back to 0 meanwhile.
    desc.dwBufferBytes = 409600;
    desc.lpwfxFormat = &f;
    IDirectSoundBuffer* b = nullptr;
    ASSERT_EQ(DS_OK, ds->CreateSoundBuffer(&desc, &b, nullptr));
    {
        platform::MixerLock lock(ds);
        ASSERT_EQ(DS_OK, b->Play(0, 0, DSBPLAY_LOOPING));
    }
    DWORD play = 0;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (play == 0 && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ASSERT_EQ(DS_OK, b->GetCurrentPosition(&play, nullptr));
    }
    EXPECT_GT(play, 0u);
    // Whole render blocks only.
    EXPECT_EQ(0u, play % (platform::Mixer::BLOCK_FRAMES * 4));

    // Paused output: the cursor stands still.
    platform::SdlAudioDevice::pauseAll(true);
    // Lets a block already being rendered finish before the first reading; the two readings must
    // then match.
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    DWORD paused = 0;
    ASSERT_EQ(DS_OK, b->GetCurrentPosition(&paused, nullptr));
    std::this_thread::sleep_for(std::chrono::milliseconds(80));
    DWORD later = 0;
    ASSERT_EQ(DS_OK, b->GetCurrentPosition(&later, nullptr));
    EXPECT_EQ(paused, later);
    platform::SdlAudioDevice::pauseAll(false);

    // The buffer may outlive the device object.
    EXPECT_EQ(0u, ds->Release());
    EXPECT_EQ(DS_OK, b->Stop());
    EXPECT_EQ(0u, b->Release());
}

TEST(SoundDevice, DiskOutputWritesTheMix) {
    testsupport::TempDir dir;
    const std::string out = dir.file("out.raw");
    AudioDriver driver("disk");
    setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
    IDirectSound* ds = nullptr;
    const HRESULT created = DirectSoundCreate(nullptr, &ds, nullptr);
    // Unset before the assertion, which would leave the test early and leak the variable into
    // later ones.
    unsetenv("SDL_DISKAUDIOFILE");
    ASSERT_EQ(DS_OK, created);

    WAVEFORMATEX f{WAVE_FORMAT_PCM, 2, 44100, 176400, 4, 16, 0};
    DSBUFFERDESC desc{};
    desc.dwSize = sizeof desc;
    desc.dwFlags = DSBCAPS_CTRLVOLUME;
    desc.dwBufferBytes = 4096;
    desc.lpwfxFormat = &f;
    IDirectSoundBuffer* b = nullptr;
    ASSERT_EQ(DS_OK, ds->CreateSoundBuffer(&desc, &b, nullptr));
    void* p = nullptr;
    DWORD n = 0;
    ASSERT_EQ(DS_OK, b->Lock(0, 4096, &p, &n, nullptr, nullptr, 0));
    auto* samples = static_cast<std::int16_t*>(p);
    // A half wave is 64 samples, or 32 stereo frames, so both channels of a frame get the same
    // value. The 2048 samples hold 16 full waves and loop without a seam.
    for (DWORD i = 0; i < n / 2; ++i) {
        samples[i] = (i / 64) % 2 == 0 ? 12345 : -12345;  // a square wave
    }
    ASSERT_EQ(DS_OK, b->Unlock(p, n, nullptr, 0));
    ASSERT_EQ(DS_OK, b->Play(0, 0, DSBPLAY_LOOPING));
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    EXPECT_EQ(0u, ds->Release());
    b->Release();

    const std::string bytes = testsupport::readFile(out);
    ASSERT_GE(bytes.size(), 4096u);
    std::int16_t peak = 0;
    // Stops before an odd last byte; memcpy avoids reading through a misaligned pointer.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        std::int16_t v;
        std::memcpy(&v, bytes.data() + i, 2);
        peak = std::max(peak, v);
    }
    EXPECT_EQ(12345, peak);
}

TEST(SoundDevice, CaptureMixerReplacesTheOutput) {
    auto mixer = std::make_shared<platform::Mixer>();
    platform::SoundDevice::setCaptureMixer(mixer);
    IDirectSound* ds = nullptr;
    ASSERT_EQ(DS_OK, DirectSoundCreate(nullptr, &ds, nullptr));
    // Cleared right after the create, so later devices get a real output; this one keeps the mixer
    // it was made with.
    platform::SoundDevice::setCaptureMixer(nullptr);
    EXPECT_EQ(mixer.get(), platform::SoundDevice::mixerOf(ds));
    EXPECT_EQ(DSERR_INVALIDPARAM, ds->SetCooperativeLevel(nullptr, 9));
    EXPECT_EQ(0u, ds->Release());
}
