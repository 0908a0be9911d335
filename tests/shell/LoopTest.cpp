// The fixed-step loop on a controllable clock.

#include <cmath>
#include <cstdlib>

#include "ShellFixture.h"

using shelltest::ShellTest;

namespace {

constexpr float STEP = 0.016666668f;

}  // namespace

TEST_F(ShellTest, DesktopSizeIsZeroBeforeTheFirstSearch) {
    if (theStarted) {
        GTEST_SKIP() << "a device-settings search ran earlier in this process";
    }
    const dxut::DesktopSize before = dxut::getDesktopSize();
    EXPECT_EQ(before.width, 0);
    EXPECT_EQ(before.height, 0);
    ASSERT_EQ(start(), S_OK);
    const dxut::DesktopSize after = dxut::getDesktopSize();
    EXPECT_GT(after.width, 0);
    EXPECT_GT(after.height, 0);
}

TEST_F(ShellTest, PassesAccumulateDropAndIdleByTheStrictRules) {
    struct Pass {
        LONGLONG ticks;  // measured by the pass (1 MHz clock)
        int stepsAfter;
        int idlesAfter;
    };
    struct Case {
        const char* name;
        std::vector<Pass> passes;
    };
    const Case cases[] = {
        // 10 ms, then 20 ms accumulated: one step, about 3.3 ms left.
        {"ten millisecond passes", {{10000, 0, 1}, {10000, 1, 1}, {10000, 1, 2}, {10000, 2, 2}}},
        // A pass of one whole step or more runs nothing and keeps nothing.
        {"long pass dropped", {{20000, 0, 0}, {16000, 0, 1}, {20000, 0, 1}}},
        {"negative interval counts as zero", {{-5000, 0, 1}, {-5000, 0, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(start(), S_OK);
        myApp.myMoves.clear();
        myApp.myIdles = 0;
        for (const Pass& p : c.passes) {
            myClock.advance(p.ticks);
            dxut::shell::renderEnvironment();
            EXPECT_EQ(static_cast<int>(myApp.myMoves.size()), p.stepsAfter);
            EXPECT_EQ(myApp.myIdles, p.idlesAfter);
        }
        stop();
    }
}

TEST_F(ShellTest, PassOfExactlyOneStepIsDropped) {
    // 60 MHz: 1e6 ticks is one step to the nearest float.
    platform::ManualClock exact(60000000);
    platform::setClock(&exact);
    ASSERT_EQ(start(), S_OK);
    exact.advance(1000000);
    dxut::shell::renderEnvironment();
    EXPECT_TRUE(myApp.myMoves.empty());
    EXPECT_EQ(myApp.myIdles, 0);
    // Nothing was accumulated: 9/10 of a step only idles.
    exact.advance(900000);
    dxut::shell::renderEnvironment();
    EXPECT_TRUE(myApp.myMoves.empty());
    EXPECT_EQ(myApp.myIdles, 1);
    stop();
    platform::setClock(&myClock);
}

TEST_F(ShellTest, AccumulatorEqualToTheStepWaits) {
    // Two passes of half a step each, in a clock where half a step is exact.
    platform::ManualClock exact(120000000);
    platform::setClock(&exact);
    ASSERT_EQ(start(), S_OK);
    exact.advance(1000000);
    dxut::shell::renderEnvironment();
    exact.advance(1000000);
    dxut::shell::renderEnvironment();
    // 0.008333334f + 0.008333334f == 0.016666668f: not greater, no step.
    EXPECT_TRUE(myApp.myMoves.empty());
    EXPECT_EQ(myApp.myIdles, 2);
    exact.advance(10);
    dxut::shell::renderEnvironment();
    EXPECT_EQ(myApp.myMoves.size(), 1u);
    stop();
    platform::setClock(&myClock);
}

TEST_F(ShellTest, FirstStepGetsTimeZeroAndStepsAdvanceByOneStep) {
    ASSERT_EQ(start(), S_OK);
    for (int i = 0; i < 200; ++i) {
        myClock.advance(10000);
        dxut::shell::renderEnvironment();
    }
    ASSERT_GE(myApp.myMoves.size(), 100u);
    EXPECT_EQ(myApp.myMoves[0].time, 0.0);
    double expected = 0.0;
    for (const auto& m : myApp.myMoves) {
        EXPECT_EQ(m.elapsed, STEP);
        EXPECT_EQ(m.time, static_cast<double>(static_cast<float>(expected)));
        expected += static_cast<double>(STEP);
    }
    // 2 s of 10 ms passes: 119 or 120 steps, one render each.
    EXPECT_NEAR(static_cast<double>(myApp.myMoves.size()), 2.0 / STEP, 1.5);
    EXPECT_EQ(myApp.myRenders, static_cast<int>(myApp.myMoves.size()));
    EXPECT_EQ(dxut::shell::getFrameCount(), 200u);
}

TEST_F(ShellTest, StoppedTimerMeasuresZeroAndIdles) {
    ASSERT_EQ(start(), S_OK);
    dxut::shell::pause(true, false);
    for (int i = 0; i < 5; ++i) {
        myClock.advance(50000);
        dxut::shell::renderEnvironment();
    }
    EXPECT_TRUE(myApp.myMoves.empty());
    EXPECT_EQ(myApp.myIdles, 5);
    dxut::shell::pause(false, true);
    // The stopped stretch never reaches the simulation.
    myClock.advance(10000);
    dxut::shell::renderEnvironment();
    EXPECT_TRUE(myApp.myMoves.empty());
}

TEST_F(ShellTest, TimeBeforeAPauseStillCountsAfterIt) {
    // 1 MHz clock, step 0.016666668 s. A 10 ms pass, 5 ms more, a pause of
    // 100 ms (as for a resize: time and rendering), a restart, 3 ms, a pass.
    //   pass 1: elapsed 0.01, accumulator 0.01, not > step: idle.
    //   the 5 ms before the stop are measured either by a pass while
    //   stopped (elapsed 0.005, accumulator 0.015: idle; later ones 0) or,
    //   with no pass in the pause, by the first pass after the restart;
    //   the 100 ms stopped are never measured.
    //   last pass: accumulator 0.01 + 0.005 + 0.003 = 0.018 > step: one
    //   step, about 0.0013 s left.
    // Losing the 5 ms would leave 0.013 and no step.
    struct Case {
        const char* name;
        int passesWhilePaused;
        int idlesBeforeTheLast;
    };
    const Case cases[] = {
        {"no pass in the pause", 0, 1},
        {"passes in the pause", 3, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(start(), S_OK);
        myApp.myMoves.clear();
        myApp.myIdles = 0;
        myClock.advance(10000);
        dxut::shell::renderEnvironment();
        myClock.advance(5000);
        dxut::shell::pause(true, true);
        for (int i = 0; i < c.passesWhilePaused; ++i) {
            myClock.advance(100000 / c.passesWhilePaused);
            dxut::shell::renderEnvironment();
        }
        if (c.passesWhilePaused == 0) {
            myClock.advance(100000);
        }
        dxut::shell::pause(false, false);
        EXPECT_TRUE(myApp.myMoves.empty());
        EXPECT_EQ(myApp.myIdles, c.idlesBeforeTheLast);
        myClock.advance(3000);
        dxut::shell::renderEnvironment();
        ASSERT_EQ(myApp.myMoves.size(), 1u);
        EXPECT_EQ(myApp.myMoves[0].time, 0.0);
        EXPECT_EQ(myApp.myIdles, c.idlesBeforeTheLast);
        stop();
    }
    // Variable steps see the same: 8 ms elapsed, and 18 ms since the start.
    myApp.myFixed = false;
    ASSERT_EQ(start(), S_OK);
    myApp.myMoves.clear();
    myClock.advance(10000);
    dxut::shell::renderEnvironment();
    myClock.advance(5000);
    dxut::shell::pause(true, true);
    myClock.advance(100000);
    dxut::shell::pause(false, false);
    myClock.advance(3000);
    dxut::shell::renderEnvironment();
    ASSERT_EQ(myApp.myMoves.size(), 2u);
    EXPECT_FLOAT_EQ(myApp.myMoves[1].elapsed, 0.008f);
    EXPECT_NEAR(myApp.myMoves[1].time, 0.018, 1e-6);
}

TEST_F(ShellTest, FrameRenderFalseMeansNoPresent) {
    ASSERT_EQ(start(), S_OK);
    const int before = device()->presentCount();
    myApp.myPresent = false;
    for (int i = 0; i < 10; ++i) {
        myClock.advance(10000);
        dxut::shell::renderEnvironment();
    }
    EXPECT_GT(myApp.myRenders, 0);
    EXPECT_EQ(device()->presentCount(), before);
    myApp.myPresent = true;
    for (int i = 0; i < 3; ++i) {
        myClock.advance(10000);
        dxut::shell::renderEnvironment();
    }
    EXPECT_GT(device()->presentCount(), before);
}

TEST_F(ShellTest, PausedLostOrInactivePassesSleepHalfAStep) {
    struct Case {
        const char* name;
        std::function<void()> enter;
        std::function<void()> leave;
        bool renders;
    };
    const Case cases[] = {
        {"rendering paused", [] { dxut::shell::pause(false, true); }, [] { dxut::shell::pause(true, false); }, false},
        {"inactive", [] { dxut::shell::wndProc(dxut::shell::getWindow(), WM_ACTIVATEAPP, 0, 0); },
         [] { dxut::shell::wndProc(dxut::shell::getWindow(), WM_ACTIVATEAPP, 1, 0); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(start(), S_OK);
        myClock.clearSleeps();
        myApp.myRenders = 0;
        c.enter();
        for (int i = 0; i < 3; ++i) {
            myClock.advance(10000);
            dxut::shell::renderEnvironment();
        }
        EXPECT_EQ(myClock.sleeps(), (std::vector<DWORD>{8, 8, 8}));
        EXPECT_EQ(myApp.myRenders > 0, c.renders);
        c.leave();
        myClock.clearSleeps();
        myClock.advance(10000);
        dxut::shell::renderEnvironment();
        EXPECT_TRUE(myClock.sleeps().empty());
        stop();
    }
    // Variable-step mode sleeps 50 ms.
    myApp.myFixed = false;
    ASSERT_EQ(start(), S_OK);
    myClock.clearSleeps();
    dxut::shell::pause(false, true);
    dxut::shell::renderEnvironment();
    EXPECT_EQ(myClock.sleeps(), (std::vector<DWORD>{50}));
}

TEST_F(ShellTest, VariableStepRunsOneStepAndIdleEveryPass) {
    myApp.myFixed = false;
    ASSERT_EQ(start(), S_OK);
    for (int i = 0; i < 3; ++i) {
        myClock.advance(40000);
        dxut::shell::renderEnvironment();
    }
    ASSERT_EQ(myApp.myMoves.size(), 3u);
    EXPECT_EQ(myApp.myIdles, 3);
    EXPECT_FLOAT_EQ(myApp.myMoves[2].elapsed, 0.04f);
}

namespace {

// One run of the message loop on a clock that moves only while the
// application works: every idle call takes IDLE_TICKS, every frame render
// RENDER_TICKS (1 MHz).
constexpr LONGLONG IDLE_TICKS = 200;
constexpr LONGLONG RENDER_TICKS = 3000;
constexpr int LOOP_STEPS = 120;
constexpr int PASS_LIMIT = 100000;

struct LoopRun {
    std::vector<shelltest::TestApp::Move> moves;
    std::vector<LONGLONG> wallAtMove;  // the clock at each frame move
    int idles = 0;
    std::vector<DWORD> sleeps;
};

class IdleWaitTest : public ShellTest {
protected:
    // keepQueueBusy leaves a message waiting after every idle call, so the
    // loop never finds the queue empty and never waits.
    LoopRun runLoop(bool sleepAdvances, bool keepQueueBusy, bool inactive = false) {
        LoopRun run;
        platform::ManualClock clock;
        clock.setSleepAdvances(sleepAdvances);
        platform::setClock(&clock);
        myApp = shelltest::TestApp();
        EXPECT_EQ(start(), S_OK);
        if (inactive) {
            dxut::shell::wndProc(dxut::shell::getWindow(), WM_ACTIVATEAPP, 0, 0);
        }
        myApp.myOnIdle = [&] {
            clock.advance(IDLE_TICKS);
            if (keepQueueBusy) {
                PostMessageA(dxut::shell::getWindow(), WM_NULL, 0, 0);
            }
        };
        myApp.myOnRender = [&] { clock.advance(RENDER_TICKS); };
        // A loop that drops its passes would never reach its last step.
        int passes = 0;
        myApp.myOnPass = [&] {
            if (++passes == PASS_LIMIT) {
                ADD_FAILURE() << "no end after " << passes << " passes";
                dxut::shell::shutdown(0);
            }
        };
        myApp.myOnMove = [&](int moves) {
            run.wallAtMove.push_back(clock.counter());
            if (moves == LOOP_STEPS) {
                dxut::shell::shutdown(0);
            }
        };
        clock.clearSleeps();
        EXPECT_EQ(dxut::shell::mainLoop(), S_OK);
        run.moves = myApp.myMoves;
        run.idles = myApp.myIdles;
        run.sleeps = clock.sleeps();
        stop();
        myApp = shelltest::TestApp();
        platform::setClock(&myClock);
        return run;
    }

    static void expectSameSteps(const LoopRun& a, const LoopRun& b) {
        ASSERT_EQ(a.moves.size(), static_cast<std::size_t>(LOOP_STEPS));
        ASSERT_EQ(b.moves.size(), a.moves.size());
        for (std::size_t i = 0; i < a.moves.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(a.moves[i].time, b.moves[i].time);
            EXPECT_EQ(a.moves[i].elapsed, b.moves[i].elapsed);
        }
    }
};

}  // namespace

TEST_F(IdleWaitTest, SleepingChangesNeitherTheStepsNorWhenTheyRun) {
    const LoopRun busy = runLoop(false, true);
    EXPECT_TRUE(busy.sleeps.empty()) << "a waiting message never lets the loop sleep";

    // A sleep that takes no time: the loop reads the same clock values, so
    // everything matches, down to the clock at each step.
    const LoopRun recorded = runLoop(false, false);
    EXPECT_FALSE(recorded.sleeps.empty());
    expectSameSteps(busy, recorded);
    EXPECT_EQ(recorded.wallAtMove, busy.wallAtMove);
    EXPECT_EQ(recorded.idles, busy.idles);

    // A sleep that takes its time: the same steps, each one within an idle
    // call of its time in the busy loop (a dropped pass would put every
    // later step a whole step late), with far fewer idle passes.
    const LoopRun slept = runLoop(true, false);
    expectSameSteps(busy, slept);
    ASSERT_EQ(slept.wallAtMove.size(), busy.wallAtMove.size());
    for (std::size_t i = 0; i < busy.wallAtMove.size(); ++i) {
        EXPECT_LE(std::llabs(slept.wallAtMove[i] - busy.wallAtMove[i]), IDLE_TICKS) << "step " << i;
    }
    EXPECT_LT(slept.idles * 5, busy.idles);
    for (const LoopRun* run : {&recorded, &slept}) {
        for (DWORD ms : run->sleeps) {
            EXPECT_GE(ms, 1u);
            EXPECT_LE(ms, 8u) << "never more than half a step";
        }
    }
}

TEST_F(IdleWaitTest, PassesThatSleptFirstAddNoWait) {
    // Inactive: every pass already sleeps half a step, and only that.
    const LoopRun run = runLoop(true, false, true);
    ASSERT_FALSE(run.sleeps.empty());
    for (DWORD ms : run.sleeps) {
        EXPECT_EQ(ms, 8u);
    }
    EXPECT_EQ(run.moves.size(), static_cast<std::size_t>(LOOP_STEPS));
}
