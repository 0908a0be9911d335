/*
 * Reads one disk file through a C stream. A successful open measures the file and leaves the
 * position at its start; the stream then stays with the object until the destructor closes it. The
 * reading and positioning calls check for a missing stream first and report failure, or end of
 * file, without touching it.
 */
#include "win32/ActualRead.h"

#include <cstdint>

#include "core/Log.h"
#include "core/String.h"

namespace win32 {

ActualRead::~ActualRead() {
    if (myFile != nullptr) {
        std::fclose(myFile);
        myFile = nullptr;
    }
}

bool ActualRead::_openRead(const char* path, std::uint8_t switches, bool recordMissing) {
    // "e": the stream is not inherited by child processes.
    myFile = path != nullptr ? std::fopen(path, "rbe") : nullptr;
    if (myFile != nullptr) {
        if ((switches & 1u) != 0) {
            core::logIndent();
            core::logMessage("%s(): %s", "win32::ActualRead::_openRead",
                             core::String().format("opened %s", path).text());
            core::logOutdent();
        }
        return true;
    }
    // Both conditions must hold: with switches 2 a failed open is logged only if recordMissing is
    // set, and a successful one is never logged.
    if ((switches & 2u) != 0 && recordMissing) {
        core::logIndent();
        core::logMessage("ERROR: %s(): %s", "win32::ActualRead::_openRead",
                         core::String().format("failed to open %s", path ? path : "").text());
        core::logOutdent();
    }
    return false;
}

bool ActualRead::open(const char* path, std::uint8_t switches, bool recordMissing) {
    if (!_openRead(path, switches, recordMissing)) {
        return false;
    }
    // The size is the position at the end of the file. When a step from here on fails, the stream
    // stays open until the destructor runs.
    if (fseeko(myFile, 0, SEEK_END) != 0) {
        return false;
    }
    off_t end = ftello(myFile);
    // Sizes are 32-bit throughout the file formats; larger files are not ours.
    if (end < 0 || static_cast<std::uint64_t>(end) > 0xFFFFFFFFull) {
        return false;
    }
    mySize = static_cast<std::uint32_t>(end);
    return fseeko(myFile, 0, SEEK_SET) == 0;
}

bool ActualRead::readExact(void* buffer, std::size_t n) {
    if (myFile == nullptr) {
        return false;
    }
    // fread returns 0 for an empty request, which the comparison below would take for a failure.
    if (n == 0) {
        return true;
    }
    // One item of n bytes counts only when complete, so a short read gives false, though the
    // buffer may be partly filled.
    return std::fread(buffer, n, 1, myFile) == 1;
}

std::size_t ActualRead::read(void* buffer, std::size_t n) {
    if (myFile == nullptr || n == 0) {
        return 0;
    }
    return std::fread(buffer, 1, n, myFile);
}

bool ActualRead::seek(std::int64_t offset, int origin) {
    // Origins 0, 1 and 2 mean start, current position and end.
    static const int ORIGINS[3] = {SEEK_SET, SEEK_CUR, SEEK_END};
    if (myFile == nullptr || origin < 0 || origin > 2) {
        return false;
    }
    return fseeko(myFile, static_cast<off_t>(offset), ORIGINS[origin]) == 0;
}

std::int64_t ActualRead::tell() {
    if (myFile == nullptr) {
        return -1;
    }
    return static_cast<std::int64_t>(ftello(myFile));
}

bool ActualRead::eof() {
    return myFile == nullptr || std::feof(myFile) != 0;
}

}  // namespace win32
