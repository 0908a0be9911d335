// The font's typewriter reveal, its glyph and glow quads, the texture
// coordinates on the shipped atlas and its two-technique draw.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "dxut/Device.h"
#include "fs/FileSystem.h"
#include "platform/record/RecordingDevice.h"
#include "qaf/Factory.h"
#include "tests/gfx/MemoryFs.h"
#include "tests/gfx/PngBytes.h"
#include "tests/support/TempDir.h"
#include "vc/flow/Gui.h"
#include "vc/hud/FontFixed.h"
#include "vc/render/GuiEffect.h"

namespace {

using dwek::vc::FontFixed;

// A font of 32 x 32 cells on a 512 x 192 atlas with its batches allocated,
// without a device.
class FontTest : public ::testing::Test {
protected:
    // At scale 1 a glyph measures 0.65 of its texel size, 32 * 0.65 = 20.8 units. The text types
    // out at 40 characters a second, and the pen advances by 0.55 of a glyph. The cell and atlas
    // sizes that a load would set are filled in by hand here, so no file is needed.
    FontTest() : myFont("test/myFont", 0.65f, 40.0f, 0.55f) {
        myFont.myMetrics.cellWidth = 32;
        myFont.myMetrics.cellHeight = 32;
        myFont.myAtlasSize = {512, 192};
        myFont.myHalfTexel = {0.5f / 512, 0.5f / 192};
        // The checks are EXPECT and not ASSERT because an ASSERT returns from the function, which
        // a constructor does not allow.
        EXPECT_TRUE(myFont._allocBatch(myFont.myAlphaBatch));
        EXPECT_TRUE(myFont._allocBatch(myFont.myAddBatch));
    }
    // Four vertices make a quad, and beams are quads too, so "AB" with a beam on the B counts as
    // three.
    unsigned quads() const { return myFont.myAlphaBatch.myVertexCount / 4; }
    // Lower-left corner of the alpha batch's quad q.
    const dxut::vf::prelit3::Vertex& corner(unsigned q, int i) const {
        // The index i picks the corner: 0 lower left, 1 upper left, 2 upper right, 3 lower right.
        return myFont.myAlphaBatch.myVertices[q * 4 + i];
    }

