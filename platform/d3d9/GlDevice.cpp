/*
 * Carries out Direct3D 9 device calls on an OpenGL 3.3 context that the device owns. Setters write
 * to myState and mark dirty bits; a draw then sends the marked groups to GL, vertex layout first,
 * then the rest through _applyState(). Draws land in a framebuffer of the device's own or in a
 * texture's surface, and Present() copies the former to the window. myBound mirrors what GL has
 * bound, so that repeated binds are skipped. Deleted resources, deleted programs and GL changes
 * made elsewhere must be reported through forget(), programDeleted() and glStateChanged(), or
 * these caches go stale.
 */
#include "platform/d3d9/GlDevice.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <cstring>

#include "core/Log.h"
#include "platform/d3d9/GlDirect3D.h"
#include "platform/d3d9/GlEffect.h"
#include "platform/d3d9/GlFormat.h"
#include "platform/d3d9/GlIndexBuffer.h"
#include "platform/d3d9/GlStateBlock.h"
#include "platform/d3d9/GlTexture.h"
#include "platform/d3d9/GlVertexBuffer.h"
#include "platform/d3d9/GlVertexDeclaration.h"
#include "platform/d3d9/GlVolumeTexture.h"
#include "platform/d3d9/InjectedFailures.h"
#include "platform/d3d9/PngWriter.h"
#include "platform/win/Window.h"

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

// Direct3D values to GL, indexed by the Direct3D value.
const GLenum locBlend[] = {
    GL_ZERO,                 // 0 (not a value)
    GL_ZERO,                 // D3DBLEND_ZERO
    GL_ONE,                  // D3DBLEND_ONE
    GL_SRC_COLOR,            // D3DBLEND_SRCCOLOR
    GL_ONE_MINUS_SRC_COLOR,  // D3DBLEND_INVSRCCOLOR
    GL_SRC_ALPHA,            // D3DBLEND_SRCALPHA
    GL_ONE_MINUS_SRC_ALPHA,  // D3DBLEND_INVSRCALPHA
    GL_DST_ALPHA,            // D3DBLEND_DESTALPHA
    GL_ONE_MINUS_DST_ALPHA,  // D3DBLEND_INVDESTALPHA
    GL_DST_COLOR,            // D3DBLEND_DESTCOLOR
    GL_ONE_MINUS_DST_COLOR,  // D3DBLEND_INVDESTCOLOR
    GL_SRC_ALPHA_SATURATE,   // D3DBLEND_SRCALPHASAT
};

// The same on a target without alpha, whose alpha reads as 1.
const GLenum locBlendOpaqueTarget[] = {
    GL_ZERO,                 // 0 (not a value)
    GL_ZERO,                 // D3DBLEND_ZERO
    GL_ONE,                  // D3DBLEND_ONE
    GL_SRC_COLOR,            // D3DBLEND_SRCCOLOR
    GL_ONE_MINUS_SRC_COLOR,  // D3DBLEND_INVSRCCOLOR
    GL_SRC_ALPHA,            // D3DBLEND_SRCALPHA
    GL_ONE_MINUS_SRC_ALPHA,  // D3DBLEND_INVSRCALPHA
    GL_ONE,                  // D3DBLEND_DESTALPHA: 1
    GL_ZERO,                 // D3DBLEND_INVDESTALPHA: 1 - 1
    GL_DST_COLOR,            // D3DBLEND_DESTCOLOR
    GL_ONE_MINUS_DST_COLOR,  // D3DBLEND_INVDESTCOLOR
    GL_ZERO,                 // D3DBLEND_SRCALPHASAT: min(source alpha, 1 - 1)
};

// GL_MIN and GL_MAX ignore the blend factors, as the Direct3D operations do, so the factors set
// beside them need no special case.
const GLenum locBlendOp[] = {
    GL_FUNC_ADD,               // 0 (not a value)
    GL_FUNC_ADD,               // D3DBLENDOP_ADD
    GL_FUNC_SUBTRACT,          // D3DBLENDOP_SUBTRACT
    GL_FUNC_REVERSE_SUBTRACT,  // D3DBLENDOP_REVSUBTRACT
    GL_MIN,                    // D3DBLENDOP_MIN
    GL_MAX,                    // D3DBLENDOP_MAX
};

const GLenum locCompare[] = {
    GL_ALWAYS,    // 0 (not a value)
    GL_NEVER,     // D3DCMP_NEVER
    GL_LESS,      // D3DCMP_LESS
    GL_EQUAL,     // D3DCMP_EQUAL
    GL_LEQUAL,    // D3DCMP_LESSEQUAL
    GL_GREATER,   // D3DCMP_GREATER
    GL_NOTEQUAL,  // D3DCMP_NOTEQUAL
    GL_GEQUAL,    // D3DCMP_GREATEREQUAL
    GL_ALWAYS,    // D3DCMP_ALWAYS
};

const GLenum locAddress[] = {
    GL_REPEAT,           // 0 (not a value)
    GL_REPEAT,           // D3DTADDRESS_WRAP
    GL_MIRRORED_REPEAT,  // D3DTADDRESS_MIRROR
    GL_CLAMP_TO_EDGE,    // D3DTADDRESS_CLAMP
    GL_CLAMP_TO_BORDER,  // D3DTADDRESS_BORDER
};

// Indexed by D3DFILLMODE: 1 is point, 2 wireframe and 3 solid; slot 0 is not a value and fills.
const GLenum locFill[] = {GL_FILL, GL_POINT, GL_LINE, GL_FILL};

// Looks a Direct3D value up in one of the tables above. A value past the end gets slot 0, so each
// table's slot 0 doubles as its fallback: an unknown compare function becomes GL_ALWAYS, an
// unknown blend factor GL_ZERO.
template <std::size_t N>
GLenum mapped(const GLenum (&table)[N], DWORD value) {
    return value < N ? table[value] : table[0];
}

struct Primitive {
    GLenum myMode;
    UINT myPerPrimitive;
    UINT myExtra;
};

// Index count = primitives x per-primitive + extra.
const Primitive locPrimitives[] = {
    {GL_POINTS, 0, 0},          // 0 (not a value)
    {GL_POINTS, 1, 0},          // D3DPT_POINTLIST
    {GL_LINES, 2, 0},           // D3DPT_LINELIST
    {GL_LINE_STRIP, 1, 1},      // D3DPT_LINESTRIP
    {GL_TRIANGLES, 3, 0},       // D3DPT_TRIANGLELIST
    {GL_TRIANGLE_STRIP, 1, 2},  // D3DPT_TRIANGLESTRIP
    {GL_TRIANGLE_FAN, 1, 2},    // D3DPT_TRIANGLEFAN
};

// Min and mip filters as one GL minification filter.
GLenum minFilter(DWORD min, DWORD mip) {
    // Anything but POINT counts as linear, anisotropic included. For example, LINEAR with mip
    // POINT gives GL_LINEAR_MIPMAP_NEAREST: smooth within a level, with a hard step between
    // levels.
    const bool linear = min != D3DTEXF_POINT;
    if (mip == D3DTEXF_NONE) {
        return linear ? GL_LINEAR : GL_NEAREST;
    }
    if (mip == D3DTEXF_POINT) {
        return linear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
    }
    return linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
}

// The least size of a streaming store, 4 MiB. _append() makes a larger one when a single draw
// needs more.
constexpr std::size_t STREAM_BUFFER_BYTES = 4u << 20;

// State groups that a draw sends to GL when they have changed.
enum GlDirty : std::uint32_t {
    DIRTY_VIEWPORT = 1u << 0,   // viewport and depth range
    DIRTY_DEPTH = 1u << 1,      // depth test, function and writes
    DIRTY_BLEND = 1u << 2,      // blending, its factors and operation, colour writes
    DIRTY_RASTER = 1u << 3,     // fill mode, culling and winding
    DIRTY_PROGRAM = 1u << 4,    // the program drawing
    DIRTY_CONSTANTS = 1u << 5,  // the uniforms the device sets: stage 0, alpha test, target
};

// What a change of render target changes.
constexpr std::uint32_t DIRTY_TARGET = DIRTY_VIEWPORT | DIRTY_BLEND | DIRTY_RASTER | DIRTY_CONSTANTS;
// One bit for each texture stage, lowest bit for stage 0; eight stages, for instance, would give
// 0xFF.
constexpr std::uint32_t ALL_STAGES = (1u << platform::GL_STATE_STAGES) - 1;

