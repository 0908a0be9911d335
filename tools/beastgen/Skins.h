#pragma once
// The beast's ten skins in the blend mesh's uv layout and its ten gib
// atlases, drawn procedurally from an integer hash: same bytes on every run.
//
// Skin layout (v from the top edge): the body from tail tip to snout in
// v 0-0.5 (u around it, 0 the belly, 0.5 the back), the legs in u 0-0.5 of
// v 0.5-0.75 (v hip to claw), the mandibles in u 0.5-0.75 and the dorsal
// spines in u 0.75-1 of the same band, the eyes in u 0-0.25 of v 0.75-1.

#include <cstdint>
#include <vector>

namespace beastgen {

constexpr int SKIN_COUNT = 10;
constexpr int SKIN_SIZE = 256;
constexpr int ATLAS_SIZE = 256;
constexpr int ATLAS_CELLS = 4;  // a 4 x 4 grid; cells 0-14 hold chunks, cell 15 stays empty
constexpr int ATLAS_CHUNKS = 15;

// 8-bit R, G, B, A pixels, top row first.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    Image() = default;
    Image(int w, int h) : width(w), height(h), rgba(static_cast<std::size_t>(w) * h * 4, 0) {}
    std::uint8_t* at(int x, int y) { return &rgba[(static_cast<std::size_t>(y) * width + x) * 4]; }
    const std::uint8_t* at(int x, int y) const { return &rgba[(static_cast<std::size_t>(y) * width + x) * 4]; }
};

// Skin and atlas k (0-9) are the files numbered k + 1; both share a palette.
Image skin(int k);
Image gibAtlas(int k);

}  // namespace beastgen
