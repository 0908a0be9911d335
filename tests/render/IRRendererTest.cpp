// The infravision effect and renderer on the recording device: the items
// each operation queues, the batch order of a flush, the soft draws, the
// frame parameters, and batches the effect cannot draw.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "blendmesh/MeshUV1.h"
#include "blendmesh/native/Data.h"
#include "dxut/Device.h"
#include "dxut/Texture.h"
#include "model/Character.h"
#include "model/Hero.h"
#include "support/LogCapture.h"
#include "tests/gfx/RecordingFixture.h"
#include "tests/render/EffectFiles.h"
#include "tests/render/MeshFileWriter.h"
#include "vc/render/Camera.h"
#include "vc/render/DoorShake.h"
#include "vc/render/IREffect.h"
#include "vc/render/IRRenderer.h"
#include "vc/render/MeshKit.h"
#include "vc/render/XHardMesh.h"
#include "vc/world/BumpVertex.h"
#include "vc/world/ZoldeMaterial.h"

namespace {

using dwek::vc::IREffect;
using dwek::vc::IRRenderer;

// A blend mesh file of one triangle and two frames, 8-byte vertex records.
std::string blendMeshFile() {
    // The header gives two frames, three vertices, one triangle and 8 bytes for a vertex record.
    std::string b = "nbm1";
    for (std::uint32_t v : {2u, 3u, 1u, 8u}) {
        rendertest::appendU32(b, v);
    }
    // The three records of 8 bytes, all zero, since these tests do not look at their content.
    b.append(24, '\0');
    for (std::uint32_t i = 0; i < 3; ++i) {
        rendertest::appendU32(b, i);
    }
    // Two frames of three vertices, each with a position and a normal of 12 bytes.
    b.append(2 * 3 * 24, '\0');
    return b;
}

// Fixture with one of everything the renderer draws: a static mesh, a beast, a kit and a level
// material, all on a device that records its calls. Tests read the technique, parameters and
// textures of a draw back from that record.
class IRRendererTest : public gfxtest::RecordingFixture {
protected:
    void SetUp() override {
        RecordingFixture::SetUp();
        // The real effect source, so the technique names are checked against what the effect file
        // defines.
        myFiles.myFiles["ir.fx"] = rendertest::effectSource("ir.fx");
        myFiles.myFiles["models/box.mesh"] = rendertest::meshFile({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, 32, {0, 1, 2});
        myFiles.myFiles["models/alien.blendmesh"] = blendMeshFile();
        ASSERT_TRUE(myEffect.onCreateDevice(myDevice));
        ASSERT_TRUE(myModel.init("models/box.mesh", myDevice));
        // Needed just until the mesh has been created from it, so a local is enough.
        blendmesh::native::Data data;
        ASSERT_TRUE(data.read("models/alien.blendmesh"));
        ASSERT_TRUE(myBeast.createVertexDeclaration(myDevice));
        ASSERT_TRUE(myBeast.create(data, myDevice));
        ASSERT_TRUE(myKit.onCreateDevice(myDevice));
        // One quad, which makes the two triangles that the kit draws are expected to show.
        myKit.myMesh.addQuad();
        myAlbedo = texture();
        myEmit = texture();
        // These textures have no asset name and load no file. The handle is put in directly, and
        // onDestroyDevice gives it back in TearDown.
        myMaterialAlbedo.myTexture = texture();
        myMaterialEmit.myTexture = texture();
        dxut::soft::Mesh2<dwek::vc::BumpVertex> faces;
        faces.addQuad();
        ASSERT_TRUE(myMaterial.myMesh.init(faces, dwek::vc::BumpVertex::DECLARATION, 0, myDevice));
        D3DXMatrixIdentity(&myWorld);
        // Last, so that the calls of the set-up do not count as draws or techniques of a test.
        myDevice->clearRecord();
    }
    void TearDown() override {
        // These two are bare pointers whose reference the fixture owns; the rest lets go through
        // its own onDestroyDevice, all before the base fixture is torn down.
        myAlbedo->Release();
        myEmit->Release();
        myMaterial.myMesh.onDestroyDevice();
        myMaterialAlbedo.onDestroyDevice();
        myMaterialEmit.onDestroyDevice();
        myKit.onDestroyDevice();
        myBeast.onDestroyDevice();
        myModel.onDestroyDevice();
        myEffect.onDestroyDevice();
        RecordingFixture::TearDown();
    }

    IDirect3DTexture9* texture() {
        // The caller owns the reference that is returned. EXPECT is used because ASSERT cannot
        // stand in a function that returns a value.
        IDirect3DTexture9* t = nullptr;
        EXPECT_EQ(myDevice->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t, nullptr), S_OK);
        return t;
    }

