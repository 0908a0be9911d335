#include "tools/modelgen/Models.h"

#include <cmath>
#include <cstdio>

#include "tools/common/ImageFile.h"
#include "tools/common/Paint.h"
#include "tools/modelgen/MeshBuilder.h"

namespace modelgen {

namespace {

using dwek::tools::paint::Box;
using dwek::tools::paint::Canvas;
using dwek::tools::paint::hex;
using dwek::tools::paint::Rgb;
namespace paint = dwek::tools::paint;

const float PI = 3.14159265f;

// The texture rectangle of a pixel box, pulled in by one texel so that
// filtering never reaches the neighbouring region.
UvRect uv(const Box& b, int size) {
    const float s = static_cast<float>(size);
    return {(static_cast<float>(b.x0) + 1.0f) / s, (static_cast<float>(b.y0) + 1.0f) / s,
            (static_cast<float>(b.x1) - 1.0f) / s, (static_cast<float>(b.y1) - 1.0f) / s};
}

std::string tga(const Canvas& c) {
    return dwek::tools::tgaBytes(c.width(), c.height(), c.rgba());
}

std::string normalTga(const Canvas& c, float strength) {
    return dwek::tools::tgaBytes(c.width(), c.height(), c.normalMap(strength));
}

void black(Canvas& c) {
    c.each({0, 0, c.width(), c.height()}, [&](int x, int y) { c.colour(x, y) = Rgb{}; });
}

// ---- the weapon ------------------------------------------------------------

// Atlas of the weapon and of the sentry gun (512 x 512).
const Box ARMOUR{0, 0, 256, 256};
const Box PAINT{256, 0, 512, 256};
const Box RUBBER{0, 256, 256, 384};
const Box HAZARD{256, 256, 512, 384};
const Box SCREEN{0, 384, 128, 512};
const Box LENS{128, 384, 256, 512};
const Box STEEL{256, 384, 512, 512};

// The common gun-metal atlas, the paint in `paintColour`.
Canvas gunAtlas(Rgb paintColour, int seed) {
    Canvas c(512, 512);
    paint::metal(c, ARMOUR, hex(0x4a4f57), seed, 0.2f);
    paint::panels(c, ARMOUR, 64, 64, seed);
    paint::rivets(c, ARMOUR, 64, 64, 6, 2.5f);
    paint::metal(c, PAINT, hex(0x5a5f66), seed + 1, 0.1f);
    paint::coat(c, PAINT, paintColour, seed + 2, 0.22f);
    paint::panels(c, PAINT, 128, 64, seed + 3, 0.8f);
    paint::rivets(c, PAINT, 128, 64, 7, 2.5f);
    paint::grime(c, PAINT, 0.35f, seed + 4);
    paint::metal(c, RUBBER, hex(0x26282b), seed + 5, 0.0f);
    c.each(RUBBER, [&](int x, int y) {
        // Grip ribs.
        const float k = ((y - RUBBER.y0) % 8 < 3) ? 0.6f : 1.0f;
        c.colour(x, y) = c.colour(x, y) * k;
    });
    paint::metal(c, HAZARD, hex(0x303030), seed + 6, 0.0f);
    paint::stripes(c, HAZARD, hex(0xd8a820), hex(0x1c1c1c), 24, seed + 7);
    paint::screen(c, SCREEN, hex(0x40ff90), seed + 8, false);
    paint::halo(c, LENS, hex(0xfff4d0));
    paint::metal(c, STEEL, hex(0x8a9098), seed + 9, 0.05f);
    c.each(STEEL, [&](int x, int y) {
        // Machined rings along the barrel.
        const int v = y - STEEL.y0;
        const float k = (v % 16 == 0) ? 0.5f : (v % 16 == 1 ? 1.2f : 1.0f);
        c.colour(x, y) = c.colour(x, y) * k;
    });
    return c;
}

// What glows on the weapon: the ammunition display and the lamp.
Canvas gunEmit(int seed) {
    Canvas c(512, 512);
    black(c);
    paint::screen(c, SCREEN, hex(0x40ff90), seed + 8, true);
    paint::halo(c, LENS, hex(0xfff4d0));
    return c;
}

// The marine's bolter, +z forward, drawn from behind and above its left
// side: barrel axis at y 0.5 (the muzzle flare at z 3.5), the ammunition
// display on top at the back (0, 1, 0.34), the lamp on the left at
// (-0.58, 0.26, 2.8).
MeshBuilder bolter() {
    MeshBuilder m(0.18f);
    const Frame o;
    const UvRect armour = uv(ARMOUR, 512), painted = uv(PAINT, 512), rubber = uv(RUBBER, 512);
    const UvRect hazard = uv(HAZARD, 512), screen = uv(SCREEN, 512), lens = uv(LENS, 512), steel = uv(STEEL, 512);
    // Receiver, a heavy block with armour plates on its flanks.
    m.bevelBox(o, {-0.42f, 0.0f, -0.8f}, {0.42f, 0.92f, 2.1f}, 0.1f, painted, armour);
    m.bevelBox(o, {-0.5f, 0.14f, -0.45f}, {-0.4f, 0.8f, 1.75f}, 0.035f, armour, armour);
    m.bevelBox(o, {0.4f, 0.14f, -0.45f}, {0.5f, 0.8f, 1.75f}, 0.035f, armour, armour);
    // Hazard bands on the flanks and the back.
    m.box(o, {-0.52f, 0.3f, 1.3f}, {-0.5f, 0.62f, 1.65f}, hazard, UvMode::FIT, 1 | 2 | 4 | 16 | 32);
    m.box(o, {0.5f, 0.3f, 1.3f}, {0.52f, 0.62f, 1.65f}, hazard, UvMode::FIT, 1 | 2 | 4 | 8 | 16);
    m.box(o, {-0.32f, 0.2f, -0.84f}, {0.32f, 0.72f, -0.79f}, hazard, UvMode::FIT, 1 | 2 | 16);
    // A carry handle over the front of the receiver.
    m.box(o, {-0.06f, 0.92f, 1.55f}, {0.06f, 1.15f, 1.65f}, armour, UvMode::SCALED, 1);
    m.box(o, {-0.06f, 0.92f, 2.0f}, {0.06f, 1.15f, 2.1f}, armour, UvMode::SCALED, 1);
    m.bevelBox(o, {-0.09f, 1.15f, 1.5f}, {0.09f, 1.25f, 2.15f}, 0.03f, rubber, rubber);
    // Top rail with its teeth.
    m.box(o, {-0.1f, 0.92f, 0.7f}, {0.1f, 0.98f, 1.5f}, armour, UvMode::SCALED);
    for (int i = 0; i < 4; ++i) {
        const float z = 0.75f + 0.2f * static_cast<float>(i);
        m.box(o, {-0.12f, 0.98f, z}, {0.12f, 1.02f, z + 0.1f}, armour, UvMode::SCALED, 1);
    }
    // Ammunition display: a housing whose screen faces the eye, tilted back.
    {
        const Frame display = Frame::pitched({0.0f, 0.9f, 0.34f}, -0.5f);
        m.bevelBox(display, {-0.26f, -0.04f, -0.22f}, {0.26f, 0.08f, 0.22f}, 0.03f, armour, armour);
        m.quad(display.point({-0.21f, 0.081f, 0.18f}), display.point({0.21f, 0.081f, 0.18f}),
               display.point({0.21f, 0.081f, -0.18f}), display.point({-0.21f, 0.081f, -0.18f}),
               display.direction({0, 1, 0}), screen, UvMode::FIT);
    }
    // Barrel shroud, barrel and muzzle brake along y = 0.5.
    m.bevelBox(o, {-0.32f, 0.2f, 2.05f}, {0.32f, 0.8f, 3.0f}, 0.07f, armour, armour);
    for (int i = 0; i < 3; ++i) {
        // Cooling vents on the shroud's top.
        const float z = 2.15f + 0.25f * static_cast<float>(i);
        m.box(o, {-0.22f, 0.8f, z}, {0.22f, 0.82f, z + 0.12f}, hazard, UvMode::FIT, 1);
    }
    const Frame barrel = Frame::at({0.0f, 0.5f, 0.0f});
    m.tube(barrel, 2.95f, 3.25f, 0.17f, 0.17f, 16, steel, false, false, steel);
    m.tube(barrel, 3.18f, 3.45f, 0.25f, 0.22f, 16, steel, true, true, armour);
    // Ports around the muzzle brake.
    for (int k = 0; k < 6; ++k) {
        const float a = 2 * PI * static_cast<float>(k) / 6;
        const Frame port = Frame::at({0.235f * std::cos(a), 0.5f + 0.235f * std::sin(a), 3.3f});
        m.box(port, {-0.03f, -0.03f, -0.07f}, {0.03f, 0.03f, 0.07f}, armour, UvMode::SCALED);
    }
    // A fore grip under the shroud.
    m.bevelBox(Frame::pitched({0.0f, 0.2f, 2.5f}, -0.15f), {-0.11f, -0.55f, -0.12f}, {0.11f, 0.0f, 0.12f}, 0.04f,
               rubber, rubber);
    // Magazine and grip below, tilted back.
    m.bevelBox(Frame::pitched({0.0f, 0.05f, 1.0f}, 0.2f), {-0.22f, -0.75f, -0.3f}, {0.22f, 0.0f, 0.3f}, 0.05f, painted,
               armour);
    m.bevelBox(Frame::pitched({0.0f, 0.05f, -0.25f}, 0.35f), {-0.15f, -0.85f, -0.18f}, {0.15f, 0.0f, 0.18f}, 0.05f,
               rubber, rubber);
    // The lamp on the left: housing, and its lens at z 2.8.
    const Frame lamp = Frame::at({-0.58f, 0.26f, 0.0f});
    m.bevelBox(o, {-0.56f, 0.16f, 1.8f}, {-0.42f, 0.36f, 2.4f}, 0.03f, armour, armour);
    m.tube(lamp, 1.95f, 2.78f, 0.13f, 0.16f, 12, armour, true, false, armour);
    m.tube(lamp, 2.78f, 2.8f, 0.16f, 0.16f, 12, armour, false, true, lens);
    return m;
}

// ---- the helmet -------------------------------------------------------------

const Box PAD{0, 0, 256, 256};
const Box FRAME_METAL{256, 0, 512, 256};
const Box READOUT{0, 256, 256, 384};
const Box TRIM{256, 256, 512, 384};
const Box DARK{0, 384, 512, 512};

Canvas helmetAtlas(int seed) {
    Canvas c(512, 512);
    paint::metal(c, PAD, hex(0x33373c), seed, 0.1f);
    paint::panels(c, PAD, 32, 32, seed, 0.6f);
    paint::metal(c, FRAME_METAL, hex(0x59606a), seed + 1, 0.15f);
    paint::coat(c, FRAME_METAL, hex(0x2f4a6e), seed + 2, 0.18f);
    paint::panels(c, FRAME_METAL, 128, 64, seed + 3, 0.9f);
    paint::rivets(c, FRAME_METAL, 128, 64, 8, 3.0f);
    paint::metal(c, READOUT, hex(0x202225), seed + 4, 0.0f);
    paint::screen(c, {8, 264, 120, 376}, hex(0xff9030), seed + 5, false);
    paint::screen(c, {136, 264, 248, 376}, hex(0x50c0ff), seed + 6, false);
    paint::metal(c, TRIM, hex(0x3a3a3a), seed + 7, 0.0f);
    paint::stripes(c, TRIM, hex(0xc89a20), hex(0x202020), 16, seed + 8);
    paint::metal(c, DARK, hex(0x1d1f22), seed + 9, 0.3f);
    return c;
}

// The visor frame around the view, drawn at the eye: an opening of about
// 0.5 x 0.32 at z 0.3, the frame sweeping back and out to the edges of
// sight, readouts in the lower corners.
MeshBuilder helmet() {
    MeshBuilder m(0.5f);
    const UvRect pad = uv(PAD, 512), metal = uv(FRAME_METAL, 512), readout = uv(READOUT, 512);
    const UvRect trim = uv(TRIM, 512), dark = uv(DARK, 512);
    // The opening and the frame as octagons, inner at z 0.3, outer further
    // out and back.
    const int N = 8;
    auto ring = [&](float hx, float hy, float cut, float z) {
        const float px[N] = {-hx + cut, hx - cut, hx, hx, hx - cut, -hx + cut, -hx, -hx};
        const float py[N] = {hy, hy, hy - cut, -hy + cut, -hy, -hy, -hy + cut, hy - cut};
        std::vector<V3> r;
        for (int i = 0; i < N; ++i) {
            r.push_back({px[i], py[i], z});
        }
        return r;
    };
    const std::vector<V3> lip = ring(0.235f, 0.135f, 0.07f, 0.31f);
    const std::vector<V3> inner = ring(0.25f, 0.15f, 0.08f, 0.3f);
    const std::vector<V3> outer = ring(0.62f, 0.46f, 0.2f, 0.22f);
    const std::vector<V3> back = ring(0.7f, 0.55f, 0.24f, 0.0f);
    for (int i = 0; i < N; ++i) {
        const int j = (i + 1) % N;
        // Faces of the frame face the eye (towards -z and the centre).
        const V3 mid = (inner[i] + inner[j]) * 0.5f;
        const V3 towardsEye = normalised(V3{0, 0, 0} - mid);
        m.quad(lip[i], lip[j], inner[j], inner[i], towardsEye, i % 4 == 0 ? trim : dark, UvMode::FIT);
        m.quad(inner[i], inner[j], outer[j], outer[i], towardsEye, i % 2 ? metal : pad, UvMode::SCALED);
        m.quad(outer[i], outer[j], back[j], back[i], towardsEye, dark, UvMode::SCALED);
    }
    // Readouts beside the lower corners of the opening, set into the frame.
    for (int side = -1; side <= 1; side += 2) {
        const float s = static_cast<float>(side);
        const V3 a{s * 0.26f, -0.06f, 0.288f}, b{s * 0.35f, -0.06f, 0.279f};
        const V3 c{s * 0.35f, -0.15f, 0.276f}, d{s * 0.26f, -0.15f, 0.285f};
        const float mid = (readout.u0 + readout.u1) * 0.5f;
        if (side < 0) {
            m.quad(b, a, d, c, {0, 0, -1}, {readout.u0, readout.v0, mid, readout.v1}, UvMode::FIT);
        } else {
            m.quad(a, b, c, d, {0, 0, -1}, {mid, readout.v0, readout.u1, readout.v1}, UvMode::FIT);
        }
    }
    // A breathing grille under the opening.
    for (int i = 0; i < 5; ++i) {
        const float x = -0.12f + 0.06f * static_cast<float>(i);
        m.box(Frame::at({x, -0.26f, 0.27f}), {-0.018f, -0.05f, -0.01f}, {0.018f, 0.05f, 0.0f}, dark, UvMode::SCALED,
              16);
    }
    return m;
}

Canvas visorGlass(int seed) {
    Canvas c(256, 256);
    c.each({0, 0, 256, 256}, [&](int x, int y) {
        const float u = (static_cast<float>(x) + 0.5f) / 256.0f * 2 - 1;
        const float v = (static_cast<float>(y) + 0.5f) / 256.0f * 2 - 1;
        // Drawn additively: black is clear glass; a cool tint grows to the
        // rim, two soft reflections cross the upper left, scratches glint.
        const float rim = paint::smooth(0.55f, 1.0f, std::max(std::fabs(u), std::fabs(v)));
        const float d1 = std::fabs((u + v) * 0.7071f + 0.55f);
        const float d2 = std::fabs((u + v) * 0.7071f + 0.8f);
        const float streak = 0.5f * paint::clamp01(1.0f - d1 / 0.06f) + 0.3f * paint::clamp01(1.0f - d2 / 0.03f);
        const float fade = paint::clamp01(1.0f - (u - v) * 0.5f);
        const bool scratch = paint::hash(x / 3, y, seed) > 0.9985f || paint::hash(x, y / 3, seed + 1) > 0.9985f;
        const float dust = 0.04f * paint::fbm(static_cast<float>(x), static_cast<float>(y), 32, 3, seed + 2);
        Rgb colour = hex(0x1c3a48) * (rim * 0.8f + dust);
        colour = colour + hex(0x6fa8c0) * (streak * fade * 0.35f);
        if (scratch) {
            colour = colour + Rgb{0.12f, 0.14f, 0.15f};
        }
        c.colour(x, y) = colour;
    });
    return c;
}

// The visor's glass: a gently curved sheet over the opening.
MeshBuilder helmetfx() {
    MeshBuilder m;
    const int NX = 8, NY = 6;
    // The sheet bows away from the eye towards its rim and faces the eye;
    // the whole texture spans it.
    auto at = [&](int i, int j) {
        const float s = static_cast<float>(i) / NX * 2 - 1;
        const float t = static_cast<float>(j) / NY * 2 - 1;
        const V3 p{s * 0.25f, -t * 0.16f, 0.305f + 0.02f * (s * s + t * t)};
        return Vertex{p, normalised(V3{-s * 0.1f, t * 0.1f, -1.0f}), s * 0.5f + 0.5f, t * 0.5f + 0.5f};
    };
    for (int j = 0; j < NY; ++j) {
        for (int i = 0; i < NX; ++i) {
            m.triangle(at(i, j), at(i + 1, j), at(i + 1, j + 1));
            m.triangle(at(i, j), at(i + 1, j + 1), at(i, j + 1));
        }
    }
    return m;
}

// ---- the hull breach -------------------------------------------------------

const Box PLATE{0, 0, 256, 192};
const Box HOLE{0, 192, 64, 256};
const Box EDGE{64, 192, 256, 256};

Canvas breachAtlas(Rgb hull, int seed, bool emit) {
    Canvas c(256, 256);
    if (emit) {
        black(c);
        c.each(EDGE, [&](int x, int y) {
            const float v = static_cast<float>(y - EDGE.y0) / static_cast<float>(EDGE.h());
            const float flicker = 0.7f + 0.3f * paint::fbm(static_cast<float>(x), static_cast<float>(y), 12, 3, seed);
            c.colour(x, y) = hex(0xff7a20) * ((1.0f - v) * (1.0f - v) * flicker);
        });
        return c;
    }
    paint::metal(c, PLATE, hull, seed, 0.2f);
    paint::panels(c, PLATE, 64, 64, seed + 1);
    paint::rivets(c, PLATE, 64, 64, 6, 2.5f);
    c.each(PLATE, [&](int x, int y) {
        // Soot spreading from the torn edge at the top of the region.
        const float v = static_cast<float>(y) / static_cast<float>(PLATE.h());
        const float n = paint::fbm(static_cast<float>(x), static_cast<float>(y), 24, 4, seed + 2);
        const float soot = paint::clamp01(1.2f - v * 1.6f + (n - 0.5f));
        const Rgb heat = hex(0x5a2a10);
        c.colour(x, y) = paint::mix(c.colour(x, y), heat * 0.4f, soot * 0.85f);
    });
    c.each(HOLE, [&](int x, int y) { c.colour(x, y) = hex(0x050404) * (0.5f + paint::hash(x, y, seed + 3)); });
    c.each(EDGE, [&](int x, int y) {
        const float v = static_cast<float>(y - EDGE.y0) / static_cast<float>(EDGE.h());
        c.colour(x, y) = paint::mix(hex(0xd06020), hex(0x201814), paint::smooth(0.0f, 0.6f, v)) *
                         (0.8f + 0.3f * paint::hash(x, y, seed + 4));
    });
    return c;
}

// A floor plate burst upwards from below: jagged petals of hull bent up
// around a dark hole, about 8 across.
MeshBuilder breach() {
    MeshBuilder m(0.2f);
    const UvRect plate = uv(PLATE, 256), hole = uv(HOLE, 256), edge = uv(EDGE, 256);
    const int PETALS = 9;
    std::vector<V3> holeRim;
    for (int i = 0; i < PETALS; ++i) {
        const float a0 = 2 * PI * static_cast<float>(i) / PETALS;
        const float a1 = 2 * PI * static_cast<float>(i + 1) / PETALS;
        const float jag = 0.75f + 0.5f * paint::hash(i, 0, 17);
        const float lift = 0.6f + 1.1f * paint::hash(i, 1, 17);
        const float r0 = 1.2f + 0.3f * paint::hash(i, 2, 17);
        const float r1 = 1.2f + 0.3f * paint::hash(i + 1, 2, 17);
        // Base of the petal on the floor, its tip bent up and out.
        const V3 b0{r0 * std::sin(a0), 0.02f, r0 * std::cos(a0)};
        const V3 b1{r1 * std::sin(a1), 0.02f, r1 * std::cos(a1)};
        const float am = (a0 + a1) * 0.5f;
        const V3 tip{(r0 + 1.6f * jag) * std::sin(am), lift, (r0 + 1.6f * jag) * std::cos(am)};
        const V3 out = normalised(cross(b1 - b0, tip - b0));
        const V3 up = out.y < 0 ? out * -1.0f : out;
        const Vertex vb0{b0, up, edge.u0, edge.v0}, vb1{b1, up, edge.u1, edge.v0};
        const Vertex vt{tip, up, (edge.u0 + edge.u1) * 0.5f, edge.v1};
        m.triangle(vb0, vb1, vt);
        // The petal's underside, dark.
        const Vertex ub0{b0, up * -1.0f, hole.u0, hole.v0}, ub1{b1, up * -1.0f, hole.u1, hole.v0};
        const Vertex ut{tip, up * -1.0f, hole.u0, hole.v1};
        m.triangle(ub0, ut, ub1);
        // The flat plate between this petal and the outer rim.
        const float R = 4.2f;
        const V3 o0{R * std::sin(a0), 0.01f, R * std::cos(a0)}, o1{R * std::sin(a1), 0.01f, R * std::cos(a1)};
        auto pv = [&](V3 p) {
            return Vertex{p,
                          {0, 1, 0},
                          plate.u0 + (plate.u1 - plate.u0) * (p.x / (2 * R) + 0.5f),
                          plate.v0 + (plate.v1 - plate.v0) * (0.5f - p.z / (2 * R))};
        };
        m.triangle(pv(b0), pv(o0), pv(o1));
        m.triangle(pv(b0), pv(o1), pv(b1));
        holeRim.push_back({b0.x, 0.0f, b0.z});
    }
    // The hole: a dark pit going down.
    for (int i = 0; i < PETALS; ++i) {
        const V3 a = holeRim[i], b = holeRim[(i + 1) % PETALS];
        const V3 a2{a.x * 0.6f, -1.5f, a.z * 0.6f}, b2{b.x * 0.6f, -1.5f, b.z * 0.6f};
        const V3 inward = normalised(V3{0, 0, 0} - (a + b) * 0.5f);
        m.quad(a, b, b2, a2, inward, hole, UvMode::FIT);
    }
    std::vector<V3> bottom;
    for (int i = PETALS; i-- > 0;) {
        bottom.push_back({holeRim[i].x * 0.6f, -1.5f, holeRim[i].z * 0.6f});
    }
    m.fan(bottom, {0, 1, 0}, hole, 2.0f);
    return m;
}

// ---- props ------------------------------------------------------------------

// A crate side: a raised frame with a cross brace, rivets and a stencilled
// number plate; the height field makes its normal map.
Canvas crateSkin(Rgb paintColour, int seed) {
    Canvas c(256, 256);
    const Box all{0, 0, 256, 256};
    paint::metal(c, all, hex(0x6a6e72), seed, 0.15f);
    paint::coat(c, all, paintColour, seed + 1, 0.15f);
    paint::bevel(c, all, 22, 1.0f);
    paint::bevel(c, all.inset(22), 6, -0.6f);
    c.each(all.inset(28), [&](int x, int y) {
        // The cross brace from corner to corner.
        const float u = static_cast<float>(x - 28), v = static_cast<float>(y - 28);
        const float d = std::min(std::fabs(u - v), std::fabs(u + v - 199.0f)) / 1.414f;
        if (d < 9.0f) {
            const float k = d < 7.0f ? 1.12f : 0.6f;
            c.colour(x, y) = c.colour(x, y) * k;
            c.height(x, y) += d < 7.0f ? 0.8f : 0.3f;
        }
    });
    paint::rivets(c, all, 256, 256, 11, 4.0f);
    // The number plate in the upper middle, with stencil bars.
    const Box label{88, 30, 168, 58};
    c.each(label, [&](int x, int y) {
        const int lx = x - label.x0;
        const bool bar =
            (lx / 6) % 3 != 2 && y > label.y0 + 5 && y < label.y1 - 5 && paint::hash(lx / 6, 0, seed + 4) > 0.3f;
        c.colour(x, y) = bar ? hex(0x141414) : hex(0xd8d2c0) * (0.85f + 0.1f * paint::hash(x, y, seed));
        c.height(x, y) += 0.2f;
    });
    paint::grime(c, all, 0.4f, seed + 5);
    return c;
}

// A crate of 4 x 3.2 x 4 standing on its base, each side its own frame.
MeshBuilder crate() {
    MeshBuilder m;
    const UvRect all{0.004f, 0.004f, 0.996f, 0.996f};
    m.box(Frame(), {-2.0f, 0.0f, -2.0f}, {2.0f, 3.2f, 2.0f}, all, UvMode::FIT);
    return m;
}

const Box DRUM_SIDE{0, 0, 256, 192};
const Box DRUM_LID{0, 192, 64, 256};
const Box DRUM_RIM{64, 192, 256, 256};

Canvas barrelSkin(Rgb paintColour, Rgb band, int seed) {
    Canvas c(256, 256);
    paint::metal(c, {0, 0, 256, 256}, hex(0x70757a), seed, 0.1f);
    paint::coat(c, DRUM_SIDE, paintColour, seed + 1, 0.25f);
    c.each(DRUM_SIDE, [&](int x, int y) {
        // Rolling hoops and a warning band with a label.
        const int v = y - DRUM_SIDE.y0;
        if ((v > 40 && v < 48) || (v > 144 && v < 152)) {
            c.colour(x, y) = c.colour(x, y) * ((v == 41 || v == 145) ? 1.3f : 0.75f);
        }
        if (v > 70 && v < 122) {
            const bool labelBox = (x % 128) > 34 && (x % 128) < 94;
            if (labelBox) {
                const bool mark =
                    v > 82 && v < 110 && ((x % 128) / 5) % 3 != 0 && paint::hash((x % 128) / 5, 1, seed) > 0.35f;
                c.colour(x, y) = mark ? hex(0x151515) : hex(0xe0dccc) * (0.9f + 0.1f * paint::hash(x, y, seed));
            } else {
                c.colour(x, y) = paint::mix(band, c.colour(x, y), 0.15f);
            }
        }
    });
    paint::grime(c, DRUM_SIDE, 0.5f, seed + 2);
    c.each(DRUM_LID, [&](int x, int y) {
        const float u = static_cast<float>(x - DRUM_LID.x0) - 32.0f, v = static_cast<float>(y - DRUM_LID.y0) - 32.0f;
        const float r = std::sqrt(u * u + v * v);
        float k = 1.0f;
        if (std::fabs(r - 26.0f) < 1.5f || std::fabs(r - 18.0f) < 1.0f) {
            k = 0.6f;
        }
        const float bu = u - 10.0f, bv = v + 10.0f;
        if (std::sqrt(bu * bu + bv * bv) < 4.0f) {
            k = 1.4f;  // the bung
        }
        c.colour(x, y) = paint::mix(paintColour, c.colour(x, y), 0.4f) * k;
    });
    c.each(DRUM_RIM, [&](int x, int y) { c.colour(x, y) = c.colour(x, y) * 0.8f; });
    return c;
}

// A drum of radius 1.3 and height 4 with rims.
MeshBuilder barrel() {
    MeshBuilder m;
    const UvRect side = uv(DRUM_SIDE, 256), lid = uv(DRUM_LID, 256), rim = uv(DRUM_RIM, 256);
    const Frame up{{1, 0, 0}, {0, 0, -1}, {0, 1, 0}, {0, 0, 0}};
    m.tube(up, 0.15f, 3.85f, 1.3f, 1.3f, 20, side, false, false, lid);
    m.tube(up, 0.0f, 0.15f, 1.36f, 1.36f, 20, rim, true, false, lid);
    m.tube(up, 3.85f, 4.0f, 1.36f, 1.36f, 20, rim, false, false, lid);
    m.tube(up, 3.85f, 3.95f, 1.2f, 1.2f, 20, rim, false, true, lid);
    // The lid's rim from the edge in to the lid.
    m.tube(up, 4.0f, 3.95f, 1.36f, 1.2f, 20, rim, false, false, lid);
    return m;
}

const Box CASE{0, 0, 256, 160};
const Box DISPLAY{0, 160, 128, 256};
const Box KEYS{128, 160, 256, 256};

Canvas terminalSkin(Rgb body, int seed, bool emit) {
    Canvas c(256, 256);
    if (emit) {
        black(c);
        paint::screen(c, DISPLAY, hex(0x50d0ff), seed + 3, true);
        c.each(KEYS, [&](int x, int y) {
            const int kx = (x - KEYS.x0) % 16, ky = (y - KEYS.y0) % 16;
            const bool lamp = kx > 5 && kx < 10 && ky > 5 && ky < 10 &&
                              paint::hash((x - KEYS.x0) / 16, (y - KEYS.y0) / 16, seed) > 0.7f;
            c.colour(x, y) = lamp ? hex(0xffb040) : Rgb{};
        });
        return c;
    }
    paint::metal(c, CASE, body, seed, 0.2f);
    paint::panels(c, CASE, 64, 80, seed + 1);
    paint::rivets(c, CASE, 64, 80, 6, 2.5f);
    paint::stripes(c, {0, 144, 256, 160}, hex(0xd0a020), hex(0x202020), 12, seed + 2);
    paint::screen(c, DISPLAY, hex(0x50d0ff), seed + 3, false);
    paint::metal(c, KEYS, hex(0x2a2c30), seed + 4, 0.0f);
    c.each(KEYS, [&](int x, int y) {
        const int kx = (x - KEYS.x0) % 16, ky = (y - KEYS.y0) % 16;
        if (kx >= 2 && kx <= 13 && ky >= 2 && ky <= 13) {
            c.colour(x, y) = c.colour(x, y) * ((kx == 2 || ky == 2) ? 2.2f : 1.6f);
        }
        const bool lamp =
            kx > 5 && kx < 10 && ky > 5 && ky < 10 && paint::hash((x - KEYS.x0) / 16, (y - KEYS.y0) / 16, seed) > 0.7f;
        if (lamp) {
            c.colour(x, y) = hex(0xffb040);
        }
    });
    return c;
}

// A standing terminal: a pedestal, a desk with a keyboard sloping to the
// user (+z) and a tilted screen.
MeshBuilder terminal() {
    MeshBuilder m(0.2f);
    const UvRect body = uv(CASE, 256), display = uv(DISPLAY, 256), keys = uv(KEYS, 256);
    const Frame o;
    m.bevelBox(o, {-1.2f, 0.0f, -1.2f}, {1.2f, 4.2f, 0.8f}, 0.12f, body, body);
    m.bevelBox(o, {-1.6f, 4.2f, -1.4f}, {1.6f, 4.6f, 1.4f}, 0.1f, body, body);
    {
        const Frame desk = Frame::pitched({0.0f, 4.6f, 0.6f}, 0.25f);
        m.box(desk, {-1.4f, 0.0f, -0.6f}, {1.4f, 0.12f, 0.7f}, body, UvMode::SCALED, 1);
        m.quad(desk.point({-1.3f, 0.121f, -0.5f}), desk.point({1.3f, 0.121f, -0.5f}), desk.point({1.3f, 0.121f, 0.6f}),
               desk.point({-1.3f, 0.121f, 0.6f}), desk.direction({0, 1, 0}), keys, UvMode::FIT);
    }
    {
        const Frame monitor = Frame::pitched({0.0f, 5.9f, -0.8f}, -0.2f);
        m.bevelBox(monitor, {-1.5f, -1.2f, -0.4f}, {1.5f, 1.2f, 0.25f}, 0.1f, body, body);
        m.quad(monitor.point({-1.32f, 1.02f, 0.251f}), monitor.point({1.32f, 1.02f, 0.251f}),
               monitor.point({1.32f, -1.02f, 0.251f}), monitor.point({-1.32f, -1.02f, 0.251f}),
               monitor.direction({0, 0, 1}), display, UvMode::FIT);
    }
    return m;
}

const Box PIPE{0, 0, 256, 128};
const Box CLAMP{0, 128, 128, 256};
const Box VALVE{128, 128, 256, 256};

Canvas pipesSkin(Rgb pipe, int seed) {
    Canvas c(256, 256);
    paint::metal(c, PIPE, pipe, seed, 0.3f);
    c.each(PIPE, [&](int x, int y) {
        // Flanged joints along the pipe (v runs along it) and a flow arrow.
        const int v = y - PIPE.y0;
        if (v % 32 < 2) {
            c.colour(x, y) = c.colour(x, y) * (v % 32 == 0 ? 0.5f : 1.25f);
        }
        // A pale flow band with an arrow on one side of the pipe.
        const int u = x - PIPE.x0;
        if (v % 64 > 40 && v % 64 < 56 && u > 40 && u < 88) {
            const bool arrow = std::abs(u - 64) < (v % 64 - 40);
            c.colour(x, y) = arrow ? hex(0x202020) : hex(0xe8e0d0) * 0.9f;
        }
    });
    paint::metal(c, CLAMP, hex(0x3c4046), seed + 1, 0.2f);
    paint::stripes(c, CLAMP, hex(0xd0a020), hex(0x222222), 10, seed + 2);
    paint::metal(c, VALVE, hex(0x902018), seed + 3, 0.2f);
    return c;
}

// Three pipes from floor to ceiling along the wall (-z side), with clamps,
// a junction box and a red valve wheel facing +z.
MeshBuilder pipes() {
    MeshBuilder m(0.1f);
    const UvRect pipe = uv(PIPE, 256), clamp = uv(CLAMP, 256), valve = uv(VALVE, 256);
    const Frame up{{1, 0, 0}, {0, 0, -1}, {0, 1, 0}, {0, 0, 0}};
    const float xs[3] = {-1.3f, 0.0f, 1.3f};
    const float rs[3] = {0.42f, 0.55f, 0.42f};
    for (int i = 0; i < 3; ++i) {
        Frame f = up;
        f.origin = {xs[i], 0.0f, -1.2f + rs[i]};
        m.tube(f, 0.0f, 16.0f, rs[i], rs[i], 14, pipe, false, false, pipe);
        for (float y : {1.0f, 8.0f, 15.0f}) {
            m.tube(f, y, y + 0.35f, rs[i] + 0.08f, rs[i] + 0.08f, 14, clamp, true, true, clamp);
        }
    }
    // The junction box and its valve wheel at hand height.
    m.bevelBox(Frame(), {-0.7f, 5.0f, -1.2f}, {0.7f, 6.6f, 0.2f}, 0.1f, clamp, clamp);
    const Frame wheel = Frame::at({0.0f, 5.8f, 0.2f});
    m.tube(wheel, 0.0f, 0.4f, 0.12f, 0.12f, 8, valve, false, false, valve);
    for (int k = 0; k < 8; ++k) {
        const float a = 2 * PI * static_cast<float>(k) / 8;
        const float a1 = 2 * PI * static_cast<float>(k + 1) / 8;
        const Frame spoke{
            {std::cos(a), std::sin(a), 0}, {-std::sin(a), std::cos(a), 0}, {0, 0, 1}, {0.0f, 5.8f, 0.55f}};
        m.box(spoke, {0.0f, -0.04f, -0.04f}, {0.6f, 0.04f, 0.04f}, valve, UvMode::SCALED);
        const V3 p0{0.6f * std::cos(a), 5.8f + 0.6f * std::sin(a), 0.55f};
        const V3 p1{0.6f * std::cos(a1), 5.8f + 0.6f * std::sin(a1), 0.55f};
        const V3 dir = normalised(p1 - p0);
        const V3 side = normalised(cross(V3{0, 0, 1}, dir));
        const Frame rim{dir, side, {0, 0, 1}, p0};
        m.box(rim, {0.0f, -0.07f, -0.07f}, {std::sqrt(dot(p1 - p0, p1 - p0)), 0.07f, 0.07f}, valve, UvMode::SCALED);
    }
    return m;
}

const Box BOTTLE{0, 0, 256, 160};
const Box RACK{0, 160, 128, 256};
const Box TAG{128, 160, 256, 256};

Canvas canistersSkin(Rgb paintColour, Rgb shoulder, int seed) {
    Canvas c(256, 256);
    paint::metal(c, {0, 0, 256, 256}, hex(0x6a6e74), seed, 0.1f);
    paint::coat(c, BOTTLE, paintColour, seed + 1, 0.18f);
    c.each(BOTTLE, [&](int x, int y) {
        // v runs up the bottle: the shoulder band near the top, a label.
        const int v = y - BOTTLE.y0;
        if (v > 128) {
            c.colour(x, y) = paint::mix(shoulder, c.colour(x, y), 0.2f);
        }
        const int u = x % 128;
        if (v > 60 && v < 100 && u > 44 && u < 84) {
            const bool mark = v > 70 && v < 90 && (u / 4) % 3 != 0 && paint::hash(u / 4, v / 10, seed) > 0.4f;
            c.colour(x, y) = mark ? hex(0x181818) : hex(0xe4e0d2) * (0.9f + 0.1f * paint::hash(x, y, seed));
        }
    });
    paint::grime(c, BOTTLE, 0.3f, seed + 2);
    paint::metal(c, RACK, hex(0x3a3e44), seed + 3, 0.25f);
    paint::stripes(c, {0, 224, 128, 256}, hex(0xd0a020), hex(0x202020), 10, seed + 4);
    paint::metal(c, TAG, hex(0x8a9098), seed + 5, 0.05f);
    return c;
}

// Three gas bottles in a rack against the wall (-z), strapped to a back
// frame, domed with valves.
MeshBuilder canisters() {
    MeshBuilder m(0.2f);
    const UvRect bottle = uv(BOTTLE, 256), rack = uv(RACK, 256), tag = uv(TAG, 256);
    const Frame up{{1, 0, 0}, {0, 0, -1}, {0, 1, 0}, {0, 0, 0}};
    m.bevelBox(Frame(), {-1.6f, 0.0f, -0.8f}, {1.6f, 0.25f, 0.8f}, 0.05f, rack, rack);
    m.bevelBox(Frame(), {-1.6f, 0.25f, -0.8f}, {1.6f, 5.2f, -0.6f}, 0.05f, rack, rack);
    for (int i = 0; i < 3; ++i) {
        Frame f = up;
        f.origin = {-1.05f + 1.05f * static_cast<float>(i), 0.0f, 0.0f};
        m.tube(f, 0.25f, 4.0f, 0.48f, 0.48f, 16, bottle, false, false, tag);
        m.tube(f, 4.0f, 4.45f, 0.48f, 0.2f, 16, {bottle.u0, bottle.v1 - 0.02f, bottle.u1, bottle.v1}, false, false,
               tag);
        m.tube(f, 4.45f, 4.75f, 0.12f, 0.12f, 8, tag, false, true, tag);
        m.box(Frame::at({f.origin.x, 4.65f, 0.0f}), {-0.25f, -0.04f, -0.04f}, {0.25f, 0.04f, 0.04f}, tag,
              UvMode::SCALED);
    }
    // Straps across the bottles.
    for (float y : {1.2f, 3.2f}) {
        m.box(Frame(), {-1.6f, y, -0.6f}, {1.6f, y + 0.18f, 0.52f}, {0.0f, 0.875f, 0.5f, 1.0f}, UvMode::FIT);
    }
    return m;
}

// ---- the sentry gun --------------------------------------------------------

// The sentry's parts, each in its own frame: the base hangs from the
// ceiling (y 0 down to the yaw joint at -2.03), the yoke turns under it, the
// gun body tilts in the yoke about x, the barrel slides back in the body
// when it fires; its muzzle at z 1.863 in the pitch frame.
const Box S_ARMOUR = ARMOUR;
const Box S_PAINT = PAINT;

Canvas sentryAtlas(int seed) {
    Canvas c = gunAtlas(hex(0xb8a040), seed);
    // The sensor eye in the lens cell: red.
    paint::halo(c, LENS, hex(0xff3020));
    return c;
}

MeshBuilder sentryBase() {
    MeshBuilder m(0.2f);
    const UvRect armour = uv(S_ARMOUR, 512), painted = uv(S_PAINT, 512), hazard = uv(HAZARD, 512);
    const Frame down{{1, 0, 0}, {0, 0, 1}, {0, -1, 0}, {0, 0, 0}};
    m.bevelBox(Frame(), {-1.3f, -0.28f, -1.3f}, {1.3f, 0.0f, 1.3f}, 0.08f, armour, armour);
    m.tube(down, 0.28f, 1.7f, 0.42f, 0.36f, 16, painted, false, false, armour);
    m.tube(down, 1.7f, 2.0f, 0.62f, 0.62f, 16, hazard, true, true, armour);
    // Four struts from the plate to the column.
    for (int k = 0; k < 4; ++k) {
        const float a = PI * 0.25f + PI * 0.5f * static_cast<float>(k);
        const Frame strut = Frame::yawed({0.0f, -0.28f, 0.0f}, a);
        m.box(Frame::pitched(strut.point({0.0f, 0.0f, 0.55f}), 0.9f), {-0.06f, -0.5f, -0.06f}, {0.06f, 0.0f, 0.06f},
              armour, UvMode::SCALED);
    }
    return m;
}

MeshBuilder sentryYaw() {
    MeshBuilder m(0.2f);
    const UvRect armour = uv(S_ARMOUR, 512), painted = uv(S_PAINT, 512);
    const Frame down{{1, 0, 0}, {0, 0, 1}, {0, -1, 0}, {0, 0, 0}};
    m.tube(down, -0.03f, 0.3f, 0.7f, 0.66f, 20, armour, true, true, armour);
    m.bevelBox(Frame(), {-0.95f, -0.42f, -0.35f}, {0.95f, -0.25f, 0.35f}, 0.05f, painted, armour);
    for (int side = -1; side <= 1; side += 2) {
        const float x = 0.83f * static_cast<float>(side);
        m.bevelBox(Frame(), {x - 0.12f, -1.15f, -0.32f}, {x + 0.12f, -0.3f, 0.32f}, 0.05f, painted, armour);
    }
    return m;
}

MeshBuilder sentryPitch() {
    MeshBuilder m(0.2f);
    const UvRect armour = uv(S_ARMOUR, 512), painted = uv(S_PAINT, 512), hazard = uv(HAZARD, 512);
    const UvRect lens = uv(LENS, 512), steel = uv(STEEL, 512);
    m.bevelBox(Frame(), {-0.62f, -0.42f, -0.95f}, {0.62f, 0.36f, 0.85f}, 0.12f, painted, armour);
    // Front armour and a hazard band on the nose.
    m.box(Frame(), {-0.5f, -0.32f, 0.85f}, {0.5f, 0.26f, 0.95f}, hazard, UvMode::FIT, 4);
    // Trunnions into the yoke arms.
    const Frame across{{0, 0, 1}, {0, 1, 0}, {1, 0, 0}, {0, 0, 0}};
    m.tube(across, -0.72f, -0.62f, 0.22f, 0.22f, 12, steel, true, false, armour);
    m.tube(across, 0.62f, 0.72f, 0.22f, 0.22f, 12, steel, false, true, armour);
    // Sensor on top with its red eye, an ammunition drum on the left.
    m.bevelBox(Frame(), {-0.22f, 0.36f, 0.1f}, {0.22f, 0.58f, 0.7f}, 0.04f, armour, armour);
    m.tube(Frame::at({0.0f, 0.47f, 0.0f}), 0.7f, 0.74f, 0.09f, 0.09f, 10, armour, false, true, lens);
    m.tube(across, -0.95f, -0.62f, 0.34f, 0.34f, 14, painted, true, false, armour);
    return m;
}

MeshBuilder sentryBarrel() {
    MeshBuilder m(0.2f);
    const UvRect steel = uv(STEEL, 512), armour = uv(S_ARMOUR, 512);
    // In the barrel's frame: its pivot lies at (0.013085, -0.109278, 0) of
    // the pitch frame, so the muzzle at z 1.863289 matches the shots.
    const Frame o;
    m.tube(o, 0.4f, 1.3f, 0.2f, 0.18f, 14, armour, false, false, armour);
    m.tube(o, 1.3f, 1.78f, 0.11f, 0.11f, 12, steel, false, false, steel);
    m.tube(o, 1.7f, 1.863289f, 0.16f, 0.15f, 12, steel, true, true, armour);
    return m;
}

// ---- the tables -------------------------------------------------------------

struct PropDef {
    const char* name;
    const char* mesh;
    const char* emit;
    const char* local;
    std::vector<std::string> skins;
};

std::string pcpLine(const std::string& text) {
    return text + "\r\n";
}

const std::vector<std::string> locProps = {"crate", "barrel", "terminal", "pipes", "canisters"};

}  // namespace

const std::vector<std::string>& propNames() {
    return locProps;
}

std::vector<File> all() {
    std::vector<File> files;
    auto mesh = [&](const std::string& name, const MeshBuilder& m) {
        const bool bump = name.find(".bumpmesh") != std::string::npos;
        files.push_back({name, m.file(bump)});
    };
    auto texture = [&](const std::string& asset, const std::string& bytes) {
        files.push_back({asset + ".tga", bytes});
    };

    mesh("models/bolter.mesh", bolter());
    mesh("models/helmet.mesh", helmet());
    mesh("models/helmetfx.mesh", helmetfx());
    mesh("models/breach.mesh", breach());
    mesh("models/crate.bumpmesh", crate());
    mesh("models/barrel.mesh", barrel());
    mesh("models/terminal.mesh", terminal());
    mesh("models/pipes.mesh", pipes());
    mesh("models/canisters.mesh", canisters());
    mesh("models/sentry_base.mesh", sentryBase());
    mesh("models/sentry_yaw.mesh", sentryYaw());
    mesh("models/sentry_pitch.mesh", sentryPitch());
    mesh("models/sentry_barrel.mesh", sentryBarrel());

    texture("models/bolter_albedo", tga(gunAtlas(hex(0x55603a), 11)));
    texture("models/bolter_albedo_b", tga(gunAtlas(hex(0x6a2a22), 12)));
    texture("models/bolter_emit", tga(gunEmit(11)));
    texture("models/helmet_albedo", tga(helmetAtlas(21)));
    texture("models/helmetfx_albedo", tga(visorGlass(22)));
    texture("models/breach_albedo", tga(breachAtlas(hex(0x5c6068), 31, false)));
    texture("models/breach_albedo_b", tga(breachAtlas(hex(0x4a5a70), 32, false)));
    texture("models/breach_emit", tga(breachAtlas({}, 33, true)));
    texture("models/crate_olive", tga(crateSkin(hex(0x56603c), 41)));
    texture("models/crate_grey", tga(crateSkin(hex(0x6c7680), 42)));
    texture("models/crate_orange", tga(crateSkin(hex(0xc06a20), 43)));
    texture("models/crate_local", normalTga(crateSkin(hex(0x56603c), 41), 3.0f));
    texture("models/barrel_red", tga(barrelSkin(hex(0x9a2a20), hex(0xe0c020), 51)));
    texture("models/barrel_blue", tga(barrelSkin(hex(0x2a4a8a), hex(0xe0e0e0), 52)));
    texture("models/barrel_yellow", tga(barrelSkin(hex(0xc8a020), hex(0x202020), 53)));
    texture("models/terminal_grey", tga(terminalSkin(hex(0x6a7078), 61, false)));
    texture("models/terminal_green", tga(terminalSkin(hex(0x4a5a48), 62, false)));
    texture("models/terminal_emit", tga(terminalSkin({}, 61, true)));
    texture("models/pipes_copper", tga(pipesSkin(hex(0xa0643a), 71)));
    texture("models/pipes_steel", tga(pipesSkin(hex(0x8a9098), 72)));
    texture("models/canisters_green", tga(canistersSkin(hex(0x3a6a3a), hex(0xe0e0e0), 91)));
    texture("models/canisters_grey", tga(canistersSkin(hex(0x60666e), hex(0xb02a20), 92)));
    texture("models/j_sentry_d", tga(sentryAtlas(81)));

    const std::vector<PropDef> models = {
        {"bolter",
         "models/bolter.mesh",
         "models/bolter_emit",
         nullptr,
         {"models/bolter_albedo", "models/bolter_albedo_b"}},
        {"helmet", "models/helmet.mesh", nullptr, nullptr, {"models/helmet_albedo"}},
        {"helmetfx", "models/helmetfx.mesh", nullptr, nullptr, {"models/helmetfx_albedo"}},
        {"breach",
         "models/breach.mesh",
         "models/breach_emit",
         nullptr,
         {"models/breach_albedo", "models/breach_albedo_b"}},
        {"crate",
         "models/crate.bumpmesh",
         nullptr,
         "models/crate_local",
         {"models/crate_olive", "models/crate_grey", "models/crate_orange"}},
        {"barrel",
         "models/barrel.mesh",
         nullptr,
         nullptr,
         {"models/barrel_red", "models/barrel_blue", "models/barrel_yellow"}},
        {"terminal",
         "models/terminal.mesh",
         "models/terminal_emit",
         nullptr,
         {"models/terminal_grey", "models/terminal_green"}},
        {"pipes", "models/pipes.mesh", nullptr, nullptr, {"models/pipes_copper", "models/pipes_steel"}},
        {"canisters", "models/canisters.mesh", nullptr, nullptr, {"models/canisters_green", "models/canisters_grey"}},
    };
    // Property files: CR LF lines, single blanks, and no block line, name or
    // value that holds a keyword of the grammar.
    std::string table = pcpLine("{");
    for (const PropDef& d : models) {
        table += pcpLine("model {");
        table += pcpLine(std::string("string name ") + d.name);
        table += pcpLine(std::string("asset mesh ") + d.mesh);
        if (d.emit) {
            table += pcpLine(std::string("asset emit ") + d.emit);
        }
        if (d.local) {
            table += pcpLine(std::string("asset local ") + d.local);
        }
        for (const std::string& skin : d.skins) {
            table += pcpLine("skin {");
            table += pcpLine("asset albedo " + skin);
            table += pcpLine("}");
        }
        table += pcpLine("}");
    }
    table += pcpLine("}");
    files.push_back({"models/models.pcp", table});

    // The sentry: parts nest as they hang, base, yaw, pitch, barrel.
    struct SentryPart {
        const char* mesh;
        float x, y, z;
    };
    const SentryPart parts[] = {
        {"models/sentry_base.mesh", 0.0f, 0.0f, 0.0f},
        {"models/sentry_yaw.mesh", 0.0f, -2.0327301f, 0.004424f},
        {"models/sentry_pitch.mesh", 0.0f, -0.88446f, 0.020509f},
        {"models/sentry_barrel.mesh", 0.013085f, -0.109278f, 0.0f},
    };
    std::string sentry = pcpLine("{");
    for (const SentryPart& p : parts) {
        char pivot[160];
        sentry += pcpLine("part {");
        sentry += pcpLine(std::string("string mesh ") + p.mesh);
        std::snprintf(pivot, sizeof pivot, "float pivotX %.9g", static_cast<double>(p.x));
        sentry += pcpLine(pivot);
        std::snprintf(pivot, sizeof pivot, "float pivotY %.9g", static_cast<double>(p.y));
        sentry += pcpLine(pivot);
        std::snprintf(pivot, sizeof pivot, "float pivotZ %.9g", static_cast<double>(p.z));
        sentry += pcpLine(pivot);
    }
    for (std::size_t i = 0; i < sizeof parts / sizeof parts[0]; ++i) {
        sentry += pcpLine("}");
    }
    sentry += pcpLine("}");
    files.push_back({"models/j_sentry.pcp", sentry});
    return files;
}

}  // namespace modelgen
