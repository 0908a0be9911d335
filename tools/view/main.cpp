// dwek-view SEED [--mission M] [--ticks N] [--size WxH] [--yaw DEG] [--walk]
//                [--png OUT] [--frames K] [--data ARCHIVE] [--log]
//
// Starts the mission of a seed as the game does, steps it N ticks (without
// input, or with --walk the marine walking in from the airlock) and renders
// the marine's view headless (SDL's offscreen video and dummy audio drivers
// when none are chosen). --png saves the frame of tick N. --frames renders K
// frames, one tick apart, and prints the frame times (median and 99th
// percentile, until the driver has finished drawing) and the processor time
// of the program's own thread in them: the game's code and the driver's
// front end, without the driver's rasterising threads.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "core/Log.h"
#include "dwek/demo/MissionPreview.h"
#include "dxut/D3DResource.h"
#include "model/CellClasses.h"
#include "platform/d3d9/D3D9.h"
#include "platform/d3d9/GlDevice.h"
#include "platform/d3d9/WindowedParameters.h"
#include "platform/win/Messages.h"
#include "platform/win/Window.h"
#include "qaf/Factory.h"
#include "tools/common/ToolArgs.h"

namespace {

using Clock = std::chrono::steady_clock;

// Gives back 2, so that main can end with "return usage()" on a bad command line; a run that fails
// later ends with 1.
int usage() {
    std::fprintf(stderr,
                 "usage: dwek-view SEED [--mission M] [--ticks N] [--size WxH] [--yaw DEG] [--walk]\n"
                 "                 [--png OUT] [--frames K] [--data ARCHIVE] [--log]\n"
                 "  SEED       32-bit seed, decimal or 0x hexadecimal\n"
                 "  --mission  hard (default), insane, rank, or a mission's full name\n"
                 "  --ticks    ticks to step before the first frame (default 60)\n"
                 "  --size     frame size (default 800x600)\n"
                 "  --yaw      look direction in degrees (0 along +z, 90 along +x); by\n"
                 "             default down the longest open run from the start\n"
                 "  --walk     the marine opens the airlock and walks ahead\n"
                 "  --png      save the first frame as a PNG file\n"
                 "  --frames   render K frames one tick apart and print their times\n"
                 "  --data     the data archive (default: the build's demo archive)\n"
                 "  --log      write the game's log to the standard error stream\n");
    return 2;
}

// The trailing %c catches leftover text: "800x600" converts two values and goes on to the range
// check, "800x600a" converts three and is refused. The sizes are written before they are checked,
// so after false they may hold the refused values.
bool parseSize(const char* text, int& width, int& height) {
    char tail = 0;
    if (std::sscanf(text, "%dx%d%c", &width, &height, &tail) != 2) {
        return false;
    }
    return width >= 16 && height >= 16 && width <= 8192 && height <= 8192;
}

// The first test refuses text that does not begin with a number, the second refuses anything left
// after it: "90" passes, "90deg" does not.
bool parseFloat(const char* text, float& out) {
    char* end = nullptr;
    out = std::strtof(text, &end);
    return end != text && *end == '\0';
}

// Processor time of the calling thread.
double threadCpuMs() {
    // Seconds and nanoseconds join into one value in milliseconds: 2 s and 500000000 ns give
    // 2500.0. The starting point has no meaning here, so callers use the difference of two
    // readings.
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1.0e6;
}

double ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// The nearest rank, without interpolation: of 100 values, p 0.5 takes index 50 and p 0.99 takes 98
// (0.99 * 99 + 0.5 = 98.51, cut down). The vector is a copy, so sorting leaves the caller's frame
// order alone. It must not be empty, as size() - 1 would wrap around.
double percentile(std::vector<double> values, double p) {
    std::sort(values.begin(), values.end());
    const size_t i = std::min(values.size() - 1, static_cast<size_t>(p * static_cast<double>(values.size() - 1) + 0.5));
    return values[i];
}

// The window and device of a headless run, released in reverse order.
struct Display {
    // Null until open() has made them; the destructor tests each one, so a display that opened
    // halfway is released as far as it got.
    IDirect3D9* d3d = nullptr;
    platform::Window* window = nullptr;
    platform::GlDevice* device = nullptr;

