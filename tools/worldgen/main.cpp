// dwek-worldgen FOLDER
//
// Writes the level part libraries ("zoldeworld/*.zolde"), "materials.txt"
// and the textures the materials name below FOLDER, then reads every library
// back through the world-document code and checks that saving it again gives
// the same bytes.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tools/worldgen/PartLibraries.h"
#include "zolde/world/Material.h"
#include "zolde/world/World.h"

namespace {

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Loads each library as the game does and saves it again beside the original.
bool verify() {
    bool ok = true;
    for (const std::string& name : worldgen::libraryNames()) {
        zolde::world::Material::loadAll();
        std::string copy = name + ".check";
        {
            zolde::world::World world(nullptr, nullptr);
            world.load(name.c_str());
            if (world.myBrushes.empty() || !world.save(copy.c_str())) {
                std::fprintf(stderr, "dwek-worldgen: %s does not read back\n", name.c_str());
                ok = false;
                continue;
            }
        }
        if (readAll(name) != readAll(copy)) {
            std::fprintf(stderr, "dwek-worldgen: %s changes when read and saved again\n", name.c_str());
            ok = false;
        }
        std::filesystem::remove(copy);
    }
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: dwek-worldgen FOLDER\n");
        return 2;
    }
    if (argv[1][0] == '\0') {
        // An empty name would put every file at the root of the file system.
        std::fprintf(stderr, "dwek-worldgen: the output folder must not be empty\n");
        return 2;
    }
    std::error_code error;
    std::filesystem::path folder(argv[1]);
    std::filesystem::create_directories(folder / "textures", error);
    std::filesystem::create_directories(folder / "zoldeworld", error);
    if (error) {
        std::fprintf(stderr, "dwek-worldgen: cannot create folders in %s\n", argv[1]);
        return 1;
    }
    if (!worldgen::writeAll(folder.string()))
        return 1;
    // The game reads relative paths; read the libraries back from the folder.
    std::filesystem::current_path(folder, error);
    if (error || !verify())
        return 1;
    return 0;
}
