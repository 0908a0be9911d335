// The frame composite and the infravision look on the OpenGL device: the
// scene comes out upright and tinted as asked, a target too small to exist
// raises no GL error, and an infravision scene is written to a picture.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "blendmesh/MeshUV1.h"
#include "blendmesh/native/Data.h"
#include "dxut/D3DResource.h"
#include "dxut/Device.h"
#include "model/State.h"
#include "platform/d3d9/WindowedParameters.h"
#include "playerfiles/UserFolder.h"
#include "support/TempDir.h"
#include "tests/gfx/GfxFixture.h"
#include "tests/gfx/MemoryFs.h"
#include "tests/gfx/PngBytes.h"
#include "tests/render/EffectFiles.h"
#include "tests/render/MeshFileWriter.h"
#include "vc/render/Camera.h"
#include "vc/render/IREffect.h"
#include "vc/render/IRRenderer.h"
#include "vc/render/View.h"
#include "vc/render/XHardMesh.h"

namespace {

using dwek::vc::Settings;

// Fixture that builds a view on the GL device with the assets the composite needs: the screen
// effect with its quad and the raster. Files come from memory, so a test can swap a picture and
// create the texture again. Anything else a test draws with, it must create itself.
class CompositeGlTest : public gfxtest::GfxFixture {
protected:
    void SetUp() override {
        GfxFixture::SetUp();
        // The effect sources must be in place before the onCreateDevice calls below, which read
        // them.
        myFiles.myFiles["screen.fx"] = rendertest::effectSource("screen.fx");
        myFiles.myFiles["ir.fx"] = rendertest::effectSource("ir.fx");
        // The view does not exist yet, so this call merely stores the picture; the texture is made
        // at the end of the set-up.
        setRaster(0xFF);
        myView = std::make_unique<dwek::vc::View>("app/myView", &myState);
        myView->mySettings.myNoSave = true;
        ASSERT_TRUE(myView->myAssets.myScreenEffect.onCreateDevice(myDevice));
        ASSERT_TRUE(myView->myAssets.myScreenEffect._createQuad(myDevice));
        ASSERT_TRUE(myView->myAssets.myRaster.onCreateDevice(myDevice));
    }
    void TearDown() override {
        // Device resources are let go first, while the view that owns them still exists; then the
        // view goes, and last the base fixture.
        dxut::D3DResource::cbOnDestroyDevice();
        myView.reset();
        GfxFixture::TearDown();
    }

    // A raster texture of one grey value.
    void setRaster(std::uint8_t value) {
        // Fills all four channels with the value, then the loop puts every fourth byte, the alpha,
        // back to opaque.
        std::vector<std::uint8_t> rgba(8 * 8 * 4, value);
        for (std::size_t i = 3; i < rgba.size(); i += 4) {
            rgba[i] = 0xFF;
        }
        const std::vector<unsigned char> png = gfxtest::pngOf(8, 8, rgba);
        myFiles.myFiles["raster.png"] = std::string(png.begin(), png.end());
        // Once the view exists, a new picture has no effect until the texture is created from it
        // again.
        if (myView) {
            ASSERT_TRUE(myView->myAssets.myRaster.onCreateDevice(myDevice));
        }
    }

    // Resizes the back buffer (and the window).
    void resize(UINT width, UINT height) {
        D3DPRESENT_PARAMETERS params = platform::windowedParameters(myWindow->handle(), width, height);
        // Direct3D 9 refuses a Reset while render targets in the default pool are still held, so
        // the view's target has to go first.
        myView->myRenderTarget.onLostDevice();
        ASSERT_EQ(myDevice->Reset(&params), S_OK);
    }

    // Runs one frame through composeFrame with the given tint and scene pass. The overlay draws
    // nothing, so what ends up in the back buffer comes from the scene and the composite.
    HRESULT compose(const float tint[4], const dwek::vc::FramePass& scene) {
        const dwek::vc::FramePass overlay = [](dxut::Device&) {};
        dxut::Device device{nullptr, myDevice};
        return dwek::vc::composeFrame(*myView, tint, scene, {}, overlay, device);
    }

