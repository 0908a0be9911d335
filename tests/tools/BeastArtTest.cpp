// The alien beast built by dwek-beastgen, read back from the build's archive
// the way the game reads it: the blend mesh through the blend-mesh reader,
// the skins and gib atlases through the device textures.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "blendmesh/MeshUV1.h"
#include "blendmesh/native/Data.h"
#include "dxut/D3DResource.h"
#include "dxut/Texture.h"
#include "fs/FileSystem.h"
#include "platform/record/RecordingDevice.h"
#include "qaf/Factory.h"
#include "tests/support/Command.h"
#include "tests/support/TempDir.h"
#include "tools/beastgen/Beast.h"

namespace {

std::string archivePath() {
    return std::string(DWEK_BINARY_DIR) + "/dwek_demo.qaf";
}

// Mounts the archive and nothing more. Tests that need a device create and release their own.
class BeastArt : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(qaf::factory::create(archivePath().c_str())) << archivePath(); }
    void TearDown() override { fs::releaseImpl(); }
};

struct Point {
    float x, y, z;
};

// The archive's beast mesh with the vertex ranges of its parts.
class Beast {
public:
    // The part ranges come from running the generator's code in this process, the vertices from
    // the archive. The two fit only if the archive was built by the same generator, which the
    // first test checks. The archive must be mounted before a Beast is made.
    Beast() : myParts(beastgen::buildBeast().parts) { myLoaded = myData.read("models/alien.blendmesh"); }

    bool loaded() const { return myLoaded; }
    const blendmesh::native::Data& data() const { return myData; }
    const beastgen::Part& part(const std::string& name) const {
        for (const beastgen::Part& p : myParts) {
            if (p.name == name) {
                return p;
            }
        }
        // An unknown name fails the test but does not stop it, so there must still be something to
        // return. The object is static to keep that reference valid.
        ADD_FAILURE() << "no part " << name;
        static const beastgen::Part none;
        return none;
    }
    const std::vector<beastgen::Part>& parts() const { return myParts; }
    Point position(int frame, std::uint32_t v) const {
        // A frame stores six floats per vertex, the position and then the normal. Vertex 2 has its
        // position at floats 12 to 14 and its normal at 15 to 17.
        const float* p = &myData.myFrames[frame][v * 6];
        return {p[0], p[1], p[2]};
    }
    Point normal(int frame, std::uint32_t v) const {
        const float* p = &myData.myFrames[frame][v * 6 + 3];
        return {p[0], p[1], p[2]};
    }
    // The part's lowest vertex on that frame: for a leg, its claw tip.
    Point lowest(const std::string& name, int frame) const {
        const beastgen::Part& p = part(name);
        // Starts higher than any vertex, so the first one always replaces it. On equal heights the
        // earlier vertex is kept.
        Point best{0, std::numeric_limits<float>::max(), 0};
        for (std::uint32_t v = p.firstVertex; v < p.firstVertex + p.vertexCount; ++v) {
            const Point q = position(frame, v);
            if (q.y < best.y) {
                best = q;
            }
        }
        return best;
    }

private:
    blendmesh::native::Data myData;
    std::vector<beastgen::Part> myParts;
    bool myLoaded = false;
};

