/*
 * Brackets a 2D draw: the constructor captures the device state and then applies the draw's
 * settings, and the destructor puts the captured state back. A table indexed by blend mode
 * supplies the depth, blend and alpha test values. The scope object must therefore live until the
 * draw call has been issued.
 */
#include "dxut/soft/StateScope.h"

namespace dxut::soft {

namespace {

// One row of the mode table. Source and destination factors of 0 in rows without blending are
// placeholders that never reach the device.
struct ModeStates {
    DWORD myZEnable;
    DWORD myZWrite;
    DWORD myBlend;
    DWORD mySrc;
    DWORD myDest;
    DWORD myAlphaTest;
};

// Indexed by BlendMode.
const ModeStates locModes[] = {
    {D3DZB_TRUE, TRUE, FALSE, 0, 0, FALSE},                                     // OPAQUE
    {D3DZB_TRUE, FALSE, TRUE, D3DBLEND_ONE, D3DBLEND_ONE, FALSE},               // ADDITIVE
    {D3DZB_TRUE, FALSE, TRUE, D3DBLEND_ZERO, D3DBLEND_INVSRCCOLOR, FALSE},      // INVERSE_MODULATE
    {D3DZB_TRUE, FALSE, TRUE, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, FALSE},  // ALPHA
    {D3DZB_TRUE, TRUE, FALSE, 0, 0, TRUE},                                      // ALPHA_TEST
    {D3DZB_FALSE, FALSE, FALSE, 0, 0, TRUE},                                    // ALPHA_TEST_NO_DEPTH
};

}  // namespace

StateScope::StateScope(IDirect3DDevice9* device, const DrawState& state) {
    // Must come before the first state change, or the block would capture the draw's own settings.
    // If it fails, the draw settings are still applied but nothing is restored afterwards.
    if (FAILED(device->CreateStateBlock(D3DSBT_ALL, &myBlock))) {
        myBlock = nullptr;
    }
    const int index = static_cast<int>(state.myMode);
    // A mode outside 0 to 5 falls back to row 0, OPAQUE; a value of 7, for example, draws as
    // opaque.
    const ModeStates& m = locModes[index >= 0 && index < 6 ? index : 0];
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetRenderState(D3DRS_ZENABLE, m.myZEnable);
    device->SetRenderState(D3DRS_ZWRITEENABLE, m.myZWrite);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, m.myBlend);
    // Blend factors are set only by the blending modes.
    if (m.myBlend) {
        device->SetRenderState(D3DRS_SRCBLEND, m.mySrc);
        device->SetRenderState(D3DRS_DESTBLEND, m.myDest);
    }
    device->SetRenderState(D3DRS_ALPHATESTENABLE, m.myAlphaTest);
    if (m.myAlphaTest) {
        // Pixels with an alpha of 127 or more pass; 126 is discarded.
        device->SetRenderState(D3DRS_ALPHAREF, 127);
        device->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
    }
    // Multiplies in the vertex alpha so that a batch can be faded through its diffuse colour.
    // Other modes leave these stage states as they were.
    if (state.myMode == BlendMode::ALPHA) {
        device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
        device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    }
    const DWORD filter = state.myLinearFiltering ? D3DTEXF_LINEAR : D3DTEXF_POINT;
    device->SetSamplerState(0, D3DSAMP_MAGFILTER, filter);
    device->SetSamplerState(0, D3DSAMP_MINFILTER, filter);
    device->SetSamplerState(0, D3DSAMP_MIPFILTER, filter);
    device->SetRenderState(D3DRS_CULLMODE, state.myCullMode);
    device->SetFVF(state.myFvf);
    device->SetTexture(0, state.myTexture);
}

StateScope::~StateScope() {
    if (myBlock) {
        myBlock->Apply();
        myBlock->Release();
    }
}

}  // namespace dxut::soft
