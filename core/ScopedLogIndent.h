#pragma once

#include "core/Log.h"

namespace core {

// Indents for the lifetime of the object: nested work stays balanced on
// every path out of a scope.
class ScopedLogIndent {
public:
    ScopedLogIndent() { logIndent(); }
    ~ScopedLogIndent() { logOutdent(); }
    ScopedLogIndent(const ScopedLogIndent&) = delete;
    ScopedLogIndent& operator=(const ScopedLogIndent&) = delete;
};

}  // namespace core
