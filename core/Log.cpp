#include "core/Log.h"

#include "core/ScopedFile.h"

#include <cstdio>
#include <cstring>

namespace core {

namespace {

int locLogDepth = 0;
// Indents asked for beyond the deepest shown level; outdents take these
// back first, so the depth always returns to where the nested work began.
int locLogExcess = 0;
char locLogIndent[32] = {};
char locLogText[LOG_LINE_SIZE] = {};
bool locLogToStderr = false;
ILogListener* locLogListener = nullptr;

// Constant-initialised, so it is closed only after every object built at
// static initialisation (which may still log from its destructor) is gone.
constinit ScopedFile locLogFileHolder;

ScopedFile& locLogFile() {
    return locLogFileHolder;
}

void locWrite(std::FILE* out) {
    // A failing sink is ignored: the logger never reports on itself.
    std::fputs(locLogIndent, out);
    std::fputs(locLogText, out);
    std::fputc('\n', out);
}

}  // namespace

void logMessage(const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    logMessageV(format, args);
    va_end(args);
}

void logMessageV(const char* format, std::va_list args) {
    if (!format) {
        return;
    }
    // Bounded by the buffer: a longer line is cut to 65535 characters.
    if (std::vsnprintf(locLogText, sizeof locLogText, format, args) < 0) {
        locLogText[0] = '\0';
    }
    ScopedFile& file = locLogFile();
    if (file.isOpen()) {
        locWrite(file.get());
    }
    if (locLogToStderr) {
        locWrite(stderr);
    }
    if (locLogListener) {
        locLogListener->onLog(locLogIndent, locLogText);
    }
}

void logIndent() {
    if (locLogDepth < LOG_MAX_DEPTH) {
        locLogIndent[locLogDepth] = '\t';
        ++locLogDepth;
        locLogIndent[locLogDepth] = '\0';
    } else {
        ++locLogExcess;
    }
}

void logOutdent() {
    if (locLogExcess > 0) {
        --locLogExcess;
    } else if (locLogDepth > 0) {
        --locLogDepth;
        locLogIndent[locLogDepth] = '\0';
    }
}

int logDepth() {
    return locLogDepth;
}

const char* logIndentText() {
    return locLogIndent;
}

ILogListener* setLogListener(ILogListener* listener) {
    ILogListener* previous = locLogListener;
    locLogListener = listener;
    return previous;
}

bool setLogToStderr(bool on) {
    const bool previous = locLogToStderr;
    locLogToStderr = on;
    return previous;
}

bool openLogFile(const char* path) {
    if (!path) {
        return false;
    }
    return locLogFile().open(path, "w");
}

void closeLogFile() {
    locLogFile().close();
}

}  // namespace core
