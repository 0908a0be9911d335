/*
 * Implements the recording device's resources over vectors that are allocated at creation and
 * start at zero. A lock checks its arguments, marks the resource or level as locked and returns a
 * pointer into a vector; a second lock fails until the matching unlock. Textures and volumes give
 * read-only locks a temporary copy, while both buffer types share lockRange and always expose
 * their own bytes. Surfaces have no count of their own, and state blocks exchange whole GlState
 * values with the device.
 */
#include "platform/record/RecordingResources.h"

#include <cstring>

#include "platform/d3d9/InjectedFailures.h"
#include "platform/record/RecordingDevice.h"

namespace platform {

RecordingSurface::RecordingSurface(IDirect3DResource9* owner, RecordingDevice* device, UINT width, UINT height)
    : myWidth(width), myHeight(height), myOwner(owner), myDevice(device) {}

ULONG RecordingSurface::AddRef() {
    // References go to the texture that contains this surface, so holding the surface keeps the
    // texture alive. Without an owner they go to the device.
    if (myOwner) {
        return myOwner->AddRef();
    }
    return myDevice->AddRef();
}

ULONG RecordingSurface::Release() {
    if (myOwner) {
        return myOwner->Release();
    }
    return myDevice->Release();
}

HRESULT RecordingSurface::GetDesc(D3DSURFACE_DESC* desc) {
    if (!desc) {
        return D3DERR_INVALIDCALL;
    }
    *desc = {D3DFMT_X8R8G8B8, D3DRTYPE_SURFACE, D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT, D3DMULTISAMPLE_NONE, 0,
             myWidth,         myHeight};
    return S_OK;
}

RecordingTexture::RecordingTexture(RecordingDevice* device, UINT width, UINT height, UINT levels, DWORD usage,
                                   D3DFORMAT format, D3DPOOL pool)
    : RecordingResource(device, "texture"),
      myWidth(width),
      myHeight(height),
      myUsage(usage),
      myFormat(format),
      myPool(pool),
      mySurface(this, device, width, height) {
    // Each level halves both sides, down to 1: an 8x2 texture with 4 levels gets 8x2, 4x1, 2x1 and
    // 1x1 texels. The count is used as given, so 0 makes no levels.
    for (UINT l = 0; l < levels; ++l) {
        myLevels.emplace_back(static_cast<std::size_t>(_width(l)) * _height(l), 0u);
    }
    myLocked.assign(levels, false);
    myReadCopies.resize(levels);
}

HRESULT RecordingTexture::GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) {
    if (!desc || level >= myLevels.size()) {
        return D3DERR_INVALIDCALL;
    }
    *desc = {myFormat, D3DRTYPE_SURFACE, myUsage, myPool, D3DMULTISAMPLE_NONE, 0, _width(level), _height(level)};
    return S_OK;
}

HRESULT RecordingTexture::GetSurfaceLevel(UINT level, IDirect3DSurface9** surface) {
    // Only level 0 of a render target has a surface.
    if (!surface || level != 0 || !(myUsage & D3DUSAGE_RENDERTARGET)) {
        return D3DERR_INVALIDCALL;
    }
    // Counts on the texture through the surface, so the caller must release what it gets.
    mySurface.AddRef();
    *surface = &mySurface;
    return S_OK;
}

HRESULT RecordingTexture::LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) {
    // Only whole levels can be locked, so a rectangle is refused. Each level has its own lock, and
    // two levels may be locked at once.
    if (!locked || level >= myLevels.size() || myLocked[level] || rect) {
        return D3DERR_INVALIDCALL;
    }
    myLocked[level] = true;
    // Rows are packed at 4 bytes a texel whatever the format: level 1 of an 8-wide texture is 4
    // wide and has a pitch of 16.
    locked->Pitch = static_cast<INT>(_width(level) * 4);
    if (flags & D3DLOCK_READONLY) {
        // Writes through the pointer land in the copy and are lost at unlock, so a caller that
        // writes under a read-only lock shows up as missing texels.
        myReadCopies[level] = myLevels[level];
        locked->pBits = myReadCopies[level].data();
    } else {
        locked->pBits = myLevels[level].data();
    }
    return S_OK;
}

HRESULT RecordingTexture::UnlockRect(UINT level) {
    if (level >= myLevels.size() || !myLocked[level]) {
        return D3DERR_INVALIDCALL;
    }
    myLocked[level] = false;
    // Swapping with an empty vector frees the copy's memory, which clear() need not do. The
    // pointer from a read-only lock is dead from here on.
    std::vector<DWORD>().swap(myReadCopies[level]);
    return S_OK;
}

RecordingVolumeTexture::RecordingVolumeTexture(RecordingDevice* device, const D3DVOLUME_DESC& desc)
    : RecordingResource(device, "volume texture"),
      myTexels(static_cast<std::size_t>(desc.Width) * desc.Height * desc.Depth, 0u),
      myDesc(desc) {}

HRESULT RecordingVolumeTexture::GetLevelDesc(UINT level, D3DVOLUME_DESC* desc) {
    if (!desc || level != 0) {
        return D3DERR_INVALIDCALL;
    }
    *desc = myDesc;
    return S_OK;
}

