/*
 * Tests streamed sound: StreamVoice with its ring buffer, the Vorbis sources that feed it and the
 * Channel that plays streams by name. PatternSource supplies samples that tell their own position,
 * so a look into the voice's buffer shows which part of the stream was written where. The tests
 * move time by hand: each call of frame renders one block, which moves the play cursor, and then
 * lets the voice refill the half the cursor has left. Fades take their time as an argument and
 * need no rendering.
 */
#include "SoundFixtures.h"

#include "platform/audio/Mixer.h"
#include "sound/Channel.h"
#include "sound/Conversions.h"
#include "sound/Device.h"
#include "sound/IStreamSource.h"
#include "sound/StreamVoice.h"
#include "sound/System.h"
#include "sound/VorbisFile.h"
#include "sound/VorbisRAM.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using soundtest::oggFile;
using soundtest::SoundTest;

namespace {

// Size in bytes of the buffer a voice plays from; it has to agree with StreamVoice. At 44.1 kHz
// stereo it holds 102400 frames, about 2.32 s. A block of 1024 frames is 4096 bytes, so the cursor
// needs 50 blocks for a half and 100 for a whole turn.
constexpr std::uint32_t BUFFER = 409600;
constexpr std::uint32_t HALF = BUFFER / 2;

// 44.1 kHz stereo whose frame i holds (i mod 30000) + 1 left and its
// negative right, so every byte of the buffer says where it came from.
class PatternSource : public sound::IStreamSource {
public:
    explicit PatternSource(std::uint32_t frames) : myFrames(frames) {
        myFormat = WAVEFORMATEX{WAVE_FORMAT_PCM, 2, 44100, 176400, 4, 16, 0};
    }
    // The values run from 1 to 30000, so they fit 16 bits, and 0 can come only from silence. A
    // half buffer is 51200 frames, no multiple of 30000, so neighbouring halves begin with
    // different values.
    static std::int16_t left(std::uint32_t frame) { return static_cast<std::int16_t>(frame % 30000 + 1); }

    // Writes whole frames of 4 bytes. The end of the stream is no failure: the result is true and
    // got is smaller than asked, down to 0.
    bool read(void* buffer, std::uint32_t bytes, std::uint32_t& got) override {
        got = 0;
        // failAfter is the number of reads that succeed before the rest fail; a negative value
        // turns this off, and reads is then not counted.
        if (failAfter >= 0 && reads++ >= failAfter) {
            return false;
        }
        auto* out = static_cast<std::int16_t*>(buffer);
        while (got + 4 <= bytes && myPos < myFrames) {
            out[got / 2] = left(myPos);
            out[got / 2 + 1] = static_cast<std::int16_t>(-left(myPos));
            got += 4;
            ++myPos;
        }
        return true;
    }
    // Starts over whenever a read falls short. The stream must hold at least one frame and bytes
    // must be a multiple of 4, or the loop would never finish. A stream longer than the request
    // needs one read, which the tests with failAfter count on.
    bool readLooping(void* buffer, std::uint32_t bytes) override {
        auto* out = static_cast<std::uint8_t*>(buffer);
        std::uint32_t done = 0;
        while (done < bytes) {
            std::uint32_t got = 0;
            if (!read(out + done, bytes - done, got)) {
                return false;
            }
            done += got;
            if (done < bytes && !seek(0.0f)) {
                return false;
            }
        }
        return true;
    }
    bool seek(float seconds) override {
        const double total = static_cast<double>(myFrames) / 44100.0;
        // Times past the end wrap around: with a stream of 0.5 s, 1.2 s leads to 0.2 s.
        myPos = static_cast<std::uint32_t>(std::fmod(static_cast<double>(seconds), total) * 44100.0);
        return true;
    }
    std::uint32_t tellBytes() override { return myPos * 4; }
    std::uint32_t totalBytes() override { return myFrames * 4; }

