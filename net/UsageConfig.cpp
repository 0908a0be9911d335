/*
 * Turns the build's endpoint macros, or their defaults, into the one record that buildConfig()
 * hands out.
 */
#include "net/UsageConfig.h"

// The only file that sees the endpoint settings of the build.
#ifndef DWEK_USAGE_HOST
#define DWEK_USAGE_HOST ""
#endif
#ifndef DWEK_USAGE_PORT
#define DWEK_USAGE_PORT 80
#endif
#ifndef DWEK_USAGE_CONSTANT
#define DWEK_USAGE_CONSTANT "000000000000"
#endif

namespace net::usage {

// 12 characters plus the terminator; only the length is checked.
static_assert(sizeof(DWEK_USAGE_CONSTANT) == 13, "the integrity constant has 12 digits");
static_assert(DWEK_USAGE_PORT >= 1 && DWEK_USAGE_PORT <= 65535, "the usage port is 1 to 65535");

const Config& buildConfig() {
    // Filled on the first call and kept until the program ends, so callers may hold the reference.
    static const Config locConfig = [] {
        Config c;
        c.host = DWEK_USAGE_HOST;
        c.port = static_cast<std::uint16_t>(DWEK_USAGE_PORT);
        c.constant = DWEK_USAGE_CONSTANT;
        return c;
    }();
    return locConfig;
}

}  // namespace net::usage
