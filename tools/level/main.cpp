// dwek-level SEED [--mission NAME] [--data FOLDER] [--obj FILE]
//
// Generates the ship of a seed as a mission start does, assembles its level
// from the part libraries in FOLDER (by default the build's generated demo
// files) and prints how many of each part and variant were placed, the brush
// count, the triangles per material, the lights and the entities. With --obj
// the placed faces are written as a Wavefront OBJ file, one object per mesh
// list and one material name per level material, for any model viewer.

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>

#include "model/CellClasses.h"
#include "model/Crawlers.h"
#include "model/Door.h"
#include "model/RankCrawlers.h"
#include "model/State.h"
#include "persist/TextContext.h"
#include "tools/common/ToolArgs.h"
#include "vc/anvil/Hammer.h"
#include "vc/anvil/Library.h"
#include "vc/world/PresentationRandom.h"
#include "zolde/world/Brush.h"
#include "zolde/world/Material.h"

using dwek::vc::anvil::Hammer;
using dwek::vc::anvil::MeshList;

namespace {

const char* const locPaths[5] = {
    "zoldeworld/dwek_blue.zolde",    "zoldeworld/dwek_equipment.zolde", "zoldeworld/dwek_airlock.zolde",
    "zoldeworld/dwek_reactor.zolde", "zoldeworld/dwek_cores.zolde",
};

// The hammer's part libraries, in the order of locPaths.
struct Lib {
    const char* name;
    const dwek::vc::anvil::Library* library;
};

std::array<Lib, 5> librariesOf(const Hammer& hammer) {
    return {{
        {"blue", &hammer.myBlueLibrary},
        {"equipment", &hammer.myEquipmentLibrary},
        {"airlock", &hammer.myAirlockLibrary},
        {"reactor", &hammer.myReactorLibrary},
        {"cores", &hammer.myCoresLibrary},
    }};
}

int usage() {
    std::fprintf(stderr,
                 "usage: dwek-level SEED [--mission hard|insane|rank] [--data FOLDER] [--obj FILE]\n"
                 "  SEED      32-bit seed, decimal or 0x hexadecimal\n"
                 "  --data    folder holding materials.txt, textures/ and zoldeworld/\n"
                 "  --obj     write the placed faces to FILE (Wavefront OBJ)\n");
    return 2;
}

const char* materialName(const zolde::world::Material* material) {
    const char* name = material ? material->get("myName") : nullptr;
    return name ? name : "(none)";
}

// Why a library cannot serve as a part library, or empty when it can. The
// loader keeps going with whatever a file gave, so the tool looks at what it
// got: nothing at all (missing, unreadable or not a part file), a group left
// without brushes (the editor never saves one; a cut-off file does), or none
// of the parts the assembler asks for.
std::string libraryFault(const dwek::vc::anvil::Library& library, const char* path) {
    const zolde::world::World& world = library.myWorld;
    if (world.myBrushes.empty())
        return "is missing, unreadable or holds no brushes";
    // Text the reader could not hand out (a cut last line, a NUL byte) or
    // lines outside the format.
    persist::TextContext text;
    if (text.load(path, true, false) && text.damaged())
        return "is damaged: some of its text could not be read";
    for (const auto& [groupId, group] : world.myGroups) {
        bool used = false;
        for (const auto& [brushId, brush] : world.myBrushes)
            used = used || uint32_t(brush->myGroup) == groupId;
        if (!used)
            return "is damaged: group " + std::to_string(groupId) + " holds no brushes";
    }
    for (const auto& part : library.myParts) {
        if (!part.myVariants.empty())
            return std::string();
    }
    return "holds none of its parts";
}

struct NamedList {
    const char* name;
    const MeshList* list;
};

// Left-handed, y-up level coordinates become right-handed ones by mirroring
// z; the face winding is reversed with it so front faces stay front faces.
bool writeObj(const char* path, const NamedList* lists, size_t count) {
    std::FILE* f = std::fopen(path, "wb");
    if (!f) {
        std::fprintf(stderr, "dwek-level: cannot write %s\n", path);
        return false;
    }
    std::fprintf(f, "# level faces, one object per mesh list\n");
    size_t base = 1;
    for (size_t l = 0; l < count; ++l) {
        std::fprintf(f, "o %s\n", lists[l].name);
        for (const auto& mesh : lists[l].list->myMeshes) {
            std::fprintf(f, "usemtl %s\n", materialName(mesh->myMaterial));
            const auto& soft = mesh->myMesh;
            for (unsigned i = 0; i < soft.numVertices(); ++i) {
                const dwek::vc::BumpVertex& v = soft.myVertices.myData[i];
                std::fprintf(f, "v %.6f %.6f %.6f\n", v.position.x, v.position.y, -v.position.z);
                std::fprintf(f, "vt %.6f %.6f\n", v.uv.x, -v.uv.y);
                std::fprintf(f, "vn %.6f %.6f %.6f\n", v.normal.x, v.normal.y, -v.normal.z);
            }
            const unsigned* indices = soft.indices();
            for (unsigned t = 0; t < soft.numTriangles(); ++t) {
                size_t a = base + indices[3 * t], b = base + indices[3 * t + 1], c = base + indices[3 * t + 2];
                std::fprintf(f, "f %zu/%zu/%zu %zu/%zu/%zu %zu/%zu/%zu\n", a, a, a, c, c, c, b, b, b);
            }
            base += soft.numVertices();
        }
    }
    bool ok = std::fclose(f) == 0;
    if (!ok)
        std::fprintf(stderr, "dwek-level: cannot write %s\n", path);
    return ok;
}

// Prints what the build placed and writes the OBJ file when asked; 1 when
// that file cannot be written.
int report(const Hammer& hammer, const dwek::model::Mission* mission, uint32_t seed, const char* obj,
           const std::string& objPath) {
    std::printf("mission %s, seed %u (0x%08x)\n", mission->myName, seed, seed);
    const std::array<Lib, 5> libs = librariesOf(hammer);
    std::map<std::string, size_t> placed;
    size_t brushes = 0;
    for (const Hammer::Placement& p : hammer.myPlacements) {
        const char* libName = "?";
        for (const Lib& lib : libs) {
            for (const auto& part : lib.library->myParts)
                if (&part == p.part)
                    libName = lib.name;
        }
        placed[std::string(libName) + " " + p.part->myName.text() + " #" + std::to_string(p.variant)] += 1;
        brushes += p.part->myVariants[p.variant]->myGeometry.size();
    }
    std::printf("parts placed:\n");
    for (const auto& [name, count] : placed)
        std::printf("  %-36s %zu\n", name.c_str(), count);
    for (const Lib& lib : libs) {
        for (const auto& part : lib.library->myParts) {
            if (part.myVariants.empty())
                std::printf("  %s %s has no variant\n", lib.name, part.myName.text());
        }
    }
    std::printf("brushes placed %zu\n", brushes);

    const NamedList lists[] = {
        {"level", &hammer.myWorld},
        {"reactor_shield", &hammer.myReactorShield},
        {"door_left", &hammer.myDoorLeft},
        {"door_right", &hammer.myDoorRight},
        {"airlock_door_left", &hammer.myAirlockDoorLeft},
        {"airlock_door_right", &hammer.myAirlockDoorRight},
        {"core_data", &hammer.myCores[0]},
        {"core_coolant", &hammer.myCores[1]},
        {"core_sentry", &hammer.myCores[2]},
    };
    std::printf("triangles per material:\n");
    size_t total = 0;
    for (const NamedList& named : lists) {
        for (const auto& mesh : named.list->myMeshes) {
            size_t tris = mesh->myMesh.numTriangles();
            total += tris;
            std::printf("  %-20s %-20s %zu\n", named.name, materialName(mesh->myMaterial), tris);
        }
    }
    std::printf("triangles %zu\n", total);
    std::map<uint32_t, size_t> colours;
    for (const dwek::vc::Light& light : hammer.myLights)
        colours[light.colour] += 1;
    std::printf("lights %zu\n", hammer.myLights.size());
    for (const auto& [colour, count] : colours)
        std::printf("  0x%08x %zu\n", colour, count);
    std::map<std::string, size_t> entities;
    for (const dwek::vc::anvil::Entity& e : hammer.myEntities)
        entities[e.className] += 1;
    std::printf("entities %zu\n", hammer.myEntities.size());
    for (const auto& [name, count] : entities)
        std::printf("  %-20s %zu\n", name.c_str(), count);
    std::printf("doors %zu\n", dwek::model::DOORS.size());

    if (obj && !writeObj(objPath.c_str(), lists, sizeof lists / sizeof lists[0]))
        return 1;
    if (obj)
        std::printf("wrote %s\n", obj);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2)
        return usage();
    uint32_t seed = 0;
    if (!dwek::tools::parseU32(argv[1], seed)) {
        std::fprintf(stderr, "dwek-level: bad seed '%s'\n", argv[1]);
        return usage();
    }
    const dwek::model::Mission* mission = &dwek::model::crawlersHard;
    std::string data = DWEK_DEMO_PATH;
    const char* obj = nullptr;
    for (int i = 2; i < argc; ++i) {
        bool hasValue = i + 1 < argc;
        if (std::strcmp(argv[i], "--mission") == 0 && hasValue) {
            mission = dwek::tools::missionByName(argv[++i]);
            if (!mission) {
                std::fprintf(stderr, "dwek-level: unknown mission '%s'\n", argv[i]);
                return usage();
            }
        } else if (std::strcmp(argv[i], "--data") == 0 && hasValue) {
            data = argv[++i];
        } else if (std::strcmp(argv[i], "--obj") == 0 && hasValue) {
            obj = argv[++i];
        } else {
            return usage();
        }
    }
    std::string objPath = obj ? std::filesystem::absolute(obj).string() : std::string();
    if (!dwek::model::loadFlagInfo(DWEK_FLAGINFO_PATH, true)) {
        std::fprintf(stderr, "dwek-level: cannot read the cell class table\n");
        return 1;
    }
    std::error_code error;
    // The level code reads its files by relative path, as from the archive.
    std::filesystem::current_path(data, error);
    if (error) {
        std::fprintf(stderr, "dwek-level: no data folder %s\n", data.c_str());
        return 1;
    }

    static dwek::model::State state;
    state.start(seed, mission, nullptr);
    dwek::vc::locRandom.seed(seed);
    int result = 0;
    {
        Hammer hammer(0.25f);
        hammer.build(locPaths, state.myGrid);
        const std::array<Lib, 5> loaded = librariesOf(hammer);
        for (size_t i = 0; i < loaded.size(); ++i) {
            const std::string fault = libraryFault(*loaded[i].library, locPaths[i]);
            if (!fault.empty()) {
                const std::string path = (std::filesystem::path(data) / locPaths[i]).string();
                std::fprintf(stderr, "dwek-level: part library %s %s\n", path.c_str(), fault.c_str());
                result = 1;
            }
        }
        if (result == 0)
            result = report(hammer, mission, seed, obj, objPath);
    }
    state.clear();
    return result;
}
