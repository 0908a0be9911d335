/*
 * Implements Direct3D textures on GL ones, with a framebuffer and depth buffer added for render
 * targets. create() allocates every level up front, so later writes only replace texels.
 * LockRect() hands out a staging copy in memory and UnlockRect() uploads it, unless the lock was
 * read-only; each level has its own lock. Render targets refuse locks and uploads and are reached
 * through GetSurfaceLevel() instead. Creating and uploading leave the active unit's 2D binding at
 * 0, so callers must bind again what they need.
 */
#include "platform/d3d9/GlTexture.h"

#include <epoxy/gl.h>

#include <cstring>

#include "core/Log.h"
#include "platform/d3d9/GlFormat.h"

namespace platform {

namespace {

// Halves both sides until neither exceeds 1: 8 x 2 goes through 4 x 1, 2 x 0 and 1 x 0, giving 4
// levels. A side that reaches 0 early does no harm, as the longer one decides.
UINT fullChain(UINT width, UINT height) {
    UINT levels = 1;
    while ((width | height) > 1) {
        width >>= 1;
        height >>= 1;
        ++levels;
    }
    return levels;
}

}  // namespace

GlTexture* GlTexture::create(GlDevice* device, UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                             D3DPOOL pool) {
    const char* fn = "platform::GlTexture::create";
    const GlFormat* f = GlFormat::find(format);
    if (!f || width == 0 || height == 0 || width > 8192 || height > 8192) {
        core::logMessage("ERROR: %s(): %s %ux%u format %u", fn, "unsupported texture", width, height,
                         static_cast<unsigned>(format));
        return nullptr;
    }
    const bool target = (usage & D3DUSAGE_RENDERTARGET) != 0;
    const UINT chain = fullChain(width, height);
    // Zero asks for the full chain, and a larger count than the size allows is cut to it: 10
    // levels for 8 x 2 become 4.
    if (levels == 0 || levels > chain) {
        levels = chain;
    }
    if (target && (levels != 1 || pool != D3DPOOL_DEFAULT)) {
        core::logMessage("ERROR: %s(): %s", fn, "a render target has one level in the default pool");
        return nullptr;
    }
    GlTexture* t = new GlTexture(device);
    t->myGlFormat = f;
    t->myWidth = width;
    t->myHeight = height;
    t->myLevels = levels;
    t->myUsage = usage;
    t->myFormat = format;
    t->myPool = pool;
    t->myLocks.resize(levels);
    glGenTextures(1, &t->myName);
    glBindTexture(GL_TEXTURE_2D, t->myName);
    for (UINT l = 0; l < levels; ++l) {
        // A null pointer reserves storage without filling it.
        glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(l), static_cast<GLint>(f->myInternal),
                     static_cast<GLsizei>(t->_levelWidth(l)), static_cast<GLsizei>(t->_levelHeight(l)), 0, f->myUpload,
                     f->myType, nullptr);
    }
    // A texture is complete only with every level up to the maximum.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(levels - 1));
    if (f->myOpaque) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_ONE);
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    if (target) {
        glGenFramebuffers(1, &t->myFramebuffer);
        glGenRenderbuffers(1, &t->myDepth);
        glBindRenderbuffer(GL_RENDERBUFFER, t->myDepth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, static_cast<GLsizei>(width),
                              static_cast<GLsizei>(height));
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        GLint previous = 0;
        // The caller's framebuffer is remembered and bound again before the status is examined, so
        // the failure path restores it too.
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previous);
        glBindFramebuffer(GL_FRAMEBUFFER, t->myFramebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t->myName, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, t->myDepth);
        const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
        if (status != GL_FRAMEBUFFER_COMPLETE) {
            core::logMessage("ERROR: %s(): %s", fn, "incomplete render target");
            t->Release();
            return nullptr;
        }
        t->mySurface.set(t->myFramebuffer, width, height, format, usage, pool);
    }
    if (glGetError() != GL_NO_ERROR) {
        core::logMessage("ERROR: %s(): %s", fn, "OpenGL refused the texture");
        t->Release();
        return nullptr;
    }
    return t;
}

// Needs the context to be current. Plain textures have no framebuffer or depth buffer, and GL
// ignores the name 0.
GlTexture::~GlTexture() {
    glDeleteFramebuffers(1, &myFramebuffer);
    glDeleteRenderbuffers(1, &myDepth);
    glDeleteTextures(1, &myName);
}

bool GlTexture::opaque() const {
    return myGlFormat->myOpaque;
}

HRESULT GlTexture::GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) {
    if (!desc || level >= myLevels) {
        return D3DERR_INVALIDCALL;
    }
    desc->Format = myFormat;
    desc->Type = D3DRTYPE_SURFACE;
    desc->Usage = myUsage;
    desc->Pool = myPool;
    desc->MultiSampleType = D3DMULTISAMPLE_NONE;
    desc->MultiSampleQuality = 0;
    desc->Width = _levelWidth(level);
    desc->Height = _levelHeight(level);
    return S_OK;
}

// The surface lives inside the texture, so the reference added here counts on the texture and
// keeps both alive.
HRESULT GlTexture::GetSurfaceLevel(UINT level, IDirect3DSurface9** surface) {
    if (!surface || level != 0 || !myFramebuffer) {
        return D3DERR_INVALIDCALL;
    }
    mySurface.AddRef();
    *surface = &mySurface;
    return S_OK;
}

