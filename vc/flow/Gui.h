#pragma once
// The immediate-mode GUI of every menu and HUD text. A virtual screen 480
// units high, origin at the centre, y up; one unit is H / 480 pixels both
// ways. Screens call text and button every frame; a button is tested
// against the mouse in the call that draws it. The glyphs go to the font's
// batches, which render draws at the end of the frame.

#include <cstdint>

#include "core/Vec2f.h"
#include "core/Vec3f.h"
#include "platform/d3d9/D3DX9.h"
#include "shell/Shell.h"
#include "win32/StringEditor.h"

namespace dxut {
struct Device;
}

namespace dwek::vc {

class FontFixed;
class GuiEffect;
class Sound;

// One text the GUI was asked to draw, as it goes to the font.
struct GuiText {
    float align;
    // The position given and the left edge after alignment.
    float x;
    float left;
    float y;
    const char* text;
    float scale;
    // The colour drawn (a hovered button's highlight included).
    std::uint32_t argb;
    bool button;
};

// Sees every text and button label the GUI draws (tests, tools).
class IGuiListener {
public:
    virtual void onText(const GuiText& text) = 0;

protected:
    ~IGuiListener() = default;
};

class Gui : public win32::StringEditor::IGui {
public:
    // Mouse buttons of a widget: -1 the left one, +1 the right one, 0 none.
    class ButtonInput {
    public:
        virtual int state() const = 0;

    protected:
        ~ButtonInput() = default;
    };
    // Click on release: the button went up since the previous poll.
    class PressedButtonInput : public ButtonInput {
    public:
        int state() const override;
    };
    // Press and hold: while the button is down.
    class DownButtonInput : public ButtonInput {
    public:
        int state() const override;
    };

    static constexpr float HEIGHT = 480.0f;
    static constexpr float HALF_HEIGHT = 240.0f;
    static constexpr std::uint32_t HOVER = 0xFF7FBFFFu;
    static constexpr std::uint32_t HOVER_PRESSED = 0xFF3F7FFFu;

    // GUI time is frameCounter x timeStep, both read at every use (the View
    // owns them).
    Gui(FontFixed* font, const float& timeStep, const std::uint32_t& frameCounter, Sound* sound);
    ~Gui();
    Gui(const Gui&) = delete;
    Gui& operator=(const Gui&) = delete;

    // (half width, 240) for the current back buffer.
    core::Vec2f extents() const;
    // Back-buffer width over height; 1 without a back buffer.
    float aspect() const;
    // Client pixels (y down) to GUI units, and GUI units to back-buffer
    // pixels.
    core::Vec2f toGui(const core::Vec2f& pixels) const;
    core::Vec2f toPixels(const core::Vec2f& gui) const;
    // The polled cursor in GUI units, z 0.
    core::Vec3f mouse() const;
    // Seconds: the frame counter times the step.
    float time() const;

    // Width of a text at a scale in GUI units: the first character a whole
    // glyph, every further one the font's advance.
    float textWidth(const char* text, float scale) const;
    float lineHeight(float scale) const;

    // align 0 puts x at the left edge, 0.5 at the centre, 1 at the right.
    void text(float align, float x, float y, const char* text, float scale, std::uint32_t argb);
    // Drawn like text, highlighted while the mouse is over it (strictly
    // inside); answers the input's state while hovered, else 0.
    int button(float align, float x, float y, const char* text, float scale, std::uint32_t argb,
               const ButtonInput& input, bool* hovered = nullptr);
    // A 32-character field under the text; true when clicked with the left
    // button.
    bool edit(win32::StringEditor& editor, const char* text);
    bool editField(const char* text) override { return edit(myEditor, text); }
    // Draws the frame's glyphs in the GUI plane.
    void render(GuiEffect& effect, dxut::Device& device);

    // The GUI plane's view (eye 256 in front of it) and projection.
    static void viewMatrix(D3DXMATRIX* out);
    void projectionMatrix(D3DXMATRIX* out) const;

    FontFixed* myFont;
    win32::StringEditor myEditor;
    PressedButtonInput myPressed;
    DownButtonInput myDown;
    struct Clock {
        const float* myTimeStep;
        const std::uint32_t* myFrameCounter;
    } myClock;
    Sound* mySound;
    float myEditPosition[3] = {0.0f, 0.0f, 0.0f};

    // Where the back-buffer size comes from (the shell's by default).
    dxut::BackBufferSize (*myBackBufferSize)() = dxut::getBackBufferSize;
    IGuiListener* myListener = nullptr;

private:
    void _print(float align, float x, float left, float y, const char* text, float scale, std::uint32_t argb,
                bool button);
};

}  // namespace dwek::vc
