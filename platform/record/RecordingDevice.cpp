/*
 * Implements a Direct3D 9 device that renders nothing: it checks calls, keeps the state they set
 * and logs the accepted ones as text lines. Setters change the current state, and the draw methods
 * store that state with the target, technique, pass and parameters as a RecordedDraw, which can be
 * queried by parameter name afterwards. A refused call returns before it is logged, and getters
 * are not logged. When a resource is reported gone, the device drops its own pointers to it from
 * the target, state, parameters and state blocks.
 */
#include "platform/record/RecordingDevice.h"

#include <cstdarg>
#include <cstdio>

#include "platform/d3d9/GlDirect3D.h"
#include "platform/d3d9/GlVertexDeclaration.h"
#include "platform/d3d9/InjectedFailures.h"
#include "platform/record/RecordingEffect.h"

namespace platform {

// Takes a reference besides counting the resource, so the device cannot be deleted before the
// matching recordingDeviceRelease.
void recordingDeviceAddRef(RecordingDevice* device) {
    device->AddRef();
    device->countResource(1);
}

void recordingDeviceRelease(RecordingDevice* device) {
    // The count goes down first, because Release() may delete the device and countResource would
    // then touch freed memory.
    device->countResource(-1);
    device->Release();
}

void recordingDeviceForget(RecordingDevice* device, const void* resource, const char* kind) {
    device->forget(resource, kind);
}

// The back buffer is a member and serves as the first target, so draws have a surface before any
// SetRenderTarget call. The viewport covers it with the depth range 0 to 1.
RecordingDevice::RecordingDevice(UINT width, UINT height)
    : myBackSurface(nullptr, this, width, height), myTarget(&myBackSurface) {
    myState.myViewport = {0, 0, width, height, 0.0f, 1.0f};
}

RecordingDevice* RecordingDevice::create(UINT width, UINT height) {
    if (width == 0 || height == 0) {
        return nullptr;
    }
    // The device must live on the heap, because Release() ends it with delete this.
    return new RecordingDevice(width, height);
}

ULONG RecordingDevice::Release() {
    // The new count is kept in a local, since the member no longer exists after delete this.
    const ULONG left = --myRefs;
    if (left == 0) {
        delete this;
    }
    return left;
}

void RecordingDevice::record(const char* format, ...) {
    // A longer line is cut by vsnprintf to 511 characters and the terminator.
    char line[512];
    std::va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    myCalls.emplace_back(line);
}

// Only the log is emptied. Device state, technique, pass and parameters stay, so the next draw
// still carries them.
void RecordingDevice::clearRecord() {
    myCalls.clear();
    myDraws.clear();
}

// A negative pass also drops the parameters, so draws recorded after it do not carry values from
// the earlier pass.
void RecordingDevice::setEffectPass(const std::string& technique, int pass) {
    myTechnique = technique;
    myPass = pass;
    if (pass < 0) {
        myParameters.clear();
    }
}

namespace {

// The first match wins, and a null name matches nothing. The result points into the vector, so it
// holds only while the vector is unchanged.
const RecordedParameter* findParameter(const std::vector<RecordedParameter>& parameters, const char* name) {
    for (const RecordedParameter& p : parameters) {
        if (name && p.myName == name) {
            return &p;
        }
    }
    return nullptr;
}

}  // namespace

// nullptr means either that the draw has no parameter of this name or that the parameter does not
// hold floats.
const float* RecordedDraw::value(const char* parameter) const {
    const RecordedParameter* p = findParameter(myParameters, parameter);
    return p && p->myFloats ? p->myValues : nullptr;
}

// forget() does not visit recorded draws, so this pointer can outlast its texture: use it to
// compare identities, not to call methods on it later.
IDirect3DBaseTexture9* RecordedDraw::texture(const char* parameter) const {
    const RecordedParameter* p = findParameter(myParameters, parameter);
    return p ? p->myTexture : nullptr;
}

void RecordingDevice::forget(const void* resource, const char* kind) {
    record("Release(%s)", kind);
    // The target is a surface while the resource going away may be its owner, so the owners are
    // compared. The back buffer has a null owner, and the first test keeps it from matching.
    // Falling back to the back buffer also resets the viewport, as SetRenderTarget does.
    if (myTargetOwner && myTargetOwner == resource) {
        myTarget = &myBackSurface;
        myTargetOwner = nullptr;
        myState.myViewport = {0, 0, myBackSurface.myWidth, myBackSurface.myHeight, 0.0f, 1.0f};
    }
    myState.forget(resource);
    for (RecordedParameter& p : myParameters) {
        if (p.myTexture == resource) {
            p.myTexture = nullptr;
        }
    }
    // Each block has a state of its own, so clearing only the device's state would leave the
    // pointer there.
    for (RecordingStateBlock* b : myBlocks) {
        b->myState.forget(resource);
    }
}

// Stops at the first match, as the indices shift after erase. A block that is not listed is
// ignored.
void RecordingDevice::detachBlock(RecordingStateBlock* block) {
    for (std::size_t i = 0; i < myBlocks.size(); ++i) {
        if (myBlocks[i] == block) {
            myBlocks.erase(myBlocks.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
    }
}

HRESULT RecordingDevice::Reset(D3DPRESENT_PARAMETERS* params) {
    if (!params) {
        return D3DERR_INVALIDCALL;
    }
    record("Reset(%u, %u)", params->BackBufferWidth, params->BackBufferHeight);
    // A zero in either dimension keeps the current size: on an 800 x 600 device, a Reset to 0 x
    // 1024 leaves 800 x 600.
    if (params->BackBufferWidth && params->BackBufferHeight) {
        myBackSurface.myWidth = params->BackBufferWidth;
        myBackSurface.myHeight = params->BackBufferHeight;
    }
    // The fresh state discards the bindings and the viewport too, so the viewport must be set
    // after it, from the size stored above. The call log and the state blocks are not touched.
    myState = GlState();
    myTarget = &myBackSurface;
    myTargetOwner = nullptr;
    myState.myViewport = {0, 0, myBackSurface.myWidth, myBackSurface.myHeight, 0.0f, 1.0f};
    return S_OK;
}

HRESULT RecordingDevice::Present(const RECT*, const RECT*, HWND, const void*) {
    record("Present()");
    return S_OK;
}

HRESULT RecordingDevice::GetDeviceCaps(D3DCAPS9* caps) {
    if (!caps) {
        return D3DERR_INVALIDCALL;
    }
    // The capabilities come from GlDirect3D, so code that chooses a path by them chooses the same
    // one with either device.
    GlDirect3D::fillCaps(*caps);
    return S_OK;
}

// The rectangles themselves are ignored and only their count is logged. Without a target, depth or
// stencil flag there is nothing to clear, and the call is refused.
HRESULT RecordingDevice::Clear(DWORD count, const D3DRECT*, DWORD flags, D3DCOLOR colour, float z, DWORD stencil) {
    if ((flags & (D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) == 0) {
        return D3DERR_INVALIDCALL;
    }
    record("Clear(%u, 0x%X, 0x%08X, %g, %u)", count, flags, colour, static_cast<double>(z), stencil);
    return S_OK;
}

HRESULT RecordingDevice::BeginScene() {
    // The nesting check comes first, so a misplaced call never reaches takeInjectedFailure. After
    // an injected failure myInScene stays false, and an EndScene() that follows is refused.
    if (myInScene) {
        return D3DERR_INVALIDCALL;
    }
    const HRESULT injected = takeInjectedFailure(FailingCall::BEGIN_SCENE);
    if (FAILED(injected)) {
        return injected;
    }
    myInScene = true;
    record("BeginScene()");
    return S_OK;
}

HRESULT RecordingDevice::EndScene() {
    if (!myInScene) {
        return D3DERR_INVALIDCALL;
    }
    myInScene = false;
    record("EndScene()");
    return S_OK;
}

HRESULT RecordingDevice::CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                                       D3DPOOL pool, IDirect3DTexture9** texture, void**) {
    if (!texture || width == 0 || height == 0) {
        return D3DERR_INVALIDCALL;
    }
    UINT chain = 1;
    // Counts the full mip chain by halving until neither side exceeds 1. For 256 x 64 that is 8
    // halvings, so 9 levels; h drops to 0 on the way, and w alone keeps the loop going.
    for (UINT w = width, h = height; (w | h) > 1; w >>= 1, h >>= 1) {
        ++chain;
    }
    // Zero asks for the full chain, and a request beyond it is cut: 12 levels for 256 x 64 become
    // 9.
    if (levels == 0 || levels > chain) {
        levels = chain;
    }
    // This check needs the resolved level count: a render target asked for with 0 levels is
    // refused unless it is 1 x 1, where the full chain is a single level.
    if ((usage & D3DUSAGE_RENDERTARGET) && (levels != 1 || pool != D3DPOOL_DEFAULT)) {
        return D3DERR_INVALIDCALL;
    }
    record("CreateTexture(%u, %u, %u, 0x%X, %u, %u)", width, height, levels, usage, static_cast<unsigned>(format),
           static_cast<unsigned>(pool));
    *texture = new RecordingTexture(this, width, height, levels, usage, format, pool);
    return S_OK;
}

HRESULT RecordingDevice::CreateVolumeTexture(UINT width, UINT height, UINT depth, UINT levels, DWORD usage,
                                             D3DFORMAT format, D3DPOOL pool, IDirect3DVolumeTexture9** texture,
                                             void**) {
    if (!texture) {
        return D3DERR_INVALIDCALL;
    }
    *texture = nullptr;
    // The output is already null here, so a caller that ignores the failure finds no stale
    // pointer. An injected failure takes precedence over the size checks below.
    const HRESULT injected = takeInjectedFailure(FailingCall::CREATE_VOLUME_TEXTURE);
    if (FAILED(injected)) {
        return injected;
    }
    // Volumes have a single level: 0 and 1 are both accepted, and the value goes neither into the
    // log nor into the texture.
    if (width == 0 || height == 0 || depth == 0 || levels > 1) {
        return D3DERR_INVALIDCALL;
    }
    record("CreateVolumeTexture(%u, %u, %u, 0x%X, %u, %u)", width, height, depth, usage, static_cast<unsigned>(format),
           static_cast<unsigned>(pool));
    *texture = new RecordingVolumeTexture(this, {format, D3DRTYPE_VOLUME, usage, pool, width, height, depth});
    return S_OK;
}

HRESULT RecordingDevice::CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                                            IDirect3DVertexBuffer9** buffer, void**) {
    if (!buffer || length == 0) {
        return D3DERR_INVALIDCALL;
    }
    record("CreateVertexBuffer(%u, 0x%X, 0x%X, %u)", length, usage, fvf, static_cast<unsigned>(pool));
    *buffer = new RecordingVertexBuffer(this, {D3DFMT_UNKNOWN, D3DRTYPE_VERTEXBUFFER, usage, pool, length, fvf});
    return S_OK;
}

HRESULT RecordingDevice::CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                           IDirect3DIndexBuffer9** buffer, void**) {
    if (!buffer || length == 0 || (format != D3DFMT_INDEX16 && format != D3DFMT_INDEX32)) {
        return D3DERR_INVALIDCALL;
    }
    record("CreateIndexBuffer(%u, 0x%X, %u, %u)", length, usage, static_cast<unsigned>(format),
           static_cast<unsigned>(pool));
    *buffer = new RecordingIndexBuffer(this, {format, D3DRTYPE_INDEXBUFFER, usage, pool, length});
    return S_OK;
}

HRESULT RecordingDevice::CreateVertexDeclaration(const D3DVERTEXELEMENT9* elements,
                                                 IDirect3DVertexDeclaration9** declaration) {
    if (!elements || !declaration) {
        return D3DERR_INVALIDCALL;
    }
    std::vector<D3DVERTEXELEMENT9> list;
    for (UINT i = 0; elements[i].Stream != 0xFF; ++i) {
        // Up to MAXD3DDECLLENGTH elements may precede the 0xFF end marker. One more is refused,
        // which also ends the scan of a list that lacks the marker.
        if (i >= MAXD3DDECLLENGTH) {
            return D3DERR_INVALIDCALL;
        }
        list.push_back(elements[i]);
    }
    // The same mapping rules as the OpenGL device.
    std::vector<GlAttribute> attributes;
    bool pretransformed = false;
    // Only the verdict matters here; the resolved attributes are discarded and the declaration
    // keeps the original elements.
    if (!GlVertexDeclaration::resolve(list, attributes, pretransformed)) {
        return D3DERR_INVALIDCALL;
    }
    // The size is logged before the list is moved into the declaration.
    record("CreateVertexDeclaration(%u)", static_cast<unsigned>(list.size()));
    *declaration = new RecordingDeclaration(this, std::move(list));
    return S_OK;
}

HRESULT RecordingDevice::CreateStateBlock(D3DSTATEBLOCKTYPE type, IDirect3DStateBlock9** block) {
    // Only blocks of the full state are supported, and a new block starts from the state as it is
    // now.
    if (!block || type != D3DSBT_ALL) {
        return D3DERR_INVALIDCALL;
    }
    record("CreateStateBlock(%u)", static_cast<unsigned>(type));
    *block = new RecordingStateBlock(this, myState);
    return S_OK;
}

HRESULT RecordingDevice::SetRenderTarget(DWORD index, IDirect3DSurface9* surface) {
    if (index != 0 || !surface) {
        return D3DERR_INVALIDCALL;
    }
    record("SetRenderTarget(%u, %s)", index, surface == &myBackSurface ? "back buffer" : "texture");
    myTarget = surface;
    // The owner is remembered so that forget() can tell when the target goes away. The cast
    // requires a surface of this recording layer; one from another device must not be passed.
    myTargetOwner = surface == &myBackSurface ? nullptr : static_cast<RecordingSurface*>(surface)->owner();
    D3DSURFACE_DESC desc;
    surface->GetDesc(&desc);
    // As in Direct3D 9, a new target resets the viewport to its full size, so a caller's own
    // SetViewport must come after this call.
    myState.myViewport = {0, 0, desc.Width, desc.Height, 0.0f, 1.0f};
    return S_OK;
}

HRESULT RecordingDevice::GetRenderTarget(DWORD index, IDirect3DSurface9** surface) {
    if (index != 0 || !surface) {
        return D3DERR_INVALIDCALL;
    }
    const HRESULT injected = takeInjectedFailure(FailingCall::GET_RENDER_TARGET);
    if (FAILED(injected)) {
        *surface = nullptr;
        return injected;
    }
    // The caller receives a reference of its own and must release it.
    myTarget->AddRef();
    *surface = myTarget;
    return S_OK;
}

HRESULT RecordingDevice::SetViewport(const D3DVIEWPORT9* viewport) {
    if (!viewport) {
        return D3DERR_INVALIDCALL;
    }
    record("SetViewport(%u, %u, %u, %u)", viewport->X, viewport->Y, viewport->Width, viewport->Height);
    myState.myViewport = *viewport;
    return S_OK;
}

HRESULT RecordingDevice::GetViewport(D3DVIEWPORT9* viewport) {
    if (!viewport) {
        return D3DERR_INVALIDCALL;
    }
    *viewport = myState.myViewport;
    return S_OK;
}

HRESULT RecordingDevice::SetRenderState(D3DRENDERSTATETYPE state, DWORD value) {
    // The state number is the index into myRender, so it is checked before use. The value itself
    // is stored unchecked.
    if (state >= D3D_RENDERSTATE_COUNT) {
        return D3DERR_INVALIDCALL;
    }
    record("SetRenderState(%u, %u)", static_cast<unsigned>(state), value);
    myState.myRender[state] = value;
    return S_OK;
}

HRESULT RecordingDevice::GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) {
    if (state >= D3D_RENDERSTATE_COUNT || !value) {
        return D3DERR_INVALIDCALL;
    }
    *value = myState.myRender[state];
    return S_OK;
}

