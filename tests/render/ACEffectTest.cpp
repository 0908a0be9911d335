// The ambient-cube effect and the normal-look renderer on the recording
// device: macro lists, technique choice, the batch order of a flush, the
// per-item matrices, and batches the effect cannot draw.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "blendmesh/MeshUV1.h"
#include "blendmesh/native/Data.h"
#include "core/PitchYaw.h"
#include "dxut/Device.h"
#include "dxut/HardMesh.h"
#include "dxut/Texture.h"
#include "dxut/soft/Mesh2.h"
#include "dxut/vf/prelit3.h"
#include "platform/record/RecordingDevice.h"
#include "tests/gfx/RecordingFixture.h"
#include "tests/render/EffectFiles.h"
#include "tests/support/LogCapture.h"
#include "vc/render/ACEffect.h"
#include "vc/render/ACRenderer.h"
#include "vc/render/AmbientCubeTextures.h"
#include "vc/render/Camera.h"
#include "vc/render/DoorShake.h"
#include "vc/render/IMeshKit.h"
#include "vc/render/Spotlight.h"
#include "vc/render/XHardMesh.h"
#include "vc/world/BumpVertex.h"
#include "vc/world/ZoldeMaterial.h"

namespace {

using dwek::vc::ACEffect;
using dwek::vc::ACRenderer;

// A blend mesh file of one triangle and three key frames.
std::string nbm1() {
    // The bytes follow the order the reader takes them: the tag, four header words, 24 zero bytes,
    // the indices 0, 1, 2, then the zeroed vertex data. That makes 4 + 16 + 24 + 12 + 216 = 272
    // bytes, so a change to one count needs the matching block resized too.
    std::string b = "nbm1";
    // Appends the four raw bytes of the value in the byte order of the machine running the test.
    auto u32 = [&](std::uint32_t v) { b.append(reinterpret_cast<const char*>(&v), 4); };
    u32(3);
    u32(3);
    u32(1);
    u32(8);
    b.append(24, '\0');
    for (std::uint32_t i = 0; i < 3; ++i) {
        u32(i);
    }
    // 3 frames of 3 vertices at 24 bytes each. All of them are zero, so the frames differ in index
    // but not in shape, which is enough for tests that look at draw calls and parameters.
    b.append(3 * 3 * 24, '\0');
    return b;
}

// A prelit soft mesh with its declaration, as the passes' kits hand it.
class TestKit : public dwek::vc::IMeshKit {
public:
    // The device hands back a declaration with one reference, which this object owns until its
    // destructor. The single quad gives the mesh two triangles, the number the kit test expects to
    // find again after drawing.
    explicit TestKit(IDirect3DDevice9* device) {
        device->CreateVertexDeclaration(dxut::vf::prelit3::DECLARATION, &myDeclaration);
        myMesh.addQuad();
    }
    ~TestKit() {
        // The pointer stays null when the creation in the constructor failed, so there is then
        // nothing to release.
        if (myDeclaration) {
            myDeclaration->Release();
        }
    }
    dxut::soft::IMesh& mesh() override { return myMesh; }
    // Lends the pointer without adding a reference, so a caller must not release it or keep it
    // past the life of the kit.
    IDirect3DVertexDeclaration9* declaration() const override { return myDeclaration; }

    dxut::soft::Mesh2<dxut::vf::prelit3::Vertex> myMesh;
    IDirect3DVertexDeclaration9* myDeclaration = nullptr;
};

// The techniques of the effect calls, in order.
std::vector<std::string> techniquesSet(const platform::RecordingDevice& device) {
    // The array size counts the closing zero, so sizeof PREFIX is 22 while the text has 21
    // characters. That is why the comparison uses sizeof PREFIX - 1.
    static const char PREFIX[] = "Effect::SetTechnique(";
    std::vector<std::string> out;
    for (const std::string& call : device.calls()) {
        if (call.compare(0, sizeof PREFIX - 1, PREFIX) == 0) {
            // Cuts off the 21 characters of the prefix and the closing bracket. For
            // "Effect::SetTechnique(SUB_FILTER)" the call has 32 characters, and 32 - 22 leaves
            // the 10 of SUB_FILTER.
            out.push_back(call.substr(sizeof PREFIX - 1, call.size() - sizeof PREFIX));
        }
    }
    return out;
}

// Gives one name per draw, so two items of one batch yield the name twice. techniquesSet gives one
// name per switch, and comparing the two lists shows whether items were really batched.
std::vector<std::string> drawTechniques(const platform::RecordingDevice& device) {
    std::vector<std::string> out;
    for (const platform::RecordedDraw& draw : device.draws()) {
        out.push_back(draw.myTechnique);
    }
    return out;
}

// D3DX matrices work on row vectors, so the offset sits in the fourth row, at floats 12, 13 and 14
// when the matrix is read as a flat array.
D3DXMATRIX translation(float x, float y, float z) {
    D3DXMATRIX m;
    D3DXMatrixTranslation(&m, x, y, z);
    return m;
}

// Holds one real effect, one static mesh, one beast and four maps for the tests to combine. The
// effect and its queues are shared by each renderer a test makes, so state left by one renderer is
// visible to the next.
class ACEffectTest : public gfxtest::RecordingFixture {
protected:
    void SetUp() override {
        RecordingFixture::SetUp();
        // The sources must be in the file table before onCreateDevice and data.read run, because
        // both look their files up by name.
        myFiles.myFiles["ac.fx"] = rendertest::effectSource("ac.fx");
        ASSERT_FALSE(myFiles.myFiles["ac.fx"].empty());
        myFiles.myFiles["models/alien.blendmesh"] = nbm1();
        ASSERT_TRUE(myEffect.onCreateDevice(myDevice));
        ASSERT_NE(myEffect.myEffect, nullptr);
        for (IDirect3DTexture9** t : {&myAlbedo, &myLocal, &myEmit, &myEnvironment}) {
            ASSERT_EQ(myDevice->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, t, nullptr), S_OK);
        }
        dxut::soft::Mesh2<dwek::vc::BumpVertex> quad;
        dwek::vc::BumpVertex* v = quad.addQuad();
        for (int i = 0; i < 4; ++i) {
            // Default vertices will do, since the tests read recorded calls and parameters and
            // never look at the shape of the quad.
            v[i] = dwek::vc::BumpVertex{};
        }
        ASSERT_TRUE(myMesh.init(quad, dwek::vc::BumpVertex::DECLARATION, 0, myDevice));
        blendmesh::native::Data data;
        ASSERT_TRUE(data.read("models/alien.blendmesh"));
        ASSERT_TRUE(myBeast.createVertexDeclaration(myDevice));
        ASSERT_TRUE(myBeast.create(data, myDevice));
        // Creating the resources leaves calls in the record. Clearing it last means a test counts
        // just the calls it makes itself.
        myDevice->clearRecord();
    }
    void TearDown() override {
        myEffect.onDestroyDevice();
        myMesh.onDestroyDevice();
        myBeast.onDestroyDevice();
        for (IDirect3DTexture9* t : {myAlbedo, myLocal, myEmit, myEnvironment}) {
            // TearDown also runs when an assertion in SetUp stopped it early, and the textures not
            // yet created are then still null.
            if (t) {
                t->Release();
            }
        }
        RecordingFixture::TearDown();
    }

