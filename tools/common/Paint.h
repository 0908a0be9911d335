#pragma once
// Procedural painting for the generated textures over the shared noise: RGBA
// float layers and the usual metal-work motifs, and tangent-space normal maps
// from height fields.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "tools/common/Noise.h"

namespace dwek::tools::paint {

using noise::clamp01;
using noise::fbm;
using noise::hash;
using noise::smooth;
// Last: from here on the name is the function.
using noise::noise;

struct Rgb {
    float r = 0, g = 0, b = 0;
};

inline Rgb operator*(Rgb c, float k) {
    return {c.r * k, c.g * k, c.b * k};
}
inline Rgb operator+(Rgb a, Rgb b) {
    return {a.r + b.r, a.g + b.g, a.b + b.b};
}
inline Rgb mix(Rgb a, Rgb b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
// 0xRRGGBB.
inline Rgb hex(std::uint32_t c) {
    return {static_cast<float>((c >> 16) & 0xFF) / 255.0f, static_cast<float>((c >> 8) & 0xFF) / 255.0f,
            static_cast<float>(c & 0xFF) / 255.0f};
}

// A pixel rectangle [x0, x1) x [y0, y1).
struct Box {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    int w() const { return x1 - x0; }
    int h() const { return y1 - y0; }
    bool contains(int x, int y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
    Box inset(int d) const { return {x0 + d, y0 + d, x1 - d, y1 - d}; }
};

// A picture being painted: colour, alpha and a height field (for the normal
// map), top row first.
class Canvas {
public:
    Canvas(int w, int h)
        : myWidth(w),
          myHeight(h),
          myColour(static_cast<std::size_t>(w) * h),
          myAlpha(myColour.size(), 1.0f),
          myHeight2(myColour.size(), 0.0f) {}

    int width() const { return myWidth; }
    int height() const { return myHeight; }
    Rgb& colour(int x, int y) { return myColour[_i(x, y)]; }
    float& alpha(int x, int y) { return myAlpha[_i(x, y)]; }
    float& height(int x, int y) { return myHeight2[_i(x, y)]; }
    Rgb colour(int x, int y) const { return myColour[_i(x, y)]; }
    float height(int x, int y) const { return myHeight2[_i(x, y)]; }

    template <typename F>
    void each(const Box& b, F f) {
        for (int y = std::max(0, b.y0); y < std::min(myHeight, b.y1); ++y) {
            for (int x = std::max(0, b.x0); x < std::min(myWidth, b.x1); ++x) {
                f(x, y);
            }
        }
    }

    // 8-bit RGBA, top row first.
    std::vector<std::uint8_t> rgba() const {
        std::vector<std::uint8_t> out(myColour.size() * 4);
        for (std::size_t i = 0; i < myColour.size(); ++i) {
            out[i * 4 + 0] = _byte(myColour[i].r);
            out[i * 4 + 1] = _byte(myColour[i].g);
            out[i * 4 + 2] = _byte(myColour[i].b);
            out[i * 4 + 3] = _byte(myAlpha[i]);
        }
        return out;
    }

    // The tangent-space normal map of the height field (texels per height
    // unit given by `strength`): red along +u (right), green along +v
    // (down the image), blue out of the surface; wraps at the borders.
    std::vector<std::uint8_t> normalMap(float strength) const {
        std::vector<std::uint8_t> out(myColour.size() * 4);
        for (int y = 0; y < myHeight; ++y) {
            for (int x = 0; x < myWidth; ++x) {
                auto h = [&](int xx, int yy) {
                    return myHeight2[_i((xx + myWidth) % myWidth, (yy + myHeight) % myHeight)];
                };
                const float dx = (h(x + 1, y) - h(x - 1, y)) * 0.5f * strength;
                const float dy = (h(x, y + 1) - h(x, y - 1)) * 0.5f * strength;
                float nx = -dx, ny = -dy, nz = 1.0f;
                const float l = std::sqrt(nx * nx + ny * ny + nz * nz);
                nx /= l;
                ny /= l;
                nz /= l;
                std::uint8_t* p = &out[_i(x, y) * 4];
                p[0] = _byte(nx * 0.5f + 0.5f);
                p[1] = _byte(ny * 0.5f + 0.5f);
                p[2] = _byte(nz * 0.5f + 0.5f);
                p[3] = 255;
            }
        }
        return out;
    }

private:
    std::size_t _i(int x, int y) const { return static_cast<std::size_t>(y) * myWidth + x; }
    static std::uint8_t _byte(float v) { return static_cast<std::uint8_t>(std::lround(clamp01(v) * 255.0f)); }

    int myWidth, myHeight;
    std::vector<Rgb> myColour;
    std::vector<float> myAlpha;
    std::vector<float> myHeight2;
};

// Metal: the base colour with large blotches, fine grain and brushing.
inline void metal(Canvas& c, const Box& b, Rgb base, int seed, float grime = 0.25f) {
    c.each(b, [&](int x, int y) {
        const float fx = static_cast<float>(x), fy = static_cast<float>(y);
        const float blotch = fbm(fx, fy, 48, 4, seed);
        const float grain = hash(x, y, seed + 3);
        const float brush = noise(fx * 0.2f, fy * 4.0f, 6, seed + 5);
        const float k = 0.78f + 0.3f * blotch + 0.06f * (grain - 0.5f) + 0.08f * (brush - 0.5f);
        const float dirt = grime * smooth(0.55f, 0.85f, fbm(fx, fy, 24, 3, seed + 9));
        c.colour(x, y) = base * (k * (1.0f - dirt));
        c.height(x, y) = 0.0f;
    });
}

// Panel seams on a grid of pw x ph pixels: a dark groove with a lit upper
// lip, the panels raised in the height field, each panel a slightly
// different shade.
inline void panels(Canvas& c, const Box& b, int pw, int ph, int seed, float contrast = 1.0f) {
    c.each(b, [&](int x, int y) {
        const int lx = x - b.x0, ly = y - b.y0;
        const int px = lx % pw, py = ly % ph;
        const int id = (lx / pw) * 31 + (ly / ph);
        const float shade = 1.0f + 0.12f * contrast * (hash(id, 7, seed) - 0.5f);
        const int edge = std::min(std::min(px, pw - 1 - px), std::min(py, ph - 1 - py));
        float k = shade;
        float h = 1.0f;
        if (edge == 0) {
            k *= 0.35f;
            h = 0.0f;
        } else if (edge == 1) {
            k *= (px == 1 || py == 1) ? 1.25f : 0.7f;
            h = 0.6f;
        }
        c.colour(x, y) = c.colour(x, y) * (1.0f + (k - 1.0f) * contrast);
        c.height(x, y) += h;
    });
}

// Domed rivets near the corners of every pw x ph panel.
inline void rivets(Canvas& c, const Box& b, int pw, int ph, int inset, float radius) {
    c.each(b, [&](int x, int y) {
        const int lx = x - b.x0, ly = y - b.y0;
        const float px = static_cast<float>(lx % pw) + 0.5f, py = static_cast<float>(ly % ph) + 0.5f;
        const float cx[2] = {static_cast<float>(inset), static_cast<float>(pw - inset)};
        const float cy[2] = {static_cast<float>(inset), static_cast<float>(ph - inset)};
        for (float ax : cx) {
            for (float ay : cy) {
                const float dx = px - ax, dy = py - ay;
                const float d = std::sqrt(dx * dx + dy * dy) / radius;
                if (d < 1.0f) {
                    const float dome = std::sqrt(1.0f - d * d);
                    // Lit from the upper left.
                    const float light = 0.75f + 0.5f * clamp01((-dx - dy) / (radius * 1.4f) * 0.5f + 0.5f) * dome;
                    c.colour(x, y) = c.colour(x, y) * light;
                    c.height(x, y) += dome * 0.8f;
                } else if (d < 1.3f) {
                    c.colour(x, y) = c.colour(x, y) * 0.7f;
                }
            }
        }
    });
}

// Diagonal warning stripes of two colours, `width` pixels wide.
inline void stripes(Canvas& c, const Box& b, Rgb one, Rgb two, int width, int seed) {
    c.each(b, [&](int x, int y) {
        const bool first = (((x - b.x0) + (y - b.y0)) / width) % 2 == 0;
        const float wear = smooth(0.6f, 0.8f, fbm(static_cast<float>(x), static_cast<float>(y), 16, 3, seed));
        const Rgb paint = first ? one : two;
        c.colour(x, y) = mix(paint * (0.9f + 0.1f * hash(x, y, seed)), c.colour(x, y), wear);
    });
}

// A flat paint coat over what is there, chipped where the noise is high.
inline void coat(Canvas& c, const Box& b, Rgb paint, int seed, float chipping = 0.2f) {
    c.each(b, [&](int x, int y) {
        const float fx = static_cast<float>(x), fy = static_cast<float>(y);
        const float chip = smooth(1.0f - chipping, 1.0f - chipping + 0.08f, fbm(fx, fy, 20, 4, seed));
        const float k = 0.9f + 0.15f * fbm(fx, fy, 40, 3, seed + 1) + 0.04f * (hash(x, y, seed) - 0.5f);
        const Rgb under = c.colour(x, y);
        const float lum = (under.r + under.g + under.b) / 3.0f;
        c.colour(x, y) = mix(paint * (k * (0.6f + 0.6f * lum)), under, chip);
    });
}

// Darkens towards the bottom of the box (dirt runs down).
inline void grime(Canvas& c, const Box& b, float amount, int seed) {
    c.each(b, [&](int x, int y) {
        const float t = static_cast<float>(y - b.y0) / static_cast<float>(std::max(1, b.h()));
        const float streak = noise(static_cast<float>(x) * 0.5f, static_cast<float>(y) * 0.05f, 4, seed);
        c.colour(x, y) = c.colour(x, y) * (1.0f - amount * t * t * (0.5f + streak));
    });
}

// A raised (depth > 0) or sunken frame `width` pixels wide around the box.
inline void bevel(Canvas& c, const Box& b, int width, float depth) {
    c.each(b, [&](int x, int y) {
        const int d = std::min(std::min(x - b.x0, b.x1 - 1 - x), std::min(y - b.y0, b.y1 - 1 - y));
        if (d >= width) {
            c.height(x, y) += depth;
            return;
        }
        const bool upperLeft = (x - b.x0) == d || (y - b.y0) == d;
        const float k = depth > 0 ? (upperLeft ? 1.3f : 0.6f) : (upperLeft ? 0.6f : 1.3f);
        c.colour(x, y) = c.colour(x, y) * k;
        c.height(x, y) += depth * static_cast<float>(d) / static_cast<float>(width);
    });
}

// A glowing screen: a dark glass with a bright raster of text-like rows in
// `glow`; `emit` true paints only the light (black elsewhere).
inline void screen(Canvas& c, const Box& b, Rgb glow, int seed, bool emit) {
    c.each(b, [&](int x, int y) {
        const int lx = x - b.x0, ly = y - b.y0;
        const float u = (static_cast<float>(lx) + 0.5f) / static_cast<float>(b.w());
        const float v = (static_cast<float>(ly) + 0.5f) / static_cast<float>(b.h());
        const float rim = smooth(0.0f, 0.08f, std::min(std::min(u, 1 - u), std::min(v, 1 - v)));
        const int row = ly / 6, col = lx / 4;
        const bool rowOn = ly % 6 < 3 && row % 5 != 4;
        const float rowLength = 0.3f + 0.65f * hash(row, 1, seed);
        const bool glyph = rowOn && u > 0.1f && u < 0.1f + 0.8f * rowLength && hash(col, row, seed) > 0.25f;
        const float scan = 0.85f + 0.15f * static_cast<float>((ly / 2) % 2);
        float light = (glyph ? 1.0f : 0.18f) * rim * scan;
        const Rgb base = emit ? Rgb{} : Rgb{0.03f, 0.04f, 0.05f};
        c.colour(x, y) = base + glow * (light * (emit ? 1.0f : 0.55f));
    });
}

// A soft round glow of colour `glow` centred in the box, black around it.
inline void halo(Canvas& c, const Box& b, Rgb glow) {
    c.each(b, [&](int x, int y) {
        const float u = (static_cast<float>(x - b.x0) + 0.5f) / static_cast<float>(b.w()) * 2 - 1;
        const float v = (static_cast<float>(y - b.y0) + 0.5f) / static_cast<float>(b.h()) * 2 - 1;
        const float d = std::sqrt(u * u + v * v);
        const float k = clamp01(1.0f - d);
        c.colour(x, y) = glow * (k * k * (2.0f - k));
    });
}

}  // namespace dwek::tools::paint
