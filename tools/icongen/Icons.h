#pragma once
// The rank insignia and HUD upgrade icon atlases of the demo archive.
//
// - "ranks": 512 x 512, an 8 x 4 grid of 64 x 128 cells; rank n (0-11) in
//   column n mod 8, row n div 8 (top row first): a shoulder board with
//   chevrons, rockers, bars and stars that grow with the rank.
// - "hudicons": 512 x 512, one row of 56 x 56 cells per upgrade group, one
//   cell per level (level 0: not upgraded), drawn in the alpha mode.
// - "hudicons_add": the same layout, the glow of each icon, added on top.
// - "hudicons.txt": the 41 icon rectangles in the order of the icon ids.

#include <cstdint>
#include <string>
#include <vector>

namespace icongen {

constexpr int RANK_COUNT = 12;
constexpr int RANK_ATLAS = 512;
constexpr int ICON_ATLAS = 512;
constexpr int ICON_CELL = 56;
constexpr int ICON_COUNT = 41;

// 8-bit R, G, B, A pixels, top row first.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    const std::uint8_t* at(int x, int y) const { return &rgba[(static_cast<std::size_t>(y) * width + x) * 4]; }
};

// One icon's atlas rectangle in texels, left/top inclusive.
struct Rect {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
};

// An upgrade group: its label stem and number of levels (level 0 included),
// in the order of the icon ids.
struct Group {
    const char* label;
    int levels;
};
extern const Group GROUPS[9];

Image ranks();

struct Icons {
    Image base;               // "hudicons"
    Image glow;               // "hudicons_add"
    std::vector<Rect> rects;  // by icon id - 1
};
Icons icons();

// "hudicons.txt": the rectangles as texture coordinates, one UV set object
// per icon id, written through the persist text store.
std::string uvFile(const std::vector<Rect>& rects, int width, int height);

// The image as an uncompressed 32-bit true-colour TGA (no image id, rows
// bottom first, 8 alpha bits).
std::string tgaFile(const Image& image);

// The image as a PNG file (8-bit RGBA, stored without compression).
std::string pngFile(const Image& image);

// A picture for a person: the atlas over a dark background, magnified by
// `zoom`, with `glow` (same size, may be empty) added on top.
Image preview(const Image& atlas, const Image* glow, int zoom);

}  // namespace icongen
