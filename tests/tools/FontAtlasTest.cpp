// The GUI font atlases: what the build's archive serves through the game's
// own readers, where the ink of every glyph lies, and the generator run as a
// user would run it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "dxut/D3DResource.h"
#include "dxut/FontMetrics.h"
#include "dxut/Texture.h"
#include "fs/FileSystem.h"
#include "fs/IRead.h"
#include "fs/Tga32.h"
#include "platform/record/RecordingDevice.h"
#include "qaf/Factory.h"
#include "tests/support/Command.h"
#include "tests/support/TempDir.h"
#include "tools/fontgen/FontAtlas.h"

namespace {

const char* const ATLASES[] = {"ocra", "ocra_add", "ocra_world"};
// Counts all cells of the grid, also those that have to stay blank.
constexpr int CHARS = fontgen::COLUMNS * fontgen::ROWS;

std::string archivePath() {
    return std::string(DWEK_BINARY_DIR) + "/dwek_demo.qaf";
}

// Returns an empty string if the entry cannot be opened, so the byte comparison reports a
// mismatch; otherwise it appends pieces of up to 4096 bytes until a read returns 0.
std::string readEntry(const std::string& name) {
    std::unique_ptr<fs::IRead> read(fs::impl()->openBinary(name.c_str(), false));
    std::string bytes;
    if (!read) {
        return bytes;
    }
    char buffer[4096];
    while (std::size_t n = read->read(buffer, sizeof buffer)) {
        bytes.append(buffer, n);
    }
    return bytes;
}

// Where a cell's ink lies, in cell pixels.
struct Ink {
    // Left and top start above any cell size and right and bottom below 0, so the first inked
    // texel sets all four. A right edge still at -1 therefore means that the cell is blank.
    int left = 1 << 30, right = -1, top = 1 << 30, bottom = -1;
    int peak = 0;
    bool onRing = false;  // ink on the cell's outermost texels
    // Total alpha and the alpha-weighted positions, from which the centroid is taken.
    double sum = 0, sx = 0, sy = 0;

    bool any() const { return right >= 0; }
    // Centroid relative to the cell's centre.
    double cx(int w) const { return sx / sum - w * 0.5; }
    // Divides by the total alpha, so it means something only for a cell with ink; callers check
    // any() first.
    double cy(int h) const { return sy / sum - h * 0.5; }
};

// Takes the pixel source as a callable that returns alpha at picture coordinates, so images from
// the archive and freshly rendered ones are measured by the same code.
template <typename Alpha>
Ink inkOf(Alpha alpha, int glyph, int w, int h) {
    Ink ink;
    // Cells are numbered row by row. With the archive's 16 columns and 32 x 32 cells, glyph 35 is
    // in column 3 of row 2, so its cell begins at 96, 64.
    const int x0 = (glyph % fontgen::COLUMNS) * w;
    const int y0 = (glyph / fontgen::COLUMNS) * h;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const int a = alpha(x0 + x, y0 + y);
            if (a == 0) {
                continue;
            }
            ink.left = std::min(ink.left, x);
            ink.right = std::max(ink.right, x);
            ink.top = std::min(ink.top, y);
            ink.bottom = std::max(ink.bottom, y);
            ink.peak = std::max(ink.peak, a);
            ink.onRing = ink.onRing || x == 0 || y == 0 || x == w - 1 || y == h - 1;
            ink.sum += a;
            // The half moves the weight to the texel's middle. A single texel at x 15 of a cell 32
            // wide gives 15.5 - 16 = -0.5, and ink on texels 15 and 16 alike gives exactly 0.
            ink.sx += a * (x + 0.5);
            ink.sy += a * (y + 0.5);
        }
    }
    return ink;
}

// Alpha is the fourth byte of each texel, hence the offset of 3.
Ink inkOf(const fs::Tga32& image, int glyph, int w, int h) {
    return inkOf(
        [&](int x, int y) { return image.myPixels[(static_cast<std::size_t>(y) * image.myWidth + x) * 4 + 3]; }, glyph,
        w, h);
}

Ink inkOf(const fontgen::Image& image, int glyph, int w, int h) {
    return inkOf([&](int x, int y) { return static_cast<int>(image.alpha(x, y)); }, glyph, w, h);
}

// The first cell and everything after 94 have to be blank. In the archive's grid of 16 x 6 cells
// those are glyphs 0 and 95.
bool printable(int glyph) {
    return glyph >= 1 && glyph <= 94;  // '!' to '~' (the cursor bar)
}

