/*
 * Builds an archive in memory from named byte strings, then writes it to disk in one call. Adding
 * a folder lists its files and adds them one by one; a file is read whole and handed on as data.
 * Names are checked and lowered on the way in, and entries stay sorted by that name, so the order
 * of the add calls doesn't affect the bytes built. Failures return false with a message in the
 * error argument, where names and paths appear in printable form.
 */
#include "tools/qafpack/Packer.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/os/Files.h"

namespace qafpack {

namespace {

// In bytes, and inclusive: 4095 passes, 4096 fails. The error text in normaliseName spells the
// number out, so change both together.
constexpr std::size_t MAX_NAME = 4095;

// Lowest byte first on any host: 0x01020304 goes out as 04 03 02 01.
void putU32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFFu));
    }
}

void putI64(std::string& out, std::int64_t v) {
    // Shifting the unsigned copy keeps negative times well defined; -1 becomes eight FF bytes.
    std::uint64_t u = static_cast<std::uint64_t>(v);
    for (int i = 0; i < 8; ++i) {
        out.push_back(static_cast<char>((u >> (8 * i)) & 0xFFu));
    }
}

bool readWhole(const std::string& path, std::string& out, std::string& error) {
    // The stream takes the name up to the first NUL: some other file would
    // be read.
    if (path.find('\0') != std::string::npos) {
        error = "file name holds a NUL byte: " + printable(path);
        return false;
    }
    // A folder opens as a stream that reads nothing.
    std::error_code ec;
    // With the error code the test doesn't throw; a path that can't be examined counts as no
    // folder and goes on to the open below.
    if (std::filesystem::is_directory(std::filesystem::path(path), ec)) {
        error = printable(path) + " is a folder, not a file";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open " + printable(path);
        return false;
    }
    std::ostringstream ss;
    // An empty file sets the fail bit on ss, not on in, so it passes the check below and gives an
    // empty string.
    ss << in.rdbuf();
    if (in.bad()) {
        error = "cannot read " + printable(path);
        return false;
    }
    out = ss.str();
    return true;
}

// Walks depth first, growing the disk path and the entry name in step. Starting at "data" with an
// empty prefix, data/maps/a.txt gives the pair ("maps/a.txt", "data/maps/a.txt").
bool collect(const std::string& folder, const std::string& prefix,
             std::vector<std::pair<std::string, std::string>>& files, std::string& error) {
    std::vector<platform::DirEntry> entries;
    if (!platform::listDirectory(folder.c_str(), entries)) {
        error = "cannot list " + printable(folder);
        return false;
    }
    for (const platform::DirEntry& e : entries) {
        std::string full = folder + "/" + e.name;
        // A "/" after an empty prefix would make a name that normaliseName rejects.
        std::string name = prefix.empty() ? e.name : prefix + "/" + e.name;
        if (e.isDirectory) {
            if (!collect(full, name, files, error)) {
                return false;
            }
            continue;
        }
        std::error_code ec;
        // The test follows links, so a link to a regular file is packed with its target's bytes.
        if (!std::filesystem::is_regular_file(std::filesystem::path(full), ec)) {
            continue;  // links to folders, sockets and the like
        }
        files.emplace_back(name, full);
    }
    return true;
}

}  // namespace

std::string printable(const std::string& text, std::size_t limit) {
    static const char HEX[] = "0123456789abcdef";
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const bool plain = c >= 0x20 && c < 0x7f;
        // An escape takes four characters and is never cut in half. The limit doesn't count the
        // dots: with limit 5, "ab" and a newline give "ab...", as 2 + 4 exceeds 5.
        if (out.size() + (plain ? 1 : 4) > limit) {
            out += "...";
            break;
        }
        if (plain) {
            out.push_back(static_cast<char>(c));
        } else {
            out += "\\x";
            out.push_back(HEX[c >> 4]);
            out.push_back(HEX[c & 15]);
        }
    }
    return out;
}

Packer::Packer(std::uint32_t timeStamp) : myTimeStamp(timeStamp) {}

