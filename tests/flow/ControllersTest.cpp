// The mission and dying controllers over a bare State: the pause menu and
// its confirmation, the hero's input bits and mouse look, the scene's
// renderer, camera and shake, the pass order, the 2D HUD's pause gate, the
// view facing the airlock at mission start and the event presentation.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dwek/demo/MissionController.h"
#include "dxut/Device.h"
#include "model/AdrenalGland.h"
#include "model/BeastBase.h"
#include "model/Character.h"
#include "model/Door.h"
#include "model/Grid.h"
#include "model/Hero.h"
#include "model/IEventTarget.h"
#include "model/Lazor.h"
#include "model/LazorHit.h"
#include "model/MissionRuntime.h"
#include "model/RayHit.h"
#include "model/Seeker.h"
#include "model/State.h"
#include "platform/record/RecordingDevice.h"
#include "platform/win/Cursor.h"
#include "platform/win/Input.h"
#include "platform/win/ScriptedInput.h"
#include "support/TempDir.h"
#include "tests/flow/QuietEvents.h"
#include "tests/gui/GuiTextRecorder.h"
#include "tests/render/RecordingRenderer.h"
#include "vc/charstats/CharacterName.h"
#include "vc/flow/DyingController.h"
#include "vc/flow/MissionController.h"
#include "vc/flow/Settings.h"
#include "vc/hud/MissionLog.h"
#include "vc/render/ACRenderer.h"
#include "vc/render/Gib.h"
#include "vc/render/IRRenderer.h"
#include "vc/render/LazorMarks.h"
#include "vc/render/LocalSim.h"
#include "vc/render/ScenePasses.h"
#include "vc/render/Smoke.h"
#include "vc/render/Soil.h"
#include "vc/render/Spark.h"
#include "vc/render/View.h"
#include "vc/world/IDemiurge.h"
#include "vc/world/IWorld.h"
#include "vc/world/PresentationRandom.h"
#include "win32/PollInput.h"

namespace dwek::vc {
namespace {

// A quarter turn, which is also the field of view of an unwidened camera.
constexpr float HALF_PI = 1.5707964f;

// What the Model would be told.
class RecordingModel : public flowtest::QuietEvents {
public:
    struct Input {
        std::uint16_t bits;
        float pitch;
        float yaw;
    };
    // Keeps one entry per call, so the size of myInputs also tells how many frames sent input.
    void onHeroInput(model::Hero*, uint16_t bits, float pitch, float yaw) override {
        myInputs.push_back({bits, pitch, yaw});
    }
    void onMissionAbort() override { ++myAborts; }

    std::vector<Input> myInputs;
    int myAborts = 0;
};

// What the level was drawn with: the renderer's kind and its camera.
struct WorldDraw {
    std::string renderer;
    core::Vec3f eye;
    float fovY;
    float pitch;
    float yaw;
};

// Stands in for the level: each render appends one record of the renderer and camera it was given.
// The records live in the fixture and are held by reference, so they survive the freeing of the
// world at the end of a mission.
class ProbeWorld : public IWorld {
public:
    explicit ProbeWorld(std::vector<WorldDraw>& draws) : myDraws(draws) {}
    void render(const model::State&, IRenderer& renderer) const override {
        std::string kind = "other";
        // The concrete type of the renderer tells which one the controller picked. A recording
        // renderer also gets a "world" call, which places the level among the other passes.
        if (auto* recording = dynamic_cast<testsupport::RecordingRenderer*>(&renderer)) {
            recording->myCalls.push_back({"world"});
            kind = "recording";
        } else if (dynamic_cast<ACRenderer*>(&renderer)) {
            kind = "ambient cube";
        } else if (dynamic_cast<IRRenderer*>(&renderer)) {
            kind = "infravision";
        }
        const Camera& c = *renderer.myCamera;
        // Two props ahead and one behind the eye, for the cull counts.
        for (float z : {20.0f, 40.0f, -40.0f}) {
            // The spheres at 20 and 40 are in view and the one at -40 is behind the eye, so each
            // render adds 3 tested and 1 culled to the camera's statistics.
            c.cullSphere(c.eye() + c.forward() * z, 1.0f);
        }
        // Recovers the vertical field of view from the projection, where _22 is 1 / tan(fov / 2).
        // With _22 = 1 this is 2 * atan(1), a quarter turn.
        const float fov = 2.0f * std::atan(1.0f / c.projection()._22);
        myDraws.push_back({kind, c.eye(), fov, c.orientation().pitch, c.orientation().yaw});
    }
    void visitProps(int, IPropVisitor&) const override {}
    void dumpStats(IStatsSink&) const override {}