    gfxtest::MemoryFs myFiles;
    playertest::UserFolder myFolder;
    dwek::model::State myState;
    // Built in SetUp because its assets need the device. It is given the address of myState, which
    // is declared earlier and so outlives it.
    std::unique_ptr<dwek::vc::View> myView;
};

// The scene is red above and green below, so an image turned upside down would swap the two
// colours. Each expected value is the tint times the brightness times the raster's share.
TEST_F(CompositeGlTest, TheSceneIsUprightAndTintedByTheBrightness) {
    struct Case {
        const char* name;
        int downsample;
        int brightness;
        float tint[4];
        std::uint8_t raster;
        std::uint32_t top;     // red in the scene
        std::uint32_t bottom;  // green in the scene
    };
    // A tint of 0.5 turns 255 into 0x80. At brightness 9 the factor is 6: 0.1 becomes 0.6, or
    // 0x99, and 0.125 becomes 0.75, or 0xBF. The black raster leaves 0.75 of full white, again
    // 0xBF.
    const Case cases[] = {
        {"full size", 0, 0, {0.5f, 0.75f, 1.0f, 1.0f}, 0xFF, 0x800000u, 0x00BF00u},
        {"half size", 1, 0, {0.5f, 0.75f, 1.0f, 1.0f}, 0xFF, 0x800000u, 0x00BF00u},
        {"brightest", 2, 9, {0.1f, 0.125f, 1.0f, 1.0f}, 0xFF, 0x990000u, 0x00BF00u},
        // A black raster takes a quarter away.
        {"black raster", 0, 0, {1.0f, 1.0f, 1.0f, 1.0f}, 0x00, 0xBF0000u, 0x00BF00u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setRaster(c.raster);
        myView->mySettings.mySliders[Settings::R_DOWNSAMPLE] = c.downsample;
        myView->mySettings.mySliders[Settings::R_BRIGHTNESS] = c.brightness;
        // Slider value 0 keeps the full size and n divides by 2n, so 1 gives a half and 2 a
        // quarter.
        const int w = gfxtest::WIDTH / (c.downsample ? 2 * c.downsample : 1);
        const int h = gfxtest::HEIGHT / (c.downsample ? 2 * c.downsample : 1);
        const dwek::vc::FramePass scene = [&](dxut::Device&) {
            // The quads are laid out in pixels of the scene's target, so they shrink with it; the
            // composite has to stretch them back over the whole window.
            quad(0, 0, static_cast<float>(w), static_cast<float>(h) / 2, 0xFFFF0000u);
            quad(0, static_cast<float>(h) / 2, static_cast<float>(w), static_cast<float>(h), 0xFF00FF00u);
        };
        // Starts from blue, which neither expected colour contains, so a composite that left the
        // back buffer untouched would fail.
        clear(0xFF0000FFu);
        ASSERT_EQ(compose(c.tint, scene), S_OK);
        // Shows that the scene really went through a target of the reduced size, which the colours
        // alone could not tell.
        EXPECT_EQ(myView->myRenderTarget.myTargets[0].myWidth, w);
        EXPECT_TRUE(near(pixel(80, 20), c.top)) << std::hex << pixel(80, 20);
        EXPECT_TRUE(near(pixel(80, 100), c.bottom)) << std::hex << pixel(80, 100);
        EXPECT_EQ(myDevice->glErrors(), 0);
    }
}

TEST_F(CompositeGlTest, ATargetOfNoPixelsRaisesNoGlErrorAndTheSceneDrawsIntoTheBackBuffer) {
    const float white[4] = {1, 1, 1, 1};
    // Captured by reference, so the same scene pass checks whichever width holds when the frame is
    // composed.
    UINT expectedWidth = 160;
    const dwek::vc::FramePass scene = [&](dxut::Device& device) {
        IDirect3DSurface9* target = nullptr;
        // An ASSERT inside the lambda leaves just the lambda; the frame and the test carry on
        // after it.
        ASSERT_EQ(device.myDevice->GetRenderTarget(0, &target), S_OK);
        D3DSURFACE_DESC desc{};
        target->GetDesc(&desc);
        // GetRenderTarget adds a reference, and one that is not given back would keep the surface
        // alive past the later Reset.
        target->Release();
        EXPECT_EQ(desc.Width, expectedWidth);
        quad(0, 0, 16, 12, 0xFFFF0000u);
    };
    // A frame at the normal size comes first, so a target exists and has to be dropped before the
    // tiny one is asked for.
    ASSERT_EQ(compose(white, scene), S_OK);
    resize(16, 12);
    // 16 / 18 is 0: the scene draws into the back buffer itself.
    myView->mySettings.mySliders[Settings::R_DOWNSAMPLE] = 9;
    expectedWidth = 16;
    // Both 16 / 18 and 12 / 18 round down to 0. The frame must still succeed, without a texture
    // for the target and without a GL error.
    EXPECT_EQ(compose(white, scene), S_OK);
    EXPECT_EQ(myView->myRenderTarget.myTargets[0].myTexture, nullptr);
    EXPECT_EQ(myDevice->glErrors(), 0);
}

// Mesh file of 32-byte vertices: position, normal, uv.
struct MeshVertex {
    // Copied into the file as raw bytes, so the layout is the file format: 3 + 3 + 2 floats make
    // the 32 bytes that the header states.
    float p[3];
    float n[3];
    float uv[2];
};

// Writes the vertex count, the bytes per vertex and the triangle count, then the vertices and the
// 32-bit indices.
std::string meshOf(const std::vector<MeshVertex>& vertices, const std::vector<std::uint32_t>& indices) {
    std::string b;
    rendertest::appendU32(b, static_cast<std::uint32_t>(vertices.size()));
    rendertest::appendU32(b, 32);
    // The header counts triangles, not indices: the 72 indices of a box are stored as 24.
    rendertest::appendU32(b, static_cast<std::uint32_t>(indices.size() / 3));
    b.append(reinterpret_cast<const char*>(vertices.data()), vertices.size() * sizeof(MeshVertex));
    for (std::uint32_t i : indices) {
        rendertest::appendU32(b, i);
    }
    return b;
}

// Vertices and indices are kept apart because the plain mesh and the blend mesh arrange them
// differently in their files.
struct Box {
    std::vector<MeshVertex> vertices;
    std::vector<std::uint32_t> indices;
};

// A box of sx x sy x sz around the origin, every face in both windings so
// that it shows from inside and outside alike.
Box box(float sx, float sy, float sz) {
    Box out;
    const float half[3] = {sx * 0.5f, sy * 0.5f, sz * 0.5f};
    // The corners run round the face, so the triangles 0 1 2 and 0 2 3 cover it without overlap.
    const float corners[4][2] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
    for (int axis = 0; axis < 3; ++axis) {
        for (float side : {-1.0f, 1.0f}) {
            // Index of the face's first vertex. Faces share no vertices, since their normals
            // differ: six faces of four make 24.
            const std::uint32_t b = static_cast<std::uint32_t>(out.vertices.size());
            for (const auto& c : corners) {
                MeshVertex m{};
                m.p[axis] = side * half[axis];
                m.n[axis] = side;
                // The two axes that span the face, wrapping past z: for axis 1 they are z and x.
                m.p[(axis + 1) % 3] = c[0] * half[(axis + 1) % 3];
                m.p[(axis + 2) % 3] = c[1] * half[(axis + 2) % 3];
                // One texture repeat every 8 units.
                m.uv[0] = m.p[(axis + 1) % 3] / 8.0f;
                // A side of 8 runs from -0.5 to 0.5, one repeat; the corridor's length of 64 runs
                // from -4 to 4, eight repeats.
                m.uv[1] = m.p[(axis + 2) % 3] / 8.0f;
                out.vertices.push_back(m);
            }
            // The last six indices are the first two triangles with two corners swapped, which
            // reverses their winding.
            for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u, 0u, 2u, 1u, 0u, 3u, 2u}) {
                out.indices.push_back(b + i);
            }
        }
    }
    return out;
}

