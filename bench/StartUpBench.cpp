// Start-up of the game from a cold process to its first presented frame of
// the front end: each iteration starts this program again as a child, which
// builds the application object, runs the start-up over the generated
// archive and the real clock, and ends as soon as the first frame is
// presented. The child's own figure (from main to that frame) is reported as
// a counter beside the whole process's wall time.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "dwek/demo/App.h"
#include "shell/Shell.h"

namespace {

std::string locSelf;

// The child: start-up, then passes of the shell's loop until a frame was
// drawn and presented; prints the milliseconds it took.
int locFirstFrame() {
    const auto begin = std::chrono::steady_clock::now();
    auto app = std::make_unique<dwek::demo::App>("StartUpBench/myApp");
    app->myView.mySettings.myNoSave = true;
    bool drawn = false;
    app->myAfterDraw = [&drawn](IDirect3DDevice9*) { drawn = true; };
    if (dwek::demo::startUp(*app, DWEK_ARCHIVE) != 0) {
        return 1;
    }
    // The frame is presented by the pass that drew it.
    while (!drawn && dxut::shell::getDevice()) {
        dxut::shell::renderEnvironment();
    }
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
    std::printf("%.3f\n", ms);
    std::fflush(stdout);
    // Leave at once: the figure is the way in, not the way out.
    std::_Exit(drawn ? 0 : 1);
}

void BM_ColdStartToFirstFrame(benchmark::State& state) {
    const std::string command = "'" + locSelf + "' --first-frame";
    double inside = 0.0;
    for (auto _ : state) {
        FILE* child = popen(command.c_str(), "r");
        if (!child) {
            state.SkipWithError("cannot start the child");
            return;
        }
        double ms = 0.0;
        const bool read = std::fscanf(child, "%lf", &ms) == 1;
        if (pclose(child) != 0 || !read) {
            state.SkipWithError("the child did not reach a frame");
            return;
        }
        inside += ms;
    }
    state.counters["main_to_frame_ms"] = benchmark::Counter(inside / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_ColdStartToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--first-frame") == 0) {
        return locFirstFrame();
    }
    locSelf = argv[0];
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
