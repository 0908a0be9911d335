// Costs of the frame loop's fixed parts, headless: a pass with nothing to
// do (idle), one step that clears and presents 640 x 480, the per-frame
// input poll and an empty message-queue read.

#include <benchmark/benchmark.h>

#include <cstdlib>

#include "dxut/IApp.h"
#include "platform/os/ManualClock.h"
#include "platform/win/Messages.h"
#include "shell/Shell.h"
#include "win32/PollInput.h"

namespace {

class BenchApp : public dxut::IApp {
public:
    bool useFixedTimeStep() override { return true; }
    float fixedTimeStep() override { return 0.016666668f; }
    bool isDeviceAcceptable(const D3DCAPS9*, D3DFORMAT, D3DFORMAT, bool) override { return true; }
    bool modifyDeviceSettings(const D3DCAPS9*, dxut::shell::DeviceSettings* settings) override {
        settings->pp.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
        return true;
    }
    void frameMove(double, float, IDirect3DDevice9*) override { ++mySteps; }
    bool frameRender(double, float, IDirect3DDevice9* device) override {
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF204060u, 1.0f, 0);
        return true;
    }
    LRESULT msgProc(HWND, UINT, WPARAM, LPARAM, bool*) override { return 0; }
    void idle(IDirect3DDevice9*) override { ++myIdles; }
    long mySteps = 0;
    long myIdles = 0;
};

class Shell {
public:
    Shell() {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        platform::setClock(&myClock);
        myOk = SUCCEEDED(dxut::shell::init()) && SUCCEEDED(dxut::shell::createWindow("bench")) &&
               SUCCEEDED(dxut::shell::createDevice(true, &myApp));
    }
    ~Shell() {
        dxut::shell::shutdown(0);
        platform::setClock(nullptr);
    }
    platform::ManualClock myClock;
    BenchApp myApp;
    bool myOk = false;
};

void BM_IdlePass(benchmark::State& state) {
    Shell shell;
    if (!shell.myOk) {
        state.SkipWithError("no headless device");
        return;
    }
    // 1 us per pass: the accumulator stays below a step for many passes.
    shell.myClock.setAdvancePerRead(1);
    for (auto _ : state) {
        dxut::shell::renderEnvironment();
    }
    state.counters["steps"] = static_cast<double>(shell.myApp.mySteps);
}
BENCHMARK(BM_IdlePass);

void BM_StepClearPresent(benchmark::State& state) {
    Shell shell;
    if (!shell.myOk) {
        state.SkipWithError("no headless device");
        return;
    }
    // 10 ms a pass: a step every other pass on average; measured per step.
    shell.myClock.setAdvancePerRead(10000);
    const long before = shell.myApp.mySteps;
    for (auto _ : state) {
        dxut::shell::renderEnvironment();
        dxut::shell::renderEnvironment();
    }
    state.SetItemsProcessed(shell.myApp.mySteps - before);
}
BENCHMARK(BM_StepClearPresent)->Unit(benchmark::kMicrosecond);

void BM_PollInput(benchmark::State& state) {
    for (auto _ : state) {
        win32::pollInput(nullptr);
        benchmark::DoNotOptimize(win32::locKeys);
    }
}
BENCHMARK(BM_PollInput);

void BM_EmptyMessageQueue(benchmark::State& state) {
    Shell shell;
    MSG msg;
    for (auto _ : state) {
        benchmark::DoNotOptimize(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    }
}
BENCHMARK(BM_EmptyMessageQueue);

}  // namespace

BENCHMARK_MAIN();
