// Loads the input as a 24-bit and as a 32-bit TGA image.

#include <cstdint>
#include <memory>
#include <string>

#include "fs/Tga24.h"
#include "fs/Tga32.h"
#include "fuzz/FuzzFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string& path = fuzzsupport::scratchPath(".tga");
    static fuzzsupport::ScratchCleanup cleanup{path};
    if (!fuzzsupport::writeScratch(path, data, size)) {
        return 0;
    }
    // Both loaders read the same file, and either may refuse it, so each result has its own null
    // check.
    std::unique_ptr<fs::Tga24> rgb(fs::Tga24::load(path.c_str()));
    std::unique_ptr<fs::Tga32> rgba(fs::Tga32::load(path.c_str()));
    // Volatile, so the compiler has to keep the pixel reads.
    volatile unsigned sum = 0;
    if (rgb) {
        // The cast comes first so the product is worked out in size_t; 2 by 2 pixels give 12, with
        // 11 the last index.
        const std::size_t n = static_cast<std::size_t>(rgb->myWidth) * rgb->myHeight * 3;
        sum = sum + rgb->myPixels[0] + rgb->myPixels[n - 1];
    }
    if (rgba) {
        const std::size_t n = static_cast<std::size_t>(rgba->myWidth) * rgba->myHeight * 4;
        sum = sum + rgba->myPixels[0] + rgba->myPixels[n - 1];
    }
    return 0;
}
