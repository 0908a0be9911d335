/*
 * Sets up a window and a Direct3D 9 device before a test and takes them down after it. In between,
 * a test draws with the helpers, reads colours back through pixel() and compares them with near().
 * The device is held as its concrete platform::GlDevice type, because the read-back and the GL
 * error count are called on that type. The helpers use the device without checking it, so they may
 * run only after SetUp has succeeded.
 */
#pragma once
// A 160 x 120 device on a hidden window, with pixel read-back, for the
// read-back conformance tests. Every test fails on any GL error.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/d3d9/D3D9.h"
#include "platform/d3d9/GlDevice.h"
#include "platform/d3d9/WindowedParameters.h"
#include "platform/win/Messages.h"
#include "platform/win/Window.h"

namespace gfxtest {

constexpr int WIDTH = 160;
constexpr int HEIGHT = 120;

// The pre-transformed vertex of the 2D path (FVF 0x144).
struct RhwVertex {
    // The order follows the FVF: position and rhw (16 bytes), diffuse colour (4), one texture
    // coordinate pair (8), 28 bytes in all. quad() passes sizeof(RhwVertex) as the stride, so a
    // field added or moved here must change the FVF there too.
    float x, y, z, rhw;
    D3DCOLOR colour;
    float u, v;
};

class GfxFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // A failed ASSERT returns from SetUp at once; googletest then skips the test body but
        // still runs TearDown. The members start as null so that TearDown can tell how far this
        // got.
        myD3D = Direct3DCreate9(D3D_SDK_VERSION);
        ASSERT_NE(myD3D, nullptr);
        myWindow = platform::Window::create(platform::Window::MAIN, "gfx", platform::Window::POSITION_DEFAULT,
                                            platform::Window::POSITION_DEFAULT, WIDTH, HEIGHT, nullptr);
        ASSERT_NE(myWindow, nullptr);
        D3DPRESENT_PARAMETERS params = platform::windowedParameters(myWindow->handle(), WIDTH, HEIGHT);
        IDirect3DDevice9* device = nullptr;
        ASSERT_EQ(myD3D->CreateDevice(0, D3DDEVTYPE_HAL, myWindow->handle(), D3DCREATE_HARDWARE_VERTEXPROCESSING,
                                      &params, &device),
                  S_OK);
        // The downcast holds only as long as CreateDevice makes a platform::GlDevice; nothing
        // checks it at run time.
        myDevice = static_cast<platform::GlDevice*>(device);
    }
    void TearDown() override {
        if (myDevice) {
            // The errors are read before Release, which is expected to drop the last reference. A
            // test that keeps a reference to the device fails on the count below.
            EXPECT_EQ(myDevice->glErrors(), 0);
            EXPECT_EQ(myDevice->Release(), 0u);
        }
        // The window goes after the device, which was created on its handle.
        if (myWindow) {
            DestroyWindow(myWindow->handle());
        }
        if (myD3D) {
            myD3D->Release();
        }
    }

    // 0xAARRGGBB of the current back buffer (or a surface).
    std::uint32_t pixel(int x, int y, IDirect3DSurface9* surface = nullptr) {
        std::vector<std::uint8_t> rgba;
        int w = 0;
        int h = 0;
        const bool ok = surface ? myDevice->readSurface(surface, rgba, w, h) : myDevice->readBackBuffer(rgba, w, h);
        EXPECT_TRUE(ok);
        if (!ok || x >= w || y >= h) {
            // A point past the right or bottom edge reports no failure of its own; this marker
            // colour is left for the caller's comparison to catch.
            return 0xDEADBEEFu;
        }
        // Four bytes a pixel, rows of w pixels: (3, 2) in a 160 wide image starts at byte (2 * 160
        // + 3) * 4 = 1292. The bytes lie as r, g, b, a, so 10 20 30 FF (hex) comes back as
        // 0xFF102030.
        const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + x) * 4;
        return (std::uint32_t(rgba[i + 3]) << 24) | (std::uint32_t(rgba[i]) << 16) | (std::uint32_t(rgba[i + 1]) << 8) |
               rgba[i + 2];
    }

    // Each of r, g, b within tolerance.
    static bool near(std::uint32_t got, std::uint32_t want, int tolerance = 2) {
        // The shifts 0, 8 and 16 visit blue, green and red; alpha is left out. With tolerance 2,
        // 0xFF804020 is near 0x00814220 (1, 2 and 0 apart) but not near 0x00814320, whose green is
        // 3 apart.
        for (int shift = 0; shift < 24; shift += 8) {
            const int a = static_cast<int>((got >> shift) & 0xFF);
            const int b = static_cast<int>((want >> shift) & 0xFF);
            if (std::abs(a - b) > tolerance) {
                return false;
            }
        }
        return true;
    }

    // A pixel rectangle as two triangles, clockwise on screen.
    void quad(float x0, float y0, float x1, float y1, D3DCOLOR colour, float z = 0.0f, bool clockwise = true) {
        const RhwVertex v[4] = {{x0, y0, z, 1.0f, colour, 0.0f, 0.0f},
                                {x1, y0, z, 1.0f, colour, 1.0f, 0.0f},
                                {x1, y1, z, 1.0f, colour, 1.0f, 1.0f},
                                {x0, y1, z, 1.0f, colour, 0.0f, 1.0f}};
        // The corners run top left, top right, bottom right, bottom left. The other order swaps
        // the last two corners of both triangles, so it covers the same pixels with the opposite
        // facing, for culling tests.
        const DWORD cw[6] = {0, 1, 2, 0, 2, 3};
        const DWORD ccw[6] = {0, 2, 1, 0, 3, 2};
        ASSERT_EQ(myDevice->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1), S_OK);
        ASSERT_EQ(myDevice->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, 4, 2, clockwise ? cw : ccw, D3DFMT_INDEX32, v,
                                                   sizeof(RhwVertex)),
                  S_OK);
    }

    void clear(D3DCOLOR colour) {
        // Depth is cleared to the far end, 1.0, so that a quad at the default z of 0 lies in front
        // of it.
        ASSERT_EQ(myDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, colour, 1.0f, 0), S_OK);
    }

    // Clears to black and draws a clip-space quad over the whole target that
    // samples the volume's middle slice (w = 0.5, a FLOAT3 texture
    // coordinate), with the sampler states as they are.
    void drawVolumeSlice(IDirect3DVolumeTexture9* volume) {
        struct Vertex {
            float x, y, z;
            float u, v, w;
        };
        // The texture coordinate starts at byte 12, after the three position floats, as in Vertex
        // above.
        const D3DVERTEXELEMENT9 layout[] = {
            {0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0},
            {0, 12, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_TEXCOORD, 0},
            D3DDECL_END(),
        };
        IDirect3DVertexDeclaration9* declaration = nullptr;
        ASSERT_EQ(myDevice->CreateVertexDeclaration(layout, &declaration), S_OK);
        const Vertex v[4] = {
            {-1, 1, 0.5f, 0, 0, 0.5f}, {1, 1, 0.5f, 1, 0, 0.5f}, {1, -1, 0.5f, 1, 1, 0.5f}, {-1, -1, 0.5f, 0, 1, 0.5f}};
        const DWORD indices[6] = {0, 1, 2, 0, 2, 3};
        clear(0xFF000000u);
        myDevice->SetVertexDeclaration(declaration);
        myDevice->SetTexture(0, volume);
        // EXPECT rather than ASSERT: after a failed draw the lines below must still unbind the
        // texture and release the declaration.
        EXPECT_EQ(
            myDevice->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, 4, 2, indices, D3DFMT_INDEX32, v, sizeof v[0]),
            S_OK);
        myDevice->SetTexture(0, nullptr);
        myDevice->SetVertexDeclaration(nullptr);
        declaration->Release();
    }

    IDirect3D9* myD3D = nullptr;
    platform::Window* myWindow = nullptr;
    platform::GlDevice* myDevice = nullptr;
};

}  // namespace gfxtest