    // A renderer of this fixture's camera and spotlight.
    ACRenderer renderer(std::uint32_t options, bool withEnvironment = true) {
        return ACRenderer(myCamera, mySpotlight, myEffect, myAxes, nullptr, withEnvironment ? myEnvironment : nullptr,
                          options);
    }

    ACEffect myEffect{"view/myAssets/myACEffect", true};
    core::PitchYaw myOrientation{};
    dwek::vc::CullStats myStats;
    // The eye is at (1, 2, 3), with an aspect of 1.5 and a vertical field of view of 90 degrees,
    // and the projection test works out its numbers from these. The orientation and the stats are
    // declared above because members are built in order of declaration and the camera is handed
    // both.
    dwek::vc::Camera myCamera{{1.0f, 2.0f, 3.0f}, {1.5f, 0.5f, 528.0f, 1.5707964f}, myOrientation, myStats};
    dwek::vc::Spotlight mySpotlight;
    // The volume textures stay null in these tests, and the renderer takes the array as it is.
    IDirect3DVolumeTexture9* myAxes[ACEffect::AXIS_COUNT] = {};
    IDirect3DTexture9* myAlbedo = nullptr;
    IDirect3DTexture9* myLocal = nullptr;
    IDirect3DTexture9* myEmit = nullptr;
    IDirect3DTexture9* myEnvironment = nullptr;
    dxut::HardMesh myMesh{"test/myMesh"};
    blendmesh::MeshUV1 myBeast{"test/myBeast"};
    dxut::Device myFrameDevice{nullptr, nullptr};

    // myFrameDevice is built with null before SetUp has a device, so the pointer is filled in on
    // each call. Tests should go through this method and not use the member directly.
    dxut::Device& device() {
        myFrameDevice.myDevice = myDevice;
        return myFrameDevice;
    }
};

TEST(ACEffectMacros, TheQualityFlagPicksTheMacroList) {
    struct Case {
        bool quality;
        std::vector<std::string> names;
    };
    const Case cases[] = {{true, {"ALBEDO"}}, {false, {"ALBEDO", "BAKELITE"}}};
    for (const Case& c : cases) {
        ACEffect effect("test/myACEffect", c.quality);
        EXPECT_STREQ(effect.fileName(), "ac.fx");
        std::vector<std::string> names;
        // The list ends at an entry with a null name, as D3DX macro lists do. Checking m as well
        // keeps the loop from reading a null list.
        for (const D3DXMACRO* m = effect.macros(); m && m->Name; ++m) {
            names.push_back(m->Name);
            // Defined without a value.
            EXPECT_TRUE(m->Definition == nullptr || *m->Definition == '\0') << m->Name;
        }
        EXPECT_EQ(names, c.names) << c.quality;
        // The view changes the flag before it recompiles.
        effect.myQuality = !c.quality;
        // The flag is flipped now, so the outcome is the reverse of the first check: with quality
        // on, entry 1 is the terminator, and with it off, entry 1 is BAKELITE. This proves that
        // the list is chosen at each call and not fixed by the constructor.
        EXPECT_NE(effect.macros()[1].Name == nullptr, c.quality);
    }
}

