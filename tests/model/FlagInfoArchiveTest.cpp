/*
 * Checks that the class table loaded from the packed archive equals, byte for byte, the one loaded
 * from the project.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "ModelTestSupport.h"
#include "fs/FileSystem.h"
#include "model/CellClasses.h"
#include "qaf/Factory.h"

namespace dwek::model {
namespace {

// The game reads the table from the build's demo archive, as start-up does.
TEST(FlagInfoArchive, DemoArchiveServesTheAuthoredTable) {
    ASSERT_TRUE(test::loadProjectFlagInfo());
    uint8_t authored[256];
    std::memcpy(authored, FLAGS256_CLASSES, sizeof authored);
    // Wiped so that stale bytes cannot satisfy the final comparison; only a load that refills the
    // table can.
    std::memset(FLAGS256_CLASSES, 0, sizeof FLAGS256_CLASSES);

    const std::string path = std::string(DWEK_BINARY_DIR) + "/dwek_demo.qaf";
    ASSERT_TRUE(qaf::factory::create(path.c_str())) << path;
    EXPECT_TRUE(loadFlagInfo());
    EXPECT_TRUE(fs::locImpl->myMissing.empty());
    fs::releaseImpl();
    EXPECT_EQ(std::memcmp(authored, FLAGS256_CLASSES, sizeof authored), 0);
}

}  // namespace
}  // namespace dwek::model
