// "ac.fx" on the OpenGL device: it compiles with both macro lists and has
// every technique and parameter the game sets; the spotlight, the light
// volumes, the emit modulator and the filter blend modes read back as they
// should. One test renders a small scene to a picture for looking at.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "blendmesh/MeshUV1.h"
#include "blendmesh/native/Data.h"
#include "core/PitchYaw.h"
#include "dxut/Device.h"
#include "dxut/HardMesh.h"
#include "dxut/soft/Mesh2.h"
#include "dxut/vf/prelit3.h"
#include "platform/d3d9/D3DX9.h"
#include "platform/d3d9/PngWriter.h"
#include "platform/d3d9/WindowedParameters.h"
#include "tests/gfx/GfxFixture.h"
#include "tests/gfx/MemoryFs.h"
#include "tests/render/EffectFiles.h"
#include "vc/render/ACEffect.h"
#include "vc/render/ACRenderer.h"
#include "vc/render/AmbientCubeTextures.h"
#include "vc/render/Camera.h"
#include "vc/render/IMeshKit.h"
#include "vc/render/Spotlight.h"
#include "vc/world/BumpVertex.h"
#include "vc/world/Light.h"

namespace {

using dwek::vc::ACEffect;
using dwek::vc::BumpVertex;

constexpr float PI = 3.14159265f;
constexpr int CELLS = 33;

struct Channels {
    int r, g, b;
};

Channels channels(std::uint32_t c) {
    return {static_cast<int>((c >> 16) & 0xFF), static_cast<int>((c >> 8) & 0xFF), static_cast<int>(c & 0xFF)};
}

// The sum of the three channels, 0 to 765, so limits below are often written as 3 times a
// per-channel level: 3 * 24 is 72.
int brightness(std::uint32_t c) {
    const Channels ch = channels(c);
    return ch.r + ch.g + ch.b;
}

// A prelit soft mesh of one quad with its declaration.
class QuadKit : public dwek::vc::IMeshKit {
public:
    // Fills one quad from the corners in the order given, with texture coordinates that run round
    // it from (0, 0) at the first corner, and one colour on the four vertices. The kit holds the
    // reference to the declaration it creates, so it has to outlive the draw that uses it.
    QuadKit(IDirect3DDevice9* device, const core::Vec3f corners[4], D3DCOLOR colour) {
        device->CreateVertexDeclaration(dxut::vf::prelit3::DECLARATION, &myDeclaration);
        dxut::vf::prelit3::Vertex* v = myMesh.addQuad();
        const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (int i = 0; i < 4; ++i) {
            v[i].position[0] = corners[i].x;
            v[i].position[1] = corners[i].y;
            v[i].position[2] = corners[i].z;
            v[i].colour = colour;
            v[i].uv[0] = uv[i][0];
            v[i].uv[1] = uv[i][1];
        }
    }
    ~QuadKit() {
        if (myDeclaration) {
            myDeclaration->Release();
        }
    }
    dxut::soft::IMesh& mesh() override { return myMesh; }
    IDirect3DVertexDeclaration9* declaration() const override { return myDeclaration; }

    dxut::soft::Mesh2<dxut::vf::prelit3::Vertex> myMesh;
    IDirect3DVertexDeclaration9* myDeclaration = nullptr;
};

// A flat face: corners clockwise as seen from the side the normal points to,
// uv (0, 0) at the first corner, repeated `repeat` times across.
void addFace(dxut::soft::Mesh2<BumpVertex>& mesh, const core::Vec3f corners[4], float repeatU = 1.0f,
             float repeatV = 1.0f) {
    // Corner 0 to corner 1 is the direction of growing u, corner 0 to corner 3 that of growing v,
    // and their cross product is the normal. For a wall from (60, 48, 130) to (140, 48, 130) and
    // down to (60, -32, 130) they are (1, 0, 0) and (0, -1, 0), which gives (0, 0, -1), back
    // towards an eye at z 100. Corners in the opposite order would turn the normal away.
    const core::Vec3f tangent = (corners[1] - corners[0]).normalized();
    const core::Vec3f binormal = (corners[3] - corners[0]).normalized();
    // Clockwise seen from the front in a left-handed frame.
    const core::Vec3f normal = tangent.cross(binormal).normalized();
    const float uv[4][2] = {{0, 0}, {repeatU, 0}, {repeatU, repeatV}, {0, repeatV}};
    BumpVertex* v = mesh.addQuad();
    for (int i = 0; i < 4; ++i) {
        v[i] = BumpVertex{};
        v[i].position = corners[i];
        v[i].normal = normal;
        v[i].tangent = tangent;
        v[i].binormal = binormal;
        v[i].uv = {uv[i][0], uv[i][1]};
    }
}

// Gives the tests the effect source and helpers that make textures and meshes. What the helpers
// make is registered in myTextures or myMeshes and given up in TearDown(), so tests use the
// pointers without releasing them. A typical test calls compile(), makes its meshes and textures,
// builds a renderer for a camera and a spotlight, queues or draws, and reads pixels back.
class ACEffectGlTest : public gfxtest::GfxFixture {
protected:
    void SetUp() override {
        GfxFixture::SetUp();
        mySource = rendertest::effectSource("ac.fx");
        ASSERT_FALSE(mySource.empty());
        // The effect compiles from the file system, so the source has to be there under this name
        // before compile() is called.
        myFiles.myFiles["ac.fx"] = mySource;
    }
    void TearDown() override {
        myEffect.onDestroyDevice();
        for (dxut::HardMesh* mesh : myMeshes) {
            mesh->onDestroyDevice();
            delete mesh;
        }
        for (IDirect3DBaseTexture9* t : myTextures) {
            t->Release();
        }
        GfxFixture::TearDown();
    }

