#pragma once
// A D3DX mesh over the device interface: a CPU copy of the vertices and
// 32-bit indices, a vertex and an index buffer in the managed pool, and the
// declaration. Unlocks upload the copy; DrawSubset(0) draws every face.

#include <vector>

#include "platform/d3d9/D3DX9.h"

namespace platform {

class DxMesh : public ID3DXMesh {
public:
    // Null with a log line when the device refuses a part.
    static DxMesh* create(DWORD faces, DWORD vertices, const D3DVERTEXELEMENT9* declaration, IDirect3DDevice9* device);

    ULONG AddRef() override { return ++myRefs; }
    ULONG Release() override;
    HRESULT DrawSubset(DWORD attribute) override;
    DWORD GetNumFaces() override { return myFaces; }
    DWORD GetNumVertices() override { return myVertexCount; }
    DWORD GetNumBytesPerVertex() override { return myStride; }
    HRESULT GetDeclaration(D3DVERTEXELEMENT9 declaration[MAXD3DDECLLENGTH]) override;
    HRESULT LockVertexBuffer(DWORD flags, void** data) override;
    HRESULT UnlockVertexBuffer() override;
    HRESULT LockIndexBuffer(DWORD flags, void** data) override;
    HRESULT UnlockIndexBuffer() override;
    HRESULT GenerateAdjacency(float epsilon, DWORD* adjacency) override;
    HRESULT OptimizeInplace(DWORD flags, const DWORD* adjacencyIn, DWORD* adjacencyOut, DWORD* faceRemap,
                            ID3DXBuffer** vertexRemap) override;

    // The offset of an element of the declaration, or -1.
    int offsetOf(BYTE usage, BYTE usageIndex, BYTE* type = nullptr) const;
    std::vector<unsigned char>& vertexBytes() { return myVertices; }
    std::vector<DWORD>& indices() { return myIndices; }
    IDirect3DDevice9* device() const { return myDevice; }
    const std::vector<D3DVERTEXELEMENT9>& elements() const { return myElements; }
    // Uploads both copies.
    bool upload();

private:
    DxMesh() = default;
    ~DxMesh();
    // Drops the vertices no face uses, and faces naming a vertex the mesh
    // lacks; the old numbers of what is kept, in order. False, with the
    // mesh unchanged, when no face would remain.
    bool _compact(std::vector<DWORD>& keptFaces, std::vector<DWORD>& keptVertices);

    IDirect3DDevice9* myDevice = nullptr;
    IDirect3DVertexDeclaration9* myDeclaration = nullptr;
    IDirect3DVertexBuffer9* myVb = nullptr;
    IDirect3DIndexBuffer9* myIb = nullptr;
    std::vector<D3DVERTEXELEMENT9> myElements;
    std::vector<unsigned char> myVertices;
    std::vector<DWORD> myIndices;
    DWORD myFaces = 0;
    DWORD myVertexCount = 0;
    DWORD myStride = 0;
    ULONG myRefs = 1;
    bool myVbLocked = false;
    bool myIbLocked = false;
};

}  // namespace platform
