/*
 * Checks how the background drone is chosen, opened, kept and dropped. The fixture tests call
 * Drone::update by hand with a state, a sound system and a running flag, and read the outcome from
 * the stream pointer, the count of file opens or the captured log. The sound files live in an
 * in-memory map, so a test can remove, damage or restore one between two updates.
 */
#include "AudioFixtures.h"

#include "model/State.h"
#include "sound/StreamVoice.h"
#include "sound/System.h"
#include "support/LogCapture.h"
#include "vc/audio/Drone.h"

#include <gtest/gtest.h>

#include <string>

using audiotest::AudioTest;
using dwek::vc::Drone;

namespace {

class DroneTest : public AudioTest {};

// Counts lines, not occurrences: a line that names the file twice still adds one.
int linesNaming(const dwektest::LogCapture& log, const std::string& name) {
    int n = 0;
    for (const std::string& line : log.lines()) {
        n += line.find(name) != std::string::npos ? 1 : 0;
    }
    return n;
}

TEST(DroneTable, SeedPicksTheFileModuloEighteen) {
    struct Case {
        std::uint32_t seed;
        const char* file;
    };
    // The remainder picks the file: 19 gives 1, 18 * 7 + 15 gives 15, and the largest 32-bit seed,
    // 4294967295 = 18 * 238609294 + 3, gives 3.
    const Case cases[] = {{0, "drone/deep_air_drone.ogg"},
                          {19, "drone/dread_drone.ogg"},
                          {17, "drone/sweep_drone.ogg"},
                          {18 * 7 + 15, "drone/simple_drone_pulse_1s_40hz.ogg"},
                          {4294967295u, "drone/eerie_room_drone.ogg"}};
    for (const Case& c : cases) {
        EXPECT_STREQ(c.file, Drone::fileFor(c.seed)) << c.seed;
    }
}

TEST_F(DroneTest, DroneOpensTheSeedsFileAndLoopsItWhileRunning) {
    createSystem();
    files->files["drone/dread_drone.ogg"] = soundtest::oggFile(2, 44100, 44100);
    dwek::model::State state;
    state.mySeed = 19;
    Drone drone;

    drone.update(state, sound::locSystem, false, 0.5f);
    EXPECT_EQ(nullptr, drone.myStream);

    drone.update(state, sound::locSystem, true, 0.5f);
    ASSERT_NE(nullptr, drone.myStream);
    EXPECT_TRUE(drone.myStream->isPlaying());
    sound::StreamVoice* stream = drone.myStream;
    for (int i = 0; i < 120; ++i) {
        state.myTick += 1;
        render(1);
        drone.update(state, sound::locSystem, true, 0.5f);
    }
    // The pointer must still be the one from the first running update, so looping may not reopen
    // the stream.
    EXPECT_EQ(stream, drone.myStream);
    EXPECT_TRUE(drone.myStream->isPlaying());
    EXPECT_GT(drone.myStream->bytesPlayed(), 0u);

    // The mission ended: the stream goes.
    drone.update(state, sound::locSystem, false, 0.5f);
    EXPECT_EQ(nullptr, drone.myStream);
}

TEST_F(DroneTest, DroneWithoutADeviceIsNeverCreated) {
    files->files["drone/dread_drone.ogg"] = soundtest::oggFile(2, 44100, 4410);
    dwek::model::State state;
    state.mySeed = 19;
    Drone drone;
    drone.update(state, nullptr, true, 0.5f);
    EXPECT_EQ(nullptr, drone.myStream);
    // The file is present here, so zero opens shows that a null system ends the update before the
    // file is touched.
    EXPECT_EQ(0, files->opens);
}

TEST_F(DroneTest, MissingDroneIsRetriedEveryFrameButLoggedOnceUntilItOpens) {
    createSystem();
    dwek::model::State state;
    state.mySeed = 2;  // drone/drone1.ogg
    Drone drone;
    dwektest::LogCapture log;
    for (int i = 0; i < 5; ++i) {
        drone.update(state, sound::locSystem, true, 0.5f);
        EXPECT_EQ(nullptr, drone.myStream);
    }
    EXPECT_EQ(5, files->opens);
    EXPECT_EQ(1, linesNaming(log, "drone/drone1.ogg"));

    // Another missing file is a name of its own.
    state.mySeed = 3;
    drone.update(state, sound::locSystem, true, 0.5f);
    EXPECT_EQ(1, linesNaming(log, "drone/eerie_room_drone.ogg"));

    // A damaged file fails the same way.
    files->files["drone/drone1.ogg"] = "OggS but not really";
    state.mySeed = 2;
    drone.update(state, sound::locSystem, true, 0.5f);
    // The count stays at one although another name failed in between, so remembering just the last
    // failed name would not be enough.
    EXPECT_EQ(1, linesNaming(log, "drone/drone1.ogg"));

    files->files["drone/drone1.ogg"] = soundtest::oggFile(2, 44100, 4410);
    drone.update(state, sound::locSystem, true, 0.5f);
    ASSERT_NE(nullptr, drone.myStream);
    EXPECT_TRUE(drone.myStream->isPlaying());

    // Once it opened, a later failure is worth a line again.
    drone.destroy();
    // The stream is already destroyed at this point; a drone still holding it would have no reason
    // to open the file again.
    files->files.erase("drone/drone1.ogg");
    drone.update(state, sound::locSystem, true, 0.5f);
    EXPECT_EQ(2, linesNaming(log, "drone/drone1.ogg"));
}

}  // namespace