TEST(ACEffectTechniques, TheStaticTableAndTheBlendTechniques) {
    // The flags are in the order of the arguments of staticTechnique: albedo, then local, then
    // emit.
    struct Case {
        bool spot, spec, albedo, local, emit;
        const char* technique;
    };
    // With albedo present, each of the other flags adds its own part to the name. Without albedo
    // the local and emit flags have no say: the row with both set still gives _T_SPOTLIGHT_SPEC.
    // The case with albedo alone is irregular too, as its name is _ALBEDO and not _T_ALBEDO.
    const Case cases[] = {
        {true, true, true, true, true, "TL_SPOTLIGHT_ALBEDO_LOCAL_EMIT_SPEC"},
        {true, false, true, true, true, "TL_SPOTLIGHT_ALBEDO_LOCAL_EMIT"},
        {true, true, true, true, false, "TL_SPOTLIGHT_ALBEDO_LOCAL_SPEC"},
        {true, false, true, true, false, "TL_SPOTLIGHT_ALBEDO_LOCAL"},
        {true, true, true, false, true, "TL_SPOTLIGHT_ALBEDO_EMIT_SPEC"},
        {true, false, true, false, true, "TL_SPOTLIGHT_ALBEDO_EMIT"},
        {true, true, true, false, false, "TL_SPOTLIGHT_ALBEDO_SPEC"},
        {true, false, true, false, false, "TL_SPOTLIGHT_ALBEDO"},
        {true, true, false, true, true, "_T_SPOTLIGHT_SPEC"},
        {true, false, false, true, false, "_T_SPOTLIGHT"},
        {false, true, true, true, true, "_T_ALBEDO_LOCAL_EMIT_SPEC"},
        {false, false, true, true, true, "_T_ALBEDO_LOCAL_EMIT"},
        {false, true, true, true, false, "_T_ALBEDO_LOCAL_SPEC"},
        {false, false, true, true, false, "_T_ALBEDO_LOCAL"},
        {false, true, true, false, true, "_T_ALBEDO_EMIT_SPEC"},
        {false, false, true, false, true, "_T_ALBEDO_EMIT"},
        {false, true, true, false, false, "_T_ALBEDO_SPEC"},
        {false, false, true, false, false, "_ALBEDO"},
        {false, true, false, false, true, "_T_SPEC"},
        {false, false, false, true, true, "_T_AMBIENT"},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(ACEffect::staticTechnique(c.spot, c.spec, c.albedo, c.local, c.emit), c.technique)
            << c.spot << c.spec << c.albedo << c.local << c.emit;
    }
    // Blend meshes have no variants for local or emit maps, so spotlight and specular alone choose
    // among four names.
    EXPECT_STREQ(ACEffect::blendTechnique(true, true), "TL_BLENDMESH_SPOTLIGHT_SPEC");
    EXPECT_STREQ(ACEffect::blendTechnique(true, false), "TL_BLENDMESH_SPOTLIGHT");
    EXPECT_STREQ(ACEffect::blendTechnique(false, true), "_T_BLENDMESH_SPEC");
    EXPECT_STREQ(ACEffect::blendTechnique(false, false), "_T_BLENDMESH");
}

TEST_F(ACEffectTest, AMixedQueueFlushesInBatchOrderAndEmptiesEveryQueue) {
    const D3DXMATRIX world = translation(0, 0, 0);
    // Blends from frame 2 to frame 0 with a weight of 0.25. The weight comes back further down as
    // the first value of myBlend.
    const dwek::vc::BlendFrames frames{2, 0, 0.25f};
    // Queued in an order that is neither the batch order nor the text order.
    myEffect.queueBlendMesh(true, false, world, myAlbedo, myBeast, frames);
    myEffect.queueAdditive(world, myAlbedo, &myMesh);
    // Without an albedo map this item goes to the _T_SPOTLIGHT batch.
    myEffect.queueStatic(true, false, world, nullptr, nullptr, nullptr, &myMesh);
    myEffect.queueBlendMesh(true, true, world, myAlbedo, myBeast, frames);
    myEffect.queueStatic(true, true, world, myAlbedo, myLocal, myEmit, &myMesh);
    myEffect.queueStatic(false, false, world, myAlbedo, nullptr, nullptr, &myMesh);
    // Two equal items share one batch. That is the reason nine queued items give nine draws but
    // just eight technique switches.
    myEffect.queueStatic(true, false, world, myAlbedo, nullptr, nullptr, &myMesh);
    myEffect.queueStatic(true, false, world, myAlbedo, nullptr, nullptr, &myMesh);
    myEffect.queueStatic(true, false, world, myAlbedo, nullptr, myEmit, &myMesh);
    myEffect.flush(myCamera, device());

    // Static batches come first, then the additive one, then the blend meshes. Sorting by text
    // would give another order: TL_BLENDMESH_SPOTLIGHT would lead, and _ALBEDO would follow
    // X_ADD_FILTER because the underscore sorts after the capitals.
    const std::vector<std::string> order = {
        "TL_SPOTLIGHT_ALBEDO_LOCAL_EMIT_SPEC",
        "TL_SPOTLIGHT_ALBEDO_EMIT",
        "TL_SPOTLIGHT_ALBEDO",
        "_ALBEDO",
        "_T_SPOTLIGHT",
        "X_ADD_FILTER",
        "TL_BLENDMESH_SPOTLIGHT_SPEC",
        "TL_BLENDMESH_SPOTLIGHT",
    };
    // One technique switch per non-empty batch.
    EXPECT_EQ(techniquesSet(*myDevice), order);
    const std::vector<std::string> draws = {
        "TL_SPOTLIGHT_ALBEDO_LOCAL_EMIT_SPEC",
        "TL_SPOTLIGHT_ALBEDO_EMIT",
        "TL_SPOTLIGHT_ALBEDO",
        "TL_SPOTLIGHT_ALBEDO",
        "_ALBEDO",
        "_T_SPOTLIGHT",
        "X_ADD_FILTER",
        "TL_BLENDMESH_SPOTLIGHT_SPEC",
        "TL_BLENDMESH_SPOTLIGHT",
    };
    EXPECT_EQ(drawTechniques(*myDevice), draws);
    // A beast is the whole mesh as one indexed list.
    EXPECT_EQ(myDevice->draws().back().myCall, "DrawIndexedPrimitive");
    // The file made by nbm1 has three vertices and one triangle, and both counts show up here
    // unchanged.
    EXPECT_EQ(myDevice->draws().back().myVertices, 3u);
    EXPECT_EQ(myDevice->draws().back().myPrimitives, 1u);
    const float* blend = myDevice->draws().back().value("myBlend");
    ASSERT_NE(blend, nullptr);
    EXPECT_EQ(blend[0], 0.25f);
    // The queues may stay in the map as long as they hold no items. An item left behind would be
    // drawn again by the next flush.
    for (const auto& entry : myEffect.myStaticQueues) {
        EXPECT_TRUE(entry.second.empty()) << entry.first;
    }
    for (const auto& entry : myEffect.myBlendQueues) {
        EXPECT_TRUE(entry.second.empty()) << entry.first;
    }

    // A second pass of the frame starts from empty queues.
    myDevice->clearRecord();
    myEffect.flush(myCamera, device());
    EXPECT_TRUE(techniquesSet(*myDevice).empty());
    EXPECT_TRUE(myDevice->draws().empty());
}

