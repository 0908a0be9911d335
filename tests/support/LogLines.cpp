/*
 * Records log lines as single strings, indent included, while the object is installed as the
 * listener. The exact and prefix searches strip leading tabs first; the substring search sees the
 * line as stored.
 */
#include "support/LogLines.h"

namespace testsupport {

namespace {

std::string withoutIndent(const std::string& line) {
    std::size_t at = line.find_first_not_of('\t');
    // A line of nothing but tabs becomes empty. Tabs that begin the text itself are removed along
    // with the indent.
    return at == std::string::npos ? std::string() : line.substr(at);
}

}  // namespace

LogLines::LogLines() : myPrevious(core::setLogListener(this)) {}

LogLines::~LogLines() {
    core::setLogListener(myPrevious);
}

void LogLines::onLog(const char* indent, const char* text) {
    myLines.push_back(std::string(indent) + text);
}

bool LogLines::contains(const std::string& text) const {
    for (const std::string& l : myLines) {
        if (withoutIndent(l) == text) {
            return true;
        }
    }
    return false;
}

bool LogLines::containsPrefix(const std::string& prefix) const {
    for (const std::string& l : myLines) {
        // Searching backwards from position 0 can match at the start alone, so the rest of the
        // line isn't scanned.
        if (withoutIndent(l).rfind(prefix, 0) == 0) {
            return true;
        }
    }
    return false;
}

bool LogLines::containsSubstring(const std::string& part) const {
    for (const std::string& l : myLines) {
        // The indent takes part here, so a part that begins with a tab can match it.
        if (l.find(part) != std::string::npos) {
            return true;
        }
    }
    return false;
}

}  // namespace testsupport
