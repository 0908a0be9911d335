// The mission HUD's own cost per frame at its busiest: the text layer with
// a full mission log, every upgrade installed and one announced, the
// countdown and a download running, a beast near; every door label and
// console text in view; the ammunition display with all four classes. No
// device: glyph quads are built and emptied. Heap allocations per frame are
// counted once the batches have grown.

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "model/BeastBase.h"
#include "model/CellClasses.h"
#include "model/Character.h"
#include "model/Core.h"
#include "model/Crawlers.h"
#include "model/Door.h"
#include "model/MissionRuntime.h"
#include "model/Seeker.h"
#include "model/State.h"
#include "vc/flow/Gui.h"
#include "vc/hud/Ammo3d.h"
#include "vc/hud/FontFixed.h"
#include "vc/hud/HudText.h"
#include "vc/hud/MissionLog.h"
#include "vc/hud/WorldText.h"
#include "vc/render/Camera.h"

namespace {

std::atomic<std::uint64_t> locAllocations{0};

}  // namespace

// The counting operator new and its delete are a matched pair over malloc
// and free; GCC cannot see that through the replacement.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

void* operator new(std::size_t size) {
    locAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) {
        return p;
    }
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

dxut::BackBufferSize screen() {
    return {1280.0f, 720.0f};
}

class Countdown : public dwek::model::MissionRuntime {
public:
    int status(const dwek::model::State&) const override { return RUNNING; }
    void update(dwek::model::State&, dwek::model::IEventTarget&) override {}
    void onCoreDone(float) override {}
    bool requestShields(float) override { return false; }
    const dwek::model::MissionTimes* times() const override { return &myTimes; }
    dwek::model::MissionTimes myTimes;
};

struct Busy {
    Busy() {
        font.myMetrics.cellWidth = 32;
        font.myMetrics.cellHeight = 32;
        font.myAtlasSize = {512, 192};
        font._allocBatch(font.myAlphaBatch);
        font._allocBatch(font.myAddBatch);
        gui.myBackBufferSize = screen;
        if (!dwek::model::loadFlagInfo(DWEK_FLAGINFO_PATH, true)) {
            std::fprintf(stderr, "no flag info\n");
        }
        character.myInstalledBits = 0xFFFFFFFFu;
        character.myAmmo[0] = 180;
        character.myAmmo[1] = 20;
        character.myAmmo[2] = 30;
        character.myAmmo[3] = 10;
        state.start(4242, &dwek::model::crawlersHard, &character);
        state.myTick = 3900;
        const float now = state.now();
        auto runtime = std::make_unique<Countdown>();
        runtime->myTimes.myCountdownStart = now - 20.0f;
        state.myRuntime = std::move(runtime);
        dwek::model::Hero& hero = state.myHeroes[0];
        hero.myBattery = 59.5f;
        hero.myInstallBit = 20;
        hero.myInstallTime = now - 1.0f;
        hero.myInstallAmmo = 150;
        hero.myInstallAmmoClass = 2;
        hero.myInstallBattery = 15.0f;
        hero.myLastHeartbeat = now;
        hero.myLastFireTime = now - 0.1f;
        dwek::model::Seeker::create(hero.myPosition + core::Vec3f{30.0f, 0.0f, 0.0f});
        for (auto& [cell, core] : dwek::model::CORES) {
            if (core->myKind == dwek::model::Core::T_DATA) {
                hero.myDownloadCore = cell;
                hero.myDownloadStart = now - 0.3f;
                break;
            }
        }
        // A full log: one line every half second for the last fifteen.
        for (int i = 0; i < 29; ++i) {
            log.add(now - 14.5f + 0.5f * static_cast<float>(i), "DOOR 1088 COMPROMISED");
        }
        dwek::vc::worldtext::init();
    }
    ~Busy() { state.clear(); }

    float step = 1.0f / 60.0f;
    std::uint32_t frame = 600;
    dwek::vc::FontFixed font{"bench/myFont", 0.65f, 40.0f, 0.55f};
    dwek::vc::Gui gui{&font, step, frame, nullptr};
    dwek::model::Character character;
    dwek::model::State state;
    dwek::vc::MissionLog log;
    dwek::vc::worldtext::GlyphBatch batch;
    // High over the ship looking down: every door and console in view.
    core::PitchYaw down{-1.5707f, 0.0f};
    dwek::vc::CullStats stats;
    dwek::vc::Camera camera{{264.0f, 3000.0f, 264.0f}, {1.0f, 1.0f, 10000.0f, 2.0f}, down, stats};
};

void frameOnce(Busy& b) {
    const dwek::model::Hero& hero = b.state.myHeroes[0];
    dwek::vc::HudText::render(b.log, b.state, hero, b.gui);
    dwek::vc::worldtext::renderDoors(b.state, b.camera, b.font, b.batch);
    dwek::vc::worldtext::renderCores(b.state, b.font, b.camera, b.batch);
    dwek::vc::ammo3d::render(hero, hero.myPosition, b.state.now(), b.font, {0.2f, 0.7f}, b.batch);
}

void HudFrame(benchmark::State& state) {
    Busy b;
    // Warm up: the batches grow to their size once.
    for (int i = 0; i < 3; ++i) {
        frameOnce(b);
        b.batch.clear();
        b.font.clear();
    }
    unsigned texts = 0;
    unsigned worldQuads = 0;
    const std::uint64_t before = locAllocations.load();
    for (auto _ : state) {
        frameOnce(b);
        texts = b.font.myAlphaBatch.myVertexCount / 4;
        worldQuads = b.batch.numVertices() / 4;
        b.batch.clear();
        b.font.clear();
    }
    const std::uint64_t allocations = locAllocations.load() - before;
    state.counters["gui_glyphs"] = texts;
    state.counters["world_quads"] = worldQuads;
    state.counters["log_lines"] = static_cast<double>(b.log.myEntries.size());
    state.counters["doors"] = static_cast<double>(dwek::model::DOORS.size());
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations() ? state.iterations() : 1);
}
BENCHMARK(HudFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
