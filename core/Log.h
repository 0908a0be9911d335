#pragma once
// The process-wide logger. Each call formats one line into a fixed 64 KB
// buffer (longer lines are cut) and hands it, after an indent of tabs that
// shows the nesting depth (at most 30), to whichever sinks are on: a log
// file, the standard error stream and one listener. All are off by default.
//
// Line conventions: "%s(): %s" with the qualified function name and the
// message; "ERROR: %s(): %s" for failures. Nested work indents with
// core::ScopedLogIndent (core/ScopedLogIndent.h).

#include "core/ILogListener.h"

#include <cstdarg>

namespace core {

constexpr int LOG_MAX_DEPTH = 30;
constexpr unsigned LOG_LINE_SIZE = 65536;

void logMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logMessageV(const char* format, std::va_list args);

// One level deeper / shallower. Indents beyond LOG_MAX_DEPTH are counted
// but not shown, so matching outdents always return to the depth before.
void logIndent();
void logOutdent();
// The shown depth (0 to LOG_MAX_DEPTH) and the indent text (depth tabs).
int logDepth();
const char* logIndentText();

// Sinks. Each returns the previous setting.
ILogListener* setLogListener(ILogListener* listener);
bool setLogToStderr(bool on);
// Opens (truncating) the log file; false when it cannot be opened. The file
// stays open until closeLogFile() or process exit.
bool openLogFile(const char* path);
void closeLogFile();

}  // namespace core
