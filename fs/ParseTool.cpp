/*
 * Loads a text file in one piece and walks a cursor through it, copying out one line per call. A
 * successful open sets the cursor; a null cursor means there is nothing left to hand out, be it
 * after a failed open, the end of the text or an overlong line. Damage is logged and flagged while
 * the lines before it stay readable, so the flags have their final values only once reading has
 * stopped.
 */
#include "fs/ParseTool.h"

#include <cstring>
#include <new>

#include "core/Log.h"
#include "fs/FileSystem.h"
#include "fs/ScopedRead.h"

namespace fs {

ParseTool::~ParseTool() {
    delete[] myText;
    myText = nullptr;
}

// State from the previous file is dropped first, so a failed open leaves readLine returning false
// instead of serving old text.
bool ParseTool::open(const char* path, bool useDisk, bool recordMissing) {
    delete[] myText;
    myText = nullptr;
    myCursor = nullptr;
    myFailed = false;
    myDamaged = false;
    myPath.assign(path);
    core::logMessage("%s(): %s", "fs::ParseTool::open",
                     core::String().format(useDisk ? "defaultImplReadBinary(%s)" : "readBinary(%s)", path).text());
    IFileSystemImpl* system = useDisk ? &disk() : impl();
    ScopedRead read(system->openBinary(path, recordMissing));
    if (!read || read->size() == 0) {
        return false;
    }
    std::size_t size = read->size();
    char* text = new (std::nothrow) char[size + 1];
    if (text == nullptr) {
        core::logMessage("ERROR: %s(): %s", "fs::ParseTool::open",
                         core::String().format("out of memory for %s (%zu bytes)", path, size).text());
        return false;
    }
    if (!read->readExact(text, size)) {
        delete[] text;
        return false;
    }
    // The extra byte is what stops strstr, strspn and strlen in readLine.
    text[size] = '\0';
    // The search covers the file's own bytes, not the terminator just added.
    if (const void* nul = std::memchr(text, '\0', size)) {
        core::logMessage("ERROR: %s(): %s", "fs::ParseTool::open",
                         core::String()
                             .format("%s holds a NUL byte at %zu; the text ends there", path,
                                     static_cast<std::size_t>(static_cast<const char*>(nul) - text))
                             .text());
        myDamaged = true;
    }
    myText = text;
    myCursor = myText;
    return true;
}

bool ParseTool::readLine(char* line) {
    if (myCursor == nullptr) {
        return false;
    }
    // Each skip runs once, in this order: blanks, "//" and CR LF before "abc" yield "abc", while
    // two CR LFs before it yield an empty line first and "abc" on the next call.
    while (*myCursor == ' ' || *myCursor == '\t') {
        ++myCursor;
    }
    if (myCursor[0] == '/' && myCursor[1] == '/') {
        myCursor += 2;
    }
    if (myCursor[0] == '\r' && myCursor[1] == '\n') {
        myCursor += 2;
    }
    const char* end = std::strstr(myCursor, "\r\n");
    if (end == nullptr) {
        // After a NUL byte the open has already said where the text ends.
        if (!myDamaged && std::strspn(myCursor, " \t\r\n") != std::strlen(myCursor)) {
            core::logMessage(
                "ERROR: %s(): %s", "fs::ParseTool::readLine",
                core::String()
                    .format("%s: %zu characters after the last CR LF dropped", myPath.text(), std::strlen(myCursor))
                    .text());
            myDamaged = true;
        }
        // With the cursor null, later calls return false at once and do not log the same tail
        // again.
        myCursor = nullptr;
        return false;
    }
    std::size_t n = static_cast<std::size_t>(end - myCursor);
    // 65535 characters still fit with their NUL; 65536 do not.
    if (n >= LINE_SIZE) {
        core::logMessage(
            "ERROR: %s(): %s", "fs::ParseTool::readLine",
            core::String()
                .format("line of %zu characters is longer than %zu; rest of the text dropped", n, LINE_SIZE - 1)
                .text());
        myCursor = nullptr;
        myFailed = true;
        myDamaged = true;
        return false;
    }
    std::memcpy(line, myCursor, n);
    line[n] = '\0';
    myCursor = end + 2;
    return true;
}

bool ParseTool::readLineString(core::String& out) {
    // Static, so the 64 KB stay off the stack; all instances share it.
    static char locLine[LINE_SIZE];
    if (!readLine(locLine)) {
        return false;
    }
    out.assign(locLine);
    return true;
}

}  // namespace fs
