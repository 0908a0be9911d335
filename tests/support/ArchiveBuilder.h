#pragma once
// Builds data archives in memory for tests, including damaged ones: any
// magic, a stored count that differs from the entries written, entries whose
// offset or size point anywhere, names of any length.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

class ArchiveBuilder {
public:
    enum class Version { V0, V1 };

    struct Entry {
        std::string name;
        std::string data;
        std::int64_t mtime = 0;
        std::optional<std::uint32_t> offset;      // override of the computed offset
        std::optional<std::uint32_t> size;        // override of the data's size
        std::optional<std::uint32_t> nameLength;  // override of the stored name length
    };

    explicit ArchiveBuilder(Version version = Version::V1, std::uint32_t timeStamp = 0);

    // Adds an entry in insertion order (names are stored as given).
    Entry& add(const std::string& name, const std::string& data, std::int64_t mtime = 0);

    ArchiveBuilder& magic(const std::string& fourBytes);
    ArchiveBuilder& count(std::uint32_t storedCount);  // instead of the real count
    // Writes only the first n entries' directory records (the count stays).
    ArchiveBuilder& directoryEntries(std::size_t n);
    ArchiveBuilder& truncate(std::size_t bytes);  // cut the result to n bytes

    std::string bytes() const;
    // Writes bytes() to path; false on failure.
    bool writeTo(const std::string& path) const;

    std::vector<Entry>& entries() { return myEntries; }

private:
    Version myVersion;
    std::uint32_t myTimeStamp;
    std::optional<std::string> myMagic;
    std::optional<std::uint32_t> myCount;
    std::optional<std::size_t> myDirectoryEntries;
    std::optional<std::size_t> myTruncate;
    std::vector<Entry> myEntries;
};

void putU32(std::string& out, std::uint32_t v);
void putI64(std::string& out, std::int64_t v);

}  // namespace testsupport