bool Packer::normaliseName(const std::string& name, std::string& out, std::string& error) {
    out.clear();
    if (name.empty()) {
        error = "empty entry name";
        return false;
    }
    if (name.size() > MAX_NAME) {
        error = "entry name longer than 4095 bytes: " + printable(name, 64);
        return false;
    }
    if (name.find('\\') != std::string::npos) {
        error = "entry name uses '\\' instead of '/': " + printable(name);
        return false;
    }
    if (name.find('\0') != std::string::npos) {
        error = "entry name holds a NUL byte";
        return false;
    }
    // The loop below would also refuse the empty first part; testing here gives a clearer message.
    if (name.front() == '/') {
        error = "entry name is not relative: " + printable(name);
        return false;
    }
    std::size_t start = 0;
    // The "<=" matters for a trailing slash: after "a/" start is 2, equal to the size, and the
    // empty last part is still seen and refused.
    while (start <= name.size()) {
        std::size_t slash = name.find('/', start);
        std::size_t end = slash == std::string::npos ? name.size() : slash;
        std::string part = name.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") {
            error = "entry name has an empty, '.' or '..' part: " + printable(name);
            return false;
        }
        if (slash == std::string::npos) {
            break;
        }
        start = slash + 1;
    }
    out = name;
    for (char& c : out) {
        // Only ASCII letters change, whatever the locale, and the length stays the same.
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return true;
}

bool Packer::addData(const std::string& name, std::string data, std::int64_t mtime, std::string& error) {
    std::string lowered;
    if (!normaliseName(name, lowered, error)) {
        return false;
    }
    // One search serves both the duplicate check and the insertion, which keeps myEntries sorted
    // and unique. Names are compared after lowering, so "Maps/A" clashes with "maps/a".
    auto at = std::lower_bound(myEntries.begin(), myEntries.end(), lowered,
                               [](const Entry& e, const std::string& n) { return e.name < n; });
    if (at != myEntries.end() && at->name == lowered) {
        error = "duplicate entry name: " + printable(lowered);
        return false;
    }
    Entry e;
    e.name = std::move(lowered);
    e.data = std::move(data);
    e.mtime = mtime;
    myEntries.insert(at, std::move(e));
    return true;
}

// The time stored is the caller's, not the file's own. Reading comes first, so an unreadable file
// is reported before a bad name.
bool Packer::addFile(const std::string& name, const std::string& path, std::int64_t mtime, std::string& error) {
    std::string data;
    if (!readWhole(path, data, error)) {
        return false;
    }
    return addData(name, std::move(data), mtime, error);
}

bool Packer::addFolder(const std::string& folder, std::int64_t mtime, std::string& error) {
    std::vector<std::pair<std::string, std::string>> files;
    if (!collect(folder, "", files, error)) {
        return false;
    }
    // Entries added before a failure stay in the packer.
    for (const auto& [name, path] : files) {
        if (!addFile(name, path, mtime, error)) {
            return false;
        }
    }
    return true;
}

bool Packer::build(std::string& out, std::string& error) const {
    out.clear();
    // Four leading bytes, the time stamp and the entry count.
    std::uint64_t headerSize = 12;
    for (const Entry& e : myEntries) {
        // Name length, name, time, data offset and data size. A single entry "a.txt" holding 3
        // bytes gives 12 + 4 + 5 + 16 = 37, so its data starts at 37 and the total is 40.
        headerSize += 4 + e.name.size() + 8 + 4 + 4;
    }
    std::uint64_t total = headerSize;
    for (const Entry& e : myEntries) {
        total += e.data.size();
    }
    // Sums are 64-bit, so they can exceed the limit and be caught here. Passing this check is what
    // makes the 32-bit casts below lossless.
    if (total > 0xFFFFFFFFull || myEntries.size() > 0xFFFFFFFFull) {
        error = "archive larger than 4 GiB";
        return false;
    }
    out.reserve(static_cast<std::size_t>(total));
    out.push_back(static_cast<char>(0x60));
    out.append("faq");
    putU32(out, myTimeStamp);
    putU32(out, static_cast<std::uint32_t>(myEntries.size()));
    // Offsets count from the start of the archive. The data loop must visit entries in the same
    // order as this table loop, or they would point at the wrong bytes.
    std::uint64_t offset = headerSize;
    for (const Entry& e : myEntries) {
        putU32(out, static_cast<std::uint32_t>(e.name.size()));
        out.append(e.name);
        putI64(out, e.mtime);
        putU32(out, static_cast<std::uint32_t>(offset));
        putU32(out, static_cast<std::uint32_t>(e.data.size()));
        offset += e.data.size();
    }
    for (const Entry& e : myEntries) {
        out.append(e.data);
    }
    return true;
}

// Nothing on disk is touched unless the whole archive was built first.
bool Packer::write(const std::string& path, std::string& error) const {
    std::string bytes;
    if (!build(bytes, error)) {
        return false;
    }
    std::string why;
    if (!platform::writeFileAtomic(path.c_str(), bytes.data(), bytes.size(), why, 0644)) {
        error = "cannot write " + printable(path) + ": " + why;
        return false;
    }
    return true;
}

}  // namespace qafpack
