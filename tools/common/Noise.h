#pragma once
// The generators' only randomness: an integer hash and smooth value noise,
// so every run draws the same texels.

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace dwek::tools::noise {

inline float clamp01(float v) {
    return std::min(1.0f, std::max(0.0f, v));
}
inline float mix(float a, float b, float t) {
    return a + (b - a) * t;
}
inline float smooth(float e0, float e1, float v) {
    const float t = clamp01((v - e0) / (e1 - e0));
    return t * t * (3.0f - 2.0f * t);
}

// In [0, 1).
inline float hash(int x, int y, int seed) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u +
                      static_cast<std::uint32_t>(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return static_cast<float>(h & 0xFFFFFFu) / 16777216.0f;
}

// Value noise on a lattice of `cell` texels, wrapping every `period` cells
// in x.
inline float noise(float x, float y, float cell, int seed, int period = 1 << 20) {
    const float fx = x / cell;
    const float fy = y / cell;
    const int ix = static_cast<int>(std::floor(fx));
    const int iy = static_cast<int>(std::floor(fy));
    const float tx = smooth(0, 1, fx - static_cast<float>(ix));
    const float ty = smooth(0, 1, fy - static_cast<float>(iy));
    auto h = [&](int a, int b) { return hash(((a % period) + period) % period, b, seed); };
    return mix(mix(h(ix, iy), h(ix + 1, iy), tx), mix(h(ix, iy + 1), h(ix + 1, iy + 1), tx), ty);
}

// Fractal noise in [0, 1]; with `width` given it wraps seamlessly in x.
inline float fbm(float x, float y, float cell, int octaves, int seed, int width = 0) {
    float sum = 0, weight = 0, amplitude = 1;
    for (int o = 0; o < octaves; ++o) {
        const int period = width > 0 ? std::max(1, static_cast<int>(std::lround(width / cell))) : 1 << 20;
        sum += noise(x, y, cell, seed + o * 101, period) * amplitude;
        weight += amplitude;
        amplitude *= 0.5f;
        cell *= 0.5f;
    }
    return sum / weight;
}

}  // namespace dwek::tools::noise