struct RenderGroup {
    D3DRENDERSTATETYPE myState;
    std::uint32_t myGroup;
};

// The render states that reach GL and their groups; the rest have no
// effect on what this layer draws.
const RenderGroup locRenderGroups[] = {
    {D3DRS_ZENABLE, DIRTY_DEPTH},
    {D3DRS_ZWRITEENABLE, DIRTY_DEPTH},
    {D3DRS_ZFUNC, DIRTY_DEPTH},
    {D3DRS_FILLMODE, DIRTY_RASTER},
    {D3DRS_CULLMODE, DIRTY_RASTER},
    {D3DRS_ALPHABLENDENABLE, DIRTY_BLEND},
    {D3DRS_SRCBLEND, DIRTY_BLEND},
    {D3DRS_DESTBLEND, DIRTY_BLEND},
    {D3DRS_BLENDOP, DIRTY_BLEND},
    {D3DRS_COLORWRITEENABLE, DIRTY_BLEND},
    {D3DRS_ALPHATESTENABLE, DIRTY_CONSTANTS},
    {D3DRS_ALPHAFUNC, DIRTY_CONSTANTS},
    {D3DRS_ALPHAREF, DIRTY_CONSTANTS},
    {D3DRS_TEXTUREFACTOR, DIRTY_CONSTANTS},
};

// Turns the list into a table indexed by render state. The array starts zeroed, so a state that is
// not listed has group 0, and changing it marks nothing dirty.
std::array<std::uint32_t, D3D_RENDERSTATE_COUNT> groupsOfRenderStates() {
    std::array<std::uint32_t, D3D_RENDERSTATE_COUNT> groups{};
    for (const RenderGroup& g : locRenderGroups) {
        groups[g.myState] = g.myGroup;
    }
    return groups;
}

// Must stay below locRenderGroups, which it reads while it is being initialised.
const std::array<std::uint32_t, D3D_RENDERSTATE_COUNT> locRenderGroupOf = groupsOfRenderStates();

// Compares the buffer by pointer, so two buffers with equal contents still count as different
// streams.
bool sameStream(const platform::GlStream& a, const platform::GlStream& b) {
    return a.myBuffer == b.myBuffer && a.myOffset == b.myOffset && a.myStride == b.myStride;
}

// Formats whose alpha reads as 1.
bool opaqueFormat(D3DFORMAT format) {
    // A format the table does not know counts as having alpha, which selects the ordinary blend
    // factors.
    const platform::GlFormat* f = platform::GlFormat::find(format);
    return f && f->myOpaque;
}

}  // namespace

