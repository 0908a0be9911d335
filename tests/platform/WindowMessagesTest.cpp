// SDL events through the real queue into window messages, the key table
// and the virtual cursor.

#include <gtest/gtest.h>

#include <vector>

#include "platform/audio/SdlAudioDevice.h"
#include "platform/win/Cursor.h"
#include "platform/win/EventInjection.h"
#include "platform/win/Input.h"
#include "platform/win/MessageBox.h"
#include "platform/win/Messages.h"
#include "platform/win/Window.h"
#include "support/LogCapture.h"

namespace {

// Messages in the order the window procedure received them. It lives outside the fixture because a
// window procedure is a plain function with no object to reach; SetUp empties it for each test.
std::vector<MSG> locSeen;

// Records before forwarding, because the default procedure can send further messages from inside
// the call: closing destroys the window, and WM_DESTROY would otherwise be listed ahead of
// WM_CLOSE. Without the forwarding, that default handling would not happen at all.
LRESULT recordProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    MSG m{};
    m.hwnd = window;
    m.message = message;
    m.wParam = wParam;
    m.lParam = lParam;
    locSeen.push_back(m);
    return DefWindowProcA(window, message, wParam, lParam);
}

// Each test injects an event, calls drain() to move it through the queue into recordProc(), and
// then inspects locSeen or the key and cursor state. Nothing is recorded from the queue until
// drain() runs.
class WindowMessagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        myWindow = platform::Window::create(platform::Window::MAIN, "messages", 10, 20, 320, 240, &recordProc);
        ASSERT_NE(myWindow, nullptr);
        myWindow->show(true);
        // Showing the window can queue messages of its own. They are dispatched first and then
        // forgotten, so the tests see only what they inject; resetting the keys drops presses left
        // by an earlier test.
        drain();
        locSeen.clear();
        platform::resetKeys();
    }
    void TearDown() override {
        if (platform::Window::fromHandle(myHandle())) {
            DestroyWindow(myHandle());
        }
        // Empties the queue once more so that leftovers do not reach the next test's window.
        drain();
    }
    HWND myHandle() { return myWindow->handle(); }

    // Dispatches until the queue is empty, for any window because the filter is null. It does not
    // call TranslateMessage(), so key presses are not turned into characters here.
    static void drain() {
        MSG m;
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
            DispatchMessageA(&m);
        }
    }

    // The key and character messages seen, in order.
    static std::vector<MSG> keyMessages() {
        std::vector<MSG> out;
        for (const MSG& m : locSeen) {
            // The range from WM_KEYDOWN to WM_SYSKEYUP also contains WM_CHAR, so an unexpected
            // character message would raise the count that the key test checks.
            if (m.message >= WM_KEYDOWN && m.message <= WM_SYSKEYUP) {
                out.push_back(m);
            }
        }
        return out;
    }

    platform::Window* myWindow = nullptr;
};

}  // namespace

