// The model generator's meshes and textures, straight from the generator:
// every triangle faces the way its normals point (so the device's culling
// keeps the outside), texture coordinates stay inside their atlas, and the
// textures are painted, square atlases rather than flat colours.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "tools/modelgen/Models.h"

namespace {

// Copies the bytes instead of casting the pointer, since the offset need not be aligned. There is
// no bounds check here: callers compare the file size first.
std::uint32_t u32(const std::string& b, std::size_t at) {
    std::uint32_t v = 0;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}

float f32(const std::string& b, std::size_t at) {
    float v = 0;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}

bool endsWith(const std::string& s, const char* tail) {
    const std::size_t n = std::strlen(tail);
    // The size test must come first, as the subtraction would wrap round for a string shorter than
    // the tail.
    return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

}  // namespace

// A mesh is read as a 12-byte header (vertex count, stride, triangle count), then the vertices,
// then three 32-bit indices for each triangle.
TEST(ModelArt, EveryTriangleFacesAlongItsNormalsWithCoordinatesInsideTheAtlas) {
    int meshes = 0;
    for (const modelgen::File& f : modelgen::all()) {
        // ".bumpmesh" does not itself end in ".mesh", because the dot is missing there, so both
        // endings have to be tested.
        const bool bump = endsWith(f.name, ".bumpmesh");
        if (!bump && !endsWith(f.name, ".mesh")) {
            continue;
        }
        ++meshes;
        SCOPED_TRACE(f.name);
        ASSERT_GE(f.bytes.size(), 12u);
        const std::uint32_t v = u32(f.bytes, 0), stride = u32(f.bytes, 4), t = u32(f.bytes, 8);
        ASSERT_EQ(stride, bump ? 56u : 32u);
        // With 4 vertices of stride 32 and 2 triangles this is 12 + 128 + 24 = 164 bytes. The
        // exact match also keeps the vertex and index reads below inside the buffer.
        ASSERT_EQ(f.bytes.size(), 12u + std::size_t(v) * stride + std::size_t(t) * 12u) << "no gaps, nothing after";
        ASSERT_GT(t, 0u);
        // The texture coordinates are the last 8 bytes of a vertex in both layouts: 48 + 8 = 56
        // and 24 + 8 = 32.
        const std::size_t uvAt = bump ? 48 : 24;
        for (std::uint32_t i = 0; i < v; ++i) {
            const std::size_t at = 12 + std::size_t(i) * stride;
            const float nx = f32(f.bytes, at + 12), ny = f32(f.bytes, at + 16), nz = f32(f.bytes, at + 20);
            // Compares the squared length, which is 1 exactly when the length is, so no square
            // root is needed.
            EXPECT_NEAR(nx * nx + ny * ny + nz * nz, 1.0f, 1e-3f) << "vertex " << i;
            const float uu = f32(f.bytes, at + uvAt), vv = f32(f.bytes, at + uvAt + 4);
            EXPECT_TRUE(uu >= 0.0f && uu <= 1.0f && vv >= 0.0f && vv <= 1.0f)
                << "vertex " << i << ": " << uu << ", " << vv;
        }
        int against = 0;
        for (std::uint32_t k = 0; k < t; ++k) {
            std::uint32_t idx[3];
            float p[3][3], n[3] = {0, 0, 0};
            for (int c = 0; c < 3; ++c) {
                idx[c] = u32(f.bytes, 12 + std::size_t(v) * stride + std::size_t(k) * 12 + std::size_t(c) * 4);
                // An index past the last vertex would send the reads below outside the vertex
                // block, so the test stops here.
                ASSERT_LT(idx[c], v);
                const std::size_t at = 12 + std::size_t(idx[c]) * stride;
                for (int a = 0; a < 3; ++a) {
                    p[c][a] = f32(f.bytes, at + std::size_t(a) * 4);
                    // The three vertex normals are summed, not averaged, as only the sign of the
                    // later dot product matters.
                    n[a] += f32(f.bytes, at + 12 + std::size_t(a) * 4);
                }
            }
            const float e1[3] = {p[1][0] - p[0][0], p[1][1] - p[0][1], p[1][2] - p[0][2]};
            const float e2[3] = {p[2][0] - p[0][0], p[2][1] - p[0][1], p[2][2] - p[0][2]};
            // Cross product of the two edges. For corners (0,0,0), (1,0,0), (0,1,0) it is (0,0,1);
            // with normals that sum to (0,0,3) the dot product is 3, so the triangle faces the
            // right way.
            const float cx = e1[1] * e2[2] - e1[2] * e2[1], cy = e1[2] * e2[0] - e1[0] * e2[2],
                        cz = e1[0] * e2[1] - e1[1] * e2[0];
            EXPECT_GT(cx * cx + cy * cy + cz * cz, 0.0f) << "triangle " << k << " is degenerate";
            // Counted instead of checked one by one, so a mesh wound the wrong way gives one
            // failure and not one for every triangle.
            against += cx * n[0] + cy * n[1] + cz * n[2] <= 0.0f;
        }
        EXPECT_EQ(against, 0) << "triangles wound against their normals";
    }
    // Without a minimum the test would pass if the generator returned no meshes at all.
    EXPECT_GE(meshes, 12);
}

TEST(ModelArt, TexturesArePaintedSquareAtlases) {
    int textures = 0;
    for (const modelgen::File& f : modelgen::all()) {
        if (!endsWith(f.name, ".tga")) {
            continue;
        }
        ++textures;
        SCOPED_TRACE(f.name);
        ASSERT_GE(f.bytes.size(), 18u);
        // Sizes are stored low byte first: bytes 0 and 2 give 0 | 2 << 8 = 512. The casts stop
        // bytes above 127 from turning negative.
        const int w = static_cast<unsigned char>(f.bytes[12]) | (static_cast<unsigned char>(f.bytes[13]) << 8);
        const int h = static_cast<unsigned char>(f.bytes[14]) | (static_cast<unsigned char>(f.bytes[15]) << 8);
        EXPECT_EQ(f.bytes[2], 2) << "uncompressed true colour";
        EXPECT_EQ(static_cast<unsigned char>(f.bytes[16]), 32);
        EXPECT_EQ(w, h);
        EXPECT_TRUE(w == 256 || w == 512) << w;
        // An 18-byte header and four bytes per pixel, with nothing after them: 262162 bytes for
        // 256 x 256.
        ASSERT_EQ(f.bytes.size(), 18u + std::size_t(w) * h * 4);
        // Luminance spread: painted surfaces vary; the emit maps are black
        // but for bright glowing parts.
        double sum = 0, squares = 0, peak = 0;
        for (std::size_t i = 18; i < f.bytes.size(); i += 4) {
            // The mean of the three colour bytes, scaled to 0..1; the fourth byte of the pixel is
            // left out.
            const double l = (static_cast<unsigned char>(f.bytes[i]) + static_cast<unsigned char>(f.bytes[i + 1]) +
                              static_cast<unsigned char>(f.bytes[i + 2])) /
                             (3.0 * 255.0);
            sum += l;
            squares += l * l;
            for (int c = 0; c < 3; ++c) {
                peak = std::max(peak, static_cast<unsigned char>(f.bytes[i + c]) / 255.0);
            }
        }
        const double n = double(w) * h;
        // Standard deviation as the root of mean square minus squared mean: half black and half
        // white gives sqrt(0.5 - 0.25) = 0.5. Rounding can push the difference just below zero,
        // where sqrt would return NaN, hence the max.
        const double spread = std::sqrt(std::max(0.0, squares / n - (sum / n) * (sum / n)));
        EXPECT_GT(spread, 0.03) << "a flat colour";
        if (endsWith(f.name, "_emit.tga")) {
            // Some colour byte must be 154 or more, since 153 / 255 is just 0.6.
            EXPECT_GT(peak, 0.6) << "nothing glows";
        }
    }
    EXPECT_GE(textures, 20);
}
