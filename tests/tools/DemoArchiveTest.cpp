#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "fs/FileSystem.h"
#include "fs/Tga24.h"
#include "qaf/Factory.h"

namespace {

// The build's own demo archive mounts and serves its splash picture.
TEST(DemoArchive, MountsAndServesTheSplash) {
    const std::string path = std::string(DWEK_BINARY_DIR) + "/dwek_demo.qaf";
    ASSERT_TRUE(qaf::factory::create(path.c_str())) << path;
    std::unique_ptr<fs::Tga24> splash(fs::Tga24::load("splash.tga"));
    ASSERT_TRUE(splash);
    EXPECT_EQ(splash->myWidth, 320u);
    EXPECT_EQ(splash->myHeight, 200u);
    EXPECT_EQ(splash->myWidth * 3 % 4, 0u);
    EXPECT_TRUE(fs::locImpl->myMissing.empty());
    fs::releaseImpl();
}

}  // namespace
