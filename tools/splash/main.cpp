// dwek-splash OUT: writes the start-up picture, an uncompressed 24-bit TGA
// (rows bottom first, no image id). Width x 3 is a multiple of 4, as the
// splash window needs.

#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/os/Files.h"

namespace {

constexpr int WIDTH = 320;
constexpr int HEIGHT = 200;

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: dwek-splash OUT.tga\n");
        return 2;
    }
    std::string tga(18, '\0');
    tga[2] = 2;  // uncompressed true colour
    tga[12] = static_cast<char>(WIDTH & 0xFF);
    tga[13] = static_cast<char>(WIDTH >> 8);
    tga[14] = static_cast<char>(HEIGHT & 0xFF);
    tga[15] = static_cast<char>(HEIGHT >> 8);
    tga[16] = 24;
    for (int fileRow = 0; fileRow < HEIGHT; ++fileRow) {
        int y = HEIGHT - 1 - fileRow;  // top row is y = 0
        for (int x = 0; x < WIDTH; ++x) {
            // A steel-blue vertical gradient crossed by thin scan lines, with
            // a bright band across the middle.
            int base = 20 + (y * 60) / HEIGHT;
            bool scan = (y % 4) == 0;
            bool band = y > HEIGHT / 2 - 6 && y < HEIGHT / 2 + 6 && x > WIDTH / 8 && x < WIDTH * 7 / 8;
            int r = band ? 63 : base / 2;
            int g = band ? 175 : base;
            int b = band ? 255 : base * 2;
            if (scan && !band) {
                r /= 2;
                g /= 2;
                b /= 2;
            }
            tga.push_back(static_cast<char>(b));
            tga.push_back(static_cast<char>(g));
            tga.push_back(static_cast<char>(r));
        }
    }
    std::string error;
    if (!platform::writeFileAtomic(argv[1], tga.data(), tga.size(), error, 0644)) {
        std::fprintf(stderr, "dwek-splash: cannot write %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    return 0;
}
