#pragma once
// A blend mesh whose per-vertex stream holds one float2 texture coordinate.

#include "blendmesh/Mesh.h"

namespace blendmesh {

class MeshUV1 : public Mesh {
public:
    static const D3DVERTEXELEMENT9 DECLARATION[];

    explicit MeshUV1(const char name[256]) : Mesh(name) {}
    bool createVertexDeclaration(IDirect3DDevice9* device) override;
    unsigned vertexSize() override { return 8; }
};

}  // namespace blendmesh