TEST_F(ACEffectTest, AnItemCarriesItsTexturesAndItsWorldViewProjection) {
    // A quarter turn about the vertical (+x goes to -z), then a move.
    D3DXMATRIX turn;
    D3DXMatrixRotationY(&turn, 1.5707964f);
    // With row vectors the left matrix acts first, so the model is turned about its own origin and
    // then moved. The other order would swing the offset around the world origin.
    const D3DXMATRIX world = turn * translation(4.0f, -2.0f, 10.0f);
    myEffect.queueStatic(true, false, world, nullptr, myLocal, myEmit, &myMesh);
    myEffect.flush(myCamera, device());
    ASSERT_EQ(myDevice->draws().size(), 1u);
    const platform::RecordedDraw& draw = myDevice->draws()[0];
    EXPECT_EQ(draw.myTechnique, "_T_SPOTLIGHT");
    // Without albedo the item still carries its other maps.
    EXPECT_EQ(draw.texture("myAlbedo"), nullptr);
    EXPECT_EQ(draw.texture("myLocal"), myLocal);
    EXPECT_EQ(draw.texture("myEmit"), myEmit);
    const float* got = draw.value("myWorldViewProjection");
    ASSERT_NE(got, nullptr);
    // Model points projected by hand: the eye (1, 2, 3) looks along +z with
    // fovY 90 degrees and aspect 1.5.
    struct Case {
        // The eye triple is the expected position relative to the camera, before projection.
        float model[3];
        float eye[3];
    };
    // The second row, traced: (1, 0, 0) turns to (0, 0, -1), the move takes it to (4, -2, 9), and
    // subtracting the eye (1, 2, 3) leaves (3, -4, 6).
    const Case cases[] = {
        {{0, 0, 0}, {3, -4, 7}},  // the model origin lands on (4, -2, 10)
        {{1, 0, 0}, {3, -4, 6}},  // turned onto -z
        {{0, 1, 0}, {3, -3, 7}},
    };
    for (const Case& c : cases) {
        const float p[4] = {c.model[0], c.model[1], c.model[2], 1.0f};
        float clip[4] = {};
        for (int col = 0; col < 4; ++col) {
            for (int row = 0; row < 4; ++row) {
                // Multiplies a row vector by the matrix, with the values stored row by row. A
                // transposed matrix in the record would fail here.
                clip[col] += p[row] * got[row * 4 + col];
            }
        }
        // A perspective projection puts the depth in front of the eye into w, which is 7 for the
        // model origin.
        EXPECT_NEAR(clip[3], c.eye[2], 1e-4f) << c.model[0] << c.model[1] << c.model[2];
        // Half of 90 degrees has a tangent of 1, so x is divided by depth times aspect and y by
        // depth alone. For the model origin that is 3 / (7 * 1.5) = 0.286 and -4 / 7 = -0.571.
        EXPECT_NEAR(clip[0] / clip[3], c.eye[0] / (c.eye[2] * 1.5f), 1e-5f) << c.model[0] << c.model[1] << c.model[2];
        EXPECT_NEAR(clip[1] / clip[3], c.eye[1] / c.eye[2], 1e-5f) << c.model[0] << c.model[1] << c.model[2];
    }
    const float* worldGot = draw.value("myWorld");
    ASSERT_NE(worldGot, nullptr);
    for (int i = 0; i < 16; ++i) {
        // Exact equality is right here, as the world matrix is passed through without any
        // arithmetic.
        EXPECT_EQ(worldGot[i], (&world._11)[i]) << i;
    }
}

TEST_F(ACEffectTest, SetFrameSetsTheSpotlightTheVolumesAndTheEnvironment) {
    // The values differ from one component to the next, so a swapped or shifted component shows up
    // in the checks below.
    mySpotlight.position = {5, 6, 7};
    mySpotlight.direction = {0, 0, 1};
    mySpotlight.range = 48.0f;
    mySpotlight.cutoff = 0.5f;
    mySpotlight.emitModulator[1] = 0.25f;
    struct Case {
        const char* name;
        std::uint32_t options;
        bool withEnvironment;
        bool spec;
        bool bump;
    };
    // Specular needs both its bit and an environment map, while bump depends on its bit alone. The
    // first case leaves the map set in the shared effect, so the two after it also prove that a
    // renderer without specular resets it to null.
    const Case cases[] = {
        {"specular and bump", 0x3, true, true, true},
        {"specular without the texture", 0x1, false, false, false},
        {"texture without the option", 0x2, true, false, true},
    };
    for (const Case& c : cases) {
        myDevice->clearRecord();
        ACRenderer r = renderer(c.options, c.withEnvironment);
        EXPECT_TRUE(r.mySpot) << c.name;
        EXPECT_EQ(r.mySpec, c.spec) << c.name;
        EXPECT_EQ(r.myBump, c.bump) << c.name;
        EXPECT_EQ(r.myCamera, &myCamera) << c.name;
        TestKit kit(myDevice);
        // A kit draw goes straight to the device, so the frame parameters can be read from its
        // record without a flush.
        r.drawKitAddFilter(kit, myAlbedo, device());
        ASSERT_EQ(myDevice->draws().size(), 1u) << c.name;
        const platform::RecordedDraw& draw = myDevice->draws()[0];
        EXPECT_EQ(draw.texture("myEnvironment"), c.spec ? myEnvironment : nullptr) << c.name;
        const float* eye = draw.value("myViewpointWorld");
        ASSERT_NE(eye, nullptr);
        EXPECT_EQ(eye[2], 3.0f);
        EXPECT_EQ(draw.value("mySpotlightWorld")[1], 6.0f);
        EXPECT_EQ(draw.value("myLightRange")[0], 48.0f);
        EXPECT_EQ(draw.value("myLightCutoff")[0], 0.5f);
        EXPECT_EQ(draw.value("myEmitModulator")[1], 0.25f);
    }
}

