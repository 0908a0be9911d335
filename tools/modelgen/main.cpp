// dwek-modelgen FOLDER: writes the demo's model meshes, their textures, the
// model table "models/models.pcp" and the sentry's "models/j_sentry.pcp"
// below FOLDER (which must exist; "models/" is made).

#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/os/Files.h"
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
        const std::string path = std::string(argv[1]) + "/" + f.name;
        std::string message;
        if (!platform::writeFileAtomic(path.c_str(), f.bytes.data(), f.bytes.size(), message, 0644)) {
            std::fprintf(stderr, "dwek-modelgen: cannot write %s: %s\n", path.c_str(), message.c_str());
            return 1;
        }
    }
    return 0;
}
