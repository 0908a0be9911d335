// dwek-texgen FOLDER [--preview FOLDER]: draws the device textures of the demo
// archive (heat ramp, screen raster, environment, menu background, tracker
// sprites, door panel atlas, effects atlas) as 32-bit TGAs into FOLDER. With
// --preview it also writes a PNG picture of each there.

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/os/Files.h"
#include "tools/texgen/Textures.h"

namespace {

bool write(const std::string& path, const std::string& bytes) {
    std::string error;
    if (!platform::writeFileAtomic(path.c_str(), bytes.data(), bytes.size(), error, 0644)) {
        std::fprintf(stderr, "dwek-texgen: cannot write %s: %s\n", path.c_str(), error.c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 && !(argc == 4 && std::strcmp(argv[2], "--preview") == 0)) {
        std::fprintf(stderr, "usage: dwek-texgen FOLDER [--preview FOLDER]\n");
        return 2;
    }
    for (const texgen::Texture& t : texgen::all()) {
        if (!write(std::string(argv[1]) + "/" + t.name + ".tga", texgen::tgaFile(t.image))) {
            return 1;
        }
        if (argc == 4 && !write(std::string(argv[3]) + "/" + t.name + ".png", texgen::previewPng(t.image))) {
            return 1;
        }
    }
    return 0;
}
