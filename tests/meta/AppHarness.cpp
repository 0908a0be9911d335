/*
 * Drives the real application object from a test, with time, calendar and input all supplied by
 * the harness. start() hooks the scripted input in ahead of the game's input reading and a capture
 * callback in after its drawing. Each step() then queues one input frame and advances the manual
 * clock until the application has counted a move. The texts of the last frame that drew any are
 * kept in myFrameTexts, where the click and wait helpers look for them. A normal run goes start(),
 * steps, finish(), destroy(); the destructor covers a run left open.
 */
#include "AppHarness.h"

#include <gtest/gtest.h>

#include "dwek/demo/App.h"
#include "platform/d3d9/GlDevice.h"
#include "platform/os/Clock.h"
#include "platform/win/Cursor.h"
#include "platform/win/Input.h"
#include "platform/win/Messages.h"
#include "shell/Shell.h"
#include "sound/System.h"

namespace metatest {

namespace {

// Passes of 10 ms: a step runs every second or third pass, as on a display
// refreshing faster than the step.
constexpr LONGLONG PASS_TICKS = 10000;

long long locCalendar() {
    return AppHarness::CALENDAR;
}

// Takes messages only while some are queued, so a pass does not block on an empty queue.
void locPump() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

}  // namespace

std::string archivePath() {
    return std::string(DWEK_BINARY_DIR) + "/dwek_demo.qaf";
}

Picture::Mean Picture::mean(double left, double top, double right, double bottom) const {
    // Edges are truncated to whole pixels, and right and bottom are exclusive, so adjoining
    // rectangles share no pixel: with width 5, 0.5 to 1.0 covers columns 2 to 4.
    const int x0 = static_cast<int>(left * width);
    const int x1 = static_cast<int>(right * width);
    const int y0 = static_cast<int>(top * height);
    const int y1 = static_cast<int>(bottom * height);
    double r = 0.0;
    double g = 0.0;
    double b = 0.0;
    double n = 0.0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const std::uint32_t p = pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + x];
            r += (p >> 16) & 0xFF;
            g += (p >> 8) & 0xFF;
            b += p & 0xFF;
            n += 1.0;
        }
    }
    // Edges that fall in the same column or row select nothing, which answers black instead of
    // dividing by zero.
    if (n == 0.0) {
        return {0.0, 0.0, 0.0};
    }
    return {r / n, g / n, b / n};
}

AppHarness::AppHarness() {
    platform::setClock(&myClock);
}

AppHarness::~AppHarness() {
    // myClosed keeps the shut-down from running a second time after finish().
    if (myApp && !myClosed && dxut::shell::getDevice()) {
        dxut::shell::shutdown(0);
        finish();
    }
    destroy();
    // The clock is a member of this harness, so the platform must let go of it before it is
    // destroyed.
    platform::setClock(nullptr);
}

int AppHarness::start(const std::string& archive) {
    myApp = std::make_unique<dwek::demo::App>("AppHarness/myApp");
    myApp->myIdle.myClock = locCalendar;
    myApp->myBeforeInput = [this]() { myInput.apply(); };
    myApp->myAfterDraw = [this](IDirect3DDevice9* device) {
        if (myOnDraw) {
            myOnDraw(device);
        }
    };
    const int result = dwek::demo::startUp(*myApp, archive.c_str());
    if (result == 0) {
        myTexts = std::make_unique<guitest::GuiTextRecorder>(myApp->myView.myGui);
        if (sound::locSystem) {
            mySounds.attachSlots(*sound::locSystem);
        }
    }
    return result;
}

bool AppHarness::step(const platform::ScriptedInput::Frame& input) {
    if (myClosed || !dxut::shell::getDevice()) {
        myClosed = true;
        return false;
    }
    myInput.add(input);
    if (myTexts) {
        myTexts->clear();
    }
    const std::uint32_t before = myApp->myMoves;
    // Four passes are 40 ms, enough for one step. If none runs, as without focus, the loop still
    // ends and step() answers true while the window is open.
    for (int pass = 0; pass < 4 && myApp->myMoves == before; ++pass) {
        locPump();
        if (!dxut::shell::getDevice()) {
            break;
        }
        myClock.advance(PASS_TICKS);
        dxut::shell::renderEnvironment();
    }
    // A step whose frame was dropped records no text; the previous frame's texts then stay
    // available.
    if (myTexts && !myTexts->myTexts.empty()) {
        myFrameTexts = myTexts->myTexts;
    }
    if (!dxut::shell::getDevice()) {
        myClosed = true;
        locPump();
        return false;
    }
    return true;
}

