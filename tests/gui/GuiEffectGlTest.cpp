// "gui.fx" on the GL device: its four techniques place and blend a quad of
// a white texture where the GUI and the screen-space draws expect it.

#include <gtest/gtest.h>

#include <string>

#include "dxut/Device.h"
#include "dxut/Texture.h"
#include "dxut/vf/prelit2.h"
#include "dxut/vf/prelit3.h"
#include "tests/gfx/GfxFixture.h"
#include "tests/gfx/MemoryFs.h"
#include "tests/gfx/PngBytes.h"
#include "tests/support/TempDir.h"
#include "vc/flow/Gui.h"
#include "vc/render/GuiEffect.h"

namespace {

using gfxtest::GfxFixture;
using gfxtest::HEIGHT;
using gfxtest::WIDTH;

// Puts the real effect file on a real device next to a plain white texture, so that the pixels
// read back depend on the vertex colour and the blending alone.
class GuiEffectGl : public GfxFixture {
protected:
    void SetUp() override {
        // The base goes first because it provides the device that the resources below are created
        // on.
        GfxFixture::SetUp();
        myFiles.myFiles["gui.fx"] = testsupport::readFile(std::string(DWEK_SOURCE_DIR) + "/data/effects/gui.fx");
        myFiles.myFiles["white.png"] = gfxtest::pngFile(4, 4, 0xFF);
        ASSERT_TRUE(myEffect.onCreateDevice(myDevice));
        ASSERT_TRUE(myWhite.onCreateDevice(myDevice));
        // Two vertex layouts are needed: prelit2 for quads given in pixels and prelit3 for quads
        // placed by a view and a projection.
        ASSERT_EQ(myDevice->CreateVertexDeclaration(dxut::vf::prelit2::DECLARATION, &myScreenDeclaration), S_OK);
        ASSERT_EQ(myDevice->CreateVertexDeclaration(dxut::vf::prelit3::DECLARATION, &myWorldDeclaration), S_OK);
    }
    void TearDown() override {
        // Everything made on the device is let go before the base takes its turn.
        myScreenDeclaration->Release();
        myWorldDeclaration->Release();
        myWhite.onDestroyDevice();
        myEffect.onDestroyDevice();
        GfxFixture::TearDown();
    }

