// The recording device: what each draw saw of the effect's parameters,
// locks of its textures, volume failures on demand, result code texts, and
// mip levels made from image files.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "dxut/HardMesh.h"
#include "dxut/soft/Mesh2.h"
#include "dxut/vf/texture3.h"
#include "platform/d3d9/D3DX9.h"
#include "platform/d3d9/DxErr.h"
#include "platform/d3d9/InjectedFailures.h"
#include "platform/d3d9/PngWriter.h"
#include "platform/record/RecordingDevice.h"
#include "platform/record/RecordingResources.h"
#include "tests/support/TempDir.h"

namespace {

// Drives Direct3D 9 effects, meshes and textures on a device that stores what it is told, then
// compares the stored data with literal values. Draws go through an effect built from this source,
// and the device's draw list and call log are read back by parameter name or by exact text.
// Texture and volume contents are checked both through locks and straight from the recording
// classes' storage. Tests on the fixture get a fresh device and must release what they make before
// their body ends, because the teardown counts leftovers.
const char* const SOURCE = R"(
float myV;
float4 myTint;
float4x4 myWorldViewProjection;
texture myAlbedo;
sampler2D myAlbedoSampler = sampler_state { Texture = <myAlbedo>; };
glsl {
vec4 vs() { return myWorldViewProjection * dwek_Position; }
vec4 ps() { return texture(myAlbedoSampler, dwek_Texcoord.xy) * myTint * myV; }
}
technique T { pass { VertexShader = vs; PixelShader = ps; } }
)";

// The x offset lands in element 12 and the fixed 2 and 3 in elements 13 and 14, so two results
// with different x differ in one float and a transposed matrix shows.
D3DXMATRIX translation(float x) {
    D3DXMATRIX m;
    D3DXMatrixTranslation(&m, x, 2.0f, 3.0f);
    return m;
}

// The live resource count must be zero before the device's own Release, and that Release must
// return 0, so a forgotten reference fails the test that left it.
class RecordedValuesTest : public ::testing::Test {
protected:
    void SetUp() override { myDevice = platform::RecordingDevice::create(640, 480); }
    void TearDown() override {
        EXPECT_EQ(myDevice->liveResources(), 0);
        EXPECT_EQ(myDevice->Release(), 0u);
    }
    // Matches whole lines of the call log, so spacing and number formatting count: a float of 2
    // must have been logged as 2, not 2.0.
    bool recorded(const std::string& line) const {
        for (const std::string& c : myDevice->calls()) {
            if (c == line) {
                return true;
            }
        }
        return false;
    }
    platform::RecordingDevice* myDevice = nullptr;
};

}  // namespace

