// One scripted session of the whole game, headless: the intro, the main
// menu, the options (tracers off, mouse speed 7), the about page, the
// briefing, a mission with the marine walking in to his own footsteps, the
// pause menu, an abort first declined and then confirmed, a second mission
// lost, the failure screen, "try again", its abort, and the exit. The
// screens are pictured into the build tree and checked by their regions.

#include "AppHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "dwek/demo/App.h"
#include "platform/win/Input.h"
#include "vc/audio/SoundSlots.h"
#include "vc/flow/Settings.h"

namespace {

using metatest::AppHarness;
using metatest::Picture;
namespace vc = dwek::vc;

// The buttons drawn on the row of a label, left to right.
std::vector<guitest::DrawnText> rowButtons(const AppHarness& h, const std::string& label) {
    std::vector<guitest::DrawnText> out;
    const guitest::DrawnText* row = h.text(label);
    EXPECT_NE(row, nullptr) << label;
    if (!row) {
        return out;
    }
    for (const guitest::DrawnText& t : h.myFrameTexts) {
        if (t.button && t.y > row->y - 0.01f && t.y < row->y + 0.01f) {
            out.push_back(t);
        }
    }
    std::sort(out.begin(), out.end(),
              [](const guitest::DrawnText& a, const guitest::DrawnText& b) { return a.left < b.left; });
    return out;
}

double brightness(const Picture::Mean& m) {
    return (m.r + m.g + m.b) / 3.0;
}

// The sounds started on the marines' footstep slots.
int heroSteps(const std::vector<audiotest::SoundCall>& calls) {
    int count = 0;
    for (const audiotest::SoundCall& call : calls) {
        for (std::uint32_t i = 0; i < vc::slot::HERO_STEP_COUNT; ++i) {
            if (call.kind == audiotest::SoundCall::PLAY &&
                call.target == audiotest::slotName(vc::slot::HERO_STEP_FIRST + i)) {
                ++count;
            }
        }
    }
    return count;
}

bool exists(const std::string& path) {
    return std::ifstream(path).good();
}

TEST(Session, IntroMenuOptionsAboutMissionPauseAbortFailureRetryAndExit) {
    AppHarness h;
    ASSERT_EQ(h.start(), 0);
    dwek::demo::App& app = *h.myApp;

    // The intro leaves at a key; the main menu types out.
    ASSERT_TRUE(h.steps(30));
    ASSERT_TRUE(h.tap(VK_SPACE));
    ASSERT_TRUE(h.stepUntilText("exit"));
    ASSERT_TRUE(h.steps(120));
    const Picture menu = h.capture("session-menu");
    ASSERT_FALSE(menu.pixels.empty());
    // The metal background fills the screen; nothing is left black.
    EXPECT_GT(brightness(menu.mean(0.3, 0.2, 0.7, 0.5)), 60.0);
    EXPECT_GT(brightness(menu.mean(0.0, 0.0, 1.0, 1.0)), 60.0);

    // Options: tracers off, mouse speed 7, done.
    ASSERT_TRUE(h.click("options"));
    ASSERT_TRUE(h.stepUntilText("tracers"));
    std::vector<guitest::DrawnText> tracers = rowButtons(h, "tracers");
    ASSERT_EQ(tracers.size(), 1u);
    EXPECT_EQ(tracers[0].text, "on");
    ASSERT_TRUE(h.click(tracers[0]));
    EXPECT_FALSE(app.myView.mySettings.has(vc::Settings::TRACERS));
    std::vector<guitest::DrawnText> cells = rowButtons(h, "mouse speed");
    ASSERT_EQ(cells.size(), 10u);
    ASSERT_TRUE(h.hold(cells[7]));
    EXPECT_EQ(app.myView.mySettings.mySliders[vc::Settings::R_MOUSE], 7);
    ASSERT_TRUE(h.click("done"));
    ASSERT_TRUE(h.stepUntilText("play"));

    // The about page, and back to the menu.
    ASSERT_TRUE(h.click("about D.W.E.K."));
    ASSERT_TRUE(h.stepUntilText("back to menu"));
    ASSERT_EQ(app.myIdle.myState, vc::IdleController::ABOUT);
    EXPECT_NE(h.text("CONTACT"), nullptr);
    EXPECT_NE(h.text("DEVELOPERS"), nullptr);
    ASSERT_TRUE(h.steps(120));
    const Picture about = h.capture("session-about");
    ASSERT_FALSE(about.pixels.empty());
    // Texts on the faded-out background: the title block, the page and
    // the button below it are lit, the corner beside the button is not.
    EXPECT_GT(brightness(about.mean(0.0, 0.0, 0.25, 0.12)), 20.0);
    EXPECT_GT(brightness(about.mean(0.25, 0.1, 0.75, 0.8)), 15.0);
    EXPECT_GT(brightness(about.mean(0.38, 0.84, 0.62, 0.89)), 30.0);
    EXPECT_LT(brightness(about.mean(0.75, 0.8, 1.0, 1.0)), 3.0);
    ASSERT_TRUE(h.click("back to menu"));
    ASSERT_TRUE(h.stepUntilText("play"));
    EXPECT_EQ(app.myIdle.myState, vc::IdleController::MAIN_MENU);

    // The briefing, and the mission it begins.
    ASSERT_TRUE(h.click("play"));
    ASSERT_TRUE(h.stepUntilText("begin"));
    ASSERT_EQ(app.myIdle.myState, vc::IdleController::BRIEFING);
    ASSERT_TRUE(h.steps(120));
    const Picture briefing = h.capture("session-briefing");
    ASSERT_FALSE(briefing.pixels.empty());
    // Texts on black: the title block and the page are lit, the corner
    // below them is not.
    EXPECT_GT(brightness(briefing.mean(0.0, 0.0, 0.25, 0.12)), 20.0);
    EXPECT_GT(brightness(briefing.mean(0.3, 0.1, 0.7, 0.5)), 10.0);
    EXPECT_LT(brightness(briefing.mean(0.75, 0.8, 1.0, 1.0)), 3.0);
    ASSERT_TRUE(h.click("begin"));
    ASSERT_NE(app.myModel.myState.myRuntime, nullptr);
    EXPECT_EQ(app.myModel.myState.mySeed, static_cast<std::uint32_t>(AppHarness::CALENDAR));
    ASSERT_NE(app.myView.myWorld, nullptr);

    // The marine walks in from the airlock; the mouse rests where the
    // mission put it.
    ASSERT_TRUE(h.step({{}, {}, h.cursor()}));
    const POINT rest = h.cursor();
    const core::Vec3f start = app.myModel.myState.myHeroes[0].myPosition;
    h.mySounds.take();
    for (int i = 0; i < 600; ++i) {
        ASSERT_TRUE(h.step({{'W'}, {}, rest}));
    }
    const core::Vec3f walked = app.myModel.myState.myHeroes[0].myPosition;
    EXPECT_GT((walked - start).length(), 8.0f) << "the marine did not walk";
    // His footsteps sound while he walks.
    EXPECT_GT(heroSteps(h.mySounds.take()), 4) << "no footsteps while walking";
    EXPECT_GT(app.myModel.myState.myTick, 600u);
    ASSERT_NE(app.myModel.myState.myRuntime, nullptr);
    // At 30 frames a second the simulation still steps every frame while
    // every other frame is drawn.
    app.myView.mySettings.myFlags |= vc::Settings::HALF_FRAMERATE;
    int drawn = 0;
    h.myOnDraw = [&drawn](IDirect3DDevice9*) { ++drawn; };
    const std::uint32_t tick = app.myModel.myState.myTick;
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(h.step({{'W'}, {}, rest}));
    }
    h.myOnDraw = nullptr;
    app.myView.mySettings.myFlags &= ~static_cast<std::uint32_t>(vc::Settings::HALF_FRAMERATE);
    EXPECT_EQ(app.myModel.myState.myTick, tick + 20);
    EXPECT_EQ(drawn, 10);
    // The HUD's texts are drawn over the scene.
    EXPECT_TRUE(std::any_of(h.myFrameTexts.begin(), h.myFrameTexts.end(), [](const guitest::DrawnText& t) {
        return t.text.find("OBJECTIVE") != std::string::npos;
    })) << "no HUD";
    const Picture mission = h.capture("session-mission");
    ASSERT_FALSE(mission.pixels.empty());
    // The ship is lit around the marine: the centre is not black.
    const Picture::Mean centre = mission.mean(0.3, 0.3, 0.7, 0.7);
    EXPECT_GT(brightness(centre), 8.0);

