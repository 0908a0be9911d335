#pragma once
// Captures every log line while it lives, through the logger's listener.
// Restores the listener that was installed before it.
//
//     LogCapture log;
//     doSomething();
//     EXPECT_EQ(log.lines(), (std::vector<std::string>{"ns::f(): done"}));

#include "core/Log.h"

#include <string>
#include <vector>

namespace dwektest {

class LogCapture : public core::ILogListener {
public:
    struct Line {
        std::string indent;
        std::string text;
    };

    LogCapture();
    ~LogCapture() override;
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    void onLog(const char* indent, const char* text) override;

    // The texts, without indent.
    std::vector<std::string> lines() const;
    // Indent (tabs) followed by the text.
    std::vector<std::string> indentedLines() const;
    const std::vector<Line>& entries() const { return myLines; }
    bool contains(const std::string& text) const;
    // How many lines contain the piece.
    std::size_t countContaining(const std::string& piece) const;
    void clear() { myLines.clear(); }

private:
    std::vector<Line> myLines;
    core::ILogListener* myPrevious;
};

}  // namespace dwektest
