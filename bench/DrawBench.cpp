// 2,000 small draws from memory (two-triangle quads of the 2D path) per
// iteration: through the Direct3D layer, and the same draws in raw OpenGL.
// Headless on the offscreen driver; each iteration ends with a finish so
// the GPU work is counted.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "platform/d3d9/D3D9.h"
#include "platform/d3d9/GlDevice.h"
#include "platform/d3d9/GlRawDraws.h"
#include "platform/win/Messages.h"
#include "platform/win/Window.h"

namespace {

constexpr int DRAWS = 2000;

struct Vertex {
    float x, y, z, rhw;
    D3DCOLOR colour;
    float u, v;
};

class Scene {
public:
    Scene() {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        myD3D = Direct3DCreate9(D3D_SDK_VERSION);
        myWindow = platform::Window::create(platform::Window::MAIN, "bench", platform::Window::POSITION_DEFAULT,
                                            platform::Window::POSITION_DEFAULT, 640, 480, nullptr);
        if (!myD3D || !myWindow) {
            return;
        }
        D3DPRESENT_PARAMETERS params = {};
        params.BackBufferWidth = 640;
        params.BackBufferHeight = 480;
        params.Windowed = TRUE;
        params.hDeviceWindow = myWindow->handle();
        params.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
        IDirect3DDevice9* device = nullptr;
        if (FAILED(myD3D->CreateDevice(0, D3DDEVTYPE_HAL, myWindow->handle(), 0, &params, &device))) {
            return;
        }
        myDevice = static_cast<platform::GlDevice*>(device);
        for (int i = 0; i < DRAWS; ++i) {
            const float x = static_cast<float>((i * 37) % 600);
            const float y = static_cast<float>((i * 53) % 440);
            const D3DCOLOR c = 0xFF000000u | static_cast<DWORD>(i * 2654435761u >> 8);
            myVertices.push_back({x, y, 0, 1, c, 0, 0});
            myVertices.push_back({x + 8, y, 0, 1, c, 1, 0});
            myVertices.push_back({x + 8, y + 8, 0, 1, c, 1, 1});
            myVertices.push_back({x, y + 8, 0, 1, c, 0, 1});
        }
    }
    ~Scene() {
        if (myDevice) {
            myDevice->Release();
        }
        if (myWindow) {
            DestroyWindow(myWindow->handle());
        }
        if (myD3D) {
            myD3D->Release();
        }
    }
    IDirect3D9* myD3D = nullptr;
    platform::Window* myWindow = nullptr;
    platform::GlDevice* myDevice = nullptr;
    std::vector<Vertex> myVertices;
};

Scene& scene() {
    static Scene s;
    return s;
}

const DWORD locIndices[6] = {0, 1, 2, 0, 2, 3};

void BM_LayerDrawIndexedPrimitiveUP(benchmark::State& state) {
    Scene& s = scene();
    if (!s.myDevice) {
        state.SkipWithError("no device");
        return;
    }
    s.myDevice->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1);
    s.myDevice->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    for (auto _ : state) {
        for (int i = 0; i < DRAWS; ++i) {
            s.myDevice->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, 4, 2, locIndices, D3DFMT_INDEX32,
                                               &s.myVertices[static_cast<std::size_t>(i) * 4], sizeof(Vertex));
        }
        std::vector<std::uint8_t> pixel;
        int w = 0;
        int h = 0;
        s.myDevice->readBackBuffer(pixel, w, h);
    }
    state.SetItemsProcessed(state.iterations() * DRAWS);
}
BENCHMARK(BM_LayerDrawIndexedPrimitiveUP)->Unit(benchmark::kMillisecond);

void BM_RawOpenGlDraws(benchmark::State& state) {
    Scene& s = scene();
    if (!s.myDevice) {
        state.SkipWithError("no device");
        return;
    }
    platform::GlRawDraws raw(s.myDevice);
    for (auto _ : state) {
        for (int i = 0; i < DRAWS; ++i) {
            raw.draw(&s.myVertices[static_cast<std::size_t>(i) * 4], 4, locIndices, 2, 640.0f, 480.0f);
        }
        raw.finish();
        std::vector<std::uint8_t> pixel;
        int w = 0;
        int h = 0;
        s.myDevice->readBackBuffer(pixel, w, h);
    }
    state.SetItemsProcessed(state.iterations() * DRAWS);
}
BENCHMARK(BM_RawOpenGlDraws)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
