// D3DX matrix builders, textures from memory and meshes.

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/d3d9/D3DX9.h"
#include "platform/d3d9/PngWriter.h"
#include "tests/gfx/GfxFixture.h"
#include "tests/gfx/PngBytes.h"
#include "tests/support/TempDir.h"

using gfxtest::GfxFixture;
using gfxtest::pngOf;

namespace {

// Multiplies a row vector by the matrix, so each result is the dot product of v with one column.
// Translation sits in the fourth row and therefore needs w = 1 to act. There is no division by w,
// so projected points stay in clip space.
D3DXVECTOR4 transform(const D3DXVECTOR4& v, const D3DXMATRIX& m) {
    D3DXVECTOR4 r;
    r.x = v.x * m._11 + v.y * m._21 + v.z * m._31 + v.w * m._41;
    r.y = v.x * m._12 + v.y * m._22 + v.z * m._32 + v.w * m._42;
    r.z = v.x * m._13 + v.y * m._23 + v.z * m._33 + v.w * m._43;
    r.w = v.x * m._14 + v.y * m._24 + v.z * m._34 + v.w * m._44;
    return r;
}

void expectNear(const D3DXVECTOR4& got, const D3DXVECTOR4& want, const char* name) {
    EXPECT_NEAR(got.x, want.x, 1e-5f) << name;
    EXPECT_NEAR(got.y, want.y, 1e-5f) << name;
    EXPECT_NEAR(got.z, want.z, 1e-5f) << name;
    EXPECT_NEAR(got.w, want.w, 1e-5f) << name;
}

}  // namespace

TEST(D3DXMath, BuildersTransformAsRowVectors) {
    D3DXMATRIX m;
    struct Case {
        const char* name;
        D3DXMATRIX matrix;
        D3DXVECTOR4 in;
        D3DXVECTOR4 out;
    };
    // A quarter turn in radians, which carries one axis onto another. Its cosine is not exactly 0
    // in floats, hence the tolerance in expectNear.
    const float h = 1.5707964f;
    std::vector<Case> cases;
    // Each builder fills m and returns its address. Dereferencing copies the matrix into the case
    // before the next builder overwrites m.
    cases.push_back({"translation", *D3DXMatrixTranslation(&m, 1, 2, 3), {1, 1, 1, 1}, {2, 3, 4, 1}});
    cases.push_back({"rotation x: y to z", *D3DXMatrixRotationX(&m, h), {0, 1, 0, 1}, {0, 0, 1, 1}});
    cases.push_back({"rotation y: z to x", *D3DXMatrixRotationY(&m, h), {0, 0, 1, 1}, {1, 0, 0, 1}});
    // Roll first: x to y about z, then yaw y stays y.
    cases.push_back({"yaw pitch roll", *D3DXMatrixRotationYawPitchRoll(&m, h, 0, h), {1, 0, 0, 1}, {0, 1, 0, 1}});
    const D3DXVECTOR3 eye = {0, 0, -256};
    const D3DXVECTOR3 at = {0, 0, 0};
    const D3DXVECTOR3 up = {0, 1, 0};
    // The eye stands 256 behind the origin and looks along +z, so in a left-handed view the origin
    // lies 256 ahead, at positive z.
    cases.push_back({"look at", *D3DXMatrixLookAtLH(&m, &eye, &at, &up), {0, 0, 0, 1}, {0, 0, 256, 1}});
    // Near plane lands on z = 0, far on z = w.
    cases.push_back(
        {"perspective near", *D3DXMatrixPerspectiveFovLH(&m, h, 1.0f, 1.0f, 100.0f), {0, 0, 1, 1}, {0, 0, 0, 1}});
    // Results are compared before the division by w. With near 1 and far 100 the depth scale is
    // 100/99, so z becomes (100 - 1) * 100/99 = 100 and equals w.
    cases.push_back(
        {"perspective far", *D3DXMatrixPerspectiveFovLH(&m, h, 1.0f, 1.0f, 100.0f), {0, 0, 100, 1}, {0, 0, 100, 100}});
    // The point is the top right corner of the near plane: x is 2 / (4/2) = 1, y is 1 / (2/2) = 1,
    // and z = 64 maps to 0.
    cases.push_back({"ortho", *D3DXMatrixOrthoLH(&m, 4, 2, 64, 8192), {2, 1, 64, 1}, {1, 1, 0, 1}});
    for (const Case& c : cases) {
        expectNear(transform(c.in, c.matrix), c.out, c.name);
    }
    D3DXMATRIX t;
    D3DXMATRIX r;
    // The operands are chosen so that order shows. Rotating first takes (0, 0, 1) to (1, 0, 0) and
    // the shift makes it (6, 0, 0); shifting first would give (1, 0, -5).
    D3DXMatrixTranslation(&t, 5, 0, 0);
    D3DXMatrixRotationY(&r, h);
    // A x B applies A first.
    expectNear(transform({0, 0, 1, 1}, r * t), {6, 0, 0, 1}, "rotate then translate");
}

