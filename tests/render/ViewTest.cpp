// The View on the recording device: the per-frame preparation (vertical
// sync, lighting quality, light volumes) and the frame composite (target
// size, passes and clears, brightness, failed scenes, a target too small to
// exist).

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "dxut/D3DResource.h"
#include "dxut/Device.h"
#include "model/State.h"
#include "platform/d3d9/InjectedFailures.h"
#include "playerfiles/UserFolder.h"
#include "support/LogCapture.h"
#include "tests/gfx/PngBytes.h"
#include "tests/gfx/RecordingFixture.h"
#include "tests/render/EffectFiles.h"
#include "vc/render/View.h"
#include "vc/world/IWorld.h"

namespace {

using dwek::vc::Settings;
using dwek::vc::View;

// What the fake shell keeps: the interval its settings asked for, and how
// often they were applied again (each time through the user settings, as
// the application's device-settings hook does).
struct FakeShell {
    // Starts at the interval that matches vertical sync switched off, so a first frame with the
    // option off finds nothing to reapply.
    UINT interval = Settings::PRESENT_INTERVAL_IMMEDIATE;
    // Counts attempts, not successes: it goes up before the result is looked at, so a refused
    // reapply is counted too.
    int reapplied = 0;
    // Not owned. It points into the View under test, and assigning a fresh FakeShell clears it, so
    // it must be set again after each reset because fakeReapply() dereferences it.
    Settings* settings = nullptr;
    // The application's hook leaves the interval alone, or the shell
    // refuses the settings.
    bool ignoresOption = false;
    HRESULT result = S_OK;
};
// The two callbacks are plain functions with no context argument, so their state has to live at
// file scope. It therefore outlasts a single test and is reset in SetUp().
FakeShell locShell;

bool fakeInterval(UINT& interval) {
    interval = locShell.interval;
    return true;
}

// Plays the shell's side of a reapply: count the attempt, refuse if told to, otherwise let the
// user settings fill in the parameters and keep the interval they chose.
HRESULT fakeReapply() {
    ++locShell.reapplied;
    // The struct is unnamed and local, so applyToDevice() can accept it only as a template
    // argument. Its member names therefore have to match the ones that function uses.
    struct {
        UINT BackBufferWidth = 0;
        UINT BackBufferHeight = 0;
        BOOL Windowed = TRUE;
        UINT PresentationInterval = 0;
    } pp;
    // A refusal returns before the settings are consulted, so the stored interval stays out of
    // step with the option. The retry test depends on that mismatch lasting from frame to frame.
    if (FAILED(locShell.result)) {
        return locShell.result;
    }
    locShell.settings->applyToDevice(pp, 1920, 1080);
    // With ignoresOption the call still succeeds but the old interval stays, which imitates a hook
    // that overrides the user's choice.
    if (!locShell.ignoresOption) {
        locShell.interval = pp.PresentationInterval;
    }
    return S_OK;
}

// Gives the View a world that is present but has no geometry and no props, which is enough to tell
// "world loaded" from "no world" when light volumes are prepared.
class EmptyWorld : public dwek::vc::IWorld {
public:
    void render(const dwek::model::State&, dwek::vc::IRenderer&) const override {}
    void visitProps(int, dwek::vc::IPropVisitor&) const override {}
    void dumpStats(dwek::vc::IStatsSink&) const override {}
};

// Builds a View whose effects and raster come from in-memory files on the recording device. Tests
// change the settings directly, run prepareFrame() or compose(), and then read the device record.
class ViewTest : public gfxtest::RecordingFixture {
protected:
    // The size is that of the back buffer. The expected target sizes in the tests are worked out
    // from 800 x 600, and a derived fixture passes a smaller one.
    explicit ViewTest(UINT width = 800, UINT height = 600) : RecordingFixture(width, height) {}

