// The GUI's cost per frame: laying out the whole options page (about 90
// texts and buttons) into the font's batches, and the fallen list of ten
// rows with its icons. No device: the glyph quads are built and emptied.

#include <benchmark/benchmark.h>

#include <cstdint>

#include "model/Character.h"
#include "vc/charstats/CharacterRoster.h"
#include "vc/charstats/WideLayout.h"
#include "vc/flow/Gui.h"
#include "vc/flow/IController.h"
#include "vc/flow/Settings.h"
#include "vc/hud/FontFixed.h"
#include "vc/hud/HudIcons.h"

namespace {

dxut::BackBufferSize screen() {
    return {1280.0f, 720.0f};
}

class Controller : public dwek::vc::IController {
public:
    bool update(dwek::model::IEventTarget&, dxut::Device&) override { return true; }
    void render(dxut::Device&) override {}
    bool isRunning() override { return false; }
};

struct Page {
    Page() {
        font.myMetrics.cellWidth = 32;
        font.myMetrics.cellHeight = 32;
        font.myAtlasSize = {512, 192};
        font._allocBatch(font.myAlphaBatch);
        font._allocBatch(font.myAddBatch);
        gui.myBackBufferSize = screen;
        settings.myNoSave = true;
    }
    float step = 1.0f / 60.0f;
    std::uint32_t frame = 600;
    dwek::vc::FontFixed font{"bench/myFont", 0.65f, 40.0f, 0.55f};
    dwek::vc::Gui gui{&font, step, frame, nullptr};
    dwek::vc::Settings settings;
};

void OptionsPage(benchmark::State& state) {
    Page page;
    Controller controller;
    unsigned quads = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(controller.drawOptions(page.settings, page.gui));
        quads = page.font.myAlphaBatch.myVertexCount / 4;
        page.font.clear();
    }
    state.counters["glyphs"] = quads;
}
BENCHMARK(OptionsPage);

void FallenList(benchmark::State& state) {
    Page page;
    dwek::vc::HudIcons icons("bench/myHudIcons");
    dwek::vc::CharacterRoster roster;
    for (std::uint32_t i = 0; i < 12; ++i) {
        dwek::model::Character c;
        c.myWord = 500 + i;
        c.myStats.myNumMissions = i;
        c.myInstalledBits = 0x10011u;
        roster.myFallen.insert({-static_cast<int>(c.myStats.rank().myScore), c});
    }
    dwek::vc::charstats::Canvas canvas{page.gui, &icons, nullptr};
    for (auto _ : state) {
        dwek::vc::charstats::WideLayout layout(page.gui.extents(), page.gui);
        dwek::vc::charstats::renderList(layout, roster, canvas);
        page.font.clear();
        icons.myIcons.myMesh.clear();
    }
}
BENCHMARK(FallenList);

}  // namespace

BENCHMARK_MAIN();
