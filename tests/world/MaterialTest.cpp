/*
 * Covers the material library and the texture coordinates derived from it. Materials are read from
 * "materials.txt" in the working folder into one process-wide list, which find() searches by name.
 * calcTexCoord projects a point along the main axis of the side's normal, applies mirroring and
 * turns, and scales by the texture size when the material's texture can be probed. The fixture
 * empties the list after each test because it would otherwise carry over.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "tests/world/WorldTestSupport.h"
#include "zolde/world/Side.h"

using namespace zolde::world;

namespace {

core::Vec3f v(float x, float y, float z) {
    return core::Vec3f{x, y, z};
}

// A header-only TGA of the given size: enough for the size probe.
std::string tgaHeader(unsigned w, unsigned h) {
    // As little-endian bytes a width of 128 is 0x80, 0x00. No pixels follow, so this serves only
    // readers that stop after the header.
    std::string bytes(18, '\0');
    bytes[2] = 2;
    bytes[12] = char(w & 0xff);
    bytes[13] = char(w >> 8);
    bytes[14] = char(h & 0xff);
    bytes[15] = char(h >> 8);
    bytes[16] = 24;
    return bytes;
}

class MaterialTest : public ::testing::Test {
protected:
    void TearDown() override { Material::deleteAll(); }

    void loadMaterials(const std::string& text) {
        ASSERT_TRUE(testsupport::writeFile(myDir.file("materials.txt"), text));
        // loadAll takes no path, so the working folder has to be the one holding the file just
        // written.
        test::ScopedCurrentPath here(myDir.path());
        Material::loadAll();
    }

    testsupport::TempDir myDir;
};

TEST_F(MaterialTest, BlocksAreReadLineByLine) {
    // "material" opens a block only if the next line is a brace, so the second one adds nothing.
    // Within a block the first value of a repeated key wins. One blank separates key and value,
    // further blanks belong to the value, and a key without a value is not stored.
    loadMaterials(
        "material\r\n{\r\nmyName first\r\nmyName second\r\nmyAlbedo  spaced\r\nlonely\r\n  myEmit glow\r\n}\r\n"
        "material\r\nnot a brace\r\n"
        "stray line\r\n"
        "material\r\n{\r\nmyName first\r\nmyAlbedo later\r\n}\r\n"
        "material\r\n{\r\n}\r\n");
    uint32_t count = 0;
    for (Material* m = Material::head(); m; m = m->next())
        ++count;
    EXPECT_EQ(count, 3u) << "two named blocks and one empty one";
    Material* m = Material::find("first");
    ASSERT_NE(m, nullptr);
    // Two blocks are named "first"; this value shows that find() returns the earlier one, not the
    // one with "later".
    EXPECT_STREQ(m->get("myAlbedo"), " spaced") << "the first of two values, a leading blank kept";
    EXPECT_STREQ(m->get("myEmit"), "glow") << "leading blanks of a line are dropped";
    EXPECT_EQ(m->get("lonely"), nullptr);
    EXPECT_EQ(Material::find("second"), nullptr);
}

TEST_F(MaterialTest, FindingReportsWhatIsMissing) {
    test::makeMaterial("a");
    dwektest::LogCapture log;
    EXPECT_EQ(Material::find("b"), nullptr);
    EXPECT_TRUE(log.contains("ERROR: zolde::world::Material::find(): failed to find material 'b'"));
    EXPECT_EQ(Material::find(nullptr), nullptr);
    EXPECT_TRUE(log.contains("ERROR: zolde::world::Material::find(): failed to find material for nullptr"));
}

TEST_F(MaterialTest, AMissingFileLeavesNoMaterials) {
    test::makeMaterial("old");
    test::ScopedCurrentPath here(myDir.path());
    // Loading drops the old list even when there is no file to replace it.
    Material::loadAll();
    EXPECT_EQ(Material::head(), nullptr);
}

TEST_F(MaterialTest, TextureCoordinatesProjectTurnAndScale) {
    const std::string asset = myDir.file("tex64");
    ASSERT_TRUE(testsupport::writeFile(asset + ".tga", tgaHeader(64, 64)));
    // The asset is named without its extension; the size probe looks for the ".tga".
    Material* m = test::makeMaterial("m", asset.c_str());
    struct Case {
        const char* name;
        core::Vec3f normal;
        core::Vec3f p;
        uint8_t rotation;
        bool diagonal;
        bool mirrorU;
        Material* material;
        float u, v;
    };
    const float r = std::sqrt(0.5f);
    // The largest component of the normal picks the plane: z gives x and y, y gives x and z, x
    // gives z and y, with y winning a tie. The sign of the normal decides the sign of u. Rotation
    // counts quarter turns, so 2 negates both, and the diagonal flag adds an eighth turn: (1, 0)
    // becomes (r, -r). The 64-texel texture divides by 8 and flips v, so (-16, 32) becomes (-2,
    // -4).
    const Case cases[] = {
        {"z face scaled", v(0, 0, 1), v(16, 32, 0), 0, false, false, m, -2.0f, -4.0f},
        {"z face unscaled", v(0, 0, 1), v(16, 32, 0), 0, false, false, nullptr, -16.0f, 32.0f},
        {"back z face", v(0, 0, -1), v(16, 32, 0), 0, false, false, nullptr, 16.0f, 32.0f},
        {"mostly y", v(0.6f, 0.8f, 0), v(1, 2, 3), 0, false, false, nullptr, 1.0f, 3.0f},
        {"tie goes to y", v(0.7071f, 0.7071f, 0), v(1, 2, 3), 0, false, false, nullptr, 1.0f, 3.0f},
        {"down face", v(0, -1, 0), v(1, 2, 3), 0, false, false, nullptr, -1.0f, 3.0f},
        {"x face", v(1, 0, 0), v(1, 2, 3), 0, false, false, nullptr, 3.0f, 2.0f},
        {"minus x face", v(-1, 0, 0), v(1, 2, 3), 0, false, false, nullptr, -3.0f, 2.0f},
        {"mirror", v(1, 0, 0), v(1, 2, 3), 0, false, true, nullptr, -3.0f, 2.0f},
        {"half turn", v(0, 1, 0), v(1, 0, 3), 2, false, false, nullptr, -1.0f, -3.0f},
        {"diagonal", v(0, 1, 0), v(1, 0, 0), 0, true, false, nullptr, r, -r},
    };
    for (const Case& c : cases) {
        SideTexture t;
        t.myRotation = c.rotation;
        t.myDiagonal = c.diagonal;
        t.myMirrorU = c.mirrorU;
        t.myMaterial = c.material;
        core::Vec2f uv = calcTexCoord(c.p, c.normal, t);
        EXPECT_NEAR(uv.x, c.u, 1e-5f) << c.name;
        EXPECT_NEAR(uv.y, c.v, 1e-5f) << c.name;
    }
}

TEST_F(MaterialTest, AnUnknownTextureSizeKeepsCoordinatesUnscaledAndIsProbedAgain) {
    const std::string asset = myDir.file("late");
    Material* m = test::makeMaterial("m", asset.c_str());
    SideTexture t;
    t.myMaterial = m;
    // The texture file does not exist yet, so the result equals that of a side without material.
    core::Vec2f uv = calcTexCoord(v(16, 32, 0), v(0, 0, 1), t);
    EXPECT_EQ(uv.x, -16.0f);
    EXPECT_EQ(uv.y, 32.0f);
    ASSERT_TRUE(testsupport::writeFile(asset + ".tga", tgaHeader(128, 32)));
    // The failed probe above was not remembered; only a size that was found is cached.
    TextureSize size = textureSize(asset.c_str());
    EXPECT_EQ(size.width, 128);
    EXPECT_EQ(size.height, 32);
    // Cached for the run: removing the file changes nothing.
    std::filesystem::remove(asset + ".tga");
    EXPECT_EQ(textureSize(asset.c_str()).width, 128);
}

TEST(SideTest, CentreIsTheMeanOfTheFourCorners) {
    Side side;
    // The side stores pointers to its corners, so the array must outlive it. The mean is (0 + 4 +
    // 4 + 0) / 4 = 2 in x and (0 + 0 + 8 + 8) / 4 = 4 in z.
    core::Vec3f corners[4] = {v(0, 0, 0), v(4, 0, 0), v(4, 0, 8), v(0, 0, 8)};
    for (int i = 0; i < 4; ++i)
        side.myVertices[i] = &corners[i];
    EXPECT_EQ(side.centre(), v(2, 0, 4));
}

}  // namespace