namespace platform {

void glDeviceForget(GlDevice* device, const void* resource) {
    device->forget(resource);
}

void glDeviceAddRef(GlDevice* device) {
    device->AddRef();
}

void glDeviceRelease(GlDevice* device) {
    device->Release();
}

GlDevice* GlDevice::create(Window* window, DWORD behaviourFlags, D3DPRESENT_PARAMETERS& params) {
    // SDL also makes the new context current, which the version query below depends on.
    SDL_GLContext context = SDL_GL_CreateContext(window->sdl());
    if (!context) {
        core::logMessage("ERROR: %s(): %s", "platform::GlDevice::create", SDL_GetError());
        return nullptr;
    }
    // epoxy reports the version as major times ten plus minor, so 33 stands for 3.3. No device
    // exists yet at this point, so the context has to be deleted by hand on failure.
    if (epoxy_gl_version() < 33) {
        core::logMessage("ERROR: %s(): %s %d", "platform::GlDevice::create", "OpenGL 3.3 needed, got",
                         epoxy_gl_version());
        SDL_GL_DeleteContext(context);
        return nullptr;
    }
    // From here the device owns the context, and its destructor deletes it. That is why the
    // failure path below goes through Release() and does not delete the context itself.
    GlDevice* device = new GlDevice(window, context, behaviourFlags);
    core::logMessage("%s(): %s | %s", "platform::GlDevice::create",
                     reinterpret_cast<const char*>(glGetString(GL_VERSION)),
                     reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    const HRESULT hr = device->_apply(params);
    if (FAILED(hr)) {
        device->Release();
        return nullptr;
    }
    // Stored after _apply(), which has replaced zero sizes, an unknown format and a zero buffer
    // count with the values really used. Present() relies on these sizes for its copy.
    device->myParams = params;
    return device;
}

GlDevice::GlDevice(Window* window, void* context, DWORD behaviourFlags)
    : myWindow(window),
      myContext(context),
      myBehaviourFlags(behaviourFlags),
      myBackSurface(nullptr, this),
      myTarget(&myBackSurface) {
    myWindow->attachDevice();
    // All the GL calls below act on the current context, so this has to come before them.
    _makeCurrent();
    // Synchronous output makes GL call _debugOutput() on the calling thread, inside the call that
    // caused the message. The error counter therefore needs no lock, and a breakpoint there shows
    // the guilty call on the stack.
    if (epoxy_gl_version() >= 43 || epoxy_has_gl_extension("GL_KHR_debug")) {
        glEnable(GL_DEBUG_OUTPUT);
        glEnable(GL_DEBUG_OUTPUT_SYNCHRONOUS);
        glDebugMessageCallback(reinterpret_cast<GLDEBUGPROC>(&GlDevice::_debugOutput), this);
    }
    // The core profile needs a bound vertex array for any draw; one serves
    // every draw, its attributes re-pointed when the layout changes.
    GLuint vao = 0;
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    GLint units = 0;
    glGetIntegerv(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, &units);
    // Units are numbered from 0 to units - 1, so the parking unit exists only if the count is
    // greater than its number.
    if (units <= static_cast<GLint>(PARKING_UNIT)) {
        core::logMessage("ERROR: %s(): %s %d", "platform::GlDevice", "too few texture units:", units);
    }
    // Makes the parking unit active, so the texture bindings made further down in this constructor
    // do not land on a unit that draws sample from.
    _forgetBindings();
    myFixed.create();
    // One sampler object for each stage. A bound sampler object overrides the filter and wrap
    // settings stored in the texture, which lets one texture be used with different settings on
    // two stages, as Direct3D allows.
    glGenSamplers(static_cast<GLsizei>(GL_STATE_STAGES), mySamplers);
    glGenBuffers(1, &myStreamVertices.myName);
    glGenBuffers(1, &myStreamIndices.myName);
    // The texel behind both black textures. _applyTextures() binds them where a stage has no
    // texture of that kind, and the alpha of 0xFF makes the result opaque.
    const std::uint8_t black[4] = {0, 0, 0, 0xFF};
    glGenTextures(1, &myBlack2D);
    glBindTexture(GL_TEXTURE_2D, myBlack2D);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, black);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glGenTextures(1, &myBlack3D);
    glBindTexture(GL_TEXTURE_3D, myBlack3D);
    glTexImage3D(GL_TEXTURE_3D, 0, GL_RGBA8, 1, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, black);
    glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_MAX_LEVEL, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindTexture(GL_TEXTURE_3D, 0);
}

GlDevice::~GlDevice() {
    // The deletions below act on whichever context is current, and another one may be by now.
    _makeCurrent();
    myFixed.destroy();
    glDeleteSamplers(static_cast<GLsizei>(GL_STATE_STAGES), mySamplers);
    glDeleteBuffers(1, &myStreamVertices.myName);
    glDeleteBuffers(1, &myStreamIndices.myName);
    glDeleteTextures(1, &myBlack2D);
    glDeleteTextures(1, &myBlack3D);
    // The callback holds a pointer to this device, so it is taken off before the device goes away.
    if (epoxy_gl_version() >= 43 || epoxy_has_gl_extension("GL_KHR_debug")) {
        glDebugMessageCallback(nullptr, nullptr);
    }
    // GL ignores the name 0 in deletions, so this also works for a device whose _apply() failed
    // before the back buffer was made.
    glDeleteFramebuffers(1, &myBackBuffer);
    glDeleteRenderbuffers(1, &myBackColour);
    glDeleteRenderbuffers(1, &myBackDepth);
    // Comes after all GL deletions, since none of them can run without the context. The vertex
    // array has no deletion of its own and goes with the context.
    SDL_GL_DeleteContext(static_cast<SDL_GLContext>(myContext));
    myWindow->detachDevice();
}

ULONG GlDevice::AddRef() {
    return ++myRefs;
}

ULONG GlDevice::Release() {
    // The count is copied out because myRefs no longer exists once the object has deleted itself.
    const ULONG left = --myRefs;
    if (left == 0) {
        delete this;
    }
    return left;
}

void GlDevice::_makeCurrent() {
    SDL_GL_MakeCurrent(myWindow->sdl(), static_cast<SDL_GLContext>(myContext));
}

void GlDevice::_checkGl(const char* where) {
    // GL may hold several error flags, and each glGetError() returns and clears one. Looping until
    // none is left keeps an old error from being blamed on the next caller. An error found here
    // may also stem from an earlier call that did not check.
    for (GLenum e = glGetError(); e != GL_NO_ERROR; e = glGetError()) {
        ++myGlErrors;
        core::logMessage("ERROR: %s(): %s", where, glErrorName(e));
    }
}

// Shared by create() and Reset(). The parameters are read and written: on return they hold the
// size, format and buffer count really used, as Direct3D promises its callers. On failure some of
// them may already have been changed.
HRESULT GlDevice::_apply(D3DPRESENT_PARAMETERS& params) {
    _makeCurrent();
    const bool fullscreen = !params.Windowed;
    if (fullscreen != myWindow->fullscreen() && !myWindow->setFullscreen(fullscreen)) {
        return D3DERR_INVALIDCALL;
    }
    // A zero width or height takes the window's own, each by itself. With an 800x600 client area,
    // 0x0 becomes 800x600 and the window is left alone, while 1024x768 resizes the window to
    // match.
    if (!fullscreen) {
        int w = 0;
        int h = 0;
        myWindow->clientSize(w, h);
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
        // Fullscreen uses the desktop's size whatever the caller asked for. If the query fails,
        // the caller's size stands, and _makeBackBuffer() turns it down if it is empty.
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
    // A driver may refuse the interval. That is logged and the device carries on, since it affects
    // pacing and not what is drawn.
    if (SDL_GL_SetSwapInterval(mySwapInterval) != 0) {
        core::logMessage("%s(): %s %d: %s", "platform::GlDevice::_apply", "swap interval", mySwapInterval,
                         SDL_GetError());
    }
    if (!_makeBackBuffer(params.BackBufferWidth, params.BackBufferHeight, params.BackBufferFormat)) {
        return D3DERR_INVALIDCALL;
    }
    // Follows the back buffer because it takes the viewport's size from the current target.
    _fullViewport();
    _checkGl("platform::GlDevice::_apply");
    return S_OK;
}

bool GlDevice::_makeBackBuffer(UINT width, UINT height, D3DFORMAT format) {
    if (width == 0 || height == 0) {
        core::logMessage("ERROR: %s(): %s", "platform::GlDevice::_makeBackBuffer", "empty back buffer");
        return false;
    }
    // The three names are made once. Later calls from Reset() keep them and give the renderbuffers
    // new storage, so the framebuffer name handed to myBackSurface stays the same.
    if (!myBackBuffer) {
        glGenFramebuffers(1, &myBackBuffer);
        glGenRenderbuffers(1, &myBackColour);
        glGenRenderbuffers(1, &myBackDepth);
    }
    const GLsizei w = static_cast<GLsizei>(width);
    const GLsizei h = static_cast<GLsizei>(height);
    glBindRenderbuffer(GL_RENDERBUFFER, myBackColour);
    // The storage has alpha whichever format was asked for. The format recorded in myBackSurface
    // is what _applyState() consults when it chooses between the two blend tables.
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
    glBindRenderbuffer(GL_RENDERBUFFER, myBackDepth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    // The framebuffer stays bound on return, for reading and drawing. That suits a new device,
    // whose target is the back buffer; Reset() binds its target again itself.
    glBindFramebuffer(GL_FRAMEBUFFER, myBackBuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, myBackColour);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, myBackDepth);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        core::logMessage("ERROR: %s(): %s %ux%u", "platform::GlDevice::_makeBackBuffer", "incomplete", width, height);
        return false;
    }
    // Only an A8R8G8B8 back buffer keeps the alpha that draws write.
    myBackSurface.set(myBackBuffer, width, height, format == D3DFMT_A8R8G8B8 ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8,
                      D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT);
    return true;
}

HRESULT GlDevice::TestCooperativeLevel() {
    // Each call uses up one of the passes set by forceLost(). After forceLost(2), two calls answer
    // D3DERR_DEVICELOST and later ones D3DERR_DEVICENOTRESET, until a Reset() succeeds.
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
    // While passes remain the device cannot be reset yet. The caller has to keep polling
    // TestCooperativeLevel(), as that is what counts them down.
    if (myLostPasses > 0) {
        return D3DERR_DEVICELOST;
    }
    if (myInScene) {
        return D3DERR_INVALIDCALL;
    }
    // On failure myParams and myLost keep their old values, so a lost device stays lost and the
    // caller can try again.
    const HRESULT hr = _apply(*params);
    if (FAILED(hr)) {
        return hr;
    }
    myParams = *params;
    myLost = false;
    // A reset returns the device to its default state and target.
    const GlState defaults;
    // Goes through setState() and does not assign myState directly, so that just the groups that
    // differ from the defaults are marked for GL.
    setState(defaults);
    myTarget = &myBackSurface;
    myTargetOwner = nullptr;
    _bindTarget();
    _targetChanged();
    // The call inside _apply() measured the target of that moment, which may have been a texture,
    // and setState() has since overwritten the viewport. This one measures the back buffer, so it
    // must follow the change of myTarget.
    _fullViewport();
    return S_OK;
}

HRESULT GlDevice::Present(const RECT*, const RECT*, HWND, const void*) {
    if (myLost) {
        return D3DERR_DEVICELOST;
    }
    _makeCurrent();
    // Read before the swap, so the captured frame is the one now being presented.
    if (myCapture) {
        readBackBuffer(myLastFrame, myLastFrameWidth, myLastFrameHeight);
    }
    int drawableWidth = 0;
    int drawableHeight = 0;
    // The drawable may differ from the back buffer in size, on high-density displays for instance.
    // The copy below stretches to fit it.
    SDL_GL_GetDrawableSize(myWindow->sdl(), &drawableWidth, &drawableHeight);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, myBackBuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // The scissor test clips framebuffer copies as well, so it has to be off for the whole frame
    // to arrive.
    glDisable(GL_SCISSOR_TEST);
    glBlitFramebuffer(0, 0, static_cast<GLint>(myParams.BackBufferWidth), static_cast<GLint>(myParams.BackBufferHeight),
                      0, 0, drawableWidth, drawableHeight, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    SDL_GL_SwapWindow(myWindow->sdl());
    // The copy left the window's framebuffer bound for drawing. Without this, the next draw or
    // clear would go to the window and miss the target.
    _bindTarget();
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

HRESULT GlDevice::Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR colour, float z, DWORD stencil) {
    if ((flags & (D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) == 0) {
        return D3DERR_INVALIDCALL;
    }
    _makeCurrent();
    GLbitfield bits = 0;
    if (flags & D3DCLEAR_TARGET) {
        bits |= GL_COLOR_BUFFER_BIT;
        // The colour is packed as ARGB, while GL takes red, green, blue and alpha as fractions.
        // 0x80FF0000 becomes 1.0, 0, 0 and about 0.5.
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
    if (count > 0 && rects) {
        glEnable(GL_SCISSOR_TEST);
        const LONG height = static_cast<LONG>(myTarget->height());
        for (DWORD i = 0; i < count; ++i) {
            const D3DRECT& r = rects[i];
            // Empty or inverted rectangles are skipped; a negative width or height would be a GL
            // error.
            if (r.x2 <= r.x1 || r.y2 <= r.y1) {
                continue;
            }
            // GL counts rows from the bottom, Direct3D from the top. On a back buffer 600 high,
            // rows 10 to 30 start at 600 - 30 = 570 with a height of 20. Off-screen targets are
            // stored top row first, so there y1 is used as it is.
            glScissor(r.x1, myTarget->offscreen() ? r.y1 : height - r.y2, r.x2 - r.x1, r.y2 - r.y1);
            glClear(bits);
        }
    } else {
        glDisable(GL_SCISSOR_TEST);
        glClear(bits);
    }
    // Draws never set a scissor of their own, so a test left on would cut them to the last
    // rectangle.
    glDisable(GL_SCISSOR_TEST);
    // The masks forced on above belong to these groups.
    myDirty |= DIRTY_BLEND | DIRTY_DEPTH;
    _checkGl("platform::GlDevice::Clear");
    return S_OK;
}

HRESULT GlDevice::BeginScene() {
    if (myInScene) {
        return D3DERR_INVALIDCALL;
    }
    // Asked for after the check above, so a call that is refused anyway does not reach it. A
    // failure here leaves myInScene false, and a following EndScene() is then refused too.
    const HRESULT injected = takeInjectedFailure(FailingCall::BEGIN_SCENE);
    if (FAILED(injected)) {
        return injected;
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
    // A negative count is treated as 0, which makes the device ready for Reset() at once.
    myLostPasses = passes > 0 ? passes : 0;
}

bool GlDevice::readBackBuffer(std::vector<std::uint8_t>& rgba, int& width, int& height) {
    return readSurface(&myBackSurface, rgba, width, height);
}

bool GlDevice::readSurface(IDirect3DSurface9* surface, std::vector<std::uint8_t>& rgba, int& width, int& height) {
    if (!surface) {
        return false;
    }
    // The surface must be one made by this layer: the cast is not checked. Width and height are
    // written even when the function goes on to return false for an empty surface.
    GlSurface* s = static_cast<GlSurface*>(surface);
    _makeCurrent();
    width = static_cast<int>(s->width());
    height = static_cast<int>(s->height());
    if (width <= 0 || height <= 0) {
        return false;
    }
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> flipped(row * static_cast<std::size_t>(height));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, s->framebuffer());
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
    // Just the read binding was changed, so just that one goes back to the target.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, myTarget->framebuffer());
    // GL rows run bottom up; an off-screen target is drawn flipped already.
    rgba.resize(flipped.size());
    for (int y = 0; y < height; ++y) {
        // In a back buffer 4 rows high, output row 0 comes from GL row 3. For an off-screen
        // surface it comes from row 0.
        const int from = s->offscreen() ? y : height - 1 - y;
        std::memcpy(&rgba[static_cast<std::size_t>(y) * row], &flipped[static_cast<std::size_t>(from) * row], row);
    }
    _checkGl("platform::GlDevice::readBackBuffer");
    return true;
}

bool GlDevice::saveBackBufferPng(const char* path) {
    std::vector<std::uint8_t> rgba;
    int w = 0;
    int h = 0;
    return readBackBuffer(rgba, w, h) && writePng(path, w, h, rgba.data());
}

}  // namespace platform

namespace platform {

void GlDevice::_debugOutput(unsigned source, unsigned type, unsigned, unsigned severity, int, const char* message,
                            const void* self) {
    // Effect compile errors come back to the caller as text.
    if (source == GL_DEBUG_SOURCE_SHADER_COMPILER ||
        (type != GL_DEBUG_TYPE_ERROR && severity != GL_DEBUG_SEVERITY_HIGH)) {
        return;
    }
    // The constructor registered this device as the callback's user pointer; GL hands it back as
    // const.
    GlDevice* device = const_cast<GlDevice*>(static_cast<const GlDevice*>(self));
    ++device->myGlErrors;
    core::logMessage("ERROR: %s(): %s", "platform::GlDevice", message);
}

// Must be called when a resource goes away, because the state, the recorded blocks and the binding
// cache all refer to it by pointer. Each of them is cleared in turn, and the target goes first.
void GlDevice::forget(const void* resource) {
    // A target texture that goes leaves the back buffer as the target.
    // (The surface itself may be gone already: only its owner is compared.)
    if (myTargetOwner && myTargetOwner == resource) {
        myTarget = &myBackSurface;
        myTargetOwner = nullptr;
        _bindTarget();
        _targetChanged();
        _fullViewport();
    }
    // Works on a copy so that setState() can see what changed and mark it. Clearing myState in
    // place would leave GL set up for the resource that is gone.
    GlState after = myState;
    after.forget(resource);
    setState(after);
    // A recorded block would otherwise bring the dead pointer back when it is applied.
    for (GlStateBlock* b : myBlocks) {
        b->state().forget(resource);
    }
    // GL unbinds a deleted texture from every unit, and its name may come
    // back with the next texture.
    for (unsigned u = 0; u < GL_STATE_STAGES; ++u) {
        for (Binding* b : {&myBound.my2D[u], &myBound.my3D[u]}) {
            if (b->myOwner == resource) {
                *b = {};
                // A unit's number is not always its stage's: under the fixed-function program the
                // volume of stage 0 sits on VOLUME_UNIT. Marking all stages covers both
                // arrangements.
                myDirtyTextures = ALL_STAGES;
            }
        }
    }
}

void GlDevice::_attachBlock(GlStateBlock* block) {
    // The list lets forget() and programDeleted() reach the state each block has recorded, so a
    // block must be detached before it is destroyed.
    myBlocks.push_back(block);
}

void GlDevice::_detachBlock(GlStateBlock* block) {
    for (std::size_t i = 0; i < myBlocks.size(); ++i) {
        if (myBlocks[i] == block) {
            myBlocks.erase(myBlocks.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
    }
}

// Replaces the whole state at once and marks what differs, group by group. The comparisons need
// the old values, so the assignment has to stay last.
void GlDevice::setState(const GlState& state) {
    for (DWORD i = 0; i < D3D_RENDERSTATE_COUNT; ++i) {
        if (myState.myRender[i] != state.myRender[i]) {
            myDirty |= locRenderGroupOf[i];
        }
    }
    // The fixed-function program reads stage 0 only.
    if (std::memcmp(myState.myStage[0], state.myStage[0], sizeof state.myStage[0]) != 0) {
        myDirty |= DIRTY_CONSTANTS;
    }
    for (DWORD s = 0; s < GL_STATE_STAGES; ++s) {
        if (std::memcmp(myState.mySampler[s], state.mySampler[s], sizeof state.mySampler[s]) != 0) {
            myDirtySamplers |= 1u << s;
        }
        if (myState.myTexture[s] != state.myTexture[s]) {
            myDirtyTextures |= 1u << s;
            if (s == 0) {
                myDirty |= DIRTY_CONSTANTS;
            }
        }
    }
    bool layout = myState.myDeclaration != state.myDeclaration || myState.myFvf != state.myFvf;
    for (DWORD s = 0; s < GL_STATE_STREAMS && !layout; ++s) {
        layout = !sameStream(myState.myStreams[s], state.myStreams[s]);
    }
    // Keeps a change of layout that is still waiting for a draw, even when this state brings no
    // new one.
    myLayoutDirty = myLayoutDirty || layout;
    if (std::memcmp(&myState.myViewport, &state.myViewport, sizeof state.myViewport) != 0) {
        // The viewport is also handed to the programs as a uniform, by way of targetTransform(),
        // so the constants go stale with it.
        myDirty |= DIRTY_VIEWPORT | DIRTY_CONSTANTS;
    }
    if (myState.myProgram != state.myProgram) {
        myDirty |= DIRTY_PROGRAM;
    }
    myState = state;
}

// Records the program for later draws without touching GL; 0 selects the fixed-function program.
// bindProgram() is the counterpart that binds at once, for work such as setting uniforms.
void GlDevice::useProgram(unsigned program) {
    if (myState.myProgram != program) {
        myState.myProgram = program;
        myDirty |= DIRTY_PROGRAM;
    }
}

void GlDevice::bindProgram(unsigned program) {
    if (myBound.myProgram != program) {
        glUseProgram(program);
        myBound.myProgram = program;
        // What is bound may now differ from the program in myState. The mark makes the next draw
        // bind its own program again.
        myDirty |= DIRTY_PROGRAM;
    }
}

void GlDevice::programLinked(unsigned program) {
    ProgramUniforms u;
    u.myProgram = program;
    // GL gives -1 for a uniform that the program lacks or does not use, and _applyState() then
    // skips sending it.
    u.myTarget = glGetUniformLocation(program, "dwek_Target");
    u.myFlip = glGetUniformLocation(program, "dwek_Flip");
    myPrograms.push_back(u);
    myDirty |= DIRTY_PROGRAM;
}

void GlDevice::programDeleted(unsigned program) {
    for (std::size_t i = 0; i < myPrograms.size(); ++i) {
        if (myPrograms[i].myProgram == program) {
            myPrograms.erase(myPrograms.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
    }
    // Draws fall back to the fixed-function program, as they must not use a deleted name.
    if (myState.myProgram == program) {
        useProgram(0);
    }
    for (GlStateBlock* b : myBlocks) {
        if (b->state().myProgram == program) {
            b->state().myProgram = 0;
        }
    }
    // The name may come back with the next program.
    if (myBound.myProgram == program) {
        myBound.myProgram = UNKNOWN_NAME;
    }
    // Erasing moved the later entries of myPrograms down by one, so the index kept in
    // myAppliedUniforms may point at the wrong program. Forgetting the applied program makes
    // _applyState() search for the index again.
    myAppliedProgram = UNKNOWN_NAME;
    myDirty |= DIRTY_PROGRAM;
}

void GlDevice::finish() {
    _makeCurrent();
    glFinish();
}

void GlDevice::glStateChanged() {
    // For use after code outside the device has changed GL state. The bindings are forgotten and
    // all groups marked, so the next draw sends everything afresh, whatever GL holds by then.
    _forgetBindings();
    myDirty = ~0u;
    myDirtySamplers = ALL_STAGES;
    myLayoutDirty = true;
}

void GlDevice::_forgetBindings() {
    // No real program or sampler should match this value, so the next bind of each reaches GL.
    myBound.myProgram = UNKNOWN_NAME;
    for (unsigned u = 0; u < GL_STATE_STAGES; ++u) {
        myBound.my2D[u] = {};
        myBound.my3D[u] = {};
        myBound.mySampler[u] = UNKNOWN_NAME;
    }
    myDirty |= DIRTY_PROGRAM;
    myDirtyTextures = ALL_STAGES;
    // Code outside the draw path binds on the active unit.
    glActiveTexture(GL_TEXTURE0 + PARKING_UNIT);
    myBound.myActiveUnit = PARKING_UNIT;
}

void GlDevice::_activeUnit(unsigned unit) {
    if (myBound.myActiveUnit != unit) {
        glActiveTexture(GL_TEXTURE0 + unit);
        myBound.myActiveUnit = unit;
    }
}

void GlDevice::_bindTexture(unsigned unit, bool volume, unsigned name, const void* owner) {
    // GL keeps separate 2D and 3D bindings on each unit, so each kind has its own cache entry. The
    // owner is stored with the name to let forget() find the entry when the texture goes.
    Binding& bound = volume ? myBound.my3D[unit] : myBound.my2D[unit];
    if (bound.myName != name) {
        // A texture bind acts on the active unit, so the unit has to be chosen first.
        _activeUnit(unit);
        glBindTexture(volume ? GL_TEXTURE_3D : GL_TEXTURE_2D, name);
        bound = {name, owner};
    }
}

void GlDevice::_bindSampler(unsigned unit, unsigned sampler) {
    if (myBound.mySampler[unit] != sampler) {
        glBindSampler(unit, sampler);
        myBound.mySampler[unit] = sampler;
    }
}

void GlDevice::targetTransform(float target[4], float& flip) const {
    target[0] = static_cast<float>(myState.myViewport.X);
    target[1] = static_cast<float>(myState.myViewport.Y);
    target[2] = static_cast<float>(myState.myViewport.Width);
    target[3] = static_cast<float>(myState.myViewport.Height);
    // An off-screen target is drawn upside down in GL's terms, which stores its top row first, as
    // Direct3D textures are. readSurface(), Clear() and the viewport in _applyState() count on
    // this and leave its rows unflipped.
    flip = myTarget->offscreen() ? -1.0f : 1.0f;
}

void GlDevice::_bindTarget() {
    glBindFramebuffer(GL_FRAMEBUFFER, myTarget->framebuffer());
}

void GlDevice::_targetChanged() {
    myDirty |= DIRTY_TARGET;
}

void GlDevice::_fullViewport() {
    myState.myViewport = {0, 0, myTarget->width(), myTarget->height(), 0.0f, 1.0f};
    // Marks the groups without comparing, since the height of the target also enters GL's viewport
    // position and may have changed while the viewport did not.
    myDirty |= DIRTY_VIEWPORT | DIRTY_CONSTANTS;
}

HRESULT GlDevice::CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                IDirect3DTexture9** texture, void**) {
    if (!texture) {
        return D3DERR_INVALIDCALL;
    }
    _makeCurrent();
    *texture = GlTexture::create(this, width, height, levels, usage, format, pool);
    _checkGl("platform::GlDevice::CreateTexture");
    return *texture ? S_OK : D3DERR_INVALIDCALL;
}

HRESULT GlDevice::CreateVolumeTexture(UINT width, UINT height, UINT depth, UINT levels, DWORD usage, D3DFORMAT format,
                                      D3DPOOL pool, IDirect3DVolumeTexture9** texture, void**) {
    if (!texture) {
        return D3DERR_INVALIDCALL;
    }
    *texture = nullptr;
    // The output is cleared before this, so a caller that ignores the error finds null and not a
    // stale pointer.
    const HRESULT injected = takeInjectedFailure(FailingCall::CREATE_VOLUME_TEXTURE);
    if (FAILED(injected)) {
        return injected;
    }
    _makeCurrent();
    *texture = GlVolumeTexture::create(this, width, height, depth, levels, usage, format, pool);
    _checkGl("platform::GlDevice::CreateVolumeTexture");
    return *texture ? S_OK : D3DERR_INVALIDCALL;
}

HRESULT GlDevice::CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool, IDirect3DVertexBuffer9** buffer,
                                     void**) {
    if (!buffer) {
        return D3DERR_INVALIDCALL;
    }
    _makeCurrent();
    *buffer = GlVertexBuffer::create(this, length, usage, fvf, pool);
    _checkGl("platform::GlDevice::CreateVertexBuffer");
    return *buffer ? S_OK : D3DERR_INVALIDCALL;
}

HRESULT GlDevice::CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                    IDirect3DIndexBuffer9** buffer, void**) {
    if (!buffer) {
        return D3DERR_INVALIDCALL;
    }
    _makeCurrent();
    *buffer = GlIndexBuffer::create(this, length, usage, format, pool);
    _checkGl("platform::GlDevice::CreateIndexBuffer");
    return *buffer ? S_OK : D3DERR_INVALIDCALL;
}

HRESULT GlDevice::CreateVertexDeclaration(const D3DVERTEXELEMENT9* elements,
                                          IDirect3DVertexDeclaration9** declaration) {
    if (!declaration) {
        return D3DERR_INVALIDCALL;
    }
    *declaration = GlVertexDeclaration::create(this, elements);
    return *declaration ? S_OK : D3DERR_INVALIDCALL;
}

HRESULT GlDevice::CreateStateBlock(D3DSTATEBLOCKTYPE type, IDirect3DStateBlock9** block) {
    // Blocks that record just pixel or vertex state are not supported and are refused. A new block
    // is handed the state as it stands at this moment.
    if (!block || type != D3DSBT_ALL) {
        return D3DERR_INVALIDCALL;
    }
    *block = new GlStateBlock(this, myState);
    return S_OK;
}

HRESULT GlDevice::SetRenderTarget(DWORD index, IDirect3DSurface9* surface) {
    if (index != 0 || !surface) {
        return D3DERR_INVALIDCALL;
    }
    _makeCurrent();
    myTarget = static_cast<GlSurface*>(surface);
    // Kept apart from the surface because forget() may run when the surface is already gone and
    // its owner can no longer be asked.
    myTargetOwner = myTarget->owner();
    _bindTarget();
    _targetChanged();
    // Direct3D resets the viewport to the full target when the target changes, so a caller that
    // wants a smaller one has to set it afterwards.
    _fullViewport();
    return S_OK;
}

HRESULT GlDevice::GetRenderTarget(DWORD index, IDirect3DSurface9** surface) {
    if (index != 0 || !surface) {
        return D3DERR_INVALIDCALL;
    }
    const HRESULT injected = takeInjectedFailure(FailingCall::GET_RENDER_TARGET);
    if (FAILED(injected)) {
        *surface = nullptr;
        return injected;
    }
    // The caller receives a reference of its own and must release it, as usual with COM getters.
    myTarget->AddRef();
    *surface = myTarget;
    return S_OK;
}

HRESULT GlDevice::SetViewport(const D3DVIEWPORT9* viewport) {
    // The viewport has to lie inside the target. On a target 800 wide, X 700 with Width 100 is
    // accepted and Width 101 is refused.
    if (!viewport || viewport->Width == 0 || viewport->Height == 0 ||
        viewport->X + viewport->Width > myTarget->width() || viewport->Y + viewport->Height > myTarget->height()) {
        return D3DERR_INVALIDCALL;
    }
    myState.myViewport = *viewport;
    myDirty |= DIRTY_VIEWPORT | DIRTY_CONSTANTS;
    return S_OK;
}

HRESULT GlDevice::GetViewport(D3DVIEWPORT9* viewport) {
    if (!viewport) {
        return D3DERR_INVALIDCALL;
    }
    *viewport = myState.myViewport;
    return S_OK;
}

HRESULT GlDevice::SetRenderState(D3DRENDERSTATETYPE state, DWORD value) {
    if (state >= D3D_RENDERSTATE_COUNT) {
        return D3DERR_INVALIDCALL;
    }
    // Setting the same value again costs no GL work at the next draw. States that do not reach GL
    // are stored as well, so GetRenderState() returns them.
    if (myState.myRender[state] != value) {
        myState.myRender[state] = value;
        myDirty |= locRenderGroupOf[state];
    }
    return S_OK;
}

HRESULT GlDevice::GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) {
    if (state >= D3D_RENDERSTATE_COUNT || !value) {
        return D3DERR_INVALIDCALL;
    }
    *value = myState.myRender[state];
    return S_OK;
}

HRESULT GlDevice::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) {
    if (stage >= GL_STATE_STAGES || type >= D3D_TEXTURESTAGESTATE_COUNT) {
        return D3DERR_INVALIDCALL;
    }
    if (myState.myStage[stage][type] != value) {
        myState.myStage[stage][type] = value;
        // The fixed-function program reads stage 0 only.
        if (stage == 0) {
            myDirty |= DIRTY_CONSTANTS;
        }
    }
    return S_OK;
}

HRESULT GlDevice::GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value) {
    if (stage >= GL_STATE_STAGES || type >= D3D_TEXTURESTAGESTATE_COUNT || !value) {
        return D3DERR_INVALIDCALL;
    }
    *value = myState.myStage[stage][type];
    return S_OK;
}

HRESULT GlDevice::SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) {
    if (sampler >= GL_STATE_STAGES || type >= D3D_SAMPLERSTATE_COUNT) {
        return D3DERR_INVALIDCALL;
    }
    if (myState.mySampler[sampler][type] != value) {
        myState.mySampler[sampler][type] = value;
        myDirtySamplers |= 1u << sampler;
    }
    return S_OK;
}

HRESULT GlDevice::GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value) {
    if (sampler >= GL_STATE_STAGES || type >= D3D_SAMPLERSTATE_COUNT || !value) {
        return D3DERR_INVALIDCALL;
    }
    *value = myState.mySampler[sampler][type];
    return S_OK;
}

