/*
 * Holds an indexed triangle mesh in system memory and mirrors it into device buffers for drawing.
 * Callers lock and edit the memory copy, and unlocking copies it whole to the device; DrawSubset()
 * reads only the device side. Adjacency, compaction, normals and tangent frames all work on the
 * memory copy, so whatever changes it directly must call upload() before a draw can show the
 * change. Attributes are found through the declaration given at creation and read as floats at
 * byte offsets within the stride.
 */
#include "platform/d3d9/DxMesh.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "core/Log.h"

namespace {

// Element sizes in bytes, indexed by declaration type. A type past the end of the table adds
// nothing to the stride in create().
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

// A vector without length is returned as it is, and later code tests for that zero.
Vec unit(const Vec& v) {
    const float l = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return l > 0.0f ? Vec{v.x / l, v.y / l, v.z / l} : v;
}

}  // namespace

namespace platform {

DxMesh* DxMesh::create(DWORD faces, DWORD vertices, const D3DVERTEXELEMENT9* declaration, IDirect3DDevice9* device) {
    const char* fn = "D3DXCreateMesh";
    if (!declaration || !device || faces == 0 || vertices == 0) {
        return nullptr;
    }
    DxMesh* m = new DxMesh();
    m->myDevice = device;
    // The destructor releases the device unconditionally, so the reference is taken before any
    // step that can fail.
    device->AddRef();
    for (UINT i = 0; declaration[i].Stream != 0xFF && i < MAXD3DDECLLENGTH; ++i) {
        const D3DVERTEXELEMENT9& e = declaration[i];
        m->myElements.push_back(e);
        if (e.Stream == 0 && e.Type < sizeof locTypeBytes) {
            // The stride is the furthest end of any stream 0 element, whatever their order. Three
            // floats at 0, three at 12 and two at 24 end at 12, 24 and 32, so the stride is 32.
            const DWORD end = e.Offset + locTypeBytes[e.Type];
            m->myStride = end > m->myStride ? end : m->myStride;
        }
    }
    m->myFaces = faces;
    m->myVertexCount = vertices;
    m->myVertices.assign(static_cast<std::size_t>(vertices) * m->myStride, 0);
    m->myIndices.assign(static_cast<std::size_t>(faces) * 3, 0);
    // The zero stride test comes first so that the device is not asked for an empty vertex buffer.
    // An index buffer of 12 bytes a face is three 32-bit indices.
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

// Creation can fail part way, so the buffers and the declaration may still be null here.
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
    // The stored elements leave out the end marker, so it is put back for callers that walk the
    // list to its end.
    declaration[i] = D3DDECL_END();
    return S_OK;
}

// Gives the byte offset within a stream 0 vertex, or -1 when there is no such element. Offset 0 is
// a real answer, so callers test for a negative value. The type is written only on a match.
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

// Copies both arrays whole. After compaction they are smaller than the device buffers, and only
// the front of each buffer is rewritten.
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

// Hands out the memory copy, not device memory, so edits reach the device only with the unlock.
// The flags are ignored, and a second lock before the unlock is refused.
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
    // Cleared before the device is touched, so a failed copy still leaves the mesh free to be
    // locked again.
    myVbLocked = false;
    void* p = nullptr;
    if (FAILED(myVb->Lock(0, 0, &p, 0))) {
        return D3DERR_INVALIDCALL;
    }
    std::memcpy(p, myVertices.data(), myVertices.size());
    return myVb->Unlock();
}

// Works as the vertex lock does, but with its own flag, so both can be held at once.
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

// All faces belong to subset 0. Any other number succeeds without drawing, so a caller may loop
// over several subsets.
HRESULT DxMesh::DrawSubset(DWORD attribute) {
    if (attribute != 0) {
        return S_OK;
    }
    myDevice->SetVertexDeclaration(myDeclaration);
    myDevice->SetStreamSource(0, myVb, 0, myStride);
    myDevice->SetIndices(myIb);
    return myDevice->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, myVertexCount, 0, myFaces);
}