bool AppHarness::steps(int count) {
    for (int i = 0; i < count; ++i) {
        if (!step()) {
            return false;
        }
    }
    return true;
}

bool AppHarness::stepUntilText(const std::string& label, int count) {
    for (int i = 0; i < count; ++i) {
        // Looking before stepping means a text already on the screen costs no step; the last
        // step's result is checked after the loop.
        if (text(label)) {
            return true;
        }
        if (!step()) {
            return false;
        }
    }
    return text(label) != nullptr;
}

const guitest::DrawnText* AppHarness::text(const std::string& label) const {
    for (const guitest::DrawnText& t : myFrameTexts) {
        if (t.text == label) {
            return &t;
        }
    }
    return nullptr;
}

POINT AppHarness::screenPoint(float x, float y) const {
    const core::Vec2f client = myApp->myView.myGui.toPixels({x, y});
    POINT origin{0, 0};
    // Screen (0, 0) in client coordinates is the negated client origin: with the client area at
    // (100, 50) it is (-100, -50), so client (10, 20) becomes screen (110, 70).
    ScreenToClient(dxut::shell::getWindow(), &origin);
    return {static_cast<LONG>(client.x) - origin.x, static_cast<LONG>(client.y) - origin.y};
}

bool AppHarness::click(const std::string& label) {
    const guitest::DrawnText* found = text(label);
    EXPECT_NE(found, nullptr) << "no \"" << label << "\" on the screen";
    if (!found) {
        return false;
    }
    // The copy is needed because the first step may replace myFrameTexts, where found points.
    return click(guitest::DrawnText(*found));
}

bool AppHarness::click(const guitest::DrawnText& button) {
    EXPECT_TRUE(button.button) << button.text;
    dwek::vc::Gui& gui = myApp->myView.myGui;
    const POINT at = screenPoint(button.left + gui.textWidth(button.text.c_str(), button.scale) / 2.0f,
                                 button.y + gui.lineHeight(button.scale) / 2.0f);
    // Aims at the middle of the text. The steps stop at the first that closes the window, so
    // clicking an exit button answers false.
    return step({{}, {}, at}) && step({{}, {VK_LBUTTON}, at}) && step({{}, {}, at});
}

bool AppHarness::hold(const guitest::DrawnText& button) {
    dwek::vc::Gui& gui = myApp->myView.myGui;
    const POINT at = screenPoint(button.left + gui.textWidth(button.text.c_str(), button.scale) / 2.0f,
                                 button.y + gui.lineHeight(button.scale) / 2.0f);
    return step({{}, {}, at}) && step({{VK_LBUTTON}, {}, at}) && step({{}, {}, at});
}

POINT AppHarness::cursor() const {
    POINT p{0, 0};
    GetCursorPos(&p);
    return p;
}

bool AppHarness::tap(int vk) {
    return step({{}, {vk}, {-1000, -1000}});
}

int AppHarness::finish() {
    myClosed = true;
    // The recorder was built over the application's GUI, so it goes before the application is shut
    // down or destroyed.
    myTexts.reset();
    return dwek::demo::shutDown(*myApp);
}

void AppHarness::destroy() {
    myTexts.reset();
    myApp.reset();
}

Picture AppHarness::capture(const std::string& name) {
    Picture picture;
    const std::string path = std::string(DWEK_BINARY_DIR) + "/tests/meta/" + name + ".png";
    myOnDraw = [&picture, path](IDirect3DDevice9* device) {
        auto* gl = static_cast<platform::GlDevice*>(device);
        std::vector<std::uint8_t> rgba;
        if (gl->readBackBuffer(rgba, picture.width, picture.height)) {
            picture.pixels.resize(rgba.size() / 4);
            for (std::size_t i = 0; i < picture.pixels.size(); ++i) {
                // Four RGBA bytes become one 0xAARRGGBB word: 10 20 30 FF gives 0xFF102030.
                picture.pixels[i] = (std::uint32_t(rgba[i * 4 + 3]) << 24) | (std::uint32_t(rgba[i * 4]) << 16) |
                                    (std::uint32_t(rgba[i * 4 + 1]) << 8) | std::uint32_t(rgba[i * 4 + 2]);
            }
        }
        gl->saveBackBufferPng(path.c_str());
    };
    // A step may draw nothing, as at 30 fps, so up to three are tried.
    for (int i = 0; i < 3 && picture.pixels.empty(); ++i) {
        if (!step()) {
            break;
        }
    }
    // The callback holds a reference to the local picture and must not outlive this call.
    myOnDraw = nullptr;
    EXPECT_FALSE(picture.pixels.empty()) << name;
    return picture;
}

}  // namespace metatest
