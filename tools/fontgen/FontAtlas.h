#pragma once
// The GUI font atlases of the demo archive, rendered from an outline font:
// a grid of 16 x 6 cells for the characters 32-127, top row first.
//
// - "ocra": white glyphs on a transparent background (alpha = coverage),
//   the ink of every glyph kept inside the middle of its cell, since glyph
//   quads overlap their neighbours. Cell 94 holds the typing cursor, a bar.
// - "ocra_add": the glow, drawn additively over a quad twice the glyph's
//   size around the same centre, so each cell holds the glyph at half size,
//   blurred: magnified, it lies around the sharp glyph.
// - "ocra_world": the sharp glyph with a faint halo, for additive world
//   texts sampled with the same UVs as "ocra".

#include <cstdint>
#include <string>
#include <vector>

namespace fontgen {

constexpr int COLUMNS = 16;
constexpr int ROWS = 6;
constexpr int FIRST_CHAR = 32;
constexpr int CURSOR_GLYPH = 94;  // '~' is drawn as the typing cursor
// Ink stays within this middle fraction of a cell's width.
constexpr float INK_BAND = 0.55f;
// World texts (door labels, consoles, the ammunition counter) set their
// glyphs closer than a third of the quad apart: their atlas draws each glyph
// narrowed to this share of its width, around the same centre.
constexpr float WORLD_SQUEEZE = 0.55f;

// 8-bit R, G, B, A pixels, top row first.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    std::uint8_t alpha(int x, int y) const { return rgba[(static_cast<std::size_t>(y) * width + x) * 4 + 3]; }
};

struct Atlases {
    Image alpha;  // "ocra"
    Image glow;   // "ocra_add"
    Image world;  // "ocra_world"
};

// Renders the three atlases from the font file with cells of cellWidth x
// cellHeight pixels. False with a message when the font cannot be read or
// lacks a printable character.
bool render(const std::string& fontPath, int cellWidth, int cellHeight, Atlases& out, std::string& error);

// The image as an uncompressed 32-bit true-colour TGA (no image id, rows
// bottom first, 8 alpha bits).
std::string tgaFile(const Image& image);

// The image as a PNG file (8-bit RGBA, stored without compression), for
// looking at the atlases.
std::string pngFile(const Image& image);

// A picture of the atlas for a person: the atlas over a dark background
// with the cell grid and the ink band drawn in, magnified by `zoom`;
// `additive` adds the colour instead of blending by alpha.
Image preview(const Image& atlas, int zoom, bool additive);

// Lines of text set as the GUI sets them (glyph quads glyphWidth pixels
// wide, advancing 0.55 of that; the glow quads twice the size around them),
// in a light blue over a dark background.
Image sample(const Atlases& atlases, const std::vector<std::string>& lines, float glyphWidth);

}  // namespace fontgen