// Fills adjacency[f * 3 + e] with the face across the edge from corner e to the next corner of
// face f, or 0xFFFFFFFF where there is none. The array needs three entries a face.
HRESULT DxMesh::GenerateAdjacency(float epsilon, DWORD* adjacency) {
    if (!adjacency) {
        return D3DERR_INVALIDCALL;
    }
    const int at = offsetOf(D3DDECLUSAGE_POSITION, 0);
    if (at < 0) {
        return D3DERR_INVALIDCALL;
    }
    // Vertices at the same place (within epsilon, on a grid) count as one:
    // the first of them stands for all. Sorted arrays rather than maps keep
    // this fast on meshes of many thousand faces.
    struct Place {
        long long x, y, z;
        DWORD v;
        bool operator<(const Place& o) const {
            // The vertex number breaks ties, so the lowest vertex of each place sorts first and
            // becomes the one that stands for the rest.
            return x != o.x ? x < o.x : y != o.y ? y < o.y : z != o.z ? z < o.z : v < o.v;
        }
    };
    std::vector<Place> places(myVertexCount);
    // Positions are rounded to whole cells. With epsilon 0.01, 0.012 and 0.014 both land in cell
    // 1, while 0.016 lands in cell 2. The fallback avoids a division by zero.
    const double cell = epsilon > 0.0f ? static_cast<double>(epsilon) : 1e-6;
    for (DWORD v = 0; v < myVertexCount; ++v) {
        const float* p = reinterpret_cast<const float*>(&myVertices[static_cast<std::size_t>(v) * myStride + at]);
        places[v] = {std::llround(p[0] / cell), std::llround(p[1] / cell), std::llround(p[2] / cell), v};
    }
    std::sort(places.begin(), places.end());
    std::vector<DWORD> canonical(myVertexCount);
    for (std::size_t i = 0; i < places.size(); ++i) {
        const bool same =
            i > 0 && places[i].x == places[i - 1].x && places[i].y == places[i - 1].y && places[i].z == places[i - 1].z;
        canonical[places[i].v] = same ? canonical[places[i - 1].v] : places[i].v;
    }
    // Directed edges with their face*3+edge; of equal edges the first counts.
    struct Edge {
        DWORD a, b, at;
        bool operator<(const Edge& o) const { return a != o.a ? a < o.a : b != o.b ? b < o.b : at < o.at; }
    };
    std::vector<Edge> edges;
    edges.reserve(static_cast<std::size_t>(myFaces) * 3);
    for (DWORD f = 0; f < myFaces; ++f) {
        for (DWORD e = 0; e < 3; ++e) {
            adjacency[f * 3 + e] = 0xFFFFFFFFu;
            // The modulo keeps an index beyond the vertex count from reading past the end of
            // canonical.
            const DWORD a = canonical[myIndices[f * 3 + e] % myVertexCount];
            const DWORD b = canonical[myIndices[f * 3 + (e + 1) % 3] % myVertexCount];
            edges.push_back({a, b, f * 3 + e});
        }
    }
    std::sort(edges.begin(), edges.end());
    for (DWORD f = 0; f < myFaces; ++f) {
        for (DWORD e = 0; e < 3; ++e) {
            const DWORD a = canonical[myIndices[f * 3 + e] % myVertexCount];
            const DWORD b = canonical[myIndices[f * 3 + (e + 1) % 3] % myVertexCount];
            // A neighbour wound the same way runs along the shared edge in the opposite direction,
            // so (b, a) is looked up, and at = 0 finds the first of equal edges. For faces (0, 1,
            // 2) and (2, 1, 3), edge 1 to 2 of face 0 finds entry 3, and 3 / 3 is face 1.
            const auto it = std::lower_bound(edges.begin(), edges.end(), Edge{b, a, 0});
            // Past the last smaller edge lower_bound may land on a different one, so both ends are
            // compared. A face is not counted as its own neighbour, which a collapsed face could
            // otherwise become.
            if (it != edges.end() && it->a == b && it->b == a && it->at / 3 != f) {
                adjacency[f * 3 + e] = it->at / 3;
            }
        }
    }
    return S_OK;
}