// Checks the placement of every glyph of one set of atlases with cells of
// w x h pixels.
void expectGlyphsInTheirCells(const fontgen::Atlases& a, int w, int h) {
    // A fatal assertion leaves only this function, so the caller still goes on to its next cell
    // size. The size has to be right before any cell is read, as cell positions are computed from
    // w and h.
    ASSERT_EQ(a.alpha.width, w * fontgen::COLUMNS);
    ASSERT_EQ(a.alpha.height, h * fontgen::ROWS);
    for (const fontgen::Image* image : {&a.glow, &a.world}) {
        EXPECT_EQ(image->width, a.alpha.width);
        EXPECT_EQ(image->height, a.alpha.height);
    }
    // The margin left of the middle band that holds the ink, with the same margin on the right. An
    // INK_BAND of 0.5 would put the limits of a 32-pixel cell at 8 and 24.
    const double bandLeft = w * (1.0 - fontgen::INK_BAND) * 0.5;
    const double bandRight = w - bandLeft;
    for (int g = 0; g < CHARS; ++g) {
        SCOPED_TRACE("glyph " + std::to_string(g) + " '" + static_cast<char>(g + fontgen::FIRST_CHAR) + "'");
        const Ink sharp = inkOf(a.alpha, g, w, h);
        const Ink glow = inkOf(a.glow, g, w, h);
        const Ink world = inkOf(a.world, g, w, h);
        if (!printable(g)) {
            // Blank cells are left here because the centroids below would divide by a total of
            // zero.
            EXPECT_FALSE(sharp.any() || glow.any() || world.any());
            continue;
        }
        ASSERT_TRUE(sharp.any() && glow.any() && world.any());
        // Glyph quads overlap their neighbours: the ink keeps to the middle.
        EXPECT_GE(sharp.left, bandLeft);
        EXPECT_LT(sharp.right, bandRight);
        // The halos of the other two atlases may leave the ink band, but none may touch the
        // outermost texels, where filtering would mix it with the next cell.
        for (const Ink* ink : {&sharp, &glow, &world}) {
            EXPECT_FALSE(ink->onRing);
        }
        // The glow quad is twice the glyph's size around the same centre, so
        // its ink sits at half the glyph's offset from the centre; world
        // texts use the glyph's own UVs, with the glyph narrowed so that
        // their close-set neighbours stay apart.
        EXPECT_NEAR(glow.cx(w), sharp.cx(w) * 0.5, 0.75);
        // A glyph centred 4 pixels below the middle must have its glow about 2 below, give or take
        // 0.75.
        EXPECT_NEAR(glow.cy(h), sharp.cy(h) * 0.5, 0.75);
        // The squeeze is horizontal only, so the sideways offset shrinks with it while the height
        // on the next line has to stay the same.
        EXPECT_NEAR(world.cx(w), sharp.cx(w) * fontgen::WORLD_SQUEEZE, 1.0);
        EXPECT_NEAR(world.cy(h), sharp.cy(h), 0.5);
        // Its ink and halo keep well inside the middle half of the cell.
        EXPECT_LE(world.right - world.left + 1, w * 0.5) << g;
    }
    // The typing cursor is stretched up to the top of the screen: a narrow
    // bar over the whole height of its cell.
    const Ink bar = inkOf(a.alpha, fontgen::CURSOR_GLYPH, w, h);
    // One texel may stay blank at either end: in a cell 32 high the bar has to reach from row 1 or
    // above to row 30 or below.
    EXPECT_LE(bar.top, 1);
    EXPECT_GE(bar.bottom, h - 2);
    // Both edges are inclusive, hence the 1. A cell 32 wide allows a bar of at most 10 texels.
    EXPECT_LE(bar.right - bar.left + 1, w / 3);
    EXPECT_EQ(bar.peak, 255);
    EXPECT_NEAR(bar.cx(w), 0.0, 0.5);
}

}  // namespace

TEST(FontAtlases, TheArchiveServesThemAsThirtyTwoBitTgasOfTheSameGrid) {
    ASSERT_TRUE(qaf::factory::create(archivePath().c_str())) << archivePath();
    dxut::FontMetrics metrics;
    core::Vec2i size;
    ASSERT_TRUE(metrics.init("ocra.tga", &size));
    // Cells of 32 x 32 in a picture of 512 x 192 make 16 columns and 6 rows, 96 cells in all.
    EXPECT_EQ(metrics.cellWidth, 32);
    EXPECT_EQ(metrics.cellHeight, 32);
    EXPECT_EQ(size.x, 512);
    EXPECT_EQ(size.y, 192);
    for (const char* name : ATLASES) {
        SCOPED_TRACE(name);
        std::unique_ptr<fs::Tga32> image(fs::Tga32::load((std::string(name) + ".tga").c_str()));
        ASSERT_TRUE(image);
        EXPECT_EQ(image->myWidth, 512u);
        EXPECT_EQ(image->myHeight, 192u);
        // Only the .tga is shipped, so the texture and the metrics read the
        // same file.
        for (const char* other : {".png", ".dds", ".jpg", ".bmp"}) {
            EXPECT_FALSE(fs::impl()->exists((std::string(name) + other).c_str())) << other;
        }
    }
    EXPECT_TRUE(fs::locImpl->myMissing.empty());
    // There is no fixture here, so a test that mounts the archive also releases it, and the next
    // one starts with its own mount.
    fs::releaseImpl();
}