HRESULT RecordingVolumeTexture::LockBox(UINT level, D3DLOCKED_BOX* locked, const D3DBOX* box, DWORD flags) {
    if (!locked || level != 0 || myLocked || box) {
        return D3DERR_INVALIDCALL;
    }
    // Asked after the argument checks and before myLocked is set, so an injected failure leaves
    // the volume unlocked and needs no UnlockBox.
    const HRESULT injected = takeInjectedFailure(FailingCall::LOCK_BOX);
    if (FAILED(injected)) {
        return injected;
    }
    myLocked = true;
    locked->RowPitch = static_cast<INT>(myDesc.Width * 4);
    // A slice is all its rows without padding: 4x4 texels give a row pitch of 16 and a slice pitch
    // of 64.
    locked->SlicePitch = static_cast<INT>(myDesc.Width * myDesc.Height * 4);
    if (flags & D3DLOCK_READONLY) {
        myReadCopy = myTexels;
        locked->pBits = myReadCopy.data();
    } else {
        locked->pBits = myTexels.data();
    }
    return S_OK;
}

HRESULT RecordingVolumeTexture::UnlockBox(UINT level) {
    if (level != 0 || !myLocked) {
        return D3DERR_INVALIDCALL;
    }
    myLocked = false;
    std::vector<DWORD>().swap(myReadCopy);
    return S_OK;
}

namespace {

// Locks a byte range of a vertex or index buffer. On failure neither the flag nor the caller's
// pointer is touched.
bool lockRange(std::vector<unsigned char>& bytes, bool& locked, UINT offset, UINT size, void** data) {
    if (!data || locked || offset > bytes.size()) {
        return false;
    }
    if (size == 0) {
        // Size 0 means up to the end: offset 40 in 100 bytes gives 60.
        size = static_cast<UINT>(bytes.size()) - offset;
    }
    // Compared by subtraction because offset + size could wrap. The offset was checked above, so
    // the difference cannot go below zero: at offset 40 of 100, 60 bytes pass and 61 fail.
    if (size > bytes.size() - offset) {
        return false;
    }
    locked = true;
    *data = bytes.data() + offset;
    return true;
}

}  // namespace

RecordingVertexBuffer::RecordingVertexBuffer(RecordingDevice* device, const D3DVERTEXBUFFER_DESC& desc)
    : RecordingResource(device, "vertex buffer"), myBytes(desc.Size, 0), myDesc(desc) {}

// The flags are ignored, so the old contents survive a discarding lock and writes under a
// read-only one are kept.
HRESULT RecordingVertexBuffer::Lock(UINT offset, UINT size, void** data, DWORD) {
    return lockRange(myBytes, myLocked, offset, size, data) ? S_OK : D3DERR_INVALIDCALL;
}

HRESULT RecordingVertexBuffer::Unlock() {
    if (!myLocked) {
        return D3DERR_INVALIDCALL;
    }
    myLocked = false;
    return S_OK;
}

HRESULT RecordingVertexBuffer::GetDesc(D3DVERTEXBUFFER_DESC* desc) {
    if (!desc) {
        return D3DERR_INVALIDCALL;
    }
    *desc = myDesc;
    return S_OK;
}

RecordingIndexBuffer::RecordingIndexBuffer(RecordingDevice* device, const D3DINDEXBUFFER_DESC& desc)
    : RecordingResource(device, "index buffer"), myBytes(desc.Size, 0), myDesc(desc) {}

HRESULT RecordingIndexBuffer::Lock(UINT offset, UINT size, void** data, DWORD) {
    return lockRange(myBytes, myLocked, offset, size, data) ? S_OK : D3DERR_INVALIDCALL;
}

HRESULT RecordingIndexBuffer::Unlock() {
    if (!myLocked) {
        return D3DERR_INVALIDCALL;
    }
    myLocked = false;
    return S_OK;
}

HRESULT RecordingIndexBuffer::GetDesc(D3DINDEXBUFFER_DESC* desc) {
    if (!desc) {
        return D3DERR_INVALIDCALL;
    }
    *desc = myDesc;
    return S_OK;
}

RecordingDeclaration::RecordingDeclaration(RecordingDevice* device, std::vector<D3DVERTEXELEMENT9> elements)
    : RecordingResource(device, "vertex declaration"), myElements(std::move(elements)) {}

HRESULT RecordingDeclaration::GetDeclaration(D3DVERTEXELEMENT9* elements, UINT* count) {
    if (!count) {
        return D3DERR_INVALIDCALL;
    }
    // One more than the stored elements, for the end marker added below: 3 elements report 4. A
    // caller can pass null elements first to learn the size, as count is only written and never
    // read as a capacity.
    const UINT n = static_cast<UINT>(myElements.size()) + 1;
    if (elements) {
        for (UINT i = 0; i + 1 < n; ++i) {
            elements[i] = myElements[i];
        }
        elements[n - 1] = D3DDECL_END();
    }
    *count = n;
    return S_OK;
}

RecordingStateBlock::RecordingStateBlock(RecordingDevice* device, const GlState& state)
    : RecordingResource(device, "state block"), myState(state) {
    // The device keeps a plain pointer, not a reference, so the destructor has to take it off the
    // list.
    myDevice->attachBlock(this);
}

RecordingStateBlock::~RecordingStateBlock() {
    // Runs before the base destructor, which gives up the reference that keeps the device alive.
    myDevice->detachBlock(this);
}

HRESULT RecordingStateBlock::Capture() {
    myState = myDevice->state();
    return S_OK;
}

HRESULT RecordingStateBlock::Apply() {
    // Applying is logged because it changes the device; Capture only reads it and leaves no line.
    myDevice->record("StateBlock::Apply()");
    myDevice->setState(myState);
    return S_OK;
}

}  // namespace platform
