/*
 * Assembles an archive image from a list of entries: magic, time stamp for V1, count, directory
 * records, then the entries' data. The setters store overrides, and bytes() applies them while it
 * lays out the image, so a test can make single fields disagree with the rest. writeTo() puts the
 * same bytes on disk.
 */
#include "support/ArchiveBuilder.h"

#include <fstream>

namespace testsupport {

// Low byte first, whatever the host's byte order: 0x01020304 is stored as 04 03 02 01.
void putU32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFFu));
    }
}

void putI64(std::string& out, std::int64_t v) {
    // Shifting the unsigned copy keeps negative times well defined; -1 becomes eight 0xFF bytes.
    std::uint64_t u = static_cast<std::uint64_t>(v);
    for (int i = 0; i < 8; ++i) {
        out.push_back(static_cast<char>((u >> (8 * i)) & 0xFFu));
    }
}

ArchiveBuilder::ArchiveBuilder(Version version, std::uint32_t timeStamp) : myVersion(version), myTimeStamp(timeStamp) {}

ArchiveBuilder::Entry& ArchiveBuilder::add(const std::string& name, const std::string& data, std::int64_t mtime) {
    Entry e;
    e.name = name;
    e.data = data;
    e.mtime = mtime;
    myEntries.push_back(e);
    // The reference points into a vector, so set any overrides through it before the next add(),
    // which may move the entries.
    return myEntries.back();
}

ArchiveBuilder& ArchiveBuilder::magic(const std::string& fourBytes) {
    myMagic = fourBytes;
    return *this;
}

ArchiveBuilder& ArchiveBuilder::count(std::uint32_t storedCount) {
    myCount = storedCount;
    return *this;
}

ArchiveBuilder& ArchiveBuilder::directoryEntries(std::size_t n) {
    myDirectoryEntries = n;
    return *this;
}

ArchiveBuilder& ArchiveBuilder::truncate(std::size_t bytes) {
    myTruncate = bytes;
    return *this;
}

std::string ArchiveBuilder::bytes() const {
    std::string out;
    if (myMagic) {
        out += *myMagic;
    } else if (myVersion == Version::V1) {
        // Pushed on its own because in "\x60faq" the letters f and a would be read as further hex
        // digits.
        out.push_back(static_cast<char>(0x60));
        out += "faq";
    } else {
        out += "0faq";
    }
    if (myVersion == Version::V1) {
        putU32(out, myTimeStamp);
    }
    putU32(out, myCount.value_or(static_cast<std::uint32_t>(myEntries.size())));
    std::size_t written = myDirectoryEntries.value_or(myEntries.size());
    // Asking for more records than there are entries writes them all. Entries left out here lose
    // their data too.
    if (written > myEntries.size()) {
        written = myEntries.size();
    }
    std::size_t dataStart = out.size();
    for (std::size_t i = 0; i < written; ++i) {
        // Name length, name, time, offset and size. One V1 entry with a 5-byte name needs 12
        // header bytes plus 25, so its data starts at 37.
        dataStart += 4 + myEntries[i].name.size() + 8 + 4 + 4;
    }
    std::size_t offset = dataStart;
    for (std::size_t i = 0; i < written; ++i) {
        const Entry& e = myEntries[i];
        putU32(out, e.nameLength.value_or(static_cast<std::uint32_t>(e.name.size())));
        out += e.name;
        putI64(out, e.mtime);
        putU32(out, e.offset.value_or(static_cast<std::uint32_t>(offset)));
        putU32(out, e.size.value_or(static_cast<std::uint32_t>(e.data.size())));
        // Advances by the real data size, so an overridden offset or size leaves the later entries
        // correct.
        offset += e.data.size();
    }
    for (std::size_t i = 0; i < written; ++i) {
        out += myEntries[i].data;
    }
    if (myTruncate && *myTruncate < out.size()) {
        out.resize(*myTruncate);
    }
    return out;
}

bool ArchiveBuilder::writeTo(const std::string& path) const {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    std::string b = bytes();
    f.write(b.data(), static_cast<std::streamsize>(b.size()));
    return static_cast<bool>(f);
}

}  // namespace testsupport
