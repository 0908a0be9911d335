/*
 * Formats through vsnprintf and returns out, so a call can serve as an argument; a formatting
 * error gives empty text.
 */
#include "vc/charstats/Format256.h"

#include <cstdarg>
#include <cstdio>

namespace dwek::vc {

char* format256(char out[256], const char* format, ...) {
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(out, 256, format, args);
    va_end(args);
    if (n < 0) {
        out[0] = '\0';
    }
    return out;
}

}  // namespace dwek::vc