    std::vector<WorldDraw>& myDraws;
};

class ProbeDemiurge : public IDemiurge {
public:
    explicit ProbeDemiurge(std::vector<WorldDraw>& draws) : myDraws(draws) {}
    IWorld* create(uint32_t seed, const model::Mission*, const model::State&, TexturePool&, ModelPool&,
                   IDirect3DDevice9*) override {
        // Noting the seed of each creation lets a test see how often a world was made as well as
        // from what.
        mySeeds.push_back(seed);
        return new ProbeWorld(myDraws);
    }
    std::vector<WorldDraw>& myDraws;
    std::vector<std::uint32_t> mySeeds;
};

// Fills in the hooks the base controller leaves to a game, with flags a test can change. It is
// otherwise the real controller, so what the tests observe is the base class's behaviour.
class Controller : public MissionController {
public:
    using MissionController::MissionController;
    void onUpdate(model::IEventTarget&) override { ++myUpdates; }
    std::uint32_t renderFlags() override { return myFlags; }
    void renderExtra(const Camera&, dxut::Device&) override {
        if (myRecorder) {
            myRecorder->myCalls.push_back({"extra"});
        }
    }
    int myUpdates = 0;
    // Bit 1 draws the world and bit 2 the door controls, so 3 turns on both.
    std::uint32_t myFlags = 3;
    // Not owned. It is null except while a test records passes, and then renderExtra leaves no
    // trace.
    testsupport::RecordingRenderer* myRecorder = nullptr;
};

// A mission that is always running and whose times a test sets directly, so a countdown can be
// placed at a chosen moment without playing up to it.
class Countdown : public model::MissionRuntime {
public:
    int status(const model::State&) const override { return RUNNING; }
    void update(model::State&, model::IEventTarget&) override {}
    void onCoreDone(float) override {}
    bool requestShields(float) override { return false; }
    const model::MissionTimes* times() const override { return &myTimes; }
    model::MissionTimes myTimes;
};

// A square of 480 keeps the conversion in click() simple: the middle is 240 on both axes.
dxut::BackBufferSize locSize() {
    return {480.0f, 480.0f};
}

class ControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Points the data directory at a temporary one for the length of the test, so the user's
        // own files play no part.
        setenv("XDG_DATA_HOME", myHome.path().c_str(), 1);
        for (std::uint16_t& c : myState.myGrid.myCells) {
            c = 0;
        }
        myState.myTick = 600;
        myCharacter.myWord = 1u | model::Character::ALIVE_BIT;
        hero().myPosition = {88.0f, 0.0f, 88.0f};
        hero().myCharacter = &myCharacter;
        // The view keeps a pointer to myState, and the controllers below take a pointer to the
        // view, so it has to be built before them and destroyed after them.
        myView = std::make_unique<View>("myView", &myState);
        myView->mySettings.myNoSave = true;
        myView->mySettings.myFlags = Settings::DEFAULT_FLAGS;
        // No font is loaded, so the cell size is set by hand; text widths, and with them the
        // places of the buttons, need one.
        myView->myAssets.myFont.myMetrics.cellWidth = 32;
        myView->myAssets.myFont.myMetrics.cellHeight = 32;
        myView->myGui.myBackBufferSize = locSize;
        // Attached to the view's GUI, so TearDown must drop it while the view still exists.
        myTexts = std::make_unique<guitest::GuiTextRecorder>(myView->myGui);
        myController = std::make_unique<Controller>(myView.get(), &myDemiurge, &myLocalSim, &myCharacter, &myLog);
        myDying = std::make_unique<DyingController>(myView.get(), &myLocalSim, &myLog);
        // Put in by hand so that a test can render without calling startMission first.
        myView->myWorld = new ProbeWorld(myDraws);
        myRecording = platform::RecordingDevice::create(64, 64);
        myDevice = dxut::Device{nullptr, myRecording};
        // The key states and the cursor are globals, so they are cleared both before and after
        // each test.
        clearKeys();
    }
    void TearDown() override {
        // The controllers and the text recorder go before the view they refer to, and the device
        // is released last, once nothing is left to draw with it.
        myController.reset();
        myDying.reset();
        myTexts.reset();
        myView.reset();
        myRecording->Release();
        clearKeys();
        // These settings are static and tests overwrite them; without the reset a changed value
        // would leak into the tests that run later.
        model::AdrenalGland::MAX_ADRENALINE.myValue = model::AdrenalGland::MAX_ADRENALINE.myDefault;
        MissionController::SCARE_FOV_ENABLE.myValue = true;
        // The effect lists belong to their classes, not to the view, so destroying the view does
        // not have to empty them.
        LazorScore::deleteAll();
        LazorHit::deleteAll();
        Spark::deleteAll();
        Smoke::deleteAll();
        Gib::deleteAll();
        soil::reset();
        unsetenv("XDG_DATA_HOME");
    }

    model::Hero& hero() { return myState.myHeroes[0]; }
    static void clearKeys() {
        for (win32::KeyState& k : win32::locKeys) {
            k = {false, false};
        }
        win32::locCursor = {0, 0};
    }
    // Keys held this frame (down now and before), and one released this frame.
    static void hold(const std::vector<int>& keys) {
        for (int k : keys) {
            win32::locKeys[k] = {true, true};
        }
    }
    static void release(int key) { win32::locKeys[key] = {false, true}; }

    // One controller update; every released key is up at the next poll.
    void frame() {
        // Cleared before the update, so drawn() and click() see the labels of this frame alone.
        myTexts->clear();
        myController->update(myModel, myDevice);
        for (win32::KeyState& k : win32::locKeys) {
            // A released key is {false, true} and becomes {false, false}, so its release is seen
            // by one update; a held key stays {true, true}.
            k.wasDown = k.down;
        }
    }
    // Puts the mouse over a label drawn by the previous frame and releases
    // a mouse button there in the next one.
    void click(const std::string& label, int button) {
        // Works on labels of the last frame, so the button must already have been drawn once. The
        // assertion leaves click() alone, not the calling test.
        const guitest::DrawnText* t = myTexts->find(label);
        ASSERT_NE(t, nullptr) << label;
        const float width = myView->myGui.textWidth(label.c_str(), t->scale);
        const float h = myView->myGui.lineHeight(t->scale);
        // Aims at the middle of the text, so rounding to whole pixels cannot push the cursor off
        // the label.
        const int x = static_cast<int>(t->left + width / 2);
        const int y = static_cast<int>(t->y + h / 2);
        // GUI coordinates start in the middle of the screen with y upwards, cursor coordinates at
        // the top left with y downwards. A label centre at (-100, 50) becomes the cursor position
        // (140, 190).
        win32::locCursor = {x + 240, 240 - y};
        release(button);
    }
    bool drawn(const std::string& label) const { return myTexts->find(label) != nullptr; }

    testsupport::TempDir myHome;
    model::State myState;
    model::Character myCharacter;
    LocalSim myLocalSim;
    MissionLog myLog;
    std::vector<WorldDraw> myDraws;
    // Declared after myDraws, whose reference it keeps, so the list is still alive when this is
    // destroyed.
    ProbeDemiurge myDemiurge{myDraws};
    std::unique_ptr<View> myView;
    std::unique_ptr<guitest::GuiTextRecorder> myTexts;
    std::unique_ptr<Controller> myController;
    std::unique_ptr<DyingController> myDying;
    RecordingModel myModel;
    platform::RecordingDevice* myRecording = nullptr;
    dxut::Device myDevice{nullptr, nullptr};
};

