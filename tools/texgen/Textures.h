#pragma once
// The device textures of the demo archive other than the fonts, the rank
// insignia and the HUD icons, drawn procedurally: same bytes on every run.

#include <cstdint>
#include <string>
#include <vector>

namespace texgen {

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

struct Texture {
    std::string name;  // asset name, the file is name + ".tga"
    Image image;
};

// Every texture this generator makes, in a fixed order.
std::vector<Texture> all();

// The image as an uncompressed 32-bit true-colour TGA (rows bottom first).
std::string tgaFile(const Image& image);

// The image as a PNG (8-bit RGBA, stored blocks), for looking at it; the
// alpha is shown over a checkerboard so transparent parts stay visible.
std::string previewPng(const Image& image);

}  // namespace texgen