TEST_F(ACEffectTest, TheKitDrawsUseTheirTechniquesAtOnce) {
    ACRenderer r = renderer(0x3);
    TestKit kit(myDevice);
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing. They share one
        // signature, and the emit texture is used by the last case alone.
        void (*draw)(ACRenderer&, TestKit&, IDirect3DTexture9*, IDirect3DTexture9*, dxut::Device&);
        const char* technique;
        bool emit;
    };
    const Case cases[] = {
        {"alpha test",
         [](ACRenderer& r, TestKit& k, IDirect3DTexture9* a, IDirect3DTexture9*, dxut::Device& d) {
             r.drawKitAlphaTest(k, a, d);
         },
         "TL_SPOTLIGHT_ALBEDO_ALPHA_TEST_POINT", false},
        {"colour filter",
         [](ACRenderer& r, TestKit& k, IDirect3DTexture9* a, IDirect3DTexture9*, dxut::Device& d) {
             r.drawKitColorFilter(k, a, d);
         },
         "TL_SPOTLIGHT_ALBEDO_COLOR_FILTER", false},
        {"subtractive colour filter",
         [](ACRenderer& r, TestKit& k, IDirect3DTexture9* a, IDirect3DTexture9*, dxut::Device& d) {
             r.drawKitSubColorFilter(k, a, d);
         },
         "SUB_COLOR_FILTER", false},
        {"subtractive filter",
         [](ACRenderer& r, TestKit& k, IDirect3DTexture9* a, IDirect3DTexture9*, dxut::Device& d) {
             r.drawKitSubFilter(k, a, d);
         },
         "SUB_FILTER", false},
        {"additive filter",
         [](ACRenderer& r, TestKit& k, IDirect3DTexture9* a, IDirect3DTexture9*, dxut::Device& d) {
             r.drawKitAddFilter(k, a, d);
         },
         "X_ADD_FILTER", false},
        {"additive colour filter",
         [](ACRenderer& r, TestKit& k, IDirect3DTexture9* a, IDirect3DTexture9*, dxut::Device& d) {
             r.drawKitAddColorFilter(k, a, d);
         },
         "ADD_COLOR_FILTER", false},
        {"HUD additive colour filter",
         [](ACRenderer& r, TestKit& k, IDirect3DTexture9* a, IDirect3DTexture9*, dxut::Device& d) {
             r.drawKitAddColorFilterHud(k, a, d);
         },
         "ADD_COLOR_FILTER", false},
        {"emit and spec",
         [](ACRenderer& r, TestKit& k, IDirect3DTexture9* a, IDirect3DTexture9* e, dxut::Device& d) {
             r.drawKitEmitSpec(k, a, e, d);
         },
         "TL_SPOTLIGHT_ALBEDO_EMIT_SPEC_POINT", true},
    };
    for (const Case& c : cases) {
        myDevice->clearRecord();
        c.draw(r, kit, myAlbedo, myEmit, device());
        ASSERT_EQ(myDevice->draws().size(), 1u) << c.name;
        const platform::RecordedDraw& draw = myDevice->draws()[0];
        // The UP call takes vertices and indices from the caller's memory, so a kit needs no
        // device buffers of its own.
        EXPECT_EQ(draw.myCall, "DrawIndexedPrimitiveUP") << c.name;
        EXPECT_EQ(draw.myTechnique, c.technique) << c.name;
        EXPECT_EQ(draw.texture("myAlbedo"), myAlbedo) << c.name;
        // The operations without an emit map must show null here, and not a map left over from an
        // earlier draw through the same effect.
        EXPECT_EQ(draw.texture("myEmit"), c.emit ? myEmit : nullptr) << c.name;
        EXPECT_EQ(draw.texture("myLocal"), nullptr) << c.name;
        const float* world = draw.value("myWorld");
        ASSERT_NE(world, nullptr);
        // Kit vertices are already in world space, so the world matrix is the identity: 1 in the
        // first element and no offset in the fourth row.
        EXPECT_EQ(world[0], 1.0f) << c.name;
        EXPECT_EQ(world[12], 0.0f) << c.name;
        // The kit is left for its owner to empty.
        EXPECT_EQ(kit.myMesh.numTriangles(), 2u) << c.name;
    }
}

TEST_F(ACEffectTest, TheHudColourFilterDrawsExactlyAsTheWorldOne) {
    ACRenderer r = renderer(0x3);
    TestKit kit(myDevice);
    r.drawKitAddColorFilter(kit, myAlbedo, device());
    // The record is not cleared between the two calls, so draw 0 is the world version and draw 1
    // the HUD version.
    r.drawKitAddColorFilterHud(kit, myAlbedo, device());
    ASSERT_EQ(myDevice->draws().size(), 2u);
    const platform::RecordedDraw& a = myDevice->draws()[0];
    const platform::RecordedDraw& b = myDevice->draws()[1];
    EXPECT_EQ(a.myTechnique, b.myTechnique);
    EXPECT_EQ(std::memcmp(&a.myState, &b.myState, sizeof a.myState), 0);
    // The sizes must agree before the loop, which uses one index for both lists.
    ASSERT_EQ(a.myParameters.size(), b.myParameters.size());
    for (std::size_t i = 0; i < a.myParameters.size(); ++i) {
        EXPECT_EQ(a.myParameters[i].myTexture, b.myParameters[i].myTexture) << a.myParameters[i].myName;
        EXPECT_EQ(
            std::memcmp(a.myParameters[i].myValues, b.myParameters[i].myValues, sizeof a.myParameters[i].myValues), 0)
            << a.myParameters[i].myName;
    }
}