HRESULT GlDevice::SetTexture(DWORD stage, IDirect3DBaseTexture9* texture) {
    if (stage >= GL_STATE_STAGES) {
        return D3DERR_INVALIDCALL;
    }
    if (myState.myTexture[stage] != texture) {
        myState.myTexture[stage] = texture;
        myDirtyTextures |= 1u << stage;
        // Stage 0's kind of texture is a fixed-function uniform.
        if (stage == 0) {
            myDirty |= DIRTY_CONSTANTS;
        }
    }
    return S_OK;
}

HRESULT GlDevice::SetVertexDeclaration(IDirect3DVertexDeclaration9* declaration) {
    // A declaration and an FVF exclude each other: setting one clears the other here and in
    // SetFVF(), and the layout is worked out from whichever is left.
    if (myState.myDeclaration != declaration || myState.myFvf != 0) {
        myState.myDeclaration = declaration;
        myState.myFvf = 0;
        myLayoutDirty = true;
    }
    return S_OK;
}

HRESULT GlDevice::SetFVF(DWORD fvf) {
    // An FVF that yields no elements is refused before anything changes. 0 is let through and
    // clears both kinds of layout, after which draws are refused until one is set.
    if (fvf != 0 && GlVertexDeclaration::elementsOfFvf(fvf).empty()) {
        return D3DERR_INVALIDCALL;
    }
    if (myState.myFvf != fvf || myState.myDeclaration) {
        myState.myFvf = fvf;
        myState.myDeclaration = nullptr;
        myLayoutDirty = true;
    }
    return S_OK;
}

