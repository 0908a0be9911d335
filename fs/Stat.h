#pragma once

#include <cstdint>

namespace fs {

// What a file system knows about one file; both zero when it does not exist.
struct Stat {
    std::int64_t myTime = 0;   // modification time, seconds since 1970
    std::uint32_t mySize = 0;  // bytes
};

}  // namespace fs