// Materials and models through the renderer: which maps each operation keeps.
class ACRendererMaterials : public ACEffectTest {
protected:
    void SetUp() override {
        ACEffectTest::SetUp();
        myAlbedoObject.myTexture = myAlbedo;
        myEmitObject.myTexture = myEmit;
        myLocalObject.myTexture = myLocal;
        // The texture objects release what they hold in onDestroyDevice, and the base TearDown
        // releases the fixture's own pointers. Each needs its own reference, or the texture would
        // be released twice.
        myAlbedo->AddRef();
        myEmit->AddRef();
        myLocal->AddRef();
    }
    void TearDown() override {
        // The texture objects and meshes let go first, while the device and the fixture's own
        // references are still there.
        myAlbedoObject.onDestroyDevice();
        myEmitObject.onDestroyDevice();
        myLocalObject.onDestroyDevice();
        myMaterial.myMesh.onDestroyDevice();
        myModelMesh.onDestroyDevice();
        ACEffectTest::TearDown();
    }

    // The one draw of a flush: its technique, emit and local maps.
    const platform::RecordedDraw& flushOne(ACRenderer& r) {
        myDevice->clearRecord();
        r.flush(device());
        // A fatal assertion cannot be used in a function that returns a value. After a failure
        // with no draws the caller gets an empty draw, so its checks fail without reading past the
        // end of the list.
        EXPECT_EQ(myDevice->draws().size(), 1u);
        static const platform::RecordedDraw none{};
        return myDevice->draws().empty() ? none : myDevice->draws()[0];
    }

    void buildMaterialMesh() {
        dxut::soft::Mesh2<dwek::vc::BumpVertex> quad;
        dwek::vc::BumpVertex* v = quad.addQuad();
        for (int i = 0; i < 4; ++i) {
            v[i] = dwek::vc::BumpVertex{};
        }
        ASSERT_TRUE(myMaterial.myMesh.init(quad, dwek::vc::BumpVertex::DECLARATION, 0, myDevice));
        // The qualified name picks the init of HardMesh, which takes a soft mesh, rather than
        // whatever XHardMesh declares under that name.
        ASSERT_TRUE(myModelMesh.dxut::HardMesh::init(quad, dwek::vc::BumpVertex::DECLARATION, 0, myDevice));
    }

    dxut::Texture myAlbedoObject{"test/myAlbedo", "albedo"};
    dxut::Texture myEmitObject{"test/myEmit", "emit"};
    dxut::Texture myLocalObject{"test/myLocal", "local"};
    // The material takes its maps as albedo, emit, local, while queueStatic takes albedo, local,
    // emit. The pointer types match within each call, so a mix-up compiles and shows only in the
    // map checks.
    dwek::vc::ZoldeMaterial myMaterial{"door", "test/myMaterial", &myAlbedoObject, &myEmitObject, &myLocalObject};
    dwek::vc::XHardMesh myModelMesh{"test/myModel"};
};

TEST_F(ACRendererMaterials, AShakingDoorLosesItsGlowAndBumpKeepsTheLocalMap) {
    buildMaterialMesh();
    const float half = dwek::vc::DoorShake::SHAKE_RANGE.myValue * 0.5f;
    const core::Vec3f still{0, 0, 0};
    const core::Vec3f small{half * 0.9f, 0, 0};
    // The length is 0.8 * 1.414 = 1.13 times half. The small shake has the larger single axis at
    // 0.9 but stays below half in length, so the pair tells a test of length from a test per axis.
    const core::Vec3f large{half * 0.8f, half * 0.8f, 0};  // longer than half, though each axis is below
    struct Case {
        const char* name;
        const core::Vec3f* shake;
        std::uint32_t options;
        const char* technique;
        bool emit;
        bool local;
    };
    // The glow goes when the shake is longer than half the range, and this takes the emit map out
    // of both the technique name and the texture. The local map follows the bump bit and does not
    // care about the shake.
    const Case cases[] = {
        {"no shake", nullptr, 0x0, "TL_SPOTLIGHT_ALBEDO_EMIT", true, false},
        {"at rest", &still, 0x0, "TL_SPOTLIGHT_ALBEDO_EMIT", true, false},
        {"small shake", &small, 0x0, "TL_SPOTLIGHT_ALBEDO_EMIT", true, false},
        {"shaking hard", &large, 0x0, "TL_SPOTLIGHT_ALBEDO", false, false},
        {"shaking hard, bump", &large, 0x2, "TL_SPOTLIGHT_ALBEDO_LOCAL", false, true},
        {"no shake, bump and spec", nullptr, 0x3, "TL_SPOTLIGHT_ALBEDO_LOCAL_EMIT_SPEC", true, true},
    };
    for (const Case& c : cases) {
        ACRenderer r = renderer(c.options);
        r.drawMaterialAt(c.shake, {16.0f, 0.0f, 32.0f}, 1.5707964f, myMaterial);
        const platform::RecordedDraw& draw = flushOne(r);
        EXPECT_EQ(draw.myTechnique, c.technique) << c.name;
        EXPECT_EQ(draw.texture("myEmit"), c.emit ? myEmit : nullptr) << c.name;
        EXPECT_EQ(draw.texture("myLocal"), c.local ? myLocal : nullptr) << c.name;
        // Turned a quarter about the vertical, then moved: +x goes to -z.
        const float* world = draw.value("myWorld");
        ASSERT_NE(world, nullptr);
        // This is the z part of the turned x axis, minus the sine of 90 degrees. It is compared
        // with a tolerance because the angle is a rounded float.
        EXPECT_NEAR(world[2], -1.0f, 1e-6f) << c.name;
        // The position is exactly 16 for the shaken cases as well, so the shake vector decides the
        // glow here and is not added to the world matrix.
        EXPECT_EQ(world[12], 16.0f) << c.name;
        EXPECT_EQ(world[14], 32.0f) << c.name;
    }
}

