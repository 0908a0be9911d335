/*
 * Mounts the demo archive from the build folder and reads its splash picture through the file
 * system, then packs the same file list again and compares the two archives. The first test needs
 * the mount made by the factory before it loads and releases it at its end; the second works on
 * raw bytes alone.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "fs/FileSystem.h"
#include "fs/Tga24.h"
#include "qaf/Factory.h"
#include "tests/support/Command.h"
#include "tests/support/TempDir.h"

namespace {

// The build's own demo archive mounts and serves its splash picture.
TEST(DemoArchive, MountsAndServesTheSplash) {
    const std::string path = std::string(DWEK_BINARY_DIR) + "/dwek_demo.qaf";
    ASSERT_TRUE(qaf::factory::create(path.c_str())) << path;
    std::unique_ptr<fs::Tga24> splash(fs::Tga24::load("splash.tga"));
    ASSERT_TRUE(splash);
    EXPECT_EQ(splash->myWidth, 320u);
    EXPECT_EQ(splash->myHeight, 200u);
    // 320 texels of three bytes make 960, a multiple of four.
    EXPECT_EQ(splash->myWidth * 3 % 4, 0u);
    EXPECT_TRUE(fs::locImpl->myMissing.empty());
    fs::releaseImpl();
}

// Packing the build's generated files again, under the archive's own stamp,
// gives the build's archive byte for byte.
TEST(DemoArchive, PacksToTheSameBytesAgain) {
    const std::string archive = testsupport::readFile(std::string(DWEK_BINARY_DIR) + "/dwek_demo.qaf");
    ASSERT_GE(archive.size(), 12u);
    std::uint32_t stamp = 0;
    // The stamp lies low byte first in bytes 4 to 7, so the highest is taken first: 01 02 00 00
    // gives 0x201.
    for (int i = 3; i >= 0; --i) {
        stamp = (stamp << 8) | static_cast<unsigned char>(archive[4 + i]);
    }
    testsupport::TempDir dir;
    const std::string again = dir.file("again.qaf");
    const std::string s = std::to_string(stamp);
    const testsupport::CommandRun r =
        testsupport::runCommand(std::string("'") + DWEK_BINARY_DIR + "/tools/dwek-qafpack' -o '" + again + "' --time " +
                                s + " --mtime " + s + " --list '" + DWEK_BINARY_DIR + "/dwek_demo.list' 2>&1");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(testsupport::readFile(again) == archive);
}

}  // namespace
