// The presentation interval the View compares with the vertical sync
// option: the one the settings asked for, kept through creation and reset
// whatever the driver grants, so the View does not reset the device every
// frame where the driver refuses the interval.

#include "ShellFixture.h"
#include "vc/render/View.h"

namespace {

class PresentIntervalTest : public shelltest::ShellTest {};

TEST_F(PresentIntervalTest, TheViewSeesTheRequestedIntervalThroughCreationAndReset) {
    UINT interval = 0;
    // No device yet: nothing to compare.
    EXPECT_FALSE(dwek::vc::View::SHELL_CONTROL.requestedInterval(interval));

    myApp.myInterval = D3DPRESENT_INTERVAL_ONE;
    ASSERT_EQ(start(), S_OK);
    ASSERT_TRUE(dwek::vc::View::SHELL_CONTROL.requestedInterval(interval));
    EXPECT_EQ(interval, static_cast<UINT>(D3DPRESENT_INTERVAL_ONE));

    // Applying the settings again keeps what was asked for, each time.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(dwek::vc::View::SHELL_CONTROL.reapply(), S_OK);
        ASSERT_TRUE(dwek::vc::View::SHELL_CONTROL.requestedInterval(interval));
        EXPECT_EQ(interval, static_cast<UINT>(D3DPRESENT_INTERVAL_ONE));
    }
    EXPECT_EQ(myApp.myModifyCalls, 3);

    myApp.myInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    EXPECT_EQ(dwek::vc::View::SHELL_CONTROL.reapply(), S_OK);
    ASSERT_TRUE(dwek::vc::View::SHELL_CONTROL.requestedInterval(interval));
    EXPECT_EQ(interval, static_cast<UINT>(D3DPRESENT_INTERVAL_IMMEDIATE));
}

}  // namespace