TEST_F(RecordedValuesTest, EachDrawRecordsTheValuesCommittedBeforeIt) {
    ID3DXEffect* effect = nullptr;
    ASSERT_EQ(D3DXCreateEffect(myDevice, SOURCE, static_cast<UINT>(std::char_traits<char>::length(SOURCE)), nullptr,
                               nullptr, 0, nullptr, &effect, nullptr),
              S_OK);
    dxut::soft::Mesh2<dxut::vf::texture3::Vertex> soft;
    soft.addQuad();
    dxut::HardMesh mesh;
    ASSERT_TRUE(mesh.init(soft, dxut::vf::texture3::DECLARATION, 0, myDevice));
    IDirect3DTexture9* first = nullptr;
    IDirect3DTexture9* second = nullptr;
    ASSERT_EQ(myDevice->CreateTexture(2, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &first, nullptr), S_OK);
    ASSERT_EQ(myDevice->CreateTexture(2, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &second, nullptr), S_OK);

    const D3DXMATRIX a = translation(1.0f);
    const D3DXMATRIX b = translation(5.0f);
    const D3DXVECTOR4 tint = {0.25f, 0.5f, 0.75f, 1.0f};
    // These four values are set before Begin, so BeginPass is what hands them to the first draw.
    effect->SetMatrix("myWorldViewProjection", &a);
    effect->SetVector("myTint", &tint);
    effect->SetFloat("myV", 0.5f);
    effect->SetTexture("myAlbedo", first);
    UINT passes = 0;
    ASSERT_EQ(effect->Begin(&passes, 0), S_OK);
    ASSERT_EQ(effect->BeginPass(0), S_OK);
    mesh.myMesh->DrawSubset(0);  // 0: what BeginPass committed
    effect->SetMatrix("myWorldViewProjection", &b);
    effect->SetFloat("myV", 2.0f);
    effect->SetTexture("myAlbedo", second);
    mesh.myMesh->DrawSubset(0);  // 1: set but not committed
    ASSERT_EQ(effect->CommitChanges(), S_OK);
    mesh.myMesh->DrawSubset(0);  // 2: committed
    effect->EndPass();
    effect->End();
    mesh.myMesh->DrawSubset(0);  // 3: no effect

    const std::vector<platform::RecordedDraw>& draws = myDevice->draws();
    ASSERT_EQ(draws.size(), 4u);
    struct Case {
        const char* name;
        const D3DXMATRIX* matrix;
        float v;
        IDirect3DTexture9* texture;
    };
    // The first two rows expect the same values although the matrix, the float and the texture
    // were set anew between those draws: without CommitChanges the pass keeps what BeginPass gave
    // it.
    const Case cases[] = {
        {"begin pass", &a, 0.5f, first}, {"uncommitted", &a, 0.5f, first}, {"committed", &b, 2.0f, second}};
    for (std::size_t i = 0; i < 3; ++i) {
        const Case& c = cases[i];
        const platform::RecordedDraw& d = draws[i];
        const float* m = d.value("myWorldViewProjection");
        ASSERT_NE(m, nullptr) << c.name;
        for (int k = 0; k < 16; ++k) {
            EXPECT_FLOAT_EQ(m[k], (&c.matrix->_11)[k]) << c.name << " element " << k;
        }
        ASSERT_NE(d.value("myV"), nullptr) << c.name;
        EXPECT_FLOAT_EQ(d.value("myV")[0], c.v) << c.name;
        // The tint is set once, so committing the other three parameters must leave it alone. Its
        // components differ, so index 2 also checks their order.
        EXPECT_FLOAT_EQ(d.value("myTint")[2], 0.75f) << c.name;
        EXPECT_EQ(d.texture("myAlbedo"), c.texture) << c.name;
        // The texture must show up twice: under its parameter name and on stage 0 of the device
        // state, where the effect's one sampler reads it.
        EXPECT_EQ(d.myState.myTexture[0], c.texture) << c.name;
        EXPECT_EQ(d.value("myUnknown"), nullptr) << c.name;
    }
    // After End a draw carries no parameters, even though the effect object still exists and holds
    // values.
    EXPECT_TRUE(draws[3].myParameters.empty());
    EXPECT_EQ(draws[3].value("myV"), nullptr);
    // The call log holds every float given.
    EXPECT_TRUE(recorded("Effect::SetValue(myTint, 0.25, 0.5, 0.75, 1)"));
    EXPECT_TRUE(recorded("Effect::SetValue(myWorldViewProjection, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 2, 3, 1)"));
    EXPECT_TRUE(recorded("Effect::SetValue(myV, 2)"));

    effect->Release();
    first->Release();
    second->Release();
    mesh.onDestroyDevice();
}