TEST_F(ControllerTest, PauseMenuAndConfirmationFollowEscapeAndTheirButtons) {
    enum Action { ESCAPE, CLICK_LEFT, CLICK_RIGHT };
    struct Step {
        Action action;
        const char* label;
        // Expected state after the step: 0 is playing, 1 the pause menu, 2 the abort confirmation.
        std::uint32_t pause;
        // Drawn on that frame, and not drawn on it.
        std::vector<std::string> shown;
        std::vector<std::string> hidden;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        int aborts;
    };
    // The labels belong to the frame that handles the action, which still draws the menu it is
    // leaving: the frame that opens the menu shows no buttons, and the one that resumes still
    // shows "abort mission". On an escape frame the button with the same effect is left out:
    // "resume mission" in the menu, "no" in the confirmation.
    const std::vector<Case> cases = {
        {"escape opens and escape resumes without the resume button",
         {{ESCAPE, nullptr, 1, {}, {"resume mission"}}, {ESCAPE, nullptr, 0, {"abort mission"}, {"resume mission"}}},
         0},
        {"resume mission resumes",
         {{ESCAPE, nullptr, 1, {}, {}}, {CLICK_LEFT, "resume mission", 0, {"resume mission", "abort mission"}, {}}},
         0},
        {"a right click acts like a left one",
         {{ESCAPE, nullptr, 1, {}, {}}, {CLICK_RIGHT, "resume mission", 0, {}, {}}},
         0},
        {"escape in the confirmation goes back to the pause menu",
         {{ESCAPE, nullptr, 1, {}, {}},
          {CLICK_LEFT, "abort mission", 2, {}, {}},
          {ESCAPE, nullptr, 1, {"confirm abort?", "yes"}, {"no"}}},
         0},
        {"no goes back to the pause menu",
         {{ESCAPE, nullptr, 1, {}, {}},
          {CLICK_LEFT, "abort mission", 2, {}, {}},
          {CLICK_LEFT, "no", 1, {"confirm abort?", "yes", "no"}, {}}},
         0},
        {"yes plays on and aborts the mission",
         {{ESCAPE, nullptr, 1, {}, {}}, {CLICK_LEFT, "abort mission", 2, {}, {}}, {CLICK_RIGHT, "yes", 0, {}, {}}},
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The controller is shared by all cases, so a menu left open by the previous one has to be
        // closed here.
        myController->myPause = 0;
        myModel.myAborts = 0;
        clearKeys();
        frame();
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            const Step& s = c.steps[i];
            SCOPED_TRACE(i);
            if (s.action == ESCAPE) {
                release(VK_ESCAPE);
            } else {
                // A quiet frame draws the buttons where the click goes.
                frame();
                // The frame that entered this menu did not draw its buttons, which is why one more
                // frame ran before the label is looked up.
                click(s.label, s.action == CLICK_LEFT ? VK_LBUTTON : VK_RBUTTON);
            }
            const std::size_t inputs = myModel.myInputs.size();
            // Taken before the update, because whether input is sent depends on the state the
            // frame starts in, not on the one it ends in.
            const std::uint32_t before = myController->myPause;
            frame();
            EXPECT_EQ(myController->myPause, s.pause);
            EXPECT_EQ(myController->isRunning(), s.pause == 0);
            // Only a playing frame sends the hero's input, the one that opens
            // the menu included.
            EXPECT_EQ(myModel.myInputs.size(), inputs + (before == 0 ? 1 : 0));
            for (const std::string& t : s.shown) {
                EXPECT_TRUE(drawn(t)) << t;
            }
            for (const std::string& t : s.hidden) {
                EXPECT_FALSE(drawn(t)) << t;
            }
            // Also moves the cursor back to the corner, so the next step does not hover over the
            // button just used.
            clearKeys();
        }
        EXPECT_EQ(myModel.myAborts, c.aborts);
    }
}

TEST_F(ControllerTest, YesWithEscapeOnTheSameFrameLeavesNoMenuBehindTheAbortedMission) {
    release(VK_ESCAPE);
    frame();
    // The first frame opens the menu and this one draws its buttons, which click() needs.
    frame();
    click("abort mission", VK_LBUTTON);
    frame();
    ASSERT_EQ(myController->myPause, 2u);
    // Draws the confirmation, so that "yes" has a place to click.
    frame();
    click("yes", VK_LBUTTON);
    // Now the click and the escape reach the same update. The abort must go through, and escape
    // must neither return to the pause menu nor open a new one.
    release(VK_ESCAPE);
    frame();
    EXPECT_EQ(myModel.myAborts, 1);
    EXPECT_EQ(myController->myPause, 0u);
}

TEST_F(ControllerTest, InputBitsAreSentWhileTheirKeysAreHeld) {
    struct Case {
        std::vector<int> held;
        std::uint16_t bits;
    };
    // Several keys may share a bit, as the left button and Q share 0x10, and pressing both changes
    // nothing. Different keys add up: W, D, Tab and 2 give 0x1 + 0x8 + 0x40 + 0x100 = 0x149.
    const Case cases[] = {
        {{}, 0},
        {{'W'}, 0x1},
        {{'S'}, 0x2},
        {{'A'}, 0x4},
        {{'D'}, 0x8},
        {{VK_LBUTTON}, 0x10},
        {{'Q'}, 0x10},
        {{VK_LBUTTON, 'Q'}, 0x10},
        {{VK_RBUTTON}, 0x20},
        {{'E'}, 0x20},
        {{VK_TAB}, 0x40},
        {{'1'}, 0x80},
        {{'2'}, 0x100},
        {{'W', 'D', VK_TAB, '2'}, 0x149},
    };
    for (const Case& c : cases) {
        clearKeys();
        hold(c.held);
        myController->update(myModel, myDevice);
        ASSERT_FALSE(myModel.myInputs.empty());
        // The number of held keys is printed on failure to help find the row.
        EXPECT_EQ(myModel.myInputs.back().bits, c.bits) << c.held.size();
    }
    // A key let go at this poll is no longer held.
    clearKeys();
    release('W');
    myController->update(myModel, myDevice);
    EXPECT_EQ(myModel.myInputs.back().bits, 0);
}

