// dwek-icongen FOLDER [--preview FOLDER]: draws the rank insignia atlas
// "ranks.tga" and the HUD upgrade icons "hudicons.tga", "hudicons_add.tga"
// with their rectangles "hudicons.txt" into FOLDER. With --preview it also
// writes PNG pictures of the atlases there.

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/os/Files.h"
#include "tools/icongen/Icons.h"

namespace {

// Prints the path and the reason to stderr itself, so callers need only test the result and can
// chain calls with ||.
bool write(const std::string& path, const std::string& bytes) {
    std::string error;
    if (!platform::writeFileAtomic(path.c_str(), bytes.data(), bytes.size(), error, 0644)) {
        std::fprintf(stderr, "dwek-icongen: cannot write %s: %s\n", path.c_str(), error.c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    // argc counts the program name: 2 is FOLDER alone, 4 adds the flag and its folder. argv[2] is
    // compared only once argc is 4, so "out --preview" without a folder gets the usage text and
    // exit code 2.
    if (argc != 2 && !(argc == 4 && std::strcmp(argv[2], "--preview") == 0)) {
        std::fprintf(stderr, "usage: dwek-icongen FOLDER [--preview FOLDER]\n");
        return 2;
    }
    const icongen::Image ranks = icongen::ranks();
    const icongen::Icons icons = icongen::icons();
    const std::string out = argv[1];
    // The || chain stops at the first failed write; files written before it stay in place. The
    // base image's size suffices for the rectangles because the glow atlas shares its layout.
    if (!write(out + "/ranks.tga", icongen::tgaFile(ranks)) ||
        !write(out + "/hudicons.tga", icongen::tgaFile(icons.base)) ||
        !write(out + "/hudicons_add.tga", icongen::tgaFile(icons.glow)) ||
        !write(out + "/hudicons.txt", icongen::uvFile(icons.rects, icons.base.width, icons.base.height))) {
        return 1;
    }
    if (argc == 4) {
        const std::string pictures = argv[3];
        // Only hudicons.png combines both layers; the next two show base and glow separately.
        if (!write(pictures + "/ranks.png", icongen::pngFile(icongen::preview(ranks, nullptr, 2))) ||
            !write(pictures + "/hudicons.png", icongen::pngFile(icongen::preview(icons.base, &icons.glow, 2))) ||
            !write(pictures + "/hudicons_base.png", icongen::pngFile(icongen::preview(icons.base, nullptr, 2))) ||
            !write(pictures + "/hudicons_add.png", icongen::pngFile(icongen::preview(icons.glow, nullptr, 2)))) {
            return 1;
        }
    }
    return 0;
}