    int failAfter = -1;
    int reads = 0;

private:
    std::uint32_t myFrames;
    std::uint32_t myPos = 0;
};

// The buffer's frame at a byte offset: its left sample.
std::int16_t bufferLeft(sound::StreamVoice& voice, std::uint32_t offset) {
    void* p1 = nullptr;
    DWORD n1 = 0;
    // Four bytes are one stereo frame, and the left sample comes first. The offset must be a
    // multiple of 4 inside the buffer; the locked part then does not wrap, so no second pointer is
    // asked for.
    EXPECT_EQ(DS_OK, voice.buffer()->Lock(offset, 4, &p1, &n1, nullptr, nullptr, 0));
    std::int16_t v = 0;
    std::memcpy(&v, p1, 2);
    voice.buffer()->Unlock(p1, n1, nullptr, 0);
    return v;
}

// Looks from the offset to the end of the buffer, not around it. One byte that is not zero is
// enough to make the result false.
bool bufferSilentFrom(sound::StreamVoice& voice, std::uint32_t offset) {
    void* p1 = nullptr;
    DWORD n1 = 0;
    EXPECT_EQ(DS_OK, voice.buffer()->Lock(offset, BUFFER - offset, &p1, &n1, nullptr, nullptr, 0));
    const auto* b = static_cast<const std::uint8_t*>(p1);
    bool silent = true;
    for (DWORD i = 0; i < n1; ++i) {
        silent = silent && b[i] == 0;
    }
    voice.buffer()->Unlock(p1, n1, nullptr, 0);
    return silent;
}

LONG volumeOf(sound::StreamVoice& voice) {
    // DirectSound volumes are 0 or below, so 1 cannot be mistaken for a real one if the call
    // fails.
    LONG v = 1;
    EXPECT_EQ(DS_OK, voice.buffer()->GetVolume(&v));
    return v;
}

class StreamTest : public SoundTest {
protected:
    void SetUp() override {
        SoundTest::SetUp();
        createSystem();
    }

    std::unique_ptr<sound::StreamVoice> voiceOn(sound::IStreamSource* source) {
        return std::unique_ptr<sound::StreamVoice>(sound::StreamVoice::create(sound::locSystem->device(), source));
    }

    // One game frame: a block of output, then the refill.
    bool frame(sound::StreamVoice& voice) {
        // The order matters: update can react only to a cursor that has already moved. A false
        // result means that the voice has stopped.
        render(1);
        return voice.update();
    }
};

}  // namespace

TEST_F(StreamTest, ShortStreamStopsAtItsEnd) {
    // Half a second, or 88200 bytes, fits into the first fill. So the voice knows its end at once,
    // and the last frame sits 4 bytes before it, at 88196.
    auto voice = voiceOn(new PatternSource(22050));
    ASSERT_NE(nullptr, voice);
    ASSERT_TRUE(voice->start(1.0f, 0.0f, false));
    EXPECT_TRUE(voice->hasEnded());
    EXPECT_EQ(88200u, voice->endOffset());
    EXPECT_EQ(PatternSource::left(22049), bufferLeft(*voice, 88196));
    EXPECT_TRUE(bufferSilentFrom(*voice, 88200));
    // 21 blocks end at byte 86016, before the end; the 22nd passes it.
    for (int i = 0; i < 21; ++i) {
        ASSERT_TRUE(frame(*voice)) << i;
    }
    EXPECT_TRUE(voice->isPlaying());
    EXPECT_FALSE(frame(*voice));
    EXPECT_FALSE(voice->isPlaying());
    EXPECT_EQ(0u, mixer->playingCount());
}

