#pragma once
// The Direct3D 9 device over an OpenGL 3.3 core context. Set* calls latch
// into a shadow state that is applied to GL when needed, so state blocks
// and effect passes can save and restore it by value. GL never loses its
// context: a lost device exists only when a test forces one, while
// resizing, full-screen switching and vsync changes still take the
// lost-then-reset road through the shell.
//
// The back buffer is a framebuffer object of exactly the size the present
// parameters ask for, whatever the window system makes of the window;
// Present copies it onto the window. Render target 0 is that framebuffer
// (backBufferFramebuffer()), never GL's default one.

#include <cstdint>
#include <vector>

#include "platform/d3d9/D3D9.h"
#include "platform/d3d9/GlFixedFunction.h"
#include "platform/d3d9/GlState.h"
#include "platform/d3d9/GlSurface.h"

namespace platform {

class Window;

class GlDevice : public IDirect3DDevice9 {
public:
    // Makes the context on the window and applies params. Null, with a log
    // line, when no OpenGL 3.3 core context can be had.
    static GlDevice* create(Window* window, DWORD behaviourFlags, D3DPRESENT_PARAMETERS& params);

    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT TestCooperativeLevel() override;
    HRESULT Reset(D3DPRESENT_PARAMETERS* params) override;
    HRESULT Present(const RECT* source, const RECT* dest, HWND overrideWindow, const void* dirtyRegion) override;
    HRESULT GetDeviceCaps(D3DCAPS9* caps) override;
    HRESULT Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR colour, float z,
                  DWORD stencil) override;
    HRESULT BeginScene() override;
    HRESULT EndScene() override;

    HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                          IDirect3DTexture9** texture, void** sharedHandle) override;
    HRESULT CreateVolumeTexture(UINT width, UINT height, UINT depth, UINT levels, DWORD usage, D3DFORMAT format,
                                D3DPOOL pool, IDirect3DVolumeTexture9** texture, void** sharedHandle) override;
    HRESULT CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool, IDirect3DVertexBuffer9** buffer,
                               void** sharedHandle) override;
    HRESULT CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                              IDirect3DIndexBuffer9** buffer, void** sharedHandle) override;
    HRESULT CreateVertexDeclaration(const D3DVERTEXELEMENT9* elements,
                                    IDirect3DVertexDeclaration9** declaration) override;
    HRESULT CreateStateBlock(D3DSTATEBLOCKTYPE type, IDirect3DStateBlock9** block) override;
    HRESULT SetRenderTarget(DWORD index, IDirect3DSurface9* surface) override;
    HRESULT GetRenderTarget(DWORD index, IDirect3DSurface9** surface) override;
    HRESULT SetViewport(const D3DVIEWPORT9* viewport) override;
    HRESULT GetViewport(D3DVIEWPORT9* viewport) override;
    HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override;
    HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) override;
    HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) override;
    HRESULT GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value) override;
    HRESULT SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) override;
    HRESULT GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value) override;
    HRESULT SetTexture(DWORD stage, IDirect3DBaseTexture9* texture) override;
    HRESULT SetVertexDeclaration(IDirect3DVertexDeclaration9* declaration) override;
    HRESULT SetFVF(DWORD fvf) override;
    HRESULT SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offset, UINT stride) override;
    HRESULT SetIndices(IDirect3DIndexBuffer9* indices) override;
    HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, INT baseVertex, UINT minIndex, UINT numVertices,
                                 UINT startIndex, UINT primitiveCount) override;
    HRESULT DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, UINT minIndex, UINT numVertices, UINT primitiveCount,
                                   const void* indices, D3DFORMAT indexFormat, const void* vertices,
                                   UINT stride) override;

    // The shadow state (what Set* calls latched), and its replacement by a
    // state block or an effect's saved copy.
    const GlState& state() const { return myState; }
    void setState(const GlState& state);
    // An effect pass's program in place of the fixed-function one (0).
    void useProgram(unsigned program);
    // x, y, width, height of the viewport and the y-flip (-1 into an
    // off-screen target) that programs map clip space with.
    void targetTransform(float target[4], float& flip) const;
    // Slots pointing at a resource that goes are cleared.
    void forget(const void* resource);
    // Draw calls that reached GL, empty ones excluded.
    int drawCount() const { return myDraws; }

    // The parameters in force (sizes filled in by the last create or reset).
    const D3DPRESENT_PARAMETERS& presentParameters() const { return myParams; }
    DWORD behaviourFlags() const { return myBehaviourFlags; }
    // The swap interval asked of the driver (0 or 1); the requested
    // presentation interval is kept in presentParameters().
    int swapInterval() const { return mySwapInterval; }

    // Test seams.
    // The device reads as lost from now: Present and Reset answer
    // D3DERR_DEVICELOST, TestCooperativeLevel answers D3DERR_DEVICELOST for
    // `passes` calls, then D3DERR_DEVICENOTRESET until a Reset.
    void forceLost(int passes);
    // Every Present first copies the back buffer, read back by lastFrame().
    void setCaptureOnPresent(bool capture) { myCapture = capture; }
    // RGBA, top row first.
    const std::vector<std::uint8_t>& lastFrame() const { return myLastFrame; }
    int lastFrameWidth() const { return myLastFrameWidth; }
    int lastFrameHeight() const { return myLastFrameHeight; }
    int presentCount() const { return myPresents; }
    // The current back buffer now, RGBA top row first.
    bool readBackBuffer(std::vector<std::uint8_t>& rgba, int& width, int& height);
    // Any render-target surface, RGBA top row first.
    bool readSurface(IDirect3DSurface9* surface, std::vector<std::uint8_t>& rgba, int& width, int& height);
    bool saveBackBufferPng(const char* path);
    // GL errors seen since creation (each is also logged).
    int glErrors() const { return myGlErrors; }
    unsigned backBufferFramebuffer() const { return myBackBuffer; }