float distance(const Point& a, const Point& b) {
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

// The order of the arguments sets the sign of the result, and the winding test depends on that
// sign.
Point cross(const Point& a, const Point& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

float dot(const Point& a, const Point& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

Point minus(const Point& a, const Point& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

const char* const LEGS[] = {"leg_l0", "leg_l1", "leg_l2", "leg_r0", "leg_r1", "leg_r2"};
// The legs that come down together on a footfall frame.
const std::vector<std::string> TRIPOD_0 = {"leg_l0", "leg_r1", "leg_l2"};
// The other three legs. Between them the two sets hold each name of LEGS once, with the middle leg
// of one side joined to the outer two of the other.
const std::vector<std::string> TRIPOD_1 = {"leg_r0", "leg_l1", "leg_r2"};

}  // namespace

TEST_F(BeastArt, TheMeshLoadsThroughTheBlendMeshReaderAndOntoTheDevice) {
    Beast beast;
    ASSERT_TRUE(beast.loaded());
    const blendmesh::native::Data& d = beast.data();
    EXPECT_GE(d.myFrameCount, 70u);
    EXPECT_EQ(d.myStride, 8u);
    ASSERT_EQ(d.myFrames.size(), d.myFrameCount);
    // The parts the tool describes cover the file's vertices exactly, in order.
    std::uint32_t next = 0;
    for (const beastgen::Part& p : beast.parts()) {
        // Each part must start where the one before ended, so there can be neither a gap nor an
        // overlap; the sum is compared with the file's vertex count after the loop.
        EXPECT_EQ(p.firstVertex, next) << p.name;
        EXPECT_GT(p.vertexCount, 0u) << p.name;
        next += p.vertexCount;
    }
    EXPECT_EQ(next, d.myVertexCount);
    // Texture coordinates inside the skin.
    const float* uv = reinterpret_cast<const float*>(d.myVertexData.data());
    for (std::uint32_t v = 0; v < 2 * d.myVertexCount; ++v) {
        ASSERT_GE(uv[v], 0.0f) << v;
        ASSERT_LE(uv[v], 1.0f) << v;
    }

    platform::RecordingDevice* device = platform::RecordingDevice::create(64, 64);
    {
        char name[256] = "beast";
        blendmesh::MeshUV1 mesh(name);
        ASSERT_TRUE(mesh.createVertexDeclaration(device));
        ASSERT_TRUE(mesh.create(d, device));
        EXPECT_EQ(mesh.myFrameCount, d.myFrameCount);
        EXPECT_EQ(mesh.myTriangleCount, d.myTriangleCount);
        // Called while the device is still alive. The block then ends the mesh's life before the
        // device is released.
        mesh.onDestroyDevice();
    }
    device->Release();
    EXPECT_TRUE(fs::locImpl->myMissing.empty());
}

TEST_F(BeastArt, EveryPartMapsIntoItsOwnRegionOfTheSkin) {
    Beast beast;
    ASSERT_TRUE(beast.loaded());
    struct Region {
        const char* prefix;  // parts whose names start so
        float u0, v0, u1, v1;
    };
    // The skins paint these rectangles (v from the top edge).
    const Region regions[] = {
        {"body", 0.0f, 0.0f, 1.0f, 0.5f},      {"leg_", 0.0f, 0.5f, 0.5f, 0.75f},    {"jaw_", 0.5f, 0.5f, 0.75f, 0.75f},
        {"feeler_", 0.5f, 0.5f, 0.75f, 0.75f}, {"spine_", 0.75f, 0.5f, 1.0f, 0.75f}, {"eye_", 0.0f, 0.75f, 0.25f, 1.0f},
    };
    const float* uv = reinterpret_cast<const float*>(beast.data().myVertexData.data());
    for (const beastgen::Part& p : beast.parts()) {
        const Region* region = nullptr;
        for (const Region& r : regions) {
            // Searching backwards from position 0 can match only at the very start, so this asks
            // whether the name begins with the prefix.
            if (p.name.rfind(r.prefix, 0) == 0) {
                region = &r;
            }
        }
        ASSERT_NE(region, nullptr) << p.name << " has no region of the skin";
        // The box starts inside out, so the first vertex sets all four edges.
        float u0 = 1, v0 = 1, u1 = 0, v1 = 0;
        for (std::uint32_t v = p.firstVertex; v < p.firstVertex + p.vertexCount; ++v) {
            u0 = std::min(u0, uv[2 * v]);
            u1 = std::max(u1, uv[2 * v]);
            v0 = std::min(v0, uv[2 * v + 1]);
            v1 = std::max(v1, uv[2 * v + 1]);
        }
        EXPECT_GE(u0, region->u0) << p.name;
        EXPECT_LE(u1, region->u1) << p.name;
        EXPECT_GE(v0, region->v0) << p.name;
        EXPECT_LE(v1, region->v1) << p.name;
        // And it spans most of it, so the painted detail is not squeezed into a corner.
        EXPECT_GT((u1 - u0) * (v1 - v0), 0.5f * (region->u1 - region->u0) * (region->v1 - region->v0)) << p.name;
    }
}

TEST_F(BeastArt, AFootComesDownOnEveryFootfallFrame) {
    Beast beast;
    ASSERT_TRUE(beast.loaded());
    struct Case {
        int frame;
        int threeFramesEarlier;  // in the same cycle, wrapping round
        const std::vector<std::string>* planting;
    };
    // The walk is frames 0 to 39 and the run 50 to 69. Three frames before 0 is thus 37, and three
    // before 50 is 67; the other two cases stay inside their cycle, as 20 - 3 = 17 and 59 - 3 =
    // 56.
    const Case cases[] = {
        {0, 37, &TRIPOD_0},  // walk
        {20, 17, &TRIPOD_1},
        {50, 67, &TRIPOD_0},  // run
        {59, 56, &TRIPOD_1},
    };
    for (const Case& c : cases) {
        for (const std::string& leg : *c.planting) {
            SCOPED_TRACE(leg + " on frame " + std::to_string(c.frame));
            // The ground is at y = 0, and the leg's lowest vertex must be within 0.02 of it.
            EXPECT_NEAR(beast.lowest(leg, c.frame).y, 0.0f, 0.02f);
            // It was in the air shortly before: the frame is a footfall, not a foot left standing.
            EXPECT_GT(beast.lowest(leg, c.threeFramesEarlier).y, 0.2f);
        }
    }
}

TEST_F(BeastArt, TheFeetMoveAndNothingSinksBelowTheGround) {
    Beast beast;
    ASSERT_TRUE(beast.loaded());
    const blendmesh::native::Data& d = beast.data();
    for (const char* leg : LEGS) {
        SCOPED_TRACE(leg);
        // A quarter of each cycle apart: 10 of the 40 walk frames, and 5 of the 20 run frames
        // below. The lowest point is looked up anew on each frame, so it need not be the same
        // vertex.
        EXPECT_GT(distance(beast.lowest(leg, 0), beast.lowest(leg, 10)), 0.5f) << "walk";
        EXPECT_GT(distance(beast.lowest(leg, 50), beast.lowest(leg, 55)), 0.5f) << "run";
    }
    for (std::uint32_t f = 0; f < d.myFrameCount; ++f) {
        for (std::uint32_t v = 0; v < d.myVertexCount; ++v) {
            // Checks every vertex of every frame, in the cycles and between them, with 0.01 of
            // slack for rounding.
            ASSERT_GT(beast.position(f, v).y, -0.01f) << "frame " << f << " vertex " << v;
        }
    }
    // The unused frames between the cycles all hold one pose.
    for (int f = 41; f < 50; ++f) {
        // Whole frames are compared without tolerance, normals included.
        EXPECT_EQ(d.myFrames[f], d.myFrames[40]) << f;
    }
}

TEST_F(BeastArt, BothCyclesLoopWithoutAJump) {
    Beast beast;
    ASSERT_TRUE(beast.loaded());
    const blendmesh::native::Data& d = beast.data();
    // The largest distance any vertex moves from one frame to the next.
    auto step = [&](int from, int to) {
        // The maximum over all vertices, so one limb that jumps is enough to show.
        float most = 0;
        for (std::uint32_t v = 0; v < d.myVertexCount; ++v) {
            most = std::max(most, distance(beast.position(from, v), beast.position(to, v)));
        }
        return most;
    };
    struct Cycle {
        const char* name;
        int first, frames;
    };
    for (const Cycle& c : {Cycle{"walk", 0, 40}, Cycle{"run", 50, 20}}) {
        SCOPED_TRACE(c.name);
        float within = 0;
        // Stops one pair short of the end: for the walk the last pair is 38 to 39. The step from
        // 39 back to 0 is measured separately below, and for the run that is 69 back to 50.
        for (int f = c.first; f + 1 < c.first + c.frames; ++f) {
            const float s = step(f, f + 1);
            EXPECT_GT(s, 0.01f) << "frame " << f << " repeats";
            within = std::max(within, s);
        }
        // The drawn blend runs from the last frame back to the first: no jump, and no
        // stutter from a last frame that repeats the first.
        const float wrap = step(c.first + c.frames - 1, c.first);
        // The cycle's own largest step is the yardstick, so the limit follows the speed of the
        // animation; the step across the seam may exceed it by one percent.
        EXPECT_LE(wrap, within * 1.01f);
        EXPECT_GT(wrap, 0.01f);
    }
}

TEST_F(BeastArt, TheBodyStandsAboutFiveAboveTheBaseFacingForward) {
    Beast beast;
    ASSERT_TRUE(beast.loaded());
    // Frames from the walk, the pose between the cycles, and the run.
    for (int frame : {0, 15, 45, 50, 62}) {
        SCOPED_TRACE(frame);
        const beastgen::Part& body = beast.part("body");
        // The trunk, between the abdomen and the head (the tail curls up over the back).
        Point low{1e9f, 1e9f, 1e9f}, high{-1e9f, -1e9f, -1e9f};
        for (std::uint32_t v = body.firstVertex; v < body.firstVertex + body.vertexCount; ++v) {
            const Point p = beast.position(frame, v);
            // Only this slice along z is measured, as the raised tail would pull the box upwards.
            if (std::fabs(p.z) < 2.0f) {
                low = {std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)};
                high = {std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)};
            }
        }
        // The middle of the box and not the average of the vertices, so a denser mesh on one side
        // does not shift it.
        EXPECT_NEAR((low.y + high.y) / 2, 5.0f, 0.5f);
        EXPECT_NEAR((low.x + high.x) / 2, 0.0f, 0.5f);
        // Its head (eyes and jaws) is at the +z end, and all but the legs stay within the cull
        // sphere of radius 5 (the feet on the ground cannot).
        EXPECT_GT(beast.lowest("eye_l", frame).z, 2.0f);
        EXPECT_GT(beast.lowest("jaw_r", frame).z, 2.0f);
    }
    for (std::uint32_t frame = 0; frame < beast.data().myFrameCount; ++frame) {
        for (const beastgen::Part& p : beast.parts()) {
            if (p.name.rfind("leg_", 0) == 0) {
                continue;
            }
            for (std::uint32_t v = p.firstVertex; v < p.firstVertex + p.vertexCount; ++v) {
                // The sphere is centred 5 above the base. The limit is its radius of 5 plus 0.1 of
                // slack.
                ASSERT_LT(distance(beast.position(frame, v), {0, 5, 0}), 5.1f)
                    << p.name << " vertex " << v << " frame " << frame;
            }
        }
    }
}

TEST_F(BeastArt, EveryPartIsClosedWoundOutwardsWithMatchingNormals) {
    Beast beast;
    ASSERT_TRUE(beast.loaded());
    const blendmesh::native::Data& d = beast.data();
    for (int frame : {0, 20, 45, 59}) {
        SCOPED_TRACE(frame);
        for (std::uint32_t v = 0; v < d.myVertexCount; ++v) {
            const Point n = beast.normal(frame, v);
            // The squared length is tested, which spares the root: within 0.001 of 1 means a
            // length within about 0.0005 of 1.
            ASSERT_NEAR(dot(n, n), 1.0f, 1e-3f) << v;
        }
        // Per part: the signed volume is positive when cross(b - a, c - a) points out, and
        // the face normals agree with the smooth vertex normals.
        for (const beastgen::Part& part : beast.parts()) {
            double volume = 0;
            int faces = 0, disagreeing = 0;
            for (std::uint32_t t = 0; t < d.myTriangleCount; ++t) {
                const std::uint32_t* i = &d.myIndices[t * 3];
                // The first corner alone decides which part a triangle belongs to, which is enough
                // as long as no triangle joins two parts.
                if (i[0] < part.firstVertex || i[0] >= part.firstVertex + part.vertexCount) {
                    continue;
                }
                const Point a = beast.position(frame, i[0]);
                const Point b = beast.position(frame, i[1]);
                const Point c = beast.position(frame, i[2]);
                const Point centre{0, 5, 0};
                // Adds the signed volume of the tetrahedron from the centre to the triangle. With
                // corners one unit along x, y and z from the centre, in that order, it is 1/6;
                // swapping two corners makes it -1/6. Over a closed surface the choice of centre
                // cancels out, so a part wound inwards gives a negative sum wherever it lies.
                volume += dot(minus(a, centre), cross(minus(b, centre), minus(c, centre))) / 6.0;
                const Point face = cross(minus(b, a), minus(c, a));
                const Point n0 = beast.normal(frame, i[0]), n1 = beast.normal(frame, i[1]),
                            n2 = beast.normal(frame, i[2]);
                ++faces;
                // The sum of the three normals points the same way as their average, and only the
                // sign matters. A triangle without area gives 0 and counts as disagreeing.
                disagreeing += dot(face, {n0.x + n1.x + n2.x, n0.y + n1.y + n2.y, n0.z + n1.z + n2.z}) <= 0;
            }
            EXPECT_GT(volume, 0.0) << part.name;
            // Allows about one face in fifty, by whole-number division: a part with fewer than 50
            // faces may have none, and one with 200 faces at most 4.
            EXPECT_LT(disagreeing, faces / 50 + 1) << part.name;
        }
    }
}

namespace {

// A texture loaded as the game loads it, its texels as A R G B words.
struct Texels {
    int width = 0, height = 0;
    std::vector<std::uint32_t> argb;
    // Texels are stored row by row from the top, with alpha in the highest eight bits.
    int alpha(int x, int y) const { return static_cast<int>(argb[y * width + x] >> 24); }
};

// Loads all the named textures on one device and returns them in the order of the names, which
// callers rely on to pair the two by index.
std::vector<Texels> loadTextures(const std::vector<std::string>& names) {
    std::vector<Texels> out;
    platform::RecordingDevice* device = platform::RecordingDevice::create(64, 64);
    {
        std::vector<std::unique_ptr<dxut::Texture>> textures;
        for (const std::string& n : names) {
            textures.push_back(std::make_unique<dxut::Texture>(n.c_str(), n.c_str()));
            // The loader tries .png first: the generated file is the one read.
            EXPECT_TRUE(fs::impl()->exists((n + ".png").c_str())) << n;
        }
        // One call creates all the textures made above; none of them is handed the device
        // directly.
        EXPECT_EQ(dxut::D3DResource::cbOnCreateDevice(device), S_OK);
        for (const auto& t : textures) {
            Texels texels;
            // A texture that failed to load still gets an entry, with width 0, so the results stay
            // in step with the names.
            if (t->myTexture) {
                texels.width = t->myWidth;
                texels.height = t->myHeight;
                D3DLOCKED_RECT locked;
                EXPECT_EQ(t->myTexture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY), S_OK);
                for (int y = 0; y < texels.height; ++y) {
                    // Rows lie Pitch bytes apart, which may be more than the width takes up, so
                    // each row is found from the start of the data and copied separately.
                    const DWORD* row = reinterpret_cast<const DWORD*>(static_cast<const char*>(locked.pBits) +
                                                                      static_cast<std::size_t>(y) * locked.Pitch);
                    texels.argb.insert(texels.argb.end(), row, row + texels.width);
                }
                t->myTexture->UnlockRect(0);
            }
            out.push_back(std::move(texels));
        }
        // The device objects go first, then the textures at the end of the block, and the device
        // last.
        dxut::D3DResource::cbOnDestroyDevice();
    }
    device->Release();
    return out;
}

// Gives the name without an extension, for example "models/alien-01"; callers that need the file
// add ".png".
std::string numbered(const char* stem, int k) {
    char name[32];
    std::snprintf(name, sizeof name, "models/%s-%02d", stem, k);
    return name;
}

}  // namespace

