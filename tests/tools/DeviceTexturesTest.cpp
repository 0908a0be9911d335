// The device textures drawn by dwek-texgen: what the build's archive serves
// through the game's own texture loading, and the layouts the renderers
// sample them by.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "dxut/D3DResource.h"
#include "dxut/Texture.h"
#include "fs/FileSystem.h"
#include "fs/IRead.h"
#include "fs/Tga32.h"
#include "platform/record/RecordingDevice.h"
#include "qaf/Factory.h"
#include "tests/support/Command.h"
#include "tests/support/TempDir.h"

namespace {

// Names carry no extension: the texture class takes them as they stand, and the picture and
// generator tests append .tga. Sizes are in texels.
struct Expected {
    const char* name;
    int width;
    int height;
};

// The loading test builds its textures in this order and pairs them with the entries again by
// index.
const Expected TEXTURES[] = {
    {"ir", 256, 8},
    {"raster", 256, 256},
    {"environment", 256, 256},
    {"idlebg", 512, 512},
    {"trackeratlas", 256, 256},
    {"tracker", 256, 256},
    {"map_square", 64, 64},
    {"map_door_open", 64, 64},
    {"map_door_cycle", 64, 64},
    {"map_door_closed", 64, 64},
    {"map_door_error", 64, 64},
    {"map_blip", 64, 64},
    {"doorcontrol_albedo", 512, 512},
    {"doorcontrol_emit", 512, 512},
    {"dynamesh", 512, 512},
};

std::string archivePath() {
    return std::string(DWEK_BINARY_DIR) + "/dwek_demo.qaf";
}

// Collects the entry in pieces of up to 4096 bytes until a read returns 0. An entry that cannot be
// opened gives an empty string, so comparing it with a drawing fails as a plain mismatch and not
// on a null reader.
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

// One image of the archive, R, G, B, A texels, top row first.
class Picture {
public:
    // A failed load leaves the pointer null, and the accessors below follow it unchecked, so a
    // test has to assert loaded() before it asks for sizes or texels.
    explicit Picture(const char* name) : myImage(fs::Tga32::load((std::string(name) + ".tga").c_str())) {}
    bool loaded() const { return myImage != nullptr; }
    int width() const { return static_cast<int>(myImage->myWidth); }
    int height() const { return static_cast<int>(myImage->myHeight); }
    // Four bytes per texel, rows without gaps. In a picture 256 wide, x 3 and y 2 start at byte (2
    // * 256 + 3) * 4 = 2060. Coordinates are not range-checked; the callers keep them inside the
    // picture.
    const std::uint8_t* at(int x, int y) const {
        return myImage->myPixels + (static_cast<std::size_t>(y) * myImage->myWidth + x) * 4;
    }
    int alpha(int x, int y) const { return at(x, y)[3]; }
    // Sum of red, green and blue, from 0 for black to 765 for white. The brightness limits in the
    // tests are on this scale, and alpha has no part in it.
    int light(int x, int y) const { return at(x, y)[0] + at(x, y)[1] + at(x, y)[2]; }

private:
    std::unique_ptr<fs::Tga32> myImage;
};

// Gives each test a freshly mounted archive. The assertion in SetUp is fatal, so a test body does
// not run without a mount, while TearDown still runs and releases the file system.
class DeviceTextures : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(qaf::factory::create(archivePath().c_str())) << archivePath(); }
    void TearDown() override { fs::releaseImpl(); }
};

}  // namespace

