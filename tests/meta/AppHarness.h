#pragma once
// The whole game driven step by step: the application object started as
// the program starts it, over a manual shell clock and a fixed calendar, a
// fresh per-user folder and the build's generated archive; input scripted a
// frame at a time; the GUI's texts and the sound calls recorded; the back
// buffer pictured at chosen frames.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "audio/SoundRecorder.h"
#include "gui/GuiTextRecorder.h"
#include "platform/os/ManualClock.h"
#include "platform/win/ScriptedInput.h"
#include "playerfiles/UserFolder.h"

namespace dwek::demo {
class App;
}

namespace metatest {

// The build's generated data archive.
std::string archivePath();

// A picture of the back buffer, rows from the top, 0xAARRGGBB.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

    // Mean of each channel (0-255) over a rectangle given as fractions of
    // the picture.
    struct Mean {
        double r, g, b;
    };
    Mean mean(double left, double top, double right, double bottom) const;
};

class AppHarness {
public:
    // The calendar seconds the briefing's mission start sees.
    static constexpr long long CALENDAR = 1700000000;

    AppHarness();
    ~AppHarness();
    AppHarness(const AppHarness&) = delete;
    AppHarness& operator=(const AppHarness&) = delete;

    // Builds the application object (it reads the settings now) and runs
    // the start-up; the recorders are attached when it succeeds.
    int start(const std::string& archive = archivePath());
    // One frame move with this frame's input: the clock goes on until the
    // shell ran a step. False once the window closed.
    bool step(const platform::ScriptedInput::Frame& input = {{}, {}, {-1000, -1000}});
    bool steps(int count);
    // Steps until the GUI drew the text (or the count ran out).
    bool stepUntilText(const std::string& text, int count = 600);
    // Hovers the button for a frame, then clicks it with the left button.
    bool click(const std::string& label);
    bool click(const guitest::DrawnText& button);
    // Holds the left button over a drawn button for a frame.
    bool hold(const guitest::DrawnText& button);
    bool tap(int vk);
    // Where the cursor is now, in screen pixels.
    POINT cursor() const;
    // After the loop ended: the shut-down; answers the exit code.
    int finish();
    // Destroys the application object (the settings are written).
    void destroy();

    // The cursor's screen position for a point in GUI units.
    POINT screenPoint(float x, float y) const;
    // The texts of the latest drawn frame.
    const guitest::DrawnText* text(const std::string& label) const;
    // Pictures the next drawn frame into the build tree as name.png.
    Picture capture(const std::string& name);

    playertest::UserFolder myFolder;
    platform::ManualClock myClock{1000000};
    platform::ScriptedInput myInput;
    std::unique_ptr<dwek::demo::App> myApp;
    std::unique_ptr<guitest::GuiTextRecorder> myTexts;
    // The texts of the last frame the GUI drew.
    std::vector<guitest::DrawnText> myFrameTexts;
    audiotest::SoundRecorder mySounds;
    bool myClosed = false;
    std::function<void(IDirect3DDevice9*)> myOnDraw;
};

}  // namespace metatest
