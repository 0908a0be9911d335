// Loads the input as a persist text file, saves it to text and checks that
// loading that text again gives the same text.

#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>

#include "core/Vec3f.h"

#include "fuzz/FuzzFile.h"
#include "persist/TextContext.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string& path = fuzzsupport::scratchPath(".txt");
    static fuzzsupport::ScratchCleanup cleanup{path};
    if (!fuzzsupport::writeScratch(path, data, size)) {
        return 0;
    }
    persist::TextContext context;
    // Rejected input ends the run normally; only text the loader accepts must survive the round
    // trip.
    if (!context.load(path.c_str(), true, false)) {
        return 0;
    }
    const std::string first = context.toText();
    std::set<std::uint32_t> ids;
    for (const core::String& name : context.myClassNames) {
        // The values are dropped: the calls only drive the key and float lookups over whatever was
        // loaded.
        context.getAllKeys(name.text(), ids);
        for (std::uint32_t id : ids) {
            context.getFloat3(name.text(), id, "x", core::Vec3f());
        }
    }
    // Overwrites the input in the same scratch file, so the reload below reads the saved text.
    if (!fuzzsupport::writeScratch(path, reinterpret_cast<const std::uint8_t*>(first.data()), first.size())) {
        return 0;
    }
    persist::TextContext again;
    // Empty text skips the reload, and the fresh context must then give empty text too.
    if (!first.empty() && !again.load(path.c_str(), true, false)) {
        std::abort();
    }
    if (again.toText() != first) {
        std::abort();
    }
    return 0;
}