TEST(D3DXImage, InfoNeedsNoDeviceAndRefusesGarbage) {
    const std::vector<std::uint8_t> rgba(250 * 100 * 4, 0x80);
    const std::vector<unsigned char> png = pngOf(250, 100, rgba);
    D3DXIMAGE_INFO info = {};
    ASSERT_EQ(D3DXGetImageInfoFromFileInMemory(png.data(), static_cast<UINT>(png.size()), &info), S_OK);
    EXPECT_EQ(info.Width, 250u);
    EXPECT_EQ(info.Height, 100u);
    EXPECT_EQ(info.ImageFileFormat, D3DXIFF_PNG);
    // The remaining 13 bytes are zero, and the start does not match the PNG signature.
    const unsigned char junk[16] = {1, 2, 3};
    EXPECT_TRUE(FAILED(D3DXGetImageInfoFromFileInMemory(junk, sizeof junk, &info)));
}

TEST_F(GfxFixture, TextureFromMemoryKeysMagentaAndRoundsToPowersOfTwo) {
    // 100 x 60: left half opaque magenta, right half opaque green.
    std::vector<std::uint8_t> rgba(100 * 60 * 4);
    for (int y = 0; y < 60; ++y) {
        for (int x = 0; x < 100; ++x) {
            // Four bytes per pixel in the order R, G, B, A, with rows of 100 pixels and no
            // padding.
            std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * 100 + x) * 4];
            const bool left = x < 50;
            p[0] = left ? 255 : 0;
            p[1] = left ? 0 : 255;
            p[2] = left ? 255 : 0;
            // Both halves are opaque in the source, so transparency in the loaded texture can come
            // only from the colour key.
            p[3] = 255;
        }
    }
    const std::vector<unsigned char> png = pngOf(100, 60, rgba);
    struct Case {
        const char* name;
        UINT size;
        UINT width, height;
    };
    // D3DX_DEFAULT rounds each side up to a power of two, 100 to 128 and 60 to 64, while
    // D3DX_DEFAULT_NONPOW2 keeps the size of the image.
    const Case cases[] = {{"default", D3DX_DEFAULT, 128, 64}, {"non-pow2", D3DX_DEFAULT_NONPOW2, 100, 60}};
    for (const Case& c : cases) {
        IDirect3DTexture9* texture = nullptr;
        // The key 0xFFFF00FF is in ARGB order, opaque magenta, and matching texels turn into
        // transparent black. A key of 0, as in the call with junk below, switches keying off.
        ASSERT_EQ(
            D3DXCreateTextureFromFileInMemoryEx(myDevice, png.data(), static_cast<UINT>(png.size()), c.size, c.size,
                                                D3DX_DEFAULT, 0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DX_DEFAULT,
                                                D3DX_DEFAULT, 0xFFFF00FFu, nullptr, nullptr, &texture),
            S_OK)
            << c.name;
        D3DSURFACE_DESC desc = {};
        ASSERT_EQ(texture->GetLevelDesc(0, &desc), S_OK);
        EXPECT_EQ(desc.Width, c.width) << c.name;
        EXPECT_EQ(desc.Height, c.height) << c.name;
        // D3DX_DEFAULT for the level count asks for a full mip chain, whatever the size.
        EXPECT_GT(texture->GetLevelCount(), 1u) << c.name;
        // Drawn with alpha blending over blue: the keyed half shows blue.
        clear(0xFF0000FFu);
        myDevice->SetTexture(0, texture);
        myDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        myDevice->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        myDevice->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        quad(0, 0, 160, 120, 0xFFFFFFFFu);
        // Columns 20 and 140 fall at u of about 0.13 and 0.88, well clear of the seam at column 80
        // where filtering could mix the halves.
        EXPECT_TRUE(near(pixel(20, 60), 0x0000FFu)) << c.name;
        EXPECT_TRUE(near(pixel(140, 60), 0x00FF00u)) << c.name;
        myDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
        myDevice->SetTexture(0, nullptr);
        texture->Release();
    }
    IDirect3DTexture9* none = nullptr;
    const unsigned char junk[32] = {0};
    EXPECT_TRUE(FAILED(D3DXCreateTextureFromFileInMemoryEx(myDevice, junk, sizeof junk, D3DX_DEFAULT, D3DX_DEFAULT,
                                                           D3DX_DEFAULT, 0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED,
                                                           D3DX_DEFAULT, D3DX_DEFAULT, 0, nullptr, nullptr, &none)));
    // A failed load must leave no texture behind that the caller would have to release.
    EXPECT_EQ(none, nullptr);
}