    FontFixed myFont;
};

constexpr float GW = 32 * 0.65f;  // glyph width and line height at scale 1
// The step from one pen position to the next, 20.8 * 0.55 = 11.44. It is shorter than a glyph
// quad, so neighbouring quads overlap.
constexpr float ADVANCE = GW * 0.55f;

// The count of revealed characters follows from the clock: 0.1 s at 40 a second gives four. A beam
// marks the newest character while typing goes on, but only if that character draws a glyph.
// Spaces, control characters and high bytes use up their share of the reveal time without adding a
// quad.
TEST_F(FontTest, TextTypesOutFromTheRevealStart) {
    struct Case {
        const char* name;
        const char* text;
        float now;
        unsigned quads;  // glyphs plus a beam
        int beamAt;      // pen steps before the glyph carrying the beam, or -1
    };
    // In the control character case all four characters are out, A and B make two quads and the
    // beam a third. The beam sits at pen step 1, so the control characters do not move the pen.
    // The literal is split because A and B are hex digits and would otherwise be read as part of
    // the escape before them.
    const Case cases[] = {
        {"at the reveal start", "ABCDEF", 0.0f, 0, -1},
        {"before it", "ABCDEF", -1.0f, 0, -1},
        {"after 0.1 s: four, the fourth with the beam", "ABCDEF", 0.1f, 5, 3},
        {"complete: no beam", "ABCDEF", 1.0f, 6, -1},
        {"trailing spaces revealed: no beam", "AB  CD", 0.1f, 2, -1},
        {"control characters count but draw nothing",
         "\x01\x02"
         "AB",
         0.1f, 3, 1},
        {"high bytes count but draw nothing", "AB\xc8\xc9", 0.1f, 2, -1},
        {"a line break moves back and down", "AB\nCD", 10.0f, 4, -1},
        {"a clock far ahead", "ABC", 1e30f, 3, -1},
        {"a clock that is not a number", "ABC", std::nanf(""), 0, -1},
        {"empty", "", 5.0f, 0, -1},
    };
    for (const Case& c : cases) {
        myFont.clear();
        // Reset by hand so that a beam in one case cannot pass for a beam in the next.
        myFont.myTyping = false;
        myFont.print(c.now, 240, 10, 20, 0, c.text, 1, 0xFF3FAFFFu);
        EXPECT_EQ(quads(), c.quads) << c.name;
        // The glow batch runs in step with the sharp one, beams included.
        EXPECT_EQ(myFont.myAddBatch.myVertexCount, myFont.myAlphaBatch.myVertexCount) << c.name;
        EXPECT_EQ(myFont.myTyping, c.beamAt >= 0) << c.name;
        if (c.beamAt >= 0) {
            // The beam comes just before the newest glyph: from the line up
            // to the top, at that glyph's pen position.
            const unsigned beam = c.quads - 2;
            // The beam is the last quad but one, since the newest glyph is added right after it.
            // For "ABCDEF" at 0.1 s the quads are A, B, C, beam, D: the beam has index 5 - 2 = 3
            // and stands at 10 + 3 * 11.44 = 44.32.
            EXPECT_FLOAT_EQ(corner(beam, 0).position[0], 10 + static_cast<float>(c.beamAt) * ADVANCE) << c.name;
            EXPECT_FLOAT_EQ(corner(beam, 0).position[1], 20) << c.name;
            EXPECT_FLOAT_EQ(corner(beam, 1).position[1], 240) << c.name;
        }
    }
    // "AB\nCD": C starts the second line at the first's x, one line lower.
    myFont.clear();
    // After 10 s everything is revealed and no beam is added, so quads 0 to 3 are A, B, C and D.
    // The y axis points up, so the second line lies at 20 - 20.8 = -0.8.
    myFont.print(10, 240, 10, 20, 0, "AB\nCD", 1, 0xFFFFFFFFu);
    EXPECT_FLOAT_EQ(corner(2, 0).position[0], 10);
    EXPECT_FLOAT_EQ(corner(2, 0).position[1], 20 - GW);
    EXPECT_FLOAT_EQ(corner(3, 0).position[0], 10 + ADVANCE);
}

// The glow quad shares the centre of the sharp one and reaches half a glyph further on each side.
// At scale 0.5 a glyph is 10.4 wide, so the sharp quad spans x 100 to 110.4 and the glow 94.8 to
// 115.6.
TEST_F(FontTest, EveryGlyphHasASharpQuadAndAGlowTwiceItsSize) {
    myFont.print(10, 240, 100, 50, 0, "A", 0.5f, 0x80FF0000u);
    ASSERT_EQ(quads(), 1u);
    const float w = GW * 0.5f;
    const float sharp[4][2] = {{100, 50}, {100, 50 + w}, {100 + w, 50 + w}, {100 + w, 50}};
    const float glow[4][2] = {{100 - w / 2, 50 - w / 2},
                              {100 - w / 2, 50 + 1.5f * w},
                              {100 + 1.5f * w, 50 + 1.5f * w},
                              {100 + 1.5f * w, 50 - w / 2}};
    core::Vec2f uvs[4];
    // Glyph numbers start at the space, character 32, so 'A' is glyph 33. Both quads take the same
    // coordinates, which requires the glow atlas to have the same cell layout as the sharp one.
    myFont._glyphUVs('A' - 32, uvs);
    for (int i = 0; i < 4; ++i) {
        const dxut::vf::prelit3::Vertex& s = myFont.myAlphaBatch.myVertices[i];
        const dxut::vf::prelit3::Vertex& g = myFont.myAddBatch.myVertices[i];
        EXPECT_FLOAT_EQ(s.position[0], sharp[i][0]) << i;
        EXPECT_FLOAT_EQ(s.position[1], sharp[i][1]) << i;
        EXPECT_FLOAT_EQ(g.position[0], glow[i][0]) << i;
        EXPECT_FLOAT_EQ(g.position[1], glow[i][1]) << i;
        EXPECT_EQ(s.colour, 0x80FF0000u);
        EXPECT_EQ(g.colour, 0x80FF0000u);
        EXPECT_EQ(s.uv[0], uvs[i].x);
        EXPECT_EQ(g.uv[1], uvs[i].y);
    }
}

// The 500 lines ask for 20000 glyphs, or 80000 vertices, more than the batch holds. The capacity
// counts vertices, and a quad's four vertices make two triangles, hence half as many triangles.
TEST_F(FontTest, AFullBatchDropsTheRestOfTheText) {
    const std::string line(40, 'W');
    for (int i = 0; i < 500; ++i) {
        myFont.print(100, 240, 0, 0, 0, line.c_str(), 1, 0xFFFFFFFFu);
    }
    EXPECT_EQ(myFont.myAlphaBatch.myVertexCount, FontFixed::BATCH_CAPACITY);
    EXPECT_EQ(myFont.myAlphaBatch.myTriangleCount, FontFixed::BATCH_CAPACITY / 2);
}

// The shipped atlas: 512 x 192, cells of 32 x 32.
TEST(FontAtlas, GlyphCoordinatesOnTheGeneratedAtlas) {
    // The archive becomes the global file system. The inner block ends the font's life before that
    // file system is released.
    ASSERT_TRUE(qaf::factory::create((std::string(DWEK_BINARY_DIR) + "/dwek_demo.qaf").c_str()));
    {
        FontFixed font("test/myFont", 0.65f, 40.0f, 0.55f);
        ASSERT_TRUE(font.load());
        EXPECT_EQ(font.myMetrics.cellWidth, 32);
        EXPECT_EQ(font.myMetrics.cellHeight, 32);
        EXPECT_EQ(font.myAtlasSize.x, 512);
        EXPECT_EQ(font.myAtlasSize.y, 192);
        struct Case {
            int glyph;
            int column, row;
        };
        // The atlas has 512 / 32 = 16 columns and 192 / 32 = 6 rows. Glyph 33 is 2 * 16 + 1, so
        // column 1 of row 2, and 95 is the very last cell.
        const Case cases[] = {{0, 0, 0}, {33, 1, 2}, {94, 14, 5}, {95, 15, 5}, {16, 0, 1}};
        for (const Case& c : cases) {
            core::Vec2f uv[4];
            font._glyphUVs(c.glyph, uv);
            // The edges are pulled in by half a texel to the centres of the cell's outer texels,
            // so that linear filtering does not mix in the neighbouring glyph. For glyph 33 that
            // is 32.5 / 512 to 63.5 / 512.
            const float left = (32.0f * c.column + 0.5f) / 512;
            const float right = (32.0f * c.column + 31.5f) / 512;
            const float top = (32.0f * c.row + 0.5f) / 192;
            const float bottom = (32.0f * c.row + 31.5f) / 192;
            EXPECT_FLOAT_EQ(uv[0].x, left) << c.glyph;
            // Texture v grows downwards while the quad starts at its lower left corner, so corner
            // 0 takes the bottom edge.
            EXPECT_FLOAT_EQ(uv[0].y, bottom) << c.glyph;
            EXPECT_FLOAT_EQ(uv[1].y, top) << c.glyph;
            EXPECT_FLOAT_EQ(uv[2].x, right) << c.glyph;
            EXPECT_FLOAT_EQ(uv[3].y, bottom) << c.glyph;
        }
        // One line at scale 1 on a 720-pixel back buffer.
        EXPECT_FLOAT_EQ(dwek::vc::fontCellPixels(font, 720, 1), 32 * 0.65f * 1.5f);
    }
    EXPECT_TRUE(fs::locImpl->myMissing.empty());
    fs::releaseImpl();
}

TEST(FontAtlas, AMissingAtlasFailsTheLoad) {
    gfxtest::MemoryFs files;
    FontFixed font("test/myFont", 0.65f, 40.0f, 0.55f);
    EXPECT_FALSE(font.load());
    EXPECT_EQ(font.myMetrics.cellHeight, 0);
    // The load gives up at the first file it cannot find, so one name is recorded and the metrics
    // stay zero.
    EXPECT_EQ(files.myMissing.size(), 1u);
}

TEST(FontRender, DrawsTheGlyphsThenTheGlowAndEmptiesBoth) {
    platform::RecordingDevice* device = platform::RecordingDevice::create(640, 480);
    {
        gfxtest::MemoryFs files;
        files.myFiles["gui.fx"] = testsupport::readFile(std::string(DWEK_SOURCE_DIR) + "/data/effects/gui.fx");
        files.myFiles["ocra.png"] = gfxtest::pngFile(16, 12, 0xFF);
        files.myFiles["ocra_add.png"] = gfxtest::pngFile(16, 12, 0x80);
        FontFixed font("test/myFont", 0.65f, 40.0f, 0.55f);
        dwek::vc::GuiEffect effect("test/myGuiEffect");
        // The font, its two textures and the effect are separate resources, and each needs its own
        // call. The casts give the list a single element type.
        for (dxut::D3DResource* r :
             {static_cast<dxut::D3DResource*>(&font), static_cast<dxut::D3DResource*>(&font.myAlphaTexture),
              static_cast<dxut::D3DResource*>(&font.myAddTexture), static_cast<dxut::D3DResource*>(&effect)}) {
            ASSERT_TRUE(r->onCreateDevice(device)) << r->myName;
        }
        // A cell of 1 x 2 on the 16 x 12 atlas keeps the shipped layout of 16 columns and 6 rows.
        font.myMetrics.cellWidth = 1;
        font.myMetrics.cellHeight = 2;
        font.myAtlasSize = {16, 12};
        ASSERT_TRUE(font._allocBatch(font.myAlphaBatch));
        ASSERT_TRUE(font._allocBatch(font.myAddBatch));

        float step = 1.0f / 60;
        std::uint32_t frame = 3;  // 0.05 s: two characters revealed
        dwek::vc::Gui gui(&font, step, frame, nullptr);
        gui.myBackBufferSize = [] { return dxut::BackBufferSize{640, 480}; };
        // Two characters are out, so the C is not drawn yet. "XY" is complete but still shows a
        // beam at its newest character. Each text thus gives three quads, two glyphs and a beam.
        gui.text(0, 0, 0, "ABC", 1, 0xFFFFFFFFu);
        gui.text(0, 0, -50, "XY", 1, 0xFFFFFFFFu);
        dxut::Device record{nullptr, device};
        device->clearRecord();
        EXPECT_TRUE(font.myTyping);
        gui.render(effect, record);
        // The flag covers the texts of one frame: printing sets it and rendering turns it off
        // again.
        EXPECT_FALSE(font.myTyping);

        ASSERT_EQ(device->draws().size(), 2u);
        const char* techniques[] = {"TECH_ALPHA", "TECH_ADD"};
        IDirect3DTexture9* textures[] = {font.myAlphaTexture.myTexture, font.myAddTexture.myTexture};
        D3DXMATRIX view;
        dwek::vc::Gui::viewMatrix(&view);
        D3DXMATRIX projection;
        gui.projectionMatrix(&projection);
        // D3DX matrices work on row vectors, so the view stands to the left of the projection.
        const D3DXMATRIX wvp = view * projection;
        for (int i = 0; i < 2; ++i) {
            const platform::RecordedDraw& d = device->draws()[i];
            EXPECT_EQ(d.myTechnique, techniques[i]);
            // "AB" and "XY", the B and the Y with their beams.
            EXPECT_EQ(d.myVertices, 6u * 4u) << i;
            EXPECT_EQ(d.myPrimitives, 6u * 2u) << i;
            EXPECT_EQ(d.texture("myAlbedo"), textures[i]) << i;
            const float* m = d.value("myWorldViewProjection");
            ASSERT_NE(m, nullptr);
            for (int k = 0; k < 16; ++k) {
                EXPECT_FLOAT_EQ(m[k], (&wvp._11)[k]) << k;
            }
        }
        EXPECT_EQ(font.myAlphaBatch.myVertexCount, 0u);
        EXPECT_EQ(font.myAddBatch.myVertexCount, 0u);

        // The next frame without text: two empty draws, typing off.
        device->clearRecord();
        // The batches were emptied by the first render, yet both techniques still issue a draw,
        // now with no primitives.
        gui.render(effect, record);
        EXPECT_FALSE(font.myTyping);
        ASSERT_EQ(device->draws().size(), 2u);
        EXPECT_EQ(device->draws()[1].myPrimitives, 0u);
    }
    // The font and the effect ended with the block above, so whatever still lives on the device
    // here is a leak.
    EXPECT_EQ(device->liveResources(), 0);
    EXPECT_EQ(device->Release(), 0u);
}

}  // namespace
