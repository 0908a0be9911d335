// Per-frame cost of the game's sound object in a crowded mission: 128
// beasts, a breach open, the countdown running, a download under way, doors
// and shields moving, a blocked sentry and low ammunition, so that every
// loop, the klaxon, the announcer's hum and all eight music layers run.
// Then the mixer rendering all of those voices at once, as a percentage of
// real time per 1024-frame block. The samples live in a file system in
// memory; the mission's drone file is left out (the benchmark has no Ogg
// encoder), so the drone is looked for and not found every frame.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "fs/FileSystem.h"
#include "fs/IFileSystemImpl.h"
#include "fs/IRead.h"
#include "fs/Stat.h"
#include "model/BeastBase.h"
#include "model/Breaches.h"
#include "model/Character.h"
#include "model/Core.h"
#include "model/Door.h"
#include "model/Grid.h"
#include "model/Seeker.h"
#include "model/Sentry.h"
#include "model/State.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/SoundDevice.h"
#include "sound/Bank.h"
#include "sound/System.h"
#include "sound/Voice.h"
#include "vc/audio/Sound.h"
#include "vc/audio/SoundSlots.h"
#include "vc/flow/Settings.h"

namespace {

// A read-only stream over a string held elsewhere. It keeps a reference and a position of its own,
// so several readers can share one string, but the string must outlive them all.
class MemoryRead : public fs::IRead {
public:
    explicit MemoryRead(const std::string& bytes) : myBytes(bytes) {}
    std::FILE* file() override { return nullptr; }
    // A short read returns false, yet the bytes that were there have been copied and the position
    // has moved to the end.
    bool readExact(void* buffer, std::size_t n) override { return read(buffer, n) == n; }
    std::size_t read(void* buffer, std::size_t n) override {
        // Cuts the request to what is left: at position 8 of 10 bytes, a request for 4 copies 2.
        // The subtraction cannot wrap, because seek refuses any position past the end and read
        // stops at it.
        n = std::min(n, myBytes.size() - myPos);
        std::memcpy(buffer, myBytes.data() + myPos, n);
        myPos += n;
        return n;
    }
    bool seek(std::int64_t offset, int origin) override {
        // Origin 0 counts from the start, 1 from the current position and any other value from the
        // end, so offset -4 from the end of 100 bytes lands on 96.
        const std::int64_t base = origin == 0   ? 0
                                  : origin == 1 ? static_cast<std::int64_t>(myPos)
                                                : static_cast<std::int64_t>(myBytes.size());
        const std::int64_t to = base + offset;
        // The end itself is a valid target. A target outside the string leaves the position as it
        // was.
        if (to < 0 || to > static_cast<std::int64_t>(myBytes.size())) {
            return false;
        }
        myPos = static_cast<std::size_t>(to);
        return true;
    }
    std::int64_t tell() override { return static_cast<std::int64_t>(myPos); }
    // True as soon as the position reaches the end, without a read having to fail first as with
    // stdio.
    bool eof() override { return myPos >= myBytes.size(); }
    std::uint32_t size() override { return static_cast<std::uint32_t>(myBytes.size()); }

private:
    const std::string& myBytes;
    std::size_t myPos = 0;
};

class MemoryFiles : public fs::IFileSystemImpl {
public:
    // Path to contents, matched exactly, case included. Readers refer straight to the stored
    // strings; adding entries to a map does not move them, but erasing or replacing one would pull
    // the data from under its reader.
    std::map<std::string, std::string> myFiles;
    std::uint32_t timeStamp() override { return 0; }
    bool exists(const char* path) override { return myFiles.count(path) != 0; }
    fs::Stat stat(const char*) override { return fs::Stat{}; }
    // Gives a new reader starting at position 0, or null for a name that is not in the map, which
    // is how the missing drone file shows itself.
    fs::IRead* openBinary(const char* path, bool) override {
        auto it = myFiles.find(path);
        return it != myFiles.end() ? new MemoryRead(it->second) : nullptr;
    }
    void list(const char*, const char*, fs::Directory&) override {}
};

// Appends the low byte first whatever the host's byte order: 44100 is 0xAC44 and goes out as 44 AC
// 00 00.
void putU32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    }
}

void putU16(std::string& out, std::uint16_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
}

// Half a second of a 16-bit stereo 44.1 kHz saw tone.
std::string wav(int tone) {
    const std::uint32_t frames = 22050;
    std::string out = "RIFF";
    // 22050 frames of 4 bytes are 88200 bytes of data, so the RIFF size is 88236.
    putU32(out, 36 + frames * 4);
    out += "WAVEfmt ";
    putU32(out, 16);
    putU16(out, 1);
    putU16(out, 2);
    putU32(out, 44100);
    putU32(out, 176400);
    putU16(out, 4);
    putU16(out, 16);
    out += "data";
    putU32(out, frames * 4);
    for (std::uint32_t i = 0; i < frames * 2; ++i) {
        // The saw runs from -2000 to 1999. The outer cast turns a negative value into its two's
        // complement bits for putU16: -2000 becomes 0xF830, written as 30 F8.
        putU16(out, static_cast<std::uint16_t>(
                        static_cast<std::int16_t>((i * static_cast<std::uint32_t>(tone)) % 4000) - 2000));
    }
    return out;
}

