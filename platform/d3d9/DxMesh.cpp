#include "platform/d3d9/DxMesh.h"

#include <cmath>
#include <map>
#include <utility>

#include "core/Log.h"

namespace {

const BYTE locTypeBytes[] = {4, 8, 12, 16, 4, 4, 4, 8, 4};

struct Vec {
    float x, y, z;
};

Vec sub(const Vec& a, const Vec& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

Vec crossOf(const Vec& a, const Vec& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

Vec unit(const Vec& v) {
    const float l = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return l > 0.0f ? Vec{v.x / l, v.y / l, v.z / l} : v;
}

}  // namespace

namespace platform {

DxMesh* DxMesh::create(DWORD faces, DWORD vertices, const D3DVERTEXELEMENT9* declaration,
                       IDirect3DDevice9* device) {
    const char* fn = "D3DXCreateMesh";
    if (!declaration || !device || faces == 0 || vertices == 0) {
        return nullptr;
    }
    DxMesh* m = new DxMesh();
    m->myDevice = device;
    device->AddRef();
    for (UINT i = 0; declaration[i].Stream != 0xFF && i < MAXD3DDECLLENGTH; ++i) {
        const D3DVERTEXELEMENT9& e = declaration[i];
        m->myElements.push_back(e);
        if (e.Stream == 0 && e.Type < sizeof locTypeBytes) {
            const DWORD end = e.Offset + locTypeBytes[e.Type];
            m->myStride = end > m->myStride ? end : m->myStride;
        }
    }
    m->myFaces = faces;
    m->myVertexCount = vertices;
    m->myVertices.assign(static_cast<std::size_t>(vertices) * m->myStride, 0);
    m->myIndices.assign(static_cast<std::size_t>(faces) * 3, 0);
    if (m->myStride == 0 || FAILED(device->CreateVertexDeclaration(declaration, &m->myDeclaration)) ||
        FAILED(device->CreateVertexBuffer(static_cast<UINT>(m->myVertices.size()), D3DUSAGE_WRITEONLY, 0,
                                          D3DPOOL_MANAGED, &m->myVb, nullptr)) ||
        FAILED(device->CreateIndexBuffer(faces * 12, D3DUSAGE_WRITEONLY, D3DFMT_INDEX32, D3DPOOL_MANAGED, &m->myIb,
                                         nullptr))) {
        core::logMessage("ERROR: %s(): %s", fn, "the device refused the mesh");
        m->Release();
        return nullptr;
    }
    return m;
}

DxMesh::~DxMesh() {
    if (myIb) {
        myIb->Release();
    }
    if (myVb) {
        myVb->Release();
    }
    if (myDeclaration) {
        myDeclaration->Release();
    }
    myDevice->Release();
}

ULONG DxMesh::Release() {
    const ULONG left = --myRefs;
    if (left == 0) {
        delete this;
    }
    return left;
}

HRESULT DxMesh::GetDeclaration(D3DVERTEXELEMENT9 declaration[MAXD3DDECLLENGTH]) {
    if (!declaration) {
        return D3DERR_INVALIDCALL;
    }
    std::size_t i = 0;
    for (; i < myElements.size(); ++i) {
        declaration[i] = myElements[i];
    }
    declaration[i] = D3DDECL_END();
    return S_OK;
}

int DxMesh::offsetOf(BYTE usage, BYTE usageIndex, BYTE* type) const {
    for (const D3DVERTEXELEMENT9& e : myElements) {
        if (e.Stream == 0 && e.Usage == usage && e.UsageIndex == usageIndex) {
            if (type) {
                *type = e.Type;
            }
            return e.Offset;
        }
    }
    return -1;
}

bool DxMesh::upload() {
    void* p = nullptr;
    if (FAILED(myVb->Lock(0, 0, &p, 0))) {
        return false;
    }
    std::memcpy(p, myVertices.data(), myVertices.size());
    myVb->Unlock();
    if (FAILED(myIb->Lock(0, 0, &p, 0))) {
        return false;
    }
    std::memcpy(p, myIndices.data(), myIndices.size() * sizeof(DWORD));
    myIb->Unlock();
    return true;
}

HRESULT DxMesh::LockVertexBuffer(DWORD, void** data) {
    if (!data || myVbLocked) {
        return D3DERR_INVALIDCALL;
    }
    myVbLocked = true;
    *data = myVertices.data();
    return S_OK;
}

HRESULT DxMesh::UnlockVertexBuffer() {
    if (!myVbLocked) {
        return D3DERR_INVALIDCALL;
    }
    myVbLocked = false;
    void* p = nullptr;
    if (FAILED(myVb->Lock(0, 0, &p, 0))) {
        return D3DERR_INVALIDCALL;
    }
    std::memcpy(p, myVertices.data(), myVertices.size());
    return myVb->Unlock();
}

HRESULT DxMesh::LockIndexBuffer(DWORD, void** data) {
    if (!data || myIbLocked) {
        return D3DERR_INVALIDCALL;
    }
    myIbLocked = true;
    *data = myIndices.data();
    return S_OK;
}

HRESULT DxMesh::UnlockIndexBuffer() {
    if (!myIbLocked) {
        return D3DERR_INVALIDCALL;
    }
    myIbLocked = false;
    void* p = nullptr;
    if (FAILED(myIb->Lock(0, 0, &p, 0))) {
        return D3DERR_INVALIDCALL;
    }
    std::memcpy(p, myIndices.data(), myIndices.size() * sizeof(DWORD));
    return myIb->Unlock();
}

HRESULT DxMesh::DrawSubset(DWORD attribute) {
    if (attribute != 0) {
        return S_OK;
    }
    myDevice->SetVertexDeclaration(myDeclaration);
    myDevice->SetStreamSource(0, myVb, 0, myStride);
    myDevice->SetIndices(myIb);
    return myDevice->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, myVertexCount, 0, myFaces);
}

HRESULT DxMesh::GenerateAdjacency(float epsilon, DWORD* adjacency) {
    if (!adjacency) {
        return D3DERR_INVALIDCALL;
    }
    const int at = offsetOf(D3DDECLUSAGE_POSITION, 0);
    if (at < 0) {
        return D3DERR_INVALIDCALL;
    }
    // Vertices at the same place (within epsilon, on a grid) count as one.
    std::vector<DWORD> canonical(myVertexCount);
    std::map<std::pair<std::pair<long long, long long>, long long>, DWORD> seen;
    const double cell = epsilon > 0.0f ? static_cast<double>(epsilon) : 1e-6;
    for (DWORD v = 0; v < myVertexCount; ++v) {
        const float* p = reinterpret_cast<const float*>(&myVertices[static_cast<std::size_t>(v) * myStride + at]);
        const auto key = std::make_pair(std::make_pair(std::llround(p[0] / cell), std::llround(p[1] / cell)),
                                        std::llround(p[2] / cell));
        canonical[v] = seen.emplace(key, v).first->second;
    }
    std::map<std::pair<DWORD, DWORD>, DWORD> edges;  // directed edge -> face*3+edge
    for (DWORD f = 0; f < myFaces; ++f) {
        for (DWORD e = 0; e < 3; ++e) {
            adjacency[f * 3 + e] = 0xFFFFFFFFu;
            const DWORD a = canonical[myIndices[f * 3 + e] % myVertexCount];
            const DWORD b = canonical[myIndices[f * 3 + (e + 1) % 3] % myVertexCount];
            edges.emplace(std::make_pair(a, b), f * 3 + e);
        }
    }
    for (DWORD f = 0; f < myFaces; ++f) {
        for (DWORD e = 0; e < 3; ++e) {
            const DWORD a = canonical[myIndices[f * 3 + e] % myVertexCount];
            const DWORD b = canonical[myIndices[f * 3 + (e + 1) % 3] % myVertexCount];
            const auto it = edges.find(std::make_pair(b, a));
            if (it != edges.end() && it->second / 3 != f) {
                adjacency[f * 3 + e] = it->second / 3;
            }
        }
    }
    return S_OK;
}

HRESULT DxMesh::OptimizeInplace(DWORD, const DWORD*, DWORD* adjacencyOut, DWORD* faceRemap,
                                ID3DXBuffer** vertexRemap) {
    // The layout is kept as it is: faces and vertices map to themselves.
    if (adjacencyOut) {
        GenerateAdjacency(1e-6f, adjacencyOut);
    }
    if (faceRemap) {
        for (DWORD f = 0; f < myFaces; ++f) {
            faceRemap[f] = f;
        }
    }
    if (vertexRemap) {
        D3DXCreateBuffer(myVertexCount * 4, vertexRemap);
        DWORD* map = static_cast<DWORD*>((*vertexRemap)->GetBufferPointer());
        for (DWORD v = 0; v < myVertexCount; ++v) {
            map[v] = v;
        }
    }
    return S_OK;
}

}  // namespace platform

HRESULT D3DXCreateMesh(DWORD faces, DWORD vertices, DWORD options, const D3DVERTEXELEMENT9* declaration,
                       IDirect3DDevice9* device, ID3DXMesh** mesh) {
    if (!mesh || !(options & D3DXMESH_32BIT)) {
        return D3DERR_INVALIDCALL;
    }
    *mesh = platform::DxMesh::create(faces, vertices, declaration, device);
    return *mesh ? S_OK : D3DERR_INVALIDCALL;
}

namespace {

using platform::DxMesh;

void store(DxMesh* m, int at, DWORD v, const Vec& value) {
    float* p = reinterpret_cast<float*>(&m->vertexBytes()[static_cast<std::size_t>(v) * m->GetNumBytesPerVertex() + at]);
    p[0] = value.x;
    p[1] = value.y;
    p[2] = value.z;
}

Vec load(DxMesh* m, int at, DWORD v) {
    const float* p =
        reinterpret_cast<const float*>(&m->vertexBytes()[static_cast<std::size_t>(v) * m->GetNumBytesPerVertex() + at]);
    return {p[0], p[1], p[2]};
}

// Area-weighted normals of the faces around each vertex (by index).
bool computeNormals(DxMesh* m) {
    const int pos = m->offsetOf(D3DDECLUSAGE_POSITION, 0);
    const int nrm = m->offsetOf(D3DDECLUSAGE_NORMAL, 0);
    if (pos < 0 || nrm < 0) {
        return false;
    }
    const DWORD n = m->GetNumVertices();
    std::vector<Vec> sum(n, Vec{0, 0, 0});
    const std::vector<DWORD>& idx = m->indices();
    for (DWORD f = 0; f < m->GetNumFaces(); ++f) {
        const DWORD a = idx[f * 3], b = idx[f * 3 + 1], c = idx[f * 3 + 2];
        if (a >= n || b >= n || c >= n) {
            continue;
        }
        // Clockwise faces face the viewer in a left-handed frame.
        const Vec fn = crossOf(sub(load(m, pos, b), load(m, pos, a)), sub(load(m, pos, c), load(m, pos, a)));
        for (DWORD v : {a, b, c}) {
            sum[v] = {sum[v].x + fn.x, sum[v].y + fn.y, sum[v].z + fn.z};
        }
    }
    for (DWORD v = 0; v < n; ++v) {
        store(m, nrm, v, unit(sum[v]));
    }
    return true;
}

}  // namespace

HRESULT D3DXComputeNormals(ID3DXMesh* mesh, const DWORD*) {
    DxMesh* m = static_cast<DxMesh*>(mesh);
    if (!m || !computeNormals(m)) {
        return D3DERR_INVALIDCALL;
    }
    return m->upload() ? S_OK : D3DERR_INVALIDCALL;
}

HRESULT D3DXComputeTangentFrameEx(ID3DXMesh* mesh, DWORD textureInSemantic, DWORD textureInIndex,
                                  DWORD uPartialOutSemantic, DWORD uPartialOutIndex, DWORD vPartialOutSemantic,
                                  DWORD vPartialOutIndex, DWORD normalOutSemantic, DWORD normalOutIndex,
                                  DWORD options, const DWORD*, float, float, float, ID3DXMesh** out,
                                  ID3DXBuffer** vertexMapping) {
    DxMesh* m = static_cast<DxMesh*>(mesh);
    if (!m) {
        return D3DERR_INVALIDCALL;
    }
    BYTE uvType = 0;
    const int uv = m->offsetOf(static_cast<BYTE>(textureInSemantic), static_cast<BYTE>(textureInIndex), &uvType);
    const int pos = m->offsetOf(D3DDECLUSAGE_POSITION, 0);
    const int tan = m->offsetOf(static_cast<BYTE>(uPartialOutSemantic), static_cast<BYTE>(uPartialOutIndex));
    const int bin = m->offsetOf(static_cast<BYTE>(vPartialOutSemantic), static_cast<BYTE>(vPartialOutIndex));
    const int nrm = m->offsetOf(static_cast<BYTE>(normalOutSemantic), static_cast<BYTE>(normalOutIndex));
    if (uv < 0 || pos < 0 || tan < 0 || bin < 0 || uvType != D3DDECLTYPE_FLOAT2) {
        return D3DERR_INVALIDCALL;
    }
    if ((options & D3DXTANGENT_CALCULATE_NORMALS) && (nrm < 0 || !computeNormals(m))) {
        return D3DERR_INVALIDCALL;
    }
    const DWORD n = m->GetNumVertices();
    std::vector<Vec> tangents(n, Vec{0, 0, 0});
    std::vector<Vec> binormals(n, Vec{0, 0, 0});
    const std::vector<DWORD>& idx = m->indices();
    const DWORD stride = m->GetNumBytesPerVertex();
    auto texcoord = [&](DWORD v) {
        return reinterpret_cast<const float*>(&m->vertexBytes()[static_cast<std::size_t>(v) * stride + uv]);
    };
    for (DWORD f = 0; f < m->GetNumFaces(); ++f) {
        const DWORD a = idx[f * 3], b = idx[f * 3 + 1], c = idx[f * 3 + 2];
        if (a >= n || b >= n || c >= n) {
            continue;
        }
        const Vec e1 = sub(load(m, pos, b), load(m, pos, a));
        const Vec e2 = sub(load(m, pos, c), load(m, pos, a));
        const float du1 = texcoord(b)[0] - texcoord(a)[0], dv1 = texcoord(b)[1] - texcoord(a)[1];
        const float du2 = texcoord(c)[0] - texcoord(a)[0], dv2 = texcoord(c)[1] - texcoord(a)[1];
        const float det = du1 * dv2 - du2 * dv1;
        if (std::fabs(det) < 1e-12f) {
            continue;
        }
        const float r = 1.0f / det;
        const Vec t = {(e1.x * dv2 - e2.x * dv1) * r, (e1.y * dv2 - e2.y * dv1) * r, (e1.z * dv2 - e2.z * dv1) * r};
        const Vec s = {(e2.x * du1 - e1.x * du2) * r, (e2.y * du1 - e1.y * du2) * r, (e2.z * du1 - e1.z * du2) * r};
        for (DWORD v : {a, b, c}) {
            tangents[v] = {tangents[v].x + t.x, tangents[v].y + t.y, tangents[v].z + t.z};
            binormals[v] = {binormals[v].x + s.x, binormals[v].y + s.y, binormals[v].z + s.z};
        }
    }
    for (DWORD v = 0; v < n; ++v) {
        store(m, tan, v, unit(tangents[v]));
        store(m, bin, v, unit(binormals[v]));
    }
    if (!m->upload()) {
        return D3DERR_INVALIDCALL;
    }
    if (out) {
        m->AddRef();
        *out = m;
    }
    if (vertexMapping) {
        *vertexMapping = nullptr;
    }
    return S_OK;
}
