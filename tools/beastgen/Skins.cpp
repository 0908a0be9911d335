#include "tools/beastgen/Skins.h"

#include <algorithm>
#include <cmath>

#include "tools/common/Noise.h"

namespace beastgen {
namespace {

using dwek::tools::noise::clamp01;
using dwek::tools::noise::fbm;
using dwek::tools::noise::hash;
using dwek::tools::noise::mix;
using dwek::tools::noise::noise;
using dwek::tools::noise::smooth;

constexpr float PI = 3.14159265f;

struct Colour {
    float r = 0, g = 0, b = 0;
};

Colour lerp(const Colour& x, const Colour& y, float t) {
    return {mix(x.r, y.r, t), mix(x.g, y.g, t), mix(x.b, y.b, t)};
}
Colour scaled(const Colour& c, float k) {
    return {c.r * k, c.g * k, c.b * k};
}
Colour plus(const Colour& c, float k) {
    return {c.r + k, c.g + k, c.b + k};
}

// A thin line along the level 0.5 of a noise field: 1 on it, 0 away.
float ridgeLine(float n, float width) {
    return 1.0f - smooth(0.0f, width, std::fabs(n - 0.5f));
}

std::uint8_t byte(float v) {
    return static_cast<std::uint8_t>(std::lround(clamp01(v) * 255.0f));
}

void put(Image& image, int x, int y, const Colour& c, float a = 1.0f) {
    std::uint8_t* p = image.at(x, y);
    p[0] = byte(c.r);
    p[1] = byte(c.g);
    p[2] = byte(c.b);
    p[3] = byte(a);
}

enum Pattern { PLAIN, BANDS, SPOTS, STRIPE, MOTTLED };

struct Palette {
    Colour chitin;  // the plates
    Colour groove;  // between plates, claw tips
    Colour flesh;   // belly and soft joints
    Colour vein;
    Colour eye;  // the glow in the eyes
    Pattern pattern;
};

const Palette PALETTES[SKIN_COUNT] = {
    {{0.34f, 0.40f, 0.22f},
     {0.10f, 0.08f, 0.05f},
     {0.72f, 0.66f, 0.44f},
     {0.42f, 0.16f, 0.36f},
     {0.9f, 0.7f, 0.1f},
     PLAIN},
    {{0.70f, 0.68f, 0.62f},
     {0.08f, 0.07f, 0.07f},
     {0.66f, 0.50f, 0.50f},
     {0.62f, 0.10f, 0.10f},
     {0.9f, 0.1f, 0.1f},
     BANDS},
    {{0.30f, 0.14f, 0.38f},
     {0.05f, 0.02f, 0.07f},
     {0.62f, 0.24f, 0.52f},
     {0.20f, 0.85f, 0.90f},
     {0.2f, 0.9f, 1.0f},
     SPOTS},
    {{0.62f, 0.30f, 0.10f},
     {0.14f, 0.07f, 0.03f},
     {0.85f, 0.74f, 0.56f},
     {0.45f, 0.08f, 0.06f},
     {1.0f, 0.8f, 0.2f},
     STRIPE},
    {{0.50f, 0.06f, 0.06f},
     {0.06f, 0.01f, 0.01f},
     {0.60f, 0.30f, 0.32f},
     {0.95f, 0.80f, 0.20f},
     {1.0f, 0.9f, 0.3f},
     MOTTLED},
    {{0.10f, 0.16f, 0.34f},
     {0.02f, 0.03f, 0.06f},
     {0.44f, 0.50f, 0.60f},
     {0.10f, 0.70f, 0.62f},
     {0.3f, 1.0f, 0.8f},
     BANDS},
    {{0.66f, 0.52f, 0.26f},
     {0.20f, 0.13f, 0.06f},
     {0.80f, 0.68f, 0.48f},
     {0.40f, 0.22f, 0.10f},
     {1.0f, 0.4f, 0.1f},
     SPOTS},
    {{0.08f, 0.38f, 0.34f},
     {0.02f, 0.10f, 0.08f},
     {0.56f, 0.72f, 0.56f},
     {0.90f, 0.45f, 0.10f},
     {1.0f, 0.6f, 0.1f},
     STRIPE},
    {{0.12f, 0.08f, 0.14f},
     {0.02f, 0.01f, 0.02f},
     {0.30f, 0.22f, 0.30f},
     {0.90f, 0.12f, 0.08f},
     {1.0f, 0.2f, 0.1f},
     PLAIN},
    {{0.80f, 0.58f, 0.50f},
     {0.26f, 0.14f, 0.10f},
     {0.90f, 0.62f, 0.60f},
     {0.26f, 0.30f, 0.70f},
     {0.4f, 0.6f, 1.0f},
     MOTTLED},
};

constexpr int PLATES = 9;  // body plates from tail to snout, as the mesh's rims

// Texels of the body band: u around (0 belly, 0.5 back), s from tail tip to snout.
Colour bodyTexel(const Palette& pal, int k, float u, float s, float x, float y) {
    const int seed = 1000 + k * 37;
    const float dorsal = 0.5f + 0.5f * std::cos(2.0f * PI * (u - 0.5f));  // 1 on the back
    const float ps = s * PLATES;
    const float within = ps - std::floor(ps);  // 0 at the tail-side edge of a plate
    const float wobble = (fbm(x, y, 16, 2, seed, SKIN_SIZE) - 0.5f) * 0.12f;
    const float chitin = smooth(0.22f, 0.40f, dorsal + wobble);

    // Flesh: veined, wet.
    const float n1 = fbm(x, y, 24, 4, seed + 1, SKIN_SIZE);
    const float n2 = fbm(x + 53, y, 12, 3, seed + 2, SKIN_SIZE);
    const float veins = std::max(ridgeLine(n1, 0.025f), 0.6f * ridgeLine(n2, 0.03f));
    Colour flesh = scaled(pal.flesh, 0.7f + 0.45f * fbm(x, y, 8, 3, seed + 3, SKIN_SIZE));
    flesh = scaled(flesh, 0.85f + 0.15f * std::cos(2.0f * PI * within));  // soft folds under the plates
    flesh = lerp(flesh, pal.vein, 0.85f * veins);

    // Chitin: plates with grooves, a sheen on each plate's crown and pits.
    const float groove = 1.0f - smooth(0.0f, 0.09f, std::min(within, 1.0f - within));
    // Six seams run along the body between the plates' side pieces, one on the back.
    const float around = u * 6.0f - std::floor(u * 6.0f);
    const float seam = 1.0f - smooth(0.0f, 0.06f, std::min(around, 1.0f - around));
    const float grain = fbm(x, y, 6, 3, seed + 4, SKIN_SIZE);
    Colour plate = scaled(pal.chitin, 0.6f + 0.55f * grain);
    plate = scaled(plate, 0.75f + 0.4f * std::sin(PI * within));  // plates bulge
    switch (pal.pattern) {
    case BANDS:
        plate = lerp(plate, pal.groove, 0.55f * smooth(0.55f, 0.65f, within) * smooth(0.95f, 0.85f, within));
        break;
    case SPOTS: {
        const float spot = fbm(x, y, 10, 2, seed + 5, SKIN_SIZE);
        plate = lerp(plate, pal.groove, 0.7f * smooth(0.62f, 0.68f, spot));
        break;
    }
    case STRIPE:
        plate = lerp(plate, lerp(pal.chitin, pal.eye, 0.5f), 0.6f * smooth(0.96f, 0.99f, dorsal));
        plate = lerp(plate, pal.groove, 0.5f * smooth(0.55f, 0.7f, dorsal) * smooth(0.9f, 0.8f, dorsal));
        break;
    case MOTTLED:
        plate =
            lerp(plate, scaled(pal.chitin, 0.4f), 0.7f * smooth(0.45f, 0.6f, fbm(x, y, 20, 3, seed + 6, SKIN_SIZE)));
        break;
    case PLAIN:
        break;
    }
    const float pits = smooth(0.8f, 0.9f, hash(static_cast<int>(x) / 2, static_cast<int>(y) / 2, seed + 7));
    plate = scaled(plate, 1.0f - 0.35f * pits * dorsal);
    plate = lerp(plate, pal.groove, std::max(groove, 0.8f * seam * dorsal));
    // The wet sheen: a bright streak over each plate's crown, broken by noise.
    const float sheen = std::exp(-((within - 0.38f) * (within - 0.38f)) / 0.02f) * dorsal *
                        (0.3f + 0.7f * fbm(x, y, 10, 2, seed + 8, SKIN_SIZE));
    plate = plus(plate, 0.3f * sheen);

    Colour c = lerp(flesh, plate, chitin);
    // Wet droplets everywhere.
    const float drop = smooth(0.985f, 0.995f, hash(static_cast<int>(x), static_cast<int>(y), seed + 9));
    c = plus(c, 0.25f * drop * (1.0f - chitin));
    // Darker towards the tail tip, the snout picks up the groove colour.
    c = lerp(c, pal.groove, 0.5f * smooth(0.15f, 0.0f, s) + 0.4f * smooth(0.95f, 1.0f, s));
    return c;
}

// A leg: u around it, s from the hip to the claw.
Colour legTexel(const Palette& pal, int k, float u, float s, float x, float y) {
    const int seed = 2000 + k * 37;
    const float grain = fbm(x, y, 6, 3, seed, SKIN_SIZE);
    Colour c = scaled(pal.chitin, 0.55f + 0.5f * grain);
    // Joints: soft flesh rings at the coxa and the knee.
    const float joint =
        std::max(std::exp(-((s - 0.1f) * (s - 0.1f)) / 0.0006f), std::exp(-((s - 0.4f) * (s - 0.4f)) / 0.0008f));
    c = lerp(c, pal.flesh, 0.8f * joint);
    // Bands down the shin and a black claw.
    c = lerp(c, pal.groove, 0.35f * smooth(0.8f, 0.95f, std::fabs(std::sin(PI * s * 5.0f))) * smooth(0.42f, 0.5f, s));
    c = lerp(c, pal.groove, smooth(0.8f, 0.95f, s));
    // Bristles and a sheen on one side.
    const float bristle = smooth(0.9f, 0.96f, hash(static_cast<int>(x), static_cast<int>(y), seed + 1));
    c = scaled(c, 1.0f - 0.3f * bristle);
    const float side = std::exp(-((u - 0.5f) * (u - 0.5f)) / 0.01f);
    c = plus(c, 0.3f * side * (0.5f + 0.5f * grain));
    return c;
}

Colour jawTexel(const Palette& pal, float u, float s, float x, float y, int k) {
    const Colour bone{0.86f, 0.80f, 0.66f};
    Colour c = lerp(lerp(pal.chitin, bone, 0.5f), pal.groove, smooth(0.45f, 0.9f, s));
    const float ridges = 0.5f + 0.5f * std::sin(PI * s * 14.0f);
    c = scaled(c, 0.8f + 0.25f * ridges * fbm(x, y, 5, 2, 3000 + k, SKIN_SIZE));
    const float side = std::exp(-((u - 0.5f) * (u - 0.5f)) / 0.02f);
    return plus(c, 0.35f * side);
}

Colour spineTexel(const Palette& pal, float s, float x, float y, int k) {
    const Colour horn{0.90f, 0.84f, 0.70f};
    Colour c = lerp(pal.chitin, horn, smooth(0.2f, 0.9f, s));
    return scaled(c, 0.8f + 0.3f * fbm(x, y, 4, 2, 4000 + k, SKIN_SIZE));
}

Colour eyeTexel(const Palette& pal, float u, float s) {
    // A glossy dark ball: the glow fills the front half, a highlight near the top.
    const Colour black{0.02f, 0.02f, 0.03f};
    Colour c = lerp(black, scaled(pal.eye, 0.8f), 0.9f * smooth(0.55f, 0.85f, s));
    const float du = u - 0.5f;
    const float spot = std::exp(-(du * du + (s - 0.7f) * (s - 0.7f)) / 0.004f);
    return plus(c, 0.8f * spot);
}

}  // namespace

Image skin(int k) {
    const Palette& pal = PALETTES[k];
    Image image(SKIN_SIZE, SKIN_SIZE);
    const float size = SKIN_SIZE;
    for (int y = 0; y < SKIN_SIZE; ++y) {
        for (int x = 0; x < SKIN_SIZE; ++x) {
            const float u = (x + 0.5f) / size;
            const float v = (y + 0.5f) / size;
            const float fx = static_cast<float>(x);
            const float fy = static_cast<float>(y);
            Colour c;
            if (v < 0.5f) {
                c = bodyTexel(pal, k, u, v / 0.5f, fx, fy);
            } else if (v < 0.75f) {
                const float s = (v - 0.5f) / 0.25f;
                if (u < 0.5f) {
                    c = legTexel(pal, k, u / 0.5f, s, fx, fy);
                } else if (u < 0.75f) {
                    c = jawTexel(pal, (u - 0.5f) / 0.25f, s, fx, fy, k);
                } else {
                    c = spineTexel(pal, s, fx, fy, k);
                }
            } else if (u < 0.25f) {
                c = eyeTexel(pal, u / 0.25f, (v - 0.75f) / 0.25f);
            } else {
                c = scaled(pal.flesh, 0.6f + 0.4f * fbm(fx, fy, 8, 3, 5000 + k, SKIN_SIZE));
            }
            put(image, x, y, c);
        }
    }
    return image;
}

namespace {

// The kinds of chunk, by cell.
enum Chunk { LUMP, SHARD, LIMB, PLATE, CLAW };

constexpr Chunk CHUNKS[ATLAS_CHUNKS] = {LUMP, SHARD, LIMB, PLATE, CLAW,  PLATE, LUMP, SHARD,
                                        LIMB, LUMP,  CLAW, PLATE, SHARD, LUMP,  PLATE};

// How far inside the chunk a point of its cell (-1 to 1 both ways) lies:
// positive inside, about 1 deep at the middle. `chitin` says which of the
// chunk is armour rather than flesh.
float chunkDepth(Chunk kind, float px, float py, int seed, float& chitin) {
    const float a = std::atan2(py, px);
    const float r = std::sqrt(px * px + py * py);
    // Torn edges: a ragged radius, noise taken round a circle so that it closes up.
    const float ca = std::cos(a), sa = std::sin(a);
    const float tear = (noise(ca * 1.5f + 20.0f, sa * 1.5f + 20.0f, 1.0f, seed) - 0.5f) * 0.25f +
                       (noise(ca * 5.0f + 40.0f, sa * 5.0f + 40.0f, 1.0f, seed + 2) - 0.5f) * 0.12f +
                       (hash(static_cast<int>((a + PI) * 24.0f), 0, seed + 1) - 0.5f) * 0.03f;
    chitin = 0;
    switch (kind) {
    case LUMP: {
        const float edge = 0.72f + 0.12f * std::sin(3.0f * a + seed) + tear;
        chitin = smooth(0.1f, 0.2f, py * 0.7f + px * 0.3f - 0.25f + tear);
        return (edge - r) / edge;
    }
    case SHARD: {
        // An angular triangle-ish splinter of armour with a fleshy back.
        float d = 1.0f;
        for (int i = 0; i < 3; ++i) {
            const float ang = 2.0f * PI * i / 3.0f + 0.5f + seed * 0.7f;
            d = std::min(d, 0.6f - (px * std::cos(ang) + py * std::sin(ang)) * (i == 0 ? 0.8f : 1.1f));
        }
        chitin = smooth(-0.05f, 0.05f, d - 0.12f + tear * 0.5f);
        return (d + tear * 0.3f) / 0.6f;
    }
    case LIMB: {
        // A leg piece across the cell, torn open at one end.
        const float ang = 0.7f + seed * 0.9f;
        const float ax = std::cos(ang), ay = std::sin(ang);
        const float along = px * ax + py * ay;
        const float across = -px * ay + py * ax;
        const float half = 0.32f + 0.06f * along;
        const float end = 0.78f + tear * 1.4f - std::fabs(along);
        chitin = smooth(0.02f, 0.12f, end - 0.1f);
        return std::min((half - std::fabs(across)) / half, end / 0.3f);
    }
    case PLATE: {
        // A curved plate of armour, flesh clinging underneath.
        const float e = 0.7f + tear - std::sqrt(px * px * 0.8f + py * py * 1.6f);
        chitin = smooth(-0.1f, 0.05f, -py + 0.15f + tear);
        return e / 0.7f;
    }
    case CLAW: {
        // A curved claw: a crescent from a fleshy root to a point.
        const float cx = 0.25f, cy = 0.35f;
        const float rr = std::sqrt((px - cx) * (px - cx) + (py - cy) * (py - cy));
        const float t = clamp01((std::atan2(py - cy, px - cx) + PI) / (1.5f * PI));
        const float half = 0.3f * (1.0f - t) + 0.04f;
        const float band = half - std::fabs(rr - 0.55f);
        chitin = smooth(0.15f, 0.3f, t + tear * 0.3f);
        return t > 0.0f && t < 1.0f ? band / 0.3f : -1.0f;
    }
    }
    return -1.0f;
}

}  // namespace

Image gibAtlas(int k) {
    const Palette& pal = PALETTES[k];
    Image image(ATLAS_SIZE, ATLAS_SIZE);
    const int cell = ATLAS_SIZE / ATLAS_CELLS;
    const float margin = 4.0f;  // texels kept clear at every cell edge
    const Colour blood{0.45f, 0.02f, 0.03f};
    for (int c = 0; c < ATLAS_CHUNKS; ++c) {
        const int seed = 7000 + k * 131 + c * 17;
        const int x0 = (c % ATLAS_CELLS) * cell;
        const int y0 = (c / ATLAS_CELLS) * cell;
        const float half = cell * 0.5f - margin;
        // Depth field first, so the shading can take its slope.
        std::vector<float> depth(static_cast<std::size_t>(cell) * cell);
        std::vector<float> armour(depth.size());
        for (int y = 0; y < cell; ++y) {
            for (int x = 0; x < cell; ++x) {
                const float px = (x + 0.5f - cell * 0.5f) / half;
                const float py = (y + 0.5f - cell * 0.5f) / half;
                float chitin = 0;
                float d = chunkDepth(CHUNKS[c], px, py, seed, chitin);
                if (std::max(std::fabs(px), std::fabs(py)) > 1.0f) {
                    d = -1.0f;  // never past the margin
                }
                depth[y * cell + x] = d;
                armour[y * cell + x] = chitin;
            }
        }
        auto dAt = [&](int x, int y) {
            x = std::min(cell - 1, std::max(0, x));
            y = std::min(cell - 1, std::max(0, y));
            return std::max(0.0f, depth[y * cell + x]);
        };
        for (int y = 0; y < cell; ++y) {
            for (int x = 0; x < cell; ++x) {
                const float d = depth[y * cell + x];
                const float fx = static_cast<float>(x0 + x);
                const float fy = static_cast<float>(y0 + y);
                if (d <= 0.0f) {
                    // Outside: transparent, coloured like dark blood so filtering leaves no fringe.
                    put(image, x0 + x, y0 + y, blood, 0.0f);
                    continue;
                }
                // A rounded height from the depth, lit from the top left.
                const float h = std::sqrt(std::min(1.0f, d * 2.5f));
                const float gx =
                    std::sqrt(std::min(1.0f, dAt(x + 1, y) * 2.5f)) - std::sqrt(std::min(1.0f, dAt(x - 1, y) * 2.5f));
                const float gy =
                    std::sqrt(std::min(1.0f, dAt(x, y + 1) * 2.5f)) - std::sqrt(std::min(1.0f, dAt(x, y - 1) * 2.5f));
                const float light = clamp01(0.65f + (-gx - gy) * 2.2f);
                const float chitin = armour[y * cell + x];
                const float n = fbm(fx, fy, 6, 3, seed + 1);
                Colour flesh = lerp(blood, pal.flesh, 0.25f + 0.35f * n);
                flesh = lerp(flesh, {0.75f, 0.12f, 0.12f}, 0.4f * ridgeLine(fbm(fx, fy, 9, 3, seed + 2), 0.05f));
                flesh = lerp(flesh, pal.vein, 0.5f * ridgeLine(fbm(fx + 31, fy, 14, 3, seed + 3), 0.03f));
                Colour plate = scaled(pal.chitin, 0.6f + 0.5f * fbm(fx, fy, 5, 3, seed + 4));
                plate = lerp(plate, pal.groove, 0.7f * ridgeLine(fbm(fx, fy, 20, 2, seed + 5), 0.02f));
                Colour col = lerp(flesh, plate, chitin);
                col = scaled(col, (0.35f + 0.8f * light) * (0.55f + 0.45f * h));
                // Wet highlights on the lit slopes, torn rims darker.
                const float wet = smooth(0.5f, 0.9f, light) * smooth(0.55f, 0.8f, fbm(fx, fy, 4, 2, seed + 6));
                col = plus(col, 0.4f * wet);
                col = lerp(col, scaled(blood, 0.5f), 0.6f * (1.0f - smooth(0.0f, 0.12f, d)));
                put(image, x0 + x, y0 + y, col, 1.0f);
            }
        }
    }
    // Cell 15 stays empty: zero everywhere, as the image was made.
    return image;
}

}  // namespace beastgen