// Cell 544: column 16 of row 16, counting 33 cells to a row. The cells below are placed relative
// to it, one step being 1 sideways and 33 to the next row.
constexpr std::uint32_t HERO_CELL = 16 + 33 * 16;

// The settings record reads and makes the per-user folder: keep it in the
// temporary folder.
struct TempUserFolder {
    TempUserFolder() {
        const std::filesystem::path dir = std::filesystem::temp_directory_path() / "dwek_bench_sound_user";
        std::filesystem::create_directories(dir);
        // Overwrites any value already set, and it stays set for the rest of the process.
        setenv("XDG_DATA_HOME", dir.c_str(), 1);
    }
};

// The sound object over a capture mixer with every sample loaded, and a
// mission in which every loop's condition holds.
struct Crowd {
    std::shared_ptr<platform::Mixer> mixer = std::make_shared<platform::Mixer>();
    // Handed to fs::locImpl in the constructor and given up through fs::releaseImpl in the
    // destructor, so it is not deleted here.
    MemoryFiles* files = new MemoryFiles();
    // Must stay above settings: members are built in the order they are declared, and the folder
    // has to be redirected before the Settings constructor runs.
    TempUserFolder folder;
    dwek::vc::Settings settings;
    // Takes a pointer to settings, which is declared earlier and therefore outlives it.
    std::unique_ptr<dwek::vc::Sound> sound;
    dwek::model::State state;
    dwek::model::Character character;
    bool ok = false;

    Crowd() {
        settings.myNoSave = true;
        // Drops the file system installed so far before the one in memory takes its place.
        fs::releaseImpl();
        fs::locImpl = files;
        platform::SoundDevice::setCaptureMixer(mixer);
        int tone = 3;
        for (std::uint32_t i = 0; i < dwek::vc::slot::COUNT; ++i) {
            // The tone goes up by one per file, so each file holds a different saw. The map has to
            // be filled before sound->init below, which works over this file system.
            files->myFiles[std::string("sound/") + dwek::vc::slot::name(i) + ".wav"] = wav(tone++);
        }
        for (const char* file : dwek::vc::Sound::DETECT_FILES) {
            files->myFiles[file] = wav(tone++);
        }
        files->myFiles[dwek::vc::Sound::BREATHE_FILE] = wav(tone++);
        files->myFiles[dwek::vc::Sound::CONSOLE_FILE] = wav(tone++);
        for (std::uint32_t i = 0; i < dwek::vc::Adrenaline::LAYERS; ++i) {
            files->myFiles[dwek::vc::Adrenaline::layerFile(i)] = wav(tone++);
        }
        sound = std::make_unique<dwek::vc::Sound>(&settings);
        if (!sound->init(nullptr)) {
            return;
        }

        const float timing[4] = {1.0f, 2.0f, 3.0f, 4.0f};
        auto runtime = std::make_unique<dwek::model::Breaches>(timing, 1);
        // Both times lie before the 20 s at which the mission clock is set below. The download
        // start of 19 is chosen the same way: it has been running for 1 s.
        runtime->myTimes.myCountdownStart = 10.0f;
        runtime->myTimes.myShieldTime = 15.0f;
        state.myRuntime = std::move(runtime);
        state.myTick = 1200;  // 20 s: the shields rise, the countdown runs
        state.myGrid.myReactor = HERO_CELL + 2;
        // The open breach lies four rows from the hero, at cell 544 + 132 = 676.
        dwek::model::BREACH_TIMERS[HERO_CELL + 33 * 4] = std::make_unique<float>(100.0f);
        const core::Vec3f centre = dwek::model::cellCenter(HERO_CELL);
        character.myAmmo[0] = 100;
        dwek::model::Hero& hero = state.myHeroes[0];
        hero.myCharacter = &character;
        hero.myPosition = centre;
        hero.myDownloadStart = 19.0f;
        // Sixteen columns by eight rows, 12 units apart, around the hero: x runs from -90 to 90
        // and z from -40 to 44 relative to his cell's centre. The pointers are not kept; the
        // destructor removes the beasts through BeastBase::deleteAll.
        for (int i = 0; i < 128; ++i) {
            const float x = static_cast<float>(i % 16) * 12.0f - 90.0f;
            const float z = static_cast<float>(i / 16) * 12.0f - 40.0f;
            dwek::model::Seeker::create(core::Vec3f{centre.x + x, 0.0f, centre.z + z});
        }
        // A ship's worth of cores and doors; a few doors move.
        for (std::uint32_t i = 0; i < 24; ++i) {
            auto core = std::make_unique<dwek::model::Core>();
            // Cells 40, 77, 114 up to 891, all different, and none of them is the 545 used for the
            // near core, so no core replaces another in the map.
            core->myCell = 40 + i * 37;
            core->myKind = static_cast<std::uint8_t>(i % 3);
            core->myPosition = dwek::model::cellCenter(core->myCell);
            // std::move is only a cast, so core can still be read for the index; ownership passes
            // in the assignment.
            dwek::model::CORES[core->myCell] = std::move(core);
        }
        auto near = std::make_unique<dwek::model::Core>();
        near->myCell = HERO_CELL + 1;
        near->myPosition = dwek::model::cellCenter(near->myCell);
        dwek::model::CORES[near->myCell] = std::move(near);
        for (std::uint32_t i = 0; i < 60; ++i) {
            auto door = std::make_unique<dwek::model::Door>();
            door->myWord = 100 + i * 15;
            // Every seventh door, from i = 0 to i = 56, stands half open: nine of the sixty.
            door->myOpen = i % 7 == 0 ? 0.5f : 1.0f;
            dwek::model::DOORS[door->cell()] = std::move(door);
        }
        for (std::uint32_t i = 0; i < 8; ++i) {
            // A line of sentries one column from the hero, each a row further on: cells 543, 510
            // down to 312. The fourth, at 444, is the blocked one.
            auto sentry = std::make_unique<dwek::model::Sentry>(HERO_CELL - 1 - i * 33);
            sentry->myBlockedByHero = i == 3;
            dwek::model::SENTRIES[sentry->myCell] = std::move(sentry);
        }
        sound->typing(true);
        ok = true;
    }
    ~Crowd() {
        // The sound object goes first, while the mixer and the files it was set up with are still
        // installed. The beasts, timers, cores, doors and sentries live in shared program-wide
        // containers, so without clearing them the next Crowd would start with this one's.
        sound.reset();
        dwek::model::BeastBase::deleteAll();
        dwek::model::BREACH_TIMERS.clear();
        dwek::model::CORES.clear();
        dwek::model::DOORS.clear();
        dwek::model::SENTRIES.clear();
        platform::SoundDevice::setCaptureMixer(nullptr);
        fs::releaseImpl();
    }
};