TEST_F(ControllerTest, ScriptedKeysReachTheHeroThroughTheInputPoll) {
    // Walk and fire, then tap Escape: a tap within one frame is seen down
    // at that poll and released at the next, which opens the menu.
    platform::ScriptedInput script;
    // The cursor stays on one point throughout, so the script moves nothing but keys.
    const POINT centre{512, 384};
    script.add({{'W'}, {}, centre});
    script.add({{'W', VK_LBUTTON}, {}, centre});
    // The first list is held during the frame and the second is tapped within it, so 2 is still
    // down here while Escape is already on its way up.
    script.add({{'2'}, {VK_ESCAPE}, centre});
    script.add({{}, {}, centre});
    script.add({{}, {}, centre});
    std::vector<std::uint32_t> pauses;
    // One pass is one frame: the script sets the raw input, the poll turns it into key states, and
    // the controller reads those. The order matters, since an update before the poll would see the
    // previous frame's keys.
    while (script.apply()) {
        win32::pollInput(nullptr);
        myController->update(myModel, myDevice);
        pauses.push_back(myController->myPause);
    }
    // Escape is tapped in the third frame, its release is seen in the fourth, and the menu stays
    // open in the fifth.
    EXPECT_EQ(pauses, (std::vector<std::uint32_t>{0, 0, 0, 1, 1}));
    std::vector<std::uint16_t> bits;
    for (const RecordingModel::Input& input : myModel.myInputs) {
        bits.push_back(input.bits);
    }
    // The frame that opens the menu still sends its input; none follows.
    EXPECT_EQ(bits, (std::vector<std::uint16_t>{0x1, 0x11, 0x100, 0}));
    win32::pollInput(nullptr);
}

TEST_F(ControllerTest, MouseTurnsTheViewByTheSpeedSliderPerPixel) {
    for (int speed : {0, 4, 9}) {
        SCOPED_TRACE(speed);
        myView->mySettings.mySliders[Settings::R_MOUSE] = speed;
        myController->myLook.myOrientation = {0.0f, 1.0f};
        // Makes the next update take the cursor as its starting point without turning, so a
        // position left by the previous speed does not count as movement.
        myController->myLook.myStarted = false;
        SetCursorPos(512, 384);
        myController->update(myModel, myDevice);
        // Ten pixels right and ten up: screen y grows downwards, so the smaller y has to raise the
        // pitch.
        SetCursorPos(522, 374);
        myController->update(myModel, myDevice);
        // Radians per pixel. The slider counts from 0, so 4 gives 5 / 10 / 60, about 0.0083, and
        // ten pixels turn the view by about 0.083; position 0 still turns it a little.
        const float k = static_cast<float>(speed + 1) / 10.0f / 60.0f;
        EXPECT_NEAR(myModel.myInputs.back().yaw, 1.0f + 10.0f * k, 1e-6f);
        EXPECT_NEAR(myModel.myInputs.back().pitch, 10.0f * k, 1e-6f);
    }
    // With the default speed one pixel is half a radian a second.
    myView->mySettings.mySliders[Settings::R_MOUSE] = 4;
    // One pixel from 512, not from the 522 the last update read: the expected turn of a single
    // pixel holds because the cursor has been put back to the centre in between.
    SetCursorPos(513, 384);
    const float yaw = myController->myLook.myOrientation.yaw;
    myController->update(myModel, myDevice);
    EXPECT_NEAR(myModel.myInputs.back().yaw - yaw, 0.5f / 60.0f, 1e-6f);
}

TEST_F(ControllerTest, TheMissionStartsFacingTheAirlockDoor) {
    struct Case {
        int dx;
        int dy;
        float yaw;
    };
    // The yaw is measured from +z towards +x, so a door in +z gives 0 and one in +x a quarter
    // turn. Equal offsets of 2 give an eighth of a turn: the direction counts, not the distance.
    const Case cases[] = {
        {0, 1, 0.0f}, {1, 0, HALF_PI}, {0, -1, 2.0f * HALF_PI}, {-1, 0, -HALF_PI}, {2, 2, HALF_PI / 2}};
    model::Door airlock;
    // Column 16 of row 16, far enough from the edges for every offset in the table.
    const std::uint32_t start = 16 + 16 * model::GRID_SIZE;
    for (const Case& c : cases) {
        // The door stores its cell as column + row * 33; an offset of (1, 0) gives 17 + 16 * 33 =
        // 545.
        airlock.myWord = static_cast<std::uint32_t>(16 + c.dx + (16 + c.dy) * 33);
        // The extra bit shares the word with the cell index and has to be masked off, or the start
        // would be taken for some other cell.
        myState.myGrid.myStart = start | model::START_SIDE_BIT;
        myState.myGrid.myAirlock = &airlock;
        // Neither value is an expected result, so an angle that startMission leaves untouched
        // shows up.
        myController->myLook.myOrientation = {0.7f, 3.0f};
        myController->startMission(5, nullptr, myDevice);
        EXPECT_NEAR(myController->myLook.myOrientation.yaw, c.yaw, 1e-6f) << c.dx << "," << c.dy;
        EXPECT_EQ(myController->myLook.myOrientation.pitch, 0.0f);
    }
    // Without an airlock the yaw stays.
    myState.myGrid.myAirlock = nullptr;
    myController->myLook.myOrientation = {0.7f, 3.0f};
    myController->startMission(6, nullptr, myDevice);
    EXPECT_EQ(myController->myLook.myOrientation.yaw, 3.0f);
    // Five cases with seed 5 and the start without an airlock with 6: each start creates one world
    // and passes its seed on unchanged.
    EXPECT_EQ(myDemiurge.mySeeds, (std::vector<std::uint32_t>{5, 5, 5, 5, 5, 6}));
    ASSERT_NE(myView->myWorld, nullptr);
    myController->endMission();
    EXPECT_EQ(myView->myWorld, nullptr);
}

