#include "platform/d3d9/GlVolumeTexture.h"

#include <epoxy/gl.h>

#include "core/Log.h"
#include "platform/d3d9/GlFormat.h"

namespace platform {

GlVolumeTexture* GlVolumeTexture::create(GlDevice* device, UINT width, UINT height, UINT depth, UINT levels,
                                         DWORD usage, D3DFORMAT format, D3DPOOL pool) {
    const GlFormat* f = GlFormat::find(format);
    // One level is all the game asks for, and all this layer makes.
    if (!f || width == 0 || height == 0 || depth == 0 || width > 2048 || height > 2048 || depth > 2048 ||
        levels > 1 || (usage & D3DUSAGE_RENDERTARGET)) {
        core::logMessage("ERROR: %s(): %s %ux%ux%u", "platform::GlVolumeTexture::create", "unsupported volume",
                         width, height, depth);
        return nullptr;
    }
    GlVolumeTexture* t = new GlVolumeTexture(device);
    t->myGlFormat = f;
    t->myDesc = {format, D3DRTYPE_VOLUME, usage, pool, width, height, depth};
    glGenTextures(1, &t->myName);
    glBindTexture(GL_TEXTURE_3D, t->myName);
    glTexImage3D(GL_TEXTURE_3D, 0, static_cast<GLint>(f->myInternal), static_cast<GLsizei>(width),
                 static_cast<GLsizei>(height), static_cast<GLsizei>(depth), 0, f->myUpload, f->myType, nullptr);
    glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_BASE_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_MAX_LEVEL, 0);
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

HRESULT GlVolumeTexture::LockBox(UINT level, D3DLOCKED_BOX* locked, const D3DBOX* box, DWORD) {
    if (!locked || level != 0 || myLocked) {
        return D3DERR_INVALIDCALL;
    }
    D3DBOX b = {0, 0, myDesc.Width, myDesc.Height, 0, myDesc.Depth};
    if (box) {
        b = *box;
        if (b.Left >= b.Right || b.Top >= b.Bottom || b.Front >= b.Back || b.Right > myDesc.Width ||
            b.Bottom > myDesc.Height || b.Back > myDesc.Depth) {
            return D3DERR_INVALIDCALL;
        }
    }
    const std::size_t row = static_cast<std::size_t>(b.Right - b.Left) * myGlFormat->myBytes;
    const std::size_t slice = row * (b.Bottom - b.Top);
    myBits.assign(slice * (b.Back - b.Front), 0);
    myBox = b;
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
    glBindTexture(GL_TEXTURE_3D, myName);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage3D(GL_TEXTURE_3D, 0, static_cast<GLint>(myBox.Left), static_cast<GLint>(myBox.Top),
                    static_cast<GLint>(myBox.Front), static_cast<GLsizei>(myBox.Right - myBox.Left),
                    static_cast<GLsizei>(myBox.Bottom - myBox.Top), static_cast<GLsizei>(myBox.Back - myBox.Front),
                    myGlFormat->myUpload, myGlFormat->myType, myBits.data());
    glBindTexture(GL_TEXTURE_3D, 0);
    myLocked = false;
    return S_OK;
}

}  // namespace platform
