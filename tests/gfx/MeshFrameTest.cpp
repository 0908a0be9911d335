// D3DX meshes on the recording device: the tangent frame's options and
// defaults, normal weighting, adjacency, and compaction by OptimizeInplace.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/d3d9/D3DX9.h"
#include "platform/record/RecordingDevice.h"
#include "tests/support/LogCapture.h"

namespace {

// Fourteen floats, 56 bytes. makeMesh() and read() copy whole arrays of it to and from the vertex
// buffer, so its fields must stay at the offsets that BUMP_LAYOUT names.
struct Bump {
    float p[3], n[3], t[3], b[3], uv[2];
};

// The mesh takes its vertex size from this layout: the last element starts at 48 and is 8 bytes
// long, which gives the 56 of Bump.
const D3DVERTEXELEMENT9 BUMP_LAYOUT[] = {
    {0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0},  {0, 12, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_NORMAL, 0},
    {0, 24, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_TANGENT, 0},  {0, 36, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_BINORMAL, 0},
    {0, 48, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_TEXCOORD, 0}, D3DDECL_END(),
};

struct V3 {
    float x, y, z;
};

float dot3(const float* a, const float* b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

void expectVector(const float* got, const V3& want, const std::string& what, float tolerance = 1e-4f) {
    EXPECT_NEAR(got[0], want.x, tolerance) << what;
    EXPECT_NEAR(got[1], want.y, tolerance) << what;
    EXPECT_NEAR(got[2], want.z, tolerance) << what;
}

class MeshFrameTest : public ::testing::Test {
protected:
    void SetUp() override { myDevice = platform::RecordingDevice::create(640, 480); }
    void TearDown() override {
        // Checked before the device is released: a mesh that a test forgot to release shows up
        // here.
        EXPECT_EQ(myDevice->liveResources(), 0);
        EXPECT_EQ(myDevice->Release(), 0u);
    }

    // Builds a mesh from whole vertices and three indices a face. The caller owns the result and
    // must check it for null. Failures are reported with EXPECT because ASSERT needs a function
    // that returns void. Indices are not checked against the vertex count, which lets a test pass
    // a face that names a missing vertex.
    ID3DXMesh* makeMesh(const std::vector<Bump>& vertices, const std::vector<DWORD>& indices) {
        ID3DXMesh* mesh = nullptr;
        // D3DXMESH_32BIT makes the index buffer hold DWORDs, which the plain memcpy of the indices
        // below relies on.
        EXPECT_EQ(D3DXCreateMesh(static_cast<DWORD>(indices.size() / 3), static_cast<DWORD>(vertices.size()),
                                 D3DXMESH_32BIT | D3DXMESH_MANAGED, BUMP_LAYOUT, myDevice, &mesh),
                  S_OK);
        if (!mesh) {
            return nullptr;
        }
        void* data = nullptr;
        EXPECT_EQ(mesh->LockVertexBuffer(0, &data), S_OK);
        std::memcpy(data, vertices.data(), vertices.size() * sizeof(Bump));
        mesh->UnlockVertexBuffer();
        EXPECT_EQ(mesh->LockIndexBuffer(0, &data), S_OK);
        std::memcpy(data, indices.data(), indices.size() * sizeof(DWORD));
        mesh->UnlockIndexBuffer();
        return mesh;
    }

    // Returns a copy, so the values can be compared after the buffer is unlocked and the mesh
    // released.
    static std::vector<Bump> read(ID3DXMesh* mesh) {
        std::vector<Bump> out(mesh->GetNumVertices());
        void* data = nullptr;
        EXPECT_EQ(mesh->LockVertexBuffer(0, &data), S_OK);
        std::memcpy(out.data(), data, out.size() * sizeof(Bump));
        mesh->UnlockVertexBuffer();
        return out;
    }

    static HRESULT tangentFrame(ID3DXMesh* mesh, DWORD options) {
        // The u partial goes to the tangent and the v partial to the binormal. No adjacency is
        // given and no output mesh is asked for, so the results land in the mesh itself and the
        // tests read them back from there. The three floats are the partial edge, singular point
        // and normal edge thresholds.
        return D3DXComputeTangentFrameEx(mesh, D3DDECLUSAGE_TEXCOORD, 0, D3DDECLUSAGE_TANGENT, 0, D3DDECLUSAGE_BINORMAL,
                                         0, D3DDECLUSAGE_NORMAL, 0, options, nullptr, 0.01f, 0.25f, 0.01f, nullptr,
                                         nullptr);
    }

    platform::RecordingDevice* myDevice = nullptr;
};

// A unit square in the z = 0.5 plane (normal +z) whose texture is sheared:
// u = x + y / 2, v = y, so the raw partials are T = (1, 0, 0) and
// B = (-1/2, 1, 0), 0.447 apart from perpendicular once normalised.
std::vector<Bump> shearedSquare() {
    std::vector<Bump> v;
    const float corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (const auto& c : corners) {
        // Corner (1, 1) gets u = 1.5 and v = 1, corner (0, 1) gets u = 0.5 and v = 1. The normals
        // start as zero, so a normal found later was computed.
        v.push_back({{c[0], c[1], 0.5f}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {c[0] + 0.5f * c[1], c[1]}});
    }
    return v;
}

// The two triangles share the diagonal between corners 0 and 2, and both run anticlockwise seen
// from +z, which gives the normal +z.
const std::vector<DWORD> SQUARE_FACES = {0, 1, 2, 0, 2, 3};

}  // namespace

TEST_F(MeshFrameTest, TangentFrameIsOrthogonalisedUnlessAskedNotTo) {
    // One over the length of the raw binormal (-1/2, 1, 0), about 0.894.
    const float s = 1.0f / std::sqrt(1.25f);
    struct Case {
        const char* name;
        DWORD options;
        V3 tangent;
        V3 binormal;
    };
    // Orthogonalising from u keeps T and takes from B its part along T: (-0.5, 1) becomes (0, 1).
    // From v keeps B and changes T: (1, 0) + 0.4 * (-0.5, 1) = (0.8, 0.4), which points along (1,
    // 0.5). With options 0 the square's zero normals are not computed, and the frame must still be
    // the one from u.
    const Case cases[] = {
        {"defaults: from u", D3DXTANGENT_CALCULATE_NORMALS, {1, 0, 0}, {0, 1, 0}},
        {"from u", D3DXTANGENT_CALCULATE_NORMALS | D3DXTANGENT_ORTHOGONALIZE_FROM_U, {1, 0, 0}, {0, 1, 0}},
        {"from v", D3DXTANGENT_CALCULATE_NORMALS | D3DXTANGENT_ORTHOGONALIZE_FROM_V, {1, 0.5f, 0}, {-0.5f, 1, 0}},
        {"not orthogonalised",
         D3DXTANGENT_CALCULATE_NORMALS | D3DXTANGENT_DONT_ORTHOGONALIZE,
         {1, 0, 0},
         {-0.5f, 1, 0}},
        {"no options", 0, {1, 0, 0}, {0, 1, 0}},
    };
    for (const Case& c : cases) {
        // A new mesh for each case, because the tangent frame is written in place and would carry
        // over into the next one.
        ID3DXMesh* mesh = makeMesh(shearedSquare(), SQUARE_FACES);
        ASSERT_NE(mesh, nullptr);
        ASSERT_EQ(tangentFrame(mesh, c.options), S_OK) << c.name;
        const std::vector<Bump> v = read(mesh);
        // The table gives directions of any convenient length; they are normalised here, so (1,
        // 0.5) is compared as (0.894, 0.447).
        const float tl = std::sqrt(c.tangent.x * c.tangent.x + c.tangent.y * c.tangent.y);
        const float bl = std::sqrt(c.binormal.x * c.binormal.x + c.binormal.y * c.binormal.y);
        for (std::size_t i = 0; i < v.size(); ++i) {
            const std::string what = std::string(c.name) + ", vertex " + std::to_string(i);
            expectVector(v[i].t, {c.tangent.x / tl, c.tangent.y / tl, 0}, what + " tangent");
            expectVector(v[i].b, {c.binormal.x / bl, c.binormal.y / bl, 0}, what + " binormal");
            if (c.options & D3DXTANGENT_DONT_ORTHOGONALIZE) {
                // Unit T times unit B is -0.5 * 0.894 = -0.447, the shear left as it was. In the
                // other cases the two must be perpendicular.
                EXPECT_NEAR(dot3(v[i].t, v[i].b), -0.5f * s, 1e-4f) << what;
            } else {
                EXPECT_NEAR(dot3(v[i].t, v[i].b), 0.0f, 1e-5f) << what;
            }
        }
        mesh->Release();
    }
}

TEST_F(MeshFrameTest, NormalsAreAngleWeightedByDefaultAndTheOptionsHaveTheirValues) {
    // Vertex 0 is shared by a large face in the z = 0 plane (normal +z, 90
    // degrees at the vertex, area 50) and a small one in the x = 0 plane
    // (normal +x, 45 degrees, area 1/2).
    const std::vector<Bump> vertices = {
        {{0, 0, 0}, {}, {}, {}, {0, 0}}, {{10, 0, 0}, {}, {}, {}, {1, 0}}, {{0, 10, 0}, {}, {}, {}, {0, 1}},
        {{0, 1, 0}, {}, {}, {}, {1, 0}}, {{0, 1, 1}, {}, {}, {}, {1, 1}},
    };
    const std::vector<DWORD> faces = {0, 1, 2, 0, 3, 4};
    // This is the root of one half, 0.707: the length of both parts when +x and +z count equally.
    const float root2 = std::sqrt(0.5f);
    const float root5 = std::sqrt(5.0f);
    // The length of (0.5, 0, 50), the sum of the two normals weighted by area.
    const float area = std::sqrt(0.25f + 2500.0f);
    struct Case {
        const char* name;
        DWORD options;
        bool computeNormals;
        V3 normal;
        // The z of vertex 1's normal. That vertex belongs to the large face alone, so no weighting
        // changes it; only the winding flips its sign.
        float side;
    };
    // By angle, 45 degrees of +x and 90 of +z add up to the direction (1, 0, 2), or (0.447, 0,
    // 0.894) as a unit vector. By area the small face nearly vanishes: (0.01, 0, 1.0). Clockwise
    // winding negates both face normals, and so their sum.
    const Case cases[] = {
        {"D3DXComputeNormals", 0, true, {1 / root5, 0, 2 / root5}, 1},
        {"tangent frame, by angle", D3DXTANGENT_CALCULATE_NORMALS, false, {1 / root5, 0, 2 / root5}, 1},
        {"tangent frame, by area",
         D3DXTANGENT_CALCULATE_NORMALS | D3DXTANGENT_WEIGHT_BY_AREA,
         false,
         {0.5f / area, 0, 50 / area},
         1},
        {"tangent frame, equal", D3DXTANGENT_CALCULATE_NORMALS | D3DXTANGENT_WEIGHT_EQUAL, false, {root2, 0, root2}, 1},
        {"tangent frame, clockwise",
         D3DXTANGENT_CALCULATE_NORMALS | D3DXTANGENT_WIND_CW,
         false,
         {-1 / root5, 0, -2 / root5},
         -1},
    };
    for (const Case& c : cases) {
        ID3DXMesh* mesh = makeMesh(vertices, faces);
        ASSERT_NE(mesh, nullptr);
        ASSERT_EQ(c.computeNormals ? D3DXComputeNormals(mesh, nullptr) : tangentFrame(mesh, c.options), S_OK) << c.name;
        const std::vector<Bump> v = read(mesh);
        expectVector(v[0].n, c.normal, c.name);
        expectVector(v[1].n, {0, 0, c.side}, std::string(c.name) + ", vertex 1");
        mesh->Release();
    }

    // In place without CALCULATE_NORMALS leaves the normals as they were.
    EXPECT_EQ(D3DXTANGENT_CALCULATE_NORMALS, 0x200u);
    EXPECT_EQ(D3DXTANGENT_GENERATE_IN_PLACE, 0x400u);
    std::vector<Bump> own = shearedSquare();
    for (Bump& b : own) {
        // (0, 1, 0) is neither zero nor the square's own normal +z, so a recomputed normal could
        // not pass for the kept one.
        b.n[1] = 1.0f;
    }
    ID3DXMesh* mesh = makeMesh(own, SQUARE_FACES);
    ASSERT_NE(mesh, nullptr);
    ASSERT_EQ(tangentFrame(mesh, D3DXTANGENT_GENERATE_IN_PLACE), S_OK);
    const std::vector<Bump> v = read(mesh);
    expectVector(v[2].n, {0, 1, 0}, "normal kept");
    mesh->Release();
}

TEST_F(MeshFrameTest, CompactionDropsUnusedVerticesAndFacesNamingMissingOnes) {
    // Six vertices, of which 1 and 4 belong to no face.
    std::vector<Bump> vertices;
    for (int i = 0; i < 6; ++i) {
        // Each vertex carries its own index as x, so that it can be recognised after it has moved.
        vertices.push_back({{static_cast<float>(i), 0, 0}, {}, {}, {}, {0, 0}});
    }
    struct Case {
        const char* name;
        DWORD flags;
        std::vector<DWORD> faces;
        DWORD keptFaces;
        // For each new vertex, the old one it came from; faceRemap does the same for faces, with
        // none in the places past the kept faces.
        std::vector<DWORD> vertexRemap;
        std::vector<DWORD> indices;
        std::vector<DWORD> faceRemap;
        bool logged;
    };
    const DWORD all = D3DXMESHOPT_COMPACT | D3DXMESHOPT_ATTRSORT | D3DXMESHOPT_VERTEXCACHE;
    const DWORD none = 0xFFFFFFFFu;
    // In the first case old vertices 0, 2, 3, 5 become 0, 1, 2, 3, so face (0, 3, 5) turns into
    // (0, 2, 3). In the second the middle face names vertex 9 of six and is dropped: old face 2
    // moves to place 1, and its (3, 2, 5) becomes (2, 1, 3). Without the compact flag the unused
    // vertices 1 and 4 stay and nothing is renumbered.
    const Case cases[] = {
        {"compact", all, {0, 2, 3, 0, 3, 5}, 2, {0, 2, 3, 5}, {0, 1, 2, 0, 2, 3}, {0, 1}, false},
        {"face naming vertex 9",
         all,
         {0, 2, 3, 9, 3, 5, 3, 2, 5},
         2,
         {0, 2, 3, 5},
         {0, 1, 2, 2, 1, 3},
         {0, 2, none},
         true},
        {"no compaction",
         D3DXMESHOPT_ATTRSORT,
         {0, 2, 3, 0, 3, 5},
         2,
         {0, 1, 2, 3, 4, 5},
         {0, 2, 3, 0, 3, 5},
         {0, 1},
         false},
    };
    for (const Case& c : cases) {
        ID3DXMesh* mesh = makeMesh(vertices, c.faces);
        ASSERT_NE(mesh, nullptr);
        const DWORD oldFaces = mesh->GetNumFaces();
        std::vector<DWORD> adjacency(oldFaces * 3);
        ASSERT_EQ(mesh->GenerateAdjacency(1e-6f, adjacency.data()), S_OK);
        // Filled with 7, which is neither a face of these meshes nor none, so an entry that was
        // not written fails the comparison.
        std::vector<DWORD> adjacencyOut(oldFaces * 3, 7u);
        std::vector<DWORD> faceRemap(oldFaces, 7u);
        ID3DXBuffer* vertexRemap = nullptr;
        dwektest::LogCapture log;
        ASSERT_EQ(mesh->OptimizeInplace(c.flags, adjacency.data(), adjacencyOut.data(), faceRemap.data(), &vertexRemap),
                  S_OK)
            << c.name;
        // Compared with the case's flag rather than just expected, so the cases with sound faces
        // also prove that the message stays away.
        EXPECT_EQ(log.contains("ERROR: platform::DxMesh::OptimizeInplace(): 1 of 3 faces name a vertex the mesh lacks"),
                  c.logged)
            << c.name;
        EXPECT_EQ(mesh->GetNumFaces(), c.keptFaces) << c.name;
        // ASSERT, since the expected count decides how many entries are read from the remap buffer
        // below.
        ASSERT_EQ(mesh->GetNumVertices(), c.vertexRemap.size()) << c.name;
        ASSERT_NE(vertexRemap, nullptr);
        const DWORD* map = static_cast<const DWORD*>(vertexRemap->GetBufferPointer());
        EXPECT_EQ(std::vector<DWORD>(map, map + c.vertexRemap.size()), c.vertexRemap) << c.name;
        vertexRemap->Release();
        EXPECT_EQ(faceRemap, c.faceRemap) << c.name;
        // Faces past the kept ones have no neighbours.
        for (DWORD i = c.keptFaces * 3; i < oldFaces * 3; ++i) {
            EXPECT_EQ(adjacencyOut[i], none) << c.name;
        }
        DWORD* indices = nullptr;
        ASSERT_EQ(mesh->LockIndexBuffer(0, reinterpret_cast<void**>(&indices)), S_OK);
        // Only the indices of the kept faces are compared; what follows them in the buffer is left
        // open.
        EXPECT_EQ(std::vector<DWORD>(indices, indices + c.keptFaces * 3), c.indices) << c.name;
        mesh->UnlockIndexBuffer();
        // Each kept vertex is the old one it came from.
        const std::vector<Bump> v = read(mesh);
        for (std::size_t i = 0; i < v.size(); ++i) {
            EXPECT_EQ(v[i].p[0], static_cast<float>(c.vertexRemap[i])) << c.name << ", vertex " << i;
        }
        // Forgets what was recorded so far, so the single draw expected below is the one from
        // DrawSubset. makeMesh() sets no attributes, and subset 0 must therefore draw all the kept
        // faces.
        myDevice->clearRecord();
        ASSERT_EQ(mesh->DrawSubset(0), S_OK);
        ASSERT_EQ(myDevice->draws().size(), 1u);
        EXPECT_EQ(myDevice->draws()[0].myVertices, c.vertexRemap.size()) << c.name;
        EXPECT_EQ(myDevice->draws()[0].myPrimitives, c.keptFaces) << c.name;
        mesh->Release();
    }

    // Nothing left to keep: refused, the mesh as it was.
    ID3DXMesh* mesh = makeMesh(vertices, {0, 9, 1});
    ASSERT_NE(mesh, nullptr);
    dwektest::LogCapture log;
    // The adjacency and the three outputs are passed as null here. The counts checked afterwards
    // show that the refusal came before any change.
    EXPECT_EQ(mesh->OptimizeInplace(D3DXMESHOPT_COMPACT, nullptr, nullptr, nullptr, nullptr), D3DERR_INVALIDCALL);
    EXPECT_TRUE(
        log.contains("ERROR: platform::DxMesh::OptimizeInplace(): no face would remain; the mesh is kept as it is"));
    EXPECT_EQ(mesh->GetNumVertices(), 6u);
    EXPECT_EQ(mesh->GetNumFaces(), 1u);
    mesh->Release();
}

TEST_F(MeshFrameTest, AdjacencyWeldsCornersWithinEpsilonAndTakesTheFirstOfEqualEdges) {
    const DWORD none = 0xFFFFFFFFu;
    struct Case {
        const char* name;
        std::vector<V3> positions;
        std::vector<DWORD> faces;
        // Three entries a face, for its edges from corner 0 to 1, 1 to 2 and 2 to 0: the face
        // across that edge, or none.
        std::vector<DWORD> adjacency;
    };
    // In the first case face 0's third edge runs 2 -> 0 and face 1's first runs 0 -> 2, so entry 2
    // holds 1 and entry 3 holds 0. Neighbours run along their common edge in opposite directions.
    const Case cases[] = {
        {"shared corners",
         {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}},
         {0, 1, 2, 0, 2, 3},
         {none, none, 1, 0, none, none}},
        // Faces of their own corners meet where the corners coincide, and
        // within epsilon of each other.
        {"split corners",
         {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 0, 0}, {1, 1, 0.0000004f}, {0, 1, 0}},
         {0, 1, 2, 3, 4, 5},
         {none, none, 1, 0, none, none}},
        {"corners apart",
         {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 0, 0}, {1, 1, 0.01f}, {0, 1, 0}},
         {0, 1, 2, 3, 4, 5},
         {none, none, none, none, none, none}},
        // Faces 1 and 2 both run 0 -> 2: face 0's edge 2 -> 0 borders the first.
        {"equal edges",
         {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, -1, 0}},
         {0, 1, 2, 0, 2, 3, 0, 2, 4},
         {none, none, 1, 0, none, none, 0, none, none}},
    };
    for (const Case& c : cases) {
        std::vector<Bump> vertices(c.positions.size(), Bump{});
        for (size_t i = 0; i < c.positions.size(); ++i) {
            vertices[i].p[0] = c.positions[i].x;
            vertices[i].p[1] = c.positions[i].y;
            vertices[i].p[2] = c.positions[i].z;
        }
        ID3DXMesh* mesh = makeMesh(vertices, c.faces);
        ASSERT_NE(mesh, nullptr) << c.name;
        // One entry per index, which is the same as three per face. The 7 again marks entries that
        // were not written.
        std::vector<DWORD> adjacency(c.faces.size(), 7u);
        ASSERT_EQ(mesh->GenerateAdjacency(1e-6f, adjacency.data()), S_OK) << c.name;
        EXPECT_EQ(adjacency, c.adjacency) << c.name;
        mesh->Release();
    }
}
