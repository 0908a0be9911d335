#pragma once
// An animated mesh as key frames (positions and normals) over one index
// buffer and one stream of per-vertex data; a draw binds two frames and the
// effect blends them by "myBlend".

#include "dxut/D3DResource.h"
#include "platform/d3d9/D3DX9.h"

namespace blendmesh {

namespace native {
class Data;
}

class Mesh : public dxut::D3DResource {
public:
    explicit Mesh(const char name[256]);
    ~Mesh() override;

    void onDestroyDevice() override;
    virtual bool createVertexDeclaration(IDirect3DDevice9* device) = 0;
    virtual unsigned vertexSize() = 0;

    // Fails when the mesh holds frames already, or on data that does not
    // fit; a failed buffer fill fails it too, leaving the mesh empty.
    bool create(const native::Data& data, IDirect3DDevice9* device);
    void bind(unsigned frameA, unsigned frameB, IDirect3DDevice9* device, ID3DXEffect* effect, float blend);

    IDirect3DVertexDeclaration9* myDeclaration = nullptr;
    IDirect3DVertexBuffer9* myVertices = nullptr;
    unsigned myVertexCount = 0;
    IDirect3DIndexBuffer9* myIndices = nullptr;
    IDirect3DVertexBuffer9** myFrames = nullptr;
    unsigned myTriangleCount = 0;
    unsigned myFrameCount = 0;
};

}  // namespace blendmesh