HRESULT GlDevice::SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offset, UINT stride) {
    if (stream >= GL_STATE_STREAMS) {
        return D3DERR_INVALIDCALL;
    }
    GlStream& s = myState.myStreams[stream];
    if (s.myBuffer != buffer || s.myOffset != offset || s.myStride != stride) {
        s = {buffer, offset, stride};
        myLayoutDirty = true;
    }
    return S_OK;
}

HRESULT GlDevice::SetIndices(IDirect3DIndexBuffer9* indices) {
    // Needs no dirty bit, because DrawIndexedPrimitive() binds its index buffer at each draw.
    myState.myIndices = indices;
    return S_OK;
}

void GlDevice::_applyState() {
    const DWORD* rs = myState.myRender;
    // A snapshot for the first four groups. The program and constants groups are read from myDirty
    // itself further down, because the steps in between can still add to them.
    const std::uint32_t dirty = myDirty;
    if (dirty & DIRTY_VIEWPORT) {
        const D3DVIEWPORT9& vp = myState.myViewport;
        // GL measures the viewport from the bottom edge. On a back buffer 600 high, Y 100 with
        // Height 200 gives 600 - 300 = 300.
        const GLint vy = myTarget->offscreen()
                             ? static_cast<GLint>(vp.Y)
                             : static_cast<GLint>(myTarget->height()) - static_cast<GLint>(vp.Y + vp.Height);
        glViewport(static_cast<GLint>(vp.X), vy, static_cast<GLsizei>(vp.Width), static_cast<GLsizei>(vp.Height));
        glDepthRange(static_cast<double>(vp.MinZ), static_cast<double>(vp.MaxZ));
    }
    if (dirty & DIRTY_DEPTH) {
        if (rs[D3DRS_ZENABLE] != D3DZB_FALSE) {
            glEnable(GL_DEPTH_TEST);
        } else {
            glDisable(GL_DEPTH_TEST);
        }
        glDepthFunc(mapped(locCompare, rs[D3DRS_ZFUNC]));
        glDepthMask(rs[D3DRS_ZWRITEENABLE] ? GL_TRUE : GL_FALSE);
    }
    if (dirty & DIRTY_BLEND) {
        if (rs[D3DRS_ALPHABLENDENABLE]) {
            glEnable(GL_BLEND);
        } else {
            glDisable(GL_BLEND);
        }
        if (opaqueFormat(myTarget->format())) {
            glBlendFunc(mapped(locBlendOpaqueTarget, rs[D3DRS_SRCBLEND]),
                        mapped(locBlendOpaqueTarget, rs[D3DRS_DESTBLEND]));
        } else {
            glBlendFunc(mapped(locBlend, rs[D3DRS_SRCBLEND]), mapped(locBlend, rs[D3DRS_DESTBLEND]));
        }
        glBlendEquation(mapped(locBlendOp, rs[D3DRS_BLENDOP]));
        const DWORD mask = rs[D3DRS_COLORWRITEENABLE];
        // Direct3D's mask has red in bit 0, green in bit 1, blue in bit 2 and alpha in bit 3, so 7
        // writes colour and leaves alpha alone.
        glColorMask((mask & 1) != 0, (mask & 2) != 0, (mask & 4) != 0, (mask & 8) != 0);
    }
    if (dirty & DIRTY_RASTER) {
        glPolygonMode(GL_FRONT_AND_BACK, mapped(locFill, rs[D3DRS_FILLMODE]));
        // Clockwise on screen is clockwise in GL window space; drawing into an
        // off-screen target flips y, and with it the winding.
        const DWORD cull = rs[D3DRS_CULLMODE];
        if (cull == D3DCULL_CW || cull == D3DCULL_CCW) {
            glEnable(GL_CULL_FACE);
            glCullFace(GL_BACK);
            // GL culls back faces here, so the front is set to the winding to be kept. D3DCULL_CCW
            // keeps clockwise: on the back buffer that is GL_CW, and off screen, where the flip
            // reverses it, GL_CCW.
            const bool keepClockwise = (cull == D3DCULL_CCW) != myTarget->offscreen();
            glFrontFace(keepClockwise ? GL_CW : GL_CCW);
        } else {
            glDisable(GL_CULL_FACE);
        }
    }
    const bool fixed = myState.myProgram == 0;
    if (fixed != myAppliedFixed) {
        // Fixed-function and effect programs put the stages on different
        // units.
        myDirtyTextures = ALL_STAGES;
        myAppliedFixed = fixed;
        // Forgetting the applied program makes the next effect draw search for its uniforms again.
        myAppliedProgram = UNKNOWN_NAME;
        myDirty |= DIRTY_PROGRAM | DIRTY_CONSTANTS;
    }
    if (!fixed && (myDirty & DIRTY_PROGRAM)) {
        bindProgram(myState.myProgram);
        if (myState.myProgram != myAppliedProgram) {
            myAppliedProgram = myState.myProgram;
            // Stays -1 for a program never announced through programLinked(); its uniforms are
            // then left alone.
            myAppliedUniforms = -1;
            for (std::size_t i = 0; i < myPrograms.size(); ++i) {
                if (myPrograms[i].myProgram == myAppliedProgram) {
                    myAppliedUniforms = static_cast<int>(i);
                }
            }
            myDirty |= DIRTY_CONSTANTS;
        }
    }
    // Visits the marked stages from the lowest up, as the AND clears the lowest set bit. With
    // binary 101, stage 0 is handled, 100 remains, then stage 2, and the loop ends.
    for (std::uint32_t stages = myDirtySamplers & ALL_STAGES; stages != 0; stages &= stages - 1) {
        _applySampler(static_cast<DWORD>(__builtin_ctz(stages)));
    }
    myDirtySamplers = 0;
    if (myDirtyTextures) {
        _applyTextures();
    }
    // The fixed-function program is also prepared when just the program group is marked, since the
    // branch above binds effect programs alone.
    if (myDirty & (DIRTY_CONSTANTS | (fixed ? DIRTY_PROGRAM : 0u))) {
        float target[4];
        float flip = 1.0f;
        targetTransform(target, flip);
        if (fixed) {
            // The fixed-function program is made for stage 0's set-up.
            IDirect3DBaseTexture9* t = myState.myTexture[0];
            // The kind of texture on stage 0: 0 for none, 1 for 2D, 2 for a volume.
            const int kind = t ? (t->GetType() == D3DRTYPE_VOLUMETEXTURE ? 2 : 1) : 0;
            myFixed.apply(myState, myPretransformed, target, flip, kind, myBound.myProgram);
        } else if (myAppliedUniforms >= 0) {
            ProgramUniforms& u = myPrograms[static_cast<std::size_t>(myAppliedUniforms)];
            // Uniform values live in the program object and survive a change of program. What was
            // last sent is therefore kept for each program, and only a difference is sent again.
            // mySent is false until the first time, when the kept values mean nothing yet.
            if (!u.mySent || std::memcmp(u.mySentTarget, target, sizeof target) != 0) {
                if (u.myTarget >= 0) {
                    glUniform4f(u.myTarget, target[0], target[1], target[2], target[3]);
                }
                std::memcpy(u.mySentTarget, target, sizeof target);
            }
            if (!u.mySent || u.mySentFlip != flip) {
                if (u.myFlip >= 0) {
                    glUniform1f(u.myFlip, flip);
                }
                u.mySentFlip = flip;
            }
            u.mySent = true;
        }
    }
    // Comes last, because bindProgram() and the switch between kinds of program set bits during
    // this function that have been dealt with by now.
    myDirty = 0;
}

