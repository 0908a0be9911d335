/*
 * Drives MouseLook with a simulated cursor and checks the turning, the limits and the recentring,
 * then the Win32-style cursor functions beneath it. FakeCursor is installed as the global backend
 * and answers the questions about monitors and the window, while recording the warps it is asked
 * to do. A test moves the virtual cursor, calls update and reads the orientation; the first update
 * only stores a starting position, so tests that measure a turn make one extra call beforehand.
 */
#include "core/MouseLook.h"
#include "platform/win/Cursor.h"

#include <gtest/gtest.h>

#include <vector>

using core::MouseLook;

namespace {

// Two monitors side by side; the device window sits on the second.
class FakeCursor : public platform::ICursorBackend {
public:
    void warp(LONG x, LONG y) override { warps.push_back({x, y}); }
    bool clientOrigin(HWND, POINT& origin) override {
        origin = clientAt;
        return clientOk;
    }
    int monitorCount() override { return 2; }
    // The odd edges of the second monitor are there for rounding: (1920 + 3201) / 2 is 2560.5 and
    // 1025 / 2 is 512.5, so its centre is 2560, 512 after integer division.
    RECT monitorRect(int index) override { return index == 0 ? RECT{0, 0, 1920, 1080} : RECT{1920, 0, 3201, 1025}; }
    int nearestMonitor(HWND) override { return nearest; }

    std::vector<POINT> warps;
    POINT clientAt = {100, 50};
    bool clientOk = true;
    // Index of the monitor under the window; -1 stands for a window on none.
    int nearest = 1;
};

class MouseLookTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::setCursorBackend(&myCursor);
        platform::setUser32ProcAvailable("MonitorFromWindow", true);
    }
    // The backend is a raw pointer to a member of this fixture, so it must be taken out before the
    // fixture is destroyed. The cursor is moved back to 0, 0 only afterwards, so the call does not
    // reach the fake.
    void TearDown() override {
        platform::setCursorBackend(nullptr);
        platform::setUser32ProcAvailable("MonitorFromWindow", true);
        SetCursorPos(0, 0);
    }

    // One update after the cursor moved by (dx, dy) from the centre.
    void move(MouseLook& look, int dx, int dy, float k = 0.01f) {
        // Starts from the position MouseLook stored last, so the next update sees exactly dx and
        // dy. Needs an earlier update; otherwise this one would only store the position.
        platform::moveVirtualCursor(look.myLastX + dx, look.myLastY + dy);
        look.update(k, 1.0f);
    }

    FakeCursor myCursor;
};

}  // namespace

TEST_F(MouseLookTest, FirstUpdateOnlyRemembersTheCursor) {
    MouseLook look;
    platform::moveVirtualCursor(700, 300);
    look.update(1.0f, 1.0f);
    EXPECT_EQ(look.myOrientation.pitch, 0.0f);
    EXPECT_EQ(look.myOrientation.yaw, 0.0f);
    EXPECT_TRUE(look.myStarted);
    EXPECT_EQ(look.myLastX, 700);
    EXPECT_EQ(look.myLastY, 300);
    // Neither moving the virtual cursor nor the first update counts as a warp.
    EXPECT_TRUE(myCursor.warps.empty());
}

TEST_F(MouseLookTest, RecentresOnTheNearestMonitor) {
    MouseLook look;
    look.update(0.01f, 1.0f);
    platform::moveVirtualCursor(10, 10);
    look.update(0.01f, 1.0f);
    // Centre of the second monitor, integer division.
    POINT cursor;
    GetCursorPos(&cursor);
    EXPECT_EQ(cursor.x, 2560);
    EXPECT_EQ(cursor.y, 512);
    // The stored position must follow the warp, or the jump to the centre would be read as mouse
    // movement in the next update.
    EXPECT_EQ(look.myLastX, 2560);
    EXPECT_EQ(look.myLastY, 512);
    ASSERT_EQ(myCursor.warps.size(), 1u);
    EXPECT_EQ(myCursor.warps[0].x, 2560);
    EXPECT_EQ(myCursor.warps[0].y, 512);
}

TEST_F(MouseLookTest, WithoutMonitorFromWindowThePrimaryDisplayIsUsed) {
    platform::setUser32ProcAvailable("MonitorFromWindow", false);
    EXPECT_EQ(platform::user32Proc("MonitorFromWindow"), nullptr);
    MouseLook look;
    look.recenter();
    // Falls back to the first monitor, 1920 by 1080, although the window is on the second.
    EXPECT_EQ(look.myLastX, 960);
    EXPECT_EQ(look.myLastY, 540);
}

TEST_F(MouseLookTest, TurnsByTheCursorDelta) {
    MouseLook look;
    look.recenter();
    look.update(0.01f, 1.0f);
    move(look, 10, 5);
    // 10 pixels at 0.01 per pixel.
    EXPECT_FLOAT_EQ(look.myOrientation.yaw, 0.1f);
    EXPECT_FLOAT_EQ(look.myOrientation.pitch, -0.05f);  // down the screen looks down
}

