// dwek-beastgen FOLDER [--preview FOLDER]: builds the alien beast of the demo
// archive into FOLDER/models: the blend mesh "alien.blendmesh", its ten skins
// "alien-01" .. "alien-10" and ten gib atlases "bits-01" .. "bits-10" as
// 32-bit TGAs. With --preview it also writes PNG pictures there: the walk
// and run cycles from the side, the top, the front and three-quarters, the
// beast in every skin, and every texture.

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/os/Files.h"
#include "tools/beastgen/Beast.h"
#include "tools/beastgen/Preview.h"
#include "tools/beastgen/Skins.h"
#include "tools/common/ImageFile.h"

namespace {

// Reports its own failure on stderr, so callers only have to return 1. Empty bytes count as a
// failure because packedPngBytes returns an empty string when zlib fails; without this check that
// would reach the file writer as a zero-length texture.
bool write(const std::string& path, const std::string& bytes) {
    if (bytes.empty()) {
        std::fprintf(stderr, "dwek-beastgen: nothing to write to %s\n", path.c_str());
        return false;
    }
    std::string error;
    if (!platform::writeFileAtomic(path.c_str(), bytes.data(), bytes.size(), error, 0644)) {
        std::fprintf(stderr, "dwek-beastgen: cannot write %s: %s\n", path.c_str(), error.c_str());
        return false;
    }
    return true;
}

// For preview pictures only: pngBytes stores the pixels undeflated, so these files are larger than
// the textures, which go through packedPngBytes.
bool writePng(const std::string& path, const beastgen::Image& image) {
    return write(path, dwek::tools::pngBytes(image.width, image.height, image.rgba));
}

// k counts from 0 but the names count from 1, padded to two digits: stem "alien" with k = 0 gives
// "alien-01", and k = 9 gives "alien-10". A name longer than 31 characters would be cut off by
// snprintf.
std::string numbered(const char* stem, int k) {
    char name[32];
    std::snprintf(name, sizeof name, "%s-%02d", stem, k + 1);
    return name;
}

}  // namespace

// Exit status is 2 for wrong arguments, 1 for a failed directory or file, and 0 when everything
// was written. The first failure ends the run, and files written before it stay in place.
int main(int argc, char** argv) {
    // Past this check argc is either 2 or 4, so the later tests for argc == 4 are enough to mean
    // that previews were asked for and argv[3] is their folder.
    if (argc != 2 && !(argc == 4 && std::strcmp(argv[2], "--preview") == 0)) {
        std::fprintf(stderr, "usage: dwek-beastgen FOLDER [--preview FOLDER]\n");
        return 2;
    }
    const std::string models = std::string(argv[1]) + "/models";
    if (platform::makeDirectory(models.c_str()) == platform::MakeDirResult::FAILED) {
        std::fprintf(stderr, "dwek-beastgen: cannot make %s\n", models.c_str());
        return 1;
    }
    const beastgen::BeastMesh mesh = beastgen::buildBeast();
    if (!write(models + "/alien.blendmesh", beastgen::nbm1File(mesh))) {
        return 1;
    }
    // Kept beyond the loop because the preview sheets below need the skins again, with skins[k]
    // holding skin k.
    std::vector<beastgen::Image> skins;
    for (int k = 0; k < beastgen::SKIN_COUNT; ++k) {
        skins.push_back(beastgen::skin(k));
        const beastgen::Image atlas = beastgen::gibAtlas(k);
        // Refers into the vector, so it is valid only until the next push_back, which may move the
        // elements; each pass takes a fresh one.
        const beastgen::Image& s = skins.back();
        // Deflated PNG files: the game's texture loader reads them first.
        if (!write(models + "/" + numbered("alien", k) + ".png",
                   dwek::tools::packedPngBytes(s.width, s.height, s.rgba)) ||
            !write(models + "/" + numbered("bits", k) + ".png",
                   dwek::tools::packedPngBytes(atlas.width, atlas.height, atlas.rgba))) {
            return 1;
        }
        if (argc == 4 &&
            (!writePng(std::string(argv[3]) + "/" + numbered("alien", k) + ".png", s) ||
             !writePng(std::string(argv[3]) + "/" + numbered("bits", k) + ".png", beastgen::checkered(atlas, 2)))) {
            return 1;
        }
    }
    if (argc == 4) {
        using beastgen::View;
        const std::string pictures = argv[3];
        const std::vector<View> all = {beastgen::VIEW_SIDE, beastgen::VIEW_TOP, beastgen::VIEW_FRONT,
                                       beastgen::VIEW_THREE_QUARTER};
        const std::vector<int> walk = {0, 5, 10, 15, 20, 25, 30, 35};
        const std::vector<int> run = {50, 52, 54, 56, 59, 61, 63, 65, 67};
        if (!writePng(pictures + "/beast_walk.png", beastgen::frameSheet(mesh, skins[0], walk, all, 240)) ||
            !writePng(pictures + "/beast_run.png", beastgen::frameSheet(mesh, skins[0], run, all, 240)) ||
            !writePng(pictures + "/beast_rest.png",
                      beastgen::frameSheet(mesh, skins[0], {45}, {beastgen::VIEW_THREE_QUARTER}, 720))) {
            return 1;
        }
        std::vector<beastgen::Image> posed, atlases;
        for (int k = 0; k < beastgen::SKIN_COUNT; ++k) {
            posed.push_back(beastgen::frameSheet(mesh, skins[k], {10}, {beastgen::VIEW_THREE_QUARTER}, 320));
            // The atlases were not kept from the first loop; drawing them again gives the same
            // pixels, since they come from a fixed integer hash.
            atlases.push_back(beastgen::checkered(beastgen::gibAtlas(k), 1));
        }
        if (!writePng(pictures + "/beast_skins.png", beastgen::tiled(posed, 5)) ||
            !writePng(pictures + "/skins.png", beastgen::tiled(skins, 5)) ||
            !writePng(pictures + "/bits.png", beastgen::tiled(atlases, 5))) {
            return 1;
        }
    }
    return 0;
}