TEST_F(ControllerTest, TheRendererFollowsInfravisionAndItsUpgradeButNeverWhileDying) {
    struct Case {
        bool flag;
        std::uint32_t installed;
        const char* mission;
    };
    // Infravision needs the hero's flag together with one of two installed bits, 0x08000000 or
    // 0x40000000. The flag alone, the bit alone, or the flag with the neighbouring 0x04000000
    // keeps the ordinary renderer.
    const Case cases[] = {
        {false, 0, "ambient cube"},         {true, 0, "ambient cube"},          {false, 0x08000000u, "ambient cube"},
        {true, 0x08000000u, "infravision"}, {true, 0x40000000u, "infravision"}, {true, 0x04000000u, "ambient cube"},
    };
    for (const Case& c : cases) {
        hero().myFlags = c.flag ? model::Hero::FLAG_INFRAVISION : 0;
        myCharacter.myInstalledBits = c.installed;
        myDraws.clear();
        myController->render(myDevice);
        // Drawn from the same state right after the mission view, so a difference between the two
        // records comes from the controller alone.
        myDying->render(myDevice);
        ASSERT_EQ(myDraws.size(), 2u);
        EXPECT_EQ(myDraws[0].renderer, c.mission) << c.flag << " " << c.installed;
        EXPECT_EQ(myDraws[1].renderer, "ambient cube") << c.flag << " " << c.installed;
    }
}

TEST_F(ControllerTest, FieldOfViewWidensWithAdrenaline) {
    struct Case {
        bool scareFov;
        bool maxAdrenaline;
        float adrenaline;
        float fov;
    };
    // Adrenaline is added to the field of view in radians: 0.25 gives a quarter turn plus 0.25.
    // The maximum setting counts as 1 whatever the hero has, and with the scare setting off
    // neither has an effect.
    const Case cases[] = {
        {true, false, 0.0f, HALF_PI}, {true, true, 0.0f, HALF_PI + 1.0f}, {true, false, 0.25f, HALF_PI + 0.25f},
        {false, true, 0.5f, HALF_PI}, {false, false, 0.5f, HALF_PI},
    };
    for (const Case& c : cases) {
        MissionController::SCARE_FOV_ENABLE.myValue = c.scareFov;
        model::AdrenalGland::MAX_ADRENALINE.myValue = c.maxAdrenaline;
        hero().myAdrenaline = c.adrenaline;
        myDraws.clear();
        myController->render(myDevice);
        myDying->render(myDevice);
        ASSERT_EQ(myDraws.size(), 2u);
        EXPECT_NEAR(myDraws[0].fovY, c.fov, 1e-5f);
        // The dying view never widens.
        EXPECT_NEAR(myDraws[1].fovY, HALF_PI, 1e-5f);
    }
}

TEST_F(ControllerTest, TheCameraShakesOnlyDuringTheCountdownGrowingToTheFullShake) {
    auto runtime = std::make_unique<Countdown>();
    // Ownership moves to the state on the next line, so a plain pointer is kept to set the
    // countdown later; it is valid until the runtime is reset at the end.
    Countdown* countdown = runtime.get();
    myState.myRuntime = std::move(runtime);
    // The look and the hero's own angles differ on purpose: the mission camera has to follow the
    // first and the dying camera the second.
    myController->myLook.myOrientation = {0.1f, 0.2f};
    hero().myPitch = -0.3f;
    hero().myYaw = 2.0f;
    const core::Vec3f eye = hero().eyePosition();

    // Before the countdown: the hero's eye, and the generator untouched.
    locRandom.seed(42);
    myDraws.clear();
    myController->render(myDevice);
    ASSERT_EQ(myDraws.size(), 1u);
    EXPECT_EQ(myDraws[0].eye, eye);
    EXPECT_EQ(myDraws[0].pitch, 0.1f);
    EXPECT_EQ(myDraws[0].yaw, 0.2f);

    // 45 s into it: three draws of half the full shake, z first.
    myState.myTick = 3000;
    countdown->myTimes.myCountdownStart = myState.now() - 45.0f;
    // The shake grows in proportion to the time since the countdown began and reaches its full
    // size at 90 s, so 45 s give half of it.
    const float a =
        (myState.now() - countdown->myTimes.myCountdownStart) * MissionController::REACTOR_SHAKE.myValue / 90.0f;
    EXPECT_NEAR(a, MissionController::REACTOR_SHAKE.myValue / 2, 1e-5f);
    core::XorShift128 reference;
    // Seeded like the real generator below, so both deliver the same numbers and the expected
    // offsets can be worked out in advance.
    reference.seed(42);
    float d[3];
    for (float& v : d) {
        // Maps a draw to the range from -a up to, but not including, a: a remainder of 2500 gives
        // -a + 0.25 * 2a = -a / 2. The arithmetic has to match the controller's for the offsets to
        // agree.
        v = -a + static_cast<float>(reference.next() % 10000u) * 0.0001f * 2.0f * a;
    }
    locRandom.seed(42);
    myDraws.clear();
    myController->render(myDevice);
    myDying->render(myDevice);
    ASSERT_EQ(myDraws.size(), 2u);
    // The first number drawn goes to z and the last to x, hence the reversed indices.
    EXPECT_NEAR(myDraws[0].eye.x - eye.x, d[2], 1e-5f);
    EXPECT_NEAR(myDraws[0].eye.y - eye.y, d[1], 1e-5f);
    EXPECT_NEAR(myDraws[0].eye.z - eye.z, d[0], 1e-5f);
    // The dying view: the hero's own eye and angles, unshaken.
    EXPECT_EQ(myDraws[1].eye, eye);
    EXPECT_EQ(myDraws[1].pitch, -0.3f);
    EXPECT_EQ(myDraws[1].yaw, 2.0f);
    myState.myRuntime.reset();
}

