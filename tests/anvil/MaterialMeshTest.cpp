// The faces of brushes collected per material (CPU side) and their upload as
// one GPU mesh per drawable material (on the recording device).

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "dxut/Texture.h"
#include "platform/record/RecordingDevice.h"
#include "tests/gfx/MemoryFs.h"
#include "tests/gfx/PngBytes.h"
#include "tests/gfx/RecordingFixture.h"
#include "tests/support/LogCapture.h"
#include "vc/anvil/MeshList.h"
#include "vc/anvil/Transform.h"
#include "vc/render/TexturePool.h"
#include "vc/world/ZoldeMesh.h"
#include "zolde/world/Brush.h"
#include "zolde/world/Material.h"

using dwek::vc::BumpVertex;
using dwek::vc::anvil::MeshList;
using zolde::world::Brush;
using zolde::world::Material;

namespace {

core::Vec3f v(float x, float y, float z) {
    return core::Vec3f{x, y, z};
}

// A material with a name and, unless null, an albedo (and emit) asset. The
// albedo assets of the CPU tests exist nowhere, so the texture coordinates
// stay in brush units.
std::unique_ptr<Material> material(const char* name, const char* albedo, const char* emit = nullptr) {
    auto m = std::make_unique<Material>();
    m->set("myName", name);
    // A null albedo or emit leaves that field unset, so a test can make a material that has a name
    // alone.
    if (albedo)
        m->set("myAlbedo", albedo);
    if (emit)
        m->set("myEmit", emit);
    return m;
}

// A box brush with every side given one material.
std::unique_ptr<Brush> box(float size, Material* all) {
    // The sides store the plain pointer, so the material must outlive the brush. Passing null
    // gives six sides that draw nothing; a test then sets one side and knows that the faces in the
    // list come from it.
    auto b = std::make_unique<Brush>(1u, v(0, 0, 0), v(size, size, size));
    for (auto& side : b->mySides)
        side.myTexture.myMaterial = all;
    return b;
}

// Looks a side up by direction, so that tests need not rely on the order of the sides. The normals
// of an axis-aligned box give dot products of 1, 0 or -1 with an axis, so 0.99 leaves plenty of
// room. The result is -1 when no side faces that way, and that must not be used as an index.
int sideWithNormal(const Brush& b, const core::Vec3f& n) {
    for (int i = 0; i < 6; ++i) {
        if (b.mySides[i].myNormal.dot(n) > 0.99f)
            return i;
    }
    return -1;
}

// Reads the array without a bounds check. mesh counts in order of first use and i runs over the
// whole mesh, so corner c of quad q is i = 4 * q + c.
const BumpVertex& vertex(const MeshList& list, size_t mesh, unsigned i) {
    return list.myMeshes[mesh]->myMesh.myVertices.myData[i];
}

// Copies the indices into a vector so that a whole list can be compared at once. myCount counts
// single indices, three for a triangle, so 6 triangles give 18 entries.
std::vector<unsigned> indices(const MeshList& list, size_t mesh) {
    const auto& soft = list.myMeshes[mesh]->myMesh;
    return std::vector<unsigned>(soft.indices(), soft.indices() + soft.myIndices.myCount);
}

// The tolerance is absolute, so it suits unit vectors such as normals and tangents; from 16
// upwards neighbouring floats are already more than 1e-6 apart.
void expectNear(const core::Vec3f& a, const core::Vec3f& b, const std::string& what) {
    EXPECT_NEAR(a.x, b.x, 1e-6f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-6f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-6f) << what;
}

// A finite unit frame in the face plane: tangent and binormal of length 1,
// perpendicular to the normal and to each other.
void expectFrameInPlane(const BumpVertex& k, const std::string& what) {
    // A failed ASSERT leaves this helper, not the test that called it, so the caller goes on with
    // its next vertex. The finite checks come first because a NaN would otherwise fail the checks
    // below without showing the cause.
    ASSERT_TRUE(std::isfinite(k.tangent.x) && std::isfinite(k.tangent.y) && std::isfinite(k.tangent.z)) << what;
    ASSERT_TRUE(std::isfinite(k.binormal.x) && std::isfinite(k.binormal.y) && std::isfinite(k.binormal.z)) << what;
    EXPECT_NEAR(k.tangent.length(), 1.0f, 1e-5f) << what;
    EXPECT_NEAR(k.binormal.length(), 1.0f, 1e-5f) << what;
    // The dot products leave the frame free to be turned or mirrored within the plane. Tests that
    // care about the direction compare the axes with expectNear.
    EXPECT_NEAR(k.tangent.dot(k.normal), 0.0f, 1e-5f) << what;
    EXPECT_NEAR(k.binormal.dot(k.normal), 0.0f, 1e-5f) << what;
    EXPECT_NEAR(k.tangent.dot(k.binormal), 0.0f, 1e-5f) << what;
}

// Uses scale 1, no turns and a zero offset, so that a quad in the list can be compared with its
// side without a tolerance.
TEST(MaterialMeshTest, BoxSidesGoToOneMeshPerMaterialInOrderOfFirstUse) {
    auto a = material("a", "a_albedo");
    auto b = material("b", "b_albedo");
    auto brush = box(8.0f, a.get());
    // Sides 0, 2 and 4 keep material a. Side 0 is met first, which puts the mesh of a at index 0
    // and that of b at index 1.
    for (int i : {1, 3, 5})
        brush->mySides[i].myTexture.myMaterial = b.get();
    MeshList list;
    list.addBrush(1.0f, *brush, 0, v(0, 0, 0));
    ASSERT_EQ(list.myMeshes.size(), 2u);
    EXPECT_EQ(list.myMeshes[0]->myMaterial, a.get());
    EXPECT_EQ(list.myMeshes[1]->myMaterial, b.get());
    // Three sides each: bases 0, 4 and 8, two triangles in the side's winding.
    const std::vector<unsigned> expected = {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7, 8, 9, 10, 8, 10, 11};
    // Indices count from the start of their own mesh, so both meshes hold the same list although
    // their sides alternate in the brush. Three sides give 3 * 4 = 12 vertices and 3 * 2 = 6
    // triangles.
    for (size_t m = 0; m < 2; ++m) {
        EXPECT_EQ(list.myMeshes[m]->myMesh.numVertices(), 12u);
        EXPECT_EQ(list.myMeshes[m]->myMesh.numTriangles(), 6u);
        EXPECT_EQ(indices(list, m), expected);
    }
    EXPECT_EQ(list.triangleCount(), 12u);
    // Each quad is its side's corners with its normal.
    const int sides[2][3] = {{0, 2, 4}, {1, 3, 5}};
    for (size_t m = 0; m < 2; ++m) {
        for (unsigned q = 0; q < 3; ++q) {
            // Within a mesh the quads keep the side order: m = 1 and q = 1 is side 3, whose
            // corners are vertices 4 to 7.
            const zolde::world::Side& side = brush->mySides[sides[m][q]];
            for (unsigned c = 0; c < 4; ++c) {
                const BumpVertex& k = vertex(list, m, 4 * q + c);
                const std::string what = "side " + std::to_string(sides[m][q]) + " corner " + std::to_string(c);
                EXPECT_EQ(k.position, *side.myVertices[c]) << what;
                EXPECT_EQ(k.normal, side.myNormal) << what;
                expectFrameInPlane(k, what);
            }
        }
    }
    // meshFor finds an entry by identity and appends only what is new.
    EXPECT_EQ(&list.meshFor(b.get()), list.myMeshes[1].get());
    // meshFor makes the entry even when no face follows, so a list may hold a mesh with zero
    // vertices.
    auto c = material("c", "c_albedo");
    EXPECT_EQ(list.meshFor(c.get()).myMesh.numVertices(), 0u);
    EXPECT_EQ(list.myMeshes.size(), 3u);
    list.clear();
    EXPECT_TRUE(list.myMeshes.empty());
}

// One side of six is replaced by a case that must not draw. It must leave neither vertices nor an
// empty mesh for its material, hence the expected count of one mesh.
TEST(MaterialMeshTest, SidesThatDrawNothingAddNothing) {
    struct Case {
        const char* name;
        bool hasMaterial;
        const char* albedo;
    };
    // The third case shows that nodraw is matched inside the albedo name, not just as the whole
    // name.
    const Case cases[] = {
        {"no material", false, nullptr},
        {"nodraw albedo", true, "nodraw"},
        {"nodraw inside a longer name", true, "textures/walls_nodraw_trim"},
        {"material without an albedo", true, nullptr},
    };
    auto wall = material("wall", "wall_albedo");
    for (const Case& c : cases) {
        auto odd = material("odd", c.albedo);
        auto brush = box(8.0f, wall.get());
        brush->mySides[2].myTexture.myMaterial = c.hasMaterial ? odd.get() : nullptr;
        MeshList list;
        list.addBrush(1.0f, *brush, 0, v(0, 0, 0));
        ASSERT_EQ(list.myMeshes.size(), 1u) << c.name;
        EXPECT_EQ(list.myMeshes[0]->myMaterial, wall.get()) << c.name;
        // Five sides remain: 5 * 4 = 20 vertices and 5 * 2 = 10 triangles.
        EXPECT_EQ(list.myMeshes[0]->myMesh.numVertices(), 20u) << c.name;
        EXPECT_EQ(list.myMeshes[0]->myMesh.numTriangles(), 10u) << c.name;
    }
}

TEST(MaterialMeshTest, FitPutsTheWholeTextureOnTheFace) {
    auto wall = material("wall", "wall_albedo");
    auto brush = box(8.0f, wall.get());
    for (auto& side : brush->mySides)
        side.myTexture.myFit = true;
    MeshList list;
    // The brush is scaled, turned and moved so that coordinates derived from positions would
    // differ from the fixed corner values that a fitted side must get.
    list.addBrush(0.25f, *brush, 1, v(16, 0, 32));
    const core::Vec2f corners[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    for (unsigned q = 0; q < 6; ++q) {
        // The six sides share one material, so side q is quad q of mesh 0.
        const BumpVertex* k = &vertex(list, 0, 4 * q);
        const std::string what = "side " + std::to_string(q);
        for (unsigned c = 0; c < 4; ++c) {
            EXPECT_EQ(k[c].uv, corners[c]) << what << " corner " << c;
            // Exact equality holds because the expected value goes through transformPoint with the
            // same arguments. This pins which transform is applied, not its arithmetic.
            EXPECT_EQ(k[c].position,
                      dwek::vc::anvil::transformPoint(1, 0.25f, v(16, 0, 32), *brush->mySides[q].myVertices[c]))
                << what << " corner " << c;
        }
        // u grows from corner 0 to corner 3, v from corner 0 to corner 1.
        expectNear(k[0].tangent, k[3].position.sub(k[0].position).normalized(), what + " tangent");
        expectNear(k[0].binormal, k[1].position.sub(k[0].position).normalized(), what + " binormal");
        // The normal is turned, but neither scaled nor moved.
        expectNear(k[0].normal, dwek::vc::anvil::rotateVector(1, brush->mySides[q].myNormal), what + " normal");
    }
}

// On a face in the x-z plane the tangent follows the brush's x axis and the binormal its z axis,
// and both turn with the part. The offset moves points, not directions, so it does not appear in
// the expected values.
TEST(MaterialMeshTest, AnXZFaceHasItsFrameAlongTheTextureAxesWhateverTheTurn) {
    auto top = material("top", "top_albedo");
    auto brush = box(8.0f, nullptr);
    const int up = sideWithNormal(*brush, v(0, 1, 0));
    ASSERT_GE(up, 0);
    // The other five sides keep a null material, so mesh 0 holds the top face alone and vertex 0
    // belongs to it.
    brush->mySides[up].myTexture.myMaterial = top.get();
    for (uint8_t turns = 0; turns < 4; ++turns) {
        MeshList list;
        list.addBrush(0.25f, *brush, turns, v(4, 0, 4));
        ASSERT_EQ(list.myMeshes.size(), 1u);
        const BumpVertex& k = vertex(list, 0, 0);
        const std::string what = "turns " + std::to_string(turns);
        expectNear(k.tangent, dwek::vc::anvil::rotateVector(turns, v(1, 0, 0)), what + " tangent");
        expectNear(k.binormal, dwek::vc::anvil::rotateVector(turns, v(0, 0, 1)), what + " binormal");
    }
}

// A frame taken from edges and texture coordinates breaks down when the corners are collinear,
// which makes the determinant zero, or when scale 0 makes the edges vanish. Dividing by either
// would give infinities or NaNs, so the face must get a finite unit frame built from its normal
// instead.
TEST(MaterialMeshTest, DegenerateCoordinatesFallBackToAFrameFromTheNormal) {
    struct Case {
        const char* name;
        core::Vec3f normal;  // the side to draw
        bool flatten;        // its corners moved onto one line: a zero determinant
        float scale;         // 0: every corner at one point, zero-length edges
    };
    const Case cases[] = {
        {"floor, zero determinant", v(0, 1, 0), true, 1.0f}, {"floor, zero-length tangent", v(0, 1, 0), false, 0.0f},
        {"wall, zero determinant", v(1, 0, 0), true, 1.0f},  {"wall, zero-length tangent", v(0, 0, -1), false, 0.0f},
        {"ceiling, both", v(0, -1, 0), true, 0.0f},
    };
    auto wall = material("wall", "wall_albedo");
    for (const Case& c : cases) {
        auto brush = box(8.0f, nullptr);
        const int s = sideWithNormal(*brush, c.normal);
        ASSERT_GE(s, 0) << c.name;
        brush->mySides[s].myTexture.myMaterial = wall.get();
        if (c.flatten) {
            // All four corners onto the line through the first two.
            const core::Vec3f a = *brush->mySides[s].myVertices[0];
            // Both a and b are copies, so they keep their values while the corners are
            // overwritten. The corners end as a, b, b, a, which encloses no area. The neighbouring
            // sides have no material, so their shape does not matter here.
            const core::Vec3f b = *brush->mySides[s].myVertices[1];
            *brush->mySides[s].myVertices[2] = b;
            *brush->mySides[s].myVertices[3] = a;
        }
        MeshList list;
        list.addBrush(c.scale, *brush, 0, v(0, 0, 0));
        ASSERT_EQ(list.myMeshes.size(), 1u) << c.name;
        for (unsigned i = 0; i < 4; ++i) {
            const BumpVertex& k = vertex(list, 0, i);
            // The normal is that of the side, not one worked out from the moved corners, which
            // could no longer give one.
            EXPECT_EQ(k.normal, c.normal) << c.name;
            expectFrameInPlane(k, c.name);
        }
    }
    // On a floor the fallback is the frame its coordinates would give.
    auto brush = box(8.0f, nullptr);
    // The result must match a regular x-z face at zero turns, tangent +x and binormal +z, so a
    // floor keeps its frame when its edges vanish.
    brush->mySides[sideWithNormal(*brush, v(0, 1, 0))].myTexture.myMaterial = wall.get();
    MeshList list;
    list.addBrush(0.0f, *brush, 0, v(0, 0, 0));
    expectNear(vertex(list, 0, 0).tangent, v(1, 0, 0), "floor tangent");
    expectNear(vertex(list, 0, 0).binormal, v(0, 0, 1), "floor binormal");
}

// The struct fills the vertex and DECLARATION tells Direct3D how to read it, so the two layouts
// must agree byte for byte. Four vectors of 3 * 4 = 12 bytes put the texture coordinates at 48,
// and their two floats end at 56.
TEST(BumpVertexTest, DeclarationDescribesTheFiftySixBytes) {
    struct Element {
        WORD offset;
        BYTE type;
        BYTE usage;
    };
    const Element expected[] = {
        {0, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_POSITION},  {12, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_NORMAL},
        {24, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_TANGENT},  {36, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_BINORMAL},
        {48, D3DDECLTYPE_FLOAT2, D3DDECLUSAGE_TEXCOORD},
    };
    // d walks the declaration in step with the table, so an element added, dropped or moved shows
    // up as a mismatch from that place on.
    const D3DVERTEXELEMENT9* d = BumpVertex::DECLARATION;
    for (const Element& e : expected) {
        EXPECT_EQ(d->Stream, 0);
        EXPECT_EQ(d->Offset, e.offset);
        EXPECT_EQ(d->Type, e.type) << "at " << e.offset;
        EXPECT_EQ(d->Method, D3DDECLMETHOD_DEFAULT);
        EXPECT_EQ(d->Usage, e.usage) << "at " << e.offset;
        EXPECT_EQ(d->UsageIndex, 0);
        ++d;
    }
    EXPECT_EQ(d->Stream, 0xFF) << "the end marker follows the five elements";
    EXPECT_EQ(offsetof(BumpVertex, uv), 48u);
    // A default-built vertex is zero in all of its 56 / 4 = 14 floats.
    const BumpVertex zero;
    const float* f = reinterpret_cast<const float*>(&zero);
    for (int i = 0; i < 14; ++i)
        EXPECT_EQ(f[i], 0.0f);
}

// Gives the mesh tests two small textures, a pool and a mesh on the recording device. The pool
// keeps the textures and the materials merely point at them, so clearing the mesh leaves the
// textures alive.
class ZoldeMeshTest : public gfxtest::RecordingFixture {
protected:
    void SetUp() override {
        RecordingFixture::SetUp();
        // The pool is asked for these without the extension: the name wall finds wall.png.
        myFiles.myFiles["wall.png"] = gfxtest::pngFile(4, 4, 0xFF);
        myFiles.myFiles["glow.png"] = gfxtest::pngFile(4, 4, 0xFF);
    }
    void TearDown() override {
        // Materials go before the textures they point at, and the base teardown comes last, after
        // the resources made through its device are released.
        myMesh.clear();
        myPool.clear();
        RecordingFixture::TearDown();
    }

    dwek::vc::TexturePool myPool;
    dwek::vc::ZoldeMesh myMesh;
};

TEST_F(ZoldeMeshTest, EachDrawableMaterialGetsItsTexturesAndAnUploadedMesh) {
    auto wall = material("wall panel", "wall", "glow");
    auto brush = box(8.0f, wall.get());
    MeshList list;
    list.addBrush(1.0f, *brush, 0, v(0, 0, 0));
    // Later counts are compared with this starting value, so resources that exist already do not
    // matter.
    const uint32_t before = dxut::D3DResource::count();
    myMesh.init(list, myPool, myDevice);
    ASSERT_EQ(myMesh.myMaterials.size(), 1u);
    const dwek::vc::ZoldeMaterial& m = *myMesh.myMaterials[0];
    EXPECT_STREQ(m.myName.text(), "wall panel");
    // find gives back the pooled texture instead of loading it again, so the pointers can be
    // compared and the resource count below is not raised by asking.
    EXPECT_EQ(m.myAlbedo, myPool.find("wall", myDevice));
    EXPECT_EQ(m.myEmit, myPool.find("glow", myDevice));
    EXPECT_EQ(m.myLocal, nullptr);
    // The qualified name is needed because ZoldeMaterial has a myName of its own, which hides the
    // one in D3DResource. The resource name is built from the calling context and the albedo name,
    // not from the material name.
    EXPECT_STREQ(m.dxut::D3DResource::myName, "dwek::vc::ZoldeMesh::init/wall");
    EXPECT_STREQ(m.myMesh.myName, "dwek::vc::ZoldeMesh::init/wall/myMesh");
    // Two textures, the material and its mesh, registered in that order.
    EXPECT_EQ(dxut::D3DResource::count(), before + 4);
    EXPECT_EQ(dxut::D3DResource::tail(), &m.myMesh);

    // The GPU mesh holds the faces byte for byte, in the bump layout.
    ID3DXMesh* hard = m.myMesh.myMesh;
    ASSERT_NE(hard, nullptr);
    const auto& soft = list.myMeshes[0]->myMesh;
    EXPECT_EQ(hard->GetNumFaces(), 12u);
    EXPECT_EQ(hard->GetNumVertices(), 24u);
    EXPECT_EQ(hard->GetNumBytesPerVertex(), 56u);
    void* data = nullptr;
    ASSERT_EQ(hard->LockVertexBuffer(0, &data), S_OK);
    // 56 bytes times 24 vertices. The CPU and GPU vertices share one layout, so the buffers can be
    // compared as raw memory.
    EXPECT_EQ(std::memcmp(data, soft.vertices(), 56u * 24u), 0);
    hard->UnlockVertexBuffer();
    ASSERT_EQ(hard->LockIndexBuffer(0, &data), S_OK);
    // Twelve faces of 12 bytes, three 32-bit indices each.
    EXPECT_EQ(std::memcmp(data, soft.indices(), 12u * 12u), 0);
    hard->UnlockIndexBuffer();

    dwektest::LogCapture log;
    dwek::vc::ZoldeMaterial::log(myMesh);
    EXPECT_EQ(log.countContaining("dwek::vc::ZoldeMaterial::log(): tris 12, verts 24 (wall)"), 1u);

    // Deleting the materials releases the meshes and leaves the textures.
    myMesh.clear();
    // Four resources were added and two are left, since the pool still holds wall and glow.
    EXPECT_EQ(dxut::D3DResource::count(), before + 2);
    EXPECT_EQ(myDevice->liveResources(), 2);
}

TEST_F(ZoldeMeshTest, MaterialsThatCannotBeDrawnAreDropped) {
    struct Case {
        const char* name;
        const char* albedo;
        bool faces;
    };
    // A drawable material needs an albedo texture that loads and at least one triangle; each case
    // takes away one of the two.
    const Case cases[] = {
        {"albedo missing from the pool", "absent", true},
        {"no albedo name", nullptr, true},
        {"no faces", "wall", false},
    };
    for (const Case& c : cases) {
        auto odd = material("odd", c.albedo);
        MeshList list;
        if (c.faces) {
            // Faces without the face builder, which would skip this material.
            BumpVertex* q = list.meshFor(odd.get()).myMesh.addQuad();
            // Corner 0 stays at the zero position of a new vertex, which completes a unit square.
            q[1].position = v(1, 0, 0);
            q[2].position = v(1, 1, 0);
            q[3].position = v(0, 1, 0);
        } else {
            list.meshFor(odd.get());
        }
        // One count covers the registered wrappers and the other the device's own objects, so
        // something left behind on either side shows.
        const uint32_t before = dxut::D3DResource::count();
        const int live = myDevice->liveResources();
        myMesh.init(list, myPool, myDevice);
        EXPECT_TRUE(myMesh.myMaterials.empty()) << c.name;
        // Nothing but a texture the pool keeps stays behind.
        EXPECT_EQ(dxut::D3DResource::count() - before, myPool.myTextures.size()) << c.name;
        EXPECT_EQ(myDevice->liveResources() - live, int(myPool.myTextures.size())) << c.name;
        // Emptying the pool keeps its size equal to what the next case adds.
        myPool.clear();
    }
}

TEST_F(ZoldeMeshTest, CreateRefusesAMeshWithoutAWholeTriangle) {
    dxut::Texture* wall = myPool.find("wall", myDevice);
    ASSERT_NE(wall, nullptr);
    dxut::soft::Mesh2<BumpVertex> soft;
    // Taken after the texture is loaded, so a refused mesh must leave the count exactly here.
    const uint32_t before = dxut::D3DResource::count();
    EXPECT_EQ(dwek::vc::ZoldeMaterial::create("m", "ctx", wall, nullptr, nullptr, soft, myDevice), nullptr);
    soft.myVertices.alloc(3);
    // Two indices are one short of a triangle, although three vertices are there: having enough
    // vertices does not make a mesh drawable.
    unsigned* i = soft.myIndices.alloc(2);
    i[0] = 0;
    i[1] = 1;
    EXPECT_EQ(dwek::vc::ZoldeMaterial::create("m", "ctx", wall, nullptr, nullptr, soft, myDevice), nullptr);
    EXPECT_EQ(dxut::D3DResource::count(), before);
}

}  // namespace
