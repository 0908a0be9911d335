/*
 * Paints the rank and HUD icon atlases from mathematical shapes, with no source pictures. A shape
 * is a function returning the signed distance to its edge; painting turns that distance into
 * smooth coverage and blends colour into a float canvas. Each HUD icon draws on two canvases, one
 * for the picture and one for its light, and the light is blurred cell by cell once that icon is
 * finished. Conversion to 8-bit pixels comes last, and the rectangles are recorded in drawing
 * order, which the UV file's numbering relies on.
 */
#include "tools/icongen/Icons.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

#include "core/Vec4f.h"
#include "persist/TextContext.h"
#include "tools/common/ImageFile.h"

namespace icongen {

// Row order of the icon atlas, which must match the painter and accent tables in icons(). The
// count includes level 0, the state without an upgrade, so five levels show four pips. Each count
// must be at least 2, since icons() divides by the count less one.
const Group GROUPS[9] = {{"INFRAVISION", 5}, {"MAP", 7},    {"CHARGE", 5}, {"RATE", 5},   {"LIFE", 5},
                         {"AMMO", 5},        {"TARGET", 2}, {"PATH", 4},   {"TRACKER", 3}};

namespace {

constexpr float PI = 3.14159265f;

struct V2 {
    float x;
    float y;
};

struct Colour {
    float r;
    float g;
    float b;
};

// t is not clamped, so a value outside 0 to 1 would run past the two colours; callers pass
// constants or clamp first.
Colour mix(Colour a, Colour b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
Colour scaled(Colour a, float f) {
    return {a.r * f, a.g * f, a.b * f};
}

// The order of the arguments makes a NaN come out as 0. A segment whose ends coincide relies on
// that: its 0/0 becomes 0 and it turns into a dot.
float clamp01(float v) {
    return std::min(1.0f, std::max(0.0f, v));
}
float len(float x, float y) {
    return std::sqrt(x * x + y * y);
}

// Shapes are signed distances in cell units (negative inside).
using Shape = std::function<float(V2)>;

// The lambda captures copies, as in the shapes below, so a shape can outlive the arguments it was
// built from.
Shape circle(V2 c, float r) {
    return [=](V2 p) { return len(p.x - c.x, p.y - c.y) - r; };
}

// `half` is the full half size with the rounded corners included, so `round` must not exceed its
// smaller side. The first term measures distance outside, the second depth inside. With half {0.2,
// 0.1} and round 0.03, the centre gives -0.07 - 0.03 = -0.1, the distance to the nearest side.
Shape box(V2 c, V2 half, float round) {
    return [=](V2 p) {
        const float qx = std::fabs(p.x - c.x) - half.x + round;
        const float qy = std::fabs(p.y - c.y) - half.y + round;
        return len(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - round;
    };
}

// Projects the point onto the line and clamps it to the two ends, which gives a bar of half
// thickness r with round caps.
Shape segment(V2 a, V2 b, float r) {
    return [=](V2 p) {
        const float bx = b.x - a.x;
        const float by = b.y - a.y;
        const float t = clamp01(((p.x - a.x) * bx + (p.y - a.y) * by) / (bx * bx + by * by));
        return len(p.x - a.x - bx * t, p.y - a.y - by * t) - r;
    };
}

// The distance is that to the nearest edge; the sign comes from counting how many edges a ray
// towards +x crosses, an odd count meaning inside. The corners may run either way round.
Shape polygon(std::vector<V2> v) {
    return [v](V2 p) {
        float d = 1e9f;
        bool inside = false;
        // j trails i by one and starts at the last corner, so the outline closes itself.
        for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
            const float ex = v[j].x - v[i].x;
            const float ey = v[j].y - v[i].y;
            const float wx = p.x - v[i].x;
            const float wy = p.y - v[i].y;
            const float t = clamp01((wx * ex + wy * ey) / (ex * ex + ey * ey));
            d = std::min(d, len(wx - ex * t, wy - ey * t));
            // Comparing both ends with the same strict test counts a corner shared by two edges
            // once. It also rejects horizontal edges before ey is used as a divisor.
            if ((v[i].y > p.y) != (v[j].y > p.y) && p.x < ex * (p.y - v[i].y) / ey + v[i].x) {
                inside = !inside;
            }
        }
        return inside ? -d : d;
    };
}

// A ring of radius r and half thickness t, from angle a0 to a1 (radians,
// 0 along +x, growing clockwise on screen since y points down).
Shape arc(V2 c, float r, float t, float a0, float a1) {
    return [=](V2 p) {
        const float dx = p.x - c.x;
        const float dy = p.y - c.y;
        float a = std::atan2(dy, dx);
        // atan2 returns -PI to PI. Lifting the angle by whole turns until it reaches a0 allows an
        // arc whose end lies beyond PI.
        while (a < a0) {
            a += 2 * PI;
        }
        if (a <= a1) {
            return std::fabs(len(dx, dy) - r) - t;
        }
        // Beyond the arc's ends the distance is to the nearer end point, which rounds off both
        // ends.
        const float e0 = len(dx - r * std::cos(a0), dy - r * std::sin(a0));
        const float e1 = len(dx - r * std::cos(a1), dy - r * std::sin(a1));
        return std::min(e0, e1) - t;
    };
}

Shape ring(V2 c, float r, float t) {
    // The range covers every angle atan2 can return, so the end caps are not reached.
    return arc(c, r, t, -PI, PI);
}

Shape star(V2 c, float r, float inner, float turn) {
    std::vector<V2> v;
    for (int i = 0; i < 10; ++i) {
        const float a = -PI / 2 + turn + i * PI / 5;
        const float rr = i % 2 == 0 ? r : r * inner;
        v.push_back({c.x + rr * std::cos(a), c.y + rr * std::sin(a)});
    }
    return polygon(v);
}

Shape unite(Shape a, Shape b) {
    return [=](V2 p) { return std::min(a(p), b(p)); };
}
// Keeps what is inside a and outside b.
Shape cut(Shape a, Shape b) {
    return [=](V2 p) { return std::max(a(p), -b(p)); };
}
// Moves the edge outwards by `by`, or inwards when it is negative. Cutting grow(s, -0.05f) out of
// s leaves a frame 0.05 thick, which the icons use for their outlines.
Shape grow(Shape a, float by) {
    return [=](V2 p) { return a(p) - by; };
}

// Unsigned arithmetic wraps by definition, so the same inputs give the same value on every run and
// the atlas stays reproducible.
std::uint32_t hash(std::uint32_t x, std::uint32_t y, std::uint32_t seed) {
    std::uint32_t h = x * 0x8da6b343u ^ y * 0xd8163841u ^ seed * 0xcb1ab31fu;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return h;
}
// The low 16 bits scaled to 0 to 1, both ends included.
float noise(int x, int y, std::uint32_t seed) {
    return (hash(x, y, seed) & 0xFFFF) / 65535.0f;
}

// Premultiplied float RGBA pixels.
struct Canvas {
    int width;
    int height;
    std::vector<float> px;

    Canvas(int w, int h) : width(w), height(h), px(static_cast<std::size_t>(w) * h * 4, 0.0f) {}
    // Points at the four floats of one pixel. There is no bounds check, so cells must lie wholly
    // on the canvas.
    float* at(int x, int y) { return &px[(static_cast<std::size_t>(y) * width + x) * 4]; }
};

// Where a cell lies on the canvas: one cell unit is `unit` texels.
struct Cell {
    int x;
    int y;
    int w;
    int h;
    // Shapes are scaled by this both across and down. Rank cells are twice as high as wide and use
    // their width, so y runs from 0 to 2 there.
    float unit;
};

// Lays the shape over the cell with "over" blending; colour(u, v) gives the
// colour at a point in cell units, opacity scales the coverage.
void paint(Canvas& c, const Cell& cell, const Shape& s, const std::function<Colour(V2)>& colour, float opacity = 1) {
    // Limited to the cell, so a shape that reaches past its border is cut off instead of spilling
    // into the next icon.
    for (int y = cell.y; y < cell.y + cell.h; ++y) {
        for (int x = cell.x; x < cell.x + cell.w; ++x) {
            // The texel's centre in cell units; the half offset keeps shapes symmetrical about the
            // middle.
            const V2 p{(x - cell.x + 0.5f) / cell.unit, (y - cell.y + 0.5f) / cell.unit};
            // The distance in texels becomes a ramp one texel wide: 0.5 on the edge, 1 from half a
            // texel inside, 0 from half a texel outside. This is what smooths the edges.
            const float cover = clamp01(0.5f - s(p) * cell.unit) * opacity;
            if (cover <= 0) {
                continue;
            }
            const Colour k = colour(p);
            float* d = c.at(x, y);
            // The colour is multiplied by its coverage as it goes in, so the canvas stays
            // premultiplied as later layers are added.
            d[0] = k.r * cover + d[0] * (1 - cover);
            d[1] = k.g * cover + d[1] * (1 - cover);
            d[2] = k.b * cover + d[2] * (1 - cover);
            d[3] = cover + d[3] * (1 - cover);
        }
    }
}

void paintFlat(Canvas& c, const Cell& cell, const Shape& s, Colour k, float opacity = 1) {
    paint(
        c, cell, s, [k](V2) { return k; }, opacity);
}

// A vertical gradient from `top` at v0 to `bottom` at v1.
std::function<Colour(V2)> vertical(Colour top, Colour bottom, float v0, float v1) {
    // Outside v0 to v1 the end colours continue. The two limits must differ, since their
    // difference is a divisor.
    return [=](V2 p) { return mix(top, bottom, clamp01((p.y - v0) / (v1 - v0))); };
}

// Adds the shape's light to the glow canvas (opaque white where the shape
// is, scaled by `k`); the canvas is blurred afterwards.
void light(Canvas& c, const Cell& cell, const Shape& s, Colour k) {
    for (int y = cell.y; y < cell.y + cell.h; ++y) {
        for (int x = cell.x; x < cell.x + cell.w; ++x) {
            const V2 p{(x - cell.x + 0.5f) / cell.unit, (y - cell.y + 0.5f) / cell.unit};
            const float cover = clamp01(0.5f - s(p) * cell.unit);
            float* d = c.at(x, y);
            // Light adds up where shapes overlap and may pass 1; it is clamped when converted to
            // bytes. Alpha is left alone because glowImage() works it out from the colour.
            d[0] += k.r * cover;
            d[1] += k.g * cover;
            d[2] += k.b * cover;
        }
    }
}

// Three box blurs of the given radius, each kept inside its cell so no glow
// reaches a neighbour.
void blurCell(Canvas& c, const Cell& cell, int radius) {
    // Repeated box blurs come close to a Gaussian. With radius 2 each averages five texels, and
    // three of them carry light up to six texels away. Alpha is not touched.
    std::vector<float> line;
    for (int pass = 0; pass < 3; ++pass) {
        for (int axis = 0; axis < 2; ++axis) {
            const int n = axis == 0 ? cell.w : cell.h;
            const int lines = axis == 0 ? cell.h : cell.w;
            for (int l = 0; l < lines; ++l) {
                // Sums are collected here and written back afterwards, since each one needs its
                // neighbours' values from before this pass.
                line.assign(static_cast<std::size_t>(n) * 3, 0.0f);
                // Lets the same loops run along a row or down a column.
                auto px = [&](int i) {
                    return axis == 0 ? c.at(cell.x + i, cell.y + l) : c.at(cell.x + l, cell.y + i);
                };
                for (int i = 0; i < n; ++i) {
                    for (int k = -radius; k <= radius; ++k) {
                        const int j = i + k;
                        if (j >= 0 && j < n) {
                            const float* s = px(j);
                            for (int ch = 0; ch < 3; ++ch) {
                                line[i * 3 + ch] += s[ch];
                            }
                        }
                    }
                }
                for (int i = 0; i < n; ++i) {
                    for (int ch = 0; ch < 3; ++ch) {
                        // The divisor stays the full width even where neighbours fall outside the
                        // cell. They count as black, so the glow fades towards the border.
                        px(i)[ch] = line[i * 3 + ch] / (2 * radius + 1);
                    }
                }
            }
        }
    }
}

std::uint8_t byte(float v) {
    return static_cast<std::uint8_t>(std::lround(clamp01(v) * 255.0f));
}

// Straight-alpha 8-bit pixels from the premultiplied canvas.
Image toImage(const Canvas& c) {
    Image out{c.width, c.height, std::vector<std::uint8_t>(c.px.size())};
    // Divides the colour by its alpha to undo the premultiplying: 0.3 at alpha 0.5 becomes 0.6,
    // stored as 153. Empty pixels are set to black, which avoids dividing by zero.
    for (std::size_t i = 0; i < c.px.size(); i += 4) {
        const float a = c.px[i + 3];
        for (int ch = 0; ch < 3; ++ch) {
            out.rgba[i + ch] = a > 0 ? byte(c.px[i + ch] / a) : 0;
        }
        out.rgba[i + 3] = byte(a);
    }
    return out;
}

// The glow canvas as an additive texture: the light as colour, its
// brightest channel as alpha.
Image glowImage(const Canvas& c) {
    Image out{c.width, c.height, std::vector<std::uint8_t>(c.px.size())};
    for (std::size_t i = 0; i < c.px.size(); i += 4) {
        float m = 0;
        for (int ch = 0; ch < 3; ++ch) {
            out.rgba[i + ch] = byte(c.px[i + ch]);
            m = std::max(m, c.px[i + ch]);
        }
        out.rgba[i + 3] = byte(m);
    }
    return out;
}

// Draws a metal piece: a dark rim, the body in a top-lit gradient, a thin
// highlight along its upper edge.
void metal(Canvas& c, const Cell& cell, const Shape& s, Colour hi, Colour lo, float v0, float v1) {
    // The rim is the same shape made larger and painted first, so the body then covers all but its
    // outer edge.
    paintFlat(c, cell, grow(s, 0.035f), {0.04f, 0.04f, 0.06f}, 0.85f);
    paint(c, cell, s, vertical(hi, lo, v0, v1));
    // The shape minus itself moved down by 0.025: what remains is a thin strip along the edges
    // that face up.
    const Shape top = cut(s, [s](V2 p) { return s({p.x, p.y - 0.025f}); });
    paintFlat(c, cell, top, mix(hi, {1, 1, 1}, 0.6f), 0.7f);
}

// ---- ranks ----

const Colour GOLD_HI{1.0f, 0.88f, 0.45f};
const Colour GOLD_LO{0.62f, 0.42f, 0.1f};
const Colour SILVER_HI{0.97f, 0.98f, 1.0f};
const Colour SILVER_LO{0.48f, 0.53f, 0.62f};

// The arms drop by 0.2 and are 0.11 high, so the shape spans y to y + 0.31, the range drawRank()
// gives to the gradient.
Shape chevron(float y) {
    // An upward V, y its tip's upper edge, in a cell one unit wide.
    return polygon(
        {{0.16f, y + 0.2f}, {0.5f, y}, {0.84f, y + 0.2f}, {0.84f, y + 0.31f}, {0.5f, y + 0.11f}, {0.16f, y + 0.31f}});
}

// The circle's centre lies 0.55 above y, so the middle of the stroke runs from about y - 0.04 at
// the ends to y + 0.05 at its lowest point.
Shape rocker(float y) {
    // A downward arc below the chevrons.
    return arc({0.5f, y - 0.55f}, 0.6f, 0.04f, PI * 0.5f - 0.55f, PI * 0.5f + 0.55f);
}

// Ranks 0 to 5 carry chevrons and rockers, 6 and 7 bars, and 8 to 11 stars. The board is painted
// from the outside in, then the insignia on top.
void drawRank(Canvas& c, const Cell& cell, int rank) {
    // The shoulder board, two units high; noise gives the cloth a weave.
    const Shape board = box({0.5f, 1.0f}, {0.42f, 0.94f}, 0.12f);
    const bool officer = rank >= 6;
    // The two lower groups share a mostly silver edge; the starred ranks get gold.
    const Colour edge = rank >= 8 ? GOLD_LO : mix(SILVER_LO, GOLD_LO, 0.3f);
    paintFlat(c, cell, grow(board, 0.03f), {0.02f, 0.02f, 0.03f}, 0.9f);
    paintFlat(c, cell, board, edge);
    // Shrinking the board leaves 0.045 of the edge colour showing as a border.
    const Shape inner = grow(board, -0.045f);
    // A seed for each rank gives every board its own grain while repeated runs stay identical.
    const std::uint32_t seed = 17 + rank;
    paint(c, cell, inner, [&](V2 p) {
        // The grain has 64 steps to a cell unit whatever the atlas resolution, and brightens the
        // cloth by up to 0.05.
        const float n = noise(static_cast<int>(p.x * 64), static_cast<int>(p.y * 64), seed) * 0.05f;
        // Every third diagonal of that grid is a little lighter, which reads as twill.
        const float w = ((static_cast<int>(p.x * 64) + static_cast<int>(p.y * 64)) % 3 == 0) ? 0.02f : 0;
        const Colour top = officer ? Colour{0.13f, 0.12f, 0.2f} : Colour{0.1f, 0.14f, 0.2f};
        const Colour bottom = officer ? Colour{0.05f, 0.04f, 0.09f} : Colour{0.03f, 0.05f, 0.09f};
        const Colour k = mix(top, bottom, clamp01((p.y - 0.1f) / 1.8f));
        return Colour{k.r + n + w, k.g + n + w, k.b + n + w};
    });
    // The button near the top.
    metal(c, cell, circle({0.5f, 0.2f}, 0.07f), SILVER_HI, SILVER_LO, 0.13f, 0.27f);

    if (rank < 6) {
        // Chevrons grow from one to three, then rockers are added below: rank 0 has one chevron,
        // rank 2 three, and rank 5 three chevrons with three rockers.
        const int chevrons = std::min(rank + 1, 3);
        const int rockers = std::max(0, rank - 2);
        // Fewer chevrons start lower, to sit nearer the middle of their area: one begins at 0.62,
        // three at 0.42.
        const float top = 0.42f + (3 - chevrons) * 0.1f;
        for (int i = 0; i < chevrons; ++i) {
            const float y = top + i * 0.19f;
            metal(c, cell, chevron(y), GOLD_HI, GOLD_LO, y, y + 0.31f);
        }
        for (int i = 0; i < rockers; ++i) {
            const float y = 1.3f + i * 0.17f;
            metal(c, cell, rocker(y), GOLD_HI, GOLD_LO, y - 0.05f, y + 0.05f);
        }
    } else if (rank < 8) {
        const int bars = rank - 5;
        const Colour hi = rank == 6 ? GOLD_HI : SILVER_HI;
        const Colour lo = rank == 6 ? GOLD_LO : SILVER_LO;
        for (int i = 0; i < bars; ++i) {
            // Spreads the bars evenly around 0.85: one sits at 0.85, two at 0.68 and 1.02.
            const float y = 0.85f + (i - (bars - 1) * 0.5f) * 0.34f;
            metal(c, cell, box({0.5f, y}, {0.2f, 0.12f}, 0.03f), hi, lo, y - 0.12f, y + 0.12f);
        }
    } else {
        const int stars = rank - 7;
        const Colour hi = rank == 11 ? GOLD_HI : SILVER_HI;
        const Colour lo = rank == 11 ? GOLD_LO : SILVER_LO;
        // Four stars are set closer together and slightly higher, with centres from 0.53 to 1.43.
        const float step = stars == 4 ? 0.3f : 0.34f;
        const float middle = stars == 4 ? 0.98f : 1.05f;
        for (int i = 0; i < stars; ++i) {
            const float y = middle + (i - (stars - 1) * 0.5f) * step;
            metal(c, cell, star({0.5f, y}, 0.17f, 0.42f, 0), hi, lo, y - 0.17f, y + 0.15f);
        }
        if (rank == 11) {
            // The highest rank gets a laurel of leaves along the board's foot.
            for (int i = 0; i < 7; ++i) {
                // The angles run from 0.14 to 0.86 of PI, which is the lower side of the circle
                // because y points down. The leaves thus form a cup open at the top.
                const float a = PI * (0.14f + 0.12f * i);
                const V2 p{0.5f + 0.28f * std::cos(a), 1.46f + 0.28f * std::sin(a)};
                // Half a leaf's length along the circle's tangent, so each leaf follows the curve.
                const V2 t{-0.045f * std::sin(a), 0.045f * std::cos(a)};
                metal(c, cell, segment({p.x - t.x, p.y - t.y}, {p.x + t.x, p.y + t.y}, 0.025f), GOLD_HI, GOLD_LO,
                      p.y - 0.05f, p.y + 0.05f);
            }
        }
    }
}

// ---- HUD icons ----

struct Style {
    Colour hi;
    Colour lo;
    Colour accent;  // the group's colour, for lit parts and the glow
    float glow;     // strength of the glow, 0 when not upgraded
};

// The icon painter of one cell: drawn parts go to the base canvas, lit
// parts also to the glow canvas.
struct Pen {
    // References, so the pen must not outlive the canvases. The style is its own copy, which a
    // painter may change for its icon.
    Canvas& base;
    Canvas& glow;
    Cell cell;
    Style style;

    // The gradient's limits are fixed in the cell and not fitted to the part, so all the pieces of
    // an icon look lit by the same light.
    void body(const Shape& s) { metal(base, cell, s, style.hi, style.lo, 0.15f, 0.8f); }
    void lit(const Shape& s, float strength = 1) {
        // Without a glow the part falls back to the dull body colour and adds no light, so
        // painters may call this at level 0 too.
        const Colour k = style.glow > 0 ? mix(style.accent, {1, 1, 1}, 0.35f) : style.lo;
        paintFlat(base, cell, grow(s, 0.03f), {0.03f, 0.03f, 0.05f}, 0.8f);
        paint(base, cell, s, vertical(mix(k, {1, 1, 1}, 0.4f), k, 0.15f, 0.8f));
        if (style.glow > 0) {
            // The light comes from a slightly larger shape, so some of it shows around the part
            // even before the blur.
            light(glow, cell, grow(s, 0.02f), scaled(style.accent, style.glow * strength));
        }
    }
};

// Level pips along the foot of the cell: `count` of them, the first
// `filled` lit.
void pips(Pen& pen, int count, int filled) {
    // Pips are at most 0.13 apart and the row at most 0.72 wide: four are spaced 0.13, six 0.12.
    // count must be above zero.
    const float w = std::min(0.13f, 0.72f / count);
    const float x0 = 0.5f - w * count * 0.5f;
    for (int i = 0; i < count; ++i) {
        const Shape s = box({x0 + w * (i + 0.5f), 0.86f}, {w * 0.36f, 0.035f}, 0.015f);
        if (i < filled) {
            pen.lit(s, 0.8f);
        } else {
            paintFlat(pen.base, pen.cell, grow(s, 0.02f), {0.03f, 0.03f, 0.05f}, 0.7f);
            paintFlat(pen.base, pen.cell, s, {0.3f, 0.32f, 0.36f}, 0.8f);
        }
    }
}

void infravision(Pen& pen, int level) {
    // The larger of two circle distances is their overlap. One circle is centred below the eye and
    // one above, which leaves a lens from y = 0.25 to 0.59 with pointed corners.
    const Shape eye = [](V2 p) {
        return std::max(len(p.x - 0.5f, p.y - 0.675f) - 0.425f, len(p.x - 0.5f, p.y - 0.165f) - 0.425f);
    };
    pen.body(cut(eye, grow(eye, -0.06f)));
    // The pupil heats up from grey through red and yellow to white.
    const Colour ramp[5] = {
        {0.35f, 0.36f, 0.4f}, {0.8f, 0.1f, 0.05f}, {1.0f, 0.45f, 0.05f}, {1.0f, 0.8f, 0.2f}, {1.0f, 1.0f, 0.85f}};
    // Replaces the group's accent and so has to come before the first lit part. The table has one
    // entry for each of the group's five levels.
    pen.style.accent = ramp[level];
    const Shape pupil = circle({0.5f, 0.42f}, 0.1f);
    if (level == 0) {
        pen.body(pupil);
    } else {
        pen.lit(pupil);
        for (int i = 0; i < level; ++i) {
            // The rays fan out evenly around straight up, 0.45 radians apart: one points up, two
            // lie 0.225 to either side.
            const float a = -PI / 2 + (i - (level - 1) * 0.5f) * 0.45f;
            // The ends lie on ellipses flatter than a circle, to follow the shape of the eye.
            pen.lit(segment({0.5f + 0.3f * std::cos(a), 0.42f + 0.23f * std::sin(a)},
                            {0.5f + 0.37f * std::cos(a), 0.42f + 0.29f * std::sin(a)}, 0.022f),
                    0.6f);
        }
    }
    pips(pen, 4, level);
}

void map(Pen& pen, int level) {
    const Shape frame = box({0.5f, 0.42f}, {0.33f, 0.3f}, 0.04f);
    pen.body(cut(frame, grow(frame, -0.05f)));
    // The steps add up: each level keeps the marks of those below it. They are painted in order,
    // so later marks lie over the floors.
    if (level >= 1) {  // floors
        pen.lit(box({0.34f, 0.3f}, {0.1f, 0.08f}, 0.015f), 0.5f);
        pen.lit(box({0.62f, 0.3f}, {0.12f, 0.08f}, 0.015f), 0.5f);
        pen.lit(box({0.42f, 0.55f}, {0.18f, 0.09f}, 0.015f), 0.5f);
    } else {
        // Level 0 shows faint cross lines in place of the rooms.
        paintFlat(pen.base, pen.cell, box({0.5f, 0.42f}, {0.24f, 0.004f}, 0), {0.4f, 0.42f, 0.46f}, 0.6f);
        paintFlat(pen.base, pen.cell, box({0.5f, 0.42f}, {0.004f, 0.22f}, 0), {0.4f, 0.42f, 0.46f}, 0.6f);
    }
    const Colour white{1, 1, 1};
    if (level >= 2) {  // doors
        // The doors fill the gaps between the rooms. They are painted flat and so add no glow.
        paintFlat(pen.base, pen.cell, box({0.48f, 0.3f}, {0.02f, 0.05f}, 0), white);
        paintFlat(pen.base, pen.cell, box({0.42f, 0.42f}, {0.05f, 0.02f}, 0), white);
    }
    if (level >= 3) {  // data cores
        pen.lit(circle({0.7f, 0.3f}, 0.04f));
    }
    if (level >= 4) {  // breaches
        pen.lit(segment({0.27f, 0.5f}, {0.35f, 0.6f}, 0.018f));
        pen.lit(segment({0.35f, 0.5f}, {0.27f, 0.6f}, 0.018f));
    }
    if (level >= 5) {  // sentries
        pen.lit(polygon({{0.7f, 0.5f}, {0.76f, 0.6f}, {0.64f, 0.6f}}));
    }
    if (level >= 6) {  // everything: a bright border
        // A strip from 0.01 outside to 0.02 inside the frame's edge, laid over the outer part of
        // the metal frame.
        pen.lit(cut(grow(frame, 0.01f), grow(frame, -0.02f)), 0.5f);
    }
    pips(pen, 6, level);
}

Shape bolt() {
    return polygon({{0.55f, 0.16f}, {0.36f, 0.46f}, {0.5f, 0.46f}, {0.44f, 0.7f}, {0.66f, 0.36f}, {0.52f, 0.36f}});
}

void charge(Pen& pen, int level) {
    const Shape cellBody = box({0.5f, 0.45f}, {0.2f, 0.27f}, 0.04f);
    pen.body(cut(cellBody, grow(cellBody, -0.045f)));
    pen.body(box({0.5f, 0.16f}, {0.08f, 0.03f}, 0.01f));
    if (level == 0) {
        // Slightly thinner than the lit bolt, so the empty cell looks weaker.
        pen.body(grow(bolt(), -0.01f));
    } else {
        pen.lit(bolt());
        // Sparks around the bolt, more of them with the charge rate.
        for (int i = 0; i < level; ++i) {
            // Sparks stack downwards from 0.28 in steps of 0.1, the fourth at 0.58.
            const float y = 0.28f + i * 0.1f;
            pen.lit(segment({0.78f, y}, {0.86f, y - 0.03f}, 0.016f), 0.6f);
        }
    }
    pips(pen, 4, level);
}

void rate(Pen& pen, int level) {
    // A download arrow into a tray, with speed lines beside it.
    pen.body(polygon({{0.18f, 0.58f},
                      {0.26f, 0.58f},
                      {0.26f, 0.66f},
                      {0.74f, 0.66f},
                      {0.74f, 0.58f},
                      {0.82f, 0.58f},
                      {0.82f, 0.73f},
                      {0.18f, 0.73f}}));
    const Shape arrow = polygon({{0.44f, 0.14f},
                                 {0.56f, 0.14f},
                                 {0.56f, 0.38f},
                                 {0.68f, 0.38f},
                                 {0.5f, 0.58f},
                                 {0.32f, 0.38f},
                                 {0.44f, 0.38f}});
    if (level == 0) {
        pen.body(arrow);
    } else {
        pen.lit(arrow);
        for (int i = 0; i < level; ++i) {
            // Lines alternate between two columns, 0.28 and 0.21. From the third on, i / 2 shifts
            // the upper end left by 0.03, so those lines slant.
            const float x = 0.28f - (i % 2) * 0.07f;
            const float y = 0.16f + i * 0.09f;
            pen.lit(segment({x - 0.03f * (i / 2), y}, {x, y + 0.09f}, 0.015f), 0.5f);
        }
    }
    pips(pen, 4, level);
}

void life(Pen& pen, int level) {
    const Shape shell = box({0.47f, 0.44f}, {0.3f, 0.16f}, 0.04f);
    pen.body(cut(shell, grow(shell, -0.045f)));
    pen.body(box({0.81f, 0.44f}, {0.035f, 0.07f}, 0.01f));
    // Four bars match the group's four upgrades, so the battery is full at the highest level.
    // Unlit bars are still painted, dark, to show the room left.
    for (int i = 0; i < 4; ++i) {
        const Shape bar = box({0.27f + i * 0.135f, 0.44f}, {0.05f, 0.095f}, 0.012f);
        if (i < level) {
            pen.lit(bar, 0.7f);
        } else {
            paintFlat(pen.base, pen.cell, bar, {0.16f, 0.17f, 0.2f}, 0.8f);
        }
    }
    pips(pen, 4, level);
}

void ammo(Pen& pen, int level) {
    // One more round for each capacity step.
    const int rounds = level + 1;
    const float w = 0.13f;
    // Centres the row whatever its length: five rounds take 0.65 and start at 0.175.
    const float x0 = 0.5f - w * rounds * 0.5f;
    for (int i = 0; i < rounds; ++i) {
        const float x = x0 + w * (i + 0.5f);
        // A triangle set on a circle makes a pointed tip with a round base; the casing begins
        // within that base, so no gap shows.
        const Shape tip =
            unite(circle({x, 0.3f}, 0.045f), polygon({{x - 0.045f, 0.3f}, {x, 0.17f}, {x + 0.045f, 0.3f}}));
        const Shape casing = box({x, 0.5f}, {0.045f, 0.17f}, 0.01f);
        metal(pen.base, pen.cell, casing, {1.0f, 0.86f, 0.5f}, {0.6f, 0.38f, 0.1f}, 0.32f, 0.68f);
        if (level == 0) {
            pen.body(tip);
        } else {
            pen.lit(tip, 0.7f);
        }
    }
    pips(pen, 4, level);
}

void target(Pen& pen, int level) {
    const V2 c{0.5f, 0.46f};
    const Shape cross =
        unite(unite(segment({0.5f, 0.12f}, {0.5f, 0.3f}, 0.025f), segment({0.5f, 0.62f}, {0.5f, 0.8f}, 0.025f)),
              unite(segment({0.16f, 0.46f}, {0.34f, 0.46f}, 0.025f), segment({0.66f, 0.46f}, {0.84f, 0.46f}, 0.025f)));
    if (level == 0) {
        pen.body(ring(c, 0.24f, 0.025f));
        pen.body(cross);
        // This group has a single upgrade, so it shows no pips at either level.
        return;
    }
    pen.lit(ring(c, 0.24f, 0.03f));
    pen.lit(cross);
    pen.lit(circle(c, 0.04f));
    // Lock-on brackets at the corners.
    for (int i = 0; i < 4; ++i) {
        // The two signs pick the corner: 0 is upper left, 1 upper right, 2 lower left, 3 lower
        // right.
        const float sx = i % 2 == 0 ? -1.0f : 1.0f;
        const float sy = i < 2 ? -1.0f : 1.0f;
        const V2 k{c.x + sx * 0.36f, c.y + sy * 0.34f};
        // Both arms run from the corner back towards the centre, because the sign is subtracted.
        pen.lit(unite(segment(k, {k.x - sx * 0.1f, k.y}, 0.02f), segment(k, {k.x, k.y - sy * 0.1f}, 0.02f)), 0.6f);
    }
}

void path(Pen& pen, int level) {
    // Chevrons leading to a goal marker; each level names another goal.
    const int count = std::max(2, level + 1);
    for (int i = 0; i < count; ++i) {
        const float x = 0.12f + i * 0.11f;
        const Shape s = polygon(
            {{x, 0.28f}, {x + 0.08f, 0.28f}, {x + 0.19f, 0.45f}, {x + 0.08f, 0.62f}, {x, 0.62f}, {x + 0.11f, 0.45f}});
        if (level == 0) {
            pen.body(s);
        } else {
            // The glow grows along the row, from 0.4 at the first chevron to 1.0 at the fourth,
            // which leads the eye to the goals.
            pen.lit(s, 0.4f + 0.2f * i);
        }
    }
    if (level >= 1) {  // data cores: a diamond
        pen.lit(polygon({{0.8f, 0.14f}, {0.87f, 0.22f}, {0.8f, 0.3f}, {0.73f, 0.22f}}), 0.8f);
    }
    if (level >= 2) {  // the reactor: a ringed dot
        pen.lit(cut(circle({0.8f, 0.45f}, 0.07f), circle({0.8f, 0.45f}, 0.035f)), 0.8f);
    }
    if (level >= 3) {  // sentries: a triangle
        pen.lit(polygon({{0.8f, 0.6f}, {0.87f, 0.72f}, {0.73f, 0.72f}}), 0.8f);
    }
    pips(pen, 3, level);
}

void tracker(Pen& pen, int level) {
    // A radar fan; short range shows one ring, long range two and blips.
    const V2 c{0.5f, 0.72f};
    const Shape fan = polygon({{0.5f, 0.72f}, {0.13f, 0.25f}, {0.87f, 0.25f}});
    // Overlap of the triangle with a circle around its apex. The flat top lies 0.47 from the apex
    // and the corners about 0.6, so the radius of 0.58 trims just the corners.
    const Shape outer = [c, fan](V2 p) { return std::max(fan(p), len(p.x - c.x, p.y - c.y) - 0.58f); };
    pen.body(cut(outer, grow(outer, -0.04f)));
    pen.body(circle(c, 0.05f));
    if (level >= 1) {
        // The sweep is 0.62 radians to either side of straight up, a little less than the fan's
        // own 0.67, so the ring stays inside its edges.
        pen.lit(arc(c, 0.24f, 0.022f, -PI * 0.5f - 0.62f, -PI * 0.5f + 0.62f), 0.7f);
        pen.lit(circle({0.44f, 0.48f}, 0.035f));
    }
    if (level >= 2) {
        pen.lit(arc(c, 0.4f, 0.022f, -PI * 0.5f - 0.62f, -PI * 0.5f + 0.62f), 0.7f);
        pen.lit(circle({0.62f, 0.3f}, 0.035f));
        pen.lit(circle({0.36f, 0.36f}, 0.03f));
    }
    pips(pen, 2, level);
}

}  // namespace

Image ranks() {
    Canvas c(RANK_ATLAS, RANK_ATLAS);
    // Eight columns and four rows of a square atlas make cells twice as high as wide, which is the
    // one by two unit space drawRank() expects.
    const int w = RANK_ATLAS / 8;
    const int h = RANK_ATLAS / 4;
    for (int rank = 0; rank < RANK_COUNT; ++rank) {
        drawRank(c, {rank % 8 * w, rank / 8 * h, w, h, static_cast<float>(w)}, rank);
    }
    return toImage(c);
}

Icons icons() {
    Canvas base(ICON_ATLAS, ICON_ATLAS);
    Canvas glow(ICON_ATLAS, ICON_ATLAS);
    using Draw = void (*)(Pen&, int);
    // Indexed by the same row number as GROUPS and the accents, so a change of order has to be
    // made in all three.
    const Draw draws[9] = {infravision, map, charge, rate, life, ammo, target, path, tracker};
    const Colour accents[9] = {{1.0f, 0.4f, 0.1f},  {0.3f, 1.0f, 0.5f}, {1.0f, 0.9f, 0.2f},
                               {0.3f, 0.8f, 1.0f},  {0.5f, 1.0f, 0.2f}, {1.0f, 0.6f, 0.15f},
                               {1.0f, 0.25f, 0.2f}, {0.7f, 0.5f, 1.0f}, {0.2f, 1.0f, 0.6f}};
    Icons out;
    for (int g = 0; g < 9; ++g) {
        for (int level = 0; level < GROUPS[g].levels; ++level) {
            const Cell cell{level * ICON_CELL, g * ICON_CELL, ICON_CELL, ICON_CELL, static_cast<float>(ICON_CELL)};
            // Runs from 0 at level 0 to 1 at the highest. With five levels, level 2 gives 0.5 and
            // a glow of 0.775; with two levels, level 1 already gives the full glow of 1.
            const float t = level / static_cast<float>(GROUPS[g].levels - 1);
            const Style style = level == 0
                                    ? Style{{0.55f, 0.57f, 0.6f}, {0.3f, 0.31f, 0.34f}, {0.5f, 0.5f, 0.5f}, 0}
                                    : Style{{0.92f, 0.96f, 1.0f}, {0.5f, 0.58f, 0.68f}, accents[g], 0.55f + 0.45f * t};
            Pen pen{base, glow, cell, style};
            draws[g](pen, level);
            // Has to follow the painter and run once for each cell: light added later would stay
            // sharp, and a second run would spread it further.
            blurCell(glow, cell, 2);
            out.rects.push_back({cell.x, cell.y, cell.w, cell.h});
        }
    }
    out.base = toImage(base);
    out.glow = glowImage(glow);
    return out;
}

std::string uvFile(const std::vector<Rect>& rects, int width, int height) {
    persist::TextContext store;
    for (std::size_t i = 0; i < rects.size(); ++i) {
        const Rect& r = rects[i];
        // Left, top, right and bottom as fractions of the atlas. The casts come first, because
        // dividing whole numbers would give 0 for nearly every edge.
        const core::Vec4f uv{static_cast<float>(r.x) / width, static_cast<float>(r.y) / height,
                             static_cast<float>(r.x + r.w) / width, static_cast<float>(r.y + r.h) / height};
        // Entries are numbered from 1 in the order of the rectangles, which icons() fills group by
        // group and level by level.
        store.setFloat4("dwek::vc::HudIcons::UVSet", static_cast<std::uint32_t>(i + 1), "myUVs", uv);
    }
    return store.toText();
}

std::string tgaFile(const Image& image) {
    return dwek::tools::tgaBytes(image.width, image.height, image.rgba);
}

std::string pngFile(const Image& image) {
    return dwek::tools::pngBytes(image.width, image.height, image.rgba);
}

// Shows the atlas blended over a checkerboard, with the light added on top when a glow image is
// given. That image is read at the same coordinates, so it must be at least as large as the atlas.
Image preview(const Image& atlas, const Image* glow, int zoom) {
    Image out{atlas.width * zoom, atlas.height * zoom,
              std::vector<std::uint8_t>(static_cast<std::size_t>(atlas.width) * zoom * atlas.height * zoom * 4)};
    for (int y = 0; y < out.height; ++y) {
        for (int x = 0; x < out.width; ++x) {
            const std::uint8_t* p = atlas.at(x / zoom, y / zoom);
            // The squares are 8 output pixels wide whatever the zoom.
            const bool check = ((x / 8 + y / 8) % 2) == 0;
            const float bg = check ? 0.1f : 0.13f;
            const float a = p[3] / 255.0f;
            std::uint8_t* d = &out.rgba[(static_cast<std::size_t>(y) * out.width + x) * 4];
            for (int ch = 0; ch < 3; ++ch) {
                float v = bg * (1 - a) + p[ch] / 255.0f * a;
                if (glow != nullptr) {
                    v += glow->at(x / zoom, y / zoom)[ch] / 255.0f;
                }
                // Added light can pass 1 and is clamped here.
                d[ch] = byte(v);
            }
            d[3] = 255;
        }
    }
    return out;
}

}  // namespace icongen
