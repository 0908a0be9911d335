#include <gtest/gtest.h>

namespace dwek {
extern int libraryAnchor;
}

// The whole library is linked into every program.
TEST(Build, LibraryIsLinked) {
    EXPECT_EQ(dwek::libraryAnchor, 0);
}