TEST(FontAtlases, EveryPrintableGlyphHasItsInkInTheMiddleOfItsCell) {
    ASSERT_TRUE(qaf::factory::create(archivePath().c_str()));
    dxut::FontMetrics metrics;
    core::Vec2i size;
    ASSERT_TRUE(metrics.init("ocra.tga", &size));
    const int w = metrics.cellWidth;
    const int h = metrics.cellHeight;
    std::unique_ptr<fs::Tga32> alpha(fs::Tga32::load("ocra.tga"));
    ASSERT_TRUE(alpha);
    // The same margin as in expectGlyphsInTheirCells, worked out from the cell size that the
    // metrics read from the archive.
    const double bandLeft = w * (1.0 - fontgen::INK_BAND) * 0.5;
    for (int g = 0; g < CHARS; ++g) {
        SCOPED_TRACE("glyph " + std::to_string(g));
        const Ink ink = inkOf(*alpha, g, w, h);
        if (!printable(g)) {
            EXPECT_FALSE(ink.any());
            continue;
        }
        ASSERT_TRUE(ink.any());
        EXPECT_GE(ink.left, bandLeft);
        EXPECT_LT(ink.right, w - bandLeft);
        EXPECT_FALSE(ink.onRing);
        const char c = static_cast<char>(g + fontgen::FIRST_CHAR);
        // std::isalnum is defined only for unsigned char values and EOF, so a plain char, which
        // may be negative, is converted first.
        if (std::isalnum(static_cast<unsigned char>(c))) {
            // Punctuation is left out of this check and may have strokes too thin to reach full
            // alpha.
            EXPECT_GE(ink.peak, 250) << "letters and digits have solid strokes";
        }
    }
    // White everywhere, so filtering at a glyph's edge never darkens it.
    for (std::size_t i = 0; i < static_cast<std::size_t>(alpha->myWidth) * alpha->myHeight; ++i) {
        ASSERT_EQ(alpha->myPixels[i * 4] & alpha->myPixels[i * 4 + 1] & alpha->myPixels[i * 4 + 2], 255) << i;
    }
    fs::releaseImpl();
}

TEST(FontAtlases, TexturesByAssetNameLoadAtTheFilesSizeAndRowOrder) {
    ASSERT_TRUE(qaf::factory::create(archivePath().c_str()));
    platform::RecordingDevice* device = platform::RecordingDevice::create(64, 64);
    {
        std::vector<std::unique_ptr<dxut::Texture>> textures;
        for (const char* name : ATLASES) {
            textures.push_back(std::make_unique<dxut::Texture>(name, name));
        }
        // Creates the device textures of the objects made above, which until now had no device.
        // The block around them ends before the live resources are counted, so the count includes
        // what their destruction releases.
        ASSERT_EQ(dxut::D3DResource::cbOnCreateDevice(device), S_OK);
        for (std::size_t i = 0; i < textures.size(); ++i) {
            SCOPED_TRACE(ATLASES[i]);
            const dxut::Texture& t = *textures[i];
            ASSERT_NE(t.myTexture, nullptr);
            // Glyph UVs are texel offsets over the texture's size: no resampling.
            EXPECT_EQ(t.myWidth, 512);
            EXPECT_EQ(t.myHeight, 192);
            std::unique_ptr<fs::Tga32> image(fs::Tga32::load((std::string(ATLASES[i]) + ".tga").c_str()));
            ASSERT_TRUE(image);
            D3DLOCKED_RECT locked;
            ASSERT_EQ(t.myTexture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY), S_OK);
            int mismatches = 0;
            for (int y = 0; y < 192; ++y) {
                const DWORD* row = reinterpret_cast<const DWORD*>(static_cast<const char*>(locked.pBits) +
                                                                  static_cast<std::size_t>(y) * locked.Pitch);
                for (int x = 0; x < 512; ++x) {
                    const std::uint8_t a = image->myPixels[(static_cast<std::size_t>(y) * 512 + x) * 4 + 3];
                    // Only alpha is compared, the top byte of the device's texel. The ink differs
                    // from row to row, so a picture loaded upside down would show up here.
                    mismatches += (row[x] >> 24) != a;
                }
            }
            t.myTexture->UnlockRect(0);
            EXPECT_EQ(mismatches, 0) << "the texture's texels differ from the metrics' image";
        }
        dxut::D3DResource::cbOnDestroyDevice();
    }
    EXPECT_EQ(device->liveResources(), 0);
    device->Release();
    EXPECT_TRUE(fs::locImpl->myMissing.empty());
    fs::releaseImpl();
}

