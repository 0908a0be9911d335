// The baked light volumes on the OpenGL device: a texel sampled in a shader
// reads back as the colour that was baked into it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/Core.h"
#include "model/Door.h"
#include "model/Grid.h"
#include "platform/d3d9/D3DX9.h"
#include "tests/gfx/GfxFixture.h"
#include "vc/render/AmbientCube.h"
#include "vc/render/BakeLite.h"

namespace {

// Shows one texel of a volume, its colour or its alpha as grey.
const char* const SHOW_TEXEL = R"(
float3 myCoord;
float myShowAlpha;
float4 myRect;
texture3D myVolume;
sampler3D myTexels = sampler_state { Texture = <myVolume>; MinFilter = Point; MagFilter = Point; };
vertex {
    vec4 vs() { return vec4(mix(myRect.xy, myRect.zw, dwek_Position.xy), 0.5, 1.0); }
}
pixel {
    vec4 ps() {
        vec4 t = texture(myTexels, myCoord);
        return myShowAlpha > 0.5 ? vec4(t.a, t.a, t.a, 1.0) : vec4(t.rgb, 1.0);
    }
}
technique SHOW { pass { VertexShader = vs; PixelShader = ps; CullMode = None; ZEnable = false; } }
)";

// Fixture for reading baked texels back through a real shader. Doors and cores live in registries
// shared by the whole process, so both are emptied before and after each test; a leftover door
// would add its own light to the next bake. show() paints one texel as a flat colour over a
// quarter of the back buffer, which lets a test draw several texels first and then read them all
// from one picture.
class LightVolumesGlTest : public gfxtest::GfxFixture {
protected:
    void SetUp() override {
        GfxFixture::SetUp();
        dwek::model::Door::deleteAll();
        dwek::model::Core::deleteAll();
    }
    void TearDown() override {
        dwek::model::Door::deleteAll();
        dwek::model::Core::deleteAll();
        GfxFixture::TearDown();
    }

    // Draws the texel (x, y) of the lit slice into the quarter of the back
    // buffer at column `quarter`.
    void show(ID3DXEffect* effect, IDirect3DVolumeTexture9* volume, int x, int y, bool alpha, int quarter) {
        // Half a texel is added to hit texel centres: x = 1 gives 1.5 / 33. The depth 1.5 / 3 is
        // the centre of slice 1, the middle of three and the one that carries the light.
        const float coord[3] = {(x + 0.5f) / 33.0f, (y + 0.5f) / 33.0f, 1.5f / 3.0f};
        // Clip space is 2 wide, so a quarter is 0.5: quarter 1 spans -0.5 to 0.
        const float left = -1.0f + 0.5f * static_cast<float>(quarter);
        const float rect[4] = {left, -1.0f, left + 0.5f, 1.0f};
        const float showAlpha = alpha ? 1.0f : 0.0f;
        // A failed assertion in this helper leaves show() only; the calling test goes on with its
        // next texel.
        ASSERT_EQ(effect->SetTexture("myVolume", volume), S_OK);
        ASSERT_EQ(effect->SetValue("myCoord", coord, sizeof coord), S_OK);
        ASSERT_EQ(effect->SetValue("myRect", rect, sizeof rect), S_OK);
        ASSERT_EQ(effect->SetValue("myShowAlpha", &showAlpha, sizeof showAlpha), S_OK);
        UINT passes = 0;
        ASSERT_EQ(effect->Begin(&passes, 0), S_OK);
        ASSERT_EQ(effect->BeginPass(0), S_OK);
        // A unit square that the vertex shader stretches over myRect: (0, 0) lands on the lower
        // left corner of the quarter and (1, 1) on the upper right.
        const float corners[4][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
        const DWORD indices[6] = {0, 1, 2, 0, 2, 3};
        ASSERT_EQ(myDevice->SetFVF(D3DFVF_XYZ), S_OK);
        ASSERT_EQ(myDevice->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, 4, 2, indices, D3DFMT_INDEX32, corners,
                                                   sizeof corners[0]),
                  S_OK);
        effect->EndPass();
        effect->End();
    }
};

}  // namespace

// Bakes one world light and one broken door, then compares four texels with the values worked out
// by hand. The light at (24, 20, 24) stands straight above the centre of cell (1, 1), so +X gets a
// quarter of it: 0x80, 0x40, 0x20 become 0x20, 0x10, 0x08.
TEST_F(LightVolumesGlTest, ASampledTexelIsTheBakedColour) {
    dwek::model::Grid grid;
    grid.cell(1, 1) = 0;
    grid.cell(3, 2) = 0;
    // Integrity 0 makes the door count as compromised, and its red light sits above the cell
    // centre, so the +Y volume takes it at full strength.
    dwek::model::Door::create(3 + 33 * 2, false, false)->myIntegrity = 0;
    const std::vector<dwek::vc::Light> lights{{{24.0f, 20.0f, 24.0f}, 0xFF804020u}};
    dwek::vc::BakeLite bakeLite("view/myBakeLite");
    dwek::vc::AmbientCube cube("view/myAmbientCube");
    bakeLite.validate(grid, lights, myDevice);
    cube.validate(grid, lights, myDevice);
    ASSERT_NE(bakeLite.myTexture, nullptr);
    ASSERT_NE(cube.myTextures.myTextures[0], nullptr);

    ID3DXEffect* effect = nullptr;
    ID3DXBuffer* errors = nullptr;
    ASSERT_EQ(D3DXCreateEffect(myDevice, SHOW_TEXEL, static_cast<UINT>(std::string(SHOW_TEXEL).size()), nullptr,
                               nullptr, 0, nullptr, &effect, &errors),
              S_OK);
    // An effect can be created and still hand back a buffer of messages, so the buffer is released
    // apart from the result check.
    if (errors) {
        errors->Release();
    }
    ASSERT_EQ(effect->SetTechnique("SHOW"), S_OK);

    struct Case {
        const char* name;
        IDirect3DVolumeTexture9* volume;
        int x, y;
        bool alpha;
        uint32_t want;
    };
    // Expected colours leave out alpha, which the shader sets to 1. The alpha case shows the
    // stored alpha as grey instead: a quarter of 0xFF rounds to 0x40.
    const Case cases[] = {
        {"per-cell volume, light over open floor", bakeLite.myTexture, 1, 1, false, 0x804020u},
        {"+X volume, a quarter of the light", cube.myTextures.myTextures[0], 1, 1, false, 0x201008u},
        {"+X volume alpha", cube.myTextures.myTextures[0], 1, 1, true, 0x404040u},
        {"+Y volume, the compromised door's red", cube.myTextures.myTextures[2], 3, 2, false, 0xFF0000u},
    };
    // Opaque blue matches none of the expected colours, so a quarter that was never drawn fails
    // its case.
    clear(0xFF0000FFu);
    for (int i = 0; i < 4; ++i) {
        show(effect, cases[i].volume, cases[i].x, cases[i].y, cases[i].alpha, i);
    }
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(cases[i].name);
        // Samples columns 20, 60, 100 and 140, the middle of each quarter on a back buffer 160
        // pixels wide.
        const uint32_t got = pixel(20 + 40 * i, 60);
        EXPECT_TRUE(near(got, cases[i].want)) << std::hex << got;
    }
    effect->Release();
}
