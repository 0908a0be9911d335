#pragma once
// A scratch soft mesh paired with the vertex declaration of its layout: what
// the renderers' immediate draws take.

#include "dxut/soft/IMesh.h"
#include "platform/d3d9/D3D9.h"

namespace dwek::vc {

class IMeshKit {
public:
    virtual dxut::soft::IMesh& mesh() = 0;
    // Null while there is no device.
    virtual IDirect3DVertexDeclaration9* declaration() const = 0;

protected:
    ~IMeshKit() = default;
};

}  // namespace dwek::vc