// Locks one rectangle of a level, or the whole level when rect is null. A second lock of the same
// level is refused until it is unlocked. An empty or out-of-range rectangle fails before anything
// has changed.
HRESULT GlTexture::LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) {
    if (!locked || level >= myLevels || myLocks[level].myLocked || myFramebuffer) {
        return D3DERR_INVALIDCALL;
    }
    const LONG w = static_cast<LONG>(_levelWidth(level));
    const LONG h = static_cast<LONG>(_levelHeight(level));
    RECT r = {0, 0, w, h};
    if (rect) {
        r = *rect;
        if (r.left < 0 || r.top < 0 || r.right > w || r.bottom > h || r.left >= r.right || r.top >= r.bottom) {
            return D3DERR_INVALIDCALL;
        }
    }
    Lock& lock = myLocks[level];
    // Rows are packed to the rectangle, not the level: 10 texels of a 4-byte format give a pitch
    // of 40, however wide the level is.
    const std::size_t pitch = static_cast<std::size_t>(r.right - r.left) * myGlFormat->myBytes;
    lock.myBits.assign(pitch * static_cast<std::size_t>(r.bottom - r.top), 0);
    if ((flags & D3DLOCK_DISCARD) == 0) {
        // Without DISCARD the caller may read, or write only some of the texels, so the staging
        // copy must start from the current contents; otherwise the rest would be uploaded as
        // zeros.
        _readRect(level, r, lock.myBits);
    }
    lock.myRect = r;
    lock.myReadOnly = (flags & D3DLOCK_READONLY) != 0;
    lock.myLocked = true;
    locked->Pitch = static_cast<INT>(pitch);
    // Valid until UnlockRect(), which frees the memory.
    locked->pBits = lock.myBits.data();
    return S_OK;
}

HRESULT GlTexture::UnlockRect(UINT level) {
    if (level >= myLevels || !myLocks[level].myLocked) {
        return D3DERR_INVALIDCALL;
    }
    Lock& lock = myLocks[level];
    if (lock.myReadOnly) {
        lock.myLocked = false;
        // Swapping with an empty vector releases the memory, where clear() would keep its
        // capacity.
        std::vector<unsigned char>().swap(lock.myBits);
        return S_OK;
    }
    glBindTexture(GL_TEXTURE_2D, myName);
    // Staging rows have no padding. Three texels of a 2-byte format take 6 bytes, and GL's default
    // alignment of 4 would step 8 and skew the image.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), lock.myRect.left, lock.myRect.top,
                    lock.myRect.right - lock.myRect.left, lock.myRect.bottom - lock.myRect.top, myGlFormat->myUpload,
                    myGlFormat->myType, lock.myBits.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    lock.myLocked = false;
    std::vector<unsigned char>().swap(lock.myBits);
    return S_OK;
}

// Replaces a whole level from tightly packed rows in the texture's own format, without a staging
// copy. Other levels are untouched; generateMipmaps() rebuilds them from level 0.
bool GlTexture::upload(UINT level, const void* pixels) {
    if (level >= myLevels || !pixels || myFramebuffer) {
        return false;
    }
    glBindTexture(GL_TEXTURE_2D, myName);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), 0, 0, static_cast<GLsizei>(_levelWidth(level)),
                    static_cast<GLsizei>(_levelHeight(level)), myGlFormat->myUpload, myGlFormat->myType, pixels);
    glBindTexture(GL_TEXTURE_2D, 0);
    return glGetError() == GL_NO_ERROR;
}

void GlTexture::generateMipmaps() {
    if (myLevels > 1) {
        glBindTexture(GL_TEXTURE_2D, myName);
        glGenerateMipmap(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, 0);
    }
}

// A level's current texels of the rectangle into a staging copy. GL 3.3
// reads whole levels only, so the level is read and the rectangle cut out.
void GlTexture::_readRect(UINT level, const RECT& rect, std::vector<unsigned char>& bits) const {
    const std::size_t bytes = myGlFormat->myBytes;
    const std::size_t row = static_cast<std::size_t>(_levelWidth(level)) * bytes;
    std::vector<unsigned char> whole(row * _levelHeight(level));
    GLint previous = 0;
    // Unlike the upload paths, this puts back the binding it found.
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    glBindTexture(GL_TEXTURE_2D, myName);
    // The same tight packing as for uploads, but for reads: whole is sized without row padding, so
    // padded rows would overrun it.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, static_cast<GLint>(level), myGlFormat->myUpload, myGlFormat->myType, whole.data());
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
    const std::size_t rectRow = static_cast<std::size_t>(rect.right - rect.left) * bytes;
    for (LONG y = rect.top; y < rect.bottom; ++y) {
        // Rows are counted from the rectangle's top in bits and from the level's top in whole.
        // With rect.top 4, row 4 goes to offset 0 and row 5 to offset rectRow.
        std::memcpy(&bits[static_cast<std::size_t>(y - rect.top) * rectRow],
                    &whole[static_cast<std::size_t>(y) * row + static_cast<std::size_t>(rect.left) * bytes], rectRow);
    }
}

}  // namespace platform