    // Makes the interface, the window and the device in that order, as each step needs the one
    // before. On failure it returns at once and leaves what exists to the destructor.
    bool open(int width, int height) {
        d3d = Direct3DCreate9(D3D_SDK_VERSION);
        if (!d3d) {
            return false;
        }
        window = platform::Window::create(platform::Window::MAIN, "dwek-view", platform::Window::POSITION_DEFAULT,
                                          platform::Window::POSITION_DEFAULT, width, height, nullptr);
        if (!window) {
            return false;
        }
        D3DPRESENT_PARAMETERS params =
            platform::windowedParameters(window->handle(), static_cast<UINT>(width), static_cast<UINT>(height));
        IDirect3DDevice9* made = nullptr;
        if (FAILED(d3d->CreateDevice(0, D3DDEVTYPE_HAL, window->handle(), D3DCREATE_HARDWARE_VERTEXPROCESSING, &params,
                                     &made))) {
            return false;
        }
        // CreateDevice hands out the plain interface, but main also needs finish() and
        // saveBackBufferPng(), which belong to GlDevice. The cast holds because the device comes
        // from the platform's own Direct3DCreate9.
        device = static_cast<platform::GlDevice*>(made);
        return true;
    }
    // The device goes before the window it was created on, and the interface that made it goes
    // last.
    ~Display() {
        if (device) {
            device->Release();
        }
        if (window) {
            DestroyWindow(window->handle());
        }
        if (d3d) {
            d3d->Release();
        }
    }
};

}  // namespace

