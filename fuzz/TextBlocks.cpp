// Reads the input line by line and as a property block file.

#include <cstdint>
#include <string>

#include "core/String.h"
#include "fs/ParseTool.h"
#include "fuzz/FuzzFile.h"
#include "pcp/Block.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string& path = fuzzsupport::scratchPath(".pcp");
    static fuzzsupport::ScratchCleanup cleanup{path};
    if (!fuzzsupport::writeScratch(path, data, size)) {
        return 0;
    }
    {
        // The inner scope destroys the tool before the block loader opens the same path.
        fs::ParseTool tool;
        if (tool.open(path.c_str(), true, false)) {
            core::String line;
            // The body is empty because the reading itself is the test; a false return ends it.
            while (tool.readLineString(line)) {
            }
        }
    }
    pcp::Block block;
    // The getters run only on a block that loaded, and their results are dropped.
    if (block.load(path.c_str())) {
        block.getName();
        block.getAlbedo();
        block.getFloat("scale");
    }
    return 0;
}