TEST_F(RecordedValuesTest, ReadOnlyLocksKeepNothingWrittenThroughThem) {
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(myDevice->CreateTexture(2, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), S_OK);
    IDirect3DVolumeTexture9* volume = nullptr;
    ASSERT_EQ(
        myDevice->CreateVolumeTexture(2, 2, 2, 1, D3DUSAGE_DYNAMIC, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &volume, nullptr),
        S_OK);
    D3DLOCKED_RECT rect = {};
    ASSERT_EQ(texture->LockRect(0, &rect, nullptr, 0), S_OK);
    // Index 3 is x 1, y 1 in a 2 x 2 level; plain indexing works here because the recorded rows
    // have no padding.
    static_cast<DWORD*>(rect.pBits)[3] = 0xFFFF0000u;
    ASSERT_EQ(texture->UnlockRect(0), S_OK);
    ASSERT_EQ(texture->LockRect(0, &rect, nullptr, D3DLOCK_READONLY), S_OK);
    EXPECT_EQ(static_cast<DWORD*>(rect.pBits)[3], 0xFFFF0000u);
    // Overwrites the red with green through the read-only lock; the stored texel must still be red
    // after the unlock.
    static_cast<DWORD*>(rect.pBits)[3] = 0xFF00FF00u;
    ASSERT_EQ(texture->UnlockRect(0), S_OK);
    EXPECT_EQ(static_cast<platform::RecordingTexture*>(texture)->myLevels[0][3], 0xFFFF0000u);

    D3DLOCKED_BOX box = {};
    ASSERT_EQ(volume->LockBox(0, &box, nullptr, 0), S_OK);
    // Index 7 is the last texel of the 2 x 2 x 2 volume: 1 * 4 + 1 * 2 + 1.
    static_cast<DWORD*>(box.pBits)[7] = 0xFF0000FFu;
    ASSERT_EQ(volume->UnlockBox(0), S_OK);
    ASSERT_EQ(volume->LockBox(0, &box, nullptr, D3DLOCK_READONLY), S_OK);
    EXPECT_EQ(static_cast<DWORD*>(box.pBits)[7], 0xFF0000FFu);
    static_cast<DWORD*>(box.pBits)[7] = 0;
    ASSERT_EQ(volume->UnlockBox(0), S_OK);
    EXPECT_EQ(static_cast<platform::RecordingVolumeTexture*>(volume)->myTexels[7], 0xFF0000FFu);
    volume->Release();
    texture->Release();
}

TEST_F(RecordedValuesTest, VolumeFailuresOnDemandCountDownAndNameTheirCode) {
    IDirect3DVolumeTexture9* volume = nullptr;
    platform::failNextCalls(platform::FailingCall::CREATE_VOLUME_TEXTURE, 1, E_OUTOFMEMORY);
    EXPECT_EQ(platform::pendingFailures(platform::FailingCall::CREATE_VOLUME_TEXTURE), 1);
    // The armed failure returns the given code, leaves the pointer null and is used up, so the
    // same call succeeds next.
    EXPECT_EQ(myDevice->CreateVolumeTexture(33, 33, 3, 1, D3DUSAGE_DYNAMIC, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &volume,
                                            nullptr),
              E_OUTOFMEMORY);
    EXPECT_EQ(volume, nullptr);
    ASSERT_EQ(myDevice->CreateVolumeTexture(33, 33, 3, 1, D3DUSAGE_DYNAMIC, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &volume,
                                            nullptr),
              S_OK);
    // Armed with a success code, or disarmed, nothing fails.
    platform::failNextCalls(platform::FailingCall::LOCK_BOX, 3, S_OK);
    EXPECT_EQ(platform::pendingFailures(platform::FailingCall::LOCK_BOX), 0);
    platform::failNextCalls(platform::FailingCall::LOCK_BOX, 3, D3DERR_INVALIDCALL);
    // Arming again replaces the earlier count instead of adding to it: 0 cancels the 3, and the
    // lock below succeeds.
    platform::failNextCalls(platform::FailingCall::LOCK_BOX, 0, D3DERR_INVALIDCALL);
    D3DLOCKED_BOX box = {};
    ASSERT_EQ(volume->LockBox(0, &box, nullptr, D3DLOCK_DISCARD), S_OK);
    ASSERT_EQ(volume->UnlockBox(0), S_OK);

    platform::failNextCalls(platform::FailingCall::LOCK_BOX, 2, D3DERR_WASSTILLDRAWING);
    char line[128];
    // Two armed failures are met by two failing locks, which need no UnlockBox, and the third lock
    // succeeds.
    for (int i = 0; i < 2; ++i) {
        const HRESULT hr = volume->LockBox(0, &box, nullptr, D3DLOCK_DISCARD);
        ASSERT_EQ(hr, D3DERR_WASSTILLDRAWING);
        std::snprintf(line, sizeof line, "%s:%s", DXGetErrorString(hr), DXGetErrorDescription(hr));
    }
    EXPECT_STREQ(line, "D3DERR_WASSTILLDRAWING:the resource is still in use by drawing");
    ASSERT_EQ(volume->LockBox(0, &box, nullptr, D3DLOCK_DISCARD), S_OK);
    ASSERT_EQ(volume->UnlockBox(0), S_OK);
    volume->Release();
}

