// The screen effect on the recording device: its quad, built at asset
// loading and again with every new device, and what it draws without one.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "dxut/Device.h"
#include "dxut/DrawStatistics.h"
#include "support/LogCapture.h"
#include "tests/gfx/RecordingFixture.h"
#include "tests/render/EffectFiles.h"
#include "vc/render/ScreenEffect.h"

namespace {

class ScreenEffectTest : public gfxtest::RecordingFixture {
protected:
    void SetUp() override {
        RecordingFixture::SetUp();
        myFiles.myFiles["screen.fx"] = rendertest::effectSource("screen.fx");
    }
    void TearDown() override {
        myEffect.onDestroyDevice();
        myEffect.myQuad.onDestroyDevice();
        RecordingFixture::TearDown();
    }

    // The device events of a device that goes and a new one, in registry
    // order: the effect, then its quad.
    void recreateDevice() {
        myEffect.onLostDevice();
        myEffect.myQuad.onLostDevice();
        myEffect.onDestroyDevice();
        myEffect.myQuad.onDestroyDevice();
        ASSERT_TRUE(myEffect.onCreateDevice(myDevice));
        ASSERT_TRUE(myEffect.myQuad.onCreateDevice(myDevice));
    }

    std::size_t drawsAfterRender() {
        myDevice->clearRecord();
        const float modulator[4] = {1, 1, 1, 1};
        dxut::Device device{&myStatistics, myDevice};
        myEffect.render(modulator, nullptr, nullptr, device);
        return myDevice->draws().size();
    }

    dxut::DrawStatistics myStatistics;
    dwek::vc::ScreenEffect myEffect{"view/myAssets/myScreenEffect"};
};

TEST_F(ScreenEffectTest, TheQuadIsMadeAtLoadingAndAgainForEveryNewDevice) {
    ASSERT_TRUE(myEffect.onCreateDevice(myDevice));
    // Before asset loading there is no quad, and nothing to draw.
    EXPECT_EQ(myEffect.myQuad.myMesh, nullptr);
    EXPECT_EQ(drawsAfterRender(), 0u);

    ASSERT_TRUE(myEffect._createQuad(myDevice));
    ASSERT_EQ(drawsAfterRender(), 1u);
    const platform::RecordedDraw& draw = myDevice->draws()[0];
    EXPECT_EQ(draw.myTechnique, "TECH_POINT");
    EXPECT_EQ(draw.myVertices, 4u);
    EXPECT_EQ(draw.myPrimitives, 2u);
    // The statistics are keyed by the text pointers: compare the texts.
    int reported = 0;
    for (const auto& [category, functions] : myStatistics.myCategories) {
        for (const auto& [function, resources] : functions) {
            for (const auto& [resource, calls] : resources) {
                reported += std::strcmp(function, "dwek::vc::ScreenEffect::render") == 0 &&
                            std::strcmp(resource, "view/myAssets/myScreenEffect") == 0 && calls.size() == 1;
            }
        }
    }
    EXPECT_EQ(reported, 1);

    // A new device: the quad went with the old one and comes back.
    recreateDevice();
    EXPECT_NE(myEffect.myQuad.myMesh, nullptr);
    EXPECT_EQ(drawsAfterRender(), 1u);
}

TEST_F(ScreenEffectTest, AnEffectWithoutItsTechniqueOrProgramDrawsNothingAndSaysSo) {
    struct Case {
        const char* name;
        const char* source;  // null: no file
        std::string line;
    };
    const Case cases[] = {
        {"no technique",
         "float4 myModulator;\nglsl { vec4 vs() { return dwek_Position; } vec4 ps() { return myModulator; } }\n"
         "technique OTHER { pass { VertexShader = vs; PixelShader = ps; } }\n",
         "ERROR: dwek::vc::ScreenEffect::render(): view/myAssets/myScreenEffect has no technique TECH_POINT"},
        {"no program", nullptr,
         "ERROR: dwek::vc::ScreenEffect::render(): view/myAssets/myScreenEffect has no compiled effect"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.source) {
            myFiles.myFiles["screen.fx"] = c.source;
        } else {
            myFiles.myFiles.erase("screen.fx");
        }
        EXPECT_EQ(myEffect.onCreateDevice(myDevice), c.source != nullptr);
        ASSERT_TRUE(myEffect._createQuad(myDevice));
        dwektest::LogCapture log;
        EXPECT_EQ(drawsAfterRender(), 0u);
        EXPECT_EQ(log.lines(), (std::vector<std::string>{c.line}));
        myEffect.myQuad.onDestroyDevice();
    }
}

}  // namespace