TEST(FontAtlases, GlyphsStayInTheirCellsAtEveryCellSize) {
    struct Case {
        int w, h;
    };
    // Besides two square sizes, one cell is taller and one wider than it is square, so width and
    // height swapped anywhere in the rendering would be noticed.
    for (const Case c : {Case{32, 32}, Case{16, 16}, Case{24, 40}, Case{48, 32}}) {
        SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
        fontgen::Atlases atlases;
        std::string error;
        // Renders straight from the font file into memory, so this test needs no mounted archive.
        ASSERT_TRUE(fontgen::render(DWEK_FONT_FILE, c.w, c.h, atlases, error)) << error;
        expectGlyphsInTheirCells(atlases, c.w, c.h);
    }
}

TEST(FontAtlases, TheGeneratorWritesTheArchivesBytesEveryTime) {
    testsupport::TempDir first;
    testsupport::TempDir second;
    const std::string tool = std::string("'") + DWEK_BINARY_DIR + "/tools/dwek-fontgen' '" + DWEK_FONT_FILE + "' ";
    // The generator runs twice into separate folders, so a difference between runs is told apart
    // from a difference to the archive.
    for (const testsupport::TempDir* dir : {&first, &second}) {
        const testsupport::CommandRun r = testsupport::runCommand(tool + "'" + dir->path() + "' 2>&1");
        ASSERT_EQ(r.status, 0) << r.out;
    }
    ASSERT_TRUE(qaf::factory::create(archivePath().c_str()));
    for (const char* name : ATLASES) {
        SCOPED_TRACE(name);
        const std::string file = std::string(name) + ".tga";
        const std::string bytes = testsupport::readFile(first.file(file));
        // An 18-byte header and four bytes for each of 98304 texels: 393234 bytes. This also fails
        // if the file is missing, where two empty strings would compare as equal.
        EXPECT_EQ(bytes.size(), 18u + 512u * 192u * 4u);
        EXPECT_EQ(bytes, testsupport::readFile(second.file(file)));
        EXPECT_EQ(bytes, readEntry(file)) << "the archive holds another rendering";
    }
    fs::releaseImpl();
}

TEST(FontAtlases, TheGeneratorRefusesWhatIsNoFontAndWritesNothing) {
    testsupport::TempDir dir;
    // This file exists and can be read, so it tests the refusal of its content, apart from the
    // case where the path leads nowhere.
    ASSERT_TRUE(testsupport::writeFile(dir.file("notes.ttf"), "not a font at all"));
    struct Case {
        const char* name;
        std::string arguments;
        // The cases expect 1 for a font that cannot be used and 2 for a wrong command line.
        int status;
        const char* says;
    };
    const std::string out = "'" + dir.file("out") + "'";
    const Case cases[] = {
        {"missing font", "'" + dir.file("absent.ttf") + "' " + out, 1, "cannot read the font"},
        {"not a font", "'" + dir.file("notes.ttf") + "' " + out, 1, "cannot read the font"},
        {"no folder", "'" + std::string(DWEK_FONT_FILE) + "'", 2, "usage: dwek-fontgen"},
        {"unknown option", "'" + std::string(DWEK_FONT_FILE) + "' " + out + " --pictures " + out, 2,
         "usage: dwek-fontgen"},
    };
    // The folder is made beforehand because std::filesystem::is_empty throws if its path does not
    // exist. All cases share it, so it has to be empty again after each run.
    ASSERT_TRUE(std::filesystem::create_directories(dir.file("out")));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const testsupport::CommandRun r = testsupport::runCommand(std::string("'") + DWEK_BINARY_DIR +
                                                                  "/tools/dwek-fontgen' " + c.arguments + " 2>&1");
        EXPECT_EQ(r.status, c.status);
        EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out;
        EXPECT_TRUE(std::filesystem::is_empty(dir.file("out")));
    }
}