TEST(ErrorText, NamesTheLayersCodesAndNumbersOthers) {
    struct Case {
        HRESULT code;
        const char* name;
    };
    // The rows with raw numbers pin codes to their numeric values, so a constant with a changed
    // value fails. The last row has no name and falls back to its number in hex.
    const Case cases[] = {
        {S_OK, "S_OK"},
        {E_FAIL, "E_FAIL"},
        {E_OUTOFMEMORY, "E_OUTOFMEMORY"},
        {D3DERR_INVALIDCALL, "D3DERR_INVALIDCALL"},
        {D3DERR_DEVICELOST, "D3DERR_DEVICELOST"},
        {D3DERR_DEVICENOTRESET, "D3DERR_DEVICENOTRESET"},
        {D3DERR_NOTAVAILABLE, "D3DERR_NOTAVAILABLE"},
        {D3DERR_OUTOFVIDEOMEMORY, "D3DERR_OUTOFVIDEOMEMORY"},
        {D3DXERR_INVALIDDATA, "D3DXERR_INVALIDDATA"},
        {static_cast<HRESULT>(0x8876086Cu), "D3DERR_INVALIDCALL"},
        {static_cast<HRESULT>(0x8876017Cu), "D3DERR_OUTOFVIDEOMEMORY"},
        {static_cast<HRESULT>(0x12345678), "0x12345678"},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(DXGetErrorString(c.code), c.name) << c.name;
        const std::string description = DXGetErrorDescription(c.code);
        EXPECT_FALSE(description.empty()) << c.name;
    }
    EXPECT_STREQ(DXGetErrorDescription(static_cast<HRESULT>(0x12345678)), "an unknown result code");
}

TEST_F(RecordedValuesTest, MipLevelsAverageTheTexelsTheyCover) {
    // 6 x 3, kept at its size: levels of 3 x 1 and 1 x 1. Red ramps along x
    // (0, 60, ..., 300 clamped to 255 at x = 5), green is 255 in row 1 only.
    std::vector<std::uint8_t> rgba(6 * 3 * 4);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 6; ++x) {
            std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * 6 + x) * 4];
            // At x 5 the ramp would be 300, which wraps to 44 in eight bits, so 255 is written
            // instead.
            p[0] = static_cast<std::uint8_t>(x < 5 ? x * 60 : 255);
            p[1] = y == 1 ? 255 : 0;
            p[2] = 0;
            p[3] = 255;
        }
    }
    testsupport::TempDir dir;
    const std::string path = dir.path() + "/ramp.png";
    ASSERT_TRUE(platform::writePng(path.c_str(), 6, 3, rgba.data()));
    std::vector<unsigned char> png;
    FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    // An int is needed to tell EOF from a byte of 255.
    for (int c; (c = std::fgetc(f)) != EOF;) {
        png.push_back(static_cast<unsigned char>(c));
    }
    std::fclose(f);
    IDirect3DTexture9* texture = nullptr;
    // The NONPOW2 sizes stop D3DX from rounding 6 x 3 to powers of two, and the default level
    // count asks for the full chain down to 1 x 1.
    ASSERT_EQ(
        D3DXCreateTextureFromFileInMemoryEx(myDevice, png.data(), static_cast<UINT>(png.size()), D3DX_DEFAULT_NONPOW2,
                                            D3DX_DEFAULT_NONPOW2, D3DX_DEFAULT, 0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED,
                                            D3DX_DEFAULT, D3DX_DEFAULT, 0, nullptr, nullptr, &texture),
        S_OK);
    const auto& levels = static_cast<platform::RecordingTexture*>(texture)->myLevels;
    ASSERT_EQ(levels.size(), 3u);
    // Level 1 is 3 x 1: pairs of columns, all three rows (green 255 / 3).
    const std::vector<DWORD> level1 = {0xFF1E5500u, 0xFF965500u, 0xFFF85500u};
    // Red averages 0 and 60 to 30 (1E), 120 and 180 to 150 (96), and 240 and 255 to 247.5, rounded
    // up to 248 (F8); green is 85 (55). The next level's red is (30 + 150 + 248) / 3, about 142.7,
    // rounded to 143 (8F).
    EXPECT_EQ(levels[1], level1);
    // Level 2 is 1 x 1: the three texels of level 1.
    EXPECT_EQ(levels[2], std::vector<DWORD>{0xFF8F5500u});
    texture->Release();
}