    gfxtest::MemoryFs myFiles;
    dwek::vc::GuiEffect myEffect{"test/myGuiEffect"};
    dxut::Texture myWhite{"test/white", "white"};
    IDirect3DVertexDeclaration9* myScreenDeclaration = nullptr;
    IDirect3DVertexDeclaration9* myWorldDeclaration = nullptr;
};

TEST_F(GuiEffectGl, ScreenSpaceQuadsLandOnTheirPixels) {
    struct Case {
        const char* technique;
        D3DCOLOR background;
        D3DCOLOR colour;
        // The expected colour as RGB without alpha. With alpha 0x80, about 0.502, red over blue
        // gives 255 * 0.502 = 0x80 red and 255 * 0.498 = 0x7F blue. The additive technique leaves
        // the blue background whole and adds half the green, 0x7F.
        std::uint32_t inside;
    };
    // The glow adds half of the colour (times its alpha).
    const Case cases[] = {
        {"TECH_SCREENSPACE_ALPHA", 0xFF0000FFu, 0xFFFF0000u, 0xFF0000u},
        {"TECH_SCREENSPACE_ALPHA", 0xFF0000FFu, 0x80FF0000u, 0x80007Fu},
        {"TECH_SCREENSPACE_ADD", 0xFF0000FFu, 0xFF00FF00u, 0x007FFFu},
    };
    for (const Case& c : cases) {
        clear(c.background);
        dxut::vf::prelit2::Mesh2 mesh;
        dxut::vf::prelit2::Vertex* v = mesh.addQuad();
        // Pixels with y pointing down, from the lower left corner round to the lower right one.
        // Texture coordinates are left alone because they make no difference on an evenly white
        // texture.
        const float corners[4][2] = {{20, 90}, {20, 30}, {100, 30}, {100, 90}};
        for (int i = 0; i < 4; ++i) {
            v[i].x = corners[i][0];
            v[i].y = corners[i][1];
            v[i].colour = c.colour;
        }
        dxut::Device device{nullptr, myDevice};
        myEffect._renderScreenSpace(myWhite, c.technique, mesh, myScreenDeclaration, WIDTH, HEIGHT, device);
        // Two probes lie inside, the middle and a point close to the upper left corner. The other
        // three lie to the right of the quad, above it and below it.
        EXPECT_TRUE(near(pixel(60, 60), c.inside, 3)) << c.technique << std::hex << " " << pixel(60, 60);
        EXPECT_TRUE(near(pixel(25, 35), c.inside, 3)) << c.technique;
        // The background's alpha is masked off because the pixels are compared as RGB.
        EXPECT_TRUE(near(pixel(130, 60), c.background & 0xFFFFFFu)) << c.technique;
        EXPECT_TRUE(near(pixel(60, 10), c.background & 0xFFFFFFu)) << c.technique;
        EXPECT_TRUE(near(pixel(60, 100), c.background & 0xFFFFFFu)) << c.technique;
    }
}

TEST_F(GuiEffectGl, GuiPlaneQuadsUseTheGuisViewAndProjection) {
    // GUI units on a 160 x 120 back buffer: 0.25 pixels a unit, origin at
    // the centre, y up. The quad spans x -100..0 and y 0..120: the upper
    // left quarter of the screen's middle.
    float step = 1.0f / 60;
    std::uint32_t frame = 0;
    // No font is needed, as the GUI serves only for its two matrices, which depend on the back
    // buffer size.
    dwek::vc::Gui gui(nullptr, step, frame, nullptr);
    gui.myBackBufferSize = [] { return dxut::BackBufferSize{WIDTH, HEIGHT}; };
    D3DXMATRIX view;
    dwek::vc::Gui::viewMatrix(&view);
    D3DXMATRIX projection;
    gui.projectionMatrix(&projection);
    for (const char* technique : {"TECH_ALPHA", "TECH_ADD"}) {
        clear(0xFF000000u);
        dxut::vf::prelit3::Mesh mesh;
        // Room for one quad, four vertices and two triangles, has to be there before the quad is
        // added.
        mesh.allocate(4, 2);
        const core::Vec3f p[4] = {{-100, 0, 0}, {-100, 120, 0}, {0, 120, 0}, {0, 0, 0}};
        // The first corner is the lower left one and v grows downwards, so it gets v = 1.
        const core::Vec2f uv[4] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
        ASSERT_TRUE(mesh.addQuad(p, uv, 0xFFFFFFFFu));
        dxut::Device device{nullptr, myDevice};
        myEffect.render(view, projection, myWhite, technique, mesh, myWorldDeclaration, device);
        // On black the alpha technique shows the white as it is, and the additive one half of it,
        // 0x7F in each channel.
        const std::uint32_t lit = std::string(technique) == "TECH_ALPHA" ? 0xFFFFFFu : 0x7F7F7Fu;
        // Pixels: x 80 - 25 = 55 to 80, y 60 - 30 = 30 to 60.
        EXPECT_TRUE(near(pixel(67, 45), lit, 3)) << technique << std::hex << " " << pixel(67, 45);
        EXPECT_TRUE(near(pixel(57, 32), lit, 3)) << technique;
        // The dark probes lie left, right, above and below. A mirrored x would light (85, 45), and
        // a flipped y would light (67, 65) in place of (67, 45).
        EXPECT_TRUE(near(pixel(50, 45), 0)) << technique;
        EXPECT_TRUE(near(pixel(85, 45), 0)) << technique;
        EXPECT_TRUE(near(pixel(67, 25), 0)) << technique;
        EXPECT_TRUE(near(pixel(67, 65), 0)) << technique;
    }
}

}  // namespace