std::string boxMesh(float sx, float sy, float sz) {
    const Box b = box(sx, sy, sz);
    return meshOf(b.vertices, b.indices);
}

// A blend mesh whose two key frames are two boxes.
std::string blendBoxes(const Box& from, const Box& to) {
    // The numbers after the mark are the frame count, the vertex count, the triangle count and the
    // 8 bytes of a uv record. Texture coordinates and indices are written once, from the first
    // box, so both boxes must have the same vertex order and count; box() gives that for any size.
    std::string b = "nbm1";
    const std::uint32_t v = static_cast<std::uint32_t>(from.vertices.size());
    for (std::uint32_t n : {2u, v, static_cast<std::uint32_t>(from.indices.size() / 3), 8u}) {
        rendertest::appendU32(b, n);
    }
    for (const MeshVertex& m : from.vertices) {
        b.append(reinterpret_cast<const char*>(m.uv), sizeof m.uv);
    }
    for (std::uint32_t i : from.indices) {
        rendertest::appendU32(b, i);
    }
    // Each frame holds a position and a normal per vertex, 24 bytes, in the order of the shared
    // indices.
    for (const Box* frame : {&from, &to}) {
        for (const MeshVertex& m : frame->vertices) {
            b.append(reinterpret_cast<const char*>(m.p), sizeof m.p);
            b.append(reinterpret_cast<const char*>(m.n), sizeof m.n);
        }
    }
    return b;
}

