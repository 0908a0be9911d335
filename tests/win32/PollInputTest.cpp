/*
 * Drives the input polling without real devices and checks the key, button and cursor state it
 * reports. A scripted step or a direct key event changes the platform state, pollInput samples
 * that state, and the query functions then answer from the last sample. Pressed, released and the
 * cursor delta compare one poll with the one before, so the number and order of polls matter. A
 * last test covers string editors, which receive typed keys through static handlers.
 */
#include <gtest/gtest.h>

#include "platform/win/Cursor.h"
#include "platform/win/Input.h"
#include "platform/win/ScriptedInput.h"
#include "win32/PollInput.h"
#include "win32/StringEditor.h"

namespace {

class PollInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Key and cursor state outlives a test, so it is reset before the polls. One poll would
        // not do: a key left down by an earlier test reads as released in the first and is idle
        // only in the second.
        platform::resetKeys();
        platform::moveVirtualCursor(0, 0);
        // Two polls with nothing down clear the table and the cursor.
        win32::pollInput(nullptr);
        win32::pollInput(nullptr);
    }

    struct Sample {
        bool down;
        bool pressed;
        bool released;
    };

    // Plays one step of the script. The step must be applied before the poll, or the sample would
    // show the previous step.
    Sample poll(platform::ScriptedInput& script, int vk) {
        script.apply();
        win32::pollInput(nullptr);
        return {win32::keyDown(vk), win32::keyPressed(vk), win32::keyReleased(vk)};
    }
};

}  // namespace

TEST_F(PollInputTest, HeldKeyIsPressedOnceAndReleasedAfterwards) {
    platform::ScriptedInput script;
    for (int i = 0; i < 3; ++i) {
        // A step lists the keys held, the keys tapped within the step, and the cursor position.
        script.add({{'W'}, {}, {0, 0}});
    }
    script.add({{}, {}, {0, 0}});
    script.add({{}, {}, {0, 0}});
    struct Expect {
        bool down;
        bool pressed;
        bool released;
    };
    // One row per poll: the press shows only in the first of three held polls, the release only in
    // the first poll after them.
    const Expect expected[] = {
        {true, true, false}, {true, false, false}, {true, false, false}, {false, false, true}, {false, false, false}};
    for (const Expect& e : expected) {
        const Sample s = poll(script, 'W');
        EXPECT_EQ(s.down, e.down);
        EXPECT_EQ(s.pressed, e.pressed);
        EXPECT_EQ(s.released, e.released);
    }
}

TEST_F(PollInputTest, PressAndReleaseBetweenTwoPollsReadsDownOnce) {
    struct Case {
        const char* name;
        int virtualKey;
    };
    const Case cases[] = {{"key", VK_ESCAPE}, {"left button", VK_LBUTTON}, {"middle button", VK_MBUTTON}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::ScriptedInput script;
        // The key goes down and up again before the poll. The latched press still makes it read as
        // down once, and the next poll reports the release.
        script.add({{}, {c.virtualKey}, {0, 0}});
        script.add({{}, {}, {0, 0}});
        const Sample tapped = poll(script, c.virtualKey);
        EXPECT_TRUE(tapped.down);
        EXPECT_TRUE(tapped.pressed);
        const Sample after = poll(script, c.virtualKey);
        EXPECT_FALSE(after.down);
        EXPECT_TRUE(after.released);
    }
}

TEST_F(PollInputTest, AsyncStateLatchesUntilQueried) {
    platform::keyEvent('Q', true);
    platform::keyEvent('Q', false);
    // Bit 0 means pressed since the last query and is cleared by the query; bit 15 means held now.
    EXPECT_EQ(GetAsyncKeyState('Q'), 1);
    EXPECT_EQ(GetAsyncKeyState('Q'), 0);
    platform::keyEvent('Q', true);
    // The result is a signed short, so with bit 15 set it is negative; the cast allows comparison
    // with 0x8001.
    EXPECT_EQ(static_cast<unsigned short>(GetAsyncKeyState('Q')), 0x8001u);
    EXPECT_EQ(static_cast<unsigned short>(GetAsyncKeyState('Q')), 0x8000u);
    platform::keyEvent('Q', false);
    // Codes outside 0-255 answer 0.
    EXPECT_EQ(GetAsyncKeyState(-1), 0);
    EXPECT_EQ(GetAsyncKeyState(256), 0);
    // Either shift moves VK_SHIFT, which stays down while one is held.
    platform::keyEvent(VK_LSHIFT, true);
    platform::keyEvent(VK_RSHIFT, true);
    platform::keyEvent(VK_LSHIFT, false);
    EXPECT_NE(GetAsyncKeyState(VK_SHIFT) & 0x8000, 0);
    platform::keyEvent(VK_RSHIFT, false);
    EXPECT_EQ(GetAsyncKeyState(VK_SHIFT) & 0x8000, 0);
}

TEST_F(PollInputTest, CursorIsInClientCoordinatesAndTheFirstDeltaIsThePosition) {
    // Fresh state: the stored position starts at (0, 0).
    win32::locCursor = {0, 0};
    platform::ScriptedInput script;
    script.add({{}, {}, {100, 50}});
    script.add({{}, {}, {90, 70}});
    script.apply();
    win32::pollInput(nullptr);  // headless: client origin (0, 0)
    EXPECT_EQ(win32::cursorPosition().x, 100.0f);
    EXPECT_EQ(win32::cursorDelta().x, 100.0f);
    EXPECT_EQ(win32::cursorDelta().y, 50.0f);
    script.apply();
    win32::pollInput(nullptr);
    // The delta is the new position minus the stored one: 90 - 100 = -10 and 70 - 50 = 20.
    EXPECT_EQ(win32::cursorDelta().x, -10.0f);
    EXPECT_EQ(win32::cursorDelta().y, 20.0f);
    EXPECT_EQ(win32::cursorPosition().y, 70.0f);
}

TEST(StringEditorTest, OnlyEnabledEditorsTakeWhatIsTyped) {
    win32::StringEditor disabled(nullptr);
    win32::StringEditor enabled(nullptr);
    enabled.myEnabled = 1;
    // The handlers are static, so one call has to find the enabled editor by itself. Only the low
    // 8 bits are kept: 0x141 is stored as 0x41, 0x262 as 0x62.
    win32::StringEditor::onKeyDown(0x141);
    win32::StringEditor::onChar(0x262);
    // These are the values an editor starts with, so nothing reached the disabled one.
    EXPECT_EQ(disabled.myLastKey, -1);
    EXPECT_EQ(disabled.myLastChar, 255);
    EXPECT_EQ(disabled.myValue, 0);
    EXPECT_EQ(enabled.myLastKey, 0x41);
    EXPECT_EQ(enabled.myLastChar, 0x62);
}