// Only the compact flag has an effect. The output arrays are sized by the face count before the
// call, since compaction may lower it.
HRESULT DxMesh::OptimizeInplace(DWORD flags, const DWORD*, DWORD* adjacencyOut, DWORD* faceRemap,
                                ID3DXBuffer** vertexRemap) {
    const DWORD oldFaces = myFaces;
    // Faces and vertices keep their order; compaction only leaves some out.
    std::vector<DWORD> keptFaces;
    std::vector<DWORD> keptVertices;
    if (flags & D3DXMESHOPT_COMPACT) {
        if (!_compact(keptFaces, keptVertices)) {
            return D3DERR_INVALIDCALL;
        }
    } else {
        for (DWORD f = 0; f < myFaces; ++f) {
            keptFaces.push_back(f);
        }
        for (DWORD v = 0; v < myVertexCount; ++v) {
            keptVertices.push_back(v);
        }
    }
    if (adjacencyOut) {
        // Entries beyond the remaining faces are marked as having no neighbour. Going from 10
        // faces to 8, entries 24 to 29 are filled here and GenerateAdjacency() writes 0 to 23.
        for (DWORD i = myFaces * 3; i < oldFaces * 3; ++i) {
            adjacencyOut[i] = 0xFFFFFFFFu;
        }
        GenerateAdjacency(1e-6f, adjacencyOut);
    }
    if (faceRemap) {
        for (DWORD f = 0; f < oldFaces; ++f) {
            // The remap goes from new to old: entry f names the face that now stands at f, and the
            // tail left by dropped faces is 0xFFFFFFFF.
            faceRemap[f] = f < keptFaces.size() ? keptFaces[f] : 0xFFFFFFFFu;
        }
    }
    if (vertexRemap) {
        *vertexRemap = nullptr;
        // One old vertex number for each vertex left. The count already matches keptVertices,
        // since compaction updates both. The caller owns the buffer.
        if (SUCCEEDED(D3DXCreateBuffer(myVertexCount * 4, vertexRemap))) {
            std::memcpy((*vertexRemap)->GetBufferPointer(), keptVertices.data(), keptVertices.size() * 4);
        }
    }
    return S_OK;
}

// Drops faces with an index out of range, then vertices that no remaining face uses. It returns
// false only when no face would remain, and nothing in the mesh has changed by then.
bool DxMesh::_compact(std::vector<DWORD>& keptFaces, std::vector<DWORD>& keptVertices) {
    const char* fn = "platform::DxMesh::OptimizeInplace";
    const DWORD unused = 0xFFFFFFFFu;
    std::vector<DWORD> newIndex(myVertexCount, unused);
    for (DWORD f = 0; f < myFaces; ++f) {
        const DWORD* face = &myIndices[static_cast<std::size_t>(f) * 3];
        if (face[0] < myVertexCount && face[1] < myVertexCount && face[2] < myVertexCount) {
            keptFaces.push_back(f);
            for (int c = 0; c < 3; ++c) {
                // Zero is only a mark for "in use" here; the real number is given once all faces
                // have been seen.
                newIndex[face[c]] = 0;
            }
        }
    }
    if (keptFaces.size() != myFaces) {
        core::logMessage("ERROR: %s(): %u of %u faces name a vertex the mesh lacks", fn,
                         static_cast<unsigned>(myFaces - keptFaces.size()), static_cast<unsigned>(myFaces));
    }
    if (keptFaces.empty()) {
        core::logMessage("ERROR: %s(): %s", fn, "no face would remain; the mesh is kept as it is");
        return false;
    }
    // Numbering in ascending order keeps the vertices in their old order. With vertex 1 of 4
    // unused, vertices 0, 2 and 3 become 0, 1 and 2.
    for (DWORD v = 0; v < myVertexCount; ++v) {
        if (newIndex[v] != unused) {
            newIndex[v] = static_cast<DWORD>(keptVertices.size());
            keptVertices.push_back(v);
        }
    }
    // With nothing to leave out, the rebuild and the upload are skipped.
    if (keptFaces.size() == myFaces && keptVertices.size() == myVertexCount) {
        return true;
    }
    std::vector<DWORD> indices;
    indices.reserve(keptFaces.size() * 3);
    for (DWORD f : keptFaces) {
        for (int c = 0; c < 3; ++c) {
            indices.push_back(newIndex[myIndices[static_cast<std::size_t>(f) * 3 + c]]);
        }
    }
    std::vector<unsigned char> vertices(keptVertices.size() * myStride);
    for (std::size_t v = 0; v < keptVertices.size(); ++v) {
        std::memcpy(&vertices[v * myStride], &myVertices[static_cast<std::size_t>(keptVertices[v]) * myStride],
                    myStride);
    }
    // Swapped only after both new arrays are complete, because they are built from the old ones.
    // The counts must change along with them, as the draw and the later steps rely on them.
    myIndices.swap(indices);
    myVertices.swap(vertices);
    myFaces = static_cast<DWORD>(keptFaces.size());
    myVertexCount = static_cast<DWORD>(keptVertices.size());
    // The buffers keep their size; the draw reads only the vertices left.
    if (!upload()) {
        core::logMessage("ERROR: %s(): %s", fn, "the compacted mesh could not be uploaded");
    }
    return true;
}

}  // namespace platform

