/*
 * Fills the shadow state with its starting values and clears pointers to resources that are going
 * away. Since the state is copied whole into state blocks, forget() has to be run on each copy
 * that may hold the pointer.
 */
#include "platform/d3d9/GlState.h"

namespace platform {

GlState::GlState() {
    // The arrays have no initialisers in the struct, so every element must be written in this
    // constructor.
    for (DWORD& v : myRender) {
        v = 0;
    }
    myRender[D3DRS_ZENABLE] = D3DZB_TRUE;
    myRender[D3DRS_FILLMODE] = D3DFILL_SOLID;
    myRender[D3DRS_SHADEMODE] = D3DSHADE_GOURAUD;
    myRender[D3DRS_ZWRITEENABLE] = TRUE;
    myRender[D3DRS_LASTPIXEL] = TRUE;
    myRender[D3DRS_SRCBLEND] = D3DBLEND_ONE;
    myRender[D3DRS_DESTBLEND] = D3DBLEND_ZERO;
    myRender[D3DRS_CULLMODE] = D3DCULL_CCW;
    myRender[D3DRS_ZFUNC] = D3DCMP_LESSEQUAL;
    myRender[D3DRS_ALPHAFUNC] = D3DCMP_ALWAYS;
    myRender[D3DRS_TEXTUREFACTOR] = 0xFFFFFFFFu;
    myRender[D3DRS_LIGHTING] = TRUE;
    myRender[D3DRS_COLORWRITEENABLE] = 0xF;
    myRender[D3DRS_BLENDOP] = D3DBLENDOP_ADD;
    for (DWORD s = 0; s < GL_STATE_STAGES; ++s) {
        for (DWORD& v : myStage[s]) {
            v = 0;
        }
        // Only stage 0 starts active: its colour is texture times current, and its alpha is the
        // texture's alone.
        myStage[s][D3DTSS_COLOROP] = s == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
        myStage[s][D3DTSS_COLORARG1] = D3DTA_TEXTURE;
        myStage[s][D3DTSS_COLORARG2] = D3DTA_CURRENT;
        myStage[s][D3DTSS_ALPHAOP] = s == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
        myStage[s][D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
        myStage[s][D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
        myStage[s][D3DTSS_TEXCOORDINDEX] = s;
        for (DWORD& v : mySampler[s]) {
            v = 0;
        }
        mySampler[s][D3DSAMP_ADDRESSU] = D3DTADDRESS_WRAP;
        mySampler[s][D3DSAMP_ADDRESSV] = D3DTADDRESS_WRAP;
        mySampler[s][D3DSAMP_ADDRESSW] = D3DTADDRESS_WRAP;
        mySampler[s][D3DSAMP_MAGFILTER] = D3DTEXF_POINT;
        mySampler[s][D3DSAMP_MINFILTER] = D3DTEXF_POINT;
        mySampler[s][D3DSAMP_MIPFILTER] = D3DTEXF_NONE;
        mySampler[s][D3DSAMP_MAXANISOTROPY] = 1;
        myTexture[s] = nullptr;
    }
    // The rest of the viewport stays zero until one is set.
    myViewport.MaxZ = 1.0f;
}

// Compares addresses only and never follows the pointers, so it can run from a resource's
// destructor. Slots hold no references, hence nothing is released. A cleared stream keeps its
// offset and stride.
void GlState::forget(const void* resource) {
    for (IDirect3DBaseTexture9*& t : myTexture) {
        if (static_cast<const void*>(t) == resource) {
            t = nullptr;
        }
    }
    for (GlStream& s : myStreams) {
        if (static_cast<const void*>(s.myBuffer) == resource) {
            s.myBuffer = nullptr;
        }
    }
    if (static_cast<const void*>(myIndices) == resource) {
        myIndices = nullptr;
    }
    if (static_cast<const void*>(myDeclaration) == resource) {
        myDeclaration = nullptr;
    }
}

}  // namespace platform