void BM_SoundUpdateCrowdedMission(benchmark::State& state) {
    Crowd crowd;
    if (!crowd.ok) {
        state.SkipWithError("cannot set up the sound object");
        return;
    }
    // Only this time advances, by a sixtieth of a second per call. The loop leaves the mission's
    // tick at 1200, so the conditions set up in Crowd are not run past.
    float gui = 100.0f;
    for (auto _ : state) {
        crowd.sound->update(&crowd.state, 0, gui, false);
        gui += 1.0f / 60.0f;
    }
    state.counters["voices_playing"] = static_cast<double>(crowd.mixer->playingCount());
}
BENCHMARK(BM_SoundUpdateCrowdedMission);

void BM_MixCrowdedMission(benchmark::State& state) {
    Crowd crowd;
    if (!crowd.ok) {
        state.SkipWithError("cannot set up the sound object");
        return;
    }
    // One update starts the loops that the mission calls for; the loop below then fills in the
    // slots still silent.
    crowd.sound->update(&crowd.state, 0, 100.0f, false);
    // Every one-shot too, so that every effect slot sounds at once.
    for (std::uint32_t i = 0; i < dwek::vc::slot::COUNT; ++i) {
        if (!sound::locSystem->slot(i)->isPlaying()) {
            // Looping, so that a half-second sample does not run out while the mixer is being
            // timed and lighten the load.
            sound::locSystem->slot(i)->pickVoice()->playLooping(0.5f, 0.0f, 1.0f);
        }
    }
    std::vector<std::int16_t> out(platform::Mixer::BLOCK_FRAMES * 2);
    double seconds = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        crowd.mixer->render(out.data(), platform::Mixer::BLOCK_FRAMES);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        benchmark::DoNotOptimize(out.data());
    }
    const double block = static_cast<double>(platform::Mixer::BLOCK_FRAMES) / platform::Mixer::RATE;
    // Render time over playing time: 0.5 s for 100 blocks of 0.02 s each would be 25 percent.
    // Above 100 the mixer could not keep up.
    state.counters["percent_of_realtime"] = 100.0 * seconds / (static_cast<double>(state.iterations()) * block);
    state.counters["voices_playing"] = static_cast<double>(crowd.mixer->playingCount());
}
BENCHMARK(BM_MixCrowdedMission);

}  // namespace

BENCHMARK_MAIN();
