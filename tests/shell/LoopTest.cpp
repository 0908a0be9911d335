// The fixed-step loop on a controllable clock.

#include <cmath>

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
        {"inactive",
         [] { dxut::shell::wndProc(dxut::shell::getWindow(), WM_ACTIVATEAPP, 0, 0); },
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
