// dwek-sim SEED [--ticks N] [--input FILE] [--mission NAME] [--installed BITS]
//              [--roster FILE]
//
// Generates the mission of a seed with the project's cell class table and
// runs it at 60 ticks a second without any display, feeding the hero the
// scripted input. Prints every event as "TICK EVENT ARGUMENTS", then the
// final status, the hero's mission counters and the character record. With
// --roster the finished mission is added to the record and saved there.

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "model/CellClasses.h"
#include "model/Crawlers.h"
#include "model/RankCrawlers.h"
#include "tools/common/ToolArgs.h"
#include "tools/sim/InputScript.h"
#include "tools/sim/MissionRunner.h"

using namespace dwek::model;
using dwek::sim::InputScript;
using dwek::sim::MissionRunner;

namespace {

// Returns 2 so that main() can end a bad command line with "return usage()". An input script that
// fails to load also exits with 2, while 1 stands for a cell class table that cannot be read or a
// record that cannot be saved.
int usage() {
    std::fprintf(stderr,
                 "usage: dwek-sim SEED [--ticks N] [--input FILE] [--mission NAME]\n"
                 "                [--installed BITS] [--roster FILE]\n"
                 "  SEED         32-bit seed, decimal or 0x hexadecimal\n"
                 "  --ticks      ticks to run at most (default 3600, one minute)\n"
                 "  --input      hero input script: lines \"TICK BITS [PITCH YAW]\"\n"
                 "  --mission    hard (default), insane, rank, or a mission's full name\n"
                 "  --installed  the recruit's installed upgrade bits\n"
                 "  --roster     add a finished mission to the record and save it there\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        return usage();
    }
    uint32_t seed = 0;
    if (!dwek::tools::parseU32(argv[1], seed)) {
        std::fprintf(stderr, "dwek-sim: bad seed '%s'\n", argv[1]);
        return usage();
    }
    uint32_t ticks = 3600;
    uint32_t installed = 0;
    const Mission* mission = &crawlersHard;
    const char* inputPath = nullptr;
    const char* rosterPath = nullptr;
    // Options come strictly in pairs, so the value is checked for first and then consumed by the
    // inner ++i. "dwek-sim 7 --ticks" has argc 3 and stops at i = 2 because no value follows. An
    // unknown word in last place is therefore reported as lacking a value, not as unknown.
    for (int i = 2; i < argc; ++i) {
        const char* option = argv[i];
        if (i + 1 >= argc) {
            std::fprintf(stderr, "dwek-sim: '%s' needs a value\n", option);
            return usage();
        }
        const char* value = argv[++i];
        if (std::strcmp(option, "--ticks") == 0) {
            if (!dwek::tools::parseU32(value, ticks)) {
                std::fprintf(stderr, "dwek-sim: bad tick count '%s'\n", value);
                return usage();
            }
        } else if (std::strcmp(option, "--installed") == 0) {
            if (!dwek::tools::parseU32(value, installed)) {
                std::fprintf(stderr, "dwek-sim: bad upgrade bits '%s'\n", value);
                return usage();
            }
        } else if (std::strcmp(option, "--mission") == 0) {
            mission = dwek::tools::missionByName(value);
            if (!mission) {
                std::fprintf(stderr, "dwek-sim: unknown mission '%s'\n", value);
                return usage();
            }
        } else if (std::strcmp(option, "--input") == 0) {
            inputPath = value;
        } else if (std::strcmp(option, "--roster") == 0) {
            rosterPath = value;
        } else {
            std::fprintf(stderr, "dwek-sim: unknown option '%s'\n", option);
            return usage();
        }
    }

    // Without --input the script stays as constructed and run() still receives it.
    InputScript script;
    if (inputPath) {
        std::string error;
        if (!script.load(inputPath, error)) {
            std::fprintf(stderr, "dwek-sim: %s: %s\n", inputPath, error.c_str());
            return 2;
        }
    }
    // Has to come before runner.start(), since the mission is generated with this table.
    if (!loadFlagInfo(DWEK_FLAGINFO_PATH, true)) {
        std::fprintf(stderr, "dwek-sim: cannot read the cell class table\n");
        return 1;
    }

    // Holds the whole Model by value, so static storage keeps it off the stack.
    static MissionRunner runner;
    runner.start(seed, mission, installed);
    const uint32_t ran = runner.run(ticks, script);
    // The trace is collected in memory and printed only after run() returns, so a long run shows
    // no output until it is over.
    for (const std::string& line : runner.myTrace) {
        std::printf("%s\n", line.c_str());
    }
    const Hero& hero = runner.myModel.myState.myHeroes[0];
    std::printf("status %d after %u ticks\n", runner.myResult, ran);
    std::printf("hero coolants %u datacores %u sentries %u kills %u\n", hero.myCoolants, hero.myDataCores,
                hero.mySentries, hero.myKills);
    // A result of 0 means that the tick limit came first. The counters above are still printed,
    // but the record below then appears without this mission.
    if (runner.myResult != 0) {
        runner.addMissionToCharacter();
    }
    for (const std::string& line : runner.characterLines()) {
        std::printf("%s\n", line.c_str());
    }
    // The order of the operands matters: write() is reached only with a roster path and a finished
    // mission. An unfinished run with --roster leaves the file alone and still exits with 0. A
    // failed save is reported after all other output has been printed.
    if (rosterPath && runner.myResult != 0 && !runner.myCharacter.write(rosterPath)) {
        std::fprintf(stderr, "dwek-sim: cannot save the record to %s\n", rosterPath);
        return 1;
    }
    return 0;
}
