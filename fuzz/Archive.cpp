// Mounts the input as a data archive, then reads every entry in full and
// seeks around in it. A damaged archive must fail cleanly or stay inside its
// entries.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fs/FileSystem.h"
#include "fs/ScopedRead.h"
#include "fuzz/FuzzFile.h"
#include "qaf/BaseFileSystemImpl.h"
#include "qaf/Factory.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string& path = fuzzsupport::scratchPath(".qaf");
    static fuzzsupport::ScratchCleanup cleanup{path};
    if (!fuzzsupport::writeScratch(path, data, size)) {
        return 0;
    }
    if (!qaf::factory::create(path.c_str())) {
        fs::releaseImpl();
        return 0;
    }
    auto* archive = static_cast<qaf::BaseFileSystemImpl*>(fs::locImpl);
    std::vector<unsigned char> buffer;
    for (const auto& entry : archive->myDirectory->myFiles) {
        const char* name = entry.first.text();
        fs::ScopedRead read(archive->openBinary(name, true));
        if (!read) {
            continue;
        }
        // Lookups lower-case the name, so a name stored with capitals finds
        // its lower-case twin, if any.
        std::string lowered = name;
        qaf::lowerAscii(lowered.data());
        const qaf::VirtualFile* found = archive->myDirectory->find(core::String(lowered.c_str()));
        const std::uint32_t entrySize = read->size();
        if (found == nullptr || entrySize != found->mySize) {
            std::abort();
        }
        buffer.assign(entrySize + 16u, 0);
        std::size_t got = read->read(buffer.data(), buffer.size());
        if (got > entrySize || read->read(buffer.data(), 1) != 0 || !read->eof()) {
            std::abort();
        }
        // Seeks never leave [0, size], and reads never pass the end.
        read->seek(-static_cast<std::int64_t>(entrySize / 2) - 1, 2);
        read->seek(-1, 0);
        read->seek(static_cast<std::int64_t>(entrySize) + 1, 1);
        const std::int64_t at = read->tell();
        if (at < 0 || at > static_cast<std::int64_t>(entrySize)) {
            std::abort();
        }
        got = read->read(buffer.data(), buffer.size());
        if (got > entrySize - static_cast<std::uint64_t>(at)) {
            std::abort();
        }
        archive->exists(name);
        archive->stat(name);
    }
    fs::releaseImpl();
    return 0;
}
