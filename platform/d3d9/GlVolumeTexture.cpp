/*
 * Implements a single-level volume texture whose locks work on a block of system memory. LockBox
 * sizes myBits for the requested box and, unless the contents are discarded, fills it through
 * _readBox; UnlockBox uploads it to the same box. myBox, myReadOnly and myLocked carry the lock
 * from one call to the other, so a texture has at most one lock open at a time.
 */
#include "platform/d3d9/GlVolumeTexture.h"

#include <epoxy/gl.h>

#include <cstring>

#include "core/Log.h"
#include "platform/d3d9/GlFormat.h"
#include "platform/d3d9/InjectedFailures.h"

namespace platform {

GlVolumeTexture* GlVolumeTexture::create(GlDevice* device, UINT width, UINT height, UINT depth, UINT levels,
                                         DWORD usage, D3DFORMAT format, D3DPOOL pool) {
    const GlFormat* f = GlFormat::find(format);
    // One level is all the game asks for, and all this layer makes.
    if (!f || width == 0 || height == 0 || depth == 0 || width > 2048 || height > 2048 || depth > 2048 || levels > 1 ||
        (usage & D3DUSAGE_RENDERTARGET)) {
        core::logMessage("ERROR: %s(): %s %ux%ux%u", "platform::GlVolumeTexture::create", "unsupported volume", width,
                         height, depth);
        return nullptr;
    }
    GlVolumeTexture* t = new GlVolumeTexture(device);
    t->myGlFormat = f;
    t->myDesc = {format, D3DRTYPE_VOLUME, usage, pool, width, height, depth};
    glGenTextures(1, &t->myName);
    glBindTexture(GL_TEXTURE_3D, t->myName);
    glTexImage3D(GL_TEXTURE_3D, 0, static_cast<GLint>(f->myInternal), static_cast<GLsizei>(width),
                 static_cast<GLsizei>(height), static_cast<GLsizei>(depth), 0, f->myUpload, f->myType, nullptr);
    // With GL's default level range and mipmapping filter, a texture with only level 0 is
    // incomplete and does not sample properly. Limiting the range to level 0 makes it complete.
    glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_BASE_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_MAX_LEVEL, 0);
    // Shaders then read alpha as 1, whatever the texels hold there.
    if (f->myOpaque) {
        glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_SWIZZLE_A, GL_ONE);
    }
    glBindTexture(GL_TEXTURE_3D, 0);
    if (glGetError() != GL_NO_ERROR) {
        core::logMessage("ERROR: %s(): %s", "platform::GlVolumeTexture::create", "OpenGL refused the volume");
        t->Release();
        return nullptr;
    }
    return t;
}

GlVolumeTexture::~GlVolumeTexture() {
    glDeleteTextures(1, &myName);
}

HRESULT GlVolumeTexture::GetLevelDesc(UINT level, D3DVOLUME_DESC* desc) {
    if (!desc || level != 0) {
        return D3DERR_INVALIDCALL;
    }
    *desc = myDesc;
    return S_OK;
}

HRESULT GlVolumeTexture::LockBox(UINT level, D3DLOCKED_BOX* locked, const D3DBOX* box, DWORD flags) {
    // A second lock is refused while one is open, because it would overwrite the block the first
    // caller is still using.
    if (!locked || level != 0 || myLocked) {
        return D3DERR_INVALIDCALL;
    }
    // Taken after the argument checks, so an invalid call does not use up an armed failure, and
    // before any lock state changes.
    const HRESULT injected = takeInjectedFailure(FailingCall::LOCK_BOX);
    if (FAILED(injected)) {
        return injected;
    }
    // D3DBOX orders its fields Left, Top, Right, Bottom, Front, Back.
    D3DBOX b = {0, 0, myDesc.Width, myDesc.Height, 0, myDesc.Depth};
    if (box) {
        b = *box;
        // Each lower edge must be below its upper edge and each upper edge within the level, which
        // also keeps the unsigned subtractions below from wrapping.
        if (b.Left >= b.Right || b.Top >= b.Bottom || b.Front >= b.Back || b.Right > myDesc.Width ||
            b.Bottom > myDesc.Height || b.Back > myDesc.Depth) {
            return D3DERR_INVALIDCALL;
        }
    }
    // The pitches are those of the box, not of the level. At 4 bytes a texel, a box 16 wide, 8
    // high and 4 deep has a row of 64 bytes, a slice of 512 and a block of 2048.
    const std::size_t row = static_cast<std::size_t>(b.Right - b.Left) * myGlFormat->myBytes;
    const std::size_t slice = row * (b.Bottom - b.Top);
    myBits.assign(slice * (b.Back - b.Front), 0);
    if ((flags & D3DLOCK_DISCARD) == 0) {
        _readBox(b);
    }
    myBox = b;
    myReadOnly = (flags & D3DLOCK_READONLY) != 0;
    myLocked = true;
    locked->RowPitch = static_cast<INT>(row);
    locked->SlicePitch = static_cast<INT>(slice);
    locked->pBits = myBits.data();
    return S_OK;
}

HRESULT GlVolumeTexture::UnlockBox(UINT level) {
    if (level != 0 || !myLocked) {
        return D3DERR_INVALIDCALL;
    }
    if (myReadOnly) {
        myLocked = false;
        return S_OK;
    }
    glBindTexture(GL_TEXTURE_3D, myName);
    // Rows in the block have no padding. Under GL's default alignment of 4, a 6-byte row would be
    // read as if it took 8.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage3D(GL_TEXTURE_3D, 0, static_cast<GLint>(myBox.Left), static_cast<GLint>(myBox.Top),
                    static_cast<GLint>(myBox.Front), static_cast<GLsizei>(myBox.Right - myBox.Left),
                    static_cast<GLsizei>(myBox.Bottom - myBox.Top), static_cast<GLsizei>(myBox.Back - myBox.Front),
                    myGlFormat->myUpload, myGlFormat->myType, myBits.data());
    glBindTexture(GL_TEXTURE_3D, 0);
    myLocked = false;
    return S_OK;
}

// The texture's current texels of the box into the staging block. GL 3.3
// reads whole levels only, so the level is read and the box cut out of it.
void GlVolumeTexture::_readBox(const D3DBOX& box) {
    const std::size_t bytes = myGlFormat->myBytes;
    const std::size_t row = static_cast<std::size_t>(myDesc.Width) * bytes;
    const std::size_t slice = row * myDesc.Height;
    // Sized for the whole level, so even a one-texel lock without D3DLOCK_DISCARD costs a full
    // read back.
    std::vector<unsigned char> level(slice * myDesc.Depth);
    GLint previous = 0;
    // The previous volume binding is put back after the read, so reading does not disturb it.
    glGetIntegerv(GL_TEXTURE_BINDING_3D, &previous);
    glBindTexture(GL_TEXTURE_3D, myName);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_3D, 0, myGlFormat->myUpload, myGlFormat->myType, level.data());
    glBindTexture(GL_TEXTURE_3D, static_cast<GLuint>(previous));
    const std::size_t boxRow = static_cast<std::size_t>(box.Right - box.Left) * bytes;
    unsigned char* to = myBits.data();
    for (UINT z = box.Front; z < box.Back; ++z) {
        for (UINT y = box.Top; y < box.Bottom; ++y) {
            // In a 16 by 8 level with 4-byte texels, the texel at x 2, y 3, z 1 starts at 512 +
            // 192 + 8 = 712.
            std::memcpy(to, &level[z * slice + y * row + box.Left * bytes], boxRow);
            to += boxRow;
        }
    }
}

}  // namespace platform
