/*
 * Draws texts and buttons in a virtual screen 480 units high and answers mouse input in the same
 * call. Polled mouse pixels are turned into GUI units, tested against the box of the text being
 * drawn, and the text then goes through one private print path to the listener and the font. The
 * font gathers the glyphs during the frame, and render draws them with an orthographic projection
 * of the same extents, so hit boxes and glyphs share one coordinate system. The back-buffer size
 * is asked for at each use, so a resize needs no notice.
 */
#include "vc/flow/Gui.h"

#include <cstring>

#include "vc/hud/FontFixed.h"
#include "win32/PollInput.h"

namespace dwek::vc {

namespace {

// Virtual keys of the mouse buttons.
constexpr int VK_LEFT_BUTTON = 1;
constexpr int VK_RIGHT_BUTTON = 2;

}  // namespace

int Gui::PressedButtonInput::state() const {
    // The left button is tested first, so it wins when both buttons go up in the same poll.
    if (win32::keyReleased(VK_LEFT_BUTTON)) {
        return -1;
    }
    if (win32::keyReleased(VK_RIGHT_BUTTON)) {
        return 1;
    }
    return 0;
}

int Gui::DownButtonInput::state() const {
    if (win32::keyDown(VK_LEFT_BUTTON)) {
        return -1;
    }
    if (win32::keyDown(VK_RIGHT_BUTTON)) {
        return 1;
    }
    return 0;
}

Gui::Gui(FontFixed* font, const float& timeStep, const std::uint32_t& frameCounter, Sound* sound)
    : myFont(font), myEditor(this), myClock{&timeStep, &frameCounter}, mySound(sound) {}

Gui::~Gui() = default;

float Gui::aspect() const {
    const dxut::BackBufferSize size = myBackBufferSize();
    // The height test keeps a missing back buffer from causing a division by zero.
    return size.height > 0.0f ? size.width / size.height : 1.0f;
}

core::Vec2f Gui::extents() const {
    const dxut::BackBufferSize size = myBackBufferSize();
    // The width is scaled by the same factor that turns the height into 480 units: 1920 x 1080
    // gives 1920 * 480 / 1080 * 0.5, about 426.7.
    const float halfW = size.height > 0.0f ? size.width * HEIGHT / size.height * 0.5f : 0.0f;
    return {halfW, HALF_HEIGHT};
}

core::Vec2f Gui::toGui(const core::Vec2f& pixels) const {
    const dxut::BackBufferSize size = myBackBufferSize();
    if (size.width <= 0.0f || size.height <= 0.0f) {
        return {0.0f, 0.0f};
    }
    const float halfW = extents().x;
    // Each axis goes to 0..1, then to -1..1, then to GUI units, with y flipped. At 1920 x 1080,
    // pixel (960, 270) becomes x 0 and y (0.75 * 2 - 1) * 240 = 120.
    return {((pixels.x / size.width) * 2.0f - 1.0f) * halfW,
            ((1.0f - pixels.y / size.height) * 2.0f - 1.0f) * HALF_HEIGHT};
}

core::Vec2f Gui::toPixels(const core::Vec2f& gui) const {
    const dxut::BackBufferSize size = myBackBufferSize();
    const float halfW = extents().x;
    if (halfW <= 0.0f) {
        return {0.0f, 0.0f};
    }
    return {((gui.x / halfW) * 0.5f + 0.5f) * size.width, (1.0f - ((gui.y / HALF_HEIGHT) * 0.5f + 0.5f)) * size.height};
}

core::Vec3f Gui::mouse() const {
    const core::Vec2f g = toGui(win32::cursorPosition());
    return {g.x, g.y, 0.0f};
}

float Gui::time() const {
    return static_cast<float>(*myClock.myFrameCounter) * *myClock.myTimeStep;
}

float Gui::textWidth(const char* text, float scale) const {
    if (!text || !*text || !myFont) {
        return 0.0f;
    }
    const float cellW = static_cast<float>(myFont->myMetrics.cellWidth);
    const float glyph = cellW * myFont->myScale * scale;
    if (text[1] == '\0') {
        return glyph;
    }
    const float width = static_cast<float>(myFont->myMetrics.textWidth(text));
    // The first cell is taken out and added back unscaled by the advance. A measured width of 48
    // with 16-unit cells, both scales 1 and an advance of 0.5 gives 32 * 0.5 + 16 = 32.
    return (width - cellW) * myFont->myScale * scale * myFont->myAdvance + glyph;
}

float Gui::lineHeight(float scale) const {
    return myFont ? myFont->lineHeight(scale) : 0.0f;
}

void Gui::_print(float align, float x, float left, float y, const char* text, float scale, std::uint32_t argb,
                 bool button) {
    if (myListener) {
        myListener->onText({align, x, left, y, text ? text : "", scale, argb, button});
    }
    if (myFont) {
        myFont->print(time(), HALF_HEIGHT, left, y, 0.0f, text, scale, argb);
    }
}

void Gui::text(float align, float x, float y, const char* text, float scale, std::uint32_t argb) {
    // A text 100 units wide at x 0 starts at 0, -50 or -100 for align 0, 0.5 or 1.
    const float left = x - textWidth(text, scale) * align;
    _print(align, x, left, y, text, scale, argb, false);
}

int Gui::button(float align, float x, float y, const char* text, float scale, std::uint32_t argb,
                const ButtonInput& input, bool* hovered) {
    const float width = textWidth(text, scale);
    const float left = x - width * align;
    const float h = lineHeight(scale);
    const core::Vec3f m = mouse();
    // y is the lower edge of the box, which reaches up by one line height; a cursor exactly on an
    // edge counts as outside.
    const bool over = left < m.x && m.x < left + width && y < m.y && m.y < y + h;
    if (hovered) {
        *hovered = over;
    }
    if (over) {
        // The highlight follows the left button being held, whichever input the caller passed for
        // the result.
        argb = win32::keyDown(VK_LEFT_BUTTON) ? HOVER_PRESSED : HOVER;
    }
    _print(align, x, left, y, text, scale, argb, true);
    return over ? input.state() : 0;
}

bool Gui::edit(win32::StringEditor&, const char* text) {
    // The underscores are a button and the text is printed over them from the same position. The
    // three values of myEditPosition are align, x and y, so they must be set before the field is
    // drawn.
    const int clicked = button(myEditPosition[0], myEditPosition[1], myEditPosition[2],
                               "________________________________", 0.5f, 0x7F3F3F3Fu, myPressed);
    this->text(myEditPosition[0], myEditPosition[1], myEditPosition[2], text, 0.5f, 0xFFFFFFFFu);
    return clicked == -1;
}

void Gui::viewMatrix(D3DXMATRIX* out) {
    const D3DXVECTOR3 eye{0.0f, 0.0f, -256.0f};
    const D3DXVECTOR3 at{0.0f, 0.0f, 0.0f};
    const D3DXVECTOR3 up{0.0f, 1.0f, 0.0f};
    D3DXMatrixLookAtLH(out, &eye, &at, &up);
}

void Gui::projectionMatrix(D3DXMATRIX* out) const {
    // The view's eye stands 256 units before the plane z = 0, which therefore lies between the
    // near distance of 64 and the far distance of 8192.
    D3DXMatrixOrthoLH(out, extents().x * 2.0f, HEIGHT, 64.0f, 8192.0f);
}

void Gui::render(GuiEffect& effect, dxut::Device& device) {
    if (!myFont) {
        return;
    }
    D3DXMATRIX view;
    viewMatrix(&view);
    D3DXMATRIX projection;
    projectionMatrix(&projection);
    myFont->render(view, projection, mySound, effect, device);
}

}  // namespace dwek::vc