HRESULT RecordingDevice::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) {
    if (stage >= GL_STATE_STAGES || type >= D3D_TEXTURESTAGESTATE_COUNT) {
        return D3DERR_INVALIDCALL;
    }
    record("SetTextureStageState(%u, %u, %u)", stage, static_cast<unsigned>(type), value);
    myState.myStage[stage][type] = value;
    return S_OK;
}

HRESULT RecordingDevice::GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value) {
    if (stage >= GL_STATE_STAGES || type >= D3D_TEXTURESTAGESTATE_COUNT || !value) {
        return D3DERR_INVALIDCALL;
    }
    *value = myState.myStage[stage][type];
    return S_OK;
}

HRESULT RecordingDevice::SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) {
    // Samplers have the same limit as texture stages, GL_STATE_STAGES.
    if (sampler >= GL_STATE_STAGES || type >= D3D_SAMPLERSTATE_COUNT) {
        return D3DERR_INVALIDCALL;
    }
    record("SetSamplerState(%u, %u, %u)", sampler, static_cast<unsigned>(type), value);
    myState.mySampler[sampler][type] = value;
    return S_OK;
}

HRESULT RecordingDevice::GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value) {
    if (sampler >= GL_STATE_STAGES || type >= D3D_SAMPLERSTATE_COUNT || !value) {
        return D3DERR_INVALIDCALL;
    }
    *value = myState.mySampler[sampler][type];
    return S_OK;
}

