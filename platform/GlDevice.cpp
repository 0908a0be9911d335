/*
 * Carries out Direct3D device calls on an OpenGL context, rendering to an off-screen framebuffer
 * that Present stretches onto the window. Both create and Reset funnel through _apply, which
 * settles window mode, size and swap interval before rebuilding that framebuffer; myParams is
 * updated only once this succeeds, and Clear, Present and the read-back take their sizes from it.
 * Loss is simulated by myLost and myLostPasses, which forceLost sets, TestCooperativeLevel counts
 * down and Reset ends. Methods that issue GL commands make the context current first, and
 * temporary GL state is put back from myState.
 */
#include "platform/GlDevice.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <cstring>

#include "core/Log.h"
#include "platform/GlDirect3D.h"
#include "platform/PngWriter.h"
#include "platform/Window.h"

namespace {

const char* glErrorName(GLenum e) {
    switch (e) {
    case GL_INVALID_ENUM:
        return "GL_INVALID_ENUM";
    case GL_INVALID_VALUE:
        return "GL_INVALID_VALUE";
    case GL_INVALID_OPERATION:
        return "GL_INVALID_OPERATION";
    case GL_INVALID_FRAMEBUFFER_OPERATION:
        return "GL_INVALID_FRAMEBUFFER_OPERATION";
    case GL_OUT_OF_MEMORY:
        return "GL_OUT_OF_MEMORY";
    default:
        return "GL error";
    }
}

}  // namespace

