#pragma once
// A recording device and an in-memory file system for the tests of code that
// makes device resources; every resource must be gone when the test ends.

#include <gtest/gtest.h>

#include "platform/record/RecordingDevice.h"
#include "tests/gfx/MemoryFs.h"

namespace gfxtest {

class RecordingFixture : public ::testing::Test {
protected:
    explicit RecordingFixture(UINT width = 64, UINT height = 64) : myWidth(width), myHeight(height) {}
    void SetUp() override { myDevice = platform::RecordingDevice::create(myWidth, myHeight); }
    // A fixture that owns resources releases them first, then calls this.
    void TearDown() override {
        EXPECT_EQ(myDevice->liveResources(), 0);
        EXPECT_EQ(myDevice->Release(), 0u);
    }

    MemoryFs myFiles;
    platform::RecordingDevice* myDevice = nullptr;

private:
    UINT myWidth;
    UINT myHeight;
};

}  // namespace gfxtest
