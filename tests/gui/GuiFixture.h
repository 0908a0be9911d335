#pragma once
// A GUI over a font with 32 x 32 texel cells (the shipped atlas's), on a
// back buffer of a size the test picks, with the mouse and its buttons set
// by hand and every text recorded.

#include <gtest/gtest.h>

#include <cstdint>

#include "tests/gui/GuiTextRecorder.h"
#include "vc/flow/Gui.h"
#include "vc/hud/FontFixed.h"
#include "win32/PollInput.h"

namespace guitest {

inline dxut::BackBufferSize locSize{480.0f, 480.0f};
inline dxut::BackBufferSize testBackBuffer() {
    return locSize;
}

class GuiFixture : public ::testing::Test {
protected:
    GuiFixture() : myFont("test/myFont", 0.65f, 40.0f, 0.55f), myGui(&myFont, myStep, myFrame, nullptr) {
        myFont.myMetrics.cellWidth = 32;
        myFont.myMetrics.cellHeight = 32;
        myGui.myBackBufferSize = testBackBuffer;
    }
    void SetUp() override {
        locSize = {480.0f, 480.0f};
        releaseButtons();
        win32::locCursor = {0, 0};
    }
    void TearDown() override {
        releaseButtons();
        win32::locCursor = {0, 0};
    }

    static void releaseButtons() {
        for (int k : {1, 2}) {
            win32::locKeys[k] = {false, false};
        }
    }
    // A mouse button's state at this poll and the previous one.
    static void button(int key, bool down, bool wasDown) { win32::locKeys[key] = {down, wasDown}; }
    // The cursor at GUI (x, y) on the 480 x 480 back buffer, where one unit
    // is one pixel.
    static void mouseAt(int x, int y) { win32::locCursor = {x + 240, 240 - y}; }

    float myStep = 1.0f / 60.0f;
    std::uint32_t myFrame = 0;
    dwek::vc::FontFixed myFont;
    dwek::vc::Gui myGui;
    GuiTextRecorder myTexts{myGui};
};

}  // namespace guitest
