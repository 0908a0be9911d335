/*
 * Builds sound files in memory and gives the sound code a file system and a mixer under the test's
 * control. SetUp installs both, and the test then puts bytes from wavFile or oggFile into the file
 * map under a name. When the sound code opens that name, it gets a MemoryRead with its own copy of
 * the bytes and a pointer to the file's read limit. Sound moves on when render is called, not with
 * the clock. TearDown takes things apart in the order of their use: sound system, capture mixer,
 * file system.
 */
#include "SoundFixtures.h"

#include "fs/FileSystem.h"
#include "fs/IRead.h"
#include "fs/Stat.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/SoundDevice.h"
#include "sound/System.h"

#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstring>

namespace soundtest {

namespace {

// A reader over its own copy of a file's bytes, so later changes to the file map do not reach it.
// The limit is different: it is looked up through the pointer on each read, so a change acts on an
// open reader, and the map entry must outlive the reader. Null means no limit. Size, seek and eof
// ignore the limit.
class MemoryRead : public fs::IRead {
public:
    MemoryRead(std::string bytes, const std::size_t* limit) : myBytes(std::move(bytes)), myLimit(limit) {}
    std::FILE* file() override { return nullptr; }
    // On a short read the bytes that were there have still been copied and the position has moved,
    // although the result is false.
    bool readExact(void* buffer, std::size_t n) override { return read(buffer, n) == n; }
    std::size_t read(void* buffer, std::size_t n) override {
        const std::size_t end = myLimit != nullptr ? std::min(myBytes.size(), *myLimit) : myBytes.size();
        // The position may lie beyond a limit, by a seek or because the limit was lowered. Without
        // this test the subtraction below would wrap around to a huge count. With 100 bytes, a
        // limit of 40 and position 30, a read of 16 gives 10 and the next gives 0.
        if (myPos >= static_cast<std::int64_t>(end)) {
            return 0;
        }
        n = std::min(n, end - static_cast<std::size_t>(myPos));
        std::memcpy(buffer, myBytes.data() + myPos, n);
        myPos += static_cast<std::int64_t>(n);
        return n;
    }
    bool seek(std::int64_t offset, int origin) override {
        const std::int64_t base = origin == 0 ? 0 : origin == 1 ? myPos : static_cast<std::int64_t>(myBytes.size());
        const std::int64_t to = base + offset;
        // The position just behind the last byte is allowed. A refused seek leaves the old
        // position in place.
        if (origin < 0 || origin > 2 || to < 0 || to > static_cast<std::int64_t>(myBytes.size())) {
            return false;
        }
        myPos = to;
        return true;
    }
    std::int64_t tell() override { return myPos; }
    // True as soon as the position reaches the full size, without a failed read first. At a read
    // limit it stays false while read returns 0.
    bool eof() override { return myPos >= static_cast<std::int64_t>(myBytes.size()); }
    std::uint32_t size() override { return static_cast<std::uint32_t>(myBytes.size()); }

private:
    std::string myBytes;
    const std::size_t* myLimit;
    std::int64_t myPos = 0;
};

void putU16(std::string& out, std::uint16_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
}

// Low byte first, whatever the byte order of the machine.
void putU32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    }
}

}  // namespace

fs::Stat MemoryFileSystem::stat(const char* path) {
    // A missing file gives the zeroed record, the same size as an empty one.
    fs::Stat s{};
    auto it = files.find(path);
    if (it != files.end()) {
        s.mySize = static_cast<std::uint32_t>(it->second.size());
    }
    return s;
}

fs::IRead* MemoryFileSystem::openBinary(const char* path, bool recordMissing) {
    // Counts attempts, failed ones included, so a test can tell whether a name was tried again.
    ++opens;
    auto it = files.find(path);
    if (it == files.end()) {
        if (recordMissing) {
            myMissing.insert(core::String(path));
        }
        return nullptr;
    }
    // The address of the map entry is handed over, not its value. A file without an entry at this
    // moment stays unlimited for this reader, even if a limit is added later.
    auto limit = readLimit.find(path);
    return new MemoryRead(it->second, limit != readLimit.end() ? &limit->second : nullptr);
}

std::string fmtChunk(std::uint16_t channels, std::uint32_t rate, std::uint16_t bits) {
    std::string f;
    // Bytes in one frame: 2 channels of 16 bits make 4, and at 44100 Hz the byte rate becomes
    // 176400.
    const std::uint16_t align = static_cast<std::uint16_t>(channels * bits / 8);
    putU16(f, 1);
    putU16(f, channels);
    putU32(f, rate);
    putU32(f, rate * align);
    putU16(f, align);
    putU16(f, bits);
    return f;
}

std::string pcm16(const std::vector<std::int16_t>& samples) {
    std::string out;
    for (std::int16_t s : samples) {
        putU16(out, static_cast<std::uint16_t>(s));
    }
    return out;
}