TEST_F(GfxFixture, MeshDrawsItsSubsetAndComputesItsTangentFrame) {
    struct Bump {
        // Fourteen floats, 56 bytes, in the order of the layout below: offsets 0, 12, 24, 36 and
        // 48. The vertex buffer is written through this struct, so the two must agree.
        float p[3], n[3], t[3], b[3], uv[2];
    };
    const D3DVERTEXELEMENT9 layout[] = {
        {0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0},
        {0, 12, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_NORMAL, 0},
        {0, 24, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_TANGENT, 0},
        {0, 36, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_BINORMAL, 0},
        {0, 48, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_TEXCOORD, 0},
        D3DDECL_END(),
    };
    ID3DXMesh* mesh = nullptr;
    // Two faces and four vertices. D3DXMESH_32BIT makes the indices DWORDs, as the index copy
    // below assumes.
    ASSERT_EQ(D3DXCreateMesh(2, 4, D3DXMESH_32BIT | D3DXMESH_MANAGED, layout, myDevice, &mesh), S_OK);
    EXPECT_EQ(mesh->GetNumBytesPerVertex(), 56u);
    Bump* v = nullptr;
    ASSERT_EQ(mesh->LockVertexBuffer(0, reinterpret_cast<void**>(&v)), S_OK);
    // Each row holds x, y, u, v, clockwise from the top left.
    const float corners[4][4] = {{-1, 1, 0, 0}, {1, 1, 1, 0}, {1, -1, 1, 1}, {-1, -1, 0, 1}};
    for (int i = 0; i < 4; ++i) {
        // Normal, tangent and binormal start at zero, so the values checked later must have been
        // computed.
        v[i] = {{corners[i][0], corners[i][1], 0.5f}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {corners[i][2], corners[i][3]}};
    }
    ASSERT_EQ(mesh->UnlockVertexBuffer(), S_OK);
    DWORD* idx = nullptr;
    ASSERT_EQ(mesh->LockIndexBuffer(0, reinterpret_cast<void**>(&idx)), S_OK);
    const DWORD indices[6] = {0, 1, 2, 0, 2, 3};
    std::memcpy(idx, indices, sizeof indices);
    ASSERT_EQ(mesh->UnlockIndexBuffer(), S_OK);
    // Three entries per face, one per edge, each naming the face across that edge.
    DWORD adjacency[6];
    ASSERT_EQ(mesh->GenerateAdjacency(1e-6f, adjacency), S_OK);
    // Face 0's edge 2-0 borders face 1; face 1's edge 0-2 borders face 0.
    EXPECT_EQ(adjacency[2], 1u);
    EXPECT_EQ(adjacency[3], 0u);
    // Edge 0-1 of face 0 is on the outline of the quad and has no neighbour, which is marked by
    // all bits set.
    EXPECT_EQ(adjacency[0], 0xFFFFFFFFu);
    // Without an output mesh the frame is written back into this one. The normals are derived from
    // the faces, since the buffer holds only zeros for them.
    ASSERT_EQ(D3DXComputeTangentFrameEx(mesh, D3DDECLUSAGE_TEXCOORD, 0, D3DDECLUSAGE_TANGENT, 0, D3DDECLUSAGE_BINORMAL,
                                        0, D3DDECLUSAGE_NORMAL, 0, D3DXTANGENT_CALCULATE_NORMALS, nullptr, 0.01f, 0.25f,
                                        0.01f, nullptr, nullptr),
              S_OK);
    ASSERT_EQ(mesh->LockVertexBuffer(0, reinterpret_cast<void**>(&v)), S_OK);
    // u runs along +x and v down along -y; clockwise faces point to -z.
    EXPECT_NEAR(v[0].t[0], 1.0f, 1e-5f);
    EXPECT_NEAR(v[0].b[1], -1.0f, 1e-5f);
    EXPECT_NEAR(v[0].n[2], -1.0f, 1e-5f);
    ASSERT_EQ(mesh->UnlockVertexBuffer(), S_OK);
    // The faces were given no attributes, so they all belong to subset 0, which is what DrawSubset
    // draws after the sort.
    EXPECT_EQ(mesh->OptimizeInplace(D3DXMESHOPT_COMPACT | D3DXMESHOPT_ATTRSORT | D3DXMESHOPT_VERTEXCACHE, adjacency,
                                    nullptr, nullptr, nullptr),
              S_OK);
    clear(0xFF000000u);
    ASSERT_EQ(mesh->DrawSubset(0), S_OK);
    // No colour in the layout: white.
    EXPECT_TRUE(near(pixel(80, 60), 0xFFFFFFu));
    // Compacting drops unused vertices and degenerate faces. This quad has neither, so both counts
    // must survive it.
    EXPECT_EQ(mesh->GetNumFaces(), 2u);
    EXPECT_EQ(mesh->GetNumVertices(), 4u);
    mesh->Release();
}