    // The order matters: the files must be in place before the assets are created from them, and
    // the records are cleared last so that tests see only their own opens and device calls.
    void SetUp() override {
        RecordingFixture::SetUp();
        for (const char* fx : {"screen.fx", "ac.fx"}) {
            myFiles.myFiles[fx] = rendertest::effectSource(fx);
        }
        myFiles.myFiles["raster.png"] = gfxtest::pngFile(4, 4, 0xFF);
        myView = std::make_unique<View>("app/myView", &myState);
        myView->mySettings.myNoSave = true;
        dwek::vc::Assets& assets = myView->myAssets;
        // A fatal failure in SetUp() makes gtest skip the test body, so no test runs with a
        // half-built set of assets.
        ASSERT_TRUE(assets.myScreenEffect.onCreateDevice(myDevice));
        ASSERT_TRUE(assets.myScreenEffect._createQuad(myDevice));
        ASSERT_TRUE(assets.myACEffect.onCreateDevice(myDevice));
        ASSERT_TRUE(assets.myRaster.onCreateDevice(myDevice));
        myView->myDeviceControl = {&fakeInterval, &fakeReapply};
        // The shell is global, so whatever the previous test left is wiped first. The settings
        // pointer is assigned afterwards because this reset would null it.
        locShell = {};
        locShell.settings = &myView->mySettings;
        // Loading the ambient cube effect above has already opened ac.fx. Without this the
        // lighting test, which counts those opens, would not start from zero.
        myFiles.myOpens.clear();
        myDevice->clearRecord();
    }
    void TearDown() override {
        // Device objects are let go while the View that holds the assets still exists; the View is
        // destroyed next, and the fixture's own teardown comes last.
        dxut::D3DResource::cbOnDestroyDevice();
        myView.reset();
        // Injected failures are set through free functions rather than the fixture, so a count of
        // zero disarms any that a test armed but did not use up, before they can reach the next
        // test.
        platform::failNextCalls(platform::FailingCall::BEGIN_SCENE, 0, S_OK);
        platform::failNextCalls(platform::FailingCall::GET_RENDER_TARGET, 0, S_OK);
        RecordingFixture::TearDown();
    }

    // The composite with passes that leave a line in the record.
    HRESULT compose(const float tint[4], bool hud = false, dwek::vc::FramePass scene = {}) {
        // An empty scene is replaced by a recording one, so this helper cannot show how
        // composeFrame() treats a missing scene; that test calls it directly.
        if (!scene) {
            scene = [this](dxut::Device&) { myDevice->record("scene pass"); };
        }
        // Stays empty unless asked for. An empty HUD scene is a valid argument, unlike an empty
        // scene or overlay.
        dwek::vc::FramePass hudScene;
        if (hud) {
            hudScene = [this](dxut::Device&) { myDevice->record("hud pass"); };
        }
        dwek::vc::FramePass overlay = [this](dxut::Device&) { myDevice->record("overlay pass"); };
        dxut::Device device{nullptr, myDevice};
        return dwek::vc::composeFrame(*myView, tint, scene, hudScene, overlay, device);
    }
    HRESULT compose() {
        const float white[4] = {1, 1, 1, 1};
        return compose(white);
    }

    // The recorded lines that start with one of the prefixes.
    std::vector<std::string> calls(const std::vector<std::string>& prefixes) const {
        std::vector<std::string> out;
        for (const std::string& call : myDevice->calls()) {
            for (const std::string& p : prefixes) {
                // Compares only the first p.size() characters, so "Clear" matches a clear with any
                // arguments, while "Effect::Begin(" with its parenthesis leaves out longer
                // function names that start the same way.
                if (call.compare(0, p.size(), p) == 0) {
                    out.push_back(call);
                    // A call that matches several prefixes is still listed once, and the result
                    // keeps the order of recording, which the pass-order test relies on.
                    break;
                }
            }
        }
        return out;
    }

    // The draws of the screen effect.
    std::vector<platform::RecordedDraw> screenDraws() const {
        std::vector<platform::RecordedDraw> out;
        for (const platform::RecordedDraw& d : myDevice->draws()) {
            // The technique name tells the full-screen quad apart from any other draw in the
            // record.
            if (d.myTechnique == "TECH_POINT") {
                out.push_back(d);
            }
        }
        return out;
    }