    // A 4 x 4 texture of one colour (0xAARRGGBB).
    IDirect3DTexture9* solid(std::uint32_t colour) {
        IDirect3DTexture9* texture = nullptr;
        EXPECT_EQ(myDevice->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), S_OK);
        D3DLOCKED_RECT locked;
        EXPECT_EQ(texture->LockRect(0, &locked, nullptr, 0), S_OK);
        for (int y = 0; y < 4; ++y) {
            // Rows are Pitch bytes apart, which may be more than 4 texels x 4 bytes, so each row
            // address is worked out in bytes before the cast to 32-bit texels.
            auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(locked.pBits) + y * locked.Pitch);
            for (int x = 0; x < 4; ++x) {
                row[x] = colour;
            }
        }
        texture->UnlockRect(0);
        myTextures.push_back(texture);
        return texture;
    }

    // A texture of size x size texels made by fill(x, y).
    template <class Fill>
    IDirect3DTexture9* image(int size, Fill fill) {
        IDirect3DTexture9* texture = nullptr;
        EXPECT_EQ(myDevice->CreateTexture(size, size, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), S_OK);
        D3DLOCKED_RECT locked;
        EXPECT_EQ(texture->LockRect(0, &locked, nullptr, 0), S_OK);
        for (int y = 0; y < size; ++y) {
            auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(locked.pBits) + y * locked.Pitch);
            for (int x = 0; x < size; ++x) {
                row[x] = fill(x, y);
            }
        }
        texture->UnlockRect(0);
        myTextures.push_back(texture);
        return texture;
    }

    // A light volume laid out as the bakers lay theirs: texel (x, z) of the
    // middle slice is the cell in column x, row z; the other slices black.
    template <class Cell>
    IDirect3DVolumeTexture9* volume(Cell cell) {
        IDirect3DVolumeTexture9* texture = nullptr;
        // A texture in the default pool can be locked only when it is dynamic, and D3DLOCK_DISCARD
        // goes with dynamic use. Default-pool resources must also be gone before a device Reset(),
        // so a test that resets does so before it calls this.
        EXPECT_EQ(myDevice->CreateVolumeTexture(CELLS, CELLS, 3, 1, D3DUSAGE_DYNAMIC, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT,
                                                &texture, nullptr),
                  S_OK);
        D3DLOCKED_BOX box;
        EXPECT_EQ(texture->LockBox(0, &box, nullptr, D3DLOCK_DISCARD), S_OK);
        auto* bytes = static_cast<std::uint8_t*>(box.pBits);
        for (int slice = 0; slice < 3; ++slice) {
            for (int z = 0; z < CELLS; ++z) {
                auto* row = reinterpret_cast<std::uint32_t*>(bytes + slice * box.SlicePitch + z * box.RowPitch);
                for (int x = 0; x < CELLS; ++x) {
                    row[x] = slice == 1 ? cell(x, z) : 0u;
                }
            }
        }
        texture->UnlockBox(0);
        myTextures.push_back(texture);
        return texture;
    }

    dxut::HardMesh* hardMesh(const dxut::soft::Mesh2<BumpVertex>& soft) {
        auto* mesh = new dxut::HardMesh("test/myMesh");
        // Put in the list before init(), so a mesh whose init() fails is still destroyed and
        // deleted in TearDown().
        myMeshes.push_back(mesh);
        EXPECT_TRUE(mesh->init(soft, BumpVertex::DECLARATION, 0, myDevice));
        return mesh;
    }

    // The pixel a world point lands on.
    static void screenOf(const dwek::vc::Camera& camera, const core::Vec3f& p, int& x, int& y,
                         int width = gfxtest::WIDTH, int height = gfxtest::HEIGHT) {
        // D3DX multiplies row vectors from the left, so the order is view, then projection, and
        // clip[col] sums over the rows of that column. Dividing by clip[3] gives -1 to 1 across
        // the picture with y up, while pixel rows count down, hence the minus sign. On a 160 x 120
        // picture a point on the view axis gives 0 and 0 and lands at (80, 60). The point must lie
        // in front of the eye, or the division mirrors it.
        const D3DXMATRIX m = camera.view() * camera.projection();
        const float in[4] = {p.x, p.y, p.z, 1.0f};
        float clip[4] = {};
        for (int col = 0; col < 4; ++col) {
            for (int row = 0; row < 4; ++row) {
                clip[col] += in[row] * m.m[row][col];
            }
        }
        x = static_cast<int>((clip[0] / clip[3] * 0.5f + 0.5f) * static_cast<float>(width));
        y = static_cast<int>((0.5f - clip[1] / clip[3] * 0.5f) * static_cast<float>(height));
    }

    std::uint32_t pixelAt(const dwek::vc::Camera& camera, const core::Vec3f& p) {
        int x = 0;
        int y = 0;
        screenOf(camera, p, x, y);
        EXPECT_TRUE(x >= 0 && x < gfxtest::WIDTH && y >= 0 && y < gfxtest::HEIGHT) << x << "," << y;
        return pixel(x, y);
    }

    // myQuality decides which list macros() returns, so it is set before onCreateDevice()
    // compiles. A test that wants the other path calls this again.
    bool compile(bool quality) {
        myEffect.myQuality = quality;
        return myEffect.onCreateDevice(myDevice);
    }

    // A lamp of black light, for tests where the light should come from volumes, glows or blending
    // alone. emitModulator keeps its own defaults, which the glow test relies on for red.
    static dwek::vc::Spotlight darkSpotlight() {
        dwek::vc::Spotlight s;
        s.range = 1.0f;
        s.cutoff = 1.0f;
        for (float& c : s.colour) {
            c = 0.0f;
        }
        return s;
    }

    gfxtest::MemoryFs myFiles;
    std::string mySource;
    ACEffect myEffect{"test/myACEffect", true};
    IDirect3DVolumeTexture9* myNoVolumes[ACEffect::AXIS_COUNT] = {};
    std::vector<dxut::HardMesh*> myMeshes;
    std::vector<IDirect3DBaseTexture9*> myTextures;
    dwek::vc::CullStats myStats;
};