void GlDevice::_applySampler(DWORD stage) {
    const DWORD* ss = myState.mySampler[stage];
    const GLuint sampler = mySamplers[stage];
    // Magnification has no mip levels, so it is a plain choice between nearest and linear.
    glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER,
                        ss[D3DSAMP_MAGFILTER] == D3DTEXF_POINT ? GL_NEAREST : GL_LINEAR);
    glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER,
                        static_cast<GLint>(minFilter(ss[D3DSAMP_MINFILTER], ss[D3DSAMP_MIPFILTER])));
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, static_cast<GLint>(mapped(locAddress, ss[D3DSAMP_ADDRESSU])));
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, static_cast<GLint>(mapped(locAddress, ss[D3DSAMP_ADDRESSV])));
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_R, static_cast<GLint>(mapped(locAddress, ss[D3DSAMP_ADDRESSW])));
    // Unpacked from ARGB into red, green, blue and alpha; it shows where an address mode is
    // BORDER.
    const DWORD b = ss[D3DSAMP_BORDERCOLOR];
    const float border[4] = {static_cast<float>((b >> 16) & 0xFF) / 255.0f,
                             static_cast<float>((b >> 8) & 0xFF) / 255.0f, static_cast<float>(b & 0xFF) / 255.0f,
                             static_cast<float>((b >> 24) & 0xFF) / 255.0f};
    glSamplerParameterfv(sampler, GL_TEXTURE_BORDER_COLOR, border);
}

