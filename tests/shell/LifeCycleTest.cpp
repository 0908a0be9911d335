// Window and device life cycle: the registry's events, loss and reset,
// Alt+Enter, resizing, closing.

#include <cstdint>
#include <cstring>
#include <vector>

#include "ShellFixture.h"
#include "platform/win/EventInjection.h"
#include "platform/win/Input.h"
#include "platform/win/Window.h"
#include "support/LogCapture.h"

using shelltest::Events;
using shelltest::RecordingResource;
using shelltest::ShellTest;

namespace {

// Three resources and the application write into one shared event list, so a test can compare the
// whole order of calls, including where the application's "modify" falls. The fake clock moves
// only as the test sets it, which makes the number of steps repeatable.
class LifeCycleTest : public ShellTest {
protected:
    Events& events() { return myApp.myEvents; }
    // Members are constructed in the order they are declared, and that order is the one the
    // registry walks. Moving these lines would change every expected list below.
    RecordingResource myFirst{"first", myApp.myEvents};
    RecordingResource mySecond{"second", myApp.myEvents};
    RecordingResource myThird{"third", myApp.myEvents};

    // Drives the shell one pass at a time instead of through mainLoop(), so a test can look at the
    // state between passes. Time is advanced before each pass, as the clock doesn't move by itself
    // here.
    void runPasses(int n) {
        for (int i = 0; i < n; ++i) {
            myClock.advance(10000);
            dxut::shell::renderEnvironment();
        }
    }
};

// Every resource is created before the first one is reset, so a reset handler can count on what
// the other resources made in their create events.
const Events CREATE = {"modify",      "create first", "create second", "create third",
                       "reset first", "reset second", "reset third"};
// No "modify" here: recovering a lost device reuses the current settings. Changes of mode or size
// ask the application first, and withModify() adds that entry.
const Events LOST_RESET = {"lost first", "lost second", "lost third", "reset first", "reset second", "reset third"};

Events withModify(const Events& e) {
    Events out{"modify"};
    out.insert(out.end(), e.begin(), e.end());
    return out;
}

}  // namespace

TEST_F(LifeCycleTest, EventsWalkTheRegistryInConstructionOrder) {
    ASSERT_EQ(start(), S_OK);
    EXPECT_EQ(events(), CREATE);
    events().clear();
    // Shutting down a healthy device sends every lost event before the first destroy event. Both
    // rounds run in construction order, not in reverse.
    dxut::shell::shutdown(0);
    EXPECT_EQ(events(),
              (Events{"lost first", "lost second", "lost third", "destroy first", "destroy second", "destroy third"}));
    EXPECT_EQ(dxut::shell::getDevice(), nullptr);
    EXPECT_EQ(dxut::shell::getWindow(), nullptr);
}

TEST_F(LifeCycleTest, ForcedLossRunsLostThenResetOnceTheDeviceIsBack) {
    ASSERT_EQ(start(), S_OK);
    events().clear();
    // The device will answer "still lost" twice before it can be reset, which is what the two
    // sleeping passes below use up.
    device()->forceLost(2);
    runPasses(2);  // the second pass steps, presents and finds the device lost
    EXPECT_TRUE(dxut::shell::isDeviceLost());
    // Finding the loss only marks the device. The resources hear of it when the reset is
    // attempted, so lost and reset arrive together.
    EXPECT_TRUE(events().empty());
    const int renders = myApp.myRenders;
    myClock.clearSleeps();
    runPasses(2);  // still lost twice: each pass sleeps and ends
    EXPECT_TRUE(dxut::shell::isDeviceLost());
    // A lost device must not turn the loop into a busy wait: each pass sleeps 8 milliseconds and
    // renders nothing.
    EXPECT_EQ(myClock.sleeps(), (std::vector<DWORD>{8, 8}));
    EXPECT_EQ(myApp.myRenders, renders);
    runPasses(1);  // not reset: the shell resets it, no modifyDeviceSettings
    EXPECT_FALSE(dxut::shell::isDeviceLost());
    EXPECT_EQ(events(), LOST_RESET);
    runPasses(3);
    EXPECT_GT(myApp.myRenders, renders);
}