    // Escape: the pause menu over the scene, dimmed to dark blue.
    ASSERT_TRUE(h.step({{}, {VK_ESCAPE}, rest}));
    ASSERT_TRUE(h.stepUntilText("abort mission"));
    EXPECT_EQ(app.myMission.myPause, vc::MissionController::PAUSE_MENU);
    const std::uint32_t pausedTick = app.myModel.myState.myTick;
    ASSERT_TRUE(h.steps(240));
    EXPECT_EQ(app.myModel.myState.myTick, pausedTick);
    const Picture paused = h.capture("session-pause");
    ASSERT_FALSE(paused.pixels.empty());
    // Right of the options, where only the scene shows: its red is cut to
    // 15/255 and its blue to 63/255 of what the mission frame showed.
    const Picture::Mean lit = mission.mean(0.78, 0.25, 0.95, 0.45);
    const Picture::Mean dim = paused.mean(0.78, 0.25, 0.95, 0.45);
    EXPECT_LT(dim.r, lit.r * 0.15 + 2.0);
    EXPECT_LT(dim.b, lit.b * 0.4 + 2.0);
    EXPECT_GT(dim.b, dim.r);

    // Abort, declined: back in the pause menu, the mission still there.
    ASSERT_TRUE(h.click("abort mission"));
    ASSERT_TRUE(h.stepUntilText("no"));
    EXPECT_EQ(app.myMission.myPause, vc::MissionController::CONFIRM_ABORT);
    EXPECT_NE(h.text("confirm abort?"), nullptr);
    ASSERT_TRUE(h.click("no"));
    ASSERT_TRUE(h.stepUntilText("abort mission"));
    EXPECT_EQ(app.myMission.myPause, vc::MissionController::PAUSE_MENU);
    EXPECT_EQ(h.text("confirm abort?"), nullptr);
    ASSERT_NE(app.myModel.myState.myRuntime, nullptr);

