#include "tools/texgen/Textures.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "tools/common/ImageFile.h"
#include "tools/common/Noise.h"

namespace texgen {
namespace {

using dwek::tools::noise::clamp01;
using dwek::tools::noise::fbm;
using dwek::tools::noise::hash;
using dwek::tools::noise::mix;
using dwek::tools::noise::noise;
using dwek::tools::noise::smooth;

constexpr float PI = 3.14159265f;

std::uint8_t byte(float v) {
    return static_cast<std::uint8_t>(std::lround(clamp01(v) * 255.0f));
}

struct Colour {
    float r = 0, g = 0, b = 0, a = 1;
};

Colour lerp(const Colour& x, const Colour& y, float t) {
    return {mix(x.r, y.r, t), mix(x.g, y.g, t), mix(x.b, y.b, t), mix(x.a, y.a, t)};
}

Colour scaled(const Colour& c, float k) {
    return {c.r * k, c.g * k, c.b * k, c.a};
}

void put(Image& image, int x, int y, const Colour& c) {
    if (x < 0 || y < 0 || x >= image.width || y >= image.height) {
        return;
    }
    std::uint8_t* p = image.at(x, y);
    p[0] = byte(c.r);
    p[1] = byte(c.g);
    p[2] = byte(c.b);
    p[3] = byte(c.a);
}

Colour get(const Image& image, int x, int y) {
    const std::uint8_t* p = image.at(x, y);
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

// Paints `c` over the texel with coverage `k` (alpha compositing).
void blend(Image& image, int x, int y, const Colour& c, float k) {
    if (x < 0 || y < 0 || x >= image.width || y >= image.height || k <= 0) {
        return;
    }
    const Colour d = get(image, x, y);
    const float a = clamp01(c.a * k);
    const float outA = a + d.a * (1 - a);
    Colour o;
    if (outA > 0) {
        o.r = (c.r * a + d.r * d.a * (1 - a)) / outA;
        o.g = (c.g * a + d.g * d.a * (1 - a)) / outA;
        o.b = (c.b * a + d.b * d.a * (1 - a)) / outA;
    }
    o.a = outA;
    put(image, x, y, o);
}

float segmentDistance(float px, float py, float ax, float ay, float bx, float by) {
    const float dx = bx - ax, dy = by - ay;
    const float len2 = dx * dx + dy * dy;
    const float t = len2 > 0 ? clamp01(((px - ax) * dx + (py - ay) * dy) / len2) : 0.0f;
    const float ex = px - (ax + t * dx), ey = py - (ay + t * dy);
    return std::sqrt(ex * ex + ey * ey);
}

// An antialiased line of width `w` from (ax, ay) to (bx, by), texel centres at +0.5.
void line(Image& image, float ax, float ay, float bx, float by, float w, const Colour& c) {
    const int x0 = static_cast<int>(std::floor(std::min(ax, bx) - w)),
              x1 = static_cast<int>(std::ceil(std::max(ax, bx) + w));
    const int y0 = static_cast<int>(std::floor(std::min(ay, by) - w)),
              y1 = static_cast<int>(std::ceil(std::max(ay, by) + w));
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            const float d = segmentDistance(x + 0.5f, y + 0.5f, ax, ay, bx, by);
            blend(image, x, y, c, clamp01(w * 0.5f + 0.5f - d));
        }
    }
}

// An antialiased disc, or a ring of width `ring` when ring > 0.
void disc(Image& image, float cx, float cy, float r, const Colour& c, float ring = 0) {
    for (int y = static_cast<int>(cy - r - 2); y <= static_cast<int>(cy + r + 2); ++y) {
        for (int x = static_cast<int>(cx - r - 2); x <= static_cast<int>(cx + r + 2); ++x) {
            const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
            float k = clamp01(r + 0.5f - d);
            if (ring > 0) {
                k = std::min(k, clamp01(d - (r - ring) + 0.5f));
            }
            blend(image, x, y, c, k);
        }
    }
}

void rect(Image& image, int x0, int y0, int x1, int y1, const Colour& c) {
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            blend(image, x, y, c, 1);
        }
    }
}

