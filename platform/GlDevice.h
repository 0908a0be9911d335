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

#include <cstdint>
#include <vector>

#include "platform/D3D9.h"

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
    HRESULT Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR colour, float z,
                  DWORD stencil) override;
    HRESULT BeginScene() override;
    HRESULT EndScene() override;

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
    bool saveBackBufferPng(const char* path);
    // GL errors seen since creation (each is also logged).
    int glErrors() const { return myGlErrors; }
    unsigned backBufferFramebuffer() const { return myBackBuffer; }

protected:
    // The state GL is left in between calls. Render, sampler and stage
    // states join it as they are implemented.
    struct ShadowState {
        bool colourWrite[4] = {true, true, true, true};
        bool depthWrite = true;
        DWORD stencilWriteMask = 0xFFFFFFFFu;
        bool scissorTest = false;
    };

    GlDevice(Window* window, void* context, DWORD behaviourFlags);
    ~GlDevice() override;

    // Applies window mode, size and swap interval; fills in sizes.
    HRESULT _apply(D3DPRESENT_PARAMETERS& params);
    void _makeCurrent();
    void _checkGl(const char* where);
    void _restoreWriteMasks();
    // (Re)makes the back-buffer framebuffer at the parameters' size.
    bool _makeBackBuffer(UINT width, UINT height);

    Window* myWindow;
    void* myContext;
    DWORD myBehaviourFlags;
    D3DPRESENT_PARAMETERS myParams{};
    ShadowState myState;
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