HRESULT RecordingDevice::SetTexture(DWORD stage, IDirect3DBaseTexture9* texture) {
    if (stage >= GL_STATE_STAGES) {
        return D3DERR_INVALIDCALL;
    }
    record("SetTexture(%u, %s)", stage, texture ? "texture" : "null");
    myState.myTexture[stage] = texture;
    return S_OK;
}

HRESULT RecordingDevice::SetVertexDeclaration(IDirect3DVertexDeclaration9* declaration) {
    record("SetVertexDeclaration(%s)", declaration ? "declaration" : "null");
    myState.myDeclaration = declaration;
    // A declaration and an FVF code exclude each other, so each setter clears the other's value.
    // After a null declaration both are empty, and indexed draws are refused until one is set.
    myState.myFvf = 0;
    return S_OK;
}

HRESULT RecordingDevice::SetFVF(DWORD fvf) {
    // Zero is accepted and leaves no vertex format; any other code must yield at least one
    // element.
    if (fvf != 0 && GlVertexDeclaration::elementsOfFvf(fvf).empty()) {
        return D3DERR_INVALIDCALL;
    }
    record("SetFVF(0x%X)", fvf);
    myState.myFvf = fvf;
    myState.myDeclaration = nullptr;
    return S_OK;
}

HRESULT RecordingDevice::SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offset, UINT stride) {
    if (stream >= GL_STATE_STREAMS) {
        return D3DERR_INVALIDCALL;
    }
    record("SetStreamSource(%u, %s, %u, %u)", stream, buffer ? "buffer" : "null", offset, stride);
    myState.myStreams[stream] = {buffer, offset, stride};
    return S_OK;
}

