// The recording device: the toolkit's draws and effects without a GPU.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "dxut/Device.h"
#include "dxut/HardMesh.h"
#include "dxut/soft/BlendMode.h"
#include "dxut/vf/prelit2.h"
#include "dxut/vf/texture3.h"
#include "platform/d3d9/D3DX9.h"
#include "platform/record/RecordingDevice.h"
#include "platform/record/RecordingEffect.h"

namespace {

// Draws through the toolkit's batch and mesh classes on a recording device and checks the draws it
// stored. A draw keeps the render state of its moment, so the tests can look at the state used by
// the draw and, separately, at the device's state once it has been put back. Calls are also looked
// up in the device's log by their exact text, which is what this helper does. The fixture supplies
// the device and fails a test that leaves resources behind.
bool recorded(const platform::RecordingDevice& d, const std::string& line) {
    return std::find(d.calls().begin(), d.calls().end(), line) != d.calls().end();
}

class RecordingTest : public ::testing::Test {
protected:
    void SetUp() override { myDevice = platform::RecordingDevice::create(640, 480); }
    void TearDown() override {
        EXPECT_EQ(myDevice->liveResources(), 0);
        EXPECT_EQ(myDevice->Release(), 0u);
    }
    platform::RecordingDevice* myDevice = nullptr;
};

}  // namespace

TEST_F(RecordingTest, TwoDimensionalDrawRecordsItsStateAndRestoresIt) {
    dxut::vf::prelit2::Mesh2 batch;
    batch.addQuad();
    dxut::Device device = {nullptr, myDevice};
    // No texture is given, yet stage 0 must still modulate alpha. Two triangles over four shared
    // corners make the counts 4 and 2 below.
    batch.present(dxut::soft::BlendMode::ALPHA, nullptr, device);
    ASSERT_EQ(myDevice->draws().size(), 1u);
    const platform::RecordedDraw& draw = myDevice->draws()[0];
    EXPECT_EQ(draw.myCall, "DrawIndexedPrimitiveUP");
    EXPECT_EQ(draw.myVertices, 4u);
    EXPECT_EQ(draw.myPrimitives, 2u);
    EXPECT_EQ(draw.myState.myRender[D3DRS_ALPHABLENDENABLE], DWORD(TRUE));
    EXPECT_EQ(draw.myState.myRender[D3DRS_SRCBLEND], DWORD(D3DBLEND_SRCALPHA));
    EXPECT_EQ(draw.myState.myRender[D3DRS_ZWRITEENABLE], DWORD(FALSE));
    EXPECT_EQ(draw.myState.myStage[0][D3DTSS_ALPHAOP], DWORD(D3DTOP_MODULATE));
    EXPECT_EQ(draw.myState.myFvf, 0x144u);
    // Restored after the draw.
    EXPECT_EQ(myDevice->state().myRender[D3DRS_ALPHABLENDENABLE], DWORD(FALSE));
    EXPECT_EQ(myDevice->state().myFvf, 0u);
    // Restoring goes through a state block, which must be both applied and released.
    EXPECT_TRUE(recorded(*myDevice, "StateBlock::Apply()"));
    EXPECT_TRUE(recorded(*myDevice, "Release(state block)"));
}

TEST_F(RecordingTest, EffectPassesNameTheirDrawsAndHardMeshesDraw) {
    const std::string source = R"(
float myV;
float4x4 myWorldViewProjection;
glsl { vec4 vs() { return myWorldViewProjection * dwek_Position; } vec4 ps() { return vec4(myV); } }
technique TECH_STATIC { pass { VertexShader = vs; PixelShader = ps; } }
technique X_ADD_FILTER { pass { VertexShader = vs; PixelShader = ps; AlphaBlendEnable = true; SrcBlend = One; DestBlend = One; ZWriteEnable = false; } }
)";
    ID3DXEffect* effect = nullptr;
    ASSERT_EQ(D3DXCreateEffect(myDevice, source.data(), static_cast<UINT>(source.size()), nullptr, nullptr,
                               D3DXFX_NOT_CLONEABLE, nullptr, &effect, nullptr),
              S_OK);
    dxut::soft::Mesh2<dxut::vf::texture3::Vertex> soft;
    soft.addQuad();
    dxut::HardMesh mesh;
    ASSERT_TRUE(mesh.init(soft, dxut::vf::texture3::DECLARATION, dxut::HardMesh::FLAG_OPTIMIZE, myDevice));
    effect->SetTechnique("X_ADD_FILTER");
    // An unknown technique name is written to the log but leaves the current technique in place,
    // so the draw below is still recorded under X_ADD_FILTER.
    effect->SetTechnique("UNKNOWN");
    EXPECT_STREQ(static_cast<platform::RecordingEffect*>(effect)->technique(), "X_ADD_FILTER");
    effect->SetFloat("myV", 0.25f);
    UINT passes = 0;
    ASSERT_EQ(effect->Begin(&passes, 0), S_OK);
    effect->BeginPass(0);
    mesh.myMesh->DrawSubset(0);
    effect->EndPass();
    effect->End();
    ASSERT_EQ(myDevice->draws().size(), 1u);
    const platform::RecordedDraw& draw = myDevice->draws()[0];
    EXPECT_EQ(draw.myTechnique, "X_ADD_FILTER");
    EXPECT_EQ(draw.myPass, 0);
    EXPECT_EQ(draw.myCall, "DrawIndexedPrimitive");
    EXPECT_EQ(draw.myState.myRender[D3DRS_SRCBLEND], DWORD(D3DBLEND_ONE));
    // The pass turned blending on for its draw; after EndPass and End the device must be back at
    // blending off, so later draws do not inherit it.
    EXPECT_EQ(myDevice->state().myRender[D3DRS_ALPHABLENDENABLE], DWORD(FALSE));
    EXPECT_FLOAT_EQ(static_cast<platform::RecordingEffect*>(effect)->value("myV")[0], 0.25f);
    EXPECT_TRUE(recorded(*myDevice, "Effect::SetTechnique(UNKNOWN)"));
    // Effect and mesh give up their device resources here, ahead of the teardown's count.
    effect->Release();
    mesh.onDestroyDevice();
}
