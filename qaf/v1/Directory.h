#pragma once

#include <cstdint>

#include "qaf/BaseDirectory.h"

namespace qaf::v1 {

// Version 1 header: the magic, then the archive's time stamp.
class Directory : public BaseDirectory {
public:
    bool readHeader(fs::IRead& read) override;
    bool writeHeader(std::FILE* stream) override;

    std::uint32_t myTimeStamp = 0;
};

}  // namespace qaf::v1