namespace platform {

// Until the device object exists, a failure has to delete the context by hand. Afterwards the
// device owns it, so dropping the sole reference with Release runs the destructor and frees
// everything.
GlDevice* GlDevice::create(Window* window, DWORD behaviourFlags, D3DPRESENT_PARAMETERS& params) {
    SDL_GLContext context = SDL_GL_CreateContext(window->sdl());
    if (!context) {
        core::logMessage("ERROR: %s(): %s", "platform::GlDevice::create", SDL_GetError());
        return nullptr;
    }
    // The version is encoded as ten times major plus minor, so 33 means 3.3. The query needs a
    // current context, which SDL_GL_CreateContext has just provided.
    if (epoxy_gl_version() < 33) {
        core::logMessage("ERROR: %s(): %s %d", "platform::GlDevice::create", "OpenGL 3.3 needed, got",
                         epoxy_gl_version());
        SDL_GL_DeleteContext(context);
        return nullptr;
    }
    GlDevice* device = new GlDevice(window, context, behaviourFlags);
    core::logMessage("%s(): %s | %s", "platform::GlDevice::create",
                     reinterpret_cast<const char*>(glGetString(GL_VERSION)),
                     reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    const HRESULT hr = device->_apply(params);
    if (FAILED(hr)) {
        device->Release();
        return nullptr;
    }
    // Copied after _apply so that the stored sizes are the ones filled in, not the zeros a caller
    // may have passed.
    device->myParams = params;
    return device;
}

GlDevice::GlDevice(Window* window, void* context, DWORD behaviourFlags)
    : myWindow(window), myContext(context), myBehaviourFlags(behaviourFlags) {
    myWindow->attachDevice();
    _makeCurrent();
    // The core profile needs a bound vertex array for any draw.
    GLuint vao = 0;
    // The name is not kept: the array stays bound for the life of the context and goes away with
    // it.
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
}

// GL names belong to their context, so it must be current while they are deleted and may go only
// afterwards. If no back buffer was ever made the names are still 0, which GL ignores.
GlDevice::~GlDevice() {
    _makeCurrent();
    glDeleteFramebuffers(1, &myBackBuffer);
    glDeleteRenderbuffers(1, &myBackColour);
    glDeleteRenderbuffers(1, &myBackDepth);
    SDL_GL_DeleteContext(static_cast<SDL_GLContext>(myContext));
    myWindow->detachDevice();
}

ULONG GlDevice::AddRef() {
    return ++myRefs;
}

ULONG GlDevice::Release() {
    // Kept in a local because myRefs no longer exists once the object has deleted itself.
    const ULONG left = --myRefs;
    if (left == 0) {
        delete this;
    }
    return left;
}

void GlDevice::_makeCurrent() {
    SDL_GL_MakeCurrent(myWindow->sdl(), static_cast<SDL_GLContext>(myContext));
}

// GL can hold several error flags and hands out one per call, so the loop drains them all;
// otherwise a leftover would be blamed on a later method. The label tells where errors were
// noticed, and the cause may be an earlier call.
void GlDevice::_checkGl(const char* where) {
    for (GLenum e = glGetError(); e != GL_NO_ERROR; e = glGetError()) {
        ++myGlErrors;
        core::logMessage("ERROR: %s(): %s", where, glErrorName(e));
    }
}

// Edits params in place as it goes, so after a failure the caller's struct may already be changed
// while myParams still holds the previous values.
HRESULT GlDevice::_apply(D3DPRESENT_PARAMETERS& params) {
    _makeCurrent();
    const bool fullscreen = !params.Windowed;
    if (fullscreen != myWindow->fullscreen() && !myWindow->setFullscreen(fullscreen)) {
        return D3DERR_INVALIDCALL;
    }
    if (!fullscreen) {
        int w = 0;
        int h = 0;
        myWindow->clientSize(w, h);
        // Only a zero dimension is taken from the window. With an 800x600 client area, a request
        // of 0x720 becomes 800x720, and the window is then resized to match.
        if (params.BackBufferWidth == 0) {
            params.BackBufferWidth = static_cast<UINT>(w);
        }
        if (params.BackBufferHeight == 0) {
            params.BackBufferHeight = static_cast<UINT>(h);
        }
        if (static_cast<UINT>(w) != params.BackBufferWidth || static_cast<UINT>(h) != params.BackBufferHeight) {
            myWindow->setClientSize(static_cast<int>(params.BackBufferWidth),
                                    static_cast<int>(params.BackBufferHeight));
        }
    } else {
        // Full screen takes the desktop size of display 0 in place of the requested one; if the
        // query fails, the request stands.
        SDL_DisplayMode mode;
        if (SDL_GetDesktopDisplayMode(0, &mode) == 0) {
            params.BackBufferWidth = static_cast<UINT>(mode.w);
            params.BackBufferHeight = static_cast<UINT>(mode.h);
        }
    }
    if (params.BackBufferFormat == D3DFMT_UNKNOWN) {
        params.BackBufferFormat = D3DFMT_X8R8G8B8;
    }
    if (params.BackBufferCount == 0) {
        params.BackBufferCount = 1;
    }
    // IMMEDIATE is the only interval that does not wait for the display.
    mySwapInterval = params.PresentationInterval == D3DPRESENT_INTERVAL_IMMEDIATE ? 0 : 1;
    // A refusal is only logged, so a driver without vsync control still gets a device. Any request
    // but IMMEDIATE, including INTERVAL_TWO, asks for 1.
    if (SDL_GL_SetSwapInterval(mySwapInterval) != 0) {
        core::logMessage("%s(): %s %d: %s", "platform::GlDevice::_apply", "swap interval", mySwapInterval,
                         SDL_GetError());
    }
    if (!_makeBackBuffer(params.BackBufferWidth, params.BackBufferHeight)) {
        return D3DERR_INVALIDCALL;
    }
    glViewport(0, 0, static_cast<GLsizei>(params.BackBufferWidth), static_cast<GLsizei>(params.BackBufferHeight));
    _checkGl("platform::GlDevice::_apply");
    return S_OK;
}

bool GlDevice::_makeBackBuffer(UINT width, UINT height) {
    if (width == 0 || height == 0) {
        core::logMessage("ERROR: %s(): %s", "platform::GlDevice::_makeBackBuffer", "empty back buffer");
        return false;
    }
    // Names are generated once; later calls give the same renderbuffers new storage, which
    // discards their old contents.
    if (!myBackBuffer) {
        glGenFramebuffers(1, &myBackBuffer);
        glGenRenderbuffers(1, &myBackColour);
        glGenRenderbuffers(1, &myBackDepth);
    }
    const GLsizei w = static_cast<GLsizei>(width);
    const GLsizei h = static_cast<GLsizei>(height);
    glBindRenderbuffer(GL_RENDERBUFFER, myBackColour);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
    glBindRenderbuffer(GL_RENDERBUFFER, myBackDepth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    // Stays bound on return, and Clear relies on that, since it clears whichever framebuffer is
    // bound.
    glBindFramebuffer(GL_FRAMEBUFFER, myBackBuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, myBackColour);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, myBackDepth);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        core::logMessage("ERROR: %s(): %s %ux%u", "platform::GlDevice::_makeBackBuffer", "incomplete", width,
                         height);
        return false;
    }
    return true;
}

// After forceLost(2), two calls answer lost and the third answers not reset, as do later ones
// until Reset succeeds.
HRESULT GlDevice::TestCooperativeLevel() {
    if (myLostPasses > 0) {
        --myLostPasses;
        return D3DERR_DEVICELOST;
    }
    return myLost ? D3DERR_DEVICENOTRESET : S_OK;
}

HRESULT GlDevice::Reset(D3DPRESENT_PARAMETERS* params) {
    if (!params) {
        return D3DERR_INVALIDCALL;
    }
    // Reset does not count the passes down; only TestCooperativeLevel does, so a caller has to
    // poll it before retrying.
    if (myLostPasses > 0) {
        return D3DERR_DEVICELOST;
    }
    if (myInScene) {
        return D3DERR_INVALIDCALL;
    }
    // On failure myLost and myParams stay as they were, so a lost device remains lost and Reset
    // can be tried again.
    const HRESULT hr = _apply(*params);
    if (FAILED(hr)) {
        return hr;
    }
    myParams = *params;
    myLost = false;
    return S_OK;
}

HRESULT GlDevice::Present(const RECT*, const RECT*, HWND, const void*) {
    if (myLost) {
        return D3DERR_DEVICELOST;
    }
    _makeCurrent();
    // Captured before the swap and at back-buffer size, so the frame does not depend on how the
    // window scales it.
    if (myCapture) {
        readBackBuffer(myLastFrame, myLastFrameWidth, myLastFrameHeight);
    }
    int drawableWidth = 0;
    int drawableHeight = 0;
    // Asked in pixels, which can differ from the window's size on high-density displays. A
    // 1280x720 back buffer on a 2560x1440 drawable is doubled by the blit.
    SDL_GL_GetDrawableSize(myWindow->sdl(), &drawableWidth, &drawableHeight);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, myBackBuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    const bool scissor = myState.scissorTest;
    // The scissor test also clips blits, so leaving it on would update just part of the window.
    glDisable(GL_SCISSOR_TEST);
    glBlitFramebuffer(0, 0, static_cast<GLint>(myParams.BackBufferWidth), static_cast<GLint>(myParams.BackBufferHeight),
                      0, 0, drawableWidth, drawableHeight, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    SDL_GL_SwapWindow(myWindow->sdl());
    // Rebinds both the read and draw targets; without this the next frame would be drawn straight
    // into the window's own buffer.
    glBindFramebuffer(GL_FRAMEBUFFER, myBackBuffer);
    if (scissor) {
        glEnable(GL_SCISSOR_TEST);
    }
    ++myPresents;
    _checkGl("platform::GlDevice::Present");
    return S_OK;
}

HRESULT GlDevice::GetDeviceCaps(D3DCAPS9* caps) {
    if (!caps) {
        return D3DERR_INVALIDCALL;
    }
    GlDirect3D::fillCaps(*caps);
    return S_OK;
}

// Works because Clear changes GL directly and leaves myState alone, so myState still describes
// what has to be in force afterwards.
void GlDevice::_restoreWriteMasks() {
    glColorMask(myState.colourWrite[0], myState.colourWrite[1], myState.colourWrite[2], myState.colourWrite[3]);
    glDepthMask(myState.depthWrite ? GL_TRUE : GL_FALSE);
    glStencilMask(myState.stencilWriteMask);
    if (myState.scissorTest) {
        glEnable(GL_SCISSOR_TEST);
    } else {
        glDisable(GL_SCISSOR_TEST);
    }
}

HRESULT GlDevice::Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR colour, float z, DWORD stencil) {
    if ((flags & (D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) == 0) {
        return D3DERR_INVALIDCALL;
    }
    _makeCurrent();
    GLbitfield bits = 0;
    if (flags & D3DCLEAR_TARGET) {
        bits |= GL_COLOR_BUFFER_BIT;
        // Unpacks ARGB into GL's RGBA floats: 0xFFFF8000 gives red 1.0, green 128/255 or about
        // 0.502, blue 0 and alpha 1.0.
        glClearColor(static_cast<float>((colour >> 16) & 0xFF) / 255.0f,
                     static_cast<float>((colour >> 8) & 0xFF) / 255.0f, static_cast<float>(colour & 0xFF) / 255.0f,
                     static_cast<float>((colour >> 24) & 0xFF) / 255.0f);
    }
    if (flags & D3DCLEAR_ZBUFFER) {
        bits |= GL_DEPTH_BUFFER_BIT;
        glClearDepth(static_cast<double>(z));
    }
    if (flags & D3DCLEAR_STENCIL) {
        bits |= GL_STENCIL_BUFFER_BIT;
        glClearStencil(static_cast<GLint>(stencil));
    }
    // A Direct3D clear ignores the write masks and the scissor state.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glStencilMask(0xFFFFFFFFu);
    // GL has no rectangle list for clears, so each rectangle becomes a scissor box with its own
    // glClear. A null rects clears everything, whatever count says.
    if (count > 0 && rects) {
        glEnable(GL_SCISSOR_TEST);
        const LONG height = static_cast<LONG>(myParams.BackBufferHeight);
        for (DWORD i = 0; i < count; ++i) {
            const D3DRECT& r = rects[i];
            // Skips empty or inverted rectangles; a negative width or height would make glScissor
            // raise an error and keep the previous box, which would then be cleared again.
            if (r.x2 <= r.x1 || r.y2 <= r.y1) {
                continue;
            }
            // GL counts y from the bottom, so the box starts at the rectangle's lower edge. At
            // height 600, (10, 20, 110, 70) becomes x 10, y 530, 100 by 50.
            glScissor(r.x1, height - r.y2, r.x2 - r.x1, r.y2 - r.y1);
            glClear(bits);
        }
    } else {
        glDisable(GL_SCISSOR_TEST);
        glClear(bits);
    }
    _restoreWriteMasks();
    _checkGl("platform::GlDevice::Clear");
    return S_OK;
}

// Scenes only toggle a flag and issue no GL; they cannot nest, and Reset is refused while one is
// open.
HRESULT GlDevice::BeginScene() {
    if (myInScene) {
        return D3DERR_INVALIDCALL;
    }
    myInScene = true;
    return S_OK;
}

HRESULT GlDevice::EndScene() {
    if (!myInScene) {
        return D3DERR_INVALIDCALL;
    }
    myInScene = false;
    return S_OK;
}

void GlDevice::forceLost(int passes) {
    myLost = true;
    // A count of 0 or less skips the waiting stage, so the first TestCooperativeLevel already
    // answers not reset.
    myLostPasses = passes > 0 ? passes : 0;
}

// The sizes are written even when it returns false; rgba is then left untouched.
bool GlDevice::readBackBuffer(std::vector<std::uint8_t>& rgba, int& width, int& height) {
    _makeCurrent();
    width = static_cast<int>(myParams.BackBufferWidth);
    height = static_cast<int>(myParams.BackBufferHeight);
    if (width <= 0 || height <= 0) {
        return false;
    }
    // Widened before multiplying so that the byte count is computed in size_t rather than int.
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> flipped(row * static_cast<std::size_t>(height));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, myBackBuffer);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
    // GL rows run bottom up.
    rgba.resize(flipped.size());
    for (int y = 0; y < height; ++y) {
        // For height 720, output row 0 comes from GL row 719 and output row 719 from GL row 0.
        std::memcpy(&rgba[static_cast<std::size_t>(y) * row],
                    &flipped[static_cast<std::size_t>(height - 1 - y) * row], row);
    }
    _checkGl("platform::GlDevice::readBackBuffer");
    return true;
}

bool GlDevice::saveBackBufferPng(const char* path) {
    std::vector<std::uint8_t> rgba;
    int w = 0;
    int h = 0;
    // A failed read stops here, so writePng is not called without pixels.
    return readBackBuffer(rgba, w, h) && writePng(path, w, h, rgba.data());
}

}  // namespace platform
