// Screen quads of the textured batches: corners, UVs, rotations and the draw.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dxut/D3DResource.h"
#include "dxut/Device.h"
#include "platform/record/RecordingDevice.h"
#include "tests/gfx/MemoryFs.h"
#include "tests/gfx/PngBytes.h"
#include "vc/render/QuadBatch.h"

namespace {

struct Corner {
    float x, y, u, v;
};

// Checks four vertices starting at the given one. The size check comes before any read; when it
// fails it leaves only this helper, and the calling test goes on. Positions get a tolerance
// because they may come out of a rotation, while UVs, colour, z and rhw must match exactly.
void expectCorners(const dwek::vc::QuadBatch& batch, unsigned first, const Corner (&expected)[4], D3DCOLOR colour,
                   const char* name) {
    ASSERT_GE(batch.myMesh.numVertices(), first + 4) << name;
    const auto* v = static_cast<const dxut::vf::prelit2::Vertex*>(batch.myMesh.vertices()) + first;
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(std::string(name) + ", corner " + std::to_string(i));
        EXPECT_NEAR(v[i].x, expected[i].x, 1e-5f);
        EXPECT_NEAR(v[i].y, expected[i].y, 1e-5f);
        EXPECT_EQ(v[i].uv[0], expected[i].u);
        EXPECT_EQ(v[i].uv[1], expected[i].v);
        EXPECT_EQ(v[i].colour, colour);
        EXPECT_EQ(v[i].z, 0.0f);
        EXPECT_EQ(v[i].rhw, 1.0f);
    }
}

// A rotation is the pair sine, cosine, applied as (x cos + y sin, y cos - x sin). With sine 0 and
// cosine 1 the point stays where it is.
const float NO_TURN[2] = {0.0f, 1.0f};
// A quarter turn: (x, y) becomes (y, -x).
const float QUARTER[2] = {1.0f, 0.0f};
// Sine 0 and cosine -1 turn (x, y) into (-x, -y).
const float HALF[2] = {0.0f, -1.0f};

}  // namespace

// Each quad appends four corners, split along the diagonal from corner 0 to corner 2. The second
// quad's indices are the first's plus 4, even though a different builder made it.
TEST(QuadBatchTest, TwoQuadsShareNoVerticesAndIndexAsTwoTrianglePairs) {
    dwek::vc::QuadBatch batch("batch", "");
    const float uv[4] = {0, 0, 1, 1};
    batch.addIcon({10, 10}, {4, 4}, uv, 0xFFFFFFFFu);
    batch.addRotatedQuad(8, {50, 50}, NO_TURN, nullptr, 0xFFFFFFFFu);
    ASSERT_EQ(batch.myMesh.numVertices(), 8u);
    ASSERT_EQ(batch.myMesh.numTriangles(), 4u);
    const std::vector<unsigned> indices(batch.myMesh.indices(), batch.myMesh.indices() + 12);
    EXPECT_EQ(indices, (std::vector<unsigned>{0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}));
}

TEST(QuadBatchTest, CornersAndUvsOfEveryBuilder) {
    const float uv[4] = {0.25f, 0.5f, 0.75f, 1.0f};
    struct Case {
        const char* name;
        void (*add)(dwek::vc::QuadBatch&, const float* uv);
        Corner expected[4];
    };
    // Corners run bottom left, top left, top right, bottom right, with y growing downwards. For
    // side 8 around (100, 50) the first offset is (-4, 4), giving (96, 54) with UV (0, 1).
    const Case cases[] = {
        {"rotated quad without turn is an axis-aligned square",
         [](dwek::vc::QuadBatch& b, const float*) {
             b.addRotatedQuad(8, {100, 50}, NO_TURN, nullptr, 0x80FF0000u);
         },
         {{96, 54, 0, 1}, {96, 46, 0, 0}, {104, 46, 1, 0}, {104, 54, 1, 1}}},
        {"rotated quad by a quarter turn",
         [](dwek::vc::QuadBatch& b, const float*) {
             // The offset (-4, 4) becomes (4, 4), so the first corner moves to (104, 54). The UVs
             // stay with their corners, which is what turns the picture.
             b.addRotatedQuad(8, {100, 50}, QUARTER, nullptr, 0x80FF0000u);
         },
         {{104, 54, 0, 1}, {96, 54, 0, 0}, {96, 46, 1, 0}, {104, 46, 1, 1}}},
        {"second rotation follows the first: two quarters make a half",
         [](dwek::vc::QuadBatch& b, const float*) {
             // The first quarter takes (-4, 4) to (4, 4) and the second takes that to (4, -4), so
             // the corner ends at (104, 46).
             b.addRotatedQuad(8, {100, 50}, QUARTER, QUARTER, 0x80FF0000u);
         },
         {{104, 46, 0, 1}, {104, 54, 0, 0}, {96, 54, 1, 0}, {96, 46, 1, 1}}},
        {"quad of a UV rectangle, no rotation",
         [](dwek::vc::QuadBatch& b, const float* r) {
             // The size is the full width and height: 6 by 2 around (20, 30) spans 17 to 23 and 29
             // to 31. The UV rectangle is left, top, right, bottom.
             b.addQuad({20, 30}, {6, 2}, nullptr, 0x80FF0000u, r);
         },
         {{17, 31, 0.25f, 1.0f}, {17, 29, 0.25f, 0.5f}, {23, 29, 0.75f, 0.5f}, {23, 31, 0.75f, 1.0f}}},
        {"quad of a UV rectangle, half turn",
         [](dwek::vc::QuadBatch& b, const float* r) {
             // The offset (-3, 1) becomes (3, -1), which puts the first corner at (23, 29).
             b.addQuad({20, 30}, {6, 2}, HALF, 0x80FF0000u, r);
         },
         {{23, 29, 0.25f, 1.0f}, {23, 31, 0.25f, 0.5f}, {17, 31, 0.75f, 0.5f}, {17, 29, 0.75f, 1.0f}}},
        {"icon around its position",
         [](dwek::vc::QuadBatch& b, const float* r) {
             b.addIcon({20, 30}, {6, 2}, r, 0x80FF0000u);
         },
         {{17, 31, 0.25f, 1.0f}, {17, 29, 0.25f, 0.5f}, {23, 29, 0.75f, 0.5f}, {23, 31, 0.75f, 1.0f}}},
    };
    for (const Case& c : cases) {
        dwek::vc::QuadBatch batch("batch", "");
        c.add(batch, uv);
        expectCorners(batch, 0, c.expected, 0x80FF0000u, c.name);
    }
}

