#pragma once
// The device state that Set* calls latch and draws apply: a plain value,
// so a state block is a copy and restoring one is an assignment.

#include "platform/d3d9/D3D9.h"

namespace platform {

constexpr DWORD GL_STATE_STAGES = 16;
constexpr DWORD GL_STATE_STREAMS = 16;

struct GlStream {
    IDirect3DVertexBuffer9* myBuffer = nullptr;
    UINT myOffset = 0;
    UINT myStride = 0;
};

struct GlState {
    DWORD myRender[D3D_RENDERSTATE_COUNT];
    DWORD myStage[GL_STATE_STAGES][D3D_TEXTURESTAGESTATE_COUNT];
    DWORD mySampler[GL_STATE_STAGES][D3D_SAMPLERSTATE_COUNT];
    IDirect3DBaseTexture9* myTexture[GL_STATE_STAGES];
    IDirect3DVertexDeclaration9* myDeclaration = nullptr;
    DWORD myFvf = 0;
    GlStream myStreams[GL_STATE_STREAMS];
    IDirect3DIndexBuffer9* myIndices = nullptr;
    D3DVIEWPORT9 myViewport{};
    // An effect pass's program; 0 is the built-in fixed-function one.
    unsigned myProgram = 0;

    // The Direct3D 9 device defaults.
    GlState();
    // Clears every slot that points at resource.
    void forget(const void* resource);
};

}  // namespace platform