TEST_F(DeviceTextures, EveryOneLoadsByAssetNameOnTheDevice) {
    // The textures live in an inner block, so they are gone before the device is asked for its
    // live resources. Counting while they still existed would not show whether their destruction
    // leaves anything behind.
    platform::RecordingDevice* device = platform::RecordingDevice::create(64, 64);
    {
        std::vector<std::unique_ptr<dxut::Texture>> textures;
        for (const Expected& e : TEXTURES) {
            textures.push_back(std::make_unique<dxut::Texture>(e.name, e.name));
        }
        // The textures were constructed without a device. This static call reaches them and
        // creates their device textures, so myTexture can be checked only after it.
        ASSERT_EQ(dxut::D3DResource::cbOnCreateDevice(device), S_OK);
        for (std::size_t i = 0; i < textures.size(); ++i) {
            const Expected& e = TEXTURES[i];
            SCOPED_TRACE(e.name);
            const dxut::Texture& t = *textures[i];
            ASSERT_NE(t.myTexture, nullptr);
            EXPECT_EQ(t.myWidth, e.width);
            EXPECT_EQ(t.myHeight, e.height);
            // The loader tries .png before .tga: nothing may shadow the file.
            for (const char* other : {".png", ".dds", ".jpg", ".bmp"}) {
                EXPECT_FALSE(fs::impl()->exists((std::string(e.name) + other).c_str())) << other;
            }
            // The device holds the file's texels, top row first.
            Picture picture(e.name);
            ASSERT_TRUE(picture.loaded());
            D3DLOCKED_RECT locked;
            ASSERT_EQ(t.myTexture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY), S_OK);
            int mismatches = 0;
            for (int y = 0; y < e.height; ++y) {
                // Pitch is a row's length in bytes and may be more than width * 4, so the row is
                // found with a byte pointer and only then read as 32-bit texels.
                const DWORD* row = reinterpret_cast<const DWORD*>(static_cast<const char*>(locked.pBits) +
                                                                  static_cast<std::size_t>(y) * locked.Pitch);
                for (int x = 0; x < e.width; ++x) {
                    const std::uint8_t* p = picture.at(x, y);
                    // The file's bytes come as R, G, B, A and the device's texel is 0xAARRGGBB: 10
                    // 20 30 FF in hexadecimal becomes 0xFF102030.
                    const DWORD argb = (DWORD(p[3]) << 24) | (DWORD(p[0]) << 16) | (DWORD(p[1]) << 8) | p[2];
                    // Differences are counted and checked once per texture, so a wrong row order
                    // gives one failure and not one for each of up to 262144 texels.
                    mismatches += row[x] != argb;
                }
            }
            t.myTexture->UnlockRect(0);
            EXPECT_EQ(mismatches, 0);
        }
        // Comes before the block ends, while the texture objects still exist to let go of what
        // they hold on the device.
        dxut::D3DResource::cbOnDestroyDevice();
    }
    EXPECT_EQ(device->liveResources(), 0);
    device->Release();
    EXPECT_TRUE(fs::locImpl->myMissing.empty());
}

TEST_F(DeviceTextures, TheHeatRampRunsFromDarkColdToBrightHot) {
    Picture ir("ir");
    ASSERT_TRUE(ir.loaded());
    // The ends of the ramp are held to nearly black and nearly white: below 30 and above 700 of
    // 765.
    EXPECT_LT(ir.light(0, 0), 30);
    EXPECT_GT(ir.light(ir.width() - 1, 0), 700);
    // Brightness never falls along the ramp, and the ramp is the same on every row.
    for (int x = 1; x < ir.width(); ++x) {
        // The slack of 3 leaves one step of rounding for each colour channel: after 400 a value of
        // 397 passes and 396 fails.
        EXPECT_GE(ir.light(x, 0) + 3, ir.light(x - 1, 0)) << x;
        for (int y = 1; y < ir.height(); ++y) {
            ASSERT_EQ(ir.light(x, y), ir.light(x, 0)) << x << "," << y;
        }
    }
    // Middle heat is a red hue, not grey.
    const std::uint8_t* mid = ir.at(ir.width() * 3 / 5, 0);
    EXPECT_GT(mid[0], mid[1] + 100);
}

TEST_F(DeviceTextures, TheRasterKeepsMostOfTheLightWithDarkScanLines) {
    Picture raster("raster");
    ASSERT_TRUE(raster.loaded());
    double sum = 0;
    // Each starts at the opposite end of the brightness scale, so the first texel replaces both.
    int darkest = 765, brightest = 0;
    for (int y = 0; y < raster.height(); ++y) {
        for (int x = 0; x < raster.width(); ++x) {
            sum += raster.light(x, y);
            darkest = std::min(darkest, raster.light(x, y));
            brightest = std::max(brightest, raster.light(x, y));
            ASSERT_EQ(raster.alpha(x, y), 255);
        }
    }
    // The mean has to be above 573.75 of 765, which bounds how much the overlay may darken what is
    // drawn under it.
    EXPECT_GT(sum / (raster.width() * raster.height()), 0.75 * 765);
    EXPECT_GT(brightest - darkest, 150) << "a raster, not a flat grey";
}

