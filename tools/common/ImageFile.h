#pragma once
// Image files the demo-data generators write: 32-bit RGBA pixels, top row
// first, as an uncompressed TGA (rows bottom first, eight alpha bits), as a
// PNG of stored deflate blocks (for previews), or as a filtered and deflated
// PNG (textures the game loads as PNG; the caller links zlib). Same bytes on
// every run.

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <zlib.h>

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

// The file around a zlib stream of filtered rows.
inline std::string pngFile(int width, int height, const std::string& z) {
    std::string png = "\x89PNG\r\n\x1a\n";
    std::string header;
    put32(header, static_cast<std::uint32_t>(width));
    put32(header, static_cast<std::uint32_t>(height));
    header += std::string("\x08\x06\x00\x00\x00", 5);  // 8 bits, RGBA
    chunk(png, "IHDR", header);
    chunk(png, "IDAT", z);
    chunk(png, "IEND", "");
    return png;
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
    return imagefile::pngFile(width, height, z);
}

// Each row takes the filter (none, sub, up, average, Paeth) whose bytes
// have the smallest sum of magnitudes, then all rows are deflated at the
// middle level (most of the gain at a fraction of the time). Empty when zlib
// fails.
inline std::string packedPngBytes(int width, int height, const std::vector<std::uint8_t>& rgba) {
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    std::string raw;
    raw.reserve((rowBytes + 1) * static_cast<std::size_t>(height));
    std::vector<std::uint8_t> zero(rowBytes, 0);
    std::vector<std::uint8_t> best(rowBytes);
    std::vector<std::uint8_t> trial(rowBytes);
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* row = &rgba[y * rowBytes];
        const std::uint8_t* up = y > 0 ? &rgba[(y - 1) * rowBytes] : zero.data();
        int bestFilter = 0;
        long bestCost = -1;
        for (int filter = 0; filter < 5; ++filter) {
            long cost = 0;
            for (std::size_t i = 0; i < rowBytes; ++i) {
                const int a = i >= 4 ? row[i - 4] : 0;
                const int b = up[i];
                const int c = i >= 4 ? up[i - 4] : 0;
                int predicted = 0;
                if (filter == 1) {
                    predicted = a;
                } else if (filter == 2) {
                    predicted = b;
                } else if (filter == 3) {
                    predicted = (a + b) / 2;
                } else if (filter == 4) {
                    const int p = a + b - c;
                    const int pa = p > a ? p - a : a - p;
                    const int pb = p > b ? p - b : b - p;
                    const int pc = p > c ? p - c : c - p;
                    predicted = pa <= pb && pa <= pc ? a : (pb <= pc ? b : c);
                }
                const auto v = static_cast<std::uint8_t>(row[i] - predicted);
                trial[i] = v;
                cost += v < 128 ? v : 256 - v;
            }
            if (bestCost < 0 || cost < bestCost) {
                bestCost = cost;
                bestFilter = filter;
                best.swap(trial);
            }
        }
        raw.push_back(static_cast<char>(bestFilter));
        raw.append(reinterpret_cast<const char*>(best.data()), rowBytes);
    }
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::string z(size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(z.data()), &size, reinterpret_cast<const Bytef*>(raw.data()),
                  static_cast<uLong>(raw.size()), 6) != Z_OK) {
        return {};
    }
    z.resize(size);
    return imagefile::pngFile(width, height, z);
}

// The pixels of a TGA that tgaBytes wrote (uncompressed, 32 bits); false for
// anything else.
inline bool rgbaOfTga(const std::string& tga, int& width, int& height, std::vector<std::uint8_t>& rgba) {
    if (tga.size() < 18 || tga[2] != 2 || static_cast<unsigned char>(tga[16]) != 32) {
        return false;
    }
    width = static_cast<unsigned char>(tga[12]) | (static_cast<unsigned char>(tga[13]) << 8);
    height = static_cast<unsigned char>(tga[14]) | (static_cast<unsigned char>(tga[15]) << 8);
    const std::size_t pixels = static_cast<std::size_t>(width) * height;
    if (tga.size() < 18 + pixels * 4) {
        return false;
    }
    rgba.assign(pixels * 4, 0);
    // Rows bottom first, B G R A.
    for (int y = 0; y < height; ++y) {
        const char* src = tga.data() + 18 + static_cast<std::size_t>(height - 1 - y) * width * 4;
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
            p[0] = static_cast<std::uint8_t>(src[x * 4 + 2]);
            p[1] = static_cast<std::uint8_t>(src[x * 4 + 1]);
            p[2] = static_cast<std::uint8_t>(src[x * 4]);
            p[3] = static_cast<std::uint8_t>(src[x * 4 + 3]);
        }
    }
    return true;
}

}  // namespace dwek::tools