    // The techniques selected, in order.
    std::vector<std::string> techniques() const {
        std::vector<std::string> out;
        const std::string prefix = "Effect::SetTechnique(";
        for (const std::string& call : myDevice->calls()) {
            if (call.compare(0, prefix.size(), prefix) == 0) {
                // Cuts off the prefix and the closing bracket: "Effect::SetTechnique(TECH_STATIC)"
                // has 33 characters, of which 21 are prefix, leaving the 11 of the name.
                out.push_back(call.substr(prefix.size(), call.size() - prefix.size() - 1));
            }
        }
        return out;
    }

    core::PitchYaw myLook{0.0f, 0.0f};
    dwek::vc::CullStats myStats;
    // Declared after the orientation and the counters it refers to. The eye position comes back as
    // the viewpoint in the frame parameter test.
    dwek::vc::Camera myCamera{{8.0f, 6.0f, 8.0f}, {4.0f / 3.0f, 0.5f, 528.0f, 1.5707964f}, myLook, myStats};
    IREffect myEffect{"view/myAssets/myIREffect"};
    dwek::vc::XHardMesh myModel{"view/box"};
    blendmesh::MeshUV1 myBeast{"view/beast"};
    dwek::vc::MeshKit<dwek::vc::XSoftMesh, dxut::vf::posnormuv3::Vertex> myKit{"view/myX"};
    dxut::Texture myMaterialAlbedo{"view/albedo", nullptr};
    dxut::Texture myMaterialEmit{"view/emit", nullptr};
    // Built before SetUp fills the two textures, and the draws still find them, because the
    // material goes through these addresses. Both textures must therefore be declared before it.
    dwek::vc::ZoldeMaterial myMaterial{"wall", "view/wall", &myMaterialAlbedo, &myMaterialEmit, nullptr};
    IDirect3DTexture9* myAlbedo = nullptr;
    IDirect3DTexture9* myEmit = nullptr;
    D3DXMATRIX myWorld;
    // Created before there is a device, so a test that draws must first put the current one in.
    dxut::Device myFrame{nullptr, nullptr};
};

bool hasTexture(const platform::RecordedDraw& draw, const char* parameter) {
    return draw.texture(parameter) != nullptr;
}

// Queues one item per case, flushes, and checks the single draw that comes out. Models without an
// albedo take the plain technique, those with one the textured technique, and a model without a
// mesh draws nothing.
TEST_F(IRRendererTest, EachQueuedOperationDrawsItsItemWithItsCoolnessAndTextures) {
    myFrame.myDevice = myDevice;
    // A shaking door loses its emissive light once the shake passes half its range. The two
    // offsets stand 1 percent to either side of that limit.
    const float half = dwek::vc::DoorShake::SHAKE_RANGE.myValue * 0.5f;
    const core::Vec3f hard{half * 1.01f, 0.0f, 0.0f};
    const core::Vec3f soft{0.0f, half * 0.99f, 0.0f};
    const core::Vec3f at{16.0f, 0.0f, 32.0f};
    struct Case {
        const char* name;
        std::function<void(IRRenderer&)> draw;
        const char* technique;  // null: nothing drawn
        // Expected coolness, which is one minus the heat: heat 0.3 gives 0.7 and heat 1 gives 0.
        // Level materials and doors count as fully cold, and the additive model is cold whatever
        // heat it is given.
        float v;
        bool albedo;
        bool emit;
    };
    const Case cases[] = {
        {"warm model with albedo",
         [&](IRRenderer& r) {
             r.drawModel(myWorld, {&myModel, 0.3f, myAlbedo, myEmit, nullptr});
         },
         IREffect::TECH_STATIC_SPEC, 0.7f, true, true},
        {"hot model without albedo",
         [&](IRRenderer& r) {
             r.drawModel(myWorld, {&myModel, 1.0f, nullptr, nullptr, nullptr});
         },
         IREffect::TECH_STATIC, 0.0f, false, false},
        {"model without mesh",
         [&](IRRenderer& r) {
             r.drawModel(myWorld, {nullptr, 1.0f, myAlbedo, nullptr, nullptr});
         },
         nullptr, 0, false, false},
        {"additive model is a cold decal without emit",
         [&](IRRenderer& r) {
             r.drawModelAdditive(myWorld, {&myModel, 0.8f, myAlbedo, myEmit, nullptr});
         },
         IREffect::TECH_STATIC_DECAL, 1.0f, true, false},
        {"level material", [&](IRRenderer& r) { r.drawMaterial(myMaterial); }, IREffect::TECH_STATIC_SPEC, 1.0f, true,
         true},
        {"door at rest", [&](IRRenderer& r) { r.drawMaterialAt(nullptr, at, 1.0f, myMaterial); },
         IREffect::TECH_STATIC_SPEC, 1.0f, true, true},
        {"door shaking just under half the range",
         [&](IRRenderer& r) { r.drawMaterialAt(&soft, at, 1.0f, myMaterial); }, IREffect::TECH_STATIC_SPEC, 1.0f, true,
         true},
        {"door shaking past half the range", [&](IRRenderer& r) { r.drawMaterialAt(&hard, at, 1.0f, myMaterial); },
         IREffect::TECH_STATIC_SPEC, 1.0f, true, false},
        {"shield, not emissive", [&](IRRenderer& r) { r.drawMaterialTransformed(myWorld, 0.25f, false, myMaterial); },
         IREffect::TECH_STATIC_SPEC, 0.75f, true, false},
        {"core, emissive", [&](IRRenderer& r) { r.drawMaterialTransformed(myWorld, 0.25f, true, myMaterial); },
         IREffect::TECH_STATIC_SPEC, 0.75f, true, true},
        {"beast ignores its skin",
         [&](IRRenderer& r) {
             r.drawBlendMesh(myWorld, myBeast, {0, 1, 0.5f}, myAlbedo);
         },
         IREffect::TECH_BLENDMESH, 0.0f, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        myDevice->clearRecord();
        // A new renderer for each case, so no item of the case before can be waiting in its
        // queues.
        IRRenderer renderer(&myCamera, &myEffect);
        c.draw(renderer);
        // The operations above merely queue; the draw is recorded here.
        renderer.flush(myFrame);
        if (!c.technique) {
            EXPECT_TRUE(myDevice->draws().empty());
            continue;
        }
        ASSERT_EQ(myDevice->draws().size(), 1u);
        const platform::RecordedDraw& draw = myDevice->draws()[0];
        EXPECT_EQ(draw.myTechnique, c.technique);
        ASSERT_NE(draw.value("myV"), nullptr);
        EXPECT_FLOAT_EQ(draw.value("myV")[0], c.v);
        // Tested both ways, as the effect is shared by all cases: a texture left set by the one
        // before would fail here.
        EXPECT_EQ(hasTexture(draw, "myAlbedo"), c.albedo);
        EXPECT_EQ(hasTexture(draw, "myEmit"), c.emit);
    }
}

TEST_F(IRRendererTest, DoorsTurnAndMoveIntoPlace) {
    myFrame.myDevice = myDevice;
    IRRenderer renderer(&myCamera, &myEffect);
    renderer.drawMaterialAt(nullptr, {16.0f, 2.0f, 32.0f}, 1.5707964f, myMaterial);
    renderer.flush(myFrame);
    ASSERT_EQ(myDevice->draws().size(), 1u);
    // Sixteen floats, row after row, with the translation at 12, 13 and 14.
    const float* world = myDevice->draws()[0].value("myWorld");
    ASSERT_NE(world, nullptr);
    // A quarter turn takes +x to -z (row vectors: the first row is x's image),
    // then the translation in the last row.
    const float expected[16] = {0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 16, 2, 32, 1};
    // The cosine of a float quarter turn is not exactly 0, so the entries are compared with a
    // small tolerance.
    for (int i = 0; i < 16; ++i) {
        EXPECT_NEAR(world[i], expected[i], 1e-6f) << i;
    }
}

TEST_F(IRRendererTest, FlushDrawsPlainThenDecalThenTexturedThenBeastsAndEmptiesTheQueues) {
    myFrame.myDevice = myDevice;
    IRRenderer renderer(&myCamera, &myEffect);
    // Queued in exactly the reverse of the expected order, so the order seen below must come from
    // the flush and not from the calls.
    renderer.drawBlendMesh(myWorld, myBeast, {1, 0, 0.25f}, nullptr);
    renderer.drawModel(myWorld, {&myModel, 0.0f, myAlbedo, nullptr, nullptr});
    renderer.drawModelAdditive(myWorld, {&myModel, 0.0f, myAlbedo, nullptr, nullptr});
    renderer.drawModel(myWorld, {&myModel, 0.0f, nullptr, nullptr, nullptr});
    renderer.flush(myFrame);
    // One selection per batch, in drawing order: a technique set again for the same batch would
    // make the list longer.
    EXPECT_EQ(techniques(), (std::vector<std::string>{IREffect::TECH_STATIC, IREffect::TECH_STATIC_DECAL,
                                                      IREffect::TECH_STATIC_SPEC, IREffect::TECH_BLENDMESH}));
    ASSERT_EQ(myDevice->draws().size(), 4u);
    const platform::RecordedDraw& beast = myDevice->draws()[3];
    EXPECT_EQ(beast.myCall, "DrawIndexedPrimitive");
    EXPECT_EQ(beast.myPrimitives, 1u);
    ASSERT_NE(beast.value("myBlend"), nullptr);
    // The third value of the blend reaches the shader as it was given, here 0.25.
    EXPECT_FLOAT_EQ(beast.value("myBlend")[0], 0.25f);

    myDevice->clearRecord();
    // A second flush finds empty queues: it must neither draw nor select a technique.
    renderer.flush(myFrame);
    EXPECT_TRUE(techniques().empty());
    EXPECT_TRUE(myDevice->draws().empty());

    // Beasts alone: only their technique is selected.
    renderer.drawBlendMesh(myWorld, myBeast, {0, 1, 0.5f}, nullptr);
    renderer.drawBlendMesh(myWorld, myBeast, {1, 1, 0.0f}, nullptr);
    renderer.flush(myFrame);
    EXPECT_EQ(techniques(), (std::vector<std::string>{IREffect::TECH_BLENDMESH}));
    // Two beasts share one selected technique but are drawn one by one, since each has its own
    // frames and weight.
    EXPECT_EQ(myDevice->draws().size(), 2u);
}

TEST_F(IRRendererTest, KitDrawsUseTheirTechniqueAndCoolnessAtOnce) {
    myFrame.myDevice = myDevice;
    using Draw = std::function<void(IRRenderer&)>;
    struct Case {
        const char* name;
        Draw draw;
        const char* technique;
        float v;
        bool emit;
    };
    // Several kits share a technique and differ in coolness alone: blood and lazor hits are both
    // plain decals, but blood is drawn cold with 1 and the hits hot with 0. The door panels alone
    // carry an emissive texture.
    const Case cases[] = {
        {"gibs", [&](IRRenderer& r) { r.drawKitAlphaTest(myKit, myAlbedo, myFrame); }, IREffect::TECH_ALPHA_TEST, 0.0f,
         false},
        {"smoke", [&](IRRenderer& r) { r.drawKitColorFilter(myKit, myAlbedo, myFrame); },
         IREffect::TECH_STATIC_DECAL_ALPHA, 0.0f, false},
        {"weapon marks", [&](IRRenderer& r) { r.drawKitSubColorFilter(myKit, myAlbedo, myFrame); },
         IREffect::TECH_STATIC_DECAL_COLORED, 0.0f, false},
        {"blood", [&](IRRenderer& r) { r.drawKitSubFilter(myKit, myAlbedo, myFrame); }, IREffect::TECH_STATIC_DECAL,
         1.0f, false},
        {"lazor hits", [&](IRRenderer& r) { r.drawKitAddFilter(myKit, myAlbedo, myFrame); },
         IREffect::TECH_STATIC_DECAL, 0.0f, false},
        {"world texts", [&](IRRenderer& r) { r.drawKitAddColorFilter(myKit, myAlbedo, myFrame); },
         IREffect::TECH_STATIC_DECAL_ALPHA, 0.0f, false},
        {"ammo counter", [&](IRRenderer& r) { r.drawKitAddColorFilterHud(myKit, myAlbedo, myFrame); },
         IREffect::TECH_STATIC_DECAL_ALPHA, 0.0f, false},
        {"door panels", [&](IRRenderer& r) { r.drawKitEmitSpec(myKit, myAlbedo, myEmit, myFrame); },
         IREffect::TECH_STATIC_SPEC, 1.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        myDevice->clearRecord();
        IRRenderer renderer(&myCamera, &myEffect);
        // No flush follows: a kit draw reaches the device during the call itself.
        c.draw(renderer);
        ASSERT_EQ(myDevice->draws().size(), 1u);
        const platform::RecordedDraw& draw = myDevice->draws()[0];
        // The UP form reads vertices and indices straight from memory during the call, so the
        // caller may clear or refill the kit afterwards.
        EXPECT_EQ(draw.myCall, "DrawIndexedPrimitiveUP");
        EXPECT_EQ(draw.myPrimitives, 2u);
        EXPECT_EQ(draw.myTechnique, c.technique);
        ASSERT_NE(draw.value("myV"), nullptr);
        EXPECT_FLOAT_EQ(draw.value("myV")[0], c.v);
        EXPECT_TRUE(hasTexture(draw, "myAlbedo"));
        EXPECT_EQ(hasTexture(draw, "myEmit"), c.emit);
        // Identity world: the kit holds world positions.
        EXPECT_FLOAT_EQ(draw.value("myWorld")[0], 1.0f);
        // First entry of the translation row, 0 for an identity matrix.
        EXPECT_FLOAT_EQ(draw.value("myWorld")[12], 0.0f);
        // The kit is the caller's to empty.
        EXPECT_EQ(myKit.myMesh.numTriangles(), 2u);
    }
}

TEST_F(IRRendererTest, FrameParametersFollowTheSpotlightColour) {
    myFrame.myDevice = myDevice;
    struct Case {
        const char* name;
        float colour[4];
        float modulator[4];
    };
    // The modulator is half the colour in all four channels, alpha included, and it is not held to
    // 1: the muzzle flash of 50 arrives as 25.
    const Case cases[] = {
        {"lamp", {3.0f, 1.5f, 1.5f, 1.0f}, {1.5f, 0.75f, 0.75f, 0.5f}},
        {"muzzle flash", {50.0f, 25.0f, 12.5f, 1.0f}, {25.0f, 12.5f, 6.25f, 0.5f}},
        {"dark", {0.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f}},
    };
    // The test's own reference, kept over all cases and given back at the end.
    IDirect3DTexture9* heat = texture();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        myDevice->clearRecord();
        // Comes before the flush, whose draw must carry these values; the fixture itself sets no
        // frame parameters.
        myEffect.setFrame(myCamera, c.colour, heat);
        IRRenderer renderer(&myCamera, &myEffect);
        renderer.drawModel(myWorld, {&myModel, 0.0f, nullptr, nullptr, nullptr});
        renderer.flush(myFrame);
        ASSERT_EQ(myDevice->draws().size(), 1u);
        const platform::RecordedDraw& draw = myDevice->draws()[0];
        for (int i = 0; i < 4; ++i) {
            EXPECT_FLOAT_EQ(draw.value("myAlbedoModulator")[i], c.modulator[i]) << i;
        }
        EXPECT_FLOAT_EQ(draw.value("myMaxDistance")[0], 48.0f);
        // The viewpoint is the eye of the fixture's camera.
        EXPECT_FLOAT_EQ(draw.value("myViewpoint")[0], 8.0f);
        EXPECT_FLOAT_EQ(draw.value("myViewpoint")[1], 6.0f);
        EXPECT_FLOAT_EQ(draw.value("myViewpoint")[2], 8.0f);
        EXPECT_EQ(draw.texture("myHeat"), heat);
    }
    heat->Release();
}

// Draws with an effect that lacks a technique and then with one that did not compile. In both
// cases the batch is dropped with one log line, and nothing is drawn with whatever technique was
// selected before.
TEST_F(IRRendererTest, ABatchTheEffectCannotDrawIsSkippedWithOneLineNeverWithTheLastProgram) {
    myFrame.myDevice = myDevice;
    // An effect that lacks the textured technique.
    myFiles.myFiles["ir.fx"] = R"(
float4x4 myWorld;
float4x4 myWorldViewProjection;
float myV;
texture myAlbedo;
texture myEmit;
glsl { vec4 vs() { return myWorldViewProjection * dwek_Position; } vec4 ps() { return vec4(myV); } }
technique TECH_STATIC { pass { VertexShader = vs; PixelShader = ps; } }
)";
    IREffect partial("view/partial");
    // A missing technique does not make the creation fail; it is noticed when a batch asks for it.
    // The fixture's own effect was compiled earlier and is not touched by the new file.
    ASSERT_TRUE(partial.onCreateDevice(myDevice));
    {
        // The block ends this capture before another one is started further down.
        dwektest::LogCapture log;
        IRRenderer renderer(&myCamera, &partial);
        renderer.drawModel(myWorld, {&myModel, 0.0f, nullptr, nullptr, nullptr});
        renderer.drawModel(myWorld, {&myModel, 0.0f, myAlbedo, nullptr, nullptr});
        // Two items in the textured batch, yet one line is expected: the report is per batch, not
        // per item.
        renderer.drawModel(myWorld, {&myModel, 0.0f, myAlbedo, nullptr, nullptr});
        renderer.flush(myFrame);
        ASSERT_EQ(myDevice->draws().size(), 1u);
        EXPECT_EQ(myDevice->draws()[0].myTechnique, IREffect::TECH_STATIC);
        EXPECT_EQ(log.lines(), (std::vector<std::string>{"ERROR: dwek::vc::IREffect::flush(): view/partial has no "
                                                         "technique TECH_STATIC_SPEC, skipped"}));
        // The skipped items are gone too.
        renderer.flush(myFrame);
        // Draws at once and needs the same missing technique, so it adds the second log line. The
        // empty flush before it added none.
        renderer.drawKitEmitSpec(myKit, myAlbedo, myEmit, myFrame);
        EXPECT_EQ(myDevice->draws().size(), 1u);
        EXPECT_EQ(log.lines().size(), 2u);
    }
    partial.onDestroyDevice();

    // No compiled effect at all: nothing is drawn, one line per batch.
    myFiles.myFiles.erase("ir.fx");
    IREffect missing("view/missing");
    // After the failure the object can still be used: the calls below go through it and just
    // report what they skip.
    EXPECT_FALSE(missing.onCreateDevice(myDevice));
    myDevice->clearRecord();
    dwektest::LogCapture log;
    IRRenderer renderer(&myCamera, &missing);
    const float colour[4] = {1, 1, 1, 1};
    // Must pass silently without a compiled effect, as the exact list of log lines below has no
    // entry for it.
    missing.setFrame(myCamera, colour, nullptr);
    renderer.drawModel(myWorld, {&myModel, 0.0f, nullptr, nullptr, nullptr});
    renderer.drawBlendMesh(myWorld, myBeast, {0, 1, 0.5f}, nullptr);
    // Reports the two batches that hold items; the empty ones stay silent. The kit draw after it
    // goes through renderSoft and gives the third line.
    renderer.flush(myFrame);
    renderer.drawKitAlphaTest(myKit, myAlbedo, myFrame);
    EXPECT_TRUE(myDevice->draws().empty());
    EXPECT_EQ(log.lines(),
              (std::vector<std::string>{
                  "ERROR: dwek::vc::IREffect::flush(): view/missing has no compiled effect, TECH_STATIC skipped",
                  "ERROR: dwek::vc::IREffect::flush(): view/missing has no compiled effect, TECH_BLENDMESH skipped",
                  "ERROR: dwek::vc::IREffect::renderSoft(): view/missing has no compiled effect, TECH_ALPHA_TEST "
                  "skipped"}));
}

// The hero's switch must be on in any case. Beyond that, one of four installed bits is enough, or
// the setting that grants every upgrade, which works without a character too.
TEST(InfravisionChoice, NeedsTheHerosSwitchAndAnUpgradeOrEveryUpgrade) {
    struct Case {
        const char* name;
        std::uint32_t flags;
        bool character;
        std::uint32_t installed;
        bool maxInstall;
        bool infravision;
    };
    const std::uint32_t on = dwek::model::Hero::FLAG_INFRAVISION;
    // The upgrades that count are bits 27 to 30, together 0x78000000. The third case sets all the
    // other bits and still fails, while bits 27 and 30 alone, the two ends of the range, succeed.
    const Case cases[] = {
        {"switched off, every upgrade", 0, true, 0xFFFFFFFFu, true, false},
        {"melee only", dwek::model::Hero::FLAG_MELEE, true, 0x78000000u, false, false},
        {"switched on, no upgrade", on, true, 0x07FFFFFFu | 0x80000000u, false, false},
        {"switched on, first upgrade", on, true, 1u << 27, false, true},
        {"switched on, last upgrade", on, true, 1u << 30, false, true},
        {"switched on, every upgrade granted", on, true, 0, true, true},
        {"switched on, no character", on, false, 0, false, false},
        {"switched on, no character, every upgrade granted", on, false, 0, true, true},
    };
    // The setting is global, so it is put back after the loop. The loop uses EXPECT, which does
    // not leave the test, so a failed case still gets there.
    const bool saved = dwek::model::Character::MAX_INSTALL.myValue;
    for (const Case& c : cases) {
        dwek::model::Character character;
        character.myInstalledBits = c.installed;
        dwek::model::Hero hero;
        hero.myFlags = c.flags;
        // A hero without a character is allowed; the null pointer then counts as having no
        // upgrades installed.
        hero.myCharacter = c.character ? &character : nullptr;
        dwek::model::Character::MAX_INSTALL.myValue = c.maxInstall;
        EXPECT_EQ(dwek::vc::useInfravision(hero), c.infravision) << c.name;
    }
    dwek::model::Character::MAX_INSTALL.myValue = saved;
}

}  // namespace