HRESULT RecordingDevice::SetIndices(IDirect3DIndexBuffer9* indices) {
    record("SetIndices(%s)", indices ? "buffer" : "null");
    myState.myIndices = indices;
    return S_OK;
}

// The entry takes the device's state as it stands at this call, so callers must finish their own
// state changes first, as DrawIndexedPrimitiveUP does.
void RecordingDevice::_draw(const char* call, UINT vertices, UINT primitives) {
    myDraws.push_back({call, vertices, primitives, myState, myTarget, myTechnique, myPass, myParameters});
}

HRESULT RecordingDevice::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, INT baseVertex, UINT minIndex, UINT numVertices,
                                              UINT startIndex, UINT primitiveCount) {
    // An index buffer must be bound, and the vertex layout may come from either a declaration or
    // an FVF code.
    if (type < D3DPT_POINTLIST || type > D3DPT_TRIANGLEFAN || !myState.myIndices ||
        (!myState.myDeclaration && !myState.myFvf)) {
        return D3DERR_INVALIDCALL;
    }
    record("DrawIndexedPrimitive(%u, %d, %u, %u, %u, %u)", static_cast<unsigned>(type), baseVertex, minIndex,
           numVertices, startIndex, primitiveCount);
    _draw("DrawIndexedPrimitive", numVertices, primitiveCount);
    return S_OK;
}

