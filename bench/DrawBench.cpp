// 2,000 small draws from memory (two-triangle quads of the 2D path) per
// iteration: through the Direct3D layer, and the same draws in raw OpenGL.
// Plain, and with a state change between every two draws (blending on and
// off, or one of two textures). Headless on the offscreen driver; each
// iteration ends with a read-back so the GPU work is counted.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "platform/d3d9/D3D9.h"
#include "platform/d3d9/GlDevice.h"
#include "platform/d3d9/GlRawDraws.h"
#include "platform/d3d9/GlTexture.h"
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
        const DWORD colours[2] = {0xFFFF8040u, 0xFF40FF80u};
        for (int i = 0; i < 2; ++i) {
            IDirect3DTexture9* t = nullptr;
            if (FAILED(myDevice->CreateTexture(2, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t, nullptr))) {
                continue;
            }
            D3DLOCKED_RECT locked;
            if (SUCCEEDED(t->LockRect(0, &locked, nullptr, 0))) {
                for (int y = 0; y < 2; ++y) {
                    DWORD* row = reinterpret_cast<DWORD*>(static_cast<char*>(locked.pBits) + y * locked.Pitch);
                    row[0] = row[1] = colours[i];
                }
                t->UnlockRect(0);
            }
            myTextures[i] = t;
        }
    }
    ~Scene() {
        for (IDirect3DTexture9* t : myTextures) {
            if (t) {
                t->Release();
            }
        }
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
    IDirect3DTexture9* myTextures[2] = {};
};

Scene& scene() {
    static Scene s;
    return s;
}

const DWORD locIndices[6] = {0, 1, 2, 0, 2, 3};

// What changes between two draws.
enum Change { CHANGE_NONE, CHANGE_BLEND, CHANGE_TEXTURE };

void readBack(Scene& s) {
    std::vector<std::uint8_t> pixel;
    int w = 0;
    int h = 0;
    s.myDevice->readBackBuffer(pixel, w, h);
}

void layerDraws(benchmark::State& state, Change change) {
    Scene& s = scene();
    if (!s.myDevice || !s.myTextures[0] || !s.myTextures[1]) {
        state.SkipWithError("no device");
        return;
    }
    IDirect3DDevice9* d = s.myDevice;
    d->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1);
    d->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
    d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
    for (auto _ : state) {
        for (int i = 0; i < DRAWS; ++i) {
            if (change == CHANGE_BLEND) {
                d->SetRenderState(D3DRS_ALPHABLENDENABLE, i & 1);
            } else if (change == CHANGE_TEXTURE) {
                d->SetTexture(0, s.myTextures[i & 1]);
            }
            d->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, 4, 2, locIndices, D3DFMT_INDEX32,
                                      &s.myVertices[static_cast<std::size_t>(i) * 4], sizeof(Vertex));
        }
        readBack(s);
    }
    d->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    d->SetTexture(0, nullptr);
    state.SetItemsProcessed(state.iterations() * DRAWS);
}

void rawDraws(benchmark::State& state, Change change) {
    Scene& s = scene();
    if (!s.myDevice || !s.myTextures[0] || !s.myTextures[1]) {
        state.SkipWithError("no device");
        return;
    }
    const unsigned names[2] = {static_cast<platform::GlTexture*>(s.myTextures[0])->glName(),
                               static_cast<platform::GlTexture*>(s.myTextures[1])->glName()};
    platform::GlRawDraws raw(s.myDevice);
    for (auto _ : state) {
        for (int i = 0; i < DRAWS; ++i) {
            if (change == CHANGE_BLEND) {
                raw.setBlend((i & 1) != 0);
            } else if (change == CHANGE_TEXTURE) {
                raw.setTexture(names[i & 1]);
            }
            raw.draw(&s.myVertices[static_cast<std::size_t>(i) * 4], 4, locIndices, 2, 640.0f, 480.0f);
        }
        raw.setBlend(false);
        raw.setTexture(0);
        raw.finish();
        readBack(s);
    }
    state.SetItemsProcessed(state.iterations() * DRAWS);
}

void BM_LayerDrawIndexedPrimitiveUP(benchmark::State& state) {
    layerDraws(state, CHANGE_NONE);
}
BENCHMARK(BM_LayerDrawIndexedPrimitiveUP)->Unit(benchmark::kMillisecond);

void BM_RawOpenGlDraws(benchmark::State& state) {
    rawDraws(state, CHANGE_NONE);
}
BENCHMARK(BM_RawOpenGlDraws)->Unit(benchmark::kMillisecond);

void BM_LayerBlendChangeEveryDraw(benchmark::State& state) {
    layerDraws(state, CHANGE_BLEND);
}
BENCHMARK(BM_LayerBlendChangeEveryDraw)->Unit(benchmark::kMillisecond);

void BM_RawOpenGlBlendChangeEveryDraw(benchmark::State& state) {
    rawDraws(state, CHANGE_BLEND);
}
BENCHMARK(BM_RawOpenGlBlendChangeEveryDraw)->Unit(benchmark::kMillisecond);

void BM_LayerTextureChangeEveryDraw(benchmark::State& state) {
    layerDraws(state, CHANGE_TEXTURE);
}
BENCHMARK(BM_LayerTextureChangeEveryDraw)->Unit(benchmark::kMillisecond);

void BM_RawOpenGlTextureChangeEveryDraw(benchmark::State& state) {
    rawDraws(state, CHANGE_TEXTURE);
}
BENCHMARK(BM_RawOpenGlTextureChangeEveryDraw)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
