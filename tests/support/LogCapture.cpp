/*
 * Installs itself as the log listener on construction and puts the former one back on destruction.
 * In between, each line is copied with its indent held apart from its text, and is not passed on.
 * Nested captures must end in reverse order, or an outdated listener is put back.
 */
#include "LogCapture.h"

namespace dwektest {

LogCapture::LogCapture() : myPrevious(core::setLogListener(this)) {}

LogCapture::~LogCapture() {
    core::setLogListener(myPrevious);
}

void LogCapture::onLog(const char* indent, const char* text) {
    myLines.push_back({indent, text});
}

std::vector<std::string> LogCapture::lines() const {
    std::vector<std::string> out;
    out.reserve(myLines.size());
    for (const Line& line : myLines) {
        out.push_back(line.text);
    }
    return out;
}

std::vector<std::string> LogCapture::indentedLines() const {
    std::vector<std::string> out;
    out.reserve(myLines.size());
    for (const Line& line : myLines) {
        out.push_back(line.indent + line.text);
    }
    return out;
}

bool LogCapture::contains(const std::string& text) const {
    for (const Line& line : myLines) {
        // Compares the whole text without its indent; countContaining() is the one for pieces.
        if (line.text == text) {
            return true;
        }
    }
    return false;
}

std::size_t LogCapture::countContaining(const std::string& piece) const {
    std::size_t n = 0;
    for (const Line& line : myLines) {
        if (line.text.find(piece) != std::string::npos) {
            // Counts lines, not occurrences: a line holding the piece twice adds one.
            ++n;
        }
    }
    return n;
}

}  // namespace dwektest