// A round glow: white, alpha falling from the centre.
std::string glowPng() {
    std::vector<std::uint8_t> rgba;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            // The centre lies between pixels 15 and 16. The four middle pixels are 0.044 away and
            // get 243; the corners are 1.37 away and are held at 0.
            const float dx = (static_cast<float>(x) - 15.5f) / 16.0f;
            const float dy = (static_cast<float>(y) - 15.5f) / 16.0f;
            const float a = std::max(0.0f, 1.0f - std::sqrt(dx * dx + dy * dy));
            const auto v = static_cast<std::uint8_t>(255.0f * a);
            // The value goes into colour and alpha alike, so the glow fades out whichever of them
            // the blending uses.
            rgba.insert(rgba.end(), {v, v, v, v});
        }
    }
    const std::vector<unsigned char> png = gfxtest::pngOf(32, 32, rgba);
    return std::string(png.begin(), png.end());
}

// Callers take an empty text to mean that the file is not there and fall back to a generated
// picture.
std::string fileOrEmpty(const std::string& path) {
    return testsupport::readFile(path);
}

TEST_F(CompositeGlTest, AnInfravisionSceneShowsHotThingsBrightAndTheLevelFadingToDark) {
    // The pixel positions tested at the end are worked out for this size.
    resize(640, 480);
    myView->mySettings.mySliders[Settings::R_DOWNSAMPLE] = 0;
    // The generated heat ramp, raster and wall texture when the demo data is
    // built; otherwise a plain ramp and no raster.
    std::string ramp = fileOrEmpty(std::string(DWEK_BINARY_DIR) + "/demo/ir.tga");
    if (ramp.empty()) {
        std::vector<std::uint8_t> rgba;
        for (int y = 0; y < 8; ++y) {
            // Red is x, green x * x / 255, and blue climbs to 127 and falls again. So 64 gives
            // (64, 16, 64) and 255 gives (255, 255, 0). All eight rows are alike.
            for (int x = 0; x < 256; ++x) {
                // Black, through blue and red, to yellow.
                rgba.insert(rgba.end(), {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(x * x / 255),
                                         static_cast<std::uint8_t>(x < 128 ? x : 255 - x), 255});
            }
        }
        const std::vector<unsigned char> png = gfxtest::pngOf(256, 8, rgba);
        myFiles.myFiles["ir.png"] = std::string(png.begin(), png.end());
    } else {
        myFiles.myFiles["ir.tga"] = ramp;
    }
    const std::string raster = fileOrEmpty(std::string(DWEK_BINARY_DIR) + "/demo/raster.tga");
    if (!raster.empty()) {
        // The png is looked for before the tga, so it has to go or it would still be the one
        // loaded. The texture was already made in SetUp and must be created again.
        myFiles.myFiles.erase("raster.png");
        myFiles.myFiles["raster.tga"] = raster;
        ASSERT_TRUE(myView->myAssets.myRaster.onCreateDevice(myDevice));
    }
    const std::string wall = fileOrEmpty(std::string(DWEK_BINARY_DIR) + "/demo/textures/wall_blue.tga");
    // Stands in for the wall picture and is taken away again when the generated one was found.
    myFiles.myFiles["wall.png"] = gfxtest::pngFile(4, 4, 0xA0);
    if (!wall.empty()) {
        myFiles.myFiles["wall.tga"] = wall;
        myFiles.myFiles.erase("wall.png");
    }
    dwek::vc::Assets& assets = myView->myAssets;
    ASSERT_TRUE(assets.myIRAlbedo.onCreateDevice(myDevice));
    dxut::Texture wallTexture("test/wall", "wall");
    ASSERT_TRUE(wallTexture.onCreateDevice(myDevice));
    ASSERT_TRUE(assets.myIREffect.onCreateDevice(myDevice));
    ASSERT_TRUE(myView->myX.onCreateDevice(myDevice));

    // A corridor 8 wide, 8 high and 64 long along +z: floor, ceiling, walls.
    myFiles.myFiles["corridor.mesh"] = boxMesh(8.0f, 8.0f, 64.0f);
    myFiles.myFiles["box.mesh"] = boxMesh(1.5f, 3.0f, 1.5f);
    // Both key frames come from box(), so their vertices correspond one to one.
    myFiles.myFiles["beast.blendmesh"] = blendBoxes(box(1.2f, 2.0f, 1.2f), box(2.0f, 3.0f, 0.8f));
    myFiles.myFiles["glow.png"] = glowPng();
    blendmesh::native::Data beastData;
    ASSERT_TRUE(beastData.read("beast.blendmesh"));
    blendmesh::MeshUV1 beast("test/beast");
    ASSERT_TRUE(beast.createVertexDeclaration(myDevice));
    ASSERT_TRUE(beast.create(beastData, myDevice));
    dxut::Texture glow("test/glow", "glow");
    ASSERT_TRUE(glow.onCreateDevice(myDevice));
    dwek::vc::XHardMesh corridor("test/corridor");
    // From here on this name hides the function box(), which is why the mesh files are built
    // above.
    dwek::vc::XHardMesh box("test/box");
    ASSERT_TRUE(corridor.init("corridor.mesh", myDevice));
    ASSERT_TRUE(box.init("box.mesh", myDevice));

    const core::PitchYaw look{0.0f, 0.0f};
    dwek::vc::CullStats stats;
    // The eye is 2 units inside the corridor, which spans z from -32 to 32; the faces in both
    // windings keep its walls visible from within.
    const dwek::vc::Camera camera({0.0f, 0.0f, -30.0f}, {640.0f / 480.0f, 0.5f, 528.0f, 1.5707964f}, look, stats);
    D3DXMATRIX inside;
    D3DXMatrixIdentity(&inside);
    struct Thing {
        float x, z, heat;
    };
    // Lowered to y = -2.5 when drawn, the boxes of height 3 reach from -4 to -1 and so stand on
    // the floor at -4.
    const Thing things[] = {{-2.0f, -20.0f, 1.0f}, {2.0f, -12.0f, 0.5f}, {-1.5f, 0.0f, 1.0f}, {2.0f, 10.0f, 0.0f}};
    const dwek::vc::FramePass scene = [&](dxut::Device& device) {
        const float lamp[4] = {3.0f, 2.4f, 2.4f, 1.0f};
        // Viewpoint, lamp colour and heat ramp hold for the whole frame and must be set before the
        // flush draws with them.
        assets.myIREffect.setFrame(camera, lamp, assets.myIRAlbedo.myTexture);
        dwek::vc::IRRenderer renderer(&camera, &assets.myIREffect);
        renderer.drawModel(inside, {&corridor, 0.0f, wallTexture.myTexture, nullptr, nullptr});
        for (const Thing& t : things) {
            D3DXMATRIX at;
            D3DXMatrixTranslation(&at, t.x, -2.5f, t.z);
            renderer.drawModel(at, {&box, t.heat, nullptr, nullptr, nullptr});
        }
        D3DXMATRIX beastAt;
        D3DXMatrixTranslation(&beastAt, 1.5f, -2.5f, -22.0f);
        renderer.drawBlendMesh(beastAt, beast, {0, 1, 0.5f}, wallTexture.myTexture);
        // Models and beasts wait in queues until this call, whereas kit draws go out at once.
        // Flushing first lays the glow over a finished corridor.
        renderer.flush(device);
        // A lazor hit glowing on the left wall.
        myView->myX.myMesh.clear();
        const float uv[4] = {0, 0, 1, 1};
        myView->myX.myMesh.addBillboard(2.0f, {-2.5f, 1.0f, -18.0f}, camera, 0.0f, uv);
        renderer.drawKitAddFilter(myView->myX, glow.myTexture, device);
        // The renderer does not empty a kit, so the billboard would otherwise stay in it for the
        // next use.
        myView->myX.myMesh.clear();
    };
    const float white[4] = {1, 1, 1, 1};
    ASSERT_EQ(compose(white, scene), S_OK);
    EXPECT_EQ(myDevice->glErrors(), 0);
    const std::string picture = std::string(DWEK_BINARY_DIR) + "/tests/render/infravision.png";
    // The picture is there to be looked at; the test itself compares just a few pixels of the back
    // buffer.
    EXPECT_TRUE(myDevice->saveBackBufferPng(picture.c_str()));

    // Sum of the three colour channels, from 0 to 765, so the colours of the ramp can be compared
    // by brightness alone.
    const auto light = [&](int x, int y) {
        const std::uint32_t p = pixel(x, y);
        return static_cast<int>((p >> 16) & 0xFF) + static_cast<int>((p >> 8) & 0xFF) + static_cast<int>(p & 0xFF);
    };
    // The near hot box against the wall beside it; the near floor against
    // the far end of the corridor.
    const int hot = light(272, 300);
    // One unit of slope is 240 pixels, so x = 20 looks along slope -1.25 and meets the wall at x =
    // -4 only 3.2 units ahead.
    const int coldWall = light(20, 240);
    // The hot pixel has slopes -0.2 and -0.25. At the box's front face, 9.25 ahead, that is x =
    // -1.85 and y = -2.31, within the box.
    EXPECT_GT(hot, coldWall + 150) << hot << " " << coldWall;
    const int nearFloor = light(320, 470);
    // Straight ahead the view passes between the boxes to the end wall 62 units away, while the
    // floor pixel is about 4 units ahead.
    const int farEnd = light(320, 240);
    EXPECT_GT(nearFloor, farEnd) << nearFloor << " " << farEnd;
    // These resources are locals and go out of scope before TearDown, so they let go of their
    // device objects here, while the device exists.
    beast.onDestroyDevice();
    glow.onDestroyDevice();
    corridor.onDestroyDevice();
    box.onDestroyDevice();
    wallTexture.onDestroyDevice();
}

}  // namespace