TEST_F(StreamTest, NonLoopingEndInTheSecondTurnSilencesTheHalfLeft) {
    // 1.25 buffers: the refill of the first half at block 50 reaches the
    // end at byte 102400 of the second turn.
    auto voice = voiceOn(new PatternSource(BUFFER / 4 * 5 / 4));
    // The stream has 128000 frames, or 512000 bytes. The first fill takes 409600 of them, which
    // leaves 102400 for the refill.
    ASSERT_TRUE(voice->start(1.0f, 0.0f, false));
    EXPECT_FALSE(voice->hasEnded());
    for (int i = 0; i < 50; ++i) {
        ASSERT_TRUE(frame(*voice)) << i;
    }
    EXPECT_TRUE(voice->hasEnded());
    EXPECT_EQ(102400u, voice->endOffset());
    EXPECT_FALSE(bufferSilentFrom(*voice, HALF)) << "the second half still plays";
    for (int i = 50; i < 100; ++i) {
        ASSERT_TRUE(frame(*voice)) << i;
    }
    // The cursor wrapped into the first half: the second half, already
    // played, is silenced rather than heard again.
    EXPECT_TRUE(bufferSilentFrom(*voice, HALF));
    int frames = 100;
    // The end lies at byte 512000, which is 125 blocks. The 125th update returns false and is not
    // counted, hence 124. The limit of 1000 keeps a voice that never stops from hanging the test.
    while (frame(*voice) && frames < 1000) {
        ++frames;
    }
    EXPECT_EQ(124, frames);
    EXPECT_FALSE(voice->isPlaying());
}

TEST_F(StreamTest, LoopingShortStreamFillsTheBufferByPasses) {
    auto voice = voiceOn(new PatternSource(22050));
    ASSERT_TRUE(voice->start(1.0f, 0.0f, true));
    EXPECT_FALSE(voice->hasEnded());
    // Steps of 997 frames land at a different place in each pass of the stream. The buffer holds
    // more than four passes of 22050 frames, so the expected frame is taken modulo that length.
    for (std::uint32_t offset = 0; offset < BUFFER; offset += 4 * 997) {
        EXPECT_EQ(PatternSource::left((offset / 4) % 22050), bufferLeft(*voice, offset)) << offset;
    }
    // Two and a half turns of the buffer, so both halves are refilled more than once.
    for (int i = 0; i < 250; ++i) {
        ASSERT_TRUE(frame(*voice)) << i;
    }
    EXPECT_TRUE(voice->isPlaying());
}

TEST_F(StreamTest, RefillsTheHalfBehindTheCursor) {
    // Ten seconds is far more than the test plays, so the stream does not loop here and the frame
    // numbers simply go on rising.
    auto voice = voiceOn(new PatternSource(441000));
    ASSERT_TRUE(voice->start(1.0f, 0.0f, true));
    for (int i = 0; i < 50; ++i) {
        ASSERT_TRUE(frame(*voice));
    }
    // The cursor entered the second half: the first half holds what follows
    // the second.
    EXPECT_EQ(PatternSource::left(BUFFER / 4), bufferLeft(*voice, 0));
    EXPECT_EQ(PatternSource::left(HALF / 4), bufferLeft(*voice, HALF));
    for (int i = 0; i < 50; ++i) {
        ASSERT_TRUE(frame(*voice));
    }
    // One whole turn: the cursor wrapped and the second half was refilled.
    EXPECT_EQ(BUFFER, voice->bytesPlayed());
    EXPECT_NEAR(409600.0f / 176400.0f, voice->position(), 1e-5f);
    // The second refill starts where the first ended, at frame 102400 + 51200 = 153600.
    EXPECT_EQ(PatternSource::left((BUFFER + HALF) / 4), bufferLeft(*voice, HALF));
}

TEST_F(StreamTest, FailedRefillStopsTheVoiceAndLogsOnce) {
    auto* source = new PatternSource(441000);
    // The first fill is the one read that succeeds. The refill due when the cursor enters the
    // second half, at block 50, then fails.
    source->failAfter = 1;
    source->myName = "music/pattern.ogg";
    auto voice = voiceOn(source);
    ASSERT_TRUE(voice->start(1.0f, 0.0f, true));
    dwektest::LogCapture log;
    int frames = 0;
    while (frame(*voice) && frames < 1000) {
        ++frames;
    }
    // The 50th update is the one that fails, so 49 were counted.
    EXPECT_EQ(49, frames);
    EXPECT_FALSE(voice->isPlaying());
    EXPECT_TRUE(bufferSilentFrom(*voice, 0));
    // A further update returns false again without a second message; the line count below covers
    // this call as well.
    EXPECT_FALSE(voice->update());
    ASSERT_EQ(1u, log.lines().size());
    EXPECT_TRUE(
        log.contains("ERROR: sound::StreamVoice::update(): refill of music/pattern.ogg failed, stream stopped"));
}

