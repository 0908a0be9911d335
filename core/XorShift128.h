/*
 * Produces 32-bit pseudo-random numbers from four words of state; a fresh object and one seeded
 * with 0 run through the same sequence.
 */
#pragma once
// Marsaglia's xorshift128 generator.

#include <cstdint>

namespace core {

struct XorShift128 {
    std::uint32_t x = 123456789u;
    std::uint32_t y = 362436069u;
    std::uint32_t z = 521288629u;
    std::uint32_t w = 88675123u;

    // Seed 0 counts as 123456789.
    void seed(std::uint32_t s) {
        x = s != 0 ? s : 123456789u;
        // These go back to their start values too, so equal seeds give equal sequences whatever
        // was drawn before.
        y = 362436069u;
        z = 521288629u;
        w = 88675123u;
    }

    std::uint32_t next() {
        const std::uint32_t t = x ^ (x << 11);
        x = y;
        y = z;
        z = w;
        w = w ^ (w >> 19) ^ t ^ (t >> 8);
        return w;
    }
};

}  // namespace core