std::string wavFile(const std::vector<WavChunk>& chunks) {
    std::string body = "WAVE";
    for (const WavChunk& c : chunks) {
        body += c.id;
        putU32(body, static_cast<std::uint32_t>(c.data.size()));
        body += c.data;
        // Chunks start at even offsets. The padding byte is not part of the chunk's own size but
        // does count in the RIFF size, which leaves out the first 8 bytes: a 16-byte and a 3-byte
        // chunk give 4 + 24 + 12 = 40.
        if (c.data.size() % 2 != 0) {
            body.push_back('\0');
        }
    }
    std::string out = "RIFF";
    putU32(out, static_cast<std::uint32_t>(body.size()));
    return out + body;
}

// Encodes a 440 Hz tone with libvorbis. Samples go in by blocks, drain turns what the encoder has
// ready into packets, and writePage appends finished Ogg pages to the result. Settings that the
// encoder refuses give an empty string.
std::string oggFile(int channels, long rate, long frames, OggLayout* layout) {
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, channels, rate, 0.1f) != 0) {
        vorbis_info_clear(&vi);
        return std::string();
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block vb;
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 1234);

    std::string out;
    auto writePage = [&](const ogg_page& page) {
        out.append(reinterpret_cast<const char*>(page.header), static_cast<std::size_t>(page.header_len));
        out.append(reinterpret_cast<const char*>(page.body), static_cast<std::size_t>(page.body_len));
    };
    ogg_packet header, comments, codebooks;
    vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &codebooks);
    ogg_page page;
    // Flushing closes the header pages even when they are not full, so that audio begins on a page
    // of its own, as Vorbis requires.
    while (ogg_stream_flush(&os, &page) != 0) {
        writePage(page);
    }
    if (layout != nullptr) {
        layout->headerBytes = out.size();
    }
    const bool pagePerPacket = layout != nullptr && layout->pagePerPacket;

    auto drain = [&]() {
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&vd, &packet) == 1) {
                ogg_stream_packetin(&os, &packet);
                // Flushing after each packet gives it its own page, and the pageout below then
                // finds nothing left. firstPageEnd is set while it is 0, so a layout used a second
                // time would keep its old value.
                if (pagePerPacket) {
                    while (ogg_stream_flush(&os, &page) != 0) {
                        writePage(page);
                    }
                    if (layout->firstPageEnd == 0) {
                        layout->firstPageEnd = out.size();
                    }
                }
                while (ogg_stream_pageout(&os, &page) != 0) {
                    writePage(page);
                }
            }
        }
    };
    const long step = 4096;
    for (long done = 0; done < frames; done += step) {
        // The last block may be shorter: 4410 frames go in as 4096 and 314.
        const long n = std::min(step, frames - done);
        float** buffer = vorbis_analysis_buffer(&vd, static_cast<int>(n));
        for (long i = 0; i < n; ++i) {
            // The phase comes from the position in the whole file, so the tone runs on without a
            // jump between blocks.
            const float v = 0.25f * static_cast<float>(std::sin(2.0 * M_PI * 440.0 * static_cast<double>(done + i) /
                                                                static_cast<double>(rate)));
            for (int c = 0; c < channels; ++c) {
                buffer[c][i] = v;
            }
        }
        vorbis_analysis_wrote(&vd, static_cast<int>(n));
        drain();
    }
    // Zero samples tell the encoder that the stream ends here. It then hands out the blocks it was
    // holding back, and the last page carries the exact length.
    vorbis_analysis_wrote(&vd, 0);
    drain();
    while (ogg_stream_flush(&os, &page) != 0) {
        writePage(page);
    }
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    // The info goes last, because the encoder state was set up on it.
    vorbis_info_clear(&vi);
    return out;
}

void SoundTest::SetUp() {
    files = new MemoryFileSystem();
    // The former file system has to be released before the pointer to it is overwritten.
    fs::releaseImpl();
    fs::locImpl = files;
    mixer = std::make_shared<platform::Mixer>();
    platform::SoundDevice::setCaptureMixer(mixer);
}

void SoundTest::TearDown() {
    sound::System::destroy();
    platform::SoundDevice::setCaptureMixer(nullptr);
    fs::releaseImpl();
    // The file system is given up through releaseImpl and not deleted here; this pointer would
    // otherwise be left dangling.
    files = nullptr;
}

void SoundTest::createSystem() {
    // A failed ASSERT leaves just this function. When it is called from a SetUp, gtest then skips
    // the test body.
    ASSERT_TRUE(sound::System::create(nullptr));
    ASSERT_NE(nullptr, sound::locSystem);
    ASSERT_NE(nullptr, sound::locSystem->device());
}

void SoundTest::render(std::uint32_t blocks, std::uint32_t frames) {
    // Two samples per frame, for stereo. Each block overwrites the one before: the point is to
    // move the play cursors, not to keep the sound.
    std::vector<std::int16_t> out(frames * 2);
    for (std::uint32_t i = 0; i < blocks; ++i) {
        mixer->render(out.data(), frames);
    }
}

}  // namespace soundtest