TEST_F(StreamTest, FailedFirstFillLogsTheStream) {
    // Headers and the first audio page intact, the page after it damaged:
    // the file opens, the decoder finds a hole at once, and the first fill
    // fails.
    soundtest::OggLayout layout;
    layout.pagePerPacket = true;
    std::string ogg = oggFile(2, 44100, 44100, &layout);
    ASSERT_LT(layout.firstPageEnd + 10, ogg.size());
    // Ogg pages carry a checksum, so one changed byte makes the decoder drop the page, and the gap
    // shows as a hole. Exclusive or with a value other than 0 is certain to change the byte. The
    // assertion above keeps the index inside the file.
    ogg[layout.firstPageEnd + 10] = static_cast<char>(ogg[layout.firstPageEnd + 10] ^ 0x5A);
    files->files["damaged.ogg"] = ogg;
    struct Case {
        const char* name;
        bool inRam;
        bool loop;
    };
    const Case cases[] = {
        {"file, looping", false, true},
        {"file, once", false, false},
        {"memory, looping", true, true},
        {"memory, once", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Opening has to succeed in each case, from file and from memory, so that the failure
        // comes from start. A new voice is used each time.
        std::unique_ptr<sound::StreamVoice> voice(sound::locSystem->openStream("damaged.ogg", c.inRam));
        ASSERT_NE(nullptr, voice);
        dwektest::LogCapture log;
        EXPECT_FALSE(voice->start(1.0f, 0.0f, c.loop));
        EXPECT_FALSE(voice->isPlaying());
        // The whole list is compared, so a second message would fail the test as well.
        EXPECT_EQ(log.lines(),
                  (std::vector<std::string>{"ERROR: sound::StreamVoice::start(): first fill of damaged.ogg "
                                            "failed, stream not started"}));
    }
    EXPECT_EQ(0u, mixer->playingCount());
}

TEST_F(StreamTest, FadeInAndOut) {
    auto voice = voiceOn(new PatternSource(441000));
    ASSERT_TRUE(voice->start(0.0f, 0.0f, true));
    // The fade begins at 10 s and lasts 1 s. At 10.25 a quarter has passed, and a quarter of the
    // volume 0.8 is 0.2; past the end it stays at the full 0.8 and the fade is over.
    voice->setFade(10.0f, 1.0f, sound::StreamVoice::FADE_IN);
    ASSERT_TRUE(voice->updateVolume(10.25f, 0.8f));
    EXPECT_EQ(sound::toMillibels(0.2f), volumeOf(*voice));
    ASSERT_TRUE(voice->updateVolume(11.5f, 0.8f));
    EXPECT_EQ(sound::toMillibels(0.8f), volumeOf(*voice));
    EXPECT_FALSE(voice->isFading());

    voice->setFade(20.0f, 1.0f, sound::StreamVoice::FADE_OUT);
    // Fading out, three quarters have passed at 20.75 and a quarter of the volume is left.
    ASSERT_TRUE(voice->updateVolume(20.75f, 1.0f));
    EXPECT_EQ(sound::toMillibels(0.25f), volumeOf(*voice));
    // The end of a fade-out stops the voice, and the false result tells the caller so.
    EXPECT_FALSE(voice->updateVolume(21.5f, 1.0f));
    EXPECT_FALSE(voice->isPlaying());
}

TEST_F(StreamTest, StartIfIdleLeavesAPlayingVoice) {
    auto voice = voiceOn(new PatternSource(441000));
    ASSERT_TRUE(voice->startIfIdle(1.0f, 0.0f, true));
    render(10);
    EXPECT_FALSE(voice->startIfIdle(1.0f, 0.0f, true));
    DWORD cursor = 0;
    voice->buffer()->GetCurrentPosition(&cursor, nullptr);
    // Ten blocks of 4096 bytes: the refused second start has not moved the cursor back to 0.
    EXPECT_EQ(10u * 4096, cursor);
}

TEST_F(StreamTest, VorbisSourcesDecodeLengthsAndSeek) {
    files->files["tone.ogg"] = oggFile(2, 44100, 176400);  // 4 s
    files->files["mono.ogg"] = oggFile(1, 22050, 22050);   // 1 s
    struct Case {
        const char* name;
        const char* path;
        bool inRam;
        WORD channels;
        DWORD rate;
        std::uint32_t total;
    };
    const Case cases[] = {
        {"file, stereo", "tone.ogg", false, 2, 44100, 176400 * 4},
        {"memory, stereo", "tone.ogg", true, 2, 44100, 176400 * 4},
        {"memory, mono 22050", "mono.ogg", true, 1, 22050, 22050 * 2},
    };
    for (const Case& c : cases) {
        std::unique_ptr<sound::IStreamSource> source;
        if (c.inRam) {
            source.reset(sound::VorbisRAM::create(c.path));
        } else {
            source.reset(sound::VorbisFile::create(c.path));
        }
        ASSERT_NE(nullptr, source) << c.name;
        EXPECT_EQ(c.channels, source->myFormat.nChannels) << c.name;
        EXPECT_EQ(c.rate, source->myFormat.nSamplesPerSec) << c.name;
        EXPECT_EQ(c.channels * 2u, source->myFormat.nBlockAlign) << c.name;
        EXPECT_EQ(c.rate * c.channels * 2u, source->myFormat.nAvgBytesPerSec) << c.name;
        EXPECT_EQ(c.total, source->totalBytes()) << c.name;

        // More room than the stream fills, so the read has to stop by itself at the exact end and
        // still report success.
        std::vector<std::uint8_t> all(c.total + 4096);
        std::uint32_t got = 0;
        ASSERT_TRUE(source->read(all.data(), static_cast<std::uint32_t>(all.size()), got)) << c.name;
        EXPECT_EQ(c.total, got) << c.name;

        // 10 s in a stream of whole seconds lands on 10 mod length.
        ASSERT_TRUE(source->seek(10.0f)) << c.name;
        const double length = static_cast<double>(c.total) / (c.rate * c.channels * 2.0);
        // The 4 s stream lands on 2 s, byte 352800, and the 1 s stream on 0.
        const double expected = std::fmod(10.0, length) * c.rate * c.channels * 2.0;
        EXPECT_EQ(static_cast<std::uint32_t>(expected), source->tellBytes()) << c.name;

        // Looping reads run on across the end.
        ASSERT_TRUE(source->readLooping(all.data(), c.total)) << c.name;
    }
}

TEST_F(StreamTest, VorbisOpenFailures) {
    files->files["text.ogg"] = "this is not an ogg file at all, only text";
    files->files["empty.ogg"] = "";
    std::string ogg = oggFile(2, 44100, 44100);
    // The first 200 bytes stop inside the headers, so the file looks like Ogg at first but cannot
    // be opened as Vorbis.
    files->files["headers.ogg"] = ogg.substr(0, 200);
    for (const char* path : {"missing.ogg", "text.ogg", "empty.ogg", "headers.ogg"}) {
        EXPECT_EQ(nullptr, sound::VorbisRAM::create(path)) << path;
        EXPECT_EQ(nullptr, sound::VorbisFile::create(path)) << path;
    }
    // Both sources tried the missing name, yet it is recorded once. The other three files exist
    // and are not recorded, although they cannot be played.
    EXPECT_EQ(1u, files->myMissing.size());
    EXPECT_EQ(nullptr, sound::locSystem->openStream("missing.ogg", false));
}

TEST_F(StreamTest, MemorySeekNeverLetsAReadLeaveTheCopy) {
    files->files["tone.ogg"] = oggFile(1, 44100, 4410);
    const std::size_t size = files->files["tone.ogg"].size();
    std::unique_ptr<sound::VorbisRAM> source(sound::VorbisRAM::create("tone.ogg"));
    ASSERT_NE(nullptr, source);
    struct Case {
        const char* name;
        std::int64_t offset;
        int origin;
        int result;
        long tell;
        std::size_t readable;
    };
    const auto n = static_cast<std::int64_t>(size);
    // The cases run in this order on one source, and the last depends on the one before: that ends
    // by reading the last byte, so SEEK_CUR starts from n. A refused seek still moves the
    // position, as the tell values show, and reading there must give 0 bytes. The offset of 2^40
    // does not fit 32 bits.
    const Case cases[] = {
        {"start", 0, SEEK_SET, 0, 0, 16},
        {"before the start", -10, SEEK_SET, -1, -10, 0},
        {"exactly the end", 0, SEEK_END, -1, static_cast<long>(n), 0},
        {"past the end", 5, SEEK_END, -1, static_cast<long>(n + 5), 0},
        {"last byte", -1, SEEK_END, 0, static_cast<long>(n - 1), 1},
        {"far before", -(std::int64_t{1} << 40), SEEK_CUR, -1, static_cast<long>(n - (std::int64_t{1} << 40)), 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.result, sound::VorbisRAM::_memSeek(source.get(), c.offset, c.origin)) << c.name;
        EXPECT_EQ(c.tell, sound::VorbisRAM::_memTell(source.get())) << c.name;
        std::uint8_t buffer[16];
        EXPECT_EQ(c.readable, sound::VorbisRAM::_memRead(buffer, 1, sizeof buffer, source.get())) << c.name;
    }
}

TEST_F(StreamTest, LoopingReadOfAStreamThatYieldsNothingFails) {
    // The file opens whole; then everything after its first audio page (one
    // packet, which decodes to no samples) becomes unreadable. Going back to
    // the start still works, but each pass from there yields nothing.
    soundtest::OggLayout layout;
    layout.pagePerPacket = true;
    files->files["cut.ogg"] = oggFile(2, 44100, 44100, &layout);
    // The entry must exist before the file is opened, because the reader keeps a pointer to it.
    // This largest value cuts nothing off; lowering it later reaches the open reader.
    files->readLimit["cut.ogg"] = std::string::npos;
    std::unique_ptr<sound::VorbisFile> source(sound::VorbisFile::create("cut.ogg"));
    ASSERT_NE(nullptr, source);
    files->readLimit["cut.ogg"] = layout.firstPageEnd;
    ASSERT_TRUE(source->seek(0.0f));
    std::vector<std::uint8_t> buffer(4096);
    // It has to give up after a pass without data, since starting over again and again would never
    // fill the buffer.
    EXPECT_FALSE(source->readLooping(buffer.data(), static_cast<std::uint32_t>(buffer.size())));
}

TEST_F(StreamTest, StreamsPlayAtTheirOwnRate) {
    files->files["mono.ogg"] = oggFile(1, 22050, 44100);  // 2 s
    std::unique_ptr<sound::StreamVoice> voice(sound::locSystem->openStream("mono.ogg", true));
    ASSERT_NE(nullptr, voice);
    ASSERT_TRUE(voice->start(1.0f, 0.0f, true));
    // 22050 Hz: one output block moves the cursor by 512 frames.
    for (int i = 0; i < 43; ++i) {
        ASSERT_TRUE(frame(*voice));
    }
    // 43 blocks are 22016 frames at 22050 Hz, the same 0.998 s as 43 * 1024 frames of output at
    // 44100 Hz.
    EXPECT_NEAR(43.0f * 1024 / 44100, voice->position(), 1e-4f);
}

TEST_F(StreamTest, ChannelPlaysByName) {
    files->files["theme3.ogg"] = oggFile(2, 44100, 176400);
    files->files["theme4.ogg"] = oggFile(2, 44100, 176400);
    sound::Channel channel(1.0f, false);
    ASSERT_TRUE(channel.play("theme3.ogg", 0.5f));
    sound::StreamVoice* first = channel.current();
    ASSERT_NE(nullptr, first);
    for (int i = 0; i < 20; ++i) {
        render(1);
        // The name is asked for again in each frame, as a game loop would do it, and that must not
        // restart the stream.
        ASSERT_TRUE(channel.play("theme3.ogg", 0.5f));
        ASSERT_TRUE(channel.update(i / 60.0f, 0.5f));
    }
    // The same name keeps the one stream running.
    EXPECT_EQ(first, channel.current());
    EXPECT_NEAR(20.0f * 1024 / 44100, first->position(), 1e-4f);

    // A new name starts again from 0 s.
    ASSERT_TRUE(channel.play("theme4.ogg", 0.5f));
    ASSERT_NE(nullptr, channel.current());
    EXPECT_STREQ("theme4.ogg", channel.currentName().text());
    EXPECT_FLOAT_EQ(0.0f, channel.current()->position());
    // One buffer: the stream of the former name is gone, not merely stopped.
    EXPECT_EQ(1u, mixer->bufferCount());

    // Volume 0 stops the music and starts nothing.
    EXPECT_FALSE(channel.play("theme3.ogg", 0.0f));
    EXPECT_EQ(nullptr, channel.current());
    EXPECT_EQ(0u, channel.currentName().length());
    EXPECT_EQ(0u, mixer->bufferCount());

    // A missing file: false, and tried again next time.
    EXPECT_FALSE(channel.play("gone.ogg", 0.5f));
    EXPECT_FALSE(channel.play("gone.ogg", 0.5f));
    // One open each for theme3 and theme4 and two for the missing file. Repeating a name that
    // plays and asking at volume 0 opened nothing.
    EXPECT_EQ(4, files->opens);
    EXPECT_FALSE(channel.play(nullptr, 0.5f));
}

TEST_F(StreamTest, ChannelCrossfadeKeepsStep) {
    files->files["a.ogg"] = oggFile(2, 44100, 176400);
    files->files["b.ogg"] = oggFile(2, 44100, 176400);
    sound::Channel channel(1.0f, true);
    ASSERT_TRUE(channel.play("a.ogg", 1.0f));
    // 30 blocks take the first stream to about 0.7 s, so that a new stream starting from 0 would
    // be noticed below.
    render(30);
    ASSERT_TRUE(channel.update(0.0f, 1.0f));
    ASSERT_TRUE(channel.crossfade(1.0f, "b.ogg", true));
    ASSERT_NE(nullptr, channel.fading());
    ASSERT_NE(nullptr, channel.current());
    EXPECT_NEAR(channel.fading()->position(), channel.current()->position(), 0.001f);
    // While one fades out a further name waits its turn.
    ASSERT_TRUE(channel.crossfade(1.1f, "a.ogg", true));
    EXPECT_STREQ("b.ogg", channel.currentName().text());
    // The fade began at 1.0 s and is half over here, so b.ogg stays the current name.
    ASSERT_TRUE(channel.update(1.5f, 1.0f));
    EXPECT_STREQ("b.ogg", channel.currentName().text());
    // The fade-out ends (and stops its stream), the next update lets it go,
    // and the one after starts the queued name.
    ASSERT_TRUE(channel.update(2.5f, 1.0f));
    ASSERT_NE(nullptr, channel.fading());
    EXPECT_FALSE(channel.fading()->isPlaying());
    ASSERT_TRUE(channel.update(2.6f, 1.0f));
    EXPECT_EQ(nullptr, channel.fading());
    ASSERT_TRUE(channel.update(2.7f, 1.0f));
    EXPECT_STREQ("a.ogg", channel.currentName().text());
    channel.stop();
    // Stopping the channel frees its streams along with their buffers.
    EXPECT_EQ(0u, mixer->bufferCount());
}
