#pragma once
// Metrics of a fixed-grid font atlas of 16 columns by 6 rows of glyphs.

#include "core/Vec2i.h"

namespace dxut {

class FontMetrics {
public:
    // Reads the 32-bit TGA's size; atlasSize gets (width, height).
    bool init(const char* tgaPath, core::Vec2i* atlasSize);
    // Pixels of the longest line.
    int textWidth(const char* text) const;
    // Top-left pixel of the glyph's cell, rows top first.
    core::Vec2i glyphOrigin(unsigned glyph) const;

    int cellWidth = 0;
    int cellHeight = 0;
};

}  // namespace dxut