// A domed rivet head with a highlight towards the top left.
void rivet(Image& image, float cx, float cy, float r, const Colour& metal) {
    disc(image, cx + 0.8f, cy + 0.8f, r + 0.6f, {0, 0, 0, 0.45f});
    for (int y = static_cast<int>(cy - r - 1); y <= static_cast<int>(cy + r + 1); ++y) {
        for (int x = static_cast<int>(cx - r - 1); x <= static_cast<int>(cx + r + 1); ++x) {
            const float dx = (x + 0.5f - cx) / r, dy = (y + 0.5f - cy) / r;
            const float d = std::sqrt(dx * dx + dy * dy);
            if (d > 1.05f) {
                continue;
            }
            const float light = clamp01(0.55f - 0.45f * (dx + dy) * 0.7f + 0.25f * (1 - d));
            blend(image, x, y, scaled(metal, 0.5f + light), clamp01((1.05f - d) * r));
        }
    }
}

// Brushed, grimy metal plates of `panel` texels with bevelled seams and
// rivets in the corners, in shades of `base`.
void metalPanels(Image& image, int x0, int y0, int x1, int y1, int panelW, int panelH, const Colour& base, int seed,
                 bool rivets = true) {
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const int px = (x - x0) % panelW, py = (y - y0) % panelH;
            const int pid = ((x - x0) / panelW) * 31 + (y - y0) / panelH;
            const float brushed = noise(static_cast<float>(x) * 0.15f, static_cast<float>(y) * 3.0f, 4, seed + 7);
            const float grime = fbm(static_cast<float>(x), static_cast<float>(y), 48, 4, seed);
            float shade = 0.82f + 0.10f * (hash(pid, 0, seed) - 0.5f) + 0.10f * (brushed - 0.5f) -
                          0.22f * smooth(0.55f, 0.9f, grime);
            // Bevels: lit top and left edges, dark bottom and right, a dark seam.
            if (px == 0 || py == 0) {
                shade *= 0.35f;
            } else if (px <= 2 || py <= 2) {
                shade *= 1.22f;
            } else if (px >= panelW - 3 || py >= panelH - 3) {
                shade *= 0.62f;
            }
            shade *= 0.96f + 0.08f * hash(x, y, seed + 3);
            put(image, x, y, scaled(base, shade));
        }
    }
    if (!rivets) {
        return;
    }
    for (int y = y0; y < y1; y += panelH) {
        for (int x = x0; x < x1; x += panelW) {
            for (const auto& o :
                 {std::pair<int, int>{7, 7}, {panelW - 7, 7}, {7, panelH - 7}, {panelW - 7, panelH - 7}}) {
                rivet(image, static_cast<float>(x + o.first), static_cast<float>(y + o.second), 2.4f, base);
            }
        }
    }
}

// ---- Ramps and overlays ---------------------------------------------------

// The heat colour ramp: u from cold (0) to hot (1), the same down every column.
Image heatRamp() {
    const Colour stops[] = {{0.0f, 0.0f, 0.02f},  {0.05f, 0.02f, 0.35f}, {0.45f, 0.0f, 0.55f},
                            {0.85f, 0.1f, 0.05f}, {1.0f, 0.62f, 0.0f},   {1.0f, 1.0f, 0.85f}};
    constexpr int N = sizeof stops / sizeof stops[0];
    Image image(256, 8);
    for (int x = 0; x < image.width; ++x) {
        const float t = x / static_cast<float>(image.width - 1) * (N - 1);
        const int i = std::min(N - 2, static_cast<int>(t));
        const Colour c = lerp(stops[i], stops[i + 1], smooth(0, 1, t - i));
        for (int y = 0; y < image.height; ++y) {
            put(image, x, y, c);
        }
    }
    return image;
}

// A fine screen raster: dark scan lines every third row over an aperture
// grille of red, green and blue columns, bright enough that the picture
// under it keeps most of its light.
Image screenRaster() {
    Image image(256, 256);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const float scan = y % 3 == 2 ? 0.62f : (y % 3 == 0 ? 0.97f : 1.0f);
            const int sub = x % 3;
            const float grain = 0.97f + 0.03f * hash(x, y, 11);
            Colour c{sub == 0 ? 1.0f : 0.84f, sub == 1 ? 1.0f : 0.84f, sub == 2 ? 1.0f : 0.84f};
            put(image, x, y, scaled(c, scan * grain));
        }
    }
    return image;
}

