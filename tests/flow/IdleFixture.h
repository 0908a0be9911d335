#pragma once
// The idle controller on a View whose GUI has a 32 x 32 texel font cell,
// with the mouse, the keys, the back-buffer size and the calendar clock set
// by hand, every GUI text recorded, the menu themes in memory and a
// recording device for the draw pass.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "dwek/demo/IdleController.h"
#include "dxut/Device.h"
#include "model/Character.h"
#include "model/ModelTestSupport.h"
#include "model/State.h"
#include "platform/record/RecordingDevice.h"
#include "sound/SoundFixtures.h"
#include "tests/gui/GuiTextRecorder.h"
#include "vc/flow/Gui.h"
#include "vc/render/View.h"

namespace flowtest {

// The per-user folder of every test of the program: the roster's path is
// fixed at its first use in a process.
void useUserFolder();

// The calendar seconds the controller's mission starts read.
extern long long locCalendar;

// The controller with its protected steps and layout hooks in reach.
class Probe : public dwek::demo::IdleController {
public:
    using dwek::demo::IdleController::IdleController;
    using dwek::vc::IdleController::_backgroundColour;
    using dwek::vc::IdleController::_drawInsignia;
    void onWideLayout() override { ++myWide; }
    void onFourThreeLayout() override { ++myFourThree; }
    int myWide = 0;
    int myFourThree = 0;
};

// Every mission start with its arguments and the record as it was then.
class Starts : public dwek::model::test::RecordingListener {
public:
    struct Start {
        std::uint32_t seed;
        const dwek::model::Mission* mission;
        dwek::model::Character* character;
        dwek::model::Character copy;
    };
    void onMissionStart(std::uint32_t seed, const dwek::model::Mission* mission,
                        dwek::model::Character* character) override {
        RecordingListener::onMissionStart(seed, mission, character);
        myStarts.push_back({seed, mission, character, character ? *character : dwek::model::Character{}});
    }
    std::vector<Start> myStarts;
};

class IdleFixture : public soundtest::SoundTest {
protected:
    enum Mouse { NONE = 0, LEFT = 1, RIGHT = 2 };

    void SetUp() override;
    void TearDown() override;

    // The roster file of the per-user folder, and a character in it.
    static std::string rosterPath();
    static dwek::model::Character character(std::uint32_t id, bool alive, std::uint32_t missions, std::uint32_t kills);
    static void store(const dwek::model::Character& c);

    // One frame: the clock moves on, the texts of the frame are recorded.
    bool frame();
    // Frames until the GUI clock shows the seconds given.
    void runTo(float seconds);
    // The intro skipped by a released key, which leaves the main menu up.
    void toMainMenu();
    // The state as a button sets it: straight in, with the frame drawn.
    void show(std::uint32_t state);
    // Puts the cursor over a button drawn in the last frame, releases the
    // mouse button at the next frame and runs that frame; the answer of
    // update.
    bool click(const std::string& label, Mouse mouse);
    bool click(const guitest::DrawnText& button, Mouse mouse);
    // The cursor at GUI (x, y) for the current back buffer.
    void mouseAt(float x, float y);
    void setBackBuffer(float width, float height);

    float r() const { return myGui->lineHeight(1.0f); }
    const guitest::DrawnText& text(const std::string& label) const;

    static void releaseAllKeys();

    dwek::model::State myState;
    std::unique_ptr<dwek::vc::View> myView;
    // The View's own GUI.
    dwek::vc::Gui* myGui = nullptr;
    std::unique_ptr<guitest::GuiTextRecorder> myTexts;
    dwek::model::Character myCharacter;
    std::unique_ptr<Probe> myIdle;
    Starts myModel;
    platform::RecordingDevice* myDevice = nullptr;
    dxut::Device myRecord{nullptr, nullptr};
    bool myUpdate = true;
};

}  // namespace flowtest