TEST_F(ACEffectGlTest, CompilesWithBothMacroListsWithEveryTechniqueAndParameter) {
    // Gathers the techniques of both draw orders and adds the ones named below, so a technique
    // lost from ac.fx or cut out by one of the macro lists shows up by name.
    std::vector<const char*> techniques(ACEffect::STATIC_ORDER, ACEffect::STATIC_ORDER + ACEffect::STATIC_ORDER_COUNT);
    techniques.insert(techniques.end(), ACEffect::BLEND_ORDER, ACEffect::BLEND_ORDER + ACEffect::BLEND_ORDER_COUNT);
    for (const char* soft : {ACEffect::TL_SPOTLIGHT_ALBEDO_ALPHA_TEST_POINT, ACEffect::TL_SPOTLIGHT_ALBEDO_COLOR_FILTER,
                             ACEffect::SUB_COLOR_FILTER, ACEffect::SUB_FILTER, ACEffect::ADD_COLOR_FILTER,
                             ACEffect::TL_SPOTLIGHT_ALBEDO_EMIT_SPEC_POINT}) {
        techniques.push_back(soft);
    }
    struct Parameter {
        const char* name;
        UINT floats;  // 0 for a texture
    };
    const Parameter parameters[] = {
        {"myViewpointWorld", 3},
        {"mySpotlightWorld", 3},
        {"mySpotlightDirection", 3},
        {"myLightRange", 1},
        {"myLightCutoff", 1},
        {"mySpotlightModulator", 4},
        {"myEmitModulator", 4},
        {"myEnvironment", 0},
        {"myAmbientCubeXP", 0},
        {"myAmbientCubeXN", 0},
        {"myAmbientCubeYP", 0},
        {"myAmbientCubeYN", 0},
        {"myAmbientCubeZP", 0},
        {"myAmbientCubeZN", 0},
        {"myBakeLite", 0},
        {"myWorld", 16},
        {"myWorldViewProjection", 16},
        {"myAlbedo", 0},
        {"myLocal", 0},
        {"myEmit", 0},
        {"myBlend", 1},
    };
    for (const bool quality : {true, false}) {
        SCOPED_TRACE(quality ? "lighting quality" : "per-cell light");
        // This first compilation goes straight to D3DXCreateEffect(), which hands back the
        // compiler's messages for the failure text; macros() follows myQuality, so that is set
        // first.
        myEffect.myQuality = quality;
        ID3DXEffect* effect = nullptr;
        ID3DXBuffer* errors = nullptr;
        const HRESULT hr =
            D3DXCreateEffect(myDevice, mySource.data(), static_cast<UINT>(mySource.size()), myEffect.macros(), nullptr,
                             D3DXFX_NOT_CLONEABLE, nullptr, &effect, &errors);
        // Copied before the buffer is released, and the buffer is released before the ASSERT,
        // which would otherwise leave the function and leak it.
        const std::string text = errors ? static_cast<const char*>(errors->GetBufferPointer()) : "";
        if (errors) {
            errors->Release();
        }
        ASSERT_EQ(hr, S_OK) << text;
        for (const char* technique : techniques) {
            EXPECT_EQ(effect->SetTechnique(technique), S_OK) << technique;
        }
        // Large enough for the biggest parameter, a 4 x 4 matrix; the smaller ones read just the
        // first part.
        const float values[16] = {};
        for (const Parameter& p : parameters) {
            const HRESULT set =
                p.floats ? effect->SetValue(p.name, values, p.floats * 4) : effect->SetTexture(p.name, nullptr);
            EXPECT_EQ(set, S_OK) << p.name;
        }
        effect->Release();
        // And through the effect's own compilation from the file system.
        EXPECT_TRUE(compile(quality));
        EXPECT_NE(myEffect.myEffect, nullptr);
    }
}