    // Abort, confirmed, and the main menu again; an abort writes no roster.
    ASSERT_TRUE(h.click("abort mission"));
    ASSERT_TRUE(h.stepUntilText("yes"));
    ASSERT_TRUE(h.click("yes"));
    EXPECT_EQ(app.myModel.myState.myRuntime, nullptr);
    ASSERT_TRUE(h.stepUntilText("exit"));
    EXPECT_EQ(app.myIdle.myState, vc::IdleController::MAIN_MENU);
    const std::string roster = h.myFolder.file("characters.txt");
    EXPECT_FALSE(exists(roster)) << "the abort wrote the roster";

    // A second mission, lost: the marines are lost as when the countdown
    // runs out, and the mission ends in failure.
    ASSERT_TRUE(h.click("play"));
    ASSERT_TRUE(h.stepUntilText("begin"));
    ASSERT_TRUE(h.click("begin"));
    ASSERT_NE(app.myModel.myState.myRuntime, nullptr);
    ASSERT_TRUE(h.step({{}, {}, h.cursor()}));
    ASSERT_TRUE(h.steps(10));
    EXPECT_TRUE(app.myMeta.myCharacter.isAlive());
    app.myModel.onCharactersLost();
    ASSERT_TRUE(h.stepUntilText("MISSION FAILED"));
    EXPECT_EQ(app.myModel.myState.myRuntime, nullptr);
    EXPECT_EQ(app.myIdle.myState, vc::IdleController::MISSION_FAILED);
    EXPECT_FALSE(app.myMeta.myCharacter.isAlive());
    EXPECT_TRUE(exists(roster)) << "the mission's end wrote no roster";
    EXPECT_NE(h.text("try again"), nullptr);
    EXPECT_NE(h.text("back to menu"), nullptr);
    ASSERT_TRUE(h.steps(120));
    const Picture failed = h.capture("session-failed");
    ASSERT_FALSE(failed.pixels.empty());
    // The metal background faded to red fills the screen; the insignia
    // at the top centre is the only thing there that is not red; the title
    // at the bottom is red.
    const Picture::Mean wall = failed.mean(0.0, 0.0, 1.0, 1.0);
    EXPECT_GT(wall.r, 40.0);
    EXPECT_GT(wall.r, 3.0 * wall.g);
    EXPECT_GT(failed.mean(0.48, 0.02, 0.52, 0.16).b, 20.0);
    EXPECT_LT(failed.mean(0.6, 0.02, 0.64, 0.16).b, 5.0);
    const Picture::Mean title = failed.mean(0.38, 0.87, 0.62, 0.91);
    EXPECT_GT(title.r, 100.0);
    EXPECT_GT(title.r, 3.0 * title.g);

    // Try again: a living character goes straight into a new mission,
    // which is aborted in its turn.
    ASSERT_TRUE(h.click("try again"));
    ASSERT_NE(app.myModel.myState.myRuntime, nullptr);
    EXPECT_TRUE(app.myMeta.myCharacter.isAlive());
    ASSERT_TRUE(h.step({{}, {}, h.cursor()}));
    const POINT again = h.cursor();
    ASSERT_TRUE(h.step({{}, {VK_ESCAPE}, again}));
    ASSERT_TRUE(h.stepUntilText("abort mission"));
    ASSERT_TRUE(h.click("abort mission"));
    ASSERT_TRUE(h.stepUntilText("yes"));
    ASSERT_TRUE(h.click("yes"));
    EXPECT_EQ(app.myModel.myState.myRuntime, nullptr);
    ASSERT_TRUE(h.stepUntilText("exit"));
    EXPECT_EQ(app.myIdle.myState, vc::IdleController::MAIN_MENU);
    // The lost character is remembered on the menu.
    EXPECT_NE(h.text("IN MEMORIAM"), nullptr);
    h.click("exit");
    EXPECT_TRUE(h.myClosed);
    EXPECT_EQ(h.finish(), 0);
    h.destroy();

    // The settings written at the end hold the changed options.
    vc::Settings stored;
    stored.myNoSave = true;
    EXPECT_EQ(stored.myFlags, vc::Settings::DEFAULT_FLAGS & ~static_cast<std::uint32_t>(vc::Settings::TRACERS));
    EXPECT_EQ(stored.mySliders[vc::Settings::R_MOUSE], 7);
}

}  // namespace
