/*
 * Runs a command through the shell and collects its standard output and exit code, and splits such
 * text into lines for comparison. Standard error is not captured and goes wherever the test's own
 * does.
 */
#include "tests/support/Command.h"

#include <sys/wait.h>

#include <cstdio>

namespace testsupport {

CommandRun runCommand(const std::string& command) {
    CommandRun result{"", -1};
    std::FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        return result;
    }
    char buffer[4096];
    std::size_t n;
    // Reads to the end before pclose, so a command with much output can't stall on a full pipe.
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        result.out.append(buffer, n);
    }
    const int status = pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        lines.push_back(text.substr(start, end - start));
        // Steps over the line end. "a\n\nb" gives "a", "" and "b", while "a\n" gives just "a" and
        // empty text no lines.
        start = end + 1;
    }
    return lines;
}

}  // namespace testsupport