// The specular environment map: a latitude-longitude view from the middle of
// a corridor, u around, v from straight up (0) to straight down (1). Strip
// lights run along the ceiling, the walls are plated, the floor is dark grating.
Image environmentMap() {
    Image image(256, 256);
    for (int y = 0; y < image.height; ++y) {
        const float v = (y + 0.5f) / image.height;
        for (int x = 0; x < image.width; ++x) {
            const float u = (x + 0.5f) / image.width;
            const float angle = u * 2 * PI;
            const float grime = fbm(static_cast<float>(x), static_cast<float>(y), 32, 4, 21);
            Colour c;
            if (v < 0.42f) {
                // Ceiling: blue-grey with two strip lights along the corridor.
                c = {0.16f, 0.19f, 0.24f};
                const float strip = std::max(std::pow(std::max(0.0f, std::cos(angle)), 90.0f),
                                             std::pow(std::max(0.0f, -std::cos(angle)), 90.0f));
                const float fall = 1 - smooth(0.0f, 0.42f, v);
                const float glow = strip * (0.4f + 0.6f * fall) + 0.25f * fall * fall;
                c = lerp(c, {0.95f, 0.97f, 1.0f}, clamp01(glow));
                if (static_cast<int>(u * 32) % 2 == 0 && v > 0.3f) {
                    c = scaled(c, 0.9f);
                }
            } else if (v < 0.7f) {
                // Walls: plates with horizontal seams and a faint amber lamp band.
                const float seam = (y % 24 == 0 || x % 32 == 0) ? 0.45f : 1.0f;
                c = scaled(Colour{0.22f, 0.24f, 0.27f}, seam * (0.8f + 0.3f * grime));
                const float band = std::exp(-std::pow((v - 0.5f) * 60.0f, 2.0f));
                c = lerp(c, {1.0f, 0.6f, 0.2f}, band * (0.5f + 0.5f * std::pow(std::fabs(std::sin(angle * 4)), 8.0f)));
            } else {
                // Floor grating.
                const float bars = (x % 8 < 2 || y % 8 < 2) ? 0.55f : 0.25f;
                c = scaled(Colour{0.12f, 0.12f, 0.13f}, bars + 0.4f * grime);
            }
            put(image, x, y, c);
        }
    }
    return image;
}

// The menu background: light grey plating, so the menu's tint colours it.
Image idleBackground() {
    Image image(512, 512);
    // A mid grey: light enough for the menus' tint to show, dark enough for
    // white text over it to read.
    metalPanels(image, 0, 0, 512, 512, 128, 64, {0.36f, 0.37f, 0.39f}, 31);
    // A soft vignette and a lit band across the middle.
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const float dx = (x + 0.5f) / 256.0f - 1, dy = (y + 0.5f) / 256.0f - 1;
            const float k = 1.05f - 0.25f * (dx * dx + dy * dy) + 0.08f * std::exp(-dy * dy * 8);
            put(image, x, y, scaled(get(image, x, y), k));
        }
    }
    // Hazard stripes along the bottom and a vent grille top right.
    for (int y = 448; y < 480; ++y) {
        for (int x = 0; x < 512; ++x) {
            if (((x + y) / 16) % 2 == 0) {
                blend(image, x, y, {0.24f, 0.245f, 0.255f}, 0.7f);
            }
        }
    }
    for (int i = 0; i < 6; ++i) {
        rect(image, 392, 24 + i * 8, 488, 28 + i * 8, {0.11f, 0.115f, 0.125f, 0.8f});
    }
    return image;
}

// The tracker's own atlas (loaded but not sampled): a dark radar screen in
// four quarters with grid, range rings and a sweep.
Image trackerAtlas() {
    Image image(256, 256);
    for (int q = 0; q < 4; ++q) {
        const int ox = (q % 2) * 128, oy = (q / 2) * 128;
        const float sweep = q * PI * 0.5f;
        for (int y = 0; y < 128; ++y) {
            for (int x = 0; x < 128; ++x) {
                const float dx = x + 0.5f - 64, dy = y + 0.5f - 64;
                const float r = std::hypot(dx, dy);
                const float a = std::atan2(dy, dx);
                float behind = std::fmod(sweep - a + 4 * PI, 2 * PI);
                float g = 0.04f + 0.5f * std::exp(-behind * 2.0f) * (r < 60);
                if (x % 16 == 0 || y % 16 == 0) {
                    g += 0.12f;
                }
                if (std::fabs(std::fmod(r, 20.0f) - 10) > 9.2f && r < 60) {
                    g += 0.3f;
                }
                g += 0.04f * hash(x + ox, y + oy, 41);
                put(image, ox + x, oy + y, {g * 0.3f, g, g * 0.5f});
            }
        }
        disc(image, ox + 64.0f, oy + 64.0f, 61, {0.4f, 1.0f, 0.6f}, 2);
    }
    return image;
}