void GlDevice::_applyTextures() {
    const bool fixed = myState.myProgram == 0;
    // The fixed-function program reads stage 0 only.
    std::uint32_t stages = myDirtyTextures & (fixed ? 1u : ALL_STAGES);
    for (; stages != 0; stages &= stages - 1) {
        const DWORD stage = static_cast<DWORD>(__builtin_ctz(stages));
        IDirect3DBaseTexture9* t = myState.myTexture[stage];
        const bool volume = t && t->GetType() == D3DRTYPE_VOLUMETEXTURE;
        // A stage without a texture of a kind samples opaque black of it.
        const unsigned name2D =
            t && !volume ? static_cast<GlTexture*>(static_cast<IDirect3DTexture9*>(t))->glName() : myBlack2D;
        // Both kinds are bound for each stage, one of them black unless the stage has it. A shader
        // that samples the other kind then reads black and not a texture left over from an earlier
        // draw.
        const unsigned name3D = volume ? static_cast<GlVolumeTexture*>(t)->glName() : myBlack3D;
        const void* owner2D = t && !volume ? t : nullptr;
        const void* owner3D = volume ? t : nullptr;
        if (fixed) {
            // A program may not sample two kinds from one unit: the volume
            // of stage 0 has a unit of its own.
            _bindTexture(0, false, name2D, owner2D);
            _bindSampler(0, mySamplers[0]);
            _bindTexture(GlFixedFunction::VOLUME_UNIT, true, name3D, owner3D);
            _bindSampler(GlFixedFunction::VOLUME_UNIT, mySamplers[0]);
        } else {
            _bindTexture(stage, false, name2D, owner2D);
            _bindTexture(stage, true, name3D, owner3D);
            _bindSampler(stage, mySamplers[stage]);
        }
    }
    // Under the fixed-function program this also drops the marks of the stages that were not
    // bound. Nothing is lost, because switching to an effect program marks all stages again.
    myDirtyTextures = 0;
    // Texture work outside the draw path binds on the active unit, so leaving the parking unit
    // active keeps the units that draws use as the cache believes them to be.
    _activeUnit(PARKING_UNIT);
}

