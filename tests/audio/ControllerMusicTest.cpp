// The menu music never plays under a mission frame: the mission and the
// dying controllers stop the View's music channel every frame they render.

#include "AudioFixtures.h"

#include "dwek/demo/MissionController.h"
#include "dxut/Device.h"
#include "model/State.h"
#include "platform/record/RecordingDevice.h"
#include "playerfiles/UserFolder.h"
#include "sound/Channel.h"
#include "vc/flow/DyingController.h"
#include "vc/hud/MissionLog.h"
#include "vc/render/LocalSim.h"
#include "vc/render/View.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The view keeps a pointer to state, which is declared before it and therefore outlives it. The
// recording device is released by hand, after the view is gone.
class ControllerMusicTest : public audiotest::AudioTest {
protected:
    void SetUp() override {
        AudioTest::SetUp();
        view = std::make_unique<dwek::vc::View>("app/myView", &state);
        view->mySettings.myNoSave = true;
        createSystem();
        files->files["theme3.ogg"] = soundtest::oggFile(2, 44100, 44100);
        recording = platform::RecordingDevice::create(64, 64);
    }
    void TearDown() override {
        view.reset();
        recording->Release();
        AudioTest::TearDown();
    }

    playertest::UserFolder folder;
    dwek::model::State state;
    dwek::vc::LocalSim localSim;
    dwek::vc::MissionLog log;
    std::unique_ptr<dwek::vc::View> view;
    platform::RecordingDevice* recording = nullptr;
};

TEST_F(ControllerMusicTest, EveryMissionAndDyingFrameStopsTheMenuMusic) {
    // Both controllers work on the fixture's view through a plain pointer. As locals they are
    // destroyed before TearDown resets it.
    dwek::demo::MissionController mission(view.get(), nullptr, &localSim, nullptr, &log);
    dwek::vc::DyingController dying(view.get(), &localSim, &log);
    dxut::Device device{nullptr, recording};
    for (int frame = 0; frame < 3; ++frame) {
        // The two controllers take turns on the same view, so each has to stop music that was
        // started anew after the other's frame.
        for (dwek::vc::IController* controller :
             {static_cast<dwek::vc::IController*>(&mission), static_cast<dwek::vc::IController*>(&dying)}) {
            view->playMusic("theme3.ogg");
            // This proves that there is music to stop; otherwise the checks after render would
            // pass on a channel that never played.
            ASSERT_NE(nullptr, view->myMusic.current());
            controller->render(device);
            EXPECT_EQ(nullptr, view->myMusic.current()) << frame;
            // The remembered name must be cleared together with the channel's current music.
            EXPECT_TRUE(view->myMusic.currentName().isSentinel()) << frame;
            render(1);
        }
    }
}

}  // namespace