    playertest::UserFolder myFolder;
    // The View keeps a pointer to this state, so it is declared ahead of myView: members are
    // destroyed in reverse order and the state outlives its user.
    dwek::model::State myState;
    std::unique_ptr<View> myView;
};

// The size is divided by twice the slider, or by 1 at slider 0, and rounded down: slider 9 divides
// by 18, so 800 x 600 becomes 44 x 33. The rows share one View, so their order matters.
TEST_F(ViewTest, TheTargetFollowsTheDownsampleSliderAndIsMadeOnlyWhenItsSizeChanges) {
    struct Case {
        int slider;
        int width;
        int height;
        // Whether this row must create a texture, given the size the row before it left behind.
        bool created;
    };
    const Case cases[] = {
        {0, 800, 600, true}, {0, 800, 600, false}, {1, 400, 300, true},
        {2, 200, 150, true}, {2, 200, 150, false}, {9, 44, 33, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slider);
        // Cleared per row so that the CreateTexture count belongs to this composite alone.
        myDevice->clearRecord();
        myView->mySettings.mySliders[Settings::R_DOWNSAMPLE] = c.slider;
        EXPECT_EQ(compose(), S_OK);
        const dxut::RenderTarget::Target& target = myView->myRenderTarget.myTargets[0];
        EXPECT_EQ(target.myWidth, c.width);
        EXPECT_EQ(target.myHeight, c.height);
        EXPECT_NE(target.mySurface, nullptr);
        EXPECT_EQ(calls({"CreateTexture"}).size(), c.created ? 1u : 0u);
        // The back buffer reference taken during the composite must be given back by its end.
        // Direct3D 9 cannot reset a device while such references are held.
        EXPECT_EQ(myView->myRenderTarget.mySavedSurface, nullptr);
    }
    // A lost device releases the target; the next composite makes it again.
    myView->myRenderTarget.onLostDevice();
    // The slider is still 9 from the last row, so the target that is made again must be 44 wide.
    myDevice->clearRecord();
    EXPECT_EQ(compose(), S_OK);
    EXPECT_EQ(calls({"CreateTexture"}).size(), 1u);
    EXPECT_EQ(myView->myRenderTarget.myTargets[0].myWidth, 44);
}

// Flag 0x3 clears colour and depth, 0x2 depth alone. The clear before the HUD scene therefore
// keeps the scene's pixels, and the HUD is drawn over them without being hidden by the scene's
// depth.
TEST_F(ViewTest, PassesRunInOrderAndOnlyAHudSceneClearsTheDepthBetweenThem) {
    struct Case {
        const char* name;
        bool hud;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {"scene only",
         false,
         {"SetRenderTarget(0, texture)", "Clear(0, 0x3, 0xFF000000, 1, 0)", "BeginScene()", "scene pass", "EndScene()",
          "SetRenderTarget(0, back buffer)", "Clear(0, 0x2, 0x00000000, 1, 0)", "BeginScene()",
          "Effect::Begin(TECH_POINT)", "overlay pass", "EndScene()"}},
        {"scene and hud scene",
         true,
         {"SetRenderTarget(0, texture)", "Clear(0, 0x3, 0xFF000000, 1, 0)", "BeginScene()", "scene pass", "EndScene()",
          "Clear(0, 0x2, 0x00000000, 1, 0)", "BeginScene()", "hud pass", "EndScene()",
          "SetRenderTarget(0, back buffer)", "Clear(0, 0x2, 0x00000000, 1, 0)", "BeginScene()",
          "Effect::Begin(TECH_POINT)", "overlay pass", "EndScene()"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        myDevice->clearRecord();
        const float white[4] = {1, 1, 1, 1};
        EXPECT_EQ(compose(white, c.hud), S_OK);
        EXPECT_EQ(calls({"SetRenderTarget", "Clear", "BeginScene", "EndScene", "Effect::Begin(", "scene pass",
                         "hud pass", "overlay pass"}),
                  c.calls);
        // The screen quad shows the scene target under the raster.
        const std::vector<platform::RecordedDraw> screen = screenDraws();
        // Fatal, because the lines below index element 0.
        ASSERT_EQ(screen.size(), 1u);
        EXPECT_EQ(screen[0].texture("myAlbedo"), myView->myRenderTarget.myTargets[0].myTexture);
        EXPECT_EQ(screen[0].texture("myRaster"), myView->myAssets.myRaster.myTexture);
        EXPECT_EQ(screen[0].myPrimitives, 2u);
    }
}

// The factor runs linearly from 1 at slider 0 to 6 at slider 9, that is 1 + 5 * slider / 9. Slider
// 3 gives 1 + 15 / 9, about 2.667, so a tint of 0.9 becomes 2.4. Alpha is scaled as well: 0.8 at
// slider 9 becomes 4.8.
TEST_F(ViewTest, BrightnessScalesEveryComponentOfTheTint) {
    struct Case {
        int brightness;
        float tint[4];
        float modulator[4];
    };
    const Case cases[] = {
        {0, {1, 1, 1, 1}, {1, 1, 1, 1}},
        {0, {0.5f, 0.25f, 1, 0.8f}, {0.5f, 0.25f, 1, 0.8f}},
        {9, {0.5f, 0.25f, 1, 0.8f}, {3, 1.5f, 6, 4.8f}},
        {9, {1, 1, 1, 1}, {6, 6, 6, 6}},
        {3,
         {0.9f, 0.9f, 0.9f, 0.9f},
         {0.9f * (1 + 15.0f / 9), 0.9f * (1 + 15.0f / 9), 0.9f * (1 + 15.0f / 9), 0.9f * (1 + 15.0f / 9)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.brightness);
        myDevice->clearRecord();
        myView->mySettings.mySliders[Settings::R_BRIGHTNESS] = c.brightness;
        EXPECT_EQ(compose(c.tint), S_OK);
        const std::vector<platform::RecordedDraw> screen = screenDraws();
        ASSERT_EQ(screen.size(), 1u);
        const float* modulator = screen[0].value("myModulator");
        ASSERT_NE(modulator, nullptr);
        for (int i = 0; i < 4; ++i) {
            // Allows a few units in the last place, since the expected value may be rounded in a
            // different order than the one the View computes.
            EXPECT_FLOAT_EQ(modulator[i], c.modulator[i]) << i;
        }
    }
}

TEST_F(ViewTest, AFailedSceneBeginSkipsThatPassAndAFailedFinalBeginDrawsNothingMore) {
    // The top bit is set, so FAILED() holds for it. The cast is needed because the literal is
    // unsigned and HRESULT is signed.
    const HRESULT refused = static_cast<HRESULT>(0x88760868u);
    const float white[4] = {1, 1, 1, 1};

    // The scene's own begin fails: its pass is skipped, the rest goes on.
    platform::failNextCalls(platform::FailingCall::BEGIN_SCENE, 1, refused);
    // The count of 1 is used up by the scene's BeginScene, so the HUD and final ones succeed. A
    // skipped scene is not reported to the caller: the result is still S_OK.
    EXPECT_EQ(compose(white, true), S_OK);
    EXPECT_EQ(calls({"scene pass", "hud pass", "overlay pass"}),
              (std::vector<std::string>{"hud pass", "overlay pass"}));
    EXPECT_EQ(screenDraws().size(), 1u);

    // The final begin fails (armed from inside the last pass before it).
    myDevice->clearRecord();
    // Arming before compose() would hit the scene's own begin. This pass runs after that begin has
    // succeeded, and without a HUD scene the next one is the final begin.
    const dwek::vc::FramePass arming = [&](dxut::Device&) {
        myDevice->record("scene pass");
        platform::failNextCalls(platform::FailingCall::BEGIN_SCENE, 1, refused);
    };
    // The device's own error code comes back unchanged, so a caller can tell what went wrong.
    EXPECT_EQ(compose(white, false, arming), refused);
    EXPECT_EQ(calls({"scene pass", "hud pass", "overlay pass"}), (std::vector<std::string>{"scene pass"}));
    EXPECT_TRUE(screenDraws().empty());
    EXPECT_TRUE(myDevice->draws().empty());
    // The back buffer is the target again, and the saved surface is released.
    EXPECT_EQ(calls({"SetRenderTarget"}).back(), "SetRenderTarget(0, back buffer)");
    EXPECT_EQ(myView->myRenderTarget.mySavedSurface, nullptr);
}

// If the current target cannot be fetched there would be no way back from the texture, so the
// composite never switches targets and still counts as a success.
TEST_F(ViewTest, WithoutTheBackBufferToReturnToThePassesStayOnIt) {
    platform::failNextCalls(platform::FailingCall::GET_RENDER_TARGET, 1, E_FAIL);
    EXPECT_EQ(compose(), S_OK);
    EXPECT_TRUE(calls({"SetRenderTarget"}).empty());
    EXPECT_EQ(calls({"scene pass", "overlay pass"}), (std::vector<std::string>{"scene pass", "overlay pass"}));
    const std::vector<platform::RecordedDraw> screen = screenDraws();
    ASSERT_EQ(screen.size(), 1u);
    // Nothing was rendered into the texture this frame, so the quad is drawn with no albedo
    // instead of whatever the target holds.
    EXPECT_EQ(screen[0].texture("myAlbedo"), nullptr);
    // The next frame has its back buffer again and uses the target.
    myDevice->clearRecord();
    // The injected failure was for one call only, and the View must not remember it.
    EXPECT_EQ(compose(), S_OK);
    EXPECT_EQ(calls({"SetRenderTarget"}),
              (std::vector<std::string>{"SetRenderTarget(0, texture)", "SetRenderTarget(0, back buffer)"}));
}

// The HUD scene is empty in both calls, so each refusal is due to the scene or the overlay alone.
// The arguments are checked before any device call, so a refused composite leaves targets and
// buffers untouched.
TEST_F(ViewTest, MissingSceneOrOverlayIsRefusedWithALogLine) {
    const float white[4] = {1, 1, 1, 1};
    dxut::Device device{nullptr, myDevice};
    const dwek::vc::FramePass pass = [](dxut::Device&) {};
    EXPECT_EQ(dwek::vc::composeFrame(*myView, white, {}, {}, pass, device), E_INVALIDARG);
    EXPECT_EQ(dwek::vc::composeFrame(*myView, white, pass, {}, {}, device), E_INVALIDARG);
    EXPECT_TRUE(calls({"BeginScene", "Clear", "SetRenderTarget"}).empty());
}

TEST_F(ViewTest, VerticalSyncIsReappliedOnceWhenTheOptionChanges) {
    struct Step {
        bool vsync;
        // The running total over the steps so far, not the count for this step.
        int reapplied;
    };
    const Step steps[] = {{false, 0}, {true, 1}, {true, 1}, {true, 1}, {false, 2}, {false, 2}};
    for (const Step& s : steps) {
        if (s.vsync) {
            myView->mySettings.myFlags |= Settings::VERTICAL_SYNC;
        } else {
            // The cast comes before the complement so that the mask is built in the unsigned
            // 32-bit type; the other flags are kept.
            myView->mySettings.myFlags &= ~static_cast<std::uint32_t>(Settings::VERTICAL_SYNC);
        }
        myView->prepareFrame(myDevice);
        EXPECT_EQ(locShell.reapplied, s.reapplied) << s.vsync;
    }
}

// The shell's interval stays wrong after a failed attempt, so comparing it with the option alone
// would reapply on every frame. The View has to remember the option it could not get and wait
// until that changes.
TEST_F(ViewTest, SettingsThatDoNotTakeVerticalSyncAreTriedOncePerChangeOfTheOption) {
    struct Case {
        const char* name;
        bool ignoresOption;
        HRESULT result;
    };
    const Case cases[] = {
        {"refused", false, static_cast<HRESULT>(0x80040902u)},
        {"applied without the option", true, S_OK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        locShell = {};
        locShell.settings = &myView->mySettings;
        locShell.ignoresOption = c.ignoresOption;
        locShell.result = c.result;
        // Both cases use the same View, so what it remembers from the case before is wiped along
        // with the shell.
        myView->myRefusedSync = -1;
        dwektest::LogCapture log;
        myView->mySettings.myFlags |= Settings::VERTICAL_SYNC;
        // Three frames with the same unmet option must give one attempt and one log line, not
        // three.
        for (int frame = 0; frame < 3; ++frame) {
            myView->prepareFrame(myDevice);
        }
        EXPECT_EQ(locShell.reapplied, 1);
        EXPECT_EQ(log.lines().size(), 1u);
        // Off again matches the settings; on again is tried once more.
        myView->mySettings.myFlags &= ~static_cast<std::uint32_t>(Settings::VERTICAL_SYNC);
        myView->prepareFrame(myDevice);
        EXPECT_EQ(locShell.reapplied, 1);
        myView->mySettings.myFlags |= Settings::VERTICAL_SYNC;
        myView->prepareFrame(myDevice);
        myView->prepareFrame(myDevice);
        // Two frames ran since the option came back on, yet the total rose by just one.
        EXPECT_EQ(locShell.reapplied, 2);
        myView->mySettings.myFlags &= ~static_cast<std::uint32_t>(Settings::VERTICAL_SYNC);
    }
}

TEST_F(ViewTest, LightingQualityRecompilesTheAmbientCubeEffectOnceAtTheNextFrame) {
    struct Step {
        bool high;
        // A running total, counted from the record that SetUp() cleared.
        int compilations;
    };
    // The default settings ask for high quality, as the effect was built.
    const Step steps[] = {{true, 0}, {false, 1}, {false, 1}, {true, 2}, {true, 2}};
    for (const Step& s : steps) {
        if (s.high) {
            myView->mySettings.myFlags |= Settings::HIGH_LIGHTING;
        } else {
            myView->mySettings.myFlags &= ~static_cast<std::uint32_t>(Settings::HIGH_LIGHTING);
        }
        myView->prepareFrame(myDevice);
        int compiled = 0;
        for (const std::string& open : myFiles.myOpens) {
            // Each compilation reads the source again, so opens of ac.fx stand for compilations;
            // the comparison adds 1 or 0.
            compiled += open == "ac.fx";
        }
        EXPECT_EQ(compiled, s.compilations) << s.high;
        EXPECT_EQ(myView->myAssets.myACEffect.myQuality, s.high);
        EXPECT_NE(myView->myAssets.myACEffect.myEffect, nullptr);
    }
}

TEST_F(ViewTest, LightVolumesAreBakedOnlyWithAWorldAndOnlyWhenMissing) {
    myView->prepareFrame(myDevice);
    EXPECT_TRUE(calls({"CreateVolumeTexture"}).empty());

    myView->myWorld = new EmptyWorld;
    // Without a device there is nothing to bake into (nor to recompile).
    myView->mySettings.myFlags &= ~static_cast<std::uint32_t>(Settings::HIGH_LIGHTING);
    // The quality flag was just changed, so both a recompile and a bake are due, and neither may
    // happen without a device.
    myView->prepareFrame(nullptr);
    // The record has not been cleared since SetUp(), so this also shows that the first frame,
    // without a world, made no device calls at all.
    EXPECT_TRUE(myDevice->calls().empty());
    // The effect still holds the old quality, so the pending change is not lost. The flag is then
    // set back, leaving the bake as the next frame's work.
    EXPECT_TRUE(myView->myAssets.myACEffect.myQuality);
    myView->mySettings.myFlags |= Settings::HIGH_LIGHTING;

    myView->prepareFrame(myDevice);
    // The per-cell volume and the six axis volumes.
    EXPECT_EQ(calls({"CreateVolumeTexture"}).size(), 7u);
    myDevice->clearRecord();
    myView->prepareFrame(myDevice);
    EXPECT_TRUE(calls({"CreateVolumeTexture"}).empty());
    // The View deletes the world it holds.
}

// A back buffer smaller than the largest divisor of 18 in both directions, so the strongest
// downsampling leaves no pixels.
class TinyViewTest : public ViewTest {
protected:
    TinyViewTest() : ViewTest(16, 12) {}
};

TEST_F(TinyViewTest, ATargetOfNoPixelsIsNotMadeAndThePassesDrawIntoTheBackBuffer) {
    myView->mySettings.mySliders[Settings::R_DOWNSAMPLE] = 0;
    // Makes a real 16 x 12 target first, so that the frames below have something to release.
    ASSERT_EQ(compose(), S_OK);
    ASSERT_NE(myView->myRenderTarget.myTargets[0].myTexture, nullptr);

    // 16 / 18 is 0: the old target goes and no new one is asked for.
    myView->mySettings.mySliders[Settings::R_DOWNSAMPLE] = 9;
    // The second frame starts with no target at all and must behave the same, without asking for a
    // texture again.
    for (int frame = 0; frame < 2; ++frame) {
        SCOPED_TRACE(frame);
        myDevice->clearRecord();
        EXPECT_EQ(compose(), S_OK);
        const dxut::RenderTarget::Target& target = myView->myRenderTarget.myTargets[0];
        EXPECT_EQ(target.myTexture, nullptr);
        EXPECT_EQ(target.mySurface, nullptr);
        EXPECT_TRUE(calls({"CreateTexture"}).empty());
        // The texture is never bound, so the scene pass draws where the device already points. The
        // back buffer is still set afterwards because it was fetched successfully, unlike in the
        // test where fetching it fails.
        EXPECT_EQ(calls({"SetRenderTarget", "scene pass", "overlay pass"}),
                  (std::vector<std::string>{"scene pass", "SetRenderTarget(0, back buffer)", "overlay pass"}));
        const std::vector<platform::RecordedDraw> screen = screenDraws();
        ASSERT_EQ(screen.size(), 1u);
        EXPECT_EQ(screen[0].texture("myAlbedo"), nullptr);
    }
}

}  // namespace