TEST_F(ControllerTest, PassesRunInOrderUnderTheRenderFlags) {
    struct Case {
        std::uint32_t flags;
        bool world;
        bool doorControls;
    };
    const Case cases[] = {{3, true, true}, {1, true, false}, {2, false, true}, {0, false, false}};
    CullStats stats;
    core::PitchYaw look;
    Camera camera(hero().eyePosition(), {1.0f, 0.5f, 528.0f, HALF_PI}, look, stats);
    for (const Case& c : cases) {
        testsupport::RecordingRenderer renderer(&camera);
        // The value 0 still runs the passes that no flag controls, which is why the list is
        // expected to have entries in each case.
        myController->myFlags = c.flags;
        myController->myRecorder = &renderer;
        // Called directly, because render() would choose a renderer of its own and nothing would
        // be recorded.
        myController->_renderPasses(renderer, camera, myDevice);
        std::vector<std::string> ops;
        for (const auto& call : renderer.myCalls) {
            ops.push_back(call.op);
        }
        ASSERT_FALSE(ops.empty());
        // The level comes first whenever it is drawn, so looking at the first call settles both
        // whether and where it ran.
        EXPECT_EQ(ops.front() == "world", c.world) << c.flags;
        // The game's own drawing comes last whatever the flags say.
        EXPECT_EQ(ops.back(), "extra") << c.flags;
        bool emitSpec = false;
        for (const std::string& op : ops) {
            // This operation stands for the door controls: it appears exactly when their flag is
            // set.
            emitSpec = emitSpec || op == "drawKitEmitSpec";
        }
        EXPECT_EQ(emitSpec, c.doorControls) << c.flags;
        // The renderer ends with this pass of the loop, so the controller must not keep its
        // address.
        myController->myRecorder = nullptr;
    }
}

TEST_F(ControllerTest, NoTrackerOrIconsWhilePaused) {
    for (std::uint32_t pause : {1u, 2u, 0u}) {
        myController->myPause = pause;
        // A width that no layout would give: if it is still there afterwards, the tracker was not
        // laid out on this frame.
        myView->myAssets.myTrackerRenderer2.myWidth = -1.0f;
        myController->renderHud2D(myDevice);
        if (pause != 0) {
            EXPECT_EQ(myView->myAssets.myTrackerRenderer2.myWidth, -1.0f) << pause;
        } else {
            // Five font cells at the screen height of 480, which shows that the tracker does run
            // once play goes on.
            EXPECT_FLOAT_EQ(myView->myAssets.myTrackerRenderer2.myWidth,
                            fontCellPixels(myView->myAssets.myFont, 480.0f, 1.0f) * 5.0f);
        }
    }
}

TEST_F(ControllerTest, WhileDyingEscapeAndTheMouseGiveNoPauseAndNoInput) {
    SetCursorPos(512, 384);
    for (int i = 0; i < 3; ++i) {
        // In the mission controller this key would open the pause menu, and the held keys and the
        // moved cursor would reach the hero.
        release(VK_ESCAPE);
        hold({'W', VK_LBUTTON});
        SetCursorPos(600, 300);
        EXPECT_TRUE(myDying->update(myModel, myDevice));
        EXPECT_TRUE(myDying->isRunning());
        clearKeys();
    }
    EXPECT_TRUE(myModel.myInputs.empty());
    // The mission controller exists beside the dying one, so this also shows that the key did not
    // reach it by way of shared state.
    EXPECT_EQ(myController->myPause, 0u);
    EXPECT_FALSE(drawn("resume mission"));
}

TEST_F(ControllerTest, TheDyingEyeStaysAboveTheFloor) {
    // A separate hero hides the fixture's accessor of the same name; eye() needs nothing but this
    // object.
    model::Hero hero;
    hero.myPosition = {40, 0, 40};
    // Free: the eye at its height; caught: lifted off the floor's plane.
    EXPECT_EQ(DyingController::eye(hero).y, 9.0f);
    // Three flops are enough for isCaught(), which the next line confirms so that the check of the
    // lower eye is not passed by a free hero.
    hero.myFlops = 3;
    ASSERT_TRUE(hero.isCaught());
    EXPECT_EQ(DyingController::eye(hero).y, DyingController::EYE_FLOOR);
    // Catching changes the height of the eye and leaves it over the same spot.
    EXPECT_EQ(DyingController::eye(hero).x, 40.0f);
}

TEST_F(ControllerTest, KillsLayBloodOnlyWhenFirstInTheCell) {
    myState.myGrid.myCells[5 + 5 * 33] = 0;
    const core::Vec3f at{88.0f, 4.0f, 88.0f};
    // The last argument says whether this is the first kill in its cell; without it a kill adds no
    // soil, though the place is the same.
    myController->onBeastKilled(at, at, false);
    EXPECT_EQ(soil::cellCount(), 0u);
    myController->onBeastKilled(at, at, true);
    EXPECT_EQ(soil::cellCount(), 1u);
    // A smoothed position off the grid lays nothing and does not crash.
    myController->onBeastKilled(at, core::Vec3f{-40.0f, 0.0f, 9000.0f}, true);
    EXPECT_EQ(soil::cellCount(), 1u);
    // The next mission starts clean.
    myController->startMission(1, nullptr, myDevice);
    EXPECT_EQ(soil::cellCount(), 0u);
}

TEST_F(ControllerTest, EndMissionFreesEveryTransientEffect) {
    model::RayHit hit;
    hit.point = {80.0f, 0.0f, 80.0f};
    hit.normal = {0.0f, 1.0f, 0.0f};
    hit.hit = true;
    hit.material = "floor";
    // Neither a beam nor, below, a beast is needed for the effects themselves, so null is passed
    // for both.
    myController->onLazorHitWorld(nullptr, hit);
    model::LazorHit beastHit;
    beastHit.myPosition = {80.0f, 8.0f, 80.0f};
    beastHit.myHitPoints = 0x80000002u;
    myController->onBeastHit(beastHit, nullptr);
    myController->onBeastKilled(beastHit.myPosition, beastHit.myPosition, false);
    // All five lists must hold something first; otherwise the null checks after endMission would
    // prove nothing.
    EXPECT_NE(Smoke::head(), nullptr);
    EXPECT_NE(Spark::head(), nullptr);
    EXPECT_NE(Gib::head(), nullptr);
    EXPECT_NE(LazorScore::head(), nullptr);
    EXPECT_NE(LazorHit::head(), nullptr);
    myController->endMission();
    EXPECT_EQ(Smoke::head(), nullptr);
    EXPECT_EQ(Spark::head(), nullptr);
    EXPECT_EQ(Gib::head(), nullptr);
    EXPECT_EQ(LazorScore::head(), nullptr);
    EXPECT_EQ(LazorHit::head(), nullptr);
    EXPECT_EQ(myView->myWorld, nullptr);
}

