#pragma once

#include <filesystem>
#include <string>

#include "model/Grid.h"
#include "support/TempDir.h"
#include "tools/worldgen/PartLibraries.h"
#include "zolde/world/Material.h"
#include "zolde/world/World.h"

namespace dwek::vc::anvil::test {

// The project's part libraries, materials and textures in a fresh folder.
inline bool writeDemoWorld(const testsupport::TempDir& dir) {
    std::filesystem::create_directories(dir.file("textures"));
    std::filesystem::create_directories(dir.file("zoldeworld"));
    return worldgen::writeAll(dir.path());
}

inline const char* const* demoPaths() {
    static const char* const paths[5] = {
        "zoldeworld/dwek_blue.zolde",    "zoldeworld/dwek_equipment.zolde", "zoldeworld/dwek_airlock.zolde",
        "zoldeworld/dwek_reactor.zolde", "zoldeworld/dwek_cores.zolde",
    };
    return paths;
}

// A grid from rows of text with their top-left character at (x0, y0): '#'
// solid, anything else open. The rest stays solid.
inline dwek::model::Grid gridFrom(const std::vector<std::string>& rows, uint32_t x0 = 1, uint32_t y0 = 1) {
    dwek::model::Grid grid;
    for (uint32_t i = 0; i < dwek::model::GRID_CELLS; ++i)
        grid.myCells[i] = 0x0001;
    grid.myStart = dwek::model::NO_CELL;
    grid.myReactor = dwek::model::NO_CELL;
    for (uint32_t y = 0; y < rows.size(); ++y)
        for (uint32_t x = 0; x < rows[y].size(); ++x)
            grid.cell(x0 + x, y0 + y) = rows[y][x] == '#' ? 0x0001 : 0x0000;
    return grid;
}

class ScopedCurrentPath {
public:
    explicit ScopedCurrentPath(const std::string& path) : myPrevious(std::filesystem::current_path()) {
        std::filesystem::current_path(path);
    }
    ~ScopedCurrentPath() { std::filesystem::current_path(myPrevious); }

private:
    std::filesystem::path myPrevious;
};

}  // namespace dwek::vc::anvil::test
