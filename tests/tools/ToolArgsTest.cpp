/*
 * Checks which texts parseU32 turns into a 32-bit number and which it refuses, running one table
 * of cases and then a null pointer.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "tools/common/ToolArgs.h"

namespace {

// Seeds and counts are decimal or 0x hexadecimal and nothing else.
TEST(ToolArgs, ParseU32TakesDecimalOrHexOnly) {
    struct Case {
        const char* text;
        bool ok;
        std::uint32_t value;
    };
    // The limit is on the value, not on the number of digits: sixteen hex digits pass when the
    // upper eight are zero, while 4294967296, which is 2^32, is refused.
    const Case cases[] = {
        {"0", true, 0},
        {"7", true, 7},
        {"010", true, 10},  // a leading zero is not octal
        {"08", true, 8},
        {"0009", true, 9},
        {"4294967295", true, 0xFFFFFFFFu},
        {"0x0", true, 0},
        {"0x10", true, 16},
        {"0XfF", true, 255},
        {"0xFFFFFFFF", true, 0xFFFFFFFFu},
        {"0x00000000FFFFFFFF", true, 0xFFFFFFFFu},
        {"4294967296", false, 0},
        {"99999999999999999999999", false, 0},
        {"0x100000000", false, 0},
        {"", false, 0},
        {"0x", false, 0},
        {"x10", false, 0},
        {"-1", false, 0},
        {"+1", false, 0},
        {" 1", false, 0},
        {"1 ", false, 0},
        {"\t1", false, 0},
        {"12abc", false, 0},
        {"0x1g", false, 0},
        {"1e3", false, 0},
        {"1.5", false, 0},
        {"0b101", false, 0},
        {"abc", false, 0},
        {"0x-1", false, 0},
        {"0x 1", false, 0},
    };
    for (const Case& c : cases) {
        // No case expects 12345, so finding it afterwards shows that a refused text wrote nothing.
        std::uint32_t value = 12345;
        const bool ok = dwek::tools::parseU32(c.text, value);
        EXPECT_EQ(ok, c.ok) << "'" << c.text << "'";
        EXPECT_EQ(value, c.ok ? c.value : 12345u) << "'" << c.text << "' leaves the value alone when refused";
    }
    std::uint32_t value = 1;
    // A null text is refused like a malformed one, without being read.
    EXPECT_FALSE(dwek::tools::parseU32(nullptr, value));
}

}  // namespace