TEST_F(ACRendererMaterials, EachOperationKeepsTheMapsItShould) {
    buildMaterialMesh();
    dwek::vc::BatchModel model;
    model.mesh = &myModelMesh;
    model.albedo = myAlbedo;
    model.emit = myEmit;
    model.local = myLocal;
    model.heat = 1.0f;
    const D3DXMATRIX world = translation(1, 2, 3);
    struct Case {
        const char* name;
        void (*draw)(ACRenderer&, const dwek::vc::ZoldeMaterial&, const dwek::vc::BatchModel&, const D3DXMATRIX&);
        std::uint32_t options;
        const char* technique;
        bool emit;
        bool local;
    };
    // The options are set so that a map is missing because of the operation and not because of a
    // flag. The model has a local map and bump is on, yet the map is left out. The additive model
    // has both bits set and still carries albedo alone.
    const Case cases[] = {
        {"level geometry",
         [](ACRenderer& r, const dwek::vc::ZoldeMaterial& m, const dwek::vc::BatchModel&, const D3DXMATRIX&) {
             r.drawMaterial(m);
         },
         0x2, "TL_SPOTLIGHT_ALBEDO_LOCAL_EMIT", true, true},
        {"shield, not emissive",
         [](ACRenderer& r, const dwek::vc::ZoldeMaterial& m, const dwek::vc::BatchModel&, const D3DXMATRIX& w) {
             r.drawMaterialTransformed(w, 1.0f, false, m);
         },
         0x0, "TL_SPOTLIGHT_ALBEDO", false, false},
        {"core, emissive",
         [](ACRenderer& r, const dwek::vc::ZoldeMaterial& m, const dwek::vc::BatchModel&, const D3DXMATRIX& w) {
             r.drawMaterialTransformed(w, 0.0f, true, m);
         },
         0x1, "TL_SPOTLIGHT_ALBEDO_EMIT_SPEC", true, false},
        {"model ignores its local map",
         [](ACRenderer& r, const dwek::vc::ZoldeMaterial&, const dwek::vc::BatchModel& b, const D3DXMATRIX& w) {
             r.drawModel(w, b);
         },
         0x2, "TL_SPOTLIGHT_ALBEDO_EMIT", true, false},
        {"additive model",
         [](ACRenderer& r, const dwek::vc::ZoldeMaterial&, const dwek::vc::BatchModel& b, const D3DXMATRIX& w) {
             r.drawModelAdditive(w, b);
         },
         0x3, "X_ADD_FILTER", false, false},
    };
    for (const Case& c : cases) {
        ACRenderer r = renderer(c.options);
        c.draw(r, myMaterial, model, world);
        const platform::RecordedDraw& draw = flushOne(r);
        EXPECT_EQ(draw.myTechnique, c.technique) << c.name;
        EXPECT_EQ(draw.texture("myAlbedo"), myAlbedo) << c.name;
        EXPECT_EQ(draw.texture("myEmit"), c.emit ? myEmit : nullptr) << c.name;
        EXPECT_EQ(draw.texture("myLocal"), c.local ? myLocal : nullptr) << c.name;
    }

    // Models without a mesh are not queued at all.
    ACRenderer r = renderer(0x3);
    // The copy keeps all its textures, so the missing mesh is the one reason for it to be turned
    // away.
    dwek::vc::BatchModel empty = model;
    empty.mesh = nullptr;
    r.drawModel(world, empty);
    r.drawModelAdditive(world, empty);
    myDevice->clearRecord();
    // flushOne expects exactly one draw, so the flush is called directly. An item queued without a
    // mesh would still cause a technique switch, which is why the switches are checked.
    r.flush(device());
    EXPECT_TRUE(techniquesSet(*myDevice).empty());
}

TEST_F(ACRendererMaterials, AMaterialWithoutAlbedoDrawsWithTheUntexturedSpotlight) {
    buildMaterialMesh();
    // The material points at the texture object, so it finds the null texture at the time of the
    // draw and needs no rebuilding.
    myAlbedoObject.onDestroyDevice();
    ASSERT_EQ(myAlbedoObject.myTexture, nullptr);
    for (std::uint32_t options : {0x0u, 0x1u}) {
        ACRenderer r = renderer(options);
        r.drawMaterial(myMaterial);
        const platform::RecordedDraw& draw = flushOne(r);
        EXPECT_EQ(draw.myTechnique, options ? "_T_SPOTLIGHT_SPEC" : "_T_SPOTLIGHT");
        // The technique name no longer mentions emit, but the map is still handed over with the
        // item.
        EXPECT_EQ(draw.texture("myEmit"), myEmit);
    }
}

TEST_F(ACRendererMaterials, BeastsQueueUnderTheBlendTechniqueOfTheSpecFlag) {
    for (bool spec : {false, true}) {
        ACRenderer r = renderer(spec ? 0x1 : 0x0);
        // The frame numbers 1 and 2 are both valid for the three frames of the beast, so the draw
        // cannot be refused on their account.
        r.drawBlendMesh(translation(0, 0, 5), myBeast, {1, 2, 0.5f}, myAlbedo);
        const platform::RecordedDraw& draw = flushOne(r);
        EXPECT_EQ(draw.myTechnique, spec ? "TL_BLENDMESH_SPOTLIGHT_SPEC" : "TL_BLENDMESH_SPOTLIGHT");
        EXPECT_EQ(draw.texture("myAlbedo"), myAlbedo);
        EXPECT_EQ(draw.texture("myEmit"), nullptr);
    }
}