TEST_F(BeastArt, TheTenSkinsAreOpaqueAndEachLooksDifferent) {
    std::vector<std::string> names;
    for (int k = 1; k <= 10; ++k) {
        names.push_back(numbered("alien", k));
    }
    const std::vector<Texels> skins = loadTextures(names);
    std::vector<std::array<double, 3>> means;
    for (std::size_t k = 0; k < skins.size(); ++k) {
        SCOPED_TRACE(names[k]);
        const Texels& s = skins[k];
        // A texture that did not load stops here, before the division by the number of texels.
        ASSERT_GT(s.width, 0);
        EXPECT_EQ(s.width, s.height);
        std::array<double, 3> mean{0, 0, 0};
        for (std::uint32_t t : s.argb) {
            ASSERT_EQ(t >> 24, 255u);
            // Adds up each colour channel separately, to compare the skins by their average
            // colour.
            mean[0] += (t >> 16) & 0xFF;
            mean[1] += (t >> 8) & 0xFF;
            mean[2] += t & 0xFF;
        }
        for (double& m : mean) {
            m /= static_cast<double>(s.argb.size());
        }
        means.push_back(mean);
    }
    for (std::size_t a = 0; a < means.size(); ++a) {
        for (std::size_t b = a + 1; b < means.size(); ++b) {
            // The differences of the three channel averages are added up. Averages of (100, 60,
            // 40) and (104, 64, 45) differ by 4 + 4 + 5 = 13 and just pass. The ten skins make 45
            // pairs.
            const double d = std::fabs(means[a][0] - means[b][0]) + std::fabs(means[a][1] - means[b][1]) +
                             std::fabs(means[a][2] - means[b][2]);
            EXPECT_GT(d, 12.0) << names[a] << " and " << names[b] << " look alike";
        }
    }
    EXPECT_TRUE(fs::locImpl->myMissing.empty());
}

