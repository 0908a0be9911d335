#pragma once
// Writes version-1 data archives: the 4-byte magic, the archive's time stamp,
// the entry count, the directory (name length, name, modification time,
// offset, size per entry) and the raw entry data, all little-endian.
//
// Names are lower-cased and checked (relative, '/' separators, no empty, "."
// or ".." parts, at most 4095 bytes, unique); entries are written sorted by
// name and every time stamp is given by the caller, so the same input always
// gives the same bytes.

#include <cstdint>
#include <string>
#include <vector>

namespace qafpack {

// text as it may go into a one-line message: printable ASCII as it is, every
// other byte as \xNN, cut to at most limit characters with "..." added.
std::string printable(const std::string& text, std::size_t limit = 200);

class Packer {
public:
    struct Entry {
        std::string name;  // checked, lower case
        std::string data;
        std::int64_t mtime = 0;
    };

    explicit Packer(std::uint32_t timeStamp = 0);

    void setTimeStamp(std::uint32_t timeStamp) { myTimeStamp = timeStamp; }
    std::uint32_t timeStamp() const { return myTimeStamp; }

    // Adds an entry with the given bytes. False (error set) for a bad or
    // duplicate name.
    bool addData(const std::string& name, std::string data, std::int64_t mtime, std::string& error);

    // Adds the file at path under name, with the given modification time.
    // False for a folder, a path holding a NUL byte or a file that cannot be
    // read.
    bool addFile(const std::string& name, const std::string& path, std::int64_t mtime, std::string& error);

    // Adds every regular file below folder, named by its path relative to
    // the folder. Symbolic links to folders are not followed.
    bool addFolder(const std::string& folder, std::int64_t mtime, std::string& error);

    // Lower-cases name (ASCII) into out and checks it.
    static bool normaliseName(const std::string& name, std::string& out, std::string& error);

    std::size_t entryCount() const { return myEntries.size(); }
    const std::vector<Entry>& entries() const { return myEntries; }

    // The archive's bytes. False when the archive would not fit the format's
    // 32-bit offsets and sizes.
    bool build(std::string& out, std::string& error) const;

    // Builds and writes the archive to path (through a temporary file that is
    // renamed over it).
    bool write(const std::string& path, std::string& error) const;

private:
    std::uint32_t myTimeStamp;
    std::vector<Entry> myEntries;  // kept sorted by name
};

}  // namespace qafpack