TEST_F(LifeCycleTest, FrameRenderClearShowsInTheReadBack) {
    ASSERT_EQ(start(), S_OK);
    // Must be switched on before the passes, since the frame is captured as it is presented.
    device()->setCaptureOnPresent(true);
    runPasses(3);
    ASSERT_GT(device()->presentCount(), 0);
    const auto& frame = device()->lastFrame();
    const int w = device()->lastFrameWidth();
    const int h = device()->lastFrameHeight();
    ASSERT_EQ(w, 640);
    ASSERT_EQ(h, 480);
    ASSERT_EQ(frame.size(), static_cast<std::size_t>(w * h * 4));
    // Four bytes per pixel, row by row. For 640 x 480 the centre is pixel 240 * 640 + 320 =
    // 153920, so byte 615680.
    const std::size_t centre = (static_cast<std::size_t>(h / 2) * static_cast<std::size_t>(w) + w / 2) * 4;
    EXPECT_EQ(frame[centre + 0], 0x33);
    EXPECT_EQ(frame[centre + 1], 0x66);
    EXPECT_EQ(frame[centre + 2], 0x99);
    EXPECT_EQ(device()->glErrors(), 0);
    const std::string png = std::string(DWEK_BINARY_DIR) + "/tests/shell/readback.png";
    EXPECT_TRUE(device()->saveBackBufferPng(png.c_str()));
}