TEST_F(BeastArt, EveryGibAtlasHoldsFifteenCutOutChunksAndAnEmptyLastCell) {
    std::vector<std::string> names;
    for (int k = 1; k <= 10; ++k) {
        names.push_back(numbered("bits", k));
    }
    const std::vector<Texels> atlases = loadTextures(names);
    for (std::size_t k = 0; k < atlases.size(); ++k) {
        SCOPED_TRACE(names[k]);
        const Texels& a = atlases[k];
        ASSERT_GT(a.width, 0);
        ASSERT_EQ(a.width, a.height) << "drawn as square billboards";
        const int cell = a.width / 4;
        for (int c = 0; c < 16; ++c) {
            SCOPED_TRACE("cell " + std::to_string(c));
            // The atlas is four cells by four, numbered row by row: cell 6 starts two cells across
            // and one down.
            const int x0 = (c % 4) * cell, y0 = (c / 4) * cell;
            int opaque = 0, between = 0, onTheRim = 0;
            for (int y = 0; y < cell; ++y) {
                for (int x = 0; x < cell; ++x) {
                    const int alpha = a.alpha(x0 + x, y0 + y);
                    opaque += alpha > 127;
                    // Counts texels that are neither clear nor solid. These would give a chunk
                    // soft or ragged edges under an alpha test.
                    between += alpha > 0 && alpha < 255;
                    onTheRim += alpha > 0 && (x == 0 || y == 0 || x == cell - 1 || y == cell - 1);
                }
            }
            if (c == 15) {
                // The two counts together catch every alpha above 0, so a sum of 0 means that the
                // whole cell is clear.
                EXPECT_EQ(opaque + between, 0) << "never drawn, left fully transparent";
                continue;
            }
            // A chunk, neither a speck nor a filled square, cut out cleanly by the alpha test.
            EXPECT_GT(opaque, cell * cell / 8);
            EXPECT_LT(opaque, cell * cell * 3 / 4);
            EXPECT_EQ(between, 0);
            EXPECT_EQ(onTheRim, 0) << "filtering would bleed into the next cell";
        }
    }
}

