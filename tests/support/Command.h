#pragma once
// Runs a shell command for the tests of the project's programs and scripts.

#include <string>
#include <vector>

namespace testsupport {

struct CommandRun {
    std::string out;  // what it printed on its standard output
    int status;       // its exit code; -1 when it could not run or did not exit
};

CommandRun runCommand(const std::string& command);

// The text split at line ends, without them; a last line without one counts.
std::vector<std::string> linesOf(const std::string& text);

}  // namespace testsupport