// ---- Tracker sprites: white shapes on transparent -------------------------

constexpr Colour WHITE{1, 1, 1, 1};

Image clearWhite(int size) {
    Image image(size, size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            put(image, x, y, {1, 1, 1, 0});
        }
    }
    return image;
}

Image trackerScope() {
    Image image = clearWhite(256);
    disc(image, 128, 128, 124, {1, 1, 1, 0.22f});
    disc(image, 128, 128, 124, WHITE, 4);
    for (int r = 31; r < 124; r += 31) {
        disc(image, 128, 128, static_cast<float>(r), {1, 1, 1, 0.55f}, 1.5f);
    }
    line(image, 128, 8, 128, 248, 1.5f, {1, 1, 1, 0.5f});
    line(image, 8, 128, 248, 128, 1.5f, {1, 1, 1, 0.5f});
    for (int i = 0; i < 36; ++i) {
        const float a = i * PI / 18;
        const float inner = i % 9 == 0 ? 104.0f : 114.0f;
        line(image, 128 + std::cos(a) * inner, 128 + std::sin(a) * inner, 128 + std::cos(a) * 121,
             128 + std::sin(a) * 121, 2, WHITE);
    }
    // The wedge in front of the player.
    line(image, 128, 128, 128 - 60, 128 - 104, 2, {1, 1, 1, 0.8f});
    line(image, 128, 128, 128 + 60, 128 - 104, 2, {1, 1, 1, 0.8f});
    return image;
}

Image mapSquare() {
    Image image = clearWhite(64);
    rect(image, 2, 2, 62, 62, {1, 1, 1, 0.6f});
    for (int i = 2; i < 62; ++i) {
        for (int j : {2, 3, 60, 61}) {
            put(image, i, j, WHITE);
            put(image, j, i, WHITE);
        }
    }
    return image;
}

// Door icons: a frame across the square and the two leaves at `gap` texels
// from the middle; `arrows` marks a moving door, `broken` a cross.
Image mapDoor(float gap, bool arrows, bool broken) {
    Image image = clearWhite(64);
    rect(image, 4, 26, 8, 38, WHITE);
    rect(image, 56, 26, 60, 38, WHITE);
    const int g = static_cast<int>(gap);
    rect(image, 8, 27, 32 - g, 37, WHITE);
    rect(image, 32 + g, 27, 56, 37, WHITE);
    if (arrows) {
        for (int s : {-1, 1}) {
            const float tip = 32.0f + s * 6.0f;
            line(image, tip, 14, tip + s * 10.0f, 14, 3, WHITE);
            line(image, tip, 14, tip + s * 5.0f, 9, 3, WHITE);
            line(image, tip, 14, tip + s * 5.0f, 19, 3, WHITE);
            line(image, tip, 50, tip + s * 10.0f, 50, 3, WHITE);
            line(image, tip, 50, tip + s * 5.0f, 45, 3, WHITE);
            line(image, tip, 50, tip + s * 5.0f, 55, 3, WHITE);
        }
    }
    if (broken) {
        line(image, 14, 10, 50, 54, 6, WHITE);
        line(image, 50, 10, 14, 54, 6, WHITE);
    }
    return image;
}

Image mapBlip() {
    Image image = clearWhite(64);
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            const float r = std::hypot(x + 0.5f - 32, y + 0.5f - 32) / 30.0f;
            put(image, x, y, {1, 1, 1, clamp01(1.0f - smooth(0.3f, 1.0f, r)) * 0.75f + (r < 0.32f ? 0.25f : 0.0f)});
        }
    }
    disc(image, 32, 32, 10, WHITE);
    return image;
}

// ---- Door control panel atlas ---------------------------------------------

// Cells of 1/8 u by 1/4 v on a 512 texture.
constexpr int DOOR_CELL_W = 64;
constexpr int DOOR_CELL_H = 128;

struct DoorScreen {
    int x0 = 10, y0 = 18, x1 = 54, y1 = 82;
};

enum class DoorState { Broken, Open, Closed, Locked, Moving };

