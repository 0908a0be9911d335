// What a running window costs the processor: the shell's message loop on
// the real clock for one second (60 steps) at a time, headless. The
// "core_share" counter is the process's processor time over the wall time
// of the loop (1.0 = one core busy all the time): with "draw" the steps
// clear and present 640 x 480 (the software rasterizer's threads count
// too), without it they draw nothing.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <ctime>

#include "dxut/IApp.h"
#include "platform/win/Messages.h"
#include "shell/Shell.h"

namespace {

constexpr int STEPS = 60;

class LoopApp : public dxut::IApp {
public:
    explicit LoopApp(bool draw) : myDraw(draw) {}
    bool useFixedTimeStep() override { return true; }
    float fixedTimeStep() override { return 0.016666668f; }
    bool isDeviceAcceptable(const D3DCAPS9*, D3DFORMAT, D3DFORMAT, bool) override { return true; }
    bool modifyDeviceSettings(const D3DCAPS9*, dxut::shell::DeviceSettings*) override { return true; }
    void frameMove(double, float, IDirect3DDevice9*) override {
        if (++mySteps == STEPS) {
            dxut::shell::shutdown(0);
        }
    }
    bool frameRender(double, float, IDirect3DDevice9* device) override {
        if (myDraw) {
            device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF204060u, 1.0f, 0);
        }
        return myDraw;
    }
    LRESULT msgProc(HWND, UINT, WPARAM, LPARAM, bool*) override { return 0; }
    void idle(IDirect3DDevice9*) override { ++myIdles; }

    bool myDraw;
    int mySteps = 0;
    long myIdles = 0;
};

void BM_RunningWindow(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    const bool draw = state.range(0) != 0;
    double cpu = 0.0;
    double wall = 0.0;
    long idles = 0;
    for (auto _ : state) {
        state.PauseTiming();
        LoopApp app(draw);
        if (FAILED(dxut::shell::init()) || FAILED(dxut::shell::createWindow("bench")) ||
            FAILED(dxut::shell::createDevice(true, &app))) {
            state.SkipWithError("no headless device");
            dxut::shell::shutdown(0);
            return;
        }
        state.ResumeTiming();
        const std::clock_t cpuStart = std::clock();
        const auto wallStart = std::chrono::steady_clock::now();
        dxut::shell::mainLoop();
        cpu += static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
        idles += app.myIdles;
        state.PauseTiming();
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
        state.ResumeTiming();
    }
    state.counters["core_share"] = wall > 0.0 ? cpu / wall : 0.0;
    state.counters["idle_passes_per_step"] =
        static_cast<double>(idles) / (static_cast<double>(STEPS) * static_cast<double>(state.iterations()));
}
BENCHMARK(BM_RunningWindow)
    ->ArgName("draw")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
