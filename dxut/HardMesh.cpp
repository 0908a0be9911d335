/*
 * Copies a CPU mesh into a D3DX mesh and then runs the post-processing steps chosen by flags. init
 * drops the previous mesh, creates and fills the new one, and only then computes normals, tangents
 * and the optimised layout in that order. myMesh is null whenever creation failed, the source was
 * empty or the device was destroyed.
 */
#include "dxut/HardMesh.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "core/Log.h"

namespace dxut {

namespace {

// The buffer is static so that the returned pointer outlives the call into the base class
// constructor.
const char* defaultName() {
    static char name[256];
    std::snprintf(name, sizeof name, "%s/%s", "<unknown context>", "dxut::HardMesh::HardMesh");
    return name;
}

}  // namespace

HardMesh::HardMesh() : D3DResource(defaultName()) {}

HardMesh::HardMesh(const char name[256]) : D3DResource(name) {}

HardMesh::~HardMesh() {
    _release();
}

void HardMesh::_release() {
    if (myMesh) {
        myMesh->Release();
        myMesh = nullptr;
    }
}

void HardMesh::onDestroyDevice() {
    _release();
}

bool HardMesh::init(const soft::IMesh& mesh, const D3DVERTEXELEMENT9* declaration, unsigned flags,
                    IDirect3DDevice9* device) {
    // Releasing before the checks means an empty or failed init never leaves the old mesh in
    // place.
    _release();
    if (mesh.numVertices() == 0 || mesh.numTriangles() == 0) {
        return true;
    }
    if (!_create(mesh, declaration, device)) {
        core::logMessage("%s(): %s", "dxut::HardMesh::init", "failed to create mesh");
        return false;
    }
    // The results of these steps aren't reported: init returns true even if one of them fails.
    if (flags != 0) {
        _postProcess(flags);
    }
    return true;
}

// Leaves myMesh either completely filled or null; a failed lock releases the half-built mesh.
bool HardMesh::_create(const soft::IMesh& mesh, const D3DVERTEXELEMENT9* declaration, IDirect3DDevice9* device) {
    if (FAILED(D3DXCreateMesh(mesh.numTriangles(), mesh.numVertices(), D3DXMESH_32BIT | D3DXMESH_MANAGED, declaration,
                              device, &myMesh))) {
        myMesh = nullptr;
        return false;
    }
    void* data = nullptr;
    if (FAILED(myMesh->LockVertexBuffer(0, &data))) {
        _release();
        return false;
    }
    // The bytes are copied without conversion, so declaration must describe the same layout and
    // stride as the source vertices.
    std::memcpy(data, mesh.vertices(), static_cast<std::size_t>(mesh.vertexSize()) * mesh.numVertices());
    myMesh->UnlockVertexBuffer();
    if (FAILED(myMesh->LockIndexBuffer(0, &data))) {
        _release();
        return false;
    }
    // Three 4-byte indices make 12 bytes per triangle, so 10 triangles copy 120 bytes. This relies
    // on D3DXMESH_32BIT above.
    std::memcpy(data, mesh.indices(), static_cast<std::size_t>(12) * mesh.numTriangles());
    myMesh->UnlockIndexBuffer();
    return true;
}

void HardMesh::_postProcess(unsigned flags) {
    // Holds three neighbour entries per face. It stays empty unless optimising or adjacency was
    // asked for.
    std::vector<DWORD> adjacency;
    if (flags & (FLAG_OPTIMIZE | FLAG_ADJACENCY)) {
        adjacency.resize(static_cast<std::size_t>(myMesh->GetNumFaces()) * 3);
        myMesh->GenerateAdjacency(1e-6f, adjacency.data());
    }
    if (flags & FLAG_NORMALS) {
        // Only FLAG_ADJACENCY passes the neighbours on; with FLAG_OPTIMIZE alone they are
        // generated but not used for the normals.
        D3DXComputeNormals(myMesh, (flags & FLAG_ADJACENCY) ? adjacency.data() : nullptr);
    }
    if (flags & FLAG_TANGENTS) {
        // The first attempt works in place, as no output mesh is requested, and recalculates the
        // normals as well.
        const HRESULT hr = D3DXComputeTangentFrameEx(
            myMesh, D3DDECLUSAGE_TEXCOORD, 0, D3DDECLUSAGE_TANGENT, 0, D3DDECLUSAGE_BINORMAL, 0, D3DDECLUSAGE_NORMAL, 0,
            D3DXTANGENT_CALCULATE_NORMALS, nullptr, 0.01f, 0.25f, 0.01f, nullptr, nullptr);
        if (FAILED(hr)) {
            ID3DXMesh* out = nullptr;
            // The second attempt keeps the existing normals and lets D3DX build a new mesh, which
            // replaces the old one and is then owned by myMesh.
            if (SUCCEEDED(D3DXComputeTangentFrameEx(myMesh, D3DDECLUSAGE_TEXCOORD, 0, D3DDECLUSAGE_TANGENT, 0,
                                                    D3DDECLUSAGE_BINORMAL, 0, D3DDECLUSAGE_NORMAL, 0, 0, nullptr, 0.01f,
                                                    0.25f, 0.01f, &out, nullptr)) &&
                out) {
                myMesh->Release();
                myMesh = out;
            } else if (out) {
                out->Release();
            }
        }
    }
    if (flags & FLAG_OPTIMIZE) {
        // FLAG_OPTIMIZE also triggers the adjacency generation above, so the array is filled here.
        myMesh->OptimizeInplace(D3DXMESHOPT_COMPACT | D3DXMESHOPT_ATTRSORT | D3DXMESHOPT_VERTEXCACHE, adjacency.data(),
                                nullptr, nullptr, nullptr);
    }
}

}  // namespace dxut
