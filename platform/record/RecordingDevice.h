#pragma once
// A Direct3D 9 device that draws nothing: it keeps the same shadow state as
// the OpenGL device, holds resources in memory, and records every call, every
// resource release and, for each draw, the state it was made with. Rendering
// logic is tested against it without a GPU.

#include <string>
#include <vector>

#include "platform/d3d9/D3D9.h"
#include "platform/d3d9/GlState.h"
#include "platform/record/RecordingResources.h"

namespace platform {

// An effect parameter as a draw saw it: the value last committed (by
// BeginPass or CommitChanges), not one set since.
struct RecordedParameter {
    std::string myName;
    // 1 to 4, 16 for a matrix, 0 for a texture.
    int myFloats = 0;
    float myValues[16] = {};
    IDirect3DBaseTexture9* myTexture = nullptr;
};

struct RecordedDraw {
    // "DrawIndexedPrimitive" or "DrawIndexedPrimitiveUP".
    std::string myCall;
    UINT myVertices;
    UINT myPrimitives;
    GlState myState;
    IDirect3DSurface9* myTarget;
    // The effect technique and pass drawing, or empty.
    std::string myTechnique;
    int myPass;
    // Every parameter of the drawing effect, empty without one.
    std::vector<RecordedParameter> myParameters;

    // The committed floats of a parameter (16 for a matrix), or null.
    const float* value(const char* parameter) const;
    // The committed texture of a parameter, or null.
    IDirect3DBaseTexture9* texture(const char* parameter) const;
};

class RecordingDevice : public IDirect3DDevice9 {
public:
    // A device with a back buffer of that size.
    static RecordingDevice* create(UINT width, UINT height);

    ULONG AddRef() override { return ++myRefs; }
    ULONG Release() override;
    HRESULT TestCooperativeLevel() override { return S_OK; }
    HRESULT Reset(D3DPRESENT_PARAMETERS* params) override;
    HRESULT Present(const RECT*, const RECT*, HWND, const void*) override;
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

    // One line per call, as "Name(arguments)".
    const std::vector<std::string>& calls() const { return myCalls; }
    const std::vector<RecordedDraw>& draws() const { return myDraws; }
    void clearRecord();
    // Appends a line (effects record theirs here).
    void record(const char* format, ...) __attribute__((format(printf, 2, 3)));
    const GlState& state() const { return myState; }
    void setState(const GlState& state) { myState = state; }
    // The technique and pass that the next draws are made by; a pass below 0
    // ends it and its parameters.
    void setEffectPass(const std::string& technique, int pass);
    // The parameter values the next draws see (the effect's last commit).
    void setEffectParameters(const std::vector<RecordedParameter>& parameters) { myParameters = parameters; }
    void forget(const void* resource, const char* kind);
    void attachBlock(RecordingStateBlock* block) { myBlocks.push_back(block); }
    void detachBlock(RecordingStateBlock* block);
    // Resources alive now.
    int liveResources() const { return myLive; }
    void countResource(int delta) { myLive += delta; }

private:
    RecordingDevice(UINT width, UINT height);
    ~RecordingDevice() override = default;

    void _draw(const char* call, UINT vertices, UINT primitives);

    ULONG myRefs = 1;
    GlState myState;
    RecordingSurface myBackSurface;
    IDirect3DSurface9* myTarget;
    const void* myTargetOwner = nullptr;
    std::vector<RecordingStateBlock*> myBlocks;
    std::vector<std::string> myCalls;
    std::vector<RecordedDraw> myDraws;
    std::string myTechnique;
    int myPass = -1;
    std::vector<RecordedParameter> myParameters;
    int myLive = 0;
    bool myInScene = false;
};

}  // namespace platform
