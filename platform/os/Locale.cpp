/*
 * Formats numbers by switching only the calling thread to a shared C locale and back, and parses
 * them by passing that locale to strtod_l.
 */
#include "platform/os/Locale.h"

#include <locale.h>
#include <clocale>
#include <cstdio>
#include <cstdlib>

namespace platform {

namespace {

locale_t locCLocale() {
    static locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return c;
}

// Selects the C locale for this thread while it lives.
class ScopedCLocale {
public:
    ScopedCLocale() : myOld(static_cast<locale_t>(0)) {
        locale_t c = locCLocale();
        if (c != static_cast<locale_t>(0)) {
            myOld = uselocale(c);
        }
    }
    ~ScopedCLocale() {
        // Zero means that no switch took place, so there is nothing to restore.
        if (myOld != static_cast<locale_t>(0)) {
            uselocale(myOld);
        }
    }
    // A copy would restore the old locale a second time.
    ScopedCLocale(const ScopedCLocale&) = delete;
    ScopedCLocale& operator=(const ScopedCLocale&) = delete;

private:
    locale_t myOld;
};

}  // namespace

int vformatC(char* out, std::size_t size, const char* format, std::va_list args) {
    ScopedCLocale scope;
    return std::vsnprintf(out, size, format, args);
}

int formatC(char* out, std::size_t size, const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    int n = vformatC(out, size, format, args);
    va_end(args);
    return n;
}

double parseDoubleC(const char* text) {
    if (text == nullptr) {
        return 0.0;
    }
    locale_t c = locCLocale();
    if (c == static_cast<locale_t>(0)) {
        ScopedCLocale scope;
        return std::strtod(text, nullptr);
    }
    // "1.5x" gives 1.5; under a locale with a decimal comma, plain strtod would stop at the point
    // and give 1.
    return strtod_l(text, nullptr, c);
}

}  // namespace platform
