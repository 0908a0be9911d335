#pragma once
// Image files the demo-data generators write: 32-bit RGBA pixels, top row
// first, as an uncompressed TGA (rows bottom first, eight alpha bits) or as
// a PNG of stored deflate blocks (for previews). Same bytes on every run.

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace dwek::tools {

inline std::string tgaBytes(int width, int height, const std::vector<std::uint8_t>& rgba) {
    std::string tga(18, '\0');
    tga[2] = 2;  // uncompressed true colour
    tga[12] = static_cast<char>(width & 0xFF);
    tga[13] = static_cast<char>(width >> 8);
    tga[14] = static_cast<char>(height & 0xFF);
    tga[15] = static_cast<char>(height >> 8);
    tga[16] = 32;
    tga[17] = 8;  // eight alpha bits, rows bottom first
    tga.reserve(tga.size() + rgba.size());
    for (int y = height - 1; y >= 0; --y) {
        for (int x = 0; x < width; ++x) {
            const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
            tga.push_back(static_cast<char>(p[2]));
            tga.push_back(static_cast<char>(p[1]));
            tga.push_back(static_cast<char>(p[0]));
            tga.push_back(static_cast<char>(p[3]));
        }
    }
    return tga;
}

namespace imagefile {

inline void put32(std::string& s, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        s.push_back(static_cast<char>((v >> shift) & 0xFF));
    }
}

inline std::uint32_t crc32(const std::string& bytes, std::size_t from) {
    static const std::array<std::uint32_t, 256> TABLE = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) {
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            }
            t[n] = c;
        }
        return t;
    }();
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::size_t i = from; i < bytes.size(); ++i) {
        c = TABLE[(c ^ static_cast<unsigned char>(bytes[i])) & 0xFF] ^ (c >> 8);
    }
    return c ^ 0xFFFFFFFFu;
}

inline void chunk(std::string& png, const char* type, const std::string& body) {
    put32(png, static_cast<std::uint32_t>(body.size()));
    const std::size_t start = png.size();
    png.append(type, 4);
    png += body;
    put32(png, crc32(png, start));
}

}  // namespace imagefile

inline std::string pngBytes(int width, int height, const std::vector<std::uint8_t>& rgba) {
    std::string raw;
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    for (int y = 0; y < height; ++y) {
        raw.push_back('\0');  // no filter
        raw.append(reinterpret_cast<const char*>(&rgba[y * rowBytes]), rowBytes);
    }
    // A zlib stream of stored blocks.
    std::string z = "\x78\x01";
    std::size_t at = 0;
    do {
        const std::size_t n = std::min<std::size_t>(65535, raw.size() - at);
        const bool last = at + n == raw.size();
        const char head[5] = {last ? '\1' : '\0', static_cast<char>(n & 0xFF), static_cast<char>(n >> 8),
                              static_cast<char>(~n & 0xFF), static_cast<char>((~n >> 8) & 0xFF)};
        z.append(head, 5);
        z.append(raw, at, n);
        at += n;
    } while (at < raw.size());
    std::uint32_t a = 1;
    std::uint32_t b = 0;
    for (unsigned char c : raw) {
        a = (a + c) % 65521u;
        b = (b + a) % 65521u;
    }
    imagefile::put32(z, (b << 16) | a);

    std::string png = "\x89PNG\r\n\x1a\n";
    std::string header;
    imagefile::put32(header, static_cast<std::uint32_t>(width));
    imagefile::put32(header, static_cast<std::uint32_t>(height));
    header += std::string("\x08\x06\x00\x00\x00", 5);  // 8 bits, RGBA
    imagefile::chunk(png, "IHDR", header);
    imagefile::chunk(png, "IDAT", z);
    imagefile::chunk(png, "IEND", "");
    return png;
}

}  // namespace dwek::tools
