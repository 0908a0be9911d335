// The application as the program runs it: start-up and its failures, the
// main menu's exit and the settings written after it, focus, the 30 fps
// option, and one scripted session from the intro through a mission and
// back.

#include "AppHarness.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "dwek/demo/App.h"
#include "fs/FileSystem.h"
#include "platform/win/Input.h"
#include "platform/win/Messages.h"
#include "shell/Shell.h"
#include "sound/System.h"
#include "support/Command.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "win32/StringEditor.h"

namespace {

using metatest::AppHarness;
using metatest::Picture;
namespace vc = dwek::vc;

// Leaves the intro with a key and waits for the main menu's buttons.
void toMainMenu(AppHarness& h) {
    ASSERT_TRUE(h.steps(30));
    ASSERT_TRUE(h.tap(VK_SPACE));
    ASSERT_TRUE(h.stepUntilText("exit"));
    ASSERT_EQ(h.myApp->myIdle.myState, vc::IdleController::MAIN_MENU);
}

TEST(App, WithoutTheArchiveStartUpFailsWithOneLineAndNoWindow) {
    AppHarness h;
    dwektest::LogCapture log;
    EXPECT_EQ(h.start("no-such-archive.qaf"), -1);
    EXPECT_EQ(dxut::shell::getWindow(), nullptr);
    EXPECT_EQ(log.countContaining("cannot open the data archive 'no-such-archive.qaf'"), 1u);
}

// The build's archive repacked with one entry's bytes replaced by text that
// is no image.
std::string repacked(const testsupport::TempDir& dir, const std::string& name) {
    const std::string garbage = dir.file("garbage.bin");
    std::ofstream(garbage, std::ios::binary) << "this is not an image";
    std::ifstream in(std::string(DWEK_BINARY_DIR) + "/dwek_demo.list");
    std::ofstream out(dir.file("broken.list"));
    std::string line;
    bool replaced = false;
    while (std::getline(in, line)) {
        if (line.rfind(name + "\t", 0) == 0) {
            line = name + "\t" + garbage;
            replaced = true;
        }
        out << line << "\n";
    }
    out.close();
    EXPECT_TRUE(replaced) << name;
    const std::string archive = dir.file("broken.qaf");
    const testsupport::CommandRun run = testsupport::runCommand(
        std::string(DWEK_BINARY_DIR) + "/tools/dwek-qafpack -o " + archive + " --list " + dir.file("broken.list"));
    EXPECT_EQ(run.status, 0) << run.out;
    return archive;
}

// Textures load with the device: one that cannot be read fails the device's
// creation, and start-up drops the archive.
TEST(App, AListedTextureThatCannotBeReadFailsTheDeviceAndDropsTheArchive) {
    testsupport::TempDir dir;
    const std::string archive = repacked(dir, "hudicons.tga");
    AppHarness h;
    dwektest::LogCapture log;
    EXPECT_EQ(h.start(archive), -1);
    EXPECT_EQ(fs::locImpl, nullptr);
    EXPECT_EQ(log.countContaining("all format fallbacks failed for asset: hudicons"), 1u);
    EXPECT_EQ(log.countContaining("The graphics resources could not be created."), 2u);
}

// Files that had to exist and were missing: start-up fails with one line
// naming them all, where the loaders alone said nothing of consequence.
TEST(App, MissingFilesAreNamedInOneLine) {
    fs::IFileSystemImpl& disk = fs::disk();
    disk.myMissing.clear();
    dwektest::LogCapture log;
    EXPECT_TRUE(dwek::demo::reportMissing(disk));
    EXPECT_TRUE(log.lines().empty());
    disk.myMissing.insert(core::String("models/sentry_base.mesh"));
    disk.myMissing.insert(core::String("gui.fx"));
    EXPECT_FALSE(dwek::demo::reportMissing(disk));
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"ERROR: dwek::demo::loadAssets(): the game cannot start "
                                                     "without: gui.fx, models/sentry_base.mesh"}));
    disk.myMissing.clear();
}

TEST(App, ExitFromTheMainMenuEndsWithZeroAndOnlyThenWritesTheFirstRunSettings) {
    AppHarness h;
    ASSERT_EQ(h.start(), 0);
    toMainMenu(h);
    h.click("exit");
    EXPECT_TRUE(h.myClosed);
    EXPECT_EQ(h.finish(), 0);
    const std::string path = h.myFolder.file("settings.txt");
    EXPECT_FALSE(std::ifstream(path).good()) << "written before the application object went";
    h.destroy();
    // The defaults: every option but windowed, vertical sync and 30 fps.
    EXPECT_EQ(testsupport::readFile(path),
              "class\tdwek::vc::Settings\r\n"
              "member\tmyFlags\r\nmember\tR_BRIGHTNESS\r\nmember\tR_SFX\r\nmember\tR_AMBIENCE\r\n"
              "member\tR_MUSIC\r\nmember\tR_MOUSE\r\nmember\tR_DOWNSAMPLE\r\n"
              "0\r\n"
              "1\t0\t3035\t2\t5\t4\t9\t6\t0\t1\t0\t5\t4\t3\t5\r\n");
}

