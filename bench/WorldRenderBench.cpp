// Drawing one mission's world per frame, as the scene pass does: the level
// materials, the shield, every door and core culled against the camera and
// placed, through a renderer that only counts. The world is built once by
// the program's level builder from the generated part libraries on the
// recording device; the camera stands at the airlock looking down the
// longest open run.

#include <filesystem>

#include <benchmark/benchmark.h>

#include "dwek/demo/MissionPreview.h"
#include "dwek/demo/ZoldeDemiurge.h"
#include "model/CellClasses.h"
#include "model/Crawlers.h"
#include "model/Hero.h"
#include "model/State.h"
#include "platform/record/RecordingDevice.h"
#include "tools/worldgen/PartLibraries.h"
#include "vc/render/Camera.h"
#include "vc/render/IRenderer.h"
#include "vc/render/ModelPool.h"
#include "vc/render/TexturePool.h"
#include "vc/world/PresentationRandom.h"
#include "vc/world/ZoldeWorld.h"

namespace {

// Counts the draws; draws nothing.
class CountingRenderer : public dwek::vc::IRenderer {
public:
    // The base class receives the camera that the world is drawn with; this class adds nothing but
    // the count.
    explicit CountingRenderer(const dwek::vc::Camera* camera) : IRenderer(camera) {}
    void drawBlendMesh(const D3DXMATRIX&, const blendmesh::Mesh&, const dwek::vc::BlendFrames&,
                       IDirect3DTexture9*) override {
        ++myDraws;
    }
    void drawMaterialAt(const core::Vec3f*, const core::Vec3f&, float, const dwek::vc::ZoldeMaterial&) override {
        ++myDraws;
    }
    void drawMaterial(const dwek::vc::ZoldeMaterial&) override { ++myDraws; }
    void drawMaterialTransformed(const D3DXMATRIX&, float, bool, const dwek::vc::ZoldeMaterial&) override { ++myDraws; }
    void drawModel(const D3DXMATRIX&, const dwek::vc::BatchModel&) override { ++myDraws; }
    void drawModelAdditive(const D3DXMATRIX&, const dwek::vc::BatchModel&) override { ++myDraws; }
    // The flush and the kit draws below are accepted and ignored, so they do not enter the count.
    void flush(dxut::Device&) override {}
    void drawKitAlphaTest(dwek::vc::IMeshKit&, IDirect3DTexture9*, dxut::Device&) override {}
    void drawKitColorFilter(dwek::vc::IMeshKit&, IDirect3DTexture9*, dxut::Device&) override {}
    void drawKitSubColorFilter(dwek::vc::IMeshKit&, IDirect3DTexture9*, dxut::Device&) override {}
    void drawKitSubFilter(dwek::vc::IMeshKit&, IDirect3DTexture9*, dxut::Device&) override {}
    void drawKitAddFilter(dwek::vc::IMeshKit&, IDirect3DTexture9*, dxut::Device&) override {}
    void drawKitAddColorFilter(dwek::vc::IMeshKit&, IDirect3DTexture9*, dxut::Device&) override {}
    void drawKitAddColorFilterHud(dwek::vc::IMeshKit&, IDirect3DTexture9*, dxut::Device&) override {}
    void drawKitEmitSpec(dwek::vc::IMeshKit&, IDirect3DTexture9*, IDirect3DTexture9*, dxut::Device&) override {}

    // Draws since construction. The benchmark makes a new renderer for each frame, so there it is
    // one frame's count.
    int64_t myDraws = 0;
};

void BM_RenderWorld(benchmark::State& state) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "dwek_bench_world";
    std::filesystem::create_directories(dir / "textures");
    std::filesystem::create_directories(dir / "zoldeworld");
    // The folders have to exist before the libraries are written into them. Either step failing
    // ends the benchmark before anything has been created on a device.
    if (!worldgen::writeAll(dir.string()) || !dwek::model::loadFlagInfo(DWEK_FLAGINFO_PATH, true)) {
        state.SkipWithError("cannot write the part libraries");
        return;
    }
    // Moves the whole process into the generated folder, so that relative paths resolve there from
    // here on.
    std::filesystem::current_path(dir);
    platform::RecordingDevice* device = platform::RecordingDevice::create(64, 64);
    {
        // The inner scope ends the lives of the ship, pools, builder and camera before the device
        // is released below.
        dwek::model::State ship;
        const uint32_t seed = static_cast<uint32_t>(state.range(0));
        ship.start(seed, &dwek::model::crawlersHard, nullptr);
        // The presentation generator is separate from the ship's own seed. Setting both from the
        // same number makes the built world repeatable from run to run.
        dwek::vc::locRandom.seed(seed);
        dwek::vc::TexturePool textures;
        dwek::vc::ModelPool models;
        dwek::demo::ZoldeDemiurge builder;
        // The world is built once, outside the loop, from the ship's finished layout, so
        // ship.start has to come first. The caller owns the result.
        dwek::vc::IWorld* world = builder.create(seed, &dwek::model::crawlersHard, ship, textures, models, device);
        core::PitchYaw look;
        // The view direction is worked out from the start cell of this ship's grid, so each seed
        // gets its own.
        look.yaw = dwek::demo::MissionPreview::openYaw(ship.myGrid, ship.myGrid.startCell());
        // Declared ahead of the camera, which is constructed with it.
        dwek::vc::CullStats stats;
        const dwek::vc::Camera camera(ship.myHeroes[0].eyePosition(), {4.0f / 3.0f, 0.5f, 528.0f, 1.5707964f}, look,
                                      stats);
        int64_t draws = 0;
        for (auto _ : state) {
            // Starts from zero for each frame, and the total is gathered in draws: three frames of
            // 200 add up to 600, reported as 200 per frame.
            CountingRenderer renderer(&camera);
            world->render(ship, renderer);
            draws += renderer.myDraws;
            benchmark::DoNotOptimize(renderer.myDraws);
        }
        state.counters["draws/frame"] = static_cast<double>(draws) / static_cast<double>(state.iterations());
        // The world was built with the two pools, so it is deleted before they are emptied, and
        // the device they used goes last.
        delete world;
        models.clear();
        textures.clear();
        ship.clear();
    }
    device->Release();
}
// The argument is the seed. Each seed repeats the whole set-up, outside the timed loop.
BENCHMARK(BM_RenderWorld)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