// Draws the glowing symbol of a state into `emit` (black elsewhere) for the
// cell at (ox, oy); `frame` steps the moving animation.
void doorSymbol(Image& emit, int ox, int oy, DoorState state, int frame) {
    const DoorScreen s;
    const float cx = ox + 32.0f, cy = oy + (s.y0 + s.y1) * 0.5f;
    const Colour green{0.25f, 1.0f, 0.35f}, amber{1.0f, 0.62f, 0.1f}, red{1.0f, 0.12f, 0.08f}, yellow{1.0f, 0.9f, 0.2f};
    switch (state) {
    case DoorState::Open:
        // Two leaves drawn apart with arrows pointing outward.
        rect(emit, ox + 14, oy + 26, ox + 18, oy + 74, green);
        rect(emit, ox + 46, oy + 26, ox + 50, oy + 74, green);
        for (int sgn : {-1, 1}) {
            const float tip = cx + sgn * 10.0f;
            line(emit, cx + sgn * 2.0f, cy, tip, cy, 3, green);
            line(emit, tip, cy, tip - sgn * 5.0f, cy - 5, 3, green);
            line(emit, tip, cy, tip - sgn * 5.0f, cy + 5, 3, green);
        }
        break;
    case DoorState::Closed:
        rect(emit, ox + 14, oy + 26, ox + 31, oy + 74, amber);
        rect(emit, ox + 33, oy + 26, ox + 50, oy + 74, amber);
        for (int y = 30; y < 72; y += 8) {
            rect(emit, ox + 16, oy + y, ox + 48, oy + y + 2, scaled(amber, 0.55f));
        }
        break;
    case DoorState::Locked:
        disc(emit, cx, cy - 8, 10, red, 3);
        rect(emit, ox + 18, oy + 48, ox + 46, oy + 74, red);
        disc(emit, cx, oy + 58.0f, 3, {0.2f, 0.02f, 0.02f});
        rect(emit, ox + 31, oy + 58, ox + 33, oy + 68, {0.2f, 0.02f, 0.02f});
        break;
    case DoorState::Broken:
        // A dead screen: dim red static and a cross.
        for (int y = s.y0; y < s.y1; ++y) {
            for (int x = s.x0; x < s.x1; ++x) {
                const float n = hash(ox + x, oy + y, 71);
                put(emit, ox + x, oy + y, scaled(red, n > 0.8f ? 0.45f * n : 0.08f * n));
            }
        }
        line(emit, cx - 14, cy - 20, cx + 14, cy + 20, 4, red);
        line(emit, cx + 14, cy - 20, cx - 14, cy + 20, 4, red);
        break;
    case DoorState::Moving:
        // Chevrons that scroll a quarter of their spacing per frame between
        // two bars, clipped to a window so that the four frames loop.
        for (int k = -1; k < 6; ++k) {
            const float y = oy + 24.0f + k * 14 + frame * 3.5f;
            line(emit, cx - 12, y, cx, y + 8, 3, yellow);
            line(emit, cx + 12, y, cx, y + 8, 3, yellow);
        }
        for (int y = oy; y < oy + DOOR_CELL_H; ++y) {
            for (int x = ox + 17; x < ox + 47; ++x) {
                if (y < oy + 24 || y >= oy + 76) {
                    put(emit, x, y, {0, 0, 0});
                }
            }
        }
        rect(emit, ox + 12, oy + 22, ox + 16, oy + 78, scaled(yellow, 0.6f));
        rect(emit, ox + 48, oy + 22, ox + 52, oy + 78, scaled(yellow, 0.6f));
        break;
    }
    // Status lamp under the screen, in the symbol's colour.
    const Colour lamp = state == DoorState::Open     ? green
                        : state == DoorState::Closed ? amber
                        : state == DoorState::Moving ? yellow
                                                     : red;
    if (state != DoorState::Broken) {
        disc(emit, ox + 16.0f, oy + 100.0f, 3.5f, lamp);
    }
}

