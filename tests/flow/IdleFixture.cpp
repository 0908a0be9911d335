/*
 * Builds a new view, GUI text recorder, idle controller and recording device for every test, then
 * drives the controller one frame at a time. The key table, cursor, calendar and back-buffer size
 * are plain globals that tests write by hand, so SetUp puts them back to known values. A frame
 * clears the recorded texts before the update, so looking up or clicking a label works on what the
 * latest frame drew.
 */
#include "IdleFixture.h"

#include <cstdio>

#include "core/UserDataPath.h"
#include "playerfiles/UserFolder.h"
#include "win32/PollInput.h"

namespace flowtest {

namespace {

// The roster's path is fixed at its first use in a process, so one per-user
// folder serves every test of the program.
playertest::UserFolder& userFolder() {
    static playertest::UserFolder folder;
    return folder;
}

dxut::BackBufferSize locSize{640.0f, 480.0f};
dxut::BackBufferSize backBuffer() {
    return locSize;
}

}  // namespace

void useUserFolder() {
    userFolder();
}

long long locCalendar = 1700000000;
long long calendar() {
    return locCalendar;
}

void IdleFixture::SetUp() {
    SoundTest::SetUp();
    userFolder();
    // The folder is shared by the whole program, so a roster left by an earlier test goes first; a
    // missing file is no error here.
    std::remove(rosterPath().c_str());
    locSize = {640.0f, 480.0f};
    locCalendar = 1700000000;
    myModel.myStarts.clear();
    myModel.myEvents.clear();
    releaseAllKeys();
    win32::locCursor = {-1000, -1000};
    myView = std::make_unique<dwek::vc::View>("app/myView", &myState);
    myView->mySettings.myNoSave = true;
    dwek::vc::FontFixed& font = myView->myAssets.myFont;
    font.myMetrics.cellWidth = 32;
    font.myMetrics.cellHeight = 32;
    myGui = &myView->myGui;
    myGui->myBackBufferSize = backBuffer;
    myTexts = std::make_unique<guitest::GuiTextRecorder>(*myGui);
    myIdle = std::make_unique<Probe>("app/myIdle", myView.get(), &myCharacter);
    myIdle->myClock = calendar;
    myDevice = platform::RecordingDevice::create(640, 480);
    myRecord = {nullptr, myDevice};
    files->files["theme3.ogg"] = soundtest::oggFile(2, 44100, 44100);
    files->files["theme4.ogg"] = soundtest::oggFile(2, 44100, 44100);
}

void IdleFixture::TearDown() {
    // The controller and the recorder were built on the View and its GUI, so they go before it.
    myIdle.reset();
    myTexts.reset();
    myGui = nullptr;
    myView.reset();
    if (myDevice) {
        myDevice->Release();
    }
    releaseAllKeys();
    win32::locCursor = {0, 0};
    SoundTest::TearDown();
}

std::string IdleFixture::rosterPath() {
    userFolder();
    char path[core::MAX_PATH_LENGTH];
    core::userDataPath(path, "characters.txt");
    return path;
}

dwek::model::Character IdleFixture::character(std::uint32_t id, bool alive, std::uint32_t missions,
                                              std::uint32_t kills) {
    dwek::model::Character c;
    c.myWord = id | (alive ? dwek::model::Character::ALIVE_BIT : 0u);
    c.myStats.myNumMissions = missions;
    c.myStats.myTotalTime = 300 * missions;
    c.myStats.myKills = kills;
    return c;
}

void IdleFixture::store(const dwek::model::Character& c) {
    // A failed ASSERT returns from this helper only; the calling test runs on.
    ASSERT_TRUE(c.write(rosterPath().c_str()));
}

void IdleFixture::releaseAllKeys() {
    for (win32::KeyState& k : win32::locKeys) {
        k = {false, false};
    }
}

bool IdleFixture::frame() {
    ++myView->myFrame;
    myTexts->clear();
    myUpdate = myIdle->update(myModel, myRecord);
    return myUpdate;
}

void IdleFixture::runTo(float seconds) {
    // Runs no frame if the clock is already there.
    while (static_cast<float>(myView->myFrame) * myView->myTimeStep < seconds) {
        frame();
    }
}

void IdleFixture::toMainMenu() {
    frame();
    win32::locKeys[' '] = {false, true};
    frame();
    // Cleared before the next frame, so the release is seen once.
    win32::locKeys[' '] = {false, false};
    ASSERT_EQ(myIdle->myState, dwek::vc::IdleController::MAIN_MENU);
    // The first frame that starts in the menu state, which records the menu's texts.
    frame();
}

void IdleFixture::show(std::uint32_t state) {
    toMainMenu();
    myIdle->setState(state);
    frame();
}

void IdleFixture::setBackBuffer(float width, float height) {
    locSize = {width, height};
}

void IdleFixture::mouseAt(float x, float y) {
    const core::Vec2f p = myGui->toPixels({x, y});
    win32::locCursor = {static_cast<int>(p.x), static_cast<int>(p.y)};
}

const guitest::DrawnText& IdleFixture::text(const std::string& label) const {
    // A missing label fails the test but still returns a valid reference, so callers need no null
    // check.
    static const guitest::DrawnText none{0, 0, 0, -10000, "(none)", 0, 0, false};
    const guitest::DrawnText* t = myTexts->find(label);
    EXPECT_NE(t, nullptr) << label;
    return t ? *t : none;
}

bool IdleFixture::click(const std::string& label, Mouse mouse) {
    const guitest::DrawnText button = text(label);
    return click(button, mouse);
}

bool IdleFixture::click(const guitest::DrawnText& button, Mouse mouse) {
    EXPECT_TRUE(button.button) << button.text;
    const float width = myGui->textWidth(button.text.c_str(), button.scale);
    // Aims at the middle of the text: left 100 and width 60 give x 130.
    mouseAt(button.left + width / 2.0f, button.y + myGui->lineHeight(button.scale) / 2.0f);
    // The enum's values index the key table directly; NONE runs the frame with the cursor over the
    // button and no release.
    if (mouse != NONE) {
        win32::locKeys[mouse] = {false, true};
    }
    const bool result = frame();
    releaseAllKeys();
    return result;
}

}  // namespace flowtest