TEST_F(ControllerTest, TheLocalHerosShotKicksTheView) {
    myController->myLook.myOrientation = {0.0f, 1.0f};
    // A fixed seed makes the kick repeatable, so the check for a pitch other than zero cannot fail
    // by chance.
    locRandom.seed(9);
    myController->onHeroFired(&hero(), hero().muzzlePosition(), hero().forward());
    const float range = MissionController::WEAPON_KICK_RANGE.myValue;
    EXPECT_NE(myController->myLook.myOrientation.pitch, 0.0f);
    // The kick is random within the range in both directions, so its size is bounded, not compared
    // with a value.
    EXPECT_LE(std::fabs(myController->myLook.myOrientation.pitch), range);
    EXPECT_LE(std::fabs(myController->myLook.myOrientation.yaw - 1.0f), range);
    // Another hero's shot does not.
    const core::PitchYaw before = myController->myLook.myOrientation;
    // The shooter's address decides whether the view kicks, so a second hero of the same state
    // must leave both angles exactly as they were.
    myController->onHeroFired(&myState.myHeroes[1], myState.myHeroes[1].muzzlePosition(), core::Vec3f{0, 0, 1});
    EXPECT_EQ(myController->myLook.myOrientation.pitch, before.pitch);
    EXPECT_EQ(myController->myLook.myOrientation.yaw, before.yaw);
}

// A shooter that is no hero. Its heavy class is what the sparks are later expected to carry, which
// shows that the class travels from the shooter through the beam.
class HeavyGun : public model::IShooter {
public:
    model::WeaponClass weaponClass() const override { return model::T_HEAVY; }
    uint32_t rollDamage() override { return 1; }
    core::Vec3f position() const override { return {40.0f, 9.0f, 40.0f}; }
};

// What one event left in the class-wide effect lists.
struct Effects {
    // The order of these fields is part of the table below, whose rows fill them by position; a
    // new field belongs at the end.
    unsigned muzzle = 0;
    unsigned blood = 0;
    unsigned gibBlood = 0;
    unsigned hitSmoke = 0;
    unsigned sparks = 0;
    unsigned gibs = 0;
    unsigned scores = 0;
    unsigned flashes = 0;
    bool operator==(const Effects&) const = default;
};

// Walks the list that T keeps of its live instances, so it works for any class with a static
// head() and a next().
template <typename T>
unsigned locCount() {
    unsigned n = 0;
    for (T* t = T::head(); t; t = t->next()) {
        ++n;
    }
    return n;
}

Effects locEffects() {
    Effects e;
    for (Smoke* s = Smoke::head(); s; s = s->next()) {
        // Kinds are told apart by the address of their static description, and each comparison
        // adds 0 or 1. Smoke of another kind is counted nowhere.
        e.muzzle += s->myKind == &MissionController::MUZZLE_SMOKE;
        e.blood += s->myKind == &MissionController::BLOOD;
        e.gibBlood += s->myKind == &Gib::BLOOD;
        e.hitSmoke += s->myKind == &MissionController::SMOKE_HIT;
    }
    e.sparks = locCount<Spark>();
    e.gibs = locCount<Gib>();
    e.scores = locCount<LazorScore>();
    e.flashes = locCount<LazorHit>();
    return e;
}

