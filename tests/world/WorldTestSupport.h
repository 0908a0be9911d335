#pragma once

#include <filesystem>
#include <string>

#include "zolde/world/Material.h"

namespace zolde::world::test {

// A material with a name and an albedo, on the class-wide list.
inline Material* makeMaterial(const char* name, const char* albedo = "textures/nodraw", const char* emit = nullptr) {
    Material* m = new Material();
    m->set("myName", name);
    m->set("myAlbedo", albedo);
    if (emit)
        m->set("myEmit", emit);
    return m;
}

// Runs a test inside a folder (the game reads "materials.txt" and the part
// files by relative path) and restores the previous working folder.
class ScopedCurrentPath {
public:
    explicit ScopedCurrentPath(const std::string& path) : myPrevious(std::filesystem::current_path()) {
        std::filesystem::current_path(path);
    }
    ~ScopedCurrentPath() { std::filesystem::current_path(myPrevious); }

private:
    std::filesystem::path myPrevious;
};

}  // namespace zolde::world::test
