// The graphics toolkit on the layer: 2D draw modes, soft meshes, font
// metrics, draw statistics, textures, render targets, hard and blend meshes,
// effects.

#include <cstring>
#include <string>

#include "blendmesh/MeshUV1.h"
#include "blendmesh/native/Data.h"
#include "core/String.h"
#include "dxut/Device.h"
#include "dxut/DrawStatistics.h"
#include "dxut/Effect.h"
#include "dxut/EffectIncludes.h"
#include "dxut/FontMetrics.h"
#include "dxut/HardMesh.h"
#include "dxut/RenderTarget.h"
#include "dxut/Texture.h"
#include "dxut/WorldMatrix.h"
#include "dxut/soft/BlendMode.h"
#include "dxut/vf/posnormuv3.h"
#include "dxut/vf/prelit2.h"
#include "dxut/vf/prelit3.h"
#include "dxut/vf/texture3.h"
#include "platform/d3d9/PngWriter.h"
#include "tests/gfx/GfxFixture.h"
#include "tests/gfx/MemoryFs.h"
#include "tests/support/TempDir.h"

using dxut::soft::BlendMode;
using gfxtest::GfxFixture;

namespace {

// A w x h png of one colour (RGBA bytes).
std::string png(int w, int h, std::uint32_t rgba) {
    // writePng takes a path, so the image goes through a file. `dir` has to live until that file
    // has been read back.
    testsupport::TempDir dir;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(w) * h * 4);
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        // `rgba` has red in the top byte and alpha in the lowest, unlike D3DCOLOR: 0xFF0000FF is
        // opaque red.
        pixels[i] = static_cast<std::uint8_t>(rgba >> 24);
        pixels[i + 1] = static_cast<std::uint8_t>(rgba >> 16);
        pixels[i + 2] = static_cast<std::uint8_t>(rgba >> 8);
        pixels[i + 3] = static_cast<std::uint8_t>(rgba);
    }
    const std::string path = dir.path() + "/t.png";
    platform::writePng(path.c_str(), w, h, pixels.data());
    return testsupport::readFile(path);
}

// A small uncompressed 24-bit bmp.
std::string bmp(int w, int h) {
    // BMP rows are padded to a multiple of 4 bytes. For w = 2 that is 6 bytes rounded up to 8, so
    // a 2 x 2 image takes 54 + 16 = 70 bytes, 54 being the 14-byte file header plus the 40-byte
    // info header.
    const int row = (w * 3 + 3) / 4 * 4;
    const int size = 54 + row * h;
    std::string b(static_cast<std::size_t>(size), '\0');
    // Stores the low `n` bytes of `v` lowest first, as BMP wants, whatever the byte order of the
    // host.
    auto put = [&](int at, std::uint32_t v, int n) {
        for (int i = 0; i < n; ++i) {
            b[static_cast<std::size_t>(at + i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
        }
    };
    b[0] = 'B';
    b[1] = 'M';
    put(2, static_cast<std::uint32_t>(size), 4);
    // From here: where the pixels start, info header size, width, height, one plane, 24 bits. The
    // fields left at zero include the compression field, which means uncompressed, and zero pixels
    // are black.
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, static_cast<std::uint32_t>(w), 4);
    put(22, static_cast<std::uint32_t>(h), 4);
    put(26, 1, 2);
    put(28, 24, 2);
    return b;
}

// Adds one quad over the whole 160 x 120 back buffer. Corners run clockwise from the top left, to
// suit the 0 1 2, 0 2 3 indices of addQuad. Only x, y and colour are written; depth stays as
// addQuad leaves it.
void screenQuad(dxut::vf::prelit2::Mesh2& m, D3DCOLOR colour) {
    dxut::vf::prelit2::Vertex* v = m.addQuad();
    const float corners[4][2] = {{0, 0}, {160, 0}, {160, 120}, {0, 120}};
    for (int i = 0; i < 4; ++i) {
        v[i].x = corners[i][0];
        v[i].y = corners[i][1];
        v[i].colour = colour;
    }
}

}  // namespace

