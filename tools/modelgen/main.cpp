// dwek-modelgen FOLDER: writes the demo's model meshes, their textures (as
// deflated PNG files, which the game's texture loader reads first), the
// model table "models/models.pcp" and the sentry's "models/j_sentry.pcp"
// below FOLDER (which must exist; "models/" is made).

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/os/Files.h"
#include "tools/common/ImageFile.h"
#include "tools/modelgen/Models.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: dwek-modelgen FOLDER\n");
        return 2;
    }
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(argv[1]) / "models", error);
    if (error) {
        std::fprintf(stderr, "dwek-modelgen: cannot create %s/models\n", argv[1]);
        return 1;
    }
    for (const modelgen::File& f : modelgen::all()) {
        std::string name = f.name;
        std::string bytes = f.bytes;
        const std::string tga = ".tga";
        if (name.size() > tga.size() && name.compare(name.size() - tga.size(), tga.size(), tga) == 0) {
            int width = 0;
            int height = 0;
            std::vector<std::uint8_t> rgba;
            if (!dwek::tools::rgbaOfTga(bytes, width, height, rgba) ||
                (bytes = dwek::tools::packedPngBytes(width, height, rgba)).empty()) {
                std::fprintf(stderr, "dwek-modelgen: cannot pack %s\n", name.c_str());
                return 1;
            }
            name.replace(name.size() - tga.size(), tga.size(), ".png");
        }
        const std::string path = std::string(argv[1]) + "/" + name;
        std::string message;
        if (!platform::writeFileAtomic(path.c_str(), bytes.data(), bytes.size(), message, 0644)) {
            std::fprintf(stderr, "dwek-modelgen: cannot write %s: %s\n", path.c_str(), message.c_str());
            return 1;
        }
    }
    return 0;
}
