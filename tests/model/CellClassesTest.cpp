/*
 * Checks FLAGS256_CLASSES, the global table that gives a class to each of the 256 flag masks, as
 * filled from the project's file, from a hand-made context and from a missing file. The last two
 * tests overwrite the table, so they load the project's version again before they end.
 */
#include <gtest/gtest.h>

#include "ModelTestSupport.h"
#include "model/CellClasses.h"
#include "persist/TextContext.h"

namespace dwek::model {
namespace {

TEST(CellClasses, ProjectTableTurnsExactlyTheCorridorsAlongX) {
    ASSERT_TRUE(test::loadProjectFlagInfo());
    uint32_t turned = 0, breaches = 0, sentries = 0;
    for (uint32_t m = 0; m < 256; ++m) {
        // Bits 3 and 4 set, bits 1 and 6 clear. The other four bits are free, which gives the 16
        // masks counted below.
        const bool alongX = (m & 0x5A) == 0x18;
        EXPECT_EQ(FLAGS256_CLASSES[m] == CLASS_TURNED_DOOR, alongX) << m;
        turned += FLAGS256_CLASSES[m] == CLASS_TURNED_DOOR;
        breaches += FLAGS256_CLASSES[m] == CLASS_BREACH;
        sentries += FLAGS256_CLASSES[m] == CLASS_SENTRY;
        // Breach and sentry sites never sit on a door pattern.
        const bool doorPattern = ((m & 0x5A) == 0x18 || (m & 0x5A) == 0x42) && (m & 0xA5) != 0;
        if (doorPattern) {
            EXPECT_EQ(FLAGS256_CLASSES[m] == CLASS_BREACH || FLAGS256_CLASSES[m] == CLASS_SENTRY, false) << m;
        }
    }
    EXPECT_EQ(turned, 16u);
    EXPECT_GT(breaches, 0u);
    EXPECT_GT(sentries, 0u);
}

TEST(CellClasses, ReadTakesLowBytesOfIdsOneTo256) {
    persist::TextContext context;
    context.setInt("Flags256Info", 0, "myEntity", 3);    // no mask has id 0
    context.setInt("Flags256Info", 257, "myEntity", 3);  // nor id 257
    // Id m + 1 describes mask m, so ids 1 and 256 fill entries 0 and 255. Of 0x102 only the low
    // byte, 2, is kept.
    context.setInt("Flags256Info", 1, "myEntity", 0x102);
    context.setInt("Flags256Info", 256, "myEntity", 2);
    readFlagInfo(context);
    EXPECT_EQ(FLAGS256_CLASSES[0], 2);
    EXPECT_EQ(FLAGS256_CLASSES[255], 2);
    for (uint32_t m = 1; m < 255; ++m) {
        ASSERT_EQ(FLAGS256_CLASSES[m], 0) << m;
    }
    ASSERT_TRUE(test::loadProjectFlagInfo());
}

TEST(CellClasses, MissingFileLeavesTheTableEmpty) {
    // A failed load must also wipe entries left by an earlier load, hence the check of the whole
    // table.
    EXPECT_FALSE(loadFlagInfo(DWEK_BINARY_DIR "/no_such_flaginfo.txt", true));
    for (uint32_t m = 0; m < 256; ++m) {
        ASSERT_EQ(FLAGS256_CLASSES[m], 0) << m;
    }
    ASSERT_TRUE(test::loadProjectFlagInfo());
}

}  // namespace
}  // namespace dwek::model
