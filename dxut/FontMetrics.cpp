/*
 * Derives the cell size of a font atlas from its image dimensions, then uses it to measure text
 * and locate glyphs. init must succeed first: until then both cell sizes are 0, and so is every
 * result.
 */
#include "dxut/FontMetrics.h"

#include <memory>

#include "fs/Tga32.h"

namespace dxut {

bool FontMetrics::init(const char* tgaPath, core::Vec2i* atlasSize) {
    std::unique_ptr<fs::Tga32> image(fs::Tga32::load(tgaPath));
    if (!image) {
        return false;
    }
    const int w = static_cast<int>(image->myWidth);
    const int h = static_cast<int>(image->myHeight);
    // Integer division: a 256 by 96 image gives cells of 16 by 16 pixels.
    cellWidth = w / 16;
    cellHeight = h / 6;
    if (atlasSize) {
        atlasSize->x = w;
        atlasSize->y = h;
    }
    return true;
}

int FontMetrics::textWidth(const char* text) const {
    if (!text) {
        return 0;
    }
    int longest = 0;
    int line = 0;
    for (const char* p = text; *p; ++p) {
        if (*p == '\n') {
            longest = line > longest ? line : longest;
            line = 0;
        } else {
            ++line;
        }
    }
    // The last line has no newline to close it, so it is compared here.
    longest = line > longest ? line : longest;
    return cellWidth * longest;
}

// With 16 by 16 cells, glyph 35 is column 3, row 2, which gives (48, 32).
core::Vec2i FontMetrics::glyphOrigin(unsigned glyph) const {
    core::Vec2i out;
    out.x = static_cast<int>(glyph % 16) * cellWidth;
    out.y = static_cast<int>(glyph / 16) * cellHeight;
    return out;
}

}  // namespace dxut
