/*
 * Turns a checked native::Data into Direct3D 9 buffers and binds two of its key frames for a
 * blended draw. The buffers are one vertex buffer per frame, one of per-vertex records and one of
 * indices. A derived class supplies the record size and the vertex declaration, which it makes
 * separately from create(). Teardown, destruction and a failed create() share onDestroyDevice(),
 * which copes with a partly built mesh.
 */
#include "blendmesh/Mesh.h"

#include <cstring>

#include "blendmesh/native/Data.h"
#include "core/Log.h"

namespace blendmesh {

namespace {

// Offset and size 0 lock the whole buffer, so it must have been made with room for at least the
// given bytes.
template <class Buffer>
bool fill(Buffer* buffer, const void* data, std::size_t bytes) {
    void* p = nullptr;
    if (FAILED(buffer->Lock(0, 0, &p, D3DLOCK_NOSYSLOCK))) {
        return false;
    }
    std::memcpy(p, data, bytes);
    return SUCCEEDED(buffer->Unlock());
}

// Nulling the caller's pointer makes a second release do nothing.
template <class T>
void release(T*& p) {
    if (p) {
        p->Release();
        p = nullptr;
    }
}

}  // namespace

Mesh::Mesh(const char name[256]) : D3DResource(name) {}

// In a destructor the virtual call resolves to this class's own version, as the derived part is
// already gone.
Mesh::~Mesh() {
    onDestroyDevice();
}

void Mesh::onDestroyDevice() {
    release(myDeclaration);
    release(myVertices);
    release(myIndices);
    for (unsigned i = 0; myFrames && i < myFrameCount; ++i) {
        release(myFrames[i]);
    }
    delete[] myFrames;
    myFrames = nullptr;
    myVertexCount = 0;
    myTriangleCount = 0;
    myFrameCount = 0;
}

bool Mesh::create(const native::Data& data, IDirect3DDevice9* device) {
    const char* fn = "blendmesh::Mesh::create";
    if (myFrames || myFrameCount || data.myFrameCount == 0 || !device) {
        return false;
    }
    if (data.myVertexCount == 0 || data.myTriangleCount == 0) {
        return false;
    }
    // The per-vertex records must be the size this mesh draws.
    if (data.myStride != vertexSize()) {
        core::logMessage("ERROR: %s(): %s %u, %s %u", fn, "per-vertex stride", data.myStride, "expected", vertexSize());
        return false;
    }
    const UINT v = data.myVertexCount;
    const UINT t = data.myTriangleCount;
    // The trailing () sets every slot to null, so cleanup after a failure part-way releases just
    // the frames that were made.
    myFrames = new IDirect3DVertexBuffer9*[data.myFrameCount]();
    myFrameCount = data.myFrameCount;
    myVertexCount = v;
    myTriangleCount = t;
    // The chain stops at the first failure, so fill() never sees a buffer that was not made. An
    // index block takes 12 bytes a triangle, three 32-bit indices.
    bool ok = SUCCEEDED(device->CreateVertexBuffer(vertexSize() * v, D3DUSAGE_WRITEONLY, 0, D3DPOOL_MANAGED,
                                                   &myVertices, nullptr)) &&
              fill(myVertices, data.myVertexData.data(), static_cast<std::size_t>(vertexSize()) * v) &&
              SUCCEEDED(device->CreateIndexBuffer(12 * t, D3DUSAGE_WRITEONLY, D3DFMT_INDEX32, D3DPOOL_MANAGED,
                                                  &myIndices, nullptr)) &&
              fill(myIndices, data.myIndices.data(), static_cast<std::size_t>(12) * t);
    // A frame takes 24 bytes a vertex, two float3: 100 vertices need 2400 bytes.
    for (unsigned f = 0; ok && f < myFrameCount; ++f) {
        ok = SUCCEEDED(
                 device->CreateVertexBuffer(24 * v, D3DUSAGE_WRITEONLY, 0, D3DPOOL_MANAGED, &myFrames[f], nullptr)) &&
             fill(myFrames[f], data.myFrames[f].data(), static_cast<std::size_t>(24) * v);
    }
    if (!ok) {
        core::logMessage("ERROR: %s(): %s", fn, "a buffer could not be made or filled");
        // Keep the declaration: its owner made it before.
        IDirect3DVertexDeclaration9* declaration = myDeclaration;
        // Detached for the moment so that onDestroyDevice() does not release it.
        myDeclaration = nullptr;
        onDestroyDevice();
        myDeclaration = declaration;
        return false;
    }
    return true;
}

// A frame number out of range returns before any device state changes. The effect may be null, and
// then myBlend is not set.
void Mesh::bind(unsigned frameA, unsigned frameB, IDirect3DDevice9* device, ID3DXEffect* effect, float blend) {
    if (frameA >= myFrameCount || frameB >= myFrameCount) {
        return;
    }
    device->SetVertexDeclaration(myDeclaration);
    device->SetStreamSource(0, myFrames[frameA], 0, 24);
    device->SetStreamSource(1, myFrames[frameB], 0, 24);
    if (effect) {
        effect->SetValue("myBlend", &blend, 4);
    }
    device->SetStreamSource(2, myVertices, 0, vertexSize());
    device->SetIndices(myIndices);
}

}  // namespace blendmesh