TEST_F(LifeCycleTest, AltEnterSwitchesFullScreenAndBack) {
    ASSERT_EQ(start(), S_OK);
    const HWND window = dxut::shell::getWindow();
    struct Case {
        const char* name;
        bool alt;
        bool windowedAfter;
        Events events;
    };
    // The cases build on each other: the third starts in the full screen that the second one
    // entered.
    const Case cases[] = {
        {"Enter alone does nothing", false, true, {}},
        {"Alt+Enter to full screen", true, false, withModify(LOST_RESET)},
        {"Alt+Enter back to a window", true, true, withModify(LOST_RESET)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        events().clear();
        // Press and release are both sent, so the release must not switch the mode a second time.
        ASSERT_TRUE(platform::injectKey(window, VK_RETURN, true, c.alt));
        ASSERT_TRUE(platform::injectKey(window, VK_RETURN, false, c.alt));
        pumpMessages();
        EXPECT_EQ(events(), c.events);
        EXPECT_EQ(dxut::shell::getDeviceSettings().pp.Windowed != FALSE, c.windowedAfter);
        // Switching may pause the shell on the way, but no pause may be left over afterwards.
        EXPECT_FALSE(dxut::shell::isRenderingPaused());
        EXPECT_FALSE(dxut::shell::isTimePaused());
    }
    // Back in a window, the buffer has its old size again and not that of the desktop.
    const dxut::BackBufferSize size = dxut::getBackBufferSize();
    EXPECT_EQ(size.width, 640.0f);
    EXPECT_EQ(size.height, 480.0f);
}

TEST_F(LifeCycleTest, FullScreenBackBufferIsTheDesktop) {
    // Passing false starts in full screen.
    ASSERT_EQ(start(false), S_OK);
    const dxut::DesktopSize desktop = dxut::getDesktopSize();
    const dxut::BackBufferSize size = dxut::getBackBufferSize();
    EXPECT_EQ(size.width, static_cast<float>(desktop.width));
    EXPECT_EQ(size.height, static_cast<float>(desktop.height));
}

TEST_F(LifeCycleTest, ToggleWithFalseKeepsTheModeAndResets) {
    myApp.myInterval = D3DPRESENT_INTERVAL_ONE;
    ASSERT_EQ(start(), S_OK);
    EXPECT_EQ(device()->swapInterval(), 1);
    events().clear();
    // Changed while the device is running. It can only take effect if the toggle asks the
    // application for its settings again, which the drop of the swap interval from 1 to 0 proves.
    myApp.myInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    EXPECT_EQ(dxut::shell::toggleFullScreen(false), S_OK);
    EXPECT_EQ(events(), withModify(LOST_RESET));
    EXPECT_TRUE(dxut::shell::getDeviceSettings().pp.Windowed);
    EXPECT_EQ(dxut::shell::getDeviceSettings().pp.PresentationInterval, D3DPRESENT_INTERVAL_IMMEDIATE);
    EXPECT_EQ(device()->swapInterval(), 0);
}

TEST_F(LifeCycleTest, RestoreWithAChangedSizeResetsTheDevice) {
    ASSERT_EQ(start(), S_OK);
    const HWND window = dxut::shell::getWindow();
    events().clear();
    ASSERT_TRUE(platform::injectWindowEvent(window, platform::WindowEvent::MINIMISE));
    pumpMessages();
    EXPECT_TRUE(dxut::shell::isRenderingPaused());
    // The size changes while the window is minimised. The one lost and reset round expected below
    // comes with the restore.
    platform::Window::fromHandle(window)->setClientSize(800, 600);
    ASSERT_TRUE(platform::injectWindowEvent(window, platform::WindowEvent::RESTORE));
    pumpMessages();
    EXPECT_FALSE(dxut::shell::isRenderingPaused());
    EXPECT_EQ(events(), withModify(LOST_RESET));
    EXPECT_EQ(dxut::getBackBufferSize().width, 800.0f);
    EXPECT_EQ(dxut::getBackBufferSize().height, 600.0f);
}

TEST_F(LifeCycleTest, ClosingTheWindowEndsTheLoopWithExitCodeZero) {
    ASSERT_EQ(start(), S_OK);
    // Asks for the close from inside the running loop, as mainLoop() doesn't return to the test
    // before the end.
    myApp.myOnMove = [](int moves) {
        if (moves == 30) {
            platform::injectWindowEvent(dxut::shell::getWindow(), platform::WindowEvent::CLOSE);
        }
    };
    // The test can't advance the clock while mainLoop() runs, so every read moves it on. Otherwise
    // the loop would never reach its thirtieth step.
    myClock.setAdvancePerRead(10000);
    EXPECT_EQ(dxut::shell::mainLoop(), S_OK);
    EXPECT_EQ(dxut::shell::getExitCode(), 0);
    EXPECT_EQ(dxut::shell::getWindow(), nullptr);
    // At least 30, not exactly: the close is only queued as a message, and further steps may run
    // before it is handled.
    EXPECT_GE(myApp.myMoves.size(), 30u);
    bool sawClose = false;
    for (const auto& m : myApp.myMessages) {
        sawClose = sawClose || m.message == WM_CLOSE;
    }
    EXPECT_TRUE(sawClose);
}

TEST_F(LifeCycleTest, ShutdownFromFrameMoveEndsTheStepAndTheLoop) {
    ASSERT_EQ(start(), S_OK);
    // Unlike a close message, this takes the device and window away in the middle of a step. The
    // shell must notice that before it renders, so there are five moves but only four renders.
    myApp.myOnMove = [](int moves) {
        if (moves == 5) {
            dxut::shell::shutdown(0);
        }
    };
    myClock.setAdvancePerRead(10000);
    EXPECT_EQ(dxut::shell::mainLoop(), S_OK);
    EXPECT_EQ(dxut::shell::getExitCode(), 0);
    EXPECT_EQ(myApp.myMoves.size(), 5u);
    EXPECT_EQ(myApp.myRenders, 4);  // the fifth step ends after frame move
}

TEST_F(LifeCycleTest, FailingCreateEventFailsTheCreation) {
    mySecond.myFailCreate = true;
    dwektest::LogCapture log;
    EXPECT_EQ(start(), dxut::DXUTERR_CREATINGDEVICEOBJECTS);
    // The third is never created; what was made is released again.
    EXPECT_EQ(events(),
              (Events{"modify", "create first", "create second", "destroy first", "destroy second", "destroy third"}));
    EXPECT_TRUE(log.contains("dxut::D3DResource::cbOnCreateDevice(): failed for second"));
    EXPECT_EQ(dxut::shell::getDevice(), nullptr);
}

TEST_F(LifeCycleTest, FailingResetWhileRecoveringShutsTheShellDown) {
    ASSERT_EQ(start(), S_OK);
    events().clear();
    // With 0 the device is ready for a reset on the first pass after the loss is found, so no
    // sleeping passes are needed.
    device()->forceLost(0);
    runPasses(2);
    ASSERT_TRUE(dxut::shell::isDeviceLost());
    // Set only now, because start() resets the resources too and would already fail.
    mySecond.myFailReset = true;
    dwektest::LogCapture log;
    runPasses(1);
    // The third resource gets no reset once the second has failed. The shut-down that follows
    // still sends lost and destroy to all three, so a lost event can reach a resource twice in a
    // row.
    EXPECT_EQ(events(), (Events{"lost first", "lost second", "lost third", "reset first", "reset second", "lost first",
                                "lost second", "lost third", "destroy first", "destroy second", "destroy third"}));
    EXPECT_EQ(dxut::shell::getDevice(), nullptr);
    EXPECT_EQ(log.countContaining("0x80040908"), 1u);
    // A failure ends with 1, where closing the window ends with 0.
    EXPECT_EQ(dxut::shell::getExitCode(), 1);
}

TEST_F(LifeCycleTest, RejectedSettingsAtCreationAbort) {
    myApp.myAcceptSettings = false;
    dwektest::LogCapture log;
    EXPECT_EQ(start(), dxut::E_ABORT);
    EXPECT_EQ(log.countContaining("0x80040902"), 1u);
    // The refusal comes before any device exists, so the resources get no event at all, not even a
    // destroy.
    EXPECT_EQ(events(), (Events{"modify"}));
    EXPECT_EQ(dxut::shell::getDevice(), nullptr);
}

TEST_F(LifeCycleTest, LoopWithoutADeviceDoesNotStart) {
    EXPECT_EQ(dxut::shell::mainLoop(), E_FAIL);
}

TEST_F(LifeCycleTest, MessagesReachTheApplicationFirst) {
    ASSERT_EQ(start(), S_OK);
    const HWND window = dxut::shell::getWindow();
    // Drops what the start-up sent, so only the injected input is left to compare.
    myApp.myMessages.clear();
    ASSERT_TRUE(platform::injectKey(window, VK_ESCAPE, true));
    ASSERT_TRUE(platform::injectText(window, "a"));
    ASSERT_TRUE(platform::injectKey(window, VK_F10, true));
    pumpMessages();
    std::vector<std::pair<UINT, WPARAM>> got;
    for (const auto& m : myApp.myMessages) {
        // Other messages, which may come in between, are skipped. Windows reports F10 as a system
        // key even without Alt, hence WM_SYSKEYDOWN for it below.
        if (m.message == WM_KEYDOWN || m.message == WM_CHAR || m.message == WM_SYSKEYDOWN) {
            got.push_back({m.message, m.wParam});
        }
    }
    EXPECT_EQ(got,
              (std::vector<std::pair<UINT, WPARAM>>{{WM_KEYDOWN, VK_ESCAPE}, {WM_CHAR, 'a'}, {WM_SYSKEYDOWN, VK_F10}}));
    // Escape does nothing in the shell.
    EXPECT_NE(dxut::shell::getDevice(), nullptr);
    EXPECT_EQ(dxut::shell::getWindow(), window);
}

TEST_F(LifeCycleTest, PaintWhilePausedRendersAndPresentsOnce) {
    ASSERT_EQ(start(), S_OK);
    const HWND window = dxut::shell::getWindow();
    // Empties the queue first, so that a paint left over from the start isn't counted.
    pumpMessages();
    const int renders = myApp.myRenders;
    const int presents = device()->presentCount();
    // Not paused: painting is the loop's business.
    dxut::shell::wndProc(window, WM_PAINT, 0, 0);
    EXPECT_EQ(myApp.myRenders, renders);
    dxut::shell::pause(false, true);
    ASSERT_TRUE(platform::injectWindowEvent(window, platform::WindowEvent::EXPOSE));
    pumpMessages();
    // Exactly one render and one present for the paint, which keeps a paused window from staying
    // blank after it was covered.
    EXPECT_EQ(myApp.myRenders, renders + 1);
    EXPECT_EQ(device()->presentCount(), presents + 1);
    // A lost device found by that Present is marked.
    device()->forceLost(1);
    dxut::shell::wndProc(window, WM_PAINT, 0, 0);
    EXPECT_TRUE(dxut::shell::isDeviceLost());
}

TEST_F(LifeCycleTest, DeactivationInFullScreenPausesUntilReactivated) {
    // Starts in full screen, the mode in which losing the focus pauses the shell.
    ASSERT_EQ(start(false), S_OK);
    const HWND window = dxut::shell::getWindow();
    dxut::shell::wndProc(window, WM_ACTIVATEAPP, 0, 0);
    EXPECT_FALSE(dxut::shell::isActive());
    EXPECT_TRUE(dxut::shell::isRenderingPaused());
    EXPECT_TRUE(dxut::shell::isTimePaused());
    dxut::shell::wndProc(window, WM_ACTIVATEAPP, 0, 0);  // a second one pauses no deeper
    // A single activation must lift the pause although two deactivations came before. Had the
    // second one counted, the shell would stay paused here.
    dxut::shell::wndProc(window, WM_ACTIVATEAPP, 1, 0);
    EXPECT_TRUE(dxut::shell::isActive());
    EXPECT_FALSE(dxut::shell::isRenderingPaused());
    EXPECT_FALSE(dxut::shell::isTimePaused());
}

namespace {

// Tries to create a window from inside every device event it receives.
class ReentrantResource : public dxut::D3DResource {
public:
    ReentrantResource() : dxut::D3DResource("reentrant") {}
    bool onCreateDevice(IDirect3DDevice9*) override { return tryWindow(); }
    bool onResetDevice(IDirect3DDevice9*) override { return tryWindow(); }
    void onLostDevice() override { tryWindow(); }
    void onDestroyDevice() override { tryWindow(); }

    std::vector<HRESULT> myResults;

private:
    // Reports success whatever createWindow() answered, so the event itself never fails and the
    // start or reset around it carries on. The answer is kept for the test.
    bool tryWindow() {
        myResults.push_back(dxut::shell::createWindow("inside an event"));
        return true;
    }
};

}  // namespace

TEST_F(LifeCycleTest, DeviceEventsAreMarkedOnlyWhileTheyRun) {
    // Has to exist before the start to receive the create event.
    ReentrantResource reentrant;
    ASSERT_EQ(start(), S_OK);
    ASSERT_EQ(dxut::shell::toggleFullScreen(false), S_OK);  // lost and reset
    // Create and reset from the start, then lost and reset from the toggle: four attempts, each
    // one refused.
    EXPECT_EQ(reentrant.myResults, (std::vector<HRESULT>{E_FAIL, E_FAIL, E_FAIL, E_FAIL}));
    // Outside the events nothing is refused: the loop runs and ends.
    myApp.myOnMove = [](int moves) {
        if (moves == 2) {
            dxut::shell::shutdown(0);
        }
    };
    myClock.setAdvancePerRead(10000);
    EXPECT_EQ(dxut::shell::mainLoop(), S_OK);
    // The shut-down's lost and destroy events were marked too.
    EXPECT_EQ(reentrant.myResults.size(), 6u);
    for (HRESULT hr : reentrant.myResults) {
        EXPECT_EQ(hr, E_FAIL);
    }
}

TEST_F(LifeCycleTest, ShutdownResetsTheWholeStateButTheExitCode) {
    ASSERT_EQ(start(false), S_OK);
    const dxut::DesktopSize desktop = dxut::getDesktopSize();
    // Two pauses and the deactivation below pile up. Shutting down must clear them completely, not
    // just take one level off.
    dxut::shell::pause(true, true);
    dxut::shell::pause(true, true);
    dxut::shell::wndProc(dxut::shell::getWindow(), WM_ACTIVATEAPP, 0, 0);
    for (int i = 0; i < 3; ++i) {
        myClock.advance(10000);
        dxut::shell::renderEnvironment();
    }
    ASSERT_GT(dxut::shell::getFrameCount(), 0u);
    // An unusual code, so that it can't be mistaken for the 0 or 1 the shell sets itself.
    dxut::shell::shutdown(7);

    EXPECT_EQ(dxut::shell::getExitCode(), 7);
    // The desktop size outlives the shut-down as well: it describes the screen and not the device.
    EXPECT_EQ(dxut::getDesktopSize().width, desktop.width);
    EXPECT_EQ(dxut::getDesktopSize().height, desktop.height);
    EXPECT_EQ(dxut::shell::getDevice(), nullptr);
    EXPECT_EQ(dxut::shell::getD3DObject(), nullptr);
    EXPECT_EQ(dxut::shell::getWindow(), nullptr);
    EXPECT_FALSE(dxut::shell::isDeviceLost());
    EXPECT_TRUE(dxut::shell::isActive());
    EXPECT_FALSE(dxut::shell::isRenderingPaused());
    EXPECT_FALSE(dxut::shell::isTimePaused());
    EXPECT_EQ(dxut::shell::getFrameCount(), 0u);
    EXPECT_EQ(dxut::getBackBufferSize().width, 0.0f);
    const dxut::shell::DeviceSettings settings = dxut::shell::getDeviceSettings();
    const dxut::shell::DeviceSettings zero{};
    // Comparing the bytes covers all of the settings at once, so a field added later is checked
    // too.
    EXPECT_EQ(std::memcmp(&settings, &zero, sizeof settings), 0);

    // A new shell starts from the beginning: the first step at time 0.
    stop();
    ASSERT_EQ(start(), S_OK);
    for (int i = 0; i < 3; ++i) {
        myClock.advance(10000);
        dxut::shell::renderEnvironment();
    }
    ASSERT_FALSE(myApp.myMoves.empty());
    // Exactly 0: no time from the first run may leak into the second.
    EXPECT_EQ(myApp.myMoves[0].time, 0.0);
}
