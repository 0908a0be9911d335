/*
 * Checks its arguments and hands the pixels to stb_image_write with a stride of width * 4, so rows
 * must be unpadded. Only a failed write is logged.
 */
#include "platform/d3d9/PngWriter.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb_image_write.h>

#include "core/Log.h"

namespace platform {

bool writePng(const char* path, int width, int height, const std::uint8_t* rgba) {
    if (!path || !rgba || width <= 0 || height <= 0) {
        return false;
    }
    if (!stbi_write_png(path, width, height, 4, rgba, width * 4)) {
        core::logMessage("ERROR: %s(): %s %s", "platform::writePng", "cannot write", path);
        return false;
    }
    return true;
}

}  // namespace platform
