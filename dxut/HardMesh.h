#pragma once
// A CPU mesh turned into a D3DX mesh in the managed pool, optionally with
// normals, a tangent frame and an optimised layout.

#include "dxut/D3DResource.h"
#include "dxut/soft/IMesh.h"
#include "platform/d3d9/D3DX9.h"

namespace dxut {

class HardMesh : public D3DResource {
public:
    static constexpr unsigned FLAG_OPTIMIZE = 1;
    static constexpr unsigned FLAG_NORMALS = 2;
    static constexpr unsigned FLAG_ADJACENCY = 4;
    static constexpr unsigned FLAG_TANGENTS = 8;

    HardMesh();
    explicit HardMesh(const char name[256]);
    ~HardMesh() override;

    // A mesh without vertices or triangles leaves this one empty: true.
    bool init(const soft::IMesh& mesh, const D3DVERTEXELEMENT9* declaration, unsigned flags, IDirect3DDevice9* device);
    void onDestroyDevice() override;

    ID3DXMesh* myMesh = nullptr;

private:
    void _release();
    bool _create(const soft::IMesh& mesh, const D3DVERTEXELEMENT9* declaration, IDirect3DDevice9* device);
    void _postProcess(unsigned flags);
};

}  // namespace dxut
