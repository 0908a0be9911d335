#pragma once
// Runs one of the build's tools with its standard output and error kept
// apart, as the tool tests need both.

#include <string>
#include <vector>

#include "support/TempDir.h"
#include "tests/support/Command.h"

namespace tooltest {

struct ToolRun {
    int status;
    std::string out;
    std::vector<std::string> errLines;
};

// The tool (by its name in the build's tools folder) with the arguments as
// given (already quoted), run from folder when it is not empty.
inline ToolRun runTool(const std::string& tool, const std::string& arguments, const std::string& folder = "") {
    testsupport::TempDir scratch;
    const std::string errFile = scratch.file("stderr.txt");
    std::string command =
        "'" + std::string(DWEK_BINARY_DIR) + "/tools/" + tool + "' " + arguments + " 2>'" + errFile + "'";
    if (!folder.empty())
        command = "cd '" + folder + "' && " + command;
    const testsupport::CommandRun run = testsupport::runCommand(command);
    return ToolRun{run.status, run.out, testsupport::linesOf(testsupport::readFile(errFile))};
}

inline std::string quoted(const std::string& text) {
    return "'" + text + "'";
}

}  // namespace tooltest
