// Model mesh files on the recording device: bounds, the vertex size each
// kind of path needs, malformed files refused with one error line, and the
// upload with and without a tangent frame.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/record/RecordingDevice.h"
#include "tests/gfx/MemoryFs.h"
#include "tests/gfx/RecordingFixture.h"
#include "tests/render/MeshFileWriter.h"
#include "tests/support/LogCapture.h"
#include "vc/render/XHardMesh.h"

using rendertest::meshFile;
using rendertest::meshHeader;

namespace {

// Adds nothing to the base fixture, which supplies the recording device and the in-memory files;
// the name just groups the tests.
class XHardMeshTest : public gfxtest::RecordingFixture {};

// The centre is the middle of the bounding box and the radius half its diagonal. For (-1, 0, 0)
// and (3, 2, 0) that is (1, 1, 0) with half extents 2, 1 and 0, so the radius is the root of 5.
TEST_F(XHardMeshTest, BoundsAreTheBoxOfTheVertices) {
    struct Case {
        const char* name;
        const char* path;
        // Bytes per vertex. A path with "bumpmesh" anywhere in it needs 56, others need 32.
        std::uint32_t stride;
        std::vector<rendertest::MeshPoint> points;
        std::vector<std::uint32_t> indices;
        core::Vec3f centre;
        float radius;
        // False where there are no triangles. Such a file still loads successfully and has bounds,
        // but gets no device mesh.
        bool uploaded;
    };
    const Case cases[] = {
        {"two points", "a.xmesh", 32, {{-1, 0, 0}, {3, 2, 0}}, {0, 1, 1}, {1, 1, 0}, std::sqrt(5.0f), true},
        {"one point", "b.xmesh", 32, {{2, -3, 4}}, {0, 0, 0}, {2, -3, 4}, 0.0f, true},
        {"no triangles", "c.xmesh", 32, {{0, 0, 0}, {2, 2, 2}}, {}, {1, 1, 1}, std::sqrt(3.0f), false},
        {"bump text inside the path",
         "d.bumpmesh.v2",
         56,
         {{0, 0, 0}, {0, 4, 0}, {4, 0, 0}},
         {0, 1, 2},
         {2, 2, 0},
         std::sqrt(8.0f),
         true},
        {"no vertices", "e.xmesh", 32, {}, {}, {0, 0, 0}, 0.0f, false},
    };
    for (const Case& c : cases) {
        myFiles.myFiles[c.path] = meshFile(c.points, c.stride, c.indices);
        dwektest::LogCapture log;
        dwek::vc::XHardMesh mesh("mesh");
        // Fatal, as the bounds mean nothing if loading failed; the remaining checks do not stop
        // the loop.
        ASSERT_TRUE(mesh.init(c.path, myDevice)) << c.name;
        EXPECT_NEAR(mesh.myCenter.x, c.centre.x, 1e-6f) << c.name;
        EXPECT_NEAR(mesh.myCenter.y, c.centre.y, 1e-6f) << c.name;
        EXPECT_NEAR(mesh.myCenter.z, c.centre.z, 1e-6f) << c.name;
        EXPECT_NEAR(mesh.myRadius, c.radius, 1e-6f) << c.name;
        EXPECT_EQ(mesh.myMesh != nullptr, c.uploaded) << c.name;
        if (mesh.myMesh) {
            EXPECT_EQ(mesh.myMesh->GetNumFaces(), c.indices.size() / 3) << c.name;
        }
        EXPECT_EQ(log.countContaining("ERROR"), 0u) << c.name;
        // Exactly one load line is expected, also for files that upload nothing.
        EXPECT_EQ(log.countContaining("dwek::vc::XHardMesh::_log(): "), 1u) << c.name;
    }
}

TEST_F(XHardMeshTest, TheLoadLineGivesCountsAndBounds) {
    myFiles.myFiles["a.xmesh"] = meshFile({{-1, 0, 0}, {3, 2, 0}}, 32, {0, 1, 1});
    dwektest::LogCapture log;
    dwek::vc::XHardMesh mesh("mesh");
    ASSERT_TRUE(mesh.init("a.xmesh", myDevice));
    // The radius is the root of 5 printed with six decimals. The text is matched whole, so a
    // change to the layout, tabs included, shows up here.
    EXPECT_TRUE(
        log.contains("dwek::vc::XHardMesh::_log(): a.xmesh\n\tnumVertices() = 2\n\tnumTriangles() = 1\n\t"
                     "vertexSize() = 32\n\tbounds radius = 2.236068\n\tbounds center = 1.000000, 1.000000, "
                     "0.000000"));
}

TEST_F(XHardMeshTest, MalformedFilesGiveOneErrorLineAndFalse) {
    // A complete one-vertex file that the rows below cut short: 7 bytes end inside the 12-byte
    // header, 30 bytes end 18 bytes into the vertex, and one byte less than the whole ends inside
    // the last index.
    const std::string one = meshFile({{0, 0, 0}}, 32, {0, 0, 0});
    struct Case {
        const char* name;
        const char* path;
        std::string bytes;
        const char* error;
    };
    // The rows also fix the order of the checks. A wrong stride is reported ahead of a body that
    // is too short, and the index check needs a complete file. With 2 vertices the valid indices
    // are 0 and 1, so 2 is refused.
    const Case cases[] = {
        {"plain vertices under a bump path", "m.bumpmesh", meshFile({{0, 0, 0}}, 32, {0, 0, 0}),
         "ERROR: dwek::vc::XHardMesh::init(): m.bumpmesh had bad vertex size for bumpmesh! (was 32, should have "
         "been 56)"},
        {"bump vertices under a plain path", "m.xmesh", meshFile({{0, 0, 0}}, 56, {0, 0, 0}),
         "ERROR: dwek::vc::XHardMesh::init(): m.xmesh had bad vertex size for xmesh! (was 56, should have been 32)"},
        {"wrong stride and cut short", "w.bumpmesh", meshHeader(4, 40, 2),
         "ERROR: dwek::vc::XHardMesh::init(): w.bumpmesh had bad vertex size for bumpmesh! (was 40, should have "
         "been 56)"},
        {"header cut short", "h.xmesh", one.substr(0, 7),
         "ERROR: dwek::vc::XHardMesh::init(): h.xmesh is shorter than its header"},
        {"vertices past the end", "v.xmesh", one.substr(0, 30),
         "ERROR: dwek::vc::XHardMesh::init(): v.xmesh announces more vertices or triangles than the file holds"},
        {"triangles past the end", "t.xmesh", one.substr(0, one.size() - 1),
         "ERROR: dwek::vc::XHardMesh::init(): t.xmesh announces more vertices or triangles than the file holds"},
        // 2^27 vertices of 32 bytes are 2^32 bytes: zero in 32-bit arithmetic.
        {"vertex bytes overflow 32 bits", "o.xmesh", meshHeader(1u << 27, 32, 0),
         "ERROR: dwek::vc::XHardMesh::init(): o.xmesh announces more vertices or triangles than the file holds"},
        {"triangle count overflows", "q.xmesh", meshHeader(0, 32, 0xFFFFFFFFu),
         "ERROR: dwek::vc::XHardMesh::init(): q.xmesh announces more vertices or triangles than the file holds"},
        // Its block sizes wrap 64 bits; the stride is reported, nothing is
        // allocated.
        {"block sizes wrap 64 bits", "s.xmesh",
         meshHeader(0xFFFFFFF5u, 0xFFFFFFFFu, 0xFFFFFFFFu) + std::string(32, '\xFF'),
         "ERROR: dwek::vc::XHardMesh::init(): s.xmesh had bad vertex size for xmesh! (was 4294967295, should have been "
         "32)"},
        {"index equal to the vertex count", "i.xmesh", meshFile({{0, 0, 0}, {1, 0, 0}}, 32, {0, 1, 2}),
         "ERROR: dwek::vc::XHardMesh::init(): i.xmesh has a triangle index past its vertices"},
    };
    for (const Case& c : cases) {
        myFiles.myFiles[c.path] = c.bytes;
        dwektest::LogCapture log;
        dwek::vc::XHardMesh mesh("mesh");
        EXPECT_FALSE(mesh.init(c.path, myDevice)) << c.name;
        EXPECT_EQ(mesh.myMesh, nullptr) << c.name;
        // Comparing the whole list checks the text and also that nothing else was logged.
        EXPECT_EQ(log.lines(), std::vector<std::string>{c.error}) << c.name;
        // Bounds must not be stored before the last check passes: the two vertices of i.xmesh
        // would otherwise leave a radius of 0.5.
        EXPECT_EQ(mesh.myRadius, 0.0f) << c.name;
    }
}

// The file system notes the missing path itself, so the mesh just returns false and adds no line
// of its own.
TEST_F(XHardMeshTest, AMissingFileIsRecordedWithoutALine) {
    dwektest::LogCapture log;
    dwek::vc::XHardMesh mesh("mesh");
    EXPECT_FALSE(mesh.init("models/none.xmesh", myDevice));
    EXPECT_EQ(myFiles.myMissing.size(), 1u);
    EXPECT_TRUE(log.lines().empty());
}

// A reader that claims more bytes than it has, as a truncated entry would.
class LyingRead : public gfxtest::MemoryRead {
public:
    using MemoryRead::MemoryRead;
    // Large enough for the announced vertices and triangles to fit, so a check against the size
    // passes and the shortage has to be noticed by the reads themselves.
    std::uint32_t size() override { return 1u << 20; }
};

// Calls the static reader directly, without a device or a file system, hence TEST instead of the
// fixture.
TEST(XHardMeshRead, ShortReadsAreFaults) {
    const std::string file = meshFile({{0, 0, 0}, {1, 1, 1}}, 32, {0, 1, 0});
    struct Case {
        const char* name;
        // How many bytes really exist. 20 is the 12-byte header plus 8 bytes of the first vertex;
        // four less than the full size cuts off the end of the index data.
        std::size_t keep;
        const char* fault;
    };
    const Case cases[] = {
        {"inside the vertices", 20, "ended inside its vertices"},
        {"inside the triangles", file.size() - 4, "ended inside its triangles"},
        {"whole", file.size(), nullptr},
    };
    for (const Case& c : cases) {
        LyingRead read(file.substr(0, c.keep));
        fs::MeshData data;
        // Null means success; otherwise the result is the reason as text, without the file's name.
        const char* fault = dwek::vc::XHardMesh::_read(read, data);
        if (c.fault) {
            EXPECT_STREQ(fault, c.fault) << c.name;
        } else {
            EXPECT_EQ(fault, nullptr) << c.name;
            EXPECT_EQ(data.myNumVertices, 2u);
            EXPECT_EQ(data.myIndices[1], 1u);
        }
    }
}

TEST_F(XHardMeshTest, BumpMeshesGetAComputedTangentFrame) {
    // The file's own tangent-frame values are junk (every float 9); the
    // upload replaces them with unit vectors.
    std::string file = meshFile({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, 56, {0, 1, 2}, 9.0f);
    const float uv[3][2] = {{0, 0}, {1, 0}, {0, 1}};
    for (std::size_t i = 0; i < 3; ++i) {
        // Vertices start after the 12-byte header and hold their texture coordinates in the last 8
        // of 56 bytes, so vertex 1 is written at 12 + 56 + 48 = 116. The filler gives the three
        // corners equal coordinates, which define no tangent direction.
        std::memcpy(&file[12 + i * 56 + 48], uv[i], sizeof uv[i]);
    }
    myFiles.myFiles["p.bumpmesh"] = file;
    dwek::vc::XHardMesh mesh("mesh");
    ASSERT_TRUE(mesh.init("p.bumpmesh", myDevice));
    ASSERT_NE(mesh.myMesh, nullptr);
    // The lock below reads the buffer as floats with this layout, so another stride must stop the
    // test here.
    ASSERT_EQ(mesh.myMesh->GetNumBytesPerVertex(), 56u);
    void* data = nullptr;
    ASSERT_EQ(mesh.myMesh->LockVertexBuffer(0, &data), S_OK);
    const float* v = static_cast<const float*>(data);
    // Looks at the first vertex: floats 0 to 2 are its position, and the three vectors start at
    // floats 3, 6 and 9. Junk left in place would give a squared length of 9 * 9 * 3 = 243 instead
    // of 1.
    for (int part = 1; part <= 3; ++part) {
        const float* u = v + part * 3;
        EXPECT_NEAR(u[0] * u[0] + u[1] * u[1] + u[2] * u[2], 1.0f, 1e-4f) << "vector " << part;
    }
    mesh.myMesh->UnlockVertexBuffer();
}

}  // namespace
