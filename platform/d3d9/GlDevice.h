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
//
// A draw sends only the state groups that changed since the last draw
// (blend, depth, raster, viewport, each sampler stage, each texture stage,
// program, uniforms, streams), and binds only what GL does not hold
// already: the device mirrors GL's bindings (program, textures and
// samplers per unit, active unit). Outside the draw path the active
// texture unit is PARKING_UNIT, which no program samples, so resources
// that bind a texture to create, lock or fill it disturb no binding that
// a draw relies on.

#include <cstdint>
#include <string>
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
    HRESULT Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR colour, float z, DWORD stencil) override;
    HRESULT BeginScene() override;
    HRESULT EndScene() override;

    HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                          IDirect3DTexture9** texture, void** sharedHandle) override;
    HRESULT CreateVolumeTexture(UINT width, UINT height, UINT depth, UINT levels, DWORD usage, D3DFORMAT format,
                                D3DPOOL pool, IDirect3DVolumeTexture9** texture, void** sharedHandle) override;
    HRESULT CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool, IDirect3DVertexBuffer9** buffer,
                               void** sharedHandle) override;
    HRESULT CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool, IDirect3DIndexBuffer9** buffer,
                              void** sharedHandle) override;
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

    ID3DXEffect* createEffect(const EffectDesc& desc, std::string& errors) override;

    // The texture unit bound outside the draw path; never sampled.
    static constexpr unsigned PARKING_UNIT = GL_STATE_STAGES;

    // The shadow state (what Set* calls latched), and its replacement by a
    // state block or an effect's saved copy. Only the groups that differ
    // are sent at the next draw.
    const GlState& state() const { return myState; }
    void setState(const GlState& state);
    // An effect pass's program in place of the fixed-function one (0).
    void useProgram(unsigned program);
    // Makes program current in GL now (for uploading its uniforms), keeping
    // the device's view of GL's bindings right.
    void bindProgram(unsigned program);
    // A program made by an effect: its device uniforms are looked up once.
    void programLinked(unsigned program);
    // Before the program is deleted: no state or state block keeps it.
    void programDeleted(unsigned program);
    // Someone else changed GL's state behind the device (the benchmark's
    // raw draws): the next draw sends and binds everything again.
    void glStateChanged();
    // x, y, width, height of the viewport and the y-flip (-1 into an
    // off-screen target) that programs map clip space with.
    void targetTransform(float target[4], float& flip) const;
    // Slots pointing at a resource that goes are cleared.
    void forget(const void* resource);
    // Draw calls that reached GL, empty ones excluded.
    int drawCount() const { return myDraws; }
    // Waits until GL has carried out every command sent so far (timing).
    void finish();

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
    // The render target changed: every group that depends on it is resent.
    void _targetChanged();
    void _fullViewport();
    // Texture and sampler bindings of the stages marked in myDirtyTextures.
    void _applyTextures();
    void _applySampler(DWORD stage);
    // Binding helpers that skip what GL holds already.
    void _activeUnit(unsigned unit);
    // owner: the texture whose name it is, null for the black ones.
    void _bindTexture(unsigned unit, bool volume, unsigned name, const void* owner);
    void _bindSampler(unsigned unit, unsigned sampler);
    // Forgets what GL holds, so that everything is bound again.
    void _forgetBindings();
    struct StreamRing {
        unsigned myName = 0;
        std::size_t mySize = 0;
        std::size_t myAt = 0;
    };
    // Copies bytes into the ring at a multiple of align past what earlier
    // draws read (starting over, with fresh storage, when it is full); the
    // ring stays bound to target. False, with nothing appended, when GL
    // refuses the mapping.
    bool _append(StreamRing& ring, unsigned target, const void* data, std::size_t bytes, std::size_t align,
                 std::size_t& at);
    static void _debugOutput(unsigned source, unsigned type, unsigned id, unsigned severity, int length,
                             const char* message, const void* self);
    // (Re)makes the back-buffer framebuffer at the parameters' size.
    bool _makeBackBuffer(UINT width, UINT height, D3DFORMAT format);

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
    // 1 x 1 opaque black textures bound where a stage has no texture, so
    // that a sampler reads (0, 0, 0, 1), as Direct3D's do without one.
    unsigned myBlack2D = 0;
    unsigned myBlack3D = 0;
    StreamRing myStreamVertices;
    StreamRing myStreamIndices;
    // State groups to send at the next draw (GlDirty bits), and the
    // sampler stages and texture stages among them, a bit a stage.
    std::uint32_t myDirty = ~0u;
    std::uint32_t myDirtySamplers = ~0u;
    std::uint32_t myDirtyTextures = ~0u;
    bool myLayoutDirty = true;
    // What GL holds now; UNKNOWN_NAME where it may hold anything.
    static constexpr unsigned UNKNOWN_NAME = ~0u;
    struct Binding {
        unsigned myName = UNKNOWN_NAME;
        // The texture the name belongs to, so that its release forgets it.
        const void* myOwner = nullptr;
    };
    struct Bindings {
        unsigned myProgram = UNKNOWN_NAME;
        unsigned myActiveUnit = UNKNOWN_NAME;
        Binding my2D[GL_STATE_STAGES];
        Binding my3D[GL_STATE_STAGES];
        unsigned mySampler[GL_STATE_STAGES];
    };
    Bindings myBound;
    // The device-set uniforms of each effect program, and their values in
    // GL; located at link time.
    struct ProgramUniforms {
        unsigned myProgram = 0;
        int myTarget = -1;
        int myFlip = -1;
        float mySentTarget[4] = {};
        float mySentFlip = 0.0f;
        bool mySent = false;
    };
    std::vector<ProgramUniforms> myPrograms;
    // The effect program the last draw used and its entry in myPrograms,
    // and whether that draw used the fixed-function program instead.
    unsigned myAppliedProgram = UNKNOWN_NAME;
    int myAppliedUniforms = -1;
    bool myAppliedFixed = true;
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