HRESULT D3DXCreateMesh(DWORD faces, DWORD vertices, DWORD options, const D3DVERTEXELEMENT9* declaration,
                       IDirect3DDevice9* device, ID3DXMesh** mesh) {
    // Indices are stored as DWORD throughout, so a request without the 32-bit option is refused.
    if (!mesh || !(options & D3DXMESH_32BIT)) {
        return D3DERR_INVALIDCALL;
    }
    *mesh = platform::DxMesh::create(faces, vertices, declaration, device);
    return *mesh ? S_OK : D3DERR_INVALIDCALL;
}

namespace {

using platform::DxMesh;

// Writes to the memory copy only. The offset is one that offsetOf() found, and upload() has to
// follow once all vertices are written.
void store(DxMesh* m, int at, DWORD v, const Vec& value) {
    float* p =
        reinterpret_cast<float*>(&m->vertexBytes()[static_cast<std::size_t>(v) * m->GetNumBytesPerVertex() + at]);
    p[0] = value.x;
    p[1] = value.y;
    p[2] = value.z;
}

Vec load(DxMesh* m, int at, DWORD v) {
    const float* p =
        reinterpret_cast<const float*>(&m->vertexBytes()[static_cast<std::size_t>(v) * m->GetNumBytesPerVertex() + at]);
    return {p[0], p[1], p[2]};
}

Vec add(const Vec& a, const Vec& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}

Vec scale(const Vec& v, float s) {
    return {v.x * s, v.y * s, v.z * s};
}

float dot(const Vec& a, const Vec& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

float length(const Vec& v) {
    return std::sqrt(dot(v, v));
}

// How a face's contribution to each of its corners is weighted.
enum class Weight { ANGLE, AREA, EQUAL };

// Area wins when both flags are set, and the angle is used when neither is.
Weight weightOf(DWORD options) {
    if (options & D3DXTANGENT_WEIGHT_BY_AREA) {
        return Weight::AREA;
    }
    return options & D3DXTANGENT_WEIGHT_EQUAL ? Weight::EQUAL : Weight::ANGLE;
}

// The weight of face (a, b, c) at corner a: the angle between its edges
// there, the face's area, or 1. Zero for a face without area.
float cornerWeight(Weight weight, const Vec& a, const Vec& b, const Vec& c) {
    const Vec e1 = sub(b, a);
    const Vec e2 = sub(c, a);
    // The cross product's length is twice the triangle's area, and also the sine of the corner
    // angle times both edge lengths.
    const float twiceArea = length(crossOf(e1, e2));
    if (twiceArea <= 0.0f) {
        return 0.0f;
    }
    switch (weight) {
    case Weight::AREA:
        return 0.5f * twiceArea;
    case Weight::EQUAL:
        return 1.0f;
    case Weight::ANGLE:
        break;
    }
    // The dot product carries the cosine with the same edge lengths, so they cancel. Edges (1, 0,
    // 0) and (0, 2, 0) give atan2(2, 0), a right angle.
    return std::atan2(twiceArea, dot(e1, e2));
}

// Has to pass before a corner is loaded, since load() does not check the vertex number.
bool validFace(const std::vector<DWORD>& idx, DWORD f, DWORD n) {
    return idx[f * 3] < n && idx[f * 3 + 1] < n && idx[f * 3 + 2] < n;
}

// Unit vertex normals (by index) from the faces around each vertex; faces
// wound clockwise on screen face the viewer in a left-handed frame, unless
// D3DXTANGENT_WIND_CW turns them round.
std::vector<Vec> vertexNormals(DxMesh* m, int pos, DWORD options) {
    const DWORD n = m->GetNumVertices();
    const Weight weight = weightOf(options);
    const float side = (options & D3DXTANGENT_WIND_CW) ? -1.0f : 1.0f;
    std::vector<Vec> sum(n, Vec{0, 0, 0});
    const std::vector<DWORD>& idx = m->indices();
    for (DWORD f = 0; f < m->GetNumFaces(); ++f) {
        if (!validFace(idx, f, n)) {
            continue;
        }
        const DWORD corner[3] = {idx[f * 3], idx[f * 3 + 1], idx[f * 3 + 2]};
        const Vec p[3] = {load(m, pos, corner[0]), load(m, pos, corner[1]), load(m, pos, corner[2])};
        // Made unit first, so that a face's size counts only through the chosen weight. Corners
        // (0, 0, 0), (0, 1, 0), (1, 0, 0) give (0, 0, -1), towards a viewer looking along +Z.
        const Vec normal = scale(unit(crossOf(sub(p[1], p[0]), sub(p[2], p[0]))), side);
        for (int c = 0; c < 3; ++c) {
            const float w = cornerWeight(weight, p[c], p[(c + 1) % 3], p[(c + 2) % 3]);
            sum[corner[c]] = add(sum[corner[c]], scale(normal, w));
        }
    }
    // A vertex that no valid face uses keeps a zero normal, as unit() leaves it alone.
    for (Vec& v : sum) {
        v = unit(v);
    }
    return sum;
}

// Options of 0 mean weighting by angle and the default winding. Without a position or normal
// element it fails before writing anything.
bool computeNormals(DxMesh* m) {
    const int pos = m->offsetOf(D3DDECLUSAGE_POSITION, 0);
    const int nrm = m->offsetOf(D3DDECLUSAGE_NORMAL, 0);
    if (pos < 0 || nrm < 0) {
        return false;
    }
    const std::vector<Vec> normals = vertexNormals(m, pos, 0);
    for (DWORD v = 0; v < m->GetNumVertices(); ++v) {
        store(m, nrm, v, normals[v]);
    }
    return true;
}

// Makes `from` perpendicular to the normal and `other` perpendicular to both,
// keeping the side of the normal that `other` lay on (a mirrored mapping
// stays mirrored). Unit results.
void orthogonalise(const Vec& normal, Vec& from, Vec& other) {
    // Taking away the part of from that lies along the normal leaves it in the tangent plane.
    const Vec f = unit(sub(from, scale(normal, dot(normal, from))));
    Vec o = unit(crossOf(normal, f));
    // The cross product gives one fixed handedness. If it points away from the old direction, it
    // is turned round.
    if (dot(o, other) < 0.0f) {
        o = scale(o, -1.0f);
    }
    from = f;
    other = o;
}

}  // namespace

// The adjacency is ignored: normals are summed by vertex index, so separate vertices at one place
// keep separate normals.
HRESULT D3DXComputeNormals(ID3DXMesh* mesh, const DWORD*) {
    DxMesh* m = static_cast<DxMesh*>(mesh);
    if (!m || !computeNormals(m)) {
        return D3DERR_INVALIDCALL;
    }
    return m->upload() ? S_OK : D3DERR_INVALIDCALL;
}

HRESULT D3DXComputeTangentFrameEx(ID3DXMesh* mesh, DWORD textureInSemantic, DWORD textureInIndex,
                                  DWORD uPartialOutSemantic, DWORD uPartialOutIndex, DWORD vPartialOutSemantic,
                                  DWORD vPartialOutIndex, DWORD normalOutSemantic, DWORD normalOutIndex, DWORD options,
                                  const DWORD*, float, float, float, ID3DXMesh** out, ID3DXBuffer** vertexMapping) {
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
    const bool calculateNormals = (options & D3DXTANGENT_CALCULATE_NORMALS) != 0;
    // Texture coordinates are read as two floats, so other types are refused. A missing normal
    // element matters only when normals are to be written.
    if (uv < 0 || pos < 0 || tan < 0 || bin < 0 || uvType != D3DDECLTYPE_FLOAT2 || (calculateNormals && nrm < 0)) {
        return D3DERR_INVALIDCALL;
    }
    const DWORD n = m->GetNumVertices();
    // The normals the frame is built around: computed ones, or the mesh's
    // own where it has them.
    std::vector<Vec> normals = vertexNormals(m, pos, options);
    if (calculateNormals) {
        for (DWORD v = 0; v < n; ++v) {
            store(m, nrm, v, normals[v]);
        }
    } else if (nrm >= 0) {
        for (DWORD v = 0; v < n; ++v) {
            const Vec own = unit(load(m, nrm, v));
            // A stored normal without length is passed over, and the one computed from the faces
            // stays.
            if (length(own) > 0.0f) {
                normals[v] = own;
            }
        }
    }
    const Weight weight = weightOf(options);
    const bool normalise = (options & D3DXTANGENT_DONT_NORMALIZE_PARTIALS) == 0;
    std::vector<Vec> tangents(n, Vec{0, 0, 0});
    std::vector<Vec> binormals(n, Vec{0, 0, 0});
    const std::vector<DWORD>& idx = m->indices();
    const DWORD stride = m->GetNumBytesPerVertex();
    auto texcoord = [&](DWORD v) {
        return reinterpret_cast<const float*>(&m->vertexBytes()[static_cast<std::size_t>(v) * stride + uv]);
    };
    for (DWORD f = 0; f < m->GetNumFaces(); ++f) {
        if (!validFace(idx, f, n)) {
            continue;
        }
        const DWORD corner[3] = {idx[f * 3], idx[f * 3 + 1], idx[f * 3 + 2]};
        const Vec p[3] = {load(m, pos, corner[0]), load(m, pos, corner[1]), load(m, pos, corner[2])};
        const Vec e1 = sub(p[1], p[0]);
        const Vec e2 = sub(p[2], p[0]);
        const DWORD a = corner[0], b = corner[1], c = corner[2];
        const float du1 = texcoord(b)[0] - texcoord(a)[0], dv1 = texcoord(b)[1] - texcoord(a)[1];
        const float du2 = texcoord(c)[0] - texcoord(a)[0], dv2 = texcoord(c)[1] - texcoord(a)[1];
        // This is twice the signed area of the triangle in texture space. Near zero the mapping
        // has no usable direction and 1 / det would blow up, so the face adds nothing.
        const float det = du1 * dv2 - du2 * dv1;
        if (std::fabs(det) < 1e-12f) {
            continue;
        }
        const float r = 1.0f / det;
        // Solves e1 = du1 * t + dv1 * s and e2 = du2 * t + dv2 * s, where t is the change of
        // position along u and s along v. With e1 (2, 0, 0), e2 (0, 2, 0), du1 and dv2 1 and the
        // others 0, t is (2, 0, 0) and s is (0, 2, 0).
        Vec t = {(e1.x * dv2 - e2.x * dv1) * r, (e1.y * dv2 - e2.y * dv1) * r, (e1.z * dv2 - e2.z * dv1) * r};
        Vec s = {(e2.x * du1 - e1.x * du2) * r, (e2.y * du1 - e1.y * du2) * r, (e2.z * du1 - e1.z * du2) * r};
        // Unit partials let only the weight decide a face's influence, not how far its texture is
        // stretched.
        if (normalise) {
            t = unit(t);
            s = unit(s);
        }
        for (int k = 0; k < 3; ++k) {
            const float w = cornerWeight(weight, p[k], p[(k + 1) % 3], p[(k + 2) % 3]);
            tangents[corner[k]] = add(tangents[corner[k]], scale(t, w));
            binormals[corner[k]] = add(binormals[corner[k]], scale(s, w));
        }
    }
    for (DWORD v = 0; v < n; ++v) {
        Vec t = tangents[v];
        Vec b = binormals[v];
        // Measured before the steps below reduce both vectors to unit length; the lengths are put
        // back when partials are not to be normalised.
        const float tLength = length(t);
        const float bLength = length(b);
        if (options & D3DXTANGENT_DONT_ORTHOGONALIZE) {
            t = unit(t);
            b = unit(b);
        } else if (options & D3DXTANGENT_ORTHOGONALIZE_FROM_V) {
            // The vector passed first keeps its direction as far as the normal allows, and the
            // other is rebuilt from it. So this option favours the binormal, and the default
            // favours the tangent.
            orthogonalise(normals[v], b, t);
        } else {
            orthogonalise(normals[v], t, b);
        }
        if (!normalise) {
            t = scale(t, tLength);
            b = scale(b, bLength);
        }
        store(m, tan, v, t);
        store(m, bin, v, b);
    }
    // One upload covers the normals, tangents and binormals written above.
    if (!m->upload()) {
        return D3DERR_INVALIDCALL;
    }
    if (out) {
        // The result is the same mesh, changed in place, with a reference added. The caller
        // therefore releases both pointers.
        m->AddRef();
        *out = m;
    }
    // No vertex is split or moved, so there is no mapping to report.
    if (vertexMapping) {
        *vertexMapping = nullptr;
    }
    return S_OK;
}