// Reads the options, opens the archive and the display, steps the mission, renders and prints.
// Exit codes are 0 for success, 1 for a failed run and 2 for a bad command line.
int main(int argc, char** argv) {
    if (argc < 2) {
        return usage();
    }
    uint32_t seed = 0;
    if (!dwek::tools::parseU32(argv[1], seed)) {
        std::fprintf(stderr, "dwek-view: bad seed '%s'\n", argv[1]);
        return usage();
    }
    const dwek::model::Mission* mission = &dwek::model::crawlersHard;
    uint32_t ticks = 60;
    // Zero means that --frames was not given, which is why the option itself refuses 0.
    uint32_t frames = 0;
    int width = 800;
    int height = 600;
    bool hasYaw = false;
    bool walk = false;
    float yawDegrees = 0.0f;
    const char* png = nullptr;
    const char* data = DWEK_DEMO_ARCHIVE;
    for (int i = 2; i < argc; ++i) {
        const char* option = argv[i];
        // The two options without a value are handled before the check for a missing one, so
        // "--walk" may be the last argument.
        if (std::strcmp(option, "--log") == 0) {
            core::setLogToStderr(true);
            continue;
        }
        if (std::strcmp(option, "--walk") == 0) {
            walk = true;
            continue;
        }
        if (i + 1 >= argc) {
            std::fprintf(stderr, "dwek-view: %s needs a value\n", option);
            return usage();
        }
        // Moves the loop's own index past the value, so the next round starts at the next option.
        const char* value = argv[++i];
        bool ok = true;
        if (std::strcmp(option, "--mission") == 0) {
            mission = dwek::tools::missionByName(value);
            ok = mission != nullptr;
        } else if (std::strcmp(option, "--ticks") == 0) {
            ok = dwek::tools::parseU32(value, ticks);
        } else if (std::strcmp(option, "--frames") == 0) {
            ok = dwek::tools::parseU32(value, frames) && frames > 0 && frames <= 1000000;
        } else if (std::strcmp(option, "--size") == 0) {
            ok = parseSize(value, width, height);
        } else if (std::strcmp(option, "--yaw") == 0) {
            ok = parseFloat(value, yawDegrees);
            hasYaw = true;
        } else if (std::strcmp(option, "--png") == 0) {
            png = value;
        } else if (std::strcmp(option, "--data") == 0) {
            data = value;
        } else {
            std::fprintf(stderr, "dwek-view: unknown option %s\n", option);
            return usage();
        }
        if (!ok) {
            std::fprintf(stderr, "dwek-view: bad value '%s' for %s\n", value, option);
            return usage();
        }
    }
    if (!png && frames == 0) {
        std::fprintf(stderr, "dwek-view: nothing to do: give --png or --frames\n");
        return usage();
    }
    // Headless and silent unless told otherwise.
    if (!std::getenv("SDL_VIDEODRIVER")) {
        // SDL reads these variables when it starts its drivers, so they have to be set before the
        // window is created.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
    }
    if (!std::getenv("SDL_AUDIODRIVER")) {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    if (!qaf::factory::create(data)) {
        std::fprintf(stderr, "dwek-view: cannot read the data archive %s\n", data);
        return 1;
    }
    // Comes after the factory, which has to have the archive open before the table can be read
    // from it.
    if (!dwek::model::loadFlagInfo()) {
        std::fprintf(stderr, "dwek-view: the archive has no cell class table\n");
        return 1;
    }

    // Built before the device: the View's resources load with it.
    auto* preview = new dwek::demo::MissionPreview();
    int result = 0;
    {
        // The preview is deleted at the end of this block, before the display's destructor runs,
        // so the device outlives what was loaded on it.
        Display display;
        if (!display.open(width, height)) {
            std::fprintf(stderr, "dwek-view: no %dx%d device\n", width, height);
            delete preview;
            return 1;
        }
        IDirect3DDevice9* device = display.device;
        dwek::demo::MissionPreview::createDeviceObjects(device);
        {
            preview->load(display.window->handle(), device);
            preview->start(seed, mission, device);
            preview->myWalk = walk;
            // Applied after start(), so that a given direction replaces the one the preview begins
            // with; 90 degrees become about 1.5708 radians.
            if (hasYaw) {
                preview->myLook.yaw = yawDegrees * 3.1415927f / 180.0f;
            }
            for (uint32_t t = 0; t < ticks; ++t) {
                preview->tick();
            }
            std::vector<double> totals;
            std::vector<double> ours;
            // With --png alone one frame is still rendered, but no times are printed.
            const uint32_t count = frames > 0 ? frames : 1;
            for (uint32_t f = 0; f < count; ++f) {
                // The first frame shows the state right after the warm-up: with 60 ticks and 3
                // frames, the pictures show ticks 60, 61 and 62. The tick is outside the timed
                // part.
                if (f > 0) {
                    preview->tick();
                }
                const Clock::time_point begin = Clock::now();
                const double cpuBegin = threadCpuMs();
                preview->render(device);
                // Waits until the driver has drawn everything submitted.
                display.device->finish();
                // Both clocks are read before the picture is saved and the frame presented, so
                // neither counts in the times.
                const Clock::time_point end = Clock::now();
                totals.push_back(ms(end - begin));
                ours.push_back(threadCpuMs() - cpuBegin);
                if (f == 0 && png) {
                    // Saved before Present, after which the back buffer need not keep its
                    // contents. A failed save sets the exit code, but the remaining frames are
                    // still rendered and the times printed.
                    if (!display.device->saveBackBufferPng(png)) {
                        std::fprintf(stderr, "dwek-view: cannot write %s\n", png);
                        result = 1;
                    }
                }
                device->Present(nullptr, nullptr, nullptr, nullptr);
            }
            const dwek::model::State& state = preview->state();
            const core::Vec3f eye = preview->eye();
            std::printf("seed %u tick %u eye (%.2f %.2f %.2f) yaw %.1f cull %u/%u\n", seed, state.myTick, eye.x, eye.y,
                        eye.z, preview->myLook.yaw * 180.0f / 3.1415927f, preview->myCullStats.culled,
                        preview->myCullStats.tested);
            if (frames > 0) {
                // The rate comes from the sums: 4 frames in 50 ms give a mean of 12.5 ms and 80
                // fps. The processor share is likewise total over total, so long frames weigh more
                // than short ones.
                double sum = 0.0;
                double oursSum = 0.0;
                for (size_t i = 0; i < totals.size(); ++i) {
                    sum += totals[i];
                    oursSum += ours[i];
                }
                std::printf("frames %u size %dx%d\n", frames, width, height);
                std::printf("frame ms: median %.3f p99 %.3f mean %.3f (%.1f fps)\n", percentile(totals, 0.5),
                            percentile(totals, 0.99), sum / totals.size(), 1000.0 * totals.size() / sum);
                std::printf("main thread cpu ms: median %.3f p99 %.3f; share of the frame %.1f %%\n",
                            percentile(ours, 0.5), percentile(ours, 0.99), 100.0 * oursSum / sum);
            }
        }
        // The lost and destroy callbacks let resources go while the device still exists; after
        // this block it is gone.
        preview->stop();
        dxut::D3DResource::cbOnLostDevice();
        dxut::D3DResource::cbOnDestroyDevice();
        delete preview;
    }
    return result;
}