// The panel body of one cell: a recessed screen, a keypad and a label plate.
void doorPanel(Image& albedo, int ox, int oy) {
    const DoorScreen s;
    // Recess frame around the screen.
    rect(albedo, ox + s.x0 - 3, oy + s.y0 - 3, ox + s.x1 + 3, oy + s.y1 + 3, {0.1f, 0.11f, 0.12f});
    rect(albedo, ox + s.x0 - 2, oy + s.y0 - 2, ox + s.x1 + 2, oy + s.y0 - 1, {0.55f, 0.57f, 0.6f});
    for (int y = s.y0; y < s.y1; ++y) {
        for (int x = s.x0; x < s.x1; ++x) {
            // Dark glass with a diagonal sheen.
            const float sheen =
                0.05f * smooth(0.6f, 1.0f, 1.0f - std::fabs((x - s.x0) - (y - s.y0) * 0.5f - 10) / 12.0f);
            put(albedo, ox + x, oy + y, {0.03f + sheen, 0.04f + sheen, 0.05f + sheen});
        }
    }
    // Keypad: a lamp socket and three buttons.
    disc(albedo, ox + 16.0f, oy + 100.0f, 5, {0.08f, 0.08f, 0.09f});
    for (int i = 0; i < 3; ++i) {
        const int bx = ox + 26 + i * 10;
        rect(albedo, bx, oy + 94, bx + 8, oy + 106, {0.12f, 0.12f, 0.13f});
        rect(albedo, bx + 1, oy + 95, bx + 7, oy + 104, {0.42f, 0.43f, 0.45f});
    }
    // Yellow-black warning plate at the bottom.
    for (int y = 112; y < 120; ++y) {
        for (int x = 8; x < 56; ++x) {
            const bool stripe = ((x + y) / 4) % 2 == 0;
            put(albedo, ox + x, oy + y, stripe ? Colour{0.75f, 0.6f, 0.1f} : Colour{0.08f, 0.08f, 0.08f});
        }
    }
}

void doorControl(Image& albedo, Image& emit) {
    albedo = Image(512, 512);
    emit = Image(512, 512);
    metalPanels(albedo, 0, 0, 512, 512, DOOR_CELL_W, DOOR_CELL_H, {0.42f, 0.45f, 0.5f}, 51);
    for (int y = 0; y < 512; ++y) {
        for (int x = 0; x < 512; ++x) {
            put(emit, x, y, {0, 0, 0});
        }
    }
    const DoorState row0[] = {DoorState::Broken, DoorState::Open, DoorState::Closed, DoorState::Locked};
    for (int c = 0; c < 4; ++c) {
        doorPanel(albedo, c * DOOR_CELL_W, 0);
        doorSymbol(emit, c * DOOR_CELL_W, 0, row0[c], 0);
        doorPanel(albedo, c * DOOR_CELL_W, DOOR_CELL_H);
        doorSymbol(emit, c * DOOR_CELL_W, DOOR_CELL_H, DoorState::Moving, c);
    }
    // The screens show a little of their light in the albedo too.
    for (int y = 0; y < 2 * DOOR_CELL_H; ++y) {
        for (int x = 0; x < 4 * DOOR_CELL_W; ++x) {
            const Colour e = get(emit, x, y);
            if (e.r + e.g + e.b > 0) {
                const Colour a = get(albedo, x, y);
                put(albedo, x, y, {a.r + e.r * 0.35f, a.g + e.g * 0.35f, a.b + e.b * 0.35f});
            }
        }
    }
}

// ---- Effects atlas ----------------------------------------------------------

// A soft puff of fractal noise inside the box, colour `c`, alpha falling off
// towards the rim.
void puff(Image& image, int x0, int y0, int x1, int y1, const Colour& c, int seed, float density) {
    const float cx = (x0 + x1) * 0.5f, cy = (y0 + y1) * 0.5f, r = (x1 - x0) * 0.5f;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy) / r;
            const float n = fbm(static_cast<float>(x), static_cast<float>(y), r * 0.5f, 5, seed);
            // Billows: a second, finer noise carves lumps into the body.
            const float lumps = fbm(static_cast<float>(x), static_cast<float>(y), r * 0.2f, 3, seed + 5);
            const float body = 1 - smooth(0.2f, 1.0f, d + (n - 0.5f) * 0.9f);
            const float a = clamp01(body * density * (0.35f + 1.3f * n * n + 0.5f * (lumps - 0.5f)));
            const float light = 0.7f + 0.6f * (lumps - 0.5f) + 0.4f * (n - 0.5f) -
                                0.25f * ((y - y0) / static_cast<float>(y1 - y0) - 0.5f);
            put(image, x, y, {c.r * light, c.g * light, c.b * light, a});
        }
    }
}

// A round glow sprite with a white-hot core and a halo of colour `c`, for
// tracers, hits and sparks; a cross of rays gives the sparks their glint.
void glowSprite(Image& image, int x0, int y0, int x1, int y1, const Colour& c) {
    const float cx = (x0 + x1) * 0.5f, cy = (y0 + y1) * 0.5f, r = (x1 - x0) * 0.5f;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const float dx = (x + 0.5f - cx) / r, dy = (y + 0.5f - cy) / r;
            const float d = std::sqrt(dx * dx + dy * dy);
            const float halo = std::pow(clamp01(1 - d), 2.2f);
            const float rays = std::pow(clamp01(1 - std::fabs(dx * dy) * 40), 4.0f) * clamp01(1 - d);
            const float core = std::exp(-d * d * 30);
            const float k = clamp01(halo + rays * 0.6f);
            put(image, x, y, {mix(c.r * k, 1, core), mix(c.g * k, 1, core), mix(c.b * k, 1, core), clamp01(k + core)});
        }
    }
}

