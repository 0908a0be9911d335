/*
 * Draws a clip as a PNG, with its waveform on top and a spectrogram below, sharing one time axis.
 * Each of the 800 columns stands for an equal share of the clip, so the time scale depends on its
 * length. Only the left channel is read. The spectrogram runs a windowed Fourier transform around
 * the middle of each column and maps loudness to colour. An empty clip gives the plain background.
 */
#include "tools/soundgen/Preview.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <vector>

#include "tools/common/ImageFile.h"

namespace soundgen {

namespace {

constexpr int WIDTH = 800;
constexpr int WAVE_HEIGHT = 160;
constexpr int SPECTRUM_HEIGHT = 240;
constexpr int WINDOW = 2048;

// In-place, unscaled forward transform; the size must be a power of two. Here j counts in
// bit-reversed order (for 8 entries: 4, 2, 6, 1...), and swapping only when i < j keeps a pair
// from being swapped back.
void fft(std::vector<std::complex<double>>& a) {
    const std::size_t n = a.size();
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) {
            j ^= bit;
        }
        j ^= bit;
        if (i < j) {
            std::swap(a[i], a[j]);
        }
    }
    for (std::size_t len = 2; len <= n; len <<= 1) {
        const std::complex<double> w = std::polar(1.0, -TAU / static_cast<double>(len));
        for (std::size_t i = 0; i < n; i += len) {
            std::complex<double> z(1.0, 0.0);
            for (std::size_t k = 0; k < len / 2; ++k) {
                const std::complex<double> u = a[i + k], v = a[i + k + len / 2] * z;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
                z *= w;
            }
        }
    }
}

}  // namespace

std::string previewPng(const Clip& clip) {
    const int height = WAVE_HEIGHT + SPECTRUM_HEIGHT;
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(WIDTH) * height * 4, 0);
    // Does no bounds check, so callers must clamp x and y.
    auto put = [&](int x, int y, int r, int g, int b) {
        std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * WIDTH + x) * 4];
        p[0] = static_cast<std::uint8_t>(r);
        p[1] = static_cast<std::uint8_t>(g);
        p[2] = static_cast<std::uint8_t>(b);
        p[3] = 255;
    };
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < WIDTH; ++x) {
            put(x, y, 16, 18, 24);
        }
    }
    const Samples& s = clip.left;
    const std::size_t n = s.size();
    if (n == 0) {
        return dwek::tools::pngBytes(WIDTH, height, rgba);
    }
    const int mid = WAVE_HEIGHT / 2;
    for (int x = 0; x < WIDTH; ++x) {
        // At least one sample per column, even when the clip has fewer than 800.
        const std::size_t a = n * x / WIDTH, b = std::max(a + 1, n * (x + 1) / WIDTH);
        float lo = 0.0f, hi = 0.0f;
        for (std::size_t i = a; i < b && i < n; ++i) {
            lo = std::min(lo, s[i]);
            hi = std::max(hi, s[i]);
        }
        // A peak of 1.0 lands on row 2; louder samples are clamped to the panel.
        const int y0 = std::clamp(mid - static_cast<int>(hi * (mid - 2)), 0, WAVE_HEIGHT - 1);
        const int y1 = std::clamp(mid - static_cast<int>(lo * (mid - 2)), 0, WAVE_HEIGHT - 1);
        for (int y = y0; y <= y1; ++y) {
            put(x, y, 120, 220, 140);
        }
        put(x, mid, 60, 80, 70);
    }
    std::vector<std::complex<double>> buf(WINDOW);
    for (int x = 0; x < WIDTH; ++x) {
        const long centre = static_cast<long>(n * (x + 0.5) / WIDTH);
        for (int i = 0; i < WINDOW; ++i) {
            const long at = centre - WINDOW / 2 + i;
            // Positions beyond either end count as silence.
            const double v = at >= 0 && at < static_cast<long>(n) ? s[static_cast<std::size_t>(at)] : 0.0;
            buf[i] = v * (0.5 - 0.5 * std::cos(TAU * i / WINDOW));
        }
        fft(buf);
        for (int y = 0; y < SPECTRUM_HEIGHT; ++y) {
            const double k = static_cast<double>(SPECTRUM_HEIGHT - 1 - y) / (SPECTRUM_HEIGHT - 1);
            // Rows are spaced logarithmically, from 40 Hz at the bottom to 20000 Hz at the top.
            const double f = 40.0 * std::pow(500.0, k);
            const int bin = std::clamp(static_cast<int>(f * WINDOW / RATE), 1, WINDOW / 2 - 1);
            // Under this window a full-scale sine peaks near WINDOW / 4, which reads as 0 dB. The
            // 1e-9 keeps the logarithm finite in silence.
            const double db = 20.0 * std::log10(std::abs(buf[bin]) / (WINDOW / 4) + 1e-9);
            const double level = std::clamp((db + 90.0) / 90.0, 0.0, 1.0);
            put(x, WAVE_HEIGHT + y, static_cast<int>(255 * std::min(1.0, level * 1.6)),
                static_cast<int>(255 * std::clamp(level * 1.6 - 0.5, 0.0, 1.0)),
                static_cast<int>(255 * std::clamp(0.4 - std::fabs(level - 0.3), 0.0, 1.0) * 2));
        }
    }
    return dwek::tools::pngBytes(WIDTH, height, rgba);
}

}  // namespace soundgen
