/*
 * Draws a mesh straight from CPU memory, once per effect pass, and records each draw if the device
 * keeps statistics. The caller must select the technique and set its parameters first, as nothing
 * here does.
 */
#include "vc/render/FxUtil.h"

#include "dxut/Device.h"
#include "dxut/DrawStatistics.h"

namespace dwek::vc::fxutil {

void renderSoftMesh(const char* name, const dxut::soft::IMesh& mesh, IDirect3DVertexDeclaration9* declaration,
                    ID3DXEffect& effect, dxut::Device& device) {
    device.myDevice->SetVertexDeclaration(declaration);
    UINT passes = 0;
    effect.Begin(&passes, 0);
    for (UINT pass = 0; pass < passes; ++pass) {
        effect.BeginPass(pass);
        // In Direct3D 9 this call leaves stream 0 and the index buffer unset, so a later buffered
        // draw must bind its own.
        device.myDevice->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, mesh.numVertices(), mesh.numTriangles(),
                                                mesh.indices(), D3DFMT_INDEX32, mesh.vertices(), mesh.vertexSize());
        if (device.myStatistics) {
            device.myStatistics->record(nullptr, "dwek::vc::fxutil::renderSoftMesh", name,
                                        {name ? name : "???", mesh.numVertices(), mesh.numTriangles(), 1});
        }
        effect.EndPass();
    }
    effect.End();
}

}  // namespace dwek::vc::fxutil