protected:
    friend class GlStateBlock;

    GlDevice(Window* window, void* context, DWORD behaviourFlags);
    ~GlDevice() override;

    // Applies window mode, size and swap interval; fills in sizes.
    HRESULT _apply(D3DPRESENT_PARAMETERS& params);
    void _makeCurrent();
    void _checkGl(const char* where);
    void _attachBlock(class GlStateBlock* block);
    void _detachBlock(class GlStateBlock* block);
    // Applies the shadow state to GL before a draw.
    void _applyState();
    // Points the attributes at the streams (or at the streaming buffer).
    void _applyLayout(bool streaming, UINT stride);
    void _bindTarget();
    void _fullViewport();
    static void _debugOutput(unsigned source, unsigned type, unsigned id, unsigned severity, int length,
                             const char* message, const void* self);
    // (Re)makes the back-buffer framebuffer at the parameters' size.
    bool _makeBackBuffer(UINT width, UINT height);

    Window* myWindow;
    void* myContext;
    DWORD myBehaviourFlags;
    D3DPRESENT_PARAMETERS myParams{};
    GlState myState;
    GlSurface myBackSurface;
    GlSurface* myTarget;
    // The texture whose surface is the target, null for the back buffer.
    const void* myTargetOwner = nullptr;
    GlFixedFunction myFixed;
    std::vector<class GlStateBlock*> myBlocks;
    unsigned mySamplers[GL_STATE_STAGES] = {};
    unsigned myStreamVertices = 0;
    unsigned myStreamIndices = 0;
    std::size_t myStreamVertexSize = 0;
    std::size_t myStreamIndexSize = 0;
    std::size_t myStreamVertexAt = 0;
    std::size_t myStreamIndexAt = 0;
    bool myStateDirty = true;
    bool myLayoutDirty = true;
    // What the attributes point at now: the streaming buffer with a stride,
    // or the streams.
    bool myLayoutStreaming = false;
    UINT myLayoutStride = 0;
    bool myPretransformed = false;
    int myDraws = 0;
    ULONG myRefs = 1;
    bool myInScene = false;
    bool myLost = false;
    int myLostPasses = 0;
    int mySwapInterval = 0;
    bool myCapture = false;
    std::vector<std::uint8_t> myLastFrame;
    int myLastFrameWidth = 0;
    int myLastFrameHeight = 0;
    int myPresents = 0;
    int myGlErrors = 0;
    unsigned myBackBuffer = 0;
    unsigned myBackColour = 0;
    unsigned myBackDepth = 0;
};

}  // namespace platform
