#pragma once
// A test application behind dxut::IApp and device resources that record
// their events, on a real headless window and OpenGL device.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "dxut/D3DResource.h"
#include "dxut/IApp.h"
#include "platform/d3d9/GlDevice.h"
#include "platform/os/ManualClock.h"
#include "platform/win/Messages.h"
#include "shell/Shell.h"

namespace shelltest {

using Events = std::vector<std::string>;

class RecordingResource : public dxut::D3DResource {
public:
    RecordingResource(const char* name, Events& events) : dxut::D3DResource(makeName(name)), myEvents(events) {}

    bool onCreateDevice(IDirect3DDevice9*) override {
        myEvents.push_back(std::string("create ") + myName);
        return !myFailCreate;
    }
    bool onResetDevice(IDirect3DDevice9*) override {
        myEvents.push_back(std::string("reset ") + myName);
        return !myFailReset;
    }
    void onDestroyDevice() override { myEvents.push_back(std::string("destroy ") + myName); }
    void onLostDevice() override { myEvents.push_back(std::string("lost ") + myName); }

    bool myFailCreate = false;
    bool myFailReset = false;

private:
    static const char* makeName(const char* name) {
        static char buffer[256];
        std::snprintf(buffer, sizeof buffer, "%s", name);
        return buffer;
    }
    Events& myEvents;
};

class TestApp : public dxut::IApp {
public:
    // Called at least once in every pass of the loop.
    bool useFixedTimeStep() override {
        if (myOnPass) {
            myOnPass();
        }
        return myFixed;
    }
    float fixedTimeStep() override { return 0.016666668f; }
    bool isDeviceAcceptable(const D3DCAPS9*, D3DFORMAT, D3DFORMAT, bool) override { return true; }
    bool modifyDeviceSettings(const D3DCAPS9*, dxut::shell::DeviceSettings* settings) override {
        ++myModifyCalls;
        myEvents.push_back("modify");
        if (myInterval) {
            settings->pp.PresentationInterval = myInterval;
        }
        return myAcceptSettings;
    }
    void frameMove(double time, float elapsed, IDirect3DDevice9*) override {
        myMoves.push_back({time, elapsed});
        if (myOnMove) {
            myOnMove(static_cast<int>(myMoves.size()));
        }
    }
    bool frameRender(double, float, IDirect3DDevice9* device) override {
        ++myRenders;
        if (myOnRender) {
            myOnRender();
        }
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, myColour, 1.0f, 0);
        return myPresent;
    }
    LRESULT msgProc(HWND, UINT message, WPARAM wParam, LPARAM, bool*) override {
        myMessages.push_back({message, wParam});
        return 0;
    }
    void idle(IDirect3DDevice9*) override {
        ++myIdles;
        if (myOnIdle) {
            myOnIdle();
        }
    }

    struct Move {
        double time;
        float elapsed;
    };
    struct Message {
        UINT message;
        WPARAM wParam;
    };

    Events myEvents;
    bool myFixed = true;
    bool myAcceptSettings = true;
    bool myPresent = true;
    UINT myInterval = 0;
    D3DCOLOR myColour = 0xFF336699u;
    int myModifyCalls = 0;
    int myRenders = 0;
    int myIdles = 0;
    std::vector<Move> myMoves;
    std::vector<Message> myMessages;
    std::function<void(int)> myOnMove;
    std::function<void()> myOnRender;
    std::function<void()> myOnIdle;
    std::function<void()> myOnPass;
};

// Installs a manual clock (1 MHz) and tears the shell down after the test.
class ShellTest : public ::testing::Test {
protected:
    void SetUp() override { platform::setClock(&myClock); }
    void TearDown() override {
        stop();
        platform::setClock(nullptr);
    }

    // Shuts the shell down and drops the messages its window left behind
    // (the quit message among them), so the next shell starts clean.
    void stop() {
        dxut::shell::shutdown(0);
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
    }

    HRESULT start(bool windowed = true) {
        theStarted = true;
        HRESULT hr = dxut::shell::init();
        if (FAILED(hr)) {
            return hr;
        }
        hr = dxut::shell::createWindow("shell test");
        if (FAILED(hr)) {
            return hr;
        }
        return dxut::shell::createDevice(windowed, &myApp);
    }

    platform::GlDevice* device() { return static_cast<platform::GlDevice*>(dxut::shell::getDevice()); }

    // Reads every waiting message and dispatches it, as the main loop does.
    void pumpMessages() {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }

    platform::ManualClock myClock;
    TestApp myApp;
    // A shell was started earlier in this process.
    static inline bool theStarted = false;
};

}  // namespace shelltest