TEST(App, LosingFocusFreezesTheStepsTheClockAndTheInputUntilItReturns) {
    AppHarness h;
    ASSERT_EQ(h.start(), 0);
    toMainMenu(h);
    dwek::demo::App& app = *h.myApp;
    HWND window = dxut::shell::getWindow();
    SendMessageA(window, WM_ACTIVATEAPP, 0, 0);
    ASSERT_FALSE(app.myActive);
    const std::uint32_t moves = app.myMoves;
    const std::uint32_t frame = app.myView.myFrame;
    const std::uint32_t renders = app.myRenderCount;
    // Many passes and a key typed: nothing moves, nothing is drawn.
    for (int i = 0; i < 40; ++i) {
        h.myInput.add({{}, {'A'}, {-1000, -1000}});
        h.myClock.advance(10000);
        dxut::shell::renderEnvironment();
    }
    EXPECT_EQ(app.myMoves, moves);
    EXPECT_EQ(app.myView.myFrame, frame);
    EXPECT_EQ(app.myRenderCount, renders);
    EXPECT_EQ(h.myInput.framesApplied(), static_cast<std::size_t>(moves));
    EXPECT_EQ(app.myIdle.myState, vc::IdleController::MAIN_MENU);

    SendMessageA(window, WM_ACTIVATEAPP, 1, 0);
    ASSERT_TRUE(app.myActive);
    ASSERT_TRUE(h.steps(5));
    EXPECT_EQ(app.myMoves, moves + 5);
    EXPECT_EQ(app.myView.myFrame, frame + 5);
    EXPECT_EQ(app.myRenderCount, renders + 5);
}

TEST(App, KeyboardTextReachesTheStringEditorsOnlyWhileActive) {
    AppHarness h;
    ASSERT_EQ(h.start(), 0);
    dwek::demo::App& app = *h.myApp;
    HWND window = dxut::shell::getWindow();
    win32::StringEditor editor(nullptr);
    editor.myEnabled = 1;
    editor.myLastKey = 0;
    editor.myLastChar = 0;
    bool unused = false;
    SendMessageA(window, WM_ACTIVATEAPP, 0, 0);
    EXPECT_EQ(app.msgProc(window, WM_KEYDOWN, 'K', 0, &unused), 0);
    EXPECT_EQ(app.msgProc(window, WM_CHAR, 'k', 0, &unused), 0);
    EXPECT_EQ(editor.myLastKey, 0);
    EXPECT_EQ(editor.myLastChar, 0);
    SendMessageA(window, WM_ACTIVATEAPP, 1, 0);
    // Only the low byte of the key or character counts.
    app.msgProc(window, WM_KEYDOWN, 0x1200 | 'K', 0, &unused);
    app.msgProc(window, WM_CHAR, 0x3400 | 'k', 0, &unused);
    EXPECT_EQ(editor.myLastKey, 'K');
    EXPECT_EQ(editor.myLastChar, 'k');
    EXPECT_FALSE(unused);
}

TEST(App, AtThirtyFramesASecondEveryOtherFrameIsDroppedWhileEveryStepRuns) {
    AppHarness h;
    ASSERT_EQ(h.start(), 0);
    toMainMenu(h);
    dwek::demo::App& app = *h.myApp;
    app.myView.mySettings.myFlags |= vc::Settings::HALF_FRAMERATE;
    int drawn = 0;
    h.myOnDraw = [&drawn](IDirect3DDevice9*) { ++drawn; };
    const std::uint32_t frame = app.myView.myFrame;
    const std::uint32_t renders = app.myRenderCount;
    ASSERT_TRUE(h.steps(20));
    h.myOnDraw = nullptr;
    EXPECT_EQ(app.myView.myFrame, frame + 20);
    EXPECT_EQ(app.myRenderCount, renders + 20);
    EXPECT_EQ(drawn, 10);
    // A dropped frame leaves no text queued for the next one.
    do {
        ASSERT_TRUE(h.step());
    } while ((app.myRenderCount & 1u) == 0);
    EXPECT_EQ(app.myView.myAssets.myFont.myAlphaBatch.numTriangles(), 0u);
}

}  // namespace