// Points the vertex array at the current vertices: the bound streams, or the streaming buffer for
// draws from memory. Draws call it before _applyState(), because it may mark the constants group
// and sets myPretransformed, which the fixed-function program is prepared with.
void GlDevice::_applyLayout(bool streaming, UINT stride) {
    std::vector<GlAttribute> fvfAttributes;
    const std::vector<GlAttribute>* attributes = &fvfAttributes;
    bool pretransformed = false;
    if (myState.myDeclaration) {
        GlVertexDeclaration* d = static_cast<GlVertexDeclaration*>(myState.myDeclaration);
        attributes = &d->attributes();
        pretransformed = d->pretransformed();
    } else if (myState.myFvf) {
        GlVertexDeclaration::resolve(GlVertexDeclaration::elementsOfFvf(myState.myFvf), fvfAttributes, pretransformed);
    }
    bool present[GlVertexDeclaration::LOCATION_COUNT] = {};
    for (const GlAttribute& a : *attributes) {
        GLuint buffer = 0;
        std::size_t offset = a.myOffset;
        GLsizei step = 0;
        if (streaming) {
            // A draw from memory brings one block of vertices, which stands for stream 0.
            // Attributes of other streams get the constant values below.
            if (a.myStream != 0) {
                continue;
            }
            buffer = myStreamVertices.myName;
            step = static_cast<GLsizei>(stride);
        } else {
            const GlStream& s = myState.myStreams[a.myStream];
            if (!s.myBuffer) {
                continue;
            }
            buffer = static_cast<GlVertexBuffer*>(s.myBuffer)->glName();
            offset += s.myOffset;
            step = static_cast<GLsizei>(s.myStride);
        }
        // glVertexAttribPointer() records the buffer bound at the time of the call, so the bind
        // must come first. For the same reason, unbinding after the loop does not disturb the
        // attributes.
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        glVertexAttribPointer(a.myLocation, a.myComponents, a.myType, a.myNormalized ? GL_TRUE : GL_FALSE, step,
                              reinterpret_cast<const void*>(offset));
        glEnableVertexAttribArray(a.myLocation);
        present[a.myLocation] = true;
    }
    for (unsigned l = 0; l < GlVertexDeclaration::LOCATION_COUNT; ++l) {
        // A disabled attribute reads one constant value for all vertices. That value has to be set
        // here, or the shader would see whatever was left from before.
        if (!present[l]) {
            glDisableVertexAttribArray(l);
            float v[4];
            GlVertexDeclaration::missingValue(l, v);
            glVertexAttrib4fv(l, v);
        }
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    if (pretransformed != myPretransformed) {
        myPretransformed = pretransformed;
        myDirty |= DIRTY_CONSTANTS;
    }
    myLayoutStreaming = streaming;
    myLayoutStride = stride;
    myLayoutDirty = false;
}

HRESULT GlDevice::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, INT baseVertex, UINT, UINT numVertices, UINT startIndex,
                                       UINT primitiveCount) {
    if (type < D3DPT_POINTLIST || type > D3DPT_TRIANGLEFAN || !myState.myIndices ||
        (!myState.myDeclaration && !myState.myFvf)) {
        return D3DERR_INVALIDCALL;
    }
    // Returns before the index count is worked out: a strip of 0 primitives would still come to 2
    // indices.
    if (primitiveCount == 0 || numVertices == 0) {
        return S_OK;
    }
    const Primitive& p = locPrimitives[type];
    // Two triangles take 2 x 3 + 0 = 6 indices as a list and 2 x 1 + 2 = 4 as a strip.
    const UINT count = primitiveCount * p.myPerPrimitive + p.myExtra;
    GlIndexBuffer* ib = static_cast<GlIndexBuffer*>(myState.myIndices);
    D3DINDEXBUFFER_DESC desc;
    ib->GetDesc(&desc);
    const UINT size = desc.Format == D3DFMT_INDEX32 ? 4 : 2;
    // The range is checked in bytes and in 64 bits, so a large start index cannot wrap round. With
    // 16-bit indices, start 6 and count 6 need (6 + 6) x 2 = 24 bytes.
    if (static_cast<std::uint64_t>(startIndex + std::uint64_t(count)) * size > desc.Size) {
        return D3DERR_INVALIDCALL;
    }
    _makeCurrent();
    // The attributes also need pointing again after a draw from memory, which left them on the
    // streaming buffer.
    if (myLayoutDirty || myLayoutStreaming) {
        _applyLayout(false, 0);
    }
    if (myDirty | myDirtySamplers | myDirtyTextures) {
        _applyState();
    }
    // The index binding belongs to the one shared vertex array, and draws from memory replace it,
    // so it is set for each draw.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ib->glName());
    glDrawElementsBaseVertex(p.myMode, static_cast<GLsizei>(count), size == 4 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT,
                             reinterpret_cast<const void*>(static_cast<std::size_t>(startIndex) * size), baseVertex);
    ++myDraws;
    return S_OK;
}

HRESULT GlDevice::DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, UINT, UINT numVertices, UINT primitiveCount,
                                         const void* indices, D3DFORMAT indexFormat, const void* vertices,
                                         UINT stride) {
    if (type < D3DPT_POINTLIST || type > D3DPT_TRIANGLEFAN || !indices || !vertices || stride == 0 ||
        (indexFormat != D3DFMT_INDEX16 && indexFormat != D3DFMT_INDEX32) ||
        (!myState.myDeclaration && !myState.myFvf)) {
        return D3DERR_INVALIDCALL;
    }
    // Direct3D leaves stream 0 and the indices unset after a draw from memory.
    if (myState.myStreams[0].myBuffer || myState.myIndices) {
        myState.myStreams[0] = {};
        myState.myIndices = nullptr;
        myLayoutDirty = true;
    }
    if (primitiveCount == 0 || numVertices == 0) {
        return S_OK;
    }
    const Primitive& p = locPrimitives[type];
    const std::size_t count = static_cast<std::size_t>(primitiveCount) * p.myPerPrimitive + p.myExtra;
    const std::size_t indexSize = indexFormat == D3DFMT_INDEX32 ? 4 : 2;
    const std::size_t indexBytes = count * indexSize;
    const std::size_t vertexBytes = static_cast<std::size_t>(numVertices) * stride;
    _makeCurrent();
    // Vertices land at a multiple of the stride, so the attributes keep
    // pointing at offset 0 and the draw names the first vertex.
    std::size_t at = 0;
    std::size_t indexAt = 0;
    // The index buffer bound here stays bound until the draw, as _applyLayout() touches just the
    // vertex binding. The vertices are aligned to the stride and the indices to their own size.
    if (!_append(myStreamVertices, GL_ARRAY_BUFFER, vertices, vertexBytes, stride, at) ||
        !_append(myStreamIndices, GL_ELEMENT_ARRAY_BUFFER, indices, indexBytes, indexSize, indexAt)) {
        return D3DERR_INVALIDCALL;
    }
    // Nothing needs pointing again when the last draw also streamed with the same stride: the
    // buffer keeps its name even when its storage is replaced, and the offsets start at 0.
    if (myLayoutDirty || !myLayoutStreaming || myLayoutStride != stride) {
        _applyLayout(true, stride);
    }
    if (myDirty | myDirtySamplers | myDirtyTextures) {
        _applyState();
    }
    glDrawElementsBaseVertex(p.myMode, static_cast<GLsizei>(count),
                             indexSize == 4 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT,
                             reinterpret_cast<const void*>(indexAt), static_cast<GLint>(at / stride));
    ++myDraws;
    return S_OK;
}

bool GlDevice::_append(StreamRing& ring, unsigned target, const void* data, std::size_t bytes, std::size_t align,
                       std::size_t& at) {
    glBindBuffer(target, ring.myName);
    // Rounds up to a multiple of the alignment, which need not be a power of two. With myAt 100
    // and a stride of 24, the data goes to 120, and the draw names vertex 120 / 24 = 5 as its
    // base.
    at = (ring.myAt + align - 1) / align * align;
    // Also true on first use, when the ring has no storage yet. A draw larger than the usual size
    // gets a store of just its own size.
    if (at + bytes > ring.mySize) {
        // Fresh storage: draws still reading the old keep it.
        ring.mySize = std::max(STREAM_BUFFER_BYTES, bytes);
        glBufferData(target, static_cast<GLsizeiptr>(ring.mySize), nullptr, GL_STREAM_DRAW);
        ring.myAt = 0;
        at = 0;
    }
    // Appending past what earlier draws read needs no wait for them.
    void* room = glMapBufferRange(target, static_cast<GLintptr>(at), static_cast<GLsizeiptr>(bytes),
                                  GL_MAP_WRITE_BIT | GL_MAP_UNSYNCHRONIZED_BIT | GL_MAP_INVALIDATE_RANGE_BIT);
    if (!room) {
        core::logMessage("ERROR: %s(): %s %zu", "platform::GlDevice::DrawIndexedPrimitiveUP",
                         "cannot map the streaming buffer for", bytes);
        return false;
    }
    std::memcpy(room, data, bytes);
    if (glUnmapBuffer(target) != GL_TRUE) {
        // The store's contents are undefined: start over in fresh storage.
        core::logMessage("ERROR: %s(): %s", "platform::GlDevice::DrawIndexedPrimitiveUP",
                         "the streaming buffer lost its contents");
        // Marks the store as full, so the next append does not fit and allocates a new one.
        ring.myAt = ring.mySize;
        return false;
    }
    // Moved on only after a successful copy. The unsynchronised mapping depends on this: no later
    // append may write below myAt while draws can still be reading there.
    ring.myAt = at + bytes;
    return true;
}

ID3DXEffect* GlDevice::createEffect(const EffectDesc& desc, std::string& errors) {
    _makeCurrent();
    // Compile errors come back in errors, which is why _debugOutput() ignores messages from the
    // shader compiler.
    ID3DXEffect* effect = GlEffect::create(this, desc, errors);
    _checkGl("platform::GlDevice::createEffect");
    return effect;
}

}  // namespace platform
