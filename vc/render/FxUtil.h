#pragma once
// The immediate draw of a CPU soft mesh with an effect's selected technique.

#include "dxut/soft/IMesh.h"
#include "platform/d3d9/D3D9.h"
#include "platform/d3d9/D3DX9.h"

namespace dxut {
struct Device;
}

namespace dwek::vc::fxutil {

// One indexed draw from user memory per pass of the effect, even for a mesh
// without triangles; reported under name when the device keeps statistics.
void renderSoftMesh(const char* name, const dxut::soft::IMesh& mesh, IDirect3DVertexDeclaration9* declaration,
                    ID3DXEffect& effect, dxut::Device& device);

}  // namespace dwek::vc::fxutil
