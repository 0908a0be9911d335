// The 2D draw of pre-transformed batches.

#include "dxut/soft/Mesh2.h"

#include "dxut/Device.h"
#include "dxut/DrawStatistics.h"
#include "dxut/Texture.h"
#include "dxut/soft/StateScope.h"
#include "dxut/vf/prelit2.h"

namespace dxut::soft {

// Draws straight from CPU memory, then records the draw if statistics are kept. The inner block
// ends the StateScope, restoring the device state before anything is recorded.
template <>
void Mesh2<vf::prelit2::Vertex>::_present(const DrawState& state, Device& device) {
    {
        StateScope scope(device.myDevice, state);
        device.myDevice->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, numVertices(), numTriangles(), indices(),
                                                D3DFMT_INDEX32, vertices(), sizeof(vf::prelit2::Vertex));
    }
    if (device.myStatistics) {
        device.myStatistics->record(
            nullptr, "dxut::soft::Mesh2<struct dxut::vf::prelit2::Vertex>::_present", state.myResourceName,
            {state.myResourceName ? state.myResourceName : "???", numVertices(), numTriangles(), 1});
    }
}

// Returns early on an empty batch, so neither a state capture nor a statistics entry is made for
// it. Culling, vertex format and filtering keep DrawState's defaults.
template <>
void Mesh2<vf::prelit2::Vertex>::present(BlendMode mode, Texture* texture, Device& device) {
    if (numVertices() == 0 || numTriangles() == 0) {
        return;
    }
    DrawState state;
    state.myMode = mode;
    state.myResourceName = texture ? texture->myName : nullptr;
    state.myTexture = texture ? texture->myTexture : nullptr;
    _present(state, device);
}

}  // namespace dxut::soft