TEST_F(MouseLookTest, YawWrapsAndPitchIsClamped) {
    struct Case {
        const char* name;
        float yaw;
        float pitch;
        int dx;
        int dy;
        // -1 marks a yaw that is only checked to lie between 0 and 2 pi. 100000 pixels make 1000
        // radians, about 159 turns, where float rounding makes an exact value pointless.
        float expectedYaw;
        float expectedPitch;
    };
    const float twoPi = MouseLook::TWO_PI;
    const Case cases[] = {
        {"past 2 pi", 6.2f, 0.0f, 20, 0, 6.2f + 0.2f - twoPi, 0.0f},
        {"below 0", 0.1f, 0.0f, -30, 0, 0.1f - 0.3f + twoPi, 0.0f},
        {"pitch up limit", 0.0f, 1.5f, 0, -100, 0.0f, MouseLook::PITCH_LIMIT},
        {"pitch down limit", 0.0f, -1.5f, 0, 100, 0.0f, -MouseLook::PITCH_LIMIT},
        {"many turns", 0.0f, 0.0f, 100000, 0, -1.0f, 0.0f},
    };
    for (const Case& c : cases) {
        MouseLook look;
        look.recenter();
        look.update(0.01f, 1.0f);
        // The orientation takes pitch first, the reverse of the order in Case.
        look.myOrientation = {c.pitch, c.yaw};
        move(look, c.dx, c.dy);
        if (c.expectedYaw >= 0.0f) {
            EXPECT_NEAR(look.myOrientation.yaw, c.expectedYaw, 1e-5f) << c.name;
        }
        EXPECT_GE(look.myOrientation.yaw, 0.0f) << c.name;
        EXPECT_LE(look.myOrientation.yaw, twoPi) << c.name;
        EXPECT_FLOAT_EQ(look.myOrientation.pitch, c.expectedPitch) << c.name;
    }
}

TEST_F(MouseLookTest, CursorLayer) {
    // Client coordinates are relative to the client area's origin.
    POINT p = {150, 70};
    EXPECT_TRUE(ScreenToClient(nullptr, &p));
    // 150 - 100 and 70 - 50, with the client origin taken from the fake.
    EXPECT_EQ(p.x, 50);
    EXPECT_EQ(p.y, 20);
    myCursor.clientOk = false;
    EXPECT_FALSE(ScreenToClient(nullptr, &p));
    EXPECT_FALSE(ScreenToClient(nullptr, nullptr));

    auto monitorFromWindow = reinterpret_cast<HMONITOR (*)(HWND, DWORD)>(platform::user32Proc("MonitorFromWindow"));
    ASSERT_NE(monitorFromWindow, nullptr);
    MONITORINFO info = {};
    // The size has to be set before the call; a wrong one is refused, as the value 4 shows further
    // down.
    info.cbSize = sizeof info;
    myCursor.nearest = 0;
    ASSERT_TRUE(GetMonitorInfoA(monitorFromWindow(nullptr, MONITOR_DEFAULTTONEAREST), &info));
    EXPECT_EQ(info.rcMonitor.right, 1920);
    EXPECT_EQ(info.dwFlags, MONITORINFOF_PRIMARY);
    // A window on no monitor: the nearest-or-primary flags still answer one.
    myCursor.nearest = -1;
    EXPECT_NE(monitorFromWindow(nullptr, MONITOR_DEFAULTTOPRIMARY), nullptr);
    // With flags 0 there is no fallback monitor, so a window on none gives null.
    EXPECT_EQ(monitorFromWindow(nullptr, 0), nullptr);
    // Bad handles and sizes are refused.
    EXPECT_FALSE(GetMonitorInfoA(nullptr, &info));
    info.cbSize = 4;
    EXPECT_FALSE(GetMonitorInfoA(monitorFromWindow(nullptr, MONITOR_DEFAULTTOPRIMARY), &info));
    EXPECT_EQ(platform::user32Proc("NoSuchFunction"), nullptr);

    int window;
    // Only the address serves as a handle. It is cleared again because the variable ends with this
    // test.
    platform::setDeviceWindow(reinterpret_cast<HWND>(&window));
    EXPECT_EQ(platform::deviceWindow(), reinterpret_cast<HWND>(&window));
    platform::setDeviceWindow(nullptr);
}

TEST(Cursor, HeadlessBackend) {
    platform::setCursorBackend(nullptr);
    // A null backend selects the built-in one with a 1024 by 768 screen, whose centre is 512, 384.
    // Its client origin has x = 0, so the conversion below leaves x as it is.
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1024);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 768);
    MouseLook look;
    look.recenter();
    POINT p;
    GetCursorPos(&p);
    EXPECT_EQ(p.x, 512);
    EXPECT_EQ(p.y, 384);
    POINT c = p;
    ScreenToClient(nullptr, &c);
    EXPECT_EQ(c.x, 512);
    SetCursorPos(0, 0);
}
