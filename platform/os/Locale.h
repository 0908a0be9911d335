#pragma once
// Number formatting and parsing in the C locale, whatever locale the process
// has selected, so that stored files read the same everywhere.

#include <cstdarg>
#include <cstddef>

namespace platform {

// vsnprintf/snprintf in the C locale.
int vformatC(char* out, std::size_t size, const char* format, std::va_list args);
int formatC(char* out, std::size_t size, const char* format, ...) __attribute__((format(printf, 3, 4)));

// atof in the C locale: leading white space skipped, the longest valid
// prefix converted, 0 when there is none.
double parseDoubleC(const char* text);

}  // namespace platform