// Batches the effect cannot draw: skipped with one line each, never drawn
// with whatever program was selected before, and still emptied.
TEST_F(ACEffectTest, ATechniqueTheEffectLacksIsSkippedAndReportedOnce) {
    // This source declares a single technique, so each other name asked for below is unknown to
    // the effect.
    myFiles.myFiles["ac.fx"] = R"(
float4x4 myWorld;
float4x4 myWorldViewProjection;
texture myAlbedo;
glsl { vec4 vs() { return myWorldViewProjection * dwek_Position; } vec4 ps() { return vec4(1.0); } }
technique TL_SPOTLIGHT_ALBEDO { pass { VertexShader = vs; PixelShader = ps; } }
)";
    // Compiles again over the effect that SetUp made, as after a change of the file. The log
    // capture starts afterwards, so it holds only lines from the frames.
    ASSERT_TRUE(myEffect.onCreateDevice(myDevice));
    dwektest::LogCapture log;
    const D3DXMATRIX world = translation(0, 0, 0);
    TestKit kit(myDevice);
    // Three frames with three undrawable requests each make nine misses. Just three lines are
    // expected, so a report is remembered per technique and lasts across frames.
    for (int frame = 0; frame < 3; ++frame) {
        myDevice->clearRecord();
        myEffect.queueStatic(true, false, world, myAlbedo, nullptr, nullptr, &myMesh);
        myEffect.queueStatic(true, false, world, myAlbedo, nullptr, myEmit, &myMesh);
        myEffect.queueBlendMesh(true, false, world, myAlbedo, myBeast, {0, 1, 0.5f});
        myEffect.flush(myCamera, device());
        // This call bypasses the queues, so it checks that an immediate draw applies the same rule
        // as a flush.
        myEffect.renderSoft(ACEffect::SUB_FILTER, myCamera, kit, myAlbedo, nullptr, device());
        EXPECT_EQ(drawTechniques(*myDevice), std::vector<std::string>{"TL_SPOTLIGHT_ALBEDO"}) << frame;
    }
    EXPECT_EQ(log.countContaining("TL_SPOTLIGHT_ALBEDO_EMIT"), 1u);
    EXPECT_EQ(log.countContaining("TL_BLENDMESH_SPOTLIGHT"), 1u);
    EXPECT_EQ(log.countContaining("SUB_FILTER"), 1u);
    EXPECT_EQ(log.lines().size(), 3u);
    for (const auto& entry : myEffect.myStaticQueues) {
        EXPECT_TRUE(entry.second.empty()) << entry.first;
    }
    for (const auto& entry : myEffect.myBlendQueues) {
        EXPECT_TRUE(entry.second.empty()) << entry.first;
    }
}

TEST_F(ACEffectTest, AnEffectThatFailedToCompileDrawsNothing) {
    // The block is never closed, so the compile fails. The effect from SetUp must be dropped as
    // well, and not kept in use with the old source.
    myFiles.myFiles["ac.fx"] = "technique {";
    EXPECT_FALSE(myEffect.onCreateDevice(myDevice));
    ASSERT_EQ(myEffect.myEffect, nullptr);
    dwektest::LogCapture log;
    ACRenderer r = renderer(0x3);
    TestKit kit(myDevice);
    const D3DXMATRIX world = translation(0, 0, 0);
    // The calls are made as usual, since the renderer is not told that the effect is missing. The
    // flush must still empty the queues, or they would grow with each frame.
    for (int frame = 0; frame < 2; ++frame) {
        r.drawBlendMesh(world, myBeast, {0, 1, 0.5f}, myAlbedo);
        myEffect.queueStatic(true, false, world, myAlbedo, nullptr, nullptr, &myMesh);
        r.flush(device());
        r.drawKitAddFilter(kit, myAlbedo, device());
    }
    EXPECT_TRUE(myDevice->draws().empty());
    // One line covers both frames and each kind of draw. With no effect at all, the report is made
    // for the effect and not for each technique.
    EXPECT_EQ(log.lines().size(), 1u);
    for (const auto& entry : myEffect.myStaticQueues) {
        EXPECT_TRUE(entry.second.empty()) << entry.first;
    }
    for (const auto& entry : myEffect.myBlendQueues) {
        EXPECT_TRUE(entry.second.empty()) << entry.first;
    }
}

TEST_F(ACEffectTest, ABeastWithoutTheFramesAskedForIsSkippedAndReportedOnce) {
    dwektest::LogCapture log;
    const D3DXMATRIX world = translation(0, 0, 0);
    struct Case {
        const char* name;
        dwek::vc::BlendFrames frames;
        bool drawn;
    };
    // The beast has frames 0 to 2. Going from 2 to 1 is fine, as the order of the two does not
    // matter. Frame 3 is the first past the end, and the last row shows that the target frame is
    // checked as well as the source.
    const Case cases[] = {
        {"last frames", {2, 1, 0.5f}, true},
        {"from past the end", {3, 0, 0.5f}, false},
        {"to past the end", {0, 7, 0.5f}, false},
    };
    for (const Case& c : cases) {
        myDevice->clearRecord();
        myEffect.queueBlendMesh(true, false, world, myAlbedo, myBeast, c.frames);
        myEffect.flush(myCamera, device());
        EXPECT_EQ(myDevice->draws().size(), c.drawn ? 1u : 0u) << c.name;
    }
    // An emptied mesh has no frames at all.
    myBeast.onDestroyDevice();
    myDevice->clearRecord();
    myEffect.queueBlendMesh(true, false, world, myAlbedo, myBeast, {0, 0, 0.0f});
    myEffect.flush(myCamera, device());
    EXPECT_TRUE(myDevice->draws().empty());
    // Three requests were refused, two in the loop and one after the mesh was emptied, and they
    // share one line. The report is kept per mesh and not per pair of frames.
    EXPECT_EQ(log.countContaining("test/myBeast"), 1u);
    EXPECT_TRUE(myEffect.myBlendQueues[ACEffect::TL_BLENDMESH_SPOTLIGHT].empty());
}

}  // namespace