TEST_F(GfxFixture, SixDrawModesOverAKnownBackground) {
    // `expected` is the RGB left over 0x808080. Additive: red 0x80 + 0x40 = 0xC0. Inverse
    // modulate: the background times one minus the colour, so red goes to 0 and the rest stays
    // 0x80. Alpha 0x80: about half white and half background, 0xC0. The two alpha test cases pin
    // the threshold: 0x7F is drawn, 0x7E is not.
    struct Case {
        const char* name;
        BlendMode mode;
        D3DCOLOR colour;
        std::uint32_t expected;
    };
    // Background 0x808080 at depth 0.0 for the depth-tested modes: the quad
    // (z 0) passes LESSEQUAL.
    const Case cases[] = {
        {"opaque", BlendMode::OPAQUE, 0xFF00FF00u, 0x00FF00u},
        {"additive", BlendMode::ADDITIVE, 0xFF400000u, 0xC08080u},
        {"inverse modulate", BlendMode::INVERSE_MODULATE, 0xFFFF0000u, 0x008080u},
        {"alpha", BlendMode::ALPHA, 0x80FFFFFFu, 0xC0C0C0u},
        {"alpha test passes", BlendMode::ALPHA_TEST, 0x7FFF0000u, 0xFF0000u},
        {"alpha test fails", BlendMode::ALPHA_TEST, 0x7EFF0000u, 0x808080u},
        {"alpha test without depth", BlendMode::ALPHA_TEST_NO_DEPTH, 0xFF0000FFu, 0x0000FFu},
    };
    // The first member takes the draw statistics. Null is accepted: the draws work and nothing is
    // recorded.
    dxut::Device device = {nullptr, myDevice};
    for (const Case& c : cases) {
        // Alpha from the vertex colour, as a texture-less ALPHA_TEST draw
        // needs it, set before the draw and kept by it.
        myDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG2);
        myDevice->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
        clear(0xFF808080u);
        dxut::vf::prelit2::Mesh2 m;
        screenQuad(m, c.colour);
        m.present(c.mode, nullptr, device);
        EXPECT_TRUE(near(pixel(80, 60), c.expected, 3)) << c.name << std::hex << " got " << pixel(80, 60);
    }
    // Mode 5 draws over everything: a depth of 0 in the buffer does not stop it.
    ASSERT_EQ(myDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF808080u, 0.0f, 0), S_OK);
    dxut::vf::prelit2::Vertex* v = nullptr;
    dxut::vf::prelit2::Mesh2 far;
    screenQuad(far, 0xFF00FF00u);
    // screenQuad does not return its vertices, so they are fetched from the buffer; the only quad
    // in the mesh starts at index 0.
    v = far.myVertices.myData;
    for (int i = 0; i < 4; ++i) {
        // 0.5 lies behind the 0.0 just cleared into the depth buffer, so LESSEQUAL rejects the
        // quad in ALPHA_TEST mode and the background stays.
        v[i].z = 0.5f;
    }
    far.present(BlendMode::ALPHA_TEST, nullptr, device);
    EXPECT_TRUE(near(pixel(80, 60), 0x808080u));
    far.present(BlendMode::ALPHA_TEST_NO_DEPTH, nullptr, device);
    EXPECT_TRUE(near(pixel(80, 60), 0x00FF00u));
}

TEST_F(GfxFixture, TwoDimensionalDrawRestoresTheStateAndRecordsStatistics) {
    // Sets values other than the ones the draw uses, so that a draw which leaves its own states
    // behind is caught by the comparison below.
    myDevice->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_DESTCOLOR);
    myDevice->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
    // This is a copy taken before the draws, while `after` below is a reference. Making this one a
    // reference as well would risk comparing the live state with itself.
    const platform::GlState before = myDevice->state();
    dxut::DrawStatistics statistics;
    dxut::Device device = {&statistics, myDevice};
    dxut::vf::prelit2::Mesh2 m;
    screenQuad(m, 0xFFFFFFFFu);
    m.present(BlendMode::ADDITIVE, nullptr, device);
    m.present(BlendMode::ADDITIVE, nullptr, device);
    const platform::GlState& after = myDevice->state();
    EXPECT_EQ(std::memcmp(after.myRender, before.myRender, sizeof before.myRender), 0);
    EXPECT_EQ(std::memcmp(after.mySampler, before.mySampler, sizeof before.mySampler), 0);
    EXPECT_EQ(after.myFvf, before.myFvf);
    ASSERT_EQ(statistics.myCategories.size(), 1u);
    const auto& byFunction = statistics.myCategories.begin()->second;
    // The category name a draw is filed under when the test has set none.
    EXPECT_STREQ(statistics.myCategories.begin()->first, "???");
    ASSERT_EQ(byFunction.size(), 1u);
    EXPECT_STREQ(byFunction.begin()->first, "dxut::soft::Mesh2<struct dxut::vf::prelit2::Vertex>::_present");
    const auto& calls = byFunction.begin()->second.begin()->second;
    ASSERT_EQ(calls.size(), 1u);
    // Two equal draws share one entry: the count rises to 2, while vertices and triangles stay
    // those of a single draw, 4 and 2, and are not summed.
    EXPECT_EQ(calls[0].myCount, 2u);
    EXPECT_EQ(calls[0].myVertices, 4u);
    EXPECT_EQ(calls[0].myTriangles, 2u);
    // An empty batch draws nothing and records nothing.
    dxut::vf::prelit2::Mesh2 empty;
    // The device's own draw counter is compared, so even a draw call with zero triangles would be
    // noticed.
    const int draws = myDevice->drawCount();
    empty.present(BlendMode::OPAQUE, nullptr, device);
    EXPECT_EQ(myDevice->drawCount(), draws);
}

