#pragma once
// Fixtures for the sound tests: an in-memory file system installed as the
// current one, wav and Ogg Vorbis files made in code, and a sound system on
// a mixer the test renders by hand.

#include "fs/IFileSystemImpl.h"
#include "platform/audio/DirectSound.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class Mixer;
}

namespace soundtest {

// Files by name; a missing file is recorded when asked. Reads of a file can
// be cut off after a given number of bytes to imitate damaged input; the
// limit applies to open readers too.
class MemoryFileSystem : public fs::IFileSystemImpl {
public:
    std::map<std::string, std::string> files;
    std::map<std::string, std::size_t> readLimit;
    int opens = 0;

    std::uint32_t timeStamp() override { return 0; }
    bool exists(const char* path) override { return files.count(path) != 0; }
    fs::Stat stat(const char* path) override;
    fs::IRead* openBinary(const char* path, bool recordMissing) override;
    void list(const char*, const char*, fs::Directory&) override {}
};

// A RIFF/WAVE file: "fmt " (16 bytes unless cut), extra chunks and "data".
struct WavChunk {
    std::string id;
    std::string data;
};
std::string wavFile(const std::vector<WavChunk>& chunks);
std::string fmtChunk(std::uint16_t channels, std::uint32_t rate, std::uint16_t bits);
// 16-bit samples as little-endian bytes.
std::string pcm16(const std::vector<std::int16_t>& samples);

// An Ogg Vorbis file of the given length with a quiet tone. The layout, when
// given, can ask for one audio packet per page and receives where the header
// pages and the first audio page end.
struct OggLayout {
    bool pagePerPacket = false;
    std::size_t headerBytes = 0;
    std::size_t firstPageEnd = 0;
};
std::string oggFile(int channels, long rate, long frames, OggLayout* layout = nullptr);

// Installs a MemoryFileSystem as the current file system and a capture
// mixer for the sound device; removes both (and any sound system) after.
class SoundTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Creates the sound system on the capture mixer.
    void createSystem();
    // Renders whole blocks of output.
    void render(std::uint32_t blocks, std::uint32_t frames = 1024);

    MemoryFileSystem* files = nullptr;
    std::shared_ptr<platform::Mixer> mixer;
};

}  // namespace soundtest
