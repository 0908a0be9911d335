#pragma once

#include <cstdint>

#include "qaf/BaseDirectory.h"

namespace qaf::v0 {

// Version 0 header: the magic.
class Directory : public BaseDirectory {
public:
    bool readHeader(fs::IRead& read) override;
    bool writeHeader(std::FILE* stream) override;
};

}  // namespace qaf::v0
