#pragma once

#include <cstddef>

#include "core/String.h"

namespace fs {

// Reads a whole text file into memory and hands it out line by line. Lines
// end with CR LF only; text after the last CR LF is never returned.
class ParseTool {
public:
    // The size of the buffer readLine writes into (65535 characters + NUL).
    static constexpr std::size_t LINE_SIZE = 65536;

    ParseTool() = default;
    ~ParseTool();
    ParseTool(const ParseTool&) = delete;
    ParseTool& operator=(const ParseTool&) = delete;

    // Reads path through the disk file system (useDisk) or the current one.
    // Fails for a missing or empty file.
    bool open(const char* path, bool useDisk, bool recordMissing);

    // Copies the next line into line (LINE_SIZE bytes). Leading blanks and
    // TABs are skipped, then one "//", then one empty line. False at the end
    // of the text, and for a line too long for the buffer (logged; the rest
    // of the text is then dropped and failed() is true). Text after the last
    // CR LF is never returned; unless it is only blanks, TABs, CRs and LFs it
    // is logged and makes damaged() true.
    bool readLine(char* line);
    bool readLineString(core::String& out);

    // True once a line was too long to be read.
    bool failed() const { return myFailed; }
    // True once some of the file's text could not be handed out: a NUL byte
    // ended the text early, a line was too long, or the last line had no
    // CR LF. The lines before the damage are read as usual.
    bool damaged() const { return myDamaged; }

private:
    char* myText = nullptr;
    const char* myCursor = nullptr;
    core::String myPath;
    bool myFailed = false;
    bool myDamaged = false;
};

}  // namespace fs