TEST_F(DeviceTextures, TrackerSpritesAreWhiteShapesOnTransparent) {
    struct Case {
        const char* name;
        bool inkInTheMiddle;  // the blip and the closed and broken doors cover the centre
    };
    const Case cases[] = {{"tracker", false},        {"map_square", true},      {"map_door_open", false},
                          {"map_door_cycle", false}, {"map_door_closed", true}, {"map_door_error", true},
                          {"map_blip", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Picture p(c.name);
        ASSERT_TRUE(p.loaded());
        EXPECT_EQ(p.width(), p.height());
        int inked = 0;
        for (int y = 0; y < p.height(); ++y) {
            for (int x = 0; x < p.width(); ++x) {
                const std::uint8_t* t = p.at(x, y);
                // Tinted by vertex colour: white wherever there is ink.
                ASSERT_EQ(t[0] & t[1] & t[2], 255) << x << "," << y;
                // More than half opaque counts as ink, so soft edges below that do not add to the
                // area.
                inked += t[3] > 127;
            }
        }
        const int n = p.width() - 1;
        // Alpha is never negative, so the sum is 0 only if all four corners are fully transparent.
        EXPECT_EQ(p.alpha(0, 0) + p.alpha(n, 0) + p.alpha(0, n) + p.alpha(n, n), 0) << "corners are clear";
        // For a 64 x 64 sprite the ink must cover more than 102 and fewer than 3686 of 4096
        // texels, which rules out both an empty picture and a filled square.
        EXPECT_GT(inked, p.width() * p.height() / 40);
        EXPECT_LT(inked, p.width() * p.height() * 9 / 10);
        // The flag works one way: where it is false, the centre is not looked at, so ink there
        // would not fail the test.
        if (c.inkInTheMiddle) {
            EXPECT_GT(p.alpha(p.width() / 2, p.height() / 2), 127);
        }
    }
}

TEST_F(DeviceTextures, DoorPanelCellsShowTheirStateInsideTheirCell) {
    Picture albedo("doorcontrol_albedo");
    Picture emit("doorcontrol_emit");
    ASSERT_TRUE(albedo.loaded() && emit.loaded());
    // The panel pictures are a grid of 8 columns and 4 rows, so at 512 x 512 a cell is 64 wide and
    // 128 high.
    const int cw = emit.width() / 8, ch = emit.height() / 4;
    // Row 0: broken, open, closed, locked; row 1: four moving frames.
    struct Cell {
        const char* what;
        int column, row;
    };
    const Cell cells[] = {{"broken", 0, 0},   {"open", 1, 0},     {"closed", 2, 0},   {"locked", 3, 0},
                          {"moving 0", 0, 1}, {"moving 1", 1, 1}, {"moving 2", 2, 1}, {"moving 3", 3, 1}};
    // Holds the brightness of every texel of the cells already visited, so that a new cell can be
    // compared with each of them.
    std::vector<std::vector<int>> seen;
    for (const Cell& c : cells) {
        SCOPED_TRACE(c.what);
        std::vector<int> texels;
        int lit = 0, onRim = 0;
        for (int y = 0; y < ch; ++y) {
            for (int x = 0; x < cw; ++x) {
                // Moves from cell to picture coordinates: "moving 2" at column 2, row 1 begins at
                // texel 128, 128.
                const int l = emit.light(c.column * cw + x, c.row * ch + y);
                texels.push_back(l);
                lit += l > 150;
                // A symbol stays on its own panel, well off the cell's edges,
                // so neither filtering nor a neighbour's frame shows it.
                onRim += l > 0 && (x < 4 || y < 8 || x >= cw - 4 || y >= ch - 8);
            }
        }
        EXPECT_GT(lit, 100);
        // In a cell of 64 x 128 this leaves columns 4 to 59 and rows 8 to 119 for the symbol.
        // Outside them even a brightness of 1 counts, unlike the 150 that a lit texel needs.
        EXPECT_EQ(onRim, 0);
        // The cell is added only after this loop, otherwise it would be compared with itself and
        // fail.
        for (const std::vector<int>& other : seen) {
            EXPECT_NE(texels, other) << "every state and frame looks different";
        }
        seen.push_back(texels);
    }
    // The box's back and sides (u 0.5-0.5625, v 0-0.25) are dark metal
    // without light, and every albedo texel is opaque.
    for (int y = 0; y < ch; ++y) {
        // Column 4 begins at texel 256 and half a cell is 32 texels, so this covers 256 to 287, or
        // u 0.5 to 0.5625. The cell size was taken from the emit picture, so using it on the
        // albedo relies on both having the same size.
        for (int x = 4 * cw; x < 4 * cw + cw / 2; ++x) {
            ASSERT_EQ(emit.light(x, y), 0);
            ASSERT_GT(albedo.light(x, y), 60);
        }
    }
    for (int y = 0; y < albedo.height(); ++y) {
        for (int x = 0; x < albedo.width(); ++x) {
            ASSERT_EQ(albedo.alpha(x, y), 255);
        }
    }
}

TEST_F(DeviceTextures, TheEffectsAtlasKeepsEveryPieceInItsRectangle) {
    Picture d("dynamesh");
    ASSERT_TRUE(d.loaded());
    ASSERT_EQ(d.width(), 512);
    ASSERT_EQ(d.height(), 512);
    struct Piece {
        const char* what;
        // The far edges x1 and y1 are exclusive: the smoke puff covers texels 0 to 127 in both
        // directions.
        int x0, y0, x1, y1;  // texels
    };
    // The order matters, since the weapon mark is picked by its index 14 further down. Rectangles
    // may share texels: column 128 belongs to both the weapon mark and the blood decal.
    const Piece pieces[] = {
        {"smoke puff", 0, 0, 128, 128},          {"blood puff", 128, 0, 384, 256},
        {"sprite class 0", 4, 132, 60, 188},     {"sprite class 1", 68, 132, 124, 188},
        {"sprite class 2", 4, 196, 60, 252},     {"sprite class 3", 68, 196, 124, 252},
        {"flare class 0 a", 388, 388, 444, 512}, {"flare class 0 b", 452, 388, 508, 512},
        {"flare class 1 a", 388, 260, 444, 384}, {"flare class 1 b", 452, 260, 508, 384},
        {"flare class 2 a", 388, 132, 444, 256}, {"flare class 2 b", 452, 132, 508, 256},
        {"flare class 3 a", 388, 4, 444, 128},   {"flare class 3 b", 452, 4, 508, 128},
        {"weapon mark", 1, 257, 129, 383},       {"blood decal", 128, 256, 384, 512},
    };
    auto inside = [](const Piece& p, int x, int y) { return x >= p.x0 && x < p.x1 && y >= p.y0 && y < p.y1; };
    for (const Piece& p : pieces) {
        SCOPED_TRACE(p.what);
        int solid = 0;
        for (int y = p.y0; y < p.y1; ++y) {
            for (int x = p.x0; x < p.x1; ++x) {
                solid += d.alpha(x, y) > 127;
            }
        }
        // At least a twentieth must be solid: a sprite of 56 x 56 has 3136 texels and needs more
        // than 156.
        EXPECT_GT(solid, (p.x1 - p.x0) * (p.y1 - p.y0) / 20);
        // Sprites are blended by alpha, so the rim of every piece is clear:
        // no hard edge where its quad ends.
        for (int x = p.x0; x < p.x1; ++x) {
            EXPECT_LT(d.alpha(x, p.y0), 40) << x;
        }
    }
    // Nothing outside the pieces, so no sprite shows a neighbour's edge.
    int stray = 0;
    for (int y = 0; y < 512; ++y) {
        for (int x = 0; x < 512; ++x) {
            const bool covered =
                std::any_of(std::begin(pieces), std::end(pieces), [&](const Piece& p) { return inside(p, x, y); });
            // Any alpha above 0 counts here, far stricter than the 127 used for solid texels,
            // because filtering would draw even a faint stray texel into a neighbouring sprite.
            stray += !covered && d.alpha(x, y) > 0;
        }
    }
    EXPECT_EQ(stray, 0);
    // The weapon mark is drawn subtractively and fades to black at its rim.
    const Piece& mark = pieces[14];
    // The middle of the mark's rectangle is texel 65, 320.
    EXPECT_GT(d.light((mark.x0 + mark.x1) / 2, (mark.y0 + mark.y1) / 2), 400);
    for (int x = mark.x0; x < mark.x1; ++x) {
        EXPECT_LT(d.light(x, mark.y0), 30) << x;
        // y1 is exclusive, so the mark's last row is y1 - 1, which is 382.
        EXPECT_LT(d.light(x, mark.y1 - 1), 30) << x;
    }
}

TEST_F(DeviceTextures, TheGeneratorWritesTheArchivesBytesEveryTime) {
    testsupport::TempDir first;
    testsupport::TempDir second;
    const std::string tool = std::string("'") + DWEK_BINARY_DIR + "/tools/dwek-texgen' ";
    // Two runs into separate folders show that the output does not depend on the run; the
    // archive's copy is compared after that.
    for (const testsupport::TempDir* dir : {&first, &second}) {
        const testsupport::CommandRun r = testsupport::runCommand(tool + "'" + dir->path() + "' 2>&1");
        ASSERT_EQ(r.status, 0) << r.out;
    }
    for (const Expected& e : TEXTURES) {
        SCOPED_TRACE(e.name);
        const std::string file = std::string(e.name) + ".tga";
        const std::string bytes = testsupport::readFile(first.file(file));
        // An uncompressed TGA has an 18-byte header and here four bytes per texel: "ir" comes to
        // 18 + 256 * 8 * 4 = 8210 bytes. The check also keeps two missing files from passing as
        // equal.
        EXPECT_EQ(bytes.size(), 18u + static_cast<std::size_t>(e.width) * e.height * 4u);
        EXPECT_EQ(bytes, testsupport::readFile(second.file(file)));
        EXPECT_EQ(bytes, readEntry(file)) << "the archive holds another drawing";
    }
    // Without a folder the tool has to print its usage and end with status 2. The redirection puts
    // its error output into the captured text.
    const testsupport::CommandRun usage = testsupport::runCommand(tool + "2>&1");
    EXPECT_EQ(usage.status, 2);
    EXPECT_NE(usage.out.find("usage: dwek-texgen"), std::string::npos);
}
