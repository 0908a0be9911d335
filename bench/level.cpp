// Assembling one seed's level: loading the materials and the five part
// libraries, tiling every corner, door frames, leaves and consoles into
// per-material meshes, lights and entities. Then, after one assembly, the
// material meshes alone: every placed brush's faces collected again per
// material, and those meshes uploaded as GPU meshes through the Direct3D
// layer on an offscreen OpenGL device.

#include <cstdlib>
#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>

#include "model/CellClasses.h"
#include "model/Crawlers.h"
#include "model/State.h"
#include "platform/d3d9/D3D9.h"
#include "platform/win/Messages.h"
#include "platform/win/Window.h"
#include "tools/worldgen/PartLibraries.h"
#include "vc/anvil/Hammer.h"
#include "vc/render/TexturePool.h"
#include "vc/world/PresentationRandom.h"
#include "vc/world/ZoldeMesh.h"
#include "zolde/world/Brush.h"

namespace {

const char* const locPaths[5] = {
    "zoldeworld/dwek_blue.zolde",    "zoldeworld/dwek_equipment.zolde", "zoldeworld/dwek_airlock.zolde",
    "zoldeworld/dwek_reactor.zolde", "zoldeworld/dwek_cores.zolde",
};

// The generated demo world in a folder of its own, made once per run.
bool locPrepare() {
    static bool ready = [] {
        std::filesystem::path dir = std::filesystem::temp_directory_path() / "dwek_bench_level";
        std::filesystem::create_directories(dir / "textures");
        std::filesystem::create_directories(dir / "zoldeworld");
        if (!worldgen::writeAll(dir.string()))
            return false;
        std::filesystem::current_path(dir);
        return dwek::model::loadFlagInfo(DWEK_FLAGINFO_PATH, true);
    }();
    return ready;
}

void BM_AssembleLevel(benchmark::State& state) {
    if (!locPrepare()) {
        state.SkipWithError("cannot write the part libraries");
        return;
    }
    static dwek::model::State ship;
    const uint32_t seed = uint32_t(state.range(0));
    ship.start(seed, &dwek::model::crawlersHard, nullptr);
    size_t triangles = 0;
    for (auto _ : state) {
        dwek::vc::locRandom.seed(seed);
        dwek::vc::anvil::Hammer hammer(0.25f);
        hammer.build(locPaths, ship.myGrid);
        triangles = hammer.myWorld.triangleCount();
        benchmark::DoNotOptimize(triangles);
    }
    state.counters["triangles"] = double(triangles);
    ship.clear();
}
BENCHMARK(BM_AssembleLevel)->Arg(12345)->Arg(777)->Unit(benchmark::kMillisecond);

// An offscreen window and OpenGL-backed device for the uploads.
class Device {
public:
    Device() {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        myD3D = Direct3DCreate9(D3D_SDK_VERSION);
        myWindow = platform::Window::create(platform::Window::MAIN, "bench", platform::Window::POSITION_DEFAULT,
                                            platform::Window::POSITION_DEFAULT, 320, 240, nullptr);
        if (!myD3D || !myWindow)
            return;
        D3DPRESENT_PARAMETERS params = {};
        params.BackBufferWidth = 320;
        params.BackBufferHeight = 240;
        params.Windowed = TRUE;
        params.hDeviceWindow = myWindow->handle();
        params.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
        if (FAILED(myD3D->CreateDevice(0, D3DDEVTYPE_HAL, myWindow->handle(), 0, &params, &myDevice)))
            myDevice = nullptr;
    }
    ~Device() {
        if (myDevice)
            myDevice->Release();
        if (myWindow)
            DestroyWindow(myWindow->handle());
        if (myD3D)
            myD3D->Release();
    }
    IDirect3D9* myD3D = nullptr;
    platform::Window* myWindow = nullptr;
    IDirect3DDevice9* myDevice = nullptr;
};

// Every placed brush's faces, collected per material as the assembly does.
void locCollect(const dwek::vc::anvil::Hammer& hammer, dwek::vc::anvil::MeshList& list) {
    for (const dwek::vc::anvil::Hammer::Placement& p : hammer.myPlacements) {
        for (const zolde::world::Brush* brush : p.part->myVariants[p.variant]->myGeometry)
            list.addBrush(0.25f, *brush, p.turns, p.point);
    }
}

// range(1): 0 collects the faces only, 1 also uploads them.
void BM_MaterialMeshes(benchmark::State& state) {
    if (!locPrepare()) {
        state.SkipWithError("cannot write the part libraries");
        return;
    }
    const bool upload = state.range(1) != 0;
    static Device device;
    if (upload && !device.myDevice) {
        state.SkipWithError("no offscreen device");
        return;
    }
    static dwek::model::State ship;
    const uint32_t seed = uint32_t(state.range(0));
    ship.start(seed, &dwek::model::crawlersHard, nullptr);
    dwek::vc::locRandom.seed(seed);
    dwek::vc::anvil::Hammer hammer(0.25f);
    hammer.build(locPaths, ship.myGrid);
    // The textures load once, as the pool keeps them through a mission.
    dwek::vc::TexturePool pool;
    size_t triangles = 0;
    size_t materials = 0;
    for (auto _ : state) {
        dwek::vc::anvil::MeshList list;
        locCollect(hammer, list);
        triangles = list.triangleCount();
        if (upload) {
            dwek::vc::ZoldeMesh mesh;
            mesh.init(list, pool, device.myDevice);
            materials = mesh.myMaterials.size();
        }
        benchmark::DoNotOptimize(triangles);
    }
    state.counters["triangles"] = double(triangles);
    state.counters["materials"] = double(materials);
    ship.clear();
}
BENCHMARK(BM_MaterialMeshes)
    ->Args({12345, 0})
    ->Args({12345, 1})
    ->Args({777, 0})
    ->Args({777, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