HRESULT RecordingDevice::DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, UINT minIndex, UINT numVertices,
                                                UINT primitiveCount, const void* indices, D3DFORMAT indexFormat,
                                                const void* vertices, UINT stride) {
    // Indices and vertices come from the caller's memory, so no bound index buffer is needed, but
    // the stride must be given. The data is neither read nor kept.
    if (type < D3DPT_POINTLIST || type > D3DPT_TRIANGLEFAN || !indices || !vertices || stride == 0 ||
        (indexFormat != D3DFMT_INDEX16 && indexFormat != D3DFMT_INDEX32) ||
        (!myState.myDeclaration && !myState.myFvf)) {
        return D3DERR_INVALIDCALL;
    }
    record("DrawIndexedPrimitiveUP(%u, %u, %u, %u, %u, %u)", static_cast<unsigned>(type), minIndex, numVertices,
           primitiveCount, static_cast<unsigned>(indexFormat), stride);
    // As in Direct3D 9, drawing from user memory unbinds stream 0 and the index buffer. A
    // DrawIndexedPrimitive that follows is refused until SetIndices is called again. The recorded
    // draw already shows both as empty.
    myState.myStreams[0] = {};
    myState.myIndices = nullptr;
    _draw("DrawIndexedPrimitiveUP", numVertices, primitiveCount);
    return S_OK;
}

// Creation has no failure path here, so the error string is left untouched. The new effect is
// handed to the caller, who must release it.
ID3DXEffect* RecordingDevice::createEffect(const EffectDesc& desc, std::string&) {
    return new RecordingEffect(this, desc);
}

}  // namespace platform