TEST(SoftMesh, GrowthQuadsAndTheFixedCapacity) {
    // When `ask` more elements do not fit behind `count`, the new capacity is the larger of count
    // + ask and twice the old capacity: max(4 + 6, 2 * 4) = 10 and max(4 + 6, 2 * 8) = 16.
    struct Case {
        const char* name;
        unsigned capacity, count, ask, grown;
    };
    const Case cases[] = {{"sum beats double", 4, 4, 6, 10}, {"double beats sum", 8, 4, 6, 16}};
    for (const Case& c : cases) {
        dxut::soft::GrowBuffer<unsigned> b;
        b.alloc(c.capacity);
        b.myCount = c.count;
        b.alloc(c.ask);
        EXPECT_EQ(b.myCapacity, c.grown) << c.name;
    }
    dxut::soft::Mesh2<dxut::vf::texture3::Vertex> m;
    m.addQuad();
    m.addQuad();
    // Each quad becomes two triangles that share the diagonal from corner 0 to corner 2; the
    // second quad's indices are offset by the 4 vertices before it.
    const unsigned expected[12] = {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7};
    ASSERT_EQ(m.numTriangles(), 4u);
    EXPECT_EQ(std::memcmp(m.indices(), expected, sizeof expected), 0);
    // Taken after both quads are in, because growth may move the vertices.
    dxut::vf::texture3::Vertex* first = m.myVertices.myData;
    first[0].uv[0] = 7;
    m.clear();
    // clear() keeps the memory and addQuad does not reset it: the pointer is the same and the old
    // 7 is still there. Callers must therefore write every field they rely on.
    EXPECT_EQ(m.addQuad(), first);
    EXPECT_EQ(first[0].uv[0], 7);

    dxut::vf::prelit3::Mesh fixed;
    // Unlike the growing meshes above, this one has a fixed size. Eight vertices hold two quads;
    // the third is refused with false and the vertex count stays at 8.
    fixed.allocate(8, 4);
    const core::Vec3f p[4] = {};
    const core::Vec2f uv[4] = {};
    EXPECT_TRUE(fixed.addQuad(p, uv, 0xFFFFFFFFu));
    EXPECT_TRUE(fixed.addQuad(p, uv, 0xFFFFFFFFu));
    EXPECT_FALSE(fixed.addQuad(p, uv, 0xFFFFFFFFu));
    EXPECT_EQ(fixed.myVertexCount, 8u);
    fixed.clear();
    EXPECT_TRUE(fixed.addQuad(p, uv, 0xFFFFFFFFu));
    // Indices start again from 0 after clear(), while the peak count still holds the 8 from
    // before, though only 4 vertices are in use now.
    EXPECT_EQ(fixed.myIndices[0], 0u);
    EXPECT_EQ(fixed.myPeakVertexCount, 8u);
}