// A muzzle flare ray along v: hot at the bottom (the muzzle) and thinning
// out in flickering tongues towards the top.
void flareRay(Image& image, int x0, int y0, int x1, int y1, const Colour& c, int seed) {
    const float cx = (x0 + x1) * 0.5f, hw = (x1 - x0) * 0.5f;
    for (int y = y0; y < y1; ++y) {
        const float t = (y1 - 0.5f - y) / static_cast<float>(y1 - y0);  // 0 at the muzzle
        for (int x = x0; x < x1; ++x) {
            const float n = fbm(static_cast<float>(x) * 2, static_cast<float>(y) * 0.5f, 8, 3, seed);
            const float width = (1 - t) * (0.7f + 0.5f * n);
            const float dx = std::fabs(x + 0.5f - cx) / hw;
            const float k = clamp01((width - dx) * 3) * (1 - t * t) * (0.75f + 0.5f * n);
            const float hot = clamp01(k - 0.55f) * 2;
            put(image, x, y, {mix(c.r * k, 1, hot), mix(c.g * k, 1, hot), mix(c.b * k, 1, hot), clamp01(k)});
        }
    }
}

// The weapon mark, drawn subtractively: strongest in the middle of the hole,
// fading to black (no change) at the rim, with cracks and soot.
void weaponMark(Image& image, int x0, int y0, int x1, int y1) {
    const float cx = (x0 + x1) * 0.5f, cy = (y0 + y1) * 0.5f, r = (x1 - x0) * 0.5f;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
            const float d = std::sqrt(dx * dx + dy * dy) / r;
            const float a = std::atan2(dy, dx);
            const float n = fbm(static_cast<float>(x), static_cast<float>(y), 16, 4, 81);
            const float crack = std::pow(std::fabs(std::sin(a * 7 + n * 3)), 60.0f) * clamp01(1 - d) * 0.8f;
            const float soot = (1 - smooth(0.1f, 0.95f, d + (n - 0.5f) * 0.3f)) * 0.7f;
            const float hole = 1 - smooth(0.1f, 0.16f, d);
            const float k = clamp01(std::max(soot, crack) + hole);
            put(image, x, y, {k * 0.85f, k * 0.8f, k * 0.75f, k});
        }
    }
}

// Blood: a splat of fractal blobs with droplets thrown out around it.
void bloodSplat(Image& image, int x0, int y0, int x1, int y1, int seed) {
    const float cx = (x0 + x1) * 0.5f, cy = (y0 + y1) * 0.5f, r = (x1 - x0) * 0.5f;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
            const float d = std::sqrt(dx * dx + dy * dy) / r;
            const float n = fbm(static_cast<float>(x), static_cast<float>(y), 40, 5, seed);
            const float a = clamp01((0.62f - d + (n - 0.5f) * 0.7f) * 8);
            // Clear texels are black: the weapon mark's quad, drawn
            // subtractively, takes in the decal's first column.
            const float wet = a > 0 ? 0.45f + 0.4f * n : 0.0f;
            put(image, x, y, {wet, a > 0 ? 0.02f + 0.05f * n : 0.0f, a > 0 ? 0.02f : 0.0f, a});
        }
    }
    for (int i = 0; i < 28; ++i) {
        const float ang = hash(i, 1, seed) * 2 * PI;
        const float dist = r * (0.5f + 0.42f * hash(i, 2, seed));
        const float size = 2 + 6 * hash(i, 3, seed) * (1 - dist / r);
        disc(image, cx + std::cos(ang) * dist, cy + std::sin(ang) * dist, size, {0.5f, 0.03f, 0.02f});
    }
}

