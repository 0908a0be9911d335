// dwek-fontgen FONT FOLDER [--preview FOLDER]: renders the GUI font atlases
// "ocra.tga", "ocra_add.tga" and "ocra_world.tga" (512 x 192, cells of
// 32 x 32) from the outline font FONT into FOLDER. With --preview it also
// writes PNG pictures of the three atlases and a sample of set text there.

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/os/Files.h"
#include "tools/fontgen/FontAtlas.h"

namespace {

constexpr int CELL = 32;

bool write(const std::string& path, const std::string& bytes) {
    std::string error;
    if (!platform::writeFileAtomic(path.c_str(), bytes.data(), bytes.size(), error, 0644)) {
        std::fprintf(stderr, "dwek-fontgen: cannot write %s: %s\n", path.c_str(), error.c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 && !(argc == 5 && std::strcmp(argv[3], "--preview") == 0)) {
        std::fprintf(stderr, "usage: dwek-fontgen FONT FOLDER [--preview FOLDER]\n");
        return 2;
    }
    fontgen::Atlases atlases;
    std::string error;
    if (!fontgen::render(argv[1], CELL, CELL, atlases, error)) {
        std::fprintf(stderr, "dwek-fontgen: %s\n", error.c_str());
        return 1;
    }
    const std::string out = argv[2];
    if (!write(out + "/ocra.tga", fontgen::tgaFile(atlases.alpha)) ||
        !write(out + "/ocra_add.tga", fontgen::tgaFile(atlases.glow)) ||
        !write(out + "/ocra_world.tga", fontgen::tgaFile(atlases.world))) {
        return 1;
    }
    if (argc == 5) {
        const std::string pictures = argv[4];
        const fontgen::Image text =
            fontgen::sample(atlases,
                            {"PLAY  OPTIONS  ABOUT  QUIT", "The quick brown fox jumps over",
                             "the lazy dog. 0123456789 +42+ -17-", "!\"#$%&'()*,./:;<=>?@[\\]^_`{|}"},
                            26.0f);
        if (!write(pictures + "/ocra.png", fontgen::pngFile(fontgen::preview(atlases.alpha, 2, false))) ||
            !write(pictures + "/ocra_add.png", fontgen::pngFile(fontgen::preview(atlases.glow, 2, true))) ||
            !write(pictures + "/ocra_world.png", fontgen::pngFile(fontgen::preview(atlases.world, 2, true))) ||
            !write(pictures + "/ocra_sample.png", fontgen::pngFile(text))) {
            return 1;
        }
    }
    return 0;
}