TEST(FontMetrics, WidthsOriginsAndCells) {
    dxut::FontMetrics f;
    // The width is the longest line times the cell width: "abcd" gives 4 * 8 = 32 and "abc" 3 * 8
    // = 24. A trailing newline adds nothing, and empty text has width 0.
    f.cellWidth = 8;
    struct Case {
        const char* text;
        int width;
    };
    const Case cases[] = {{"ab\nabcd\na", 32}, {"abc\n", 24}, {"", 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(f.textWidth(c.text), c.width) << c.text;
    }
    f.cellWidth = 10;
    f.cellHeight = 20;
    // Glyphs are laid out 16 to a row: 33 = 2 * 16 + 1 is column 1, row 2, so with 10 x 20 cells
    // the origin is (10, 40).
    EXPECT_EQ(f.glyphOrigin(33).x, 10);
    EXPECT_EQ(f.glyphOrigin(33).y, 40);
    // 250 x 100 32-bit TGA: cells of 15 x 16.
    gfxtest::MemoryFs files;
    // A bare 18-byte TGA header: type 2 is uncompressed true colour, bytes 12 and 14 are the low
    // bytes of width and height (both fit in one byte), then 32 bits per pixel, and 0x28 for 8
    // alpha bits with the first row at the top.
    std::string tga(18, '\0');
    tga[2] = 2;
    tga[12] = static_cast<char>(250);
    tga[14] = 100;
    tga[16] = 32;
    tga[17] = 0x28;
    tga.append(static_cast<std::size_t>(250) * 100 * 4, '\x7F');
    files.myFiles["font.tga"] = tga;
    core::Vec2i size;
    ASSERT_TRUE(f.init("font.tga", &size));
    // 250 / 16 columns rounds down to 15. The height of 16 agrees with six rows, 100 / 6 rounded
    // down, not with sixteen. `size` receives the size of the whole image, not of a cell.
    EXPECT_EQ(f.cellWidth, 15);
    EXPECT_EQ(f.cellHeight, 16);
    EXPECT_EQ(size.x, 250);
    EXPECT_FALSE(f.init("missing.tga", &size));
}

TEST_F(GfxFixture, TexturesTryTheirExtensionsInOrder) {
    // Never passed to the textures: the loads below find its files through shared state, so it
    // must exist before them and outlive them. It also logs each open and each missing name.
    gfxtest::MemoryFs files;
    files.myFiles["both.png"] = png(4, 4, 0xFF0000FFu);
    // Not loadable, so the "both" case passes only if the png is tried first and the search ends
    // there.
    files.myFiles["both.dds"] = "not a picture";
    files.myFiles["onlybmp.bmp"] = bmp(2, 2);
    files.myFiles["odd.png"] = png(100, 60, 0x00FF00FFu);
    // `opens` counts the files tried. The png comes first and the bmp last of five, so "onlybmp"
    // needs 5 opens and "absent" fails after the same 5. An empty asset name counts as success
    // without touching the file system, and leaves the width at 0.
    struct Case {
        const char* name;
        const char* asset;
        bool loads;
        int width;
        std::size_t opens;
    };
    const Case cases[] = {
        {"png before dds", "both", true, 4, 1}, {"bmp after four misses", "onlybmp", true, 2, 5},
        {"nowhere", "absent", false, 0, 5},     {"kept size without pow2 caps", "odd", true, 100, 1},
        {"empty asset", "", true, 0, 0},
    };
    for (const Case& c : cases) {
        // Both logs gather across loads, so they are emptied to make the counts belong to this
        // case alone.
        files.myOpens.clear();
        files.myMissing.clear();
        dxut::Texture t("texture", c.asset);
        EXPECT_EQ(t.onCreateDevice(myDevice), c.loads) << c.name;
        EXPECT_EQ(t.myWidth, c.width) << c.name;
        EXPECT_EQ(files.myOpens.size(), c.opens) << c.name;
        const bool missing = !c.loads;
        // A failed search reports one missing name, that of the last extension tried, not one for
        // each extension.
        EXPECT_EQ(files.myMissing.size(), missing ? 1u : 0u) << c.name;
        if (missing) {
            EXPECT_STREQ(files.myMissing.begin()->text(), "absent.bmp");
        }
    }
    core::Vec2i size;
    // Takes the asset name without an extension, as the texture does, but needs no device.
    ASSERT_TRUE(dxut::Texture::getImageSize("odd", &size));
    EXPECT_EQ(size.x, 100);
    EXPECT_EQ(size.y, 60);
    EXPECT_FALSE(dxut::Texture::getImageSize("absent", &size));
}

TEST_F(GfxFixture, RenderTargetResizesAndReleasesOnLoss) {
    dxut::RenderTarget target("target");
    const int size[2] = {80, 60};
    ASSERT_TRUE(target.myTargets[0].resize(size, D3DFMT_X8B8G8R8, myDevice));
    IDirect3DTexture9* first = target.myTargets[0].myTexture;
    EXPECT_NE(first, nullptr);
    EXPECT_EQ(target.myTargets[0].myWidth, 80);
    // Asking again for the same size and format must succeed and leave a usable surface.
    ASSERT_TRUE(target.myTargets[0].resize(size, D3DFMT_X8B8G8R8, myDevice));
    EXPECT_NE(target.myTargets[0].mySurface, nullptr);
    // Render targets live in the default pool, which D3D9 requires to be released before a device
    // reset. The width goes back to 0 along with the texture, so the stored size never describes a
    // target that is gone.
    target.onLostDevice();
    EXPECT_EQ(target.myTargets[0].myTexture, nullptr);
    EXPECT_EQ(target.myTargets[0].myWidth, 0);
    // A zero size is refused, and no texture is left behind.
    const int bad[2] = {0, 0};
    EXPECT_FALSE(target.myTargets[0].resize(bad, D3DFMT_X8B8G8R8, myDevice));
    EXPECT_EQ(target.myTargets[0].myTexture, nullptr);
}

TEST_F(GfxFixture, HardMeshesFromSoftMeshes) {
    dxut::soft::Mesh2<dxut::vf::posnormuv3::Vertex> soft;
    dxut::HardMesh empty;
    EXPECT_STREQ(empty.myName, "<unknown context>/dxut::HardMesh::HardMesh");
    // Gives the soft mesh room for vertices but no triangles. init() then returns true and creates
    // nothing, so callers have to check myMesh for null and not rely on the result.
    soft.myVertices.alloc(4);
    EXPECT_TRUE(empty.init(soft, dxut::vf::posnormuv3::DECLARATION, 0, myDevice));
    EXPECT_EQ(empty.myMesh, nullptr);
    soft.clear();
    dxut::vf::posnormuv3::Vertex* v = soft.addQuad();
    // The corners of clip space, clockwise from the top left, so with identity transforms the quad
    // fills the screen and faces the viewer under D3D9's default culling.
    const float corners[4][2] = {{-1, 1}, {1, 1}, {1, -1}, {-1, -1}};
    for (int i = 0; i < 4; ++i) {
        v[i].position[0] = corners[i][0];
        v[i].position[1] = corners[i][1];
        v[i].position[2] = 0.5f;
    }
    dxut::HardMesh mesh;
    ASSERT_TRUE(mesh.init(soft, dxut::vf::posnormuv3::DECLARATION, 0, myDevice));
    ASSERT_NE(mesh.myMesh, nullptr);
    EXPECT_EQ(mesh.myMesh->GetNumFaces(), 2u);
    // Calls init() on an object that already holds a mesh, this time with normals and
    // optimization; the draw below uses the result.
    ASSERT_TRUE(mesh.init(soft, dxut::vf::posnormuv3::DECLARATION,
                          dxut::HardMesh::FLAG_OPTIMIZE | dxut::HardMesh::FLAG_NORMALS, myDevice));
    clear(0xFF000000u);
    ASSERT_EQ(mesh.myMesh->DrawSubset(0), S_OK);
    EXPECT_TRUE(near(pixel(80, 60), 0xFFFFFFu));
    mesh.onDestroyDevice();
    EXPECT_EQ(mesh.myMesh, nullptr);

    // Tangent frames need the layout's tangent and binormal: without them
    // both attempts fail and the mesh stays as it was, still drawable.
    ASSERT_TRUE(mesh.init(soft, dxut::vf::posnormuv3::DECLARATION,
                          dxut::HardMesh::FLAG_TANGENTS | dxut::HardMesh::FLAG_OPTIMIZE, myDevice));
    ASSERT_NE(mesh.myMesh, nullptr);
    EXPECT_EQ(mesh.myMesh->DrawSubset(0), S_OK);
}

namespace {

// Builds a file image: the magic, four 32-bit counts, `stride` bytes per vertex, three 32-bit
// indices per triangle, then six floats per vertex for each frame. nbm1(3, 3, 1, 8) is 20 + 24 +
// 12 + 3 * 72 = 272 bytes.
std::string nbm1(std::uint32_t frames, std::uint32_t vertices, std::uint32_t triangles, std::uint32_t stride,
                 std::uint32_t badIndex = 0) {
    std::string b = "nbm1";
    auto u32 = [&](std::uint32_t v) { b.append(reinterpret_cast<const char*>(&v), 4); };
    u32(frames);
    u32(vertices);
    u32(triangles);
    u32(stride);
    b.append(static_cast<std::size_t>(stride) * vertices, '\0');
    for (std::uint32_t t = 0; t < triangles * 3; ++t) {
        // Only the first index can be made bad, and a `badIndex` of 0 means none. The others cycle
        // through the vertices and so stay in range.
        u32(t == 0 && badIndex ? badIndex : t % vertices);
    }
    for (std::uint32_t f = 0; f < frames; ++f) {
        for (std::uint32_t v = 0; v < vertices * 6; ++v) {
            const float x = static_cast<float>(f);
            b.append(reinterpret_cast<const char*>(&x), 4);
        }
    }
    return b;
}

}  // namespace

TEST_F(GfxFixture, BlendMeshFilesAreCheckedAndFramesBound) {
    gfxtest::MemoryFs files;
    files.myFiles["zero.blendmesh"] = nbm1(0, 3, 1, 8);
    files.myFiles["three.blendmesh"] = nbm1(3, 3, 1, 8);
    // Header, vertices and indices end at byte 56, so cutting at 60 leaves just 4 bytes of the
    // first frame.
    files.myFiles["short.blendmesh"] = nbm1(3, 3, 1, 8).substr(0, 60);
    // Index 7 points past the 3 vertices.
    files.myFiles["index.blendmesh"] = nbm1(1, 3, 1, 8, 7);
    // Offset 8 is the vertex count, after the magic and the frame count. It becomes 0x0FFFFFFF; at
    // 24 bytes per vertex a frame would take over 6 * 10^9 bytes, more than 32 bits can count, so
    // a size check done in 32 bits would wrap.
    files.myFiles["huge.blendmesh"] = nbm1(1, 3, 1, 8).replace(8, 4, "\xFF\xFF\xFF\x0F", 4);
    files.myFiles["stride.blendmesh"] = nbm1(1, 3, 1, 12);
    struct Case {
        const char* path;
        bool reads;
    };
    const Case cases[] = {{"zero.blendmesh", false}, {"short.blendmesh", false},   {"index.blendmesh", false},
                          {"huge.blendmesh", false}, {"missing.blendmesh", false}, {"three.blendmesh", true},
                          {"stride.blendmesh", true}};
    for (const Case& c : cases) {
        blendmesh::native::Data data;
        EXPECT_EQ(data.read(c.path), c.reads) << c.path;
        if (!c.reads) {
            // A refused file leaves the frame count at 0 even where its header gave 1 or 3, so a
            // caller never sees half-read data.
            EXPECT_EQ(data.myFrameCount, 0u) << c.path;
        }
    }
    blendmesh::native::Data data;
    ASSERT_TRUE(data.read("three.blendmesh"));
    blendmesh::MeshUV1 mesh("beast");
    ASSERT_TRUE(mesh.createVertexDeclaration(myDevice));
    ASSERT_TRUE(mesh.create(data, myDevice));
    EXPECT_EQ(mesh.myFrameCount, 3u);
    // A mesh that already has its frames refuses a second create and keeps what it holds.
    EXPECT_FALSE(mesh.create(data, myDevice));
    EXPECT_EQ(mesh.myFrameCount, 3u);
    // The first two arguments choose the frames to blend: frame 2 goes to stream 0 and frame 0 to
    // stream 1. Stream 2 carries the data shared by all frames, 8 bytes per vertex.
    mesh.bind(2, 0, myDevice, nullptr, 0.5f);
    EXPECT_EQ(myDevice->state().myStreams[0].myBuffer, mesh.myFrames[2]);
    EXPECT_EQ(myDevice->state().myStreams[1].myBuffer, mesh.myFrames[0]);
    EXPECT_EQ(myDevice->state().myStreams[2].myStride, 8u);
    blendmesh::native::Data wrongStride;
    // The reader accepts a stride of 12; it is MeshUV1 that insists on its own layout and turns
    // the data down in create().
    ASSERT_TRUE(wrongStride.read("stride.blendmesh"));
    blendmesh::MeshUV1 other("other");
    EXPECT_FALSE(other.create(wrongStride, myDevice));
    mesh.onDestroyDevice();
    EXPECT_EQ(mesh.myFrameCount, 0u);
}

namespace {

// The smallest concrete effect: it supplies the file name and no macros, and leaves loading and
// device events to the base class. The name is kept as a pointer, so the string must outlive the
// effect; the tests pass literals.
class TestEffect : public dxut::Effect {
public:
    explicit TestEffect(const char* file) : Effect("effect"), myFile(file) {}
    const char* fileName() override { return myFile; }
    const D3DXMACRO* macros() override { return nullptr; }
    const char* myFile;
};

// COLOUR is defined only two includes down, through inc/common.fxh and then inc/colour.fxh, so
// this compiles only if an included file can include another.
const char* const locEffect = R"(#include "inc/common.fxh"
glsl { vec4 vs() { return vec4(dwek_Position.xyz, 1.0); } vec4 ps() { return COLOUR; } }
technique T { pass { VertexShader = vs; PixelShader = ps; } }
)";

}  // namespace

