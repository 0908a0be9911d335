// The soft-mesh draw loop and the recording renderer the pass tests use.

#include <gtest/gtest.h>

#include "dxut/Device.h"
#include "dxut/DrawStatistics.h"
#include "dxut/soft/Mesh2.h"
#include "dxut/vf/prelit3.h"
#include "platform/record/RecordingEffect.h"
#include "tests/gfx/RecordingFixture.h"
#include "tests/render/RecordingRenderer.h"
#include "vc/render/FxUtil.h"

namespace {

// Draws an emptied kit with a two-pass technique on the recording device, then checks what reached
// the device and what the statistics counted. Draws are counted per pass, not per triangle, and
// the statistics nest category, then function, then the name handed to the draw call.
class SoftMeshDraw : public gfxtest::RecordingFixture {};

TEST_F(SoftMeshDraw, DrawsOncePerPassEvenWithoutTrianglesAndReportsTheName) {
    const std::string source = R"(
float4x4 myWorldViewProjection;
glsl { vec4 vs() { return myWorldViewProjection * dwek_Position; } vec4 ps() { return vec4(1.0); } }
technique TWO { pass { VertexShader = vs; PixelShader = ps; } pass { VertexShader = vs; PixelShader = ps; } }
)";
    ID3DXEffect* effect = nullptr;
    ASSERT_EQ(D3DXCreateEffect(myDevice, source.data(), static_cast<UINT>(source.size()), nullptr, nullptr,
                               D3DXFX_NOT_CLONEABLE, nullptr, &effect, nullptr),
              S_OK);
    effect->SetTechnique("TWO");
    dxut::DrawStatistics statistics;
    dxut::Device device{&statistics, myDevice};
    IDirect3DVertexDeclaration9* declaration = nullptr;
    ASSERT_EQ(myDevice->CreateVertexDeclaration(dxut::vf::prelit3::DECLARATION, &declaration), S_OK);
    // A kit that was filled and emptied again, as the passes leave it.
    dxut::soft::Mesh2<dxut::vf::prelit3::Vertex> empty;
    empty.addQuad();
    empty.clear();
    // The statistics look a resource up by the address of its name, so one array serves both the
    // draw and the lookup below; an equal string at another address would not be found.
    static const char NAME[] = "kit";
    dwek::vc::fxutil::renderSoftMesh(NAME, empty, declaration, *effect, device);
    declaration->Release();
    ASSERT_EQ(myDevice->draws().size(), 2u);
    for (const platform::RecordedDraw& draw : myDevice->draws()) {
        EXPECT_EQ(draw.myCall, "DrawIndexedPrimitiveUP");
        EXPECT_EQ(draw.myPrimitives, 0u);
        EXPECT_EQ(draw.myTechnique, "TWO");
    }
    // The maps are keyed by text pointers: find the function by its text.
    ASSERT_EQ(statistics.myCategories.size(), 1u);
    const dxut::DrawStatistics::ByFunction& functions = statistics.myCategories.begin()->second;
    ASSERT_EQ(functions.size(), 1u);
    EXPECT_STREQ(functions.begin()->first, "dwek::vc::fxutil::renderSoftMesh");
    const dxut::DrawStatistics::ByResource& byResource = functions.begin()->second;
    ASSERT_EQ(byResource.count(NAME), 1u);
    // Both passes add to the same entry: one call with a two-pass technique gives a count of 2,
    // although neither pass drew a triangle.
    EXPECT_EQ(byResource.at(NAME)[0].myCount, 2u);
    effect->Release();
}

}  // namespace