Image dynamesh() {
    Image image(512, 512);
    // Smoke puff (0, 0)-(0.25, 0.25).
    puff(image, 0, 0, 128, 128, {0.72f, 0.72f, 0.74f}, 91, 0.9f);
    // Blood puff (0.25, 0)-(0.75, 0.5).
    puff(image, 128, 0, 384, 256, {0.6f, 0.04f, 0.03f}, 93, 1.0f);
    // Tracer, hit and spark sprites of the four weapon classes, 1/128 units.
    const Colour classes[] = {{1.0f, 0.85f, 0.3f}, {1.0f, 0.5f, 0.15f}, {0.5f, 0.75f, 1.0f}, {0.55f, 1.0f, 0.4f}};
    const int sprites[4][4] = {{1, 33, 15, 47}, {17, 33, 31, 47}, {1, 49, 15, 63}, {17, 49, 31, 63}};
    for (int i = 0; i < 4; ++i) {
        glowSprite(image, sprites[i][0] * 4, sprites[i][1] * 4, sprites[i][2] * 4, sprites[i][3] * 4, classes[i]);
    }
    // Muzzle flare rays, two variants per class, 1/128 units.
    const int flares[4][2][4] = {{{97, 97, 111, 128}, {113, 97, 127, 128}},
                                 {{97, 65, 111, 96}, {113, 65, 127, 96}},
                                 {{97, 33, 111, 64}, {113, 33, 127, 64}},
                                 {{97, 1, 111, 32}, {113, 1, 127, 32}}};
    for (int i = 0; i < 4; ++i) {
        for (int v = 0; v < 2; ++v) {
            const int* f = flares[i][v];
            flareRay(image, f[0] * 4, f[1] * 4, f[2] * 4, f[3] * 4, classes[i], 101 + i * 2 + v);
        }
    }
    // Weapon mark, (1, 257)-(129, 383) in 1/512 units.
    weaponMark(image, 1, 257, 129, 383);
    // Blood decal (0.25, 0.5)-(0.75, 1).
    bloodSplat(image, 128, 256, 384, 512, 97);
    return image;
}

}  // namespace

std::vector<Texture> all() {
    std::vector<Texture> out;
    out.push_back({"ir", heatRamp()});
    out.push_back({"raster", screenRaster()});
    out.push_back({"environment", environmentMap()});
    out.push_back({"idlebg", idleBackground()});
    out.push_back({"trackeratlas", trackerAtlas()});
    out.push_back({"tracker", trackerScope()});
    out.push_back({"map_square", mapSquare()});
    out.push_back({"map_door_open", mapDoor(18, false, false)});
    out.push_back({"map_door_cycle", mapDoor(8, true, false)});
    out.push_back({"map_door_closed", mapDoor(0, false, false)});
    out.push_back({"map_door_error", mapDoor(0, false, true)});
    out.push_back({"map_blip", mapBlip()});
    Texture albedo{"doorcontrol_albedo", {}}, emit{"doorcontrol_emit", {}};
    doorControl(albedo.image, emit.image);
    out.push_back(std::move(albedo));
    out.push_back(std::move(emit));
    out.push_back({"dynamesh", dynamesh()});
    return out;
}

std::string tgaFile(const Image& image) {
    std::string tga(18, '\0');
    tga[2] = 2;  // uncompressed true colour
    tga[12] = static_cast<char>(image.width & 0xFF);
    tga[13] = static_cast<char>(image.width >> 8);
    tga[14] = static_cast<char>(image.height & 0xFF);
    tga[15] = static_cast<char>(image.height >> 8);
    tga[16] = 32;
    tga[17] = 8;  // eight alpha bits, rows bottom first
    tga.reserve(tga.size() + image.rgba.size());
    for (int y = image.height - 1; y >= 0; --y) {
        for (int x = 0; x < image.width; ++x) {
            const std::uint8_t* p = image.at(x, y);
            tga.push_back(static_cast<char>(p[2]));
            tga.push_back(static_cast<char>(p[1]));
            tga.push_back(static_cast<char>(p[0]));
            tga.push_back(static_cast<char>(p[3]));
        }
    }
    return tga;
}

std::string previewPng(const Image& image) {
    // Small textures are magnified (nearest texel) so their detail shows.
    const int zoom = std::max(
        1, std::min(8, std::max(256 / std::max(image.width, image.height), 64 / std::min(image.width, image.height))));
    const int width = image.width * zoom, height = image.height * zoom;
    std::vector<std::uint8_t> rgba;
    rgba.reserve(static_cast<std::size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::uint8_t* p = image.at(x / zoom, y / zoom);
            const float board = ((x / 8 + y / 8) % 2) ? 0.36f : 0.22f;
            const float a = p[3] / 255.0f;
            for (int c = 0; c < 3; ++c) {
                rgba.push_back(byte(p[c] / 255.0f * a + board * (1 - a)));
            }
            rgba.push_back(255);
        }
    }
    return dwek::tools::pngBytes(width, height, rgba);
}

}  // namespace texgen
