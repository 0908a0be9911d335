#pragma once
// Collects the logger's lines while it lives (installed as the listener,
// the previous listener restored afterwards).

#include <string>
#include <vector>

#include "core/Log.h"

namespace testsupport {

class LogLines : public core::ILogListener {
public:
    LogLines();
    ~LogLines() override;
    LogLines(const LogLines&) = delete;
    LogLines& operator=(const LogLines&) = delete;

    void onLog(const char* indent, const char* text) override;

    // Every line with its indent tabs in front.
    const std::vector<std::string>& lines() const { return myLines; }
    // A line whose text (indent ignored) is exactly text.
    bool contains(const std::string& text) const;
    bool containsPrefix(const std::string& prefix) const;
    bool containsSubstring(const std::string& part) const;
    void clear() { myLines.clear(); }

private:
    std::vector<std::string> myLines;
    core::ILogListener* myPrevious;
};

}  // namespace testsupport