// A wall straight ahead, the spotlight aimed at its left half: the left half
// is lit when the wall is within range, the right half, outside the cone,
// only by the faint floor ambient.
TEST_F(ACEffectGlTest, TheSpotlightLightsItsConeWithinItsRange) {
    ASSERT_TRUE(compile(true));
    const core::Vec3f eye{100.0f, 8.0f, 100.0f};
    const core::PitchYaw ahead{};
    const dwek::vc::Camera camera(eye, {160.0f / 120.0f, 0.5f, 528.0f, PI / 2}, ahead, myStats);
    // The two points lie 15 units either side of the view axis and 30 ahead, about 33.5 from the
    // eye, and the lamp points at the left one. The cosine between the two directions is (-15 x 15
    // + 30 x 30) / 1125 = 0.6, well below the cutoff of 0.97, so the right point is outside the
    // cone. Range 100 reaches both points and range 20 neither.
    const core::Vec3f left{85.0f, 8.0f, 130.0f};
    const core::Vec3f right{115.0f, 8.0f, 130.0f};
    dxut::soft::Mesh2<BumpVertex> wall;
    const core::Vec3f corners[4] = {{60, 48, 130}, {140, 48, 130}, {140, -32, 130}, {60, -32, 130}};
    addFace(wall, corners);
    dxut::HardMesh* mesh = hardMesh(wall);
    IDirect3DTexture9* white = solid(0xFFFFFFFFu);

    struct Case {
        const char* name;
        float range;
        float cutoff;
        bool leftLit;
    };
    // Taken as a cosine, 0.9995 is a half angle of about 1.8 degrees, a spot with a radius of
    // about 1 unit at this distance, and the aimed point still has to be bright.
    const Case cases[] = {{"in range", 100.0f, 0.97f, true},
                          {"a pencil beam still lights its axis", 100.0f, 0.9995f, true},
                          {"out of range", 20.0f, 0.97f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dwek::vc::Spotlight spot;
        spot.position = eye;
        spot.direction = (left - eye).normalized();
        spot.range = c.range;
        spot.cutoff = c.cutoff;
        clear(0xFF000000u);
        // The renderer is built once the spotlight is complete and before anything is queued;
        // flush() then draws what queueStatic() put into the effect.
        dwek::vc::ACRenderer renderer(camera, spot, myEffect, myNoVolumes, nullptr, nullptr, 0);
        D3DXMATRIX identity;
        D3DXMatrixIdentity(&identity);
        myEffect.queueStatic(true, false, identity, white, nullptr, nullptr, mesh);
        dxut::Device device{nullptr, myDevice};
        renderer.flush(device);
        const std::uint32_t lit = pixelAt(camera, left);
        const std::uint32_t unlit = pixelAt(camera, right);
        EXPECT_LT(brightness(unlit), 3 * 24) << std::hex << unlit;
        if (c.leftLit) {
            EXPECT_GT(brightness(lit), 3 * 150) << std::hex << lit;
            EXPECT_GT(brightness(lit), 5 * brightness(unlit)) << std::hex << lit << " " << unlit;
        } else {
            EXPECT_LT(brightness(lit), 3 * 24) << std::hex << lit;
        }
    }
}

// A floor seen from above, lit only by the volumes: the cell in column 3,
// row 7 carries blue on the up-facing axis, red on the down-facing one, and
// green in the per-cell volume. The quality path shows blue there (the
// floor faces up); the per-cell path green; the transposed cell stays dark.
TEST_F(ACEffectGlTest, TheVolumesLightTheirOwnCellByTheSurfaceNormal) {
    const core::Vec3f eye{88.0f, 100.0f, 88.0f};
    const core::PitchYaw down{-PI / 2, 0.0f};
    const dwek::vc::Camera camera(eye, {160.0f / 120.0f, 0.5f, 528.0f, PI / 2}, down, myStats);
    const auto at = [](int x, int z, std::uint32_t colour) {
        return [x, z, colour](int cx, int cz) { return cx == x && cz == z ? colour : 0xFF000000u; };
    };
    IDirect3DVolumeTexture9* axes[ACEffect::AXIS_COUNT] = {};
    for (std::uint32_t i = 0; i < ACEffect::AXIS_COUNT; ++i) {
        // +Y (index 2) blue, -Y (index 3) red, the horizontal axes black.
        axes[i] = volume(at(3, 7, i == 2 ? 0xFF0000FFu : i == 3 ? 0xFFFF0000u : 0xFF000000u));
    }
    IDirect3DVolumeTexture9* bakeLite = volume(at(3, 7, 0xFF00FF00u));
    dxut::soft::Mesh2<BumpVertex> floor;
    const core::Vec3f corners[4] = {{0, 0, 176}, {176, 0, 176}, {176, 0, 0}, {0, 0, 0}};
    addFace(floor, corners);
    dxut::HardMesh* mesh = hardMesh(floor);
    IDirect3DTexture9* white = solid(0xFFFFFFFFu);
    // Centres of cells 16 units wide: column 3, row 7 is at x 3.5 * 16 = 56 and z 7.5 * 16 = 120.
    // The transposed point swaps the two, (120, 56), and would light up if x and z were exchanged
    // anywhere between the volume and the shader.
    const core::Vec3f cell{3.5f * 16.0f, 0.0f, 7.5f * 16.0f};
    const core::Vec3f transposed{7.5f * 16.0f, 0.0f, 3.5f * 16.0f};

    struct Case {
        const char* name;
        bool quality;
        bool blue;
    };
    const Case cases[] = {{"ambient cube", true, true}, {"per-cell volume", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Recompiled for each case, since the choice between ambient cube and per-cell volume is
        // made by the macros.
        ASSERT_TRUE(compile(c.quality));
        clear(0xFF000000u);
        dwek::vc::ACRenderer renderer(camera, darkSpotlight(), myEffect, axes, bakeLite, nullptr, 0);
        D3DXMATRIX identity;
        D3DXMatrixIdentity(&identity);
        myEffect.queueStatic(true, false, identity, white, nullptr, nullptr, mesh);
        dxut::Device device{nullptr, myDevice};
        renderer.flush(device);
        const Channels lit = channels(pixelAt(camera, cell));
        const Channels dark = channels(pixelAt(camera, transposed));
        if (c.blue) {
            EXPECT_GT(lit.b, 110);
            EXPECT_LT(lit.g, 30);
        } else {
            EXPECT_GT(lit.g, 110);
            EXPECT_LT(lit.b, 30);
        }
        // Red sits on the axis that faces down, so red here would mean that the lookup took the
        // wrong side of the normal.
        EXPECT_LT(lit.r, 30);
        EXPECT_LT(dark.r + dark.g + dark.b, 3 * 30);
    }
}

// A black surface with a white glow map shows exactly the emit modulator:
// the countdown's red flash turns every glow red.
TEST_F(ACEffectGlTest, TheEmitModulatorTintsEveryGlow) {
    ASSERT_TRUE(compile(true));
    const core::Vec3f eye{100.0f, 8.0f, 100.0f};
    const core::PitchYaw ahead{};
    const dwek::vc::Camera camera(eye, {160.0f / 120.0f, 0.5f, 528.0f, PI / 2}, ahead, myStats);
    dxut::soft::Mesh2<BumpVertex> wall;
    const core::Vec3f corners[4] = {{60, 48, 130}, {140, 48, 130}, {140, -32, 130}, {60, -32, 130}};
    addFace(wall, corners);
    dxut::HardMesh* mesh = hardMesh(wall);
    IDirect3DTexture9* black = solid(0xFF000000u);
    IDirect3DTexture9* glow = solid(0xFFFFFFFFu);
    struct Case {
        const char* name;
        float green;
        std::uint32_t want;
    };
    // Green and blue are lowered together while red stays at its default. Half way is 0.5 x 255 =
    // 127.5, about 0x80, and the tolerance of 3 given to near() absorbs the rounding.
    const Case cases[] = {{"no countdown", 1.0f, 0xFFFFFF}, {"full red", 0.0f, 0xFF0000}, {"half way", 0.5f, 0xFF8080}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dwek::vc::Spotlight spot = darkSpotlight();
        spot.emitModulator[1] = c.green;
        spot.emitModulator[2] = c.green;
        // Blue matches none of the wanted colours, so a wall that was not drawn at all fails.
        clear(0xFF0000FFu);
        dwek::vc::ACRenderer renderer(camera, spot, myEffect, myNoVolumes, nullptr, nullptr, 0);
        D3DXMATRIX identity;
        D3DXMatrixIdentity(&identity);
        myEffect.queueStatic(true, false, identity, black, nullptr, glow, mesh);
        dxut::Device device{nullptr, myDevice};
        renderer.flush(device);
        const std::uint32_t got = pixel(80, 60);
        EXPECT_TRUE(near(got, c.want, 3)) << std::hex << got;
    }
}

// The filter techniques over a grey background, through the kit draws.
TEST_F(ACEffectGlTest, TheFilterTechniquesBlendAsTheirNamesSay) {
    ASSERT_TRUE(compile(true));
    const core::Vec3f eye{100.0f, 8.0f, 100.0f};
    const core::PitchYaw ahead{};
    const dwek::vc::Camera camera(eye, {160.0f / 120.0f, 0.5f, 528.0f, PI / 2}, ahead, myStats);
    const core::Vec3f corners[4] = {{60, 48, 130}, {140, 48, 130}, {140, -32, 130}, {60, -32, 130}};
    IDirect3DTexture9* texels = solid(0x80204060u);
    using Draw = void (dwek::vc::ACRenderer::*)(dwek::vc::IMeshKit&, IDirect3DTexture9*, dxut::Device&);
    struct Case {
        const char* name;
        // A pointer to member, so one loop can drive the four draw methods.
        Draw draw;
        D3DCOLOR vertex;
        std::uint32_t want;
    };
    // texels is 0x80204060: alpha 128 of 255, about a half, and red 32, green 64, blue 96, over a
    // background of 64 per channel. For the additive colour case blue adds 96 x 0.5 (vertex) x 0.5
    // (alpha) = 24, and 64 + 24 = 88 = 0x58. The plain additive and subtractive cases leave the
    // alpha out; in the latter green is 64 - 64 = 0 and blue, 64 - 96, is clamped to 0.
    const Case cases[] = {
        // 0x404040 + 0x204060
        {"additive", &dwek::vc::ACRenderer::drawKitAddFilter, 0xFFFFFFFFu, 0x6080A0},
        // + texel x vertex colour (half of it) x alpha (half)
        {"additive colour", &dwek::vc::ACRenderer::drawKitAddColorFilter, 0xFF808080u, 0x485058},
        // 0x404040 - 0x204060, clamped
        {"subtractive", &dwek::vc::ACRenderer::drawKitSubFilter, 0xFFFFFFFFu, 0x200000},
        // - texel x alpha
        {"subtractive colour", &dwek::vc::ACRenderer::drawKitSubColorFilter, 0xFFFFFFFFu, 0x302010},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dwek::vc::ACRenderer renderer(camera, darkSpotlight(), myEffect, myNoVolumes, nullptr, nullptr, 0);
        QuadKit kit(myDevice, corners, c.vertex);
        // The kit draws blend with what is already in the frame, so the background has to be in
        // place first. Unlike queued meshes they need no flush().
        clear(0xFF404040u);
        dxut::Device device{nullptr, myDevice};
        (renderer.*c.draw)(kit, texels, device);
        const std::uint32_t got = pixel(80, 60);
        EXPECT_TRUE(near(got, c.want, 3)) << std::hex << got;
    }
}

// Gibs are cut out where the atlas's alpha is below half.
TEST_F(ACEffectGlTest, TheAlphaTestCutsAtHalfAlpha) {
    ASSERT_TRUE(compile(true));
    const core::Vec3f eye{100.0f, 8.0f, 100.0f};
    const core::PitchYaw ahead{};
    const dwek::vc::Camera camera(eye, {160.0f / 120.0f, 0.5f, 528.0f, PI / 2}, ahead, myStats);
    const core::Vec3f corners[4] = {{60, 48, 130}, {140, 48, 130}, {140, -32, 130}, {60, -32, 130}};
    struct Case {
        std::uint32_t texel;
        bool drawn;
    };
    // The border lies between 126 and 127: 0x7F, just under half of 255, is still drawn and 0x7E
    // is cut.
    const Case cases[] = {{0x7FFFFFFFu, true}, {0x7EFFFFFFu, false}, {0xFFFFFFFFu, true}, {0x00FFFFFFu, false}};
    for (const Case& c : cases) {
        dwek::vc::Spotlight spot;
        spot.position = eye;
        spot.direction = {0.0f, 0.0f, 1.0f};
        spot.range = 100.0f;
        spot.cutoff = 0.5f;
        dwek::vc::ACRenderer renderer(camera, spot, myEffect, myNoVolumes, nullptr, nullptr, 0);
        QuadKit kit(myDevice, corners, 0xFFFFFFFFu);
        clear(0xFF0000FFu);
        dxut::Device device{nullptr, myDevice};
        renderer.drawKitAlphaTest(kit, solid(c.texel), device);
        const std::uint32_t got = pixel(80, 60);
        EXPECT_EQ(near(got, 0x0000FFu), !c.drawn) << std::hex << c.texel << " " << got;
    }
}

// A beast between its key frames: frame 0 stands left of the view axis,
// frame 1 right of it; the blend factor moves it from the first bound frame
// to the second.
TEST_F(ACEffectGlTest, ABlendMeshMovesFromItsFromFrameToItsToFrame) {
    ASSERT_TRUE(compile(true));
    // A quad of two triangles, four vertices, in each of two frames.
    std::string file = "nbm1";
    // Appends the four bytes of a value as they lie in memory, so the file is in the byte order of
    // the machine that runs the test.
    const auto u32 = [&](std::uint32_t v) { file.append(reinterpret_cast<const char*>(&v), 4); };
    const auto f32 = [&](float v) { file.append(reinterpret_cast<const char*>(&v), 4); };
    // After the four-letter tag come four numbers, then two floats for each of the four vertices,
    // six indices that make the triangles 0 1 2 and 0 2 3, and at last the frames one after the
    // other. The reader depends on this order.
    u32(2);
    u32(4);
    u32(2);
    u32(8);
    for (int i = 0; i < 4; ++i) {
        f32(0.5f);
        f32(0.5f);
    }
    for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) {
        u32(i);
    }
    // Each frame stores position and normal for the four corners, six floats a vertex, with the
    // normal (0, 0, -1) facing the eye. The corners reach 6 units from the centre: frame 0 covers
    // x 82 to 94, frame 1 x 106 to 118, and the blend half way between them x 94 to 106, so the
    // sample points 88, 100 and 112 each belong to one of these.
    for (const float dx : {-12.0f, 12.0f}) {
        const float corners[4][2] = {{-6, 6}, {6, 6}, {6, -6}, {-6, -6}};
        for (const auto& c : corners) {
            f32(100.0f + dx + c[0]);
            f32(8.0f + c[1]);
            f32(130.0f);
            f32(0.0f);
            f32(0.0f);
            f32(-1.0f);
        }
    }
    myFiles.myFiles["beast.blendmesh"] = file;
    blendmesh::native::Data data;
    ASSERT_TRUE(data.read("beast.blendmesh"));
    blendmesh::MeshUV1 beast("test/myBeast");
    ASSERT_TRUE(beast.createVertexDeclaration(myDevice));
    ASSERT_TRUE(beast.create(data, myDevice));

    const core::Vec3f eye{100.0f, 8.0f, 100.0f};
    const core::PitchYaw ahead{};
    const dwek::vc::Camera camera(eye, {160.0f / 120.0f, 0.5f, 528.0f, PI / 2}, ahead, myStats);
    IDirect3DTexture9* white = solid(0xFFFFFFFFu);
    struct Case {
        const char* name;
        dwek::vc::BlendFrames frames;
        bool left;
        bool middle;
        bool right;
    };
    // The frames are given as from, to and blend factor. The last case names frame 1 first with
    // factor 0, so the beast stands on the right, which shows that the order of binding counts and
    // not the order in the file.
    const Case cases[] = {
        {"from frame 0", {0, 1, 0.0f}, true, false, false},
        {"all the way to frame 1", {0, 1, 1.0f}, false, false, true},
        {"half way", {0, 1, 0.5f}, false, true, false},
        {"from frame 1 back to 0", {1, 0, 0.0f}, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dwek::vc::Spotlight spot;
        spot.position = eye;
        spot.direction = {0.0f, 0.0f, 1.0f};
        spot.range = 100.0f;
        // A cutoff of 0 opens the cone to a right angle either side, so the beast is lit wherever
        // it stands and its position alone decides the result.
        spot.cutoff = 0.0f;
        clear(0xFF000000u);
        dwek::vc::ACRenderer renderer(camera, spot, myEffect, myNoVolumes, nullptr, nullptr, 0);
        D3DXMATRIX identity;
        D3DXMatrixIdentity(&identity);
        renderer.drawBlendMesh(identity, beast, c.frames, white);
        dxut::Device device{nullptr, myDevice};
        renderer.flush(device);
        // Comparing with a bool checks absence as well as presence: two of the three points must
        // stay dark in each case.
        EXPECT_EQ(brightness(pixelAt(camera, {88.0f, 8.0f, 130.0f})) > 300, c.left);
        EXPECT_EQ(brightness(pixelAt(camera, {100.0f, 8.0f, 130.0f})) > 300, c.middle);
        EXPECT_EQ(brightness(pixelAt(camera, {112.0f, 8.0f, 130.0f})) > 300, c.right);
    }
    // beast belongs to this test and is not in the fixture's lists, so its device objects are
    // given up here, while the device still exists.
    beast.onDestroyDevice();
}

// The environment reflection of the _SPEC techniques, and the normal map of
// the _LOCAL ones, on a wall facing the eye and the lamp.
TEST_F(ACEffectGlTest, SpecReflectsTheEnvironmentAndLocalTurnsTheNormal) {
    ASSERT_TRUE(compile(true));
    const core::Vec3f eye{100.0f, 8.0f, 100.0f};
    const core::PitchYaw ahead{};
    const dwek::vc::Camera camera(eye, {160.0f / 120.0f, 0.5f, 528.0f, PI / 2}, ahead, myStats);
    dxut::soft::Mesh2<BumpVertex> wall;
    const core::Vec3f corners[4] = {{60, 48, 130}, {140, 48, 130}, {140, -32, 130}, {60, -32, 130}};
    addFace(wall, corners);
    dxut::HardMesh* mesh = hardMesh(wall);
    IDirect3DTexture9* grey = solid(0xFF808080u);
    IDirect3DTexture9* green = solid(0xFF00FF00u);
    // Tangent-space normals: straight out, and turned fully along the
    // tangent (edge on to the lamp straight in front).
    IDirect3DTexture9* flat = solid(0xFF8080FFu);
    // A normal map byte b stands for b / 255 x 2 - 1, so 0x80 is about 0 and 0xFF is 1. flat is
    // then (0, 0, 1), straight out of the wall, and sideways (1, 0, 0), along the tangent and at
    // right angles to the lamp's direction, so the lamp gives it no light.
    IDirect3DTexture9* sideways = solid(0xFFFF8080u);
    struct Case {
        const char* name;
        std::uint32_t options;
        IDirect3DTexture9* local;
        bool greenAdded;
        bool lit;
    };
    // Bit 0x1 turns the environment reflection on and bit 0x2 the normal maps. The grey albedo has
    // equal red and green, so a clear surplus of green comes from the green environment texture.
    const Case cases[] = {
        {"plain", 0x0, nullptr, false, true},
        {"spec", 0x1, nullptr, true, true},
        {"local, flat", 0x2, flat, false, true},
        {"local, turned away from the lamp", 0x2, sideways, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dwek::vc::Spotlight spot;
        spot.position = eye;
        spot.direction = {0.0f, 0.0f, 1.0f};
        spot.range = 100.0f;
        spot.cutoff = 0.5f;
        clear(0xFF000000u);
        dwek::vc::ACRenderer renderer(camera, spot, myEffect, myNoVolumes, nullptr, green, c.options);
        D3DXMATRIX identity;
        D3DXMatrixIdentity(&identity);
        myEffect.queueStatic(true, renderer.mySpec, identity, grey, c.local, nullptr, mesh);
        dxut::Device device{nullptr, myDevice};
        renderer.flush(device);
        const Channels got = channels(pixel(80, 60));
        if (c.greenAdded) {
            EXPECT_GT(got.g, got.r + 20) << got.r << " " << got.g;
        } else {
            EXPECT_NEAR(got.g, got.r, 12) << got.r << " " << got.g;
        }
        if (c.lit) {
            EXPECT_GT(got.r, 60) << got.r;
        } else {
            EXPECT_LT(got.r, 20) << got.r;
        }
    }
}

// A small room rendered for looking at: floor grating, plated walls with a
// normal map, a glowing strip, a shiny crate, lit by the lamp from the eye
// and by a blue door light and a red console light baked into the volumes;
// then a smoke puff, a muzzle glow and a soot mark.
// The pictures land beside the render tests in the build tree as
// ac_scene.png (the ambient cube) and ac_scene_bakelite.png (the per-cell
// light).
TEST_F(ACEffectGlTest, ARoomLitByTheLampAndTheVolumes) {
    constexpr int W = 480;
    constexpr int H = 360;
    // Changes the back buffer to W x H. This comes before the volumes are made, since Reset()
    // fails while default-pool resources exist. From here on screenOf() needs W and H passed, as
    // its own defaults are for the fixture's picture.
    D3DPRESENT_PARAMETERS params = platform::windowedParameters(myWindow->handle(), W, H);
    ASSERT_EQ(myDevice->Reset(&params), S_OK);

    // Textures, 64 x 64, made here so the picture needs no archive.
    const auto hash = [](int x, int y) {
        // Mixes x and y and keeps the low 8 bits, a value from 0 to 255 that looks random but is
        // the same on each run. The unsigned products may wrap, which is well defined.
        std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u;
        h = (h ^ (h >> 13)) * 1274126177u;
        return static_cast<int>((h ^ (h >> 16)) & 0xFF);
    };
    const auto grey = [](int v, int tint) {
        // v is clamped first, then the tint is added, half to green and all of it to blue, and the
        // results are clamped too: grey(150, 18) gives 150, 159, 168, slightly blue, and grey(70,
        // -20) gives 70, 60, 50, a warm tone.
        v = v < 0 ? 0 : v > 255 ? 255 : v;
        const int r = v, g = v + tint / 2, b = v + tint;
        const auto c = [](int k) { return static_cast<std::uint32_t>(k < 0 ? 0 : k > 255 ? 255 : k); };
        return 0xFF000000u | (c(r) << 16) | (c(g) << 8) | c(b);
    };
    IDirect3DTexture9* floorAlbedo = image(64, [&](int x, int y) {
        const bool bar = (x % 8) < 2 || (y % 16) < 2;
        return grey(bar ? 120 + hash(x, y) % 20 : 40 + hash(x, y) % 16, 6);
    });
    IDirect3DTexture9* wallAlbedo = image(64, [&](int x, int y) {
        const bool seam = (x % 32) == 0 || (y % 32) == 0;
        const bool rivet = (x % 32 == 4 || x % 32 == 28) && (y % 32 == 4 || y % 32 == 28);
        return grey(seam ? 60 : rivet ? 200 : 150 + hash(x / 2, y / 2) % 24 - 12, 18);
    });
    // Tangent-space normals: the seams slope in, the rivets bulge out.
    IDirect3DTexture9* wallLocal = image(64, [&](int x, int y) {
        float nx = 0.0f;
        float ny = 0.0f;
        const int px = x % 32;
        const int py = y % 32;
        // Beside a seam the normal leans by 0.6, to the positive side on texels 0 and 1 and to the
        // negative side on 31, next to the following seam. nz then brings the length to 1: sqrt(1
        // - 0.36) = 0.8. Away from the seams the normal is (0, 0, 1), which b() packs as 0x80,
        // 0x80, 0xFF.
        if (px <= 1 || px >= 31) {
            nx = px <= 1 ? 0.6f : -0.6f;
        }
        if (py <= 1 || py >= 31) {
            ny = py <= 1 ? 0.6f : -0.6f;
        }
        const float nz = std::sqrt(std::max(0.0f, 1.0f - nx * nx - ny * ny));
        const auto b = [](float v) { return static_cast<std::uint32_t>((v * 0.5f + 0.5f) * 255.0f + 0.5f); };
        return 0xFF000000u | (b(nx) << 16) | (b(ny) << 8) | b(nz);
    });
    IDirect3DTexture9* ceilingAlbedo = image(64, [&](int x, int y) { return grey(90 + hash(x, y) % 12, 10); });
    IDirect3DTexture9* stripAlbedo = solid(0xFF202020u);
    IDirect3DTexture9* stripEmit =
        image(64, [&](int, int y) { return (y > 16 && y < 48) ? 0xFFFFB040u : 0xFF000000u; });
    IDirect3DTexture9* crateAlbedo = image(64, [&](int x, int y) {
        const bool frame = x < 6 || x > 57 || y < 6 || y > 57 || std::abs(x - y) < 4;
        return frame ? 0xFF806030u : grey(70 + hash(x, y) % 16, -20);
    });
    // A round soft sprite: full in the middle, fading to nothing at the rim.
    IDirect3DTexture9* puff = image(64, [&](int x, int y) {
        // Distance from the centre in units of 32 texels: k falls from nearly 1 in the middle to 0
        // at the rim and is held at 0 in the corners. Squaring it softens the edge, so half way
        // out the alpha is 0.25 x 255, about 63. The colour stays white, so the tint comes from
        // the kit's vertex colour.
        const float dx = (static_cast<float>(x) - 31.5f) / 32.0f;
        const float dy = (static_cast<float>(y) - 31.5f) / 32.0f;
        const float k = std::max(0.0f, 1.0f - std::sqrt(dx * dx + dy * dy));
        const auto a = static_cast<std::uint32_t>(k * k * 255.0f);
        return (a << 24) | 0xFFFFFFu;
    });
    // Latitude-longitude corridor: bright strips up top, dark below.
    IDirect3DTexture9* environment = image(64, [&](int x, int y) {
        if (y < 10) {
            return (x % 32) < 6 ? 0xFFFFFFF0u : 0xFF505860u;
        }
        if (y > 28 && y < 34) {
            return 0xFFC08020u;
        }
        return y < 32 ? 0xFF404850u : 0xFF101214u;
    });

    // The room: x 64-112, y 0-24, z 64-128 (cells 4-6 across, 4-7 deep).
    const float x0 = 64, x1 = 112, y0 = 0, y1 = 24, z0 = 64, z1 = 128;
    dxut::soft::Mesh2<BumpVertex> floorMesh, wallMesh, ceilingMesh, stripMesh, crateMesh;
    const core::Vec3f floorQuad[4] = {{x0, y0, z1}, {x1, y0, z1}, {x1, y0, z0}, {x0, y0, z0}};
    // Repeats 3 by 4 over 48 by 64 units, one tile to each 16-unit cell. The back wall below
    // repeats 2 by 1 over 48 by 24, which makes square tiles of 24.
    addFace(floorMesh, floorQuad, 3, 4);
    const core::Vec3f ceilingQuad[4] = {{x0, y1, z0}, {x1, y1, z0}, {x1, y1, z1}, {x0, y1, z1}};
    addFace(ceilingMesh, ceilingQuad, 3, 4);
    const core::Vec3f back[4] = {{x0, y1, z1}, {x1, y1, z1}, {x1, y0, z1}, {x0, y0, z1}};
    addFace(wallMesh, back, 2, 1);
    const core::Vec3f left[4] = {{x0, y1, z0}, {x0, y1, z1}, {x0, y0, z1}, {x0, y0, z0}};
    addFace(wallMesh, left, 4, 1);
    const core::Vec3f right[4] = {{x1, y1, z1}, {x1, y1, z0}, {x1, y0, z0}, {x1, y0, z1}};
    addFace(wallMesh, right, 4, 1);
    // A lamp strip along the left wall, just off it.
    const core::Vec3f strip[4] = {
        {x0 + 0.05f, 18, z0 + 8}, {x0 + 0.05f, 18, z1 - 8}, {x0 + 0.05f, 16, z1 - 8}, {x0 + 0.05f, 16, z0 + 8}};
    addFace(stripMesh, strip, 1, 1);
    // The crate: 10 units on a side, its top and four sides.
    const float cx0 = 92, cx1 = 102, cz0 = 96, cz1 = 106, ch = 10;
    // The corners run clockwise as seen from outside the crate, so the normals from addFace()
    // point outwards.
    const core::Vec3f crate[5][4] = {
        {{cx0, ch, cz1}, {cx1, ch, cz1}, {cx1, ch, cz0}, {cx0, ch, cz0}},
        {{cx0, ch, cz0}, {cx1, ch, cz0}, {cx1, 0, cz0}, {cx0, 0, cz0}},
        {{cx1, ch, cz1}, {cx0, ch, cz1}, {cx0, 0, cz1}, {cx1, 0, cz1}},
        {{cx0, ch, cz1}, {cx0, ch, cz0}, {cx0, 0, cz0}, {cx0, 0, cz1}},
        {{cx1, ch, cz0}, {cx1, ch, cz1}, {cx1, 0, cz1}, {cx1, 0, cz0}},
    };
    for (const auto& face : crate) {
        addFace(crateMesh, face);
    }
    dxut::HardMesh* floorHard = hardMesh(floorMesh);
    dxut::HardMesh* wallHard = hardMesh(wallMesh);
    dxut::HardMesh* ceilingHard = hardMesh(ceilingMesh);
    dxut::HardMesh* stripHard = hardMesh(stripMesh);
    dxut::HardMesh* crateHard = hardMesh(crateMesh);

    // A blue door light over the far left cell, a red console light at the
    // near left, as the level bakes them.
    const std::vector<dwek::vc::Light> lights = {{{72.0f, 12.0f, 120.0f}, 0xFF3EAFFFu},
                                                 {{68.0f, 8.0f, 72.0f}, 0xFF960018u}};
    // Bakes its own textures, which are not in the fixture's lists, so cube.release() has to run
    // at the end of the test.
    dwek::vc::AmbientCubeTextures cube("test/myTextures");
    cube.bake(lights, {}, myDevice);
    ASSERT_NE(cube.myTextures[0], nullptr);
    IDirect3DVolumeTexture9* bakeLite = volume([&](int x, int z) {
        // Gives a cell the colour of the first light standing in it. Dividing by 16 and cutting
        // off the fraction finds the cell: x 72 and z 120 give column 4, row 7 for the blue light,
        // and 68 and 72 give column 4, row 4 for the red one.
        for (const dwek::vc::Light& l : lights) {
            if (static_cast<int>(l.position.x / 16) == x && static_cast<int>(l.position.z / 16) == z) {
                return l.colour;
            }
        }
        return 0xFF000000u;
    });

    const core::Vec3f eye{82.0f, 11.0f, 66.0f};
    const core::PitchYaw look{-0.12f, 0.18f};
    // The cast comes before the division: 480 / 360 in whole numbers would be 1, not 1.33.
    const dwek::vc::Camera camera(eye, {static_cast<float>(W) / H, 0.5f, 528.0f, PI / 2}, look, myStats);
    dwek::vc::Spotlight lamp;
    lamp.position = {86.0f, 8.0f, 68.0f};
    lamp.direction = core::PitchYaw{-0.2f, 0.25f}.forward();
    lamp.range = 72.0f;
    lamp.cutoff = 0.85f;
    lamp.colour[0] = 1.0f;
    lamp.colour[1] = 0.95f;
    lamp.colour[2] = 0.85f;

    for (const bool quality : {true, false}) {
        SCOPED_TRACE(quality ? "ambient cube" : "per-cell light");
        ASSERT_TRUE(compile(quality));
        clear(0xFF000000u);
        dxut::Device device{nullptr, myDevice};
        // Options 0x3 turn on reflection and normal maps together, but mySpec is passed on just
        // for the floor and the crate, and a normal map just for the walls.
        dwek::vc::ACRenderer renderer(camera, lamp, myEffect, cube.myTextures, bakeLite, environment, 0x3);
        D3DXMATRIX identity;
        D3DXMatrixIdentity(&identity);
        myEffect.queueStatic(true, renderer.mySpec, identity, floorAlbedo, nullptr, nullptr, floorHard);
        myEffect.queueStatic(true, false, identity, wallAlbedo, wallLocal, nullptr, wallHard);
        myEffect.queueStatic(true, false, identity, ceilingAlbedo, nullptr, nullptr, ceilingHard);
        myEffect.queueStatic(true, false, identity, stripAlbedo, nullptr, stripEmit, stripHard);
        myEffect.queueStatic(true, renderer.mySpec, identity, crateAlbedo, nullptr, nullptr, crateHard);
        // The opaque meshes have to be in the frame before the kits, which blend with what lies
        // behind them.
        renderer.flush(device);
        // Then the transient effects: a smoke puff, a muzzle glow and a soot
        // mark on the back wall.
        const core::Vec3f smoke[4] = {{74, 15, 112}, {86, 15, 112}, {86, 3, 112}, {74, 3, 112}};
        QuadKit smokeKit(myDevice, smoke, 0xC0B0B0B0u);
        renderer.drawKitColorFilter(smokeKit, puff, device);
        const core::Vec3f flare[4] = {{103, 17, 100}, {109, 17, 100}, {109, 11, 100}, {103, 11, 100}};
        QuadKit flareKit(myDevice, flare, 0xFFFF9030u);
        renderer.drawKitAddColorFilter(flareKit, puff, device);
        // Set 0.05 in front of the back wall, since a mark in the wall's own plane would fight it
        // for depth.
        const core::Vec3f mark[4] = {
            {80, 16, z1 - 0.05f}, {88, 16, z1 - 0.05f}, {88, 8, z1 - 0.05f}, {80, 8, z1 - 0.05f}};
        QuadKit markKit(myDevice, mark, 0xFFFFFFFFu);
        renderer.drawKitSubColorFilter(markKit, puff, device);

        std::vector<std::uint8_t> rgba;
        int w = 0;
        int h = 0;
        ASSERT_TRUE(myDevice->readBackBuffer(rgba, w, h));
        ASSERT_EQ(w, W);
        // Written before the pixel checks below, so the picture is there to look at when one of
        // them fails.
        const std::string picture =
            std::string(DWEK_BINARY_DIR) + "/tests/render/" + (quality ? "ac_scene.png" : "ac_scene_bakelite.png");
        EXPECT_TRUE(platform::writePng(picture.c_str(), w, h, rgba.data())) << picture;

        int sx = 0;
        int sy = 0;
        // The middle of the glowing band is its own colour.
        screenOf(camera, {x0, 17.0f, 90.0f}, sx, sy, W, H);
        // Height 17 is half way up the strip, which spans 16 to 18, so it meets the middle of the
        // emit image, inside the band of rows 17 to 47. The band is 0xFFB040, red 255 against blue
        // 64.
        const Channels glow = channels(pixel(sx, sy));
        EXPECT_GT(glow.r, 200);
        EXPECT_GT(glow.r, glow.b + 100);
        // The crate in the middle of the cone is brighter than the left
        // wall outside it.
        screenOf(camera, {97.0f, 5.0f, 96.0f}, sx, sy, W, H);
        const int lit = brightness(pixel(sx, sy));
        screenOf(camera, {64.0f, 8.0f, 100.0f}, sx, sy, W, H);
        const int dark = brightness(pixel(sx, sy));
        // Both points are within the lamp's range of 72, about 30 and 39 units away, so the cone
        // accounts for the difference. The added 60 keeps two almost black pixels from passing.
        EXPECT_GT(lit, 2 * dark + 60) << lit << " " << dark;
        // The floor under the door light, outside the cone, is blue.
        screenOf(camera, {72.0f, 0.0f, 120.0f}, sx, sy, W, H);
        const Channels door = channels(pixel(sx, sy));
        // The point lies in column 4, row 7, the cell where the blue light hangs, and blue has to
        // lead red there with the ambient cube and with the per-cell volume alike.
        EXPECT_GT(door.b, door.r + 12);
    }
    cube.release();
}

}  // namespace