TEST_F(WindowMessagesTest, KeysBecomeKeyAndSystemKeyMessages) {
    struct Case {
        const char* name;
        int virtualKey;
        bool alt;
        UINT downMessage;
        WPARAM wParam;
    };
    // F10 is a system key even without Alt, while Enter becomes one only through Alt. Left shift
    // arrives as the general VK_SHIFT in wParam, yet the key table is still asked for VK_LSHIFT.
    const Case cases[] = {
        {"letter", 'W', false, WM_KEYDOWN, 'W'},
        {"digit", '1', false, WM_KEYDOWN, '1'},
        {"escape", VK_ESCAPE, false, WM_KEYDOWN, VK_ESCAPE},
        {"tab", VK_TAB, false, WM_KEYDOWN, VK_TAB},
        {"function key", VK_F1 + 4, false, WM_KEYDOWN, VK_F1 + 4},
        {"F10 is a system key", VK_F10, false, WM_SYSKEYDOWN, VK_F10},
        {"Alt+Enter", VK_RETURN, true, WM_SYSKEYDOWN, VK_RETURN},
        {"left shift as shift", VK_LSHIFT, false, WM_KEYDOWN, VK_SHIFT},
        {"arrow", VK_LEFT, false, WM_KEYDOWN, VK_LEFT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        locSeen.clear();
        ASSERT_TRUE(platform::injectKey(myHandle(), c.virtualKey, true, c.alt));
        drain();
        // Bit 0x8000 means the key is down now; masking ignores the low bit, which says something
        // else.
        EXPECT_NE(GetAsyncKeyState(c.virtualKey) & 0x8000, 0);
        ASSERT_TRUE(platform::injectKey(myHandle(), c.virtualKey, false, c.alt));
        drain();
        EXPECT_EQ(GetAsyncKeyState(c.virtualKey) & 0x8000, 0);
        const std::vector<MSG> keys = keyMessages();
        // Exactly one press and one release must arrive, and the indexing below depends on it.
        ASSERT_EQ(keys.size(), 2u);
        EXPECT_EQ(keys[0].message, c.downMessage);
        // Each up message is numbered one above its down message: 0x100 and 0x101 for plain keys,
        // 0x104 and 0x105 for system keys.
        EXPECT_EQ(keys[1].message, c.downMessage + 1);
        EXPECT_EQ(keys[0].wParam, c.wParam);
        EXPECT_EQ((keys[0].lParam & KF_ALTDOWN_BIT) != 0, c.alt);
        // Bit 31 of lParam is the transition flag, set when a key is released.
        EXPECT_NE(keys[1].lParam & (LPARAM(1) << 31), 0);
    }
}

TEST_F(WindowMessagesTest, TextBecomesOneCharacterMessagePerByte) {
    // The two escaped bytes are one accented letter in UTF-8. They must arrive as two WM_CHAR
    // messages, so a receiver gets bytes and not whole characters.
    ASSERT_TRUE(platform::injectText(myHandle(), "h\xC3\xA9"));
    drain();
    std::vector<WPARAM> chars;
    for (const MSG& m : locSeen) {
        if (m.message == WM_CHAR) {
            chars.push_back(m.wParam);
        }
    }
    EXPECT_EQ(chars, (std::vector<WPARAM>{'h', 0xC3, 0xA9}));
}

TEST_F(WindowMessagesTest, MouseButtonsAreVirtualKeysAndMotionMovesTheCursor) {
    // Buttons share the key table with the keyboard, so GetAsyncKeyState() answers for both.
    ASSERT_TRUE(platform::injectMouseButton(myHandle(), VK_RBUTTON, true));
    drain();
    EXPECT_NE(GetAsyncKeyState(VK_RBUTTON) & 0x8000, 0);
    ASSERT_TRUE(platform::injectMouseButton(myHandle(), VK_RBUTTON, false));
    ASSERT_TRUE(platform::injectMouseMotion(myHandle(), 30, 40));
    drain();
    EXPECT_EQ(GetAsyncKeyState(VK_RBUTTON) & 0x8000, 0);
    POINT p{0, 0};
    ASSERT_TRUE(GetCursorPos(&p));
    int x = 0;
    int y = 0;
    // Motion is given relative to the window, while GetCursorPos() answers in screen coordinates.
    // The real position is asked for instead of assuming the requested 10, 20; at that spot the
    // cursor would be at (40, 60).
    myWindow->position(x, y);
    EXPECT_EQ(p.x, x + 30);
    EXPECT_EQ(p.y, y + 40);
    ASSERT_TRUE(ScreenToClient(myHandle(), &p));
    EXPECT_EQ(p.x, 30);
    EXPECT_EQ(p.y, 40);
}

TEST_F(WindowMessagesTest, WindowEventsBecomeActivationSizePaintAndClose) {
    struct Case {
        const char* name;
        platform::WindowEvent event;
        UINT message;
        WPARAM wParam;
    };
    const Case cases[] = {
        {"focus lost", platform::WindowEvent::DEACTIVATE, WM_ACTIVATEAPP, 0},
        {"focus gained", platform::WindowEvent::ACTIVATE, WM_ACTIVATEAPP, 1},
        {"minimised", platform::WindowEvent::MINIMISE, WM_SIZE, SIZE_MINIMIZED},
        {"restored", platform::WindowEvent::RESTORE, WM_SIZE, SIZE_RESTORED},
        {"exposed", platform::WindowEvent::EXPOSE, WM_PAINT, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for every case, or a WM_ACTIVATEAPP or WM_SIZE from an earlier one would remain
        // in the list.
        locSeen.clear();
        ASSERT_TRUE(platform::injectWindowEvent(myHandle(), c.event));
        drain();
        bool found = false;
        for (const MSG& m : locSeen) {
            // Other messages may accompany the expected one, so a single match is enough. wParam
            // has to match too, since it alone tells minimised from restored and focus gained from
            // lost.
            found = found || (m.message == c.message && m.wParam == c.wParam);
        }
        EXPECT_TRUE(found);
    }
    // Close: the default procedure destroys the window, which sees
    // WM_DESTROY; the handle stops naming a window.
    locSeen.clear();
    ASSERT_TRUE(platform::injectWindowEvent(myHandle(), platform::WindowEvent::CLOSE));
    drain();
    // Stops the test before entries 0 and 1 are read from a list that is too short.
    ASSERT_GE(locSeen.size(), 2u);
    EXPECT_EQ(locSeen[0].message, WM_CLOSE);
    EXPECT_EQ(locSeen[1].message, WM_DESTROY);
    EXPECT_EQ(platform::Window::fromHandle(myHandle()), nullptr);
    EXPECT_EQ(SendMessageA(myHandle(), WM_PAINT, 0, 0), 0);
}

TEST_F(WindowMessagesTest, SoundPausesWhileTheWindowIsInTheBackground) {
    ASSERT_TRUE(platform::injectWindowEvent(myHandle(), platform::WindowEvent::DEACTIVATE));
    drain();
    EXPECT_TRUE(platform::SdlAudioDevice::allPaused());
    // Regaining the focus must undo the pause; it also leaves sound running for the tests that
    // follow.
    ASSERT_TRUE(platform::injectWindowEvent(myHandle(), platform::WindowEvent::ACTIVATE));
    drain();
    EXPECT_FALSE(platform::SdlAudioDevice::allPaused());
}

TEST_F(WindowMessagesTest, QuitFromTheSystemAsksTheWindowToClose) {
    // A system quit names no window, yet it must come as WM_CLOSE, which gives the window
    // procedure the chance to handle it before anything ends.
    ASSERT_TRUE(platform::injectQuit());
    drain();
    ASSERT_FALSE(locSeen.empty());
    EXPECT_EQ(locSeen[0].message, WM_CLOSE);
}

TEST_F(WindowMessagesTest, PostQuitMessageEndsAMessageLoop) {
    PostQuitMessage(3);
    MSG m{};
    // Peeking without removal must leave WM_QUIT in place for the second call. That call takes it
    // out, so it does not linger for later tests, and wParam carries the exit code.
    ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(m.message, WM_QUIT);
    ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.wParam, 3u);
}

TEST_F(WindowMessagesTest, MessageBoxLogsInsteadOfBlockingHeadless) {
    // The capture has to exist before the call whose output it checks.
    dwektest::LogCapture log;
    EXPECT_EQ(MessageBoxA(myHandle(), "text", "caption", MB_OK), IDOK);
    EXPECT_TRUE(log.contains("MessageBoxA(): caption: text"));
}

TEST_F(WindowMessagesTest, MonitorsComeFromTheDisplay) {
    MONITORINFO info{};
    // GetMonitorInfoA() requires the caller to fill in the structure size beforehand.
    info.cbSize = sizeof info;
    using MonitorFromWindow = HMONITOR (*)(HWND, DWORD);
    // The function is looked up by name and comes back untyped, so the cast must match its real
    // signature; the null check precedes the first call.
    auto monitorFromWindow = reinterpret_cast<MonitorFromWindow>(platform::user32Proc("MonitorFromWindow"));
    ASSERT_NE(monitorFromWindow, nullptr);
    ASSERT_TRUE(GetMonitorInfoA(monitorFromWindow(myHandle(), MONITOR_DEFAULTTONEAREST), &info));
    EXPECT_GT(info.rcMonitor.right - info.rcMonitor.left, 0);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), info.rcMonitor.right - info.rcMonitor.left);
}