TEST_F(ControllerTest, EachEventLeavesItsPuffsSparksGibsMarksAndFlashes) {
    HeavyGun gun;
    model::Lazor lazor(&gun, gun.position(), core::Vec3f{0.0f, 0.0f, 1.0f});
    model::RayHit wall;
    wall.point = {40.0f, 8.0f, 48.0f};
    wall.normal = {0.0f, 0.0f, -1.0f};
    wall.hit = true;
    wall.material = "wall";
    model::LazorHit shot;
    shot.myShooter = &gun;
    shot.myPosition = {88.0f, 6.0f, 96.0f};
    shot.myVelocity = {0.0f, 0.0f, 50.0f};
    // The top bit sets the shot apart from the blow, which has the same hit point but neither that
    // bit nor a shooter.
    shot.myHitPoints = 0x80000001u;
    model::LazorHit blow = shot;
    blow.myShooter = nullptr;
    blow.myHitPoints = 1;
    model::Seeker beast(core::Vec3f{88.0f, 0.0f, 96.0f});
    // Read from the setting, so the table follows when the size of a burst is tuned.
    const unsigned sparks = Spark::BURST_NUM_INSTANCES.myValue;
    struct Case {
        const char* name;
        std::uint32_t options;
        std::function<void()> event;
        Effects effects;
    };
    // Marks are switched on or off explicitly, so neither variant depends on what the defaults
    // contain.
    const std::uint32_t all = Settings::DEFAULT_FLAGS | Settings::WEAPON_MARKS;
    const std::uint32_t noMarks = Settings::DEFAULT_FLAGS & ~Settings::WEAPON_MARKS;
    // Counts left out at the end of a row are zero, so {1} is one muzzle puff and nothing else. A
    // hit on the world gives 4 puffs of hit smoke, a burst of sparks, a mark and a flash; without
    // marks just the mark is missing. A melee blow draws blood and smoke like a shot but leaves no
    // sparks and no flash.
    const std::vector<Case> cases = {
        {"hero shot",
         all,
         [&] {
             myController->onHeroFired(&gun, gun.position(), {0, 0, 1});
         },
         {1}},
        {"sentry shot",
         all,
         [&] {
             myController->onSentryFired(&gun, gun.position(), {0, 0, 1});
         },
         {1}},
        {"world hit with marks",
         all,
         [&] { myController->onLazorHitWorld(&lazor, wall); },
         {0, 0, 0, 4, sparks, 0, 1, 1}},
        {"world hit without marks",
         noMarks,
         [&] { myController->onLazorHitWorld(&lazor, wall); },
         {0, 0, 0, 4, sparks, 0, 0, 1}},
        {"beast shot", all, [&] { myController->onBeastHit(shot, &beast); }, {0, 1, 1, 1, sparks, 0, 0, 1}},
        {"beast struck in melee", all, [&] { myController->onBeastHit(blow, &beast); }, {0, 1, 1, 1, 0, 0, 0, 0}},
        {"kill",
         all,
         [&] { myController->onBeastKilled(shot.myPosition, shot.myPosition, false); },
         {0, 8, 0, 0, 0, Gib::BURST, 0, 0}},
        {"flop", all, [&] { myController->onHeroFlopped(&hero()); }, {0, 1}},
    };
    for (const Case& c : cases) {
        myView->mySettings.myFlags = c.options;
        c.event();
        const Effects e = locEffects();
        EXPECT_EQ(e, c.effects) << c.name << ": muzzle " << e.muzzle << " blood " << e.blood << " gib blood "
                                << e.gibBlood << " hit smoke " << e.hitSmoke << " sparks " << e.sparks << " gibs "
                                << e.gibs << " scores " << e.scores << " flashes " << e.flashes;
        // Empties the lists, so the next row counts its own effects and not the sum of all so far.
        myController->endMission();
    }

    // The world hit's smoke and sparks stand off the surface along its
    // normal, the sparks in the shooter's class; a flop bleeds a step ahead
    // of the eye.
    myController->onLazorHitWorld(&lazor, wall);
    // The wall's normal points towards -z, so the result lies in front of z = 48 by the offset and
    // the effects do not start inside the surface.
    const core::Vec3f off = wall.point + wall.normal * MissionController::LAZOR_HIT_OFFSET.myValue;
    for (Spark* spark = Spark::head(); spark; spark = spark->next()) {
        EXPECT_EQ(spark->myClass, static_cast<std::uint32_t>(model::T_HEAVY));
        EXPECT_EQ(spark->myPrevious, off);
    }
    for (Smoke* smoke = Smoke::head(); smoke; smoke = smoke->next()) {
        // Only z is compared, the axis along which the offset was applied.
        EXPECT_NEAR(smoke->myPosition.z, off.z, 1e-4f);
    }
    myController->endMission();
    myController->onHeroFlopped(&hero());
    ASSERT_NE(Smoke::head(), nullptr);
    EXPECT_EQ(Smoke::head()->myPosition, hero().eyePosition() + hero().forward());
    myController->endMission();
}

TEST_F(ControllerTest, MissionStartClearsTheLogTheCullStatisticsAndRestartsTheReveal) {
    MissionController::CULL_STATS_ENABLE.myValue = true;
    for (int i = 0; i < 3; ++i) {
        myController->render(myDevice);
    }
    MissionController::CULL_STATS_ENABLE.myValue = false;
    // Rendered with the statistics off: the counters below must still be those of three frames,
    // not four.
    myController->render(myDevice);
    EXPECT_EQ(myController->myCullIndex, 3u);
    EXPECT_EQ(myController->myCullPeak, 3u);
    // Three frames of three spheres give 9 tested, and one behind the eye in each gives 3 culled.
    EXPECT_EQ(myController->myCullTotal.tested, 9u);
    EXPECT_EQ(myController->myCullTotal.culled, 3u);
    // Slot 2 holds the third frame on its own, and slot 3, the next to be written, is still empty.
    EXPECT_EQ(myController->myCullRing[2].tested, 3u);
    EXPECT_EQ(myController->myCullRing[2].culled, 1u);
    EXPECT_EQ(myController->myCullRing[3].tested, 0u);

    myLog.add(1.0f, "CONTACT");
    // Every field checked after the restart first gets a value the restart must replace, so none
    // passes by having been right already.
    std::strcpy(myLog.myName, "someone else");
    myLog.myLastTargetDistance = 5.0f;
    myLog.myLastAirlockDistance = 6.0f;
    // Any address other than null will do here, since the test merely checks that it is replaced
    // by null.
    myLog.myAnnouncedCore = reinterpret_cast<const model::Core*>(&myLog);
    // At 60 frames a second, frame 120 is 2 s, the moment from which the reveal has to restart.
    myView->myFrame = 120;
    myView->myAssets.myFont.myRevealStart = 0.0f;
    myController->startMission(3, nullptr, myDevice);

    EXPECT_TRUE(myLog.myEntries.empty());
    char name[256];
    // The expected name comes from the same function and character, so the test does not depend on
    // how names are made up.
    EXPECT_STREQ(myLog.myName, characterName(name, true, myCharacter));
    EXPECT_EQ(myLog.myLastTargetDistance, 0.0f);
    EXPECT_EQ(myLog.myLastAirlockDistance, 0.0f);
    // The announcements restart from the present moment, not from zero like the distances.
    EXPECT_EQ(myLog.myAnnounceTime, myState.now());
    EXPECT_EQ(myLog.myAnnouncedCore, nullptr);
    EXPECT_FLOAT_EQ(myView->myAssets.myFont.myRevealStart, 2.0f);
    EXPECT_EQ(myController->myCullIndex, 0u);
    EXPECT_EQ(myController->myCullPeak, 0u);
    EXPECT_EQ(myController->myCullTotal.tested, 0u);
    EXPECT_EQ(myController->myCullRing[2].tested, 0u);
}

TEST_F(ControllerTest, TheGamesControllerDrawsTheLevelAndTheDoorPanels) {
    // The class the game itself uses, not the test's subclass, so its own choice of flags is what
    // gets checked.
    dwek::demo::MissionController controller(myView.get(), &myDemiurge, &myLocalSim, &myCharacter, &myLog);
    EXPECT_EQ(controller.renderFlags(), ScenePasses::RENDER_WORLD | ScenePasses::RENDER_DOOR_CONTROLS);
    // A new controller starts unpaused, without startMission having been called.
    EXPECT_TRUE(controller.isRunning());
}

}  // namespace
}  // namespace dwek::vc