TEST(QuadBatchTest, ReusedStorageGetsEveryWrittenFieldAgain) {
    // After emptying, the next quad lands on last frame's vertices; each
    // field the builder owns must be rewritten, z and rhw left alone.
    dwek::vc::QuadBatch batch("batch", "");
    // This quad differs from the icon below in position, UVs and colour, so a field the icon
    // failed to write would show up as a leftover.
    batch.addRotatedQuad(100, {500, 500}, QUARTER, QUARTER, 0xFF00FF00u);
    batch.myMesh.clear();
    const float small[4] = {0.5f, 0.5f, 0.75f, 0.75f};
    batch.addIcon({10, 10}, {4, 4}, small, 0x11223344u);
    expectCorners(batch, 0, {{8, 12, 0.5f, 0.75f}, {8, 8, 0.5f, 0.5f}, {12, 8, 0.75f, 0.5f}, {12, 12, 0.75f, 0.75f}},
                  0x11223344u, "icon over reused storage");
}

TEST(QuadBatchTest, DrawsWithItsModeAndLoadedTexture) {
    gfxtest::MemoryFs files;
    // Four pixels of four bytes each make the 16 bytes. The batch names its texture without the
    // .png ending under which the file is stored.
    const std::vector<unsigned char> png = gfxtest::pngOf(2, 2, std::vector<std::uint8_t>(16, 0xFF));
    files.myFiles["insignia.png"] = std::string(png.begin(), png.end());
    platform::RecordingDevice* device = platform::RecordingDevice::create(640, 480);
    {
        // The batch must exist before the device callback, since that is what loads its texture.
        dwek::vc::QuadBatch batch("rank", "insignia");
        ASSERT_EQ(dxut::D3DResource::cbOnCreateDevice(device), S_OK);
        ASSERT_NE(batch.myTexture.myTexture, nullptr);
        EXPECT_STREQ(batch.myTexture.myName, "rank");
        EXPECT_EQ(batch.myMode, dxut::soft::BlendMode::ALPHA);
        batch.addRotatedQuad(32, {320, 240}, NO_TURN, nullptr, 0xFFFFFFFFu);
        batch.addRotatedQuad(32, {100, 240}, NO_TURN, nullptr, 0xFFFFFFFFu);
        dxut::Device frame = {nullptr, device};
        // Two quads go out in a single draw: 8 vertices and 4 triangles.
        batch.myMesh.present(batch.myMode, &batch.myTexture, frame);
        ASSERT_EQ(device->draws().size(), 1u);
        const platform::RecordedDraw& draw = device->draws()[0];
        EXPECT_EQ(draw.myVertices, 8u);
        EXPECT_EQ(draw.myPrimitives, 4u);
        EXPECT_EQ(draw.myState.myRender[D3DRS_SRCBLEND], DWORD(D3DBLEND_SRCALPHA));
        EXPECT_EQ(draw.myState.myRender[D3DRS_DESTBLEND], DWORD(D3DBLEND_INVSRCALPHA));
        EXPECT_EQ(draw.myState.myTexture[0], batch.myTexture.myTexture);
        // The callback runs while the batch is still alive, so its texture pointer can be seen to
        // go back to null.
        dxut::D3DResource::cbOnDestroyDevice();
        EXPECT_EQ(batch.myTexture.myTexture, nullptr);
    }
    // Resources are counted before the last reference is released, because the device cannot be
    // asked afterwards.
    EXPECT_EQ(device->liveResources(), 0);
    EXPECT_EQ(device->Release(), 0u);
}
