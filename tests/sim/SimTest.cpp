/*
 * Tests the mission simulator in two ways: inside this process through MissionRunner, and as the
 * dwek-sim program started by runTool. A simulation test loads the flag table, starts a runner
 * with a seed and a mission, feeds it input for some ticks, then reads the trace lines, the result
 * and the character lines. A further call to run goes on from the tick already reached, so the
 * ticks in a script count from the mission's start. leaveShip builds such a script while playing
 * it, and scriptText turns it into text for the tool to replay.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "model/CellClasses.h"
#include "model/Core.h"
#include "model/Crawlers.h"
#include "model/Door.h"
#include "model/Hero.h"
#include "model/Seeker.h"
#include "tests/support/Command.h"
#include "tests/support/TempDir.h"
#include "tools/sim/InputScript.h"
#include "tools/sim/MissionRunner.h"

namespace dwek::sim {
namespace {

using namespace dwek::model;

// The path is built from DWEK_SOURCE_DIR, so the result does not hang on the directory the test
// program was started in.
bool loadTable() {
    return loadFlagInfo(DWEK_SOURCE_DIR "/data/flaginfo.txt", true);
}

// Runs the tool through a shell command line and returns its standard output split into lines.
// Error output is dropped, so a refusal shows up in the exit status alone, which is stored when
// the caller passes a pointer for it.
std::vector<std::string> runTool(const std::string& args, int* status = nullptr) {
    const testsupport::CommandRun run =
        testsupport::runCommand(std::string(DWEK_BINARY_DIR) + "/tools/dwek-sim " + args + " 2>/dev/null");
    if (status) {
        *status = run.status;
    }
    return testsupport::linesOf(run.out);
}

std::string writeFile(const testsupport::TempDir& dir, const char* name, const std::string& text) {
    const std::string path = dir.path() + "/" + name;
    // Binary mode keeps the bytes exactly as given, line ends included.
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
    return path;
}

// Counts lines, not occurrences. The space put before the name ties the match to the start of a
// word, after the tick number; a longer event name with the same beginning would be counted too.
size_t countEvent(const std::vector<std::string>& trace, const std::string& event) {
    size_t n = 0;
    for (const std::string& line : trace) {
        if (line.find(" " + event) != std::string::npos) {
            ++n;
        }
    }
    return n;
}

// Walks from the start cell up to the closed airlock, opens it at its
// start-side panel, waits for it and walks through into the ship. Returns
// the input it gave.
InputScript leaveShip(MissionRunner& runner) {
    const State& state = runner.myModel.myState;
    const Grid& grid = state.myGrid;
    const Door* airlock = grid.myAirlock;
    const core::Vec3f toDoor = cellCenter(airlock->cell()) - cellCenter(grid.startCell());
    // Yaw is measured from +z towards +x, hence x before z: a door straight along +x gives a
    // quarter turn, about 1.571.
    const float walkYaw = std::atan2(toDoor.x, toDoor.z);
    InputScript script;
    // Forward is held from tick 1 until the entry at tick 60 lets go. The other 20 of the 80 ticks
    // pass without a button pressed.
    script.myEntries.push_back({1, Hero::IN_FORWARD, true, 0.0f, walkYaw});
    script.myEntries.push_back({60, 0, true, 0.0f, walkYaw});
    runner.run(80, script);

    // The top bit of myStart picks the door side: bit set gives side 0, bit clear gives side 1.
    const uint32_t side = 1u - (grid.myStart >> 31);
    const core::Vec3f panel = airlock->panelPosition(side) + core::Vec3f{0.0f, 2.0f, 0.0f};
    const core::Vec3f d = panel - state.myHeroes[0].eyePosition();
    const float yaw = std::atan2(d.x, d.z);
    // The horizontal distance is the second argument, so a panel above eye level gives a positive
    // pitch.
    const float pitch = std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z));
    // state is a reference into the runner, so this is the tick reached after the first run. The
    // new entries have to lie after it, and in rising order, since the parser refuses a script
    // whose ticks go backwards.
    const uint32_t t = state.myTick;
    script.myEntries.push_back({t + 1, 0, true, pitch, yaw});
    // The aim is set one tick before the button, and the button is held for a single tick. Holding
    // it longer is avoided by the entry at t + 3.
    script.myEntries.push_back({t + 2, Hero::IN_USE, true, pitch, yaw});
    script.myEntries.push_back({t + 3, 0, true, pitch, yaw});
    // The wait of about 100 ticks gives the door time to open before he walks. He then walks for
    // 100 ticks, and the run of 220 leaves 20 more after he stops.
    script.myEntries.push_back({t + 100, Hero::IN_FORWARD, true, 0.0f, walkYaw});
    script.myEntries.push_back({t + 200, 0, true, 0.0f, walkYaw});
    // The whole script is passed again, old entries included; this works because its ticks are
    // absolute, and it lets the returned script replay the walk from the start.
    runner.run(220, script);
    return script;
}

// The script as text the tool reads back to the same floats.
std::string scriptText(const InputScript& script) {
    std::string text;
    for (const InputScript::Entry& e : script.myEntries) {
        char line[128];
        // Nine significant digits are enough to bring a float back unchanged. Fewer could turn the
        // marine slightly differently in the replay and so change the mission.
        std::snprintf(line, sizeof line, "%u %u %.9g %.9g\n", e.myTick, e.myBits, e.myPitch, e.myYaw);
        text += line;
    }
    return text;
}

TEST(InputScript, ParsesAndRefuses) {
    InputScript script;
    std::string error;
    ASSERT_TRUE(script.parse("# comment\n5 fire+use 0.5 1\n\n10 0x11\n12 none # stop\n", error)) << error;
    struct Case {
        uint32_t tick;
        uint16_t bits;
        float yaw;
    };
    // Tick 1 lies before the first entry and gives no buttons and yaw 0. Tick 11 takes its bits
    // from the entry at 10, which names no angles, so yaw 1 from tick 5 stays in force; the same
    // holds at 99, long after the last entry.
    for (const Case& c : {Case{1, 0, 0.0f}, Case{5, 0x30, 1.0f}, Case{11, 0x11, 1.0f}, Case{99, 0, 1.0f}}) {
        uint16_t bits;
        float pitch, yaw;
        script.inputAt(c.tick, bits, pitch, yaw);
        EXPECT_EQ(bits, c.bits) << c.tick;
        EXPECT_EQ(yaw, c.yaw) << c.tick;
    }
    struct Bad {
        const char* text;
        const char* error;
    };
    // Each text breaks one rule, and the message must name the line at fault. 0x10000 is the first
    // value that no longer fits the 16 input bits.
    const Bad bad[] = {
        {"5\n", "line 1: expected TICK BITS [PITCH YAW]"},
        {"1 fire\nx fire\n", "line 2: bad tick"},
        {"-1 fire\n", "line 1: bad tick"},
        {"1 jump\n", "line 1: bad input bits"},
        {"1 0x10000\n", "line 1: bad input bits"},
        {"1 fire nan 0\n", "line 1: bad pitch or yaw"},
        {"9 fire\n3 use\n", "line 2: tick goes backwards"},
    };
    for (const Bad& b : bad) {
        EXPECT_FALSE(script.parse(b.text, error)) << b.text;
        EXPECT_EQ(error, b.error) << b.text;
        EXPECT_TRUE(script.myEntries.empty());
    }
}

// The same seed and input give the same trace in one process, in two
// processes, and in the tool and in this process alike.
TEST(SimReplay, SameSeedSameTrace) {
    ASSERT_TRUE(loadTable());
    testsupport::TempDir dir;
    InputScript script;
    std::string error;
    const std::string input = "1 fire 0 0.5\n300 forward+fire 0.1 1.5\n400 left+fire 0 3\n";
    ASSERT_TRUE(script.parse(input, error));
    const std::string path = writeFile(dir, "input.txt", input);

    std::vector<std::string> traces[2];
    for (auto& trace : traces) {
        MissionRunner runner;
        runner.start(31337, &crawlersInsane, 0x80000000u);
        // 60 * 40 is 2400 ticks, and seed, mission and installed bits match the tool's arguments
        // below too. Change one side and the other has to follow.
        runner.run(60 * 40, script);
        trace = runner.myTrace;
    }
    EXPECT_EQ(traces[0], traces[1]);
    // These two counts keep the comparison from passing on traces in which nothing happened.
    EXPECT_GT(countEvent(traces[0], "onBreach"), 0u);
    EXPECT_GT(countEvent(traces[0], "onHeroFired"), 0u);

    const std::string args = "31337 --mission insane --installed 0x80000000 --ticks 2400 --input " + path;
    const std::vector<std::string> first = runTool(args);
    const std::vector<std::string> second = runTool(args);
    EXPECT_EQ(first, second);
    // The tool prints its status and record after the trace, so its output is longer, and only the
    // leading part is compared. This check must come first and be fatal, or the range below could
    // run past the end of first.
    ASSERT_GE(first.size(), traces[0].size());
    EXPECT_EQ(std::vector<std::string>(first.begin(), first.begin() + static_cast<long>(traces[0].size())), traces[0]);
}

TEST(SimReplay, ToolPrintsStatusAndRecordAndRefusesBadInput) {
    ASSERT_TRUE(loadTable());
    const std::vector<std::string> lines = runTool("5 --ticks 60");
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[0], "0 onMissionStart 5 \"Crawlers (Hard)\" character 1");
    // The closing lines are found by counting from the end, because the number of trace lines
    // before them depends on the mission.
    EXPECT_EQ(lines[lines.size() - 4], "status 0 after 60 ticks");
    EXPECT_EQ(lines[lines.size() - 2],
              "character 1 alive 1 missions 0 time 0 coolants 0 datacores 0 sentries 0 kills 0");
    testsupport::TempDir dir;
    const std::string bad = writeFile(dir, "bad.txt", "1 jump\n");
    // In order: a seed that is no number, an option without its value, an unknown mission, an
    // input file that does not parse and one that does not exist. Each has to end with exit status
    // 2.
    for (const std::string& args : {std::string("x"), std::string("1 --ticks"), std::string("1 --mission nope"),
                                    "1 --input " + bad, "1 --input " + dir.path() + "/missing.txt"}) {
        int status = 0;
        runTool(args, &status);
        EXPECT_EQ(status, 2) << args;
    }
}

TEST(SimMission, SucceedsWhenTheCoolantsAreDoneAndTheMarineIsHome) {
    ASSERT_TRUE(loadTable());
    MissionRunner runner;
    runner.start(2024, &crawlersHard, 0);
    runner.run(10, InputScript());
    Model& model = runner.myModel;
    Hero* hero = &model.myState.myHeroes[0];
    std::vector<Core*> coolants;
    for (auto& [cell, core] : CORES) {
        if (core->myKind == Core::T_COOLANT) {
            coolants.push_back(core.get());
        }
    }
    // The downloads are reported straight to the model, which spares the test the walk to each
    // coolant. The marine has had no input and is still at the start.
    for (Core* core : coolants) {
        model.onDownloadFinished(hero, core);
    }
    runner.run(10, InputScript());
    EXPECT_EQ(runner.myResult, 2);
    // Ten ticks had run, so the mission ends on the very next one. Being the last trace line also
    // shows that the second run added nothing after the end.
    EXPECT_EQ(runner.myTrace.back(), "11 onMissionEnd 2");
    runner.addMissionToCharacter();
    // The mission lasted 11 ticks, less than one second, so the time stays 0.
    EXPECT_EQ(runner.characterLines()[0],
              "character 1 alive 1 missions 1 time 0 coolants 4 datacores 0 sentries 0 kills 0");
}

TEST(SimMission, FailsWhenTheCountdownRunsOut) {
    ASSERT_TRUE(loadTable());
    // No beast may end this mission early.
    struct NoCatching {
        // The switch is static and outlives the test. The destructor turns it on again even when a
        // failed ASSERT leaves the test early; it sets true and does not restore an earlier value.
        NoCatching() { Hero::CATCH_ENABLE.myValue = false; }
        ~NoCatching() { Hero::CATCH_ENABLE.myValue = true; }
    } noCatching;
    MissionRunner runner;
    runner.start(2024, &crawlersHard, 0);
    leaveShip(runner);
    const Hero& hero = runner.myModel.myState.myHeroes[0];
    const Grid& grid = runner.myModel.myState.myGrid;
    EXPECT_GE((hero.myPosition - cellCenter(grid.startCell())).length(), 24.0f) << "walked into the ship";
    EXPECT_EQ(countEvent(runner.myTrace, "onDoorToggled"), 2u) << "opened, then closed behind him";
    for (auto& [cell, core] : CORES) {
        if (core->myKind == Core::T_COOLANT) {
            runner.myModel.onDownloadFinished(&runner.myModel.myState.myHeroes[0], core.get());
        }
    }
    // The last coolant starts the countdown, so the end is reckoned from this tick: 90 seconds at
    // 60 ticks each. Running for 100 seconds leaves room to get past it.
    const uint32_t countdownStart = runner.myModel.myState.myTick;
    runner.run(60 * 100, InputScript());
    ASSERT_EQ(runner.myResult, 1);
    const size_t n = runner.myTrace.size();
    EXPECT_EQ(runner.myTrace[n - 2], std::to_string(countdownStart + 90 * 60) + " onCharactersLost");
    EXPECT_EQ(runner.myTrace[n - 1], std::to_string(countdownStart + 90 * 60) + " onMissionEnd 1");
    runner.addMissionToCharacter();
    // Whole seconds, rounded down. If the countdown began at tick 300, the mission would end at
    // tick 5700 and the record would show 95.
    const uint32_t seconds = (countdownStart + 90 * 60) / 60;
    EXPECT_EQ(runner.characterLines()[0], "character 1 alive 0 missions 0 time " + std::to_string(seconds) +
                                              " coolants 4 datacores 0 sentries 0 kills 0")
        << "dead: no mission gained";
}

TEST(SimMission, CaughtMarineFlopsAndDies) {
    ASSERT_TRUE(loadTable());
    MissionRunner runner;
    runner.start(99, &crawlersHard, 0);
    runner.run(5, InputScript());
    const Hero& hero = runner.myModel.myState.myHeroes[0];
    // The beast is put 1.5 units from the marine, so the catch does not depend on how beasts find
    // their way through the map.
    Seeker::create(hero.myPosition + core::Vec3f{1.5f, 0.0f, 0.0f});
    runner.run(600, InputScript());
    EXPECT_EQ(runner.myResult, 1);
    EXPECT_EQ(countEvent(runner.myTrace, "onHeroFlopped"), 13u);
    // The text is compared from the first space on, which leaves out the tick number.
    EXPECT_EQ(runner.myTrace.back().substr(runner.myTrace.back().find(' ')), " onMissionEnd 1");
    EXPECT_FALSE(runner.myCharacter.isAlive());
}

// A holder killed mid-sequence does not set the marine free: the throes run
// out and he dies all the same.
TEST(SimMission, CaughtMarineDiesEvenWhenHisHolderDies) {
    ASSERT_TRUE(loadTable());
    MissionRunner runner;
    runner.start(99, &crawlersInsane, 0);
    runner.run(5, InputScript());
    Hero& hero = runner.myModel.myState.myHeroes[0];
    Seeker::create(hero.myPosition + core::Vec3f{1.5f, 0.0f, 0.0f});
    // One tick at a time, so that the loop stops in the middle of the sequence with three of the
    // 13 flops still to come. The limit of 600 ends it if he is never caught.
    for (int i = 0; i < 600 && countEvent(runner.myTrace, "onHeroFlopped") < 10; ++i) {
        runner.run(1, InputScript());
    }
    ASSERT_EQ(countEvent(runner.myTrace, "onHeroFlopped"), 10u);
    ASSERT_NE(hero.myCaughtBy, nullptr);
    hero.myCaughtBy->setHitPoints(0);
    runner.run(900, InputScript());
    EXPECT_EQ(runner.myResult, 1);
    EXPECT_EQ(countEvent(runner.myTrace, "onHeroFlopped"), 13u);
    EXPECT_FALSE(runner.myCharacter.isAlive());
    // The hero has let go of his character by now, so whether he lives is read from the runner's
    // own record.
    EXPECT_EQ(hero.myCharacter, nullptr);
}

// Scripted input alone: the marine leaves the start cell, the beasts find
// and catch him, he flops and dies; the tool saves the dead recruit.
TEST(SimMission, ToolRunsAScriptedDeathAndSavesTheRecord) {
    ASSERT_TRUE(loadTable());
    MissionRunner runner;
    runner.start(2024, &crawlersHard, 0);
    // This run serves to make the input: the directions depend on the map of seed 2024. The tool
    // must get the same seed and the hard mission, which it plays when none is named.
    const InputScript script = leaveShip(runner);
    testsupport::TempDir dir;
    const std::string input = writeFile(dir, "leave.txt", scriptText(script));
    const std::string roster = dir.path() + "/characters.txt";
    int status = -1;
    const std::vector<std::string> lines =
        runTool("2024 --ticks 36000 --input " + input + " --roster " + roster, &status);
    EXPECT_EQ(status, 0);
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(countEvent(lines, "onHeroFlopped"), 13u);
    // The prefix leaves the tick count open, since the mission ends when he dies and not at the
    // limit of 36000.
    EXPECT_EQ(lines[lines.size() - 4].substr(0, 9), "status 1 ");
    EXPECT_EQ(lines[lines.size() - 2].substr(0, 21), "character 1 alive 0 m");
    FILE* f = std::fopen(roster.c_str(), "rb");
    ASSERT_NE(f, nullptr) << "the record was saved";
    // One byte is kept back for the terminating zero that the search below relies on.
    char buffer[4096];
    const size_t n = std::fread(buffer, 1, sizeof buffer - 1, f);
    std::fclose(f);
    buffer[n] = '\0';
    EXPECT_NE(std::string(buffer).find("myAlive"), std::string::npos);
}

}  // namespace
}  // namespace dwek::sim