TEST_F(GfxFixture, EffectsCompileFromTheFileSystemWithIncludes) {
    gfxtest::MemoryFs files;
    files.myFiles["good.fx"] = locEffect;
    files.myFiles["inc/common.fxh"] = "#include \"inc/colour.fxh\"\n";
    files.myFiles["inc/colour.fxh"] = "#define COLOUR vec4(1.0)\n";
    files.myFiles["bad.fx"] = "technique";
    files.myFiles["empty.fx"] = "";
    struct Case {
        const char* file;
        bool compiles;
    };
    const Case cases[] = {{"good.fx", true}, {"bad.fx", false}, {"empty.fx", false}, {"missing.fx", false}};
    for (const Case& c : cases) {
        TestEffect e(c.file);
        EXPECT_EQ(e.onCreateDevice(myDevice), c.compiles) << c.file;
        EXPECT_EQ(e.myEffect != nullptr, c.compiles) << c.file;
        // Reset reports success even when nothing was compiled and myEffect is null.
        EXPECT_TRUE(e.onResetDevice(myDevice)) << c.file;
        e.onLostDevice();
        // Creating again after a loss gives the same answer as the first time, for good and bad
        // files alike.
        EXPECT_TRUE(e.onCreateDevice(myDevice) == c.compiles) << c.file << ": again";
    }
    // Two attempts to create the effect still leave just one entry for the missing file.
    EXPECT_EQ(files.myMissing.count("missing.fx"), 1u);

    dxut::EffectIncludes includes;
    LPCVOID a = nullptr;
    LPCVOID b = nullptr;
    UINT bytes = 0;
    ASSERT_EQ(includes.Open(D3DXINC_LOCAL, "inc/colour.fxh", nullptr, &a, &bytes), S_OK);
    files.myOpens.clear();
    // The second Open is answered from memory: the same pointer, and no file opened.
    ASSERT_EQ(includes.Open(D3DXINC_LOCAL, "inc/colour.fxh", nullptr, &b, &bytes), S_OK);
    EXPECT_EQ(a, b);
    EXPECT_TRUE(files.myOpens.empty());
    // The address of a local cannot be a buffer that Open handed out, so Close must refuse it.
    const char unknown = 0;
    EXPECT_EQ(includes.Close(&unknown), E_FAIL);
    // Opens are not counted: one Close ends the entry although it was opened twice, so `b` is
    // invalid from here as well and a second Close fails.
    EXPECT_EQ(includes.Close(a), S_OK);
    EXPECT_EQ(includes.Close(a), E_FAIL);
    // With the entry gone, the file is read afresh, which is the single open counted since the log
    // was cleared.
    ASSERT_EQ(includes.Open(D3DXINC_LOCAL, "inc/colour.fxh", nullptr, &a, &bytes), S_OK);
    EXPECT_EQ(files.myOpens.size(), 1u);
    EXPECT_EQ(includes.Open(D3DXINC_LOCAL, "inc/none.fxh", nullptr, &a, &bytes), E_FAIL);
}

TEST(WorldMatrix, RotatesThenTranslates) {
    D3DXMATRIX m;
    dxut::makeWorldMatrix({1, 2, 3}, {0, 1.5707964f, 0}, &m);
    // (0, 0, 1) yawed a quarter turn is (1, 0, 0), then moved.
    const float x = 0 * m._11 + 0 * m._21 + 1 * m._31 + m._41;
    const float z = 0 * m._13 + 0 * m._23 + 1 * m._33 + m._43;
    EXPECT_NEAR(x, 2.0f, 1e-5f);
    EXPECT_NEAR(z, 3.0f, 1e-5f);
}