TEST(BeastGenerator, TwoRunsWriteTheSameBytes) {
    const std::string tool = std::string(DWEK_BINARY_DIR) + "/tools/dwek-beastgen";
    // Separate folders, so that the second run cannot find or reuse anything of the first.
    testsupport::TempDir first, second;
    ASSERT_EQ(testsupport::runCommand("'" + tool + "' '" + first.path() + "'").status, 0);
    ASSERT_EQ(testsupport::runCommand("'" + tool + "' '" + second.path() + "'").status, 0);
    std::vector<std::string> files = {"models/alien.blendmesh"};
    for (int k = 1; k <= 10; ++k) {
        files.push_back(numbered("alien", k) + ".png");
        files.push_back(numbered("bits", k) + ".png");
    }
    for (const std::string& f : files) {
        SCOPED_TRACE(f);
        const std::string a = testsupport::readFile(first.file(f));
        // readFile gives an empty string for a missing file, so without this check two missing
        // files would compare as equal.
        ASSERT_FALSE(a.empty());
        EXPECT_TRUE(a == testsupport::readFile(second.file(f)));
        // And the build's archive holds what the tool writes.
        EXPECT_TRUE(a == testsupport::readFile(std::string(DWEK_BINARY_DIR) + "/demo/" + f));
    }
}
