/*
 * Declares the in-memory counterparts of Direct3D 9 surfaces, textures, buffers, vertex
 * declarations and state blocks. All but the surface derive from RecordingResource, which counts
 * references and ties them to the device; a surface passes its counting to its owner. Contents sit
 * in public vectors, so they can be read without a lock, while lock flags and descriptions stay
 * private.
 */
#pragma once
// The recording device's resources: plain memory, no GPU. Locks hand out the
// memory itself, except that a D3DLOCK_READONLY texture lock hands out a copy
// of it, so writes through it are not kept.

#include <vector>

#include "platform/d3d9/GlState.h"
#include "platform/record/RecordingResource.h"

namespace platform {

// A render target's surface, living inside another object and never deleted by its own Release. It
// must not outlive that object.
class RecordingSurface : public IDirect3DSurface9 {
public:
    RecordingSurface(IDirect3DResource9* owner, RecordingDevice* device, UINT width, UINT height);
    ULONG AddRef() override;
    ULONG Release() override;
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_SURFACE; }
    HRESULT GetDesc(D3DSURFACE_DESC* desc) override;
    // Identifies the owning resource without adding a reference; null if the surface has none.
    const void* owner() const { return myOwner; }
    UINT myWidth;
    UINT myHeight;

private:
    // Not counted: a texture owns its surface, and a reference back would keep the texture alive
    // for ever.
    IDirect3DResource9* myOwner;
    RecordingDevice* myDevice;
};

// A texture with a chain of levels, each stored and locked separately.
class RecordingTexture : public RecordingResource<IDirect3DTexture9> {
public:
    RecordingTexture(RecordingDevice* device, UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                     D3DPOOL pool);
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_TEXTURE; }
    DWORD GetLevelCount() override { return static_cast<DWORD>(myLevels.size()); }
    HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) override;
    HRESULT GetSurfaceLevel(UINT level, IDirect3DSurface9** surface) override;
    HRESULT LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override;
    HRESULT UnlockRect(UINT level) override;

    // Level l's texels, 4 bytes each, rows top first.
    std::vector<std::vector<DWORD>> myLevels;

private:
    // A side never drops below 1: width 5 gives 5, 2, 1, 1. The shift binds tighter than the
    // conditional.
    UINT _width(UINT l) const { return myWidth >> l ? myWidth >> l : 1; }
    UINT _height(UINT l) const { return myHeight >> l ? myHeight >> l : 1; }
    UINT myWidth;
    UINT myHeight;
    DWORD myUsage;
    D3DFORMAT myFormat;
    D3DPOOL myPool;
    // A member, so GetSurfaceLevel returns the same surface each time.
    RecordingSurface mySurface;
    // One flag a level, in step with myLevels and myReadCopies.
    std::vector<bool> myLocked;
    // The copy a read-only lock of a level hands out.
    std::vector<std::vector<DWORD>> myReadCopies;
};

// A volume of one level, locked only as a whole.
class RecordingVolumeTexture : public RecordingResource<IDirect3DVolumeTexture9> {
public:
    RecordingVolumeTexture(RecordingDevice* device, const D3DVOLUME_DESC& desc);
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_VOLUMETEXTURE; }
    DWORD GetLevelCount() override { return 1; }
    HRESULT GetLevelDesc(UINT level, D3DVOLUME_DESC* desc) override;
    HRESULT LockBox(UINT level, D3DLOCKED_BOX* locked, const D3DBOX* box, DWORD flags) override;
    HRESULT UnlockBox(UINT level) override;

    // Packed row by row, then slice by slice: texel (x, y, z) is at x + Width * (y + Height * z).
    std::vector<DWORD> myTexels;

private:
    D3DVOLUME_DESC myDesc;
    bool myLocked = false;
    // Filled only while a read-only lock is held.
    std::vector<DWORD> myReadCopy;
};

class RecordingVertexBuffer : public RecordingResource<IDirect3DVertexBuffer9> {
public:
    RecordingVertexBuffer(RecordingDevice* device, const D3DVERTEXBUFFER_DESC& desc);
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_VERTEXBUFFER; }
    HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags) override;
    HRESULT Unlock() override;
    HRESULT GetDesc(D3DVERTEXBUFFER_DESC* desc) override;
    // The size is set from the description's Size at creation; locks point straight into it.
    std::vector<unsigned char> myBytes;

private:
    D3DVERTEXBUFFER_DESC myDesc;
    bool myLocked = false;
};

class RecordingIndexBuffer : public RecordingResource<IDirect3DIndexBuffer9> {
public:
    RecordingIndexBuffer(RecordingDevice* device, const D3DINDEXBUFFER_DESC& desc);
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_INDEXBUFFER; }
    HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags) override;
    HRESULT Unlock() override;
    HRESULT GetDesc(D3DINDEXBUFFER_DESC* desc) override;
    std::vector<unsigned char> myBytes;

private:
    D3DINDEXBUFFER_DESC myDesc;
    bool myLocked = false;
};

class RecordingDeclaration : public RecordingResource<IDirect3DVertexDeclaration9> {
public:
    RecordingDeclaration(RecordingDevice* device, std::vector<D3DVERTEXELEMENT9> elements);
    HRESULT GetDeclaration(D3DVERTEXELEMENT9* elements, UINT* count) override;
    // Kept as passed in; GetDeclaration adds the end marker itself, so the list should come
    // without one.
    std::vector<D3DVERTEXELEMENT9> myElements;
};

// A full copy of the device's state, not a selection of it. It starts with the state passed in,
// Capture replaces it and Apply writes all of it back.
class RecordingStateBlock : public RecordingResource<IDirect3DStateBlock9> {
public:
    RecordingStateBlock(RecordingDevice* device, const GlState& state);
    ~RecordingStateBlock() override;
    HRESULT Capture() override;
    HRESULT Apply() override;
    GlState myState;
};

}  // namespace platform
