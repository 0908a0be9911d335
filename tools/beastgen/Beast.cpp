#include "tools/beastgen/Beast.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace beastgen {
namespace {

constexpr float PI = 3.14159265f;

struct Vec3 {
    float x = 0, y = 0, z = 0;
};

Vec3 operator+(Vec3 a, Vec3 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
Vec3 operator-(Vec3 a, Vec3 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
Vec3 operator*(Vec3 a, float k) {
    return {a.x * k, a.y * k, a.z * k};
}
float dot(Vec3 a, Vec3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
Vec3 cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
float length(Vec3 a) {
    return std::sqrt(dot(a, a));
}
Vec3 normalised(Vec3 a) {
    const float n = length(a);
    return n > 1e-12f ? a * (1.0f / n) : Vec3{0, 1, 0};
}

float clamp01(float v) {
    return std::min(1.0f, std::max(0.0f, v));
}
float smooth(float t) {
    t = clamp01(t);
    return t * t * (3.0f - 2.0f * t);
}

// A rectangle of the skin's uv layout (v from the top edge).
struct UvRect {
    float u0, v0, u1, v1;
};

constexpr UvRect UV_BODY = {0.0f, 0.0f, 1.0f, 0.5f};
constexpr UvRect UV_LEG = {0.0f, 0.5f, 0.5f, 0.75f};
constexpr UvRect UV_JAW = {0.5f, 0.5f, 0.75f, 0.75f};
constexpr UvRect UV_SPINE = {0.75f, 0.5f, 1.0f, 0.75f};
constexpr UvRect UV_EYE = {0.0f, 0.75f, 0.25f, 1.0f};

// One cross-section of a tube: a centre, two axes with cross(side, up)
// along the tube, the half-widths along them and an extra radius profile.
struct Ring {
    Vec3 centre, side, up;
    float rx = 0, ry = 0;
    float along = 0;  // v of the ring in the part's rectangle, 0-1
};

// One frame's geometry as it is built; the topology (uvs, triangles,
// normal keys) is the same on every frame.
struct Builder {
    std::vector<Vec3> positions;
    std::vector<float> uvs;
    std::vector<std::uint32_t> keys;  // vertices with one key share a smooth normal
    std::vector<std::uint32_t> indices;
    std::vector<Part> parts;

    std::uint32_t vertex(Vec3 p, float u, float v) {
        const std::uint32_t index = static_cast<std::uint32_t>(positions.size());
        positions.push_back(p);
        uvs.push_back(u);
        uvs.push_back(v);
        keys.push_back(index);
        return index;
    }
    void triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        indices.push_back(a);
        indices.push_back(b);
        indices.push_back(c);
    }
    void begin(const std::string& name) { parts.push_back({name, static_cast<std::uint32_t>(positions.size()), 0}); }
    void end() { parts.back().vertexCount = static_cast<std::uint32_t>(positions.size()) - parts.back().firstVertex; }

    // A closed tube through the rings, `segments` around, pointed at both
    // ends by the two tips. `shape` scales the radius by angle (0 = -up).
    template <typename Shape>
    void tube(const std::vector<Ring>& rings, int segments, const UvRect& uv, Vec3 startTip, Vec3 endTip, Shape shape) {
        const std::uint32_t first = static_cast<std::uint32_t>(positions.size());
        const int stride = segments + 1;
        for (const Ring& r : rings) {
            for (int j = 0; j <= segments; ++j) {
                const float a = 2.0f * PI * static_cast<float>(j % segments) / static_cast<float>(segments);
                const float k = shape(a, r.along);
                const Vec3 p = r.centre + r.side * (std::sin(a) * r.rx * k) + r.up * (-std::cos(a) * r.ry * k);
                const std::uint32_t index = vertex(p, uv.u0 + (uv.u1 - uv.u0) * static_cast<float>(j) / segments,
                                                   uv.v0 + (uv.v1 - uv.v0) * r.along);
                if (j == segments) {
                    keys[index] = index - segments;  // the seam shares the normal of its first vertex
                }
            }
        }
        const int n = static_cast<int>(rings.size());
        for (int i = 0; i + 1 < n; ++i) {
            for (int j = 0; j < segments; ++j) {
                const std::uint32_t a = first + i * stride + j;
                const std::uint32_t c = a + stride;
                triangle(a, a + 1, c);
                triangle(a + 1, c + 1, c);
            }
        }
        const float um = (uv.u0 + uv.u1) * 0.5f;
        const std::uint32_t s = vertex(startTip, um, uv.v0);
        for (int j = 0; j < segments; ++j) {
            triangle(s, first + j + 1, first + j);
        }
        const std::uint32_t e = vertex(endTip, um, uv.v1);
        const std::uint32_t last = first + (n - 1) * stride;
        for (int j = 0; j < segments; ++j) {
            triangle(e, last + j, last + j + 1);
        }
    }
};

// A ring frame around direction t, its up axis as near `upHint` as t allows.
void frameAlong(Vec3 t, Vec3 upHint, Vec3& side, Vec3& up) {
    t = normalised(t);
    side = normalised(cross(upHint, t));
    up = cross(t, side);
}

// --- The pose of one key frame -------------------------------------------

struct Gait {
    int first;
    int frames;
    int footfall[2];  // frames after `first` on which tripod 0 and tripod 1 come down
    float duty;       // part of the cycle a foot stays on the ground
    float stride;     // how far a planted foot travels backwards
    float lift;       // how high a swinging foot rises
    float bob;        // body rise and fall, twice a cycle
    float sway;       // sideways wave along the body
    float tailLift;   // tail beat up and down, once a cycle
    float pitch;      // body nodding, once a cycle
};

constexpr Gait WALK = {WALK_FIRST, WALK_FRAMES, {0, 20}, 0.62f, 3.6f, 1.5f, 0.14f, 0.32f, 0.15f, 0.0f};
constexpr Gait RUN = {RUN_FIRST, RUN_FRAMES, {0, 9}, 0.44f, 4.2f, 2.0f, 0.25f, 0.14f, 0.3f, 0.12f};

struct Pose {
    const Gait* gait = nullptr;  // null: the rest pose
    int frame = 0;
    float phase = 0;  // 0-1 through the cycle
    float jaw = 0.3f;
};

Pose poseOf(int frame) {
    Pose pose;
    pose.frame = frame;
    for (const Gait* g : {&WALK, &RUN}) {
        if (frame >= g->first && frame < g->first + g->frames) {
            pose.gait = g;
            pose.phase = static_cast<float>(frame - g->first) / static_cast<float>(g->frames);
            pose.jaw = g == &WALK ? 0.5f + 0.5f * std::sin(4.0f * PI * pose.phase)
                                  : 0.5f + 0.5f * std::sin(2.0f * PI * pose.phase + 1.0f);
        }
    }
    return pose;
}

// The spine's rest shape from the tail tip (t = 0) to the snout (t = 1):
// centre z and y, half-width and half-height.
struct SpineKey {
    float t, z, y, rx, ry;
};

constexpr SpineKey SPINE[] = {
    {0.00f, -2.45f, 7.10f, 0.05f, 0.05f},  // the sting, over the back
    {0.04f, -2.85f, 7.65f, 0.17f, 0.17f}, {0.09f, -3.45f, 7.50f, 0.30f, 0.28f},
    {0.14f, -3.95f, 6.65f, 0.40f, 0.38f}, {0.19f, -4.05f, 5.65f, 0.55f, 0.52f},  // the tail curling up
    {0.26f, -3.35f, 4.65f, 1.15f, 1.00f},                                        // abdomen
    {0.36f, -1.94f, 4.80f, 1.70f, 1.40f}, {0.46f, -1.08f, 4.85f, 1.52f, 1.28f},
    {0.54f, -0.46f, 4.70f, 0.88f, 0.82f},                                       // waist
    {0.62f, 0.27f, 4.75f, 1.26f, 1.02f},                                        // thorax
    {0.70f, 1.07f, 4.77f, 1.36f, 1.08f},  {0.78f, 1.89f, 4.60f, 0.92f, 0.78f},  // neck
    {0.86f, 2.61f, 4.45f, 1.06f, 0.84f},                                        // head
    {0.93f, 3.33f, 4.23f, 0.86f, 0.66f},  {1.00f, 3.96f, 3.95f, 0.10f, 0.10f},  // snout
};
constexpr int SPINE_KEYS = sizeof SPINE / sizeof SPINE[0];

float catmull(float p0, float p1, float p2, float p3, float s) {
    return 0.5f * (2.0f * p1 + (p2 - p0) * s + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * s * s +
                   (3.0f * p1 - p0 - 3.0f * p2 + p3) * s * s * s);
}

SpineKey spineRest(float t) {
    int i = 0;
    while (i + 2 < SPINE_KEYS && SPINE[i + 1].t <= t) {
        ++i;
    }
    const float s = clamp01((t - SPINE[i].t) / (SPINE[i + 1].t - SPINE[i].t));
    const SpineKey& k0 = SPINE[std::max(0, i - 1)];
    const SpineKey& k1 = SPINE[i];
    const SpineKey& k2 = SPINE[i + 1];
    const SpineKey& k3 = SPINE[std::min(SPINE_KEYS - 1, i + 2)];
    SpineKey out;
    out.t = t;
    out.z = catmull(k0.z, k1.z, k2.z, k3.z, s);
    out.y = catmull(k0.y, k1.y, k2.y, k3.y, s);
    out.rx = std::max(0.04f, catmull(k0.rx, k1.rx, k2.rx, k3.rx, s));
    out.ry = std::max(0.04f, catmull(k0.ry, k1.ry, k2.ry, k3.ry, s));
    return out;
}

// The animated spine centre at t.
Vec3 spineCentre(float t, const Pose& pose) {
    const SpineKey k = spineRest(t);
    Vec3 c{0, k.y, k.z};
    if (pose.gait) {
        const Gait& g = *pose.gait;
        const float w = 2.0f * PI * pose.phase;
        const float tail = std::max(0.0f, 0.5f - t) / 0.5f;
        const float head = std::max(0.0f, t - 0.75f) / 0.25f;
        c.x += g.sway * std::sin(w - 3.0f * t) * (0.3f + 0.9f * tail * tail + 0.5f * head);
        c.y += g.bob * std::cos(2.0f * w);
        c.y += g.tailLift * std::sin(w + 0.8f) * tail * tail;
        c.y += g.pitch * std::sin(w) * (k.z / 5.0f);
    }
    return c;
}

struct SpineFrame {
    Vec3 centre, along, side, up;
    float rx, ry;
};

SpineFrame spineFrame(float t, const Pose& pose) {
    SpineFrame f;
    f.centre = spineCentre(t, pose);
    const float e = 0.01f;
    f.along = normalised(spineCentre(std::min(1.0f, t + e), pose) - spineCentre(std::max(0.0f, t - e), pose));
    // The spine bends in its own plane (the tail curls up and over), so the
    // rings keep their side axis on x and the back stays on the curl's inside.
    f.side = normalised(Vec3{1, 0, 0} - f.along * f.along.x);
    f.up = cross(f.along, f.side);
    const SpineKey k = spineRest(t);
    f.rx = k.rx;
    f.ry = k.ry;
    return f;
}

// --- Body parts ----------------------------------------------------------

constexpr int BODY_RINGS = 36;
constexpr int BODY_SEGMENTS = 18;
constexpr int PLATES = 9;

void addBody(Builder& b, const Pose& pose) {
    b.begin("body");
    std::vector<Ring> rings;
    for (int i = 0; i < BODY_RINGS; ++i) {
        const float t = 0.012f + 0.976f * static_cast<float>(i) / (BODY_RINGS - 1);
        const SpineFrame f = spineFrame(t, pose);
        rings.push_back({f.centre, f.side, f.up, f.rx, f.ry, t});
    }
    const SpineFrame tail = spineFrame(0.0f, pose);
    const SpineFrame snout = spineFrame(1.0f, pose);
    b.tube(rings, BODY_SEGMENTS, UV_BODY, tail.centre - tail.along * 0.15f, snout.centre + snout.along * 0.1f,
           [](float a, float t) {
               // A flatter belly, a dorsal ridge and raised plate rims.
               const float top = std::exp(-((a - PI) * (a - PI)) / 0.3f);
               const float belly = 0.5f + 0.5f * std::cos(a);
               const float plate = std::pow(std::fabs(std::sin(PI * t * PLATES)), 0.6f);
               return (1.0f - 0.12f * belly) * (1.0f + 0.16f * top) * (0.95f + 0.07f * plate);
           });
    b.end();
}

void addEyes(Builder& b, const Pose& pose) {
    const SpineFrame h = spineFrame(0.9f, pose);
    for (int s = 0; s < 2; ++s) {
        const float sx = s == 0 ? -1.0f : 1.0f;
        b.begin(s == 0 ? "eye_l" : "eye_r");
        const Vec3 centre = h.centre + h.side * (sx * h.rx * 0.62f) + h.up * (h.ry * 0.55f) + h.along * 0.1f;
        const Vec3 axis = normalised(h.side * sx + h.along * 0.9f + h.up * 0.35f);
        Vec3 side, up;
        frameAlong(axis, h.up, side, up);
        const float r = 0.26f;
        std::vector<Ring> rings;
        for (int i = 1; i <= 5; ++i) {
            const float phi = PI * static_cast<float>(i) / 6.0f;
            rings.push_back(
                {centre - axis * (r * std::cos(phi)), side, up, r * std::sin(phi), r * std::sin(phi), i / 6.0f});
        }
        b.tube(rings, 8, UV_EYE, centre - axis * r, centre + axis * r, [](float, float) { return 1.0f; });
        b.end();
    }
}

// A smooth tube along a path of points with radii from `r0` to `r1`.
void pathTube(Builder& b, const std::vector<Vec3>& path, int rings, int segments, float r0, float r1, Vec3 upHint,
              const UvRect& uv) {
    std::vector<Ring> out;
    const int n = static_cast<int>(path.size());
    auto at = [&](float s) {
        const float f = s * (n - 1);
        const int i = std::min(n - 2, static_cast<int>(f));
        const float k = f - i;
        const Vec3& p0 = path[std::max(0, i - 1)];
        const Vec3& p1 = path[i];
        const Vec3& p2 = path[i + 1];
        const Vec3& p3 = path[std::min(n - 1, i + 2)];
        return Vec3{catmull(p0.x, p1.x, p2.x, p3.x, k), catmull(p0.y, p1.y, p2.y, p3.y, k),
                    catmull(p0.z, p1.z, p2.z, p3.z, k)};
    };
    for (int i = 0; i < rings; ++i) {
        const float s = 0.04f + 0.9f * static_cast<float>(i) / (rings - 1);
        const Vec3 t = at(std::min(1.0f, s + 0.02f)) - at(std::max(0.0f, s - 0.02f));
        Vec3 side, up;
        frameAlong(t, upHint, side, up);
        const float r = r0 + (r1 - r0) * s;
        out.push_back({at(s), side, up, r, r, s});
    }
    b.tube(out, segments, uv, path.front(), path.back(), [](float, float) { return 1.0f; });
}

void addJaws(Builder& b, const Pose& pose) {
    const SpineFrame h = spineFrame(0.95f, pose);
    for (int s = 0; s < 2; ++s) {
        const float sx = s == 0 ? -1.0f : 1.0f;
        b.begin(s == 0 ? "jaw_l" : "jaw_r");
        const float open = 0.15f + 0.45f * pose.jaw;
        const Vec3 root = h.centre + h.side * (sx * 0.42f) - h.up * 0.3f - h.along * 0.3f;
        // Forward, out by the opening, then curling in to the tip.
        const float fw[] = {0.0f, 0.5f, 1.0f, 1.38f, 1.55f};
        const float out[] = {0.0f, 0.45f, 0.5f, 0.2f, -0.25f};
        const float down[] = {0.0f, -0.1f, -0.2f, -0.25f, -0.2f};
        std::vector<Vec3> path;
        for (int i = 0; i < 5; ++i) {
            const float lateral = out[i] + open * 0.35f * static_cast<float>(i);
            path.push_back(root + h.along * fw[i] + h.side * (sx * lateral) + h.up * down[i]);
        }
        pathTube(b, path, 9, 8, 0.27f, 0.05f, h.up, UV_JAW);
        b.end();
    }
}

// Two feelers from the top of the head, up and swept back over it, twitching.
void addFeelers(Builder& b, const Pose& pose) {
    const SpineFrame h = spineFrame(0.88f, pose);
    const float twitch = pose.gait ? std::sin(2.0f * PI * pose.phase * 2.0f) : 0.0f;
    for (int s = 0; s < 2; ++s) {
        const float sx = s == 0 ? -1.0f : 1.0f;
        b.begin(s == 0 ? "feeler_l" : "feeler_r");
        const Vec3 root = h.centre + h.side * (sx * h.rx * 0.35f) + h.up * (h.ry * 0.8f);
        const float fw[] = {0.0f, 0.55f, 0.75f, 0.45f, -0.2f, -0.9f};
        const float rise[] = {0.0f, 0.6f, 1.3f, 1.95f, 2.4f, 2.6f};
        const float out[] = {0.0f, 0.25f, 0.55f, 0.9f, 1.2f, 1.45f};
        std::vector<Vec3> path;
        for (int i = 0; i < 6; ++i) {
            const float k = static_cast<float>(i) / 5.0f;
            path.push_back(root + h.along * (fw[i] + 0.25f * twitch * sx * k) + h.up * rise[i] +
                           h.side * (sx * out[i]));
        }
        pathTube(b, path, 8, 6, 0.11f, 0.03f, h.side, UV_JAW);
        b.end();
    }
}

constexpr float SPINE_AT[] = {0.27f, 0.33f, 0.39f, 0.45f, 0.51f, 0.63f, 0.71f};

void addDorsalSpines(Builder& b, const Pose& pose) {
    int n = 0;
    for (float t : SPINE_AT) {
        const SpineFrame f = spineFrame(t, pose);
        b.begin("spine_" + std::to_string(n++));
        const Vec3 base = f.centre + f.up * (f.ry * 1.0f);
        const Vec3 dir = normalised(f.up - f.along * 0.7f);
        const float len = 0.45f + 0.55f * f.ry;
        Vec3 side, up;
        frameAlong(dir, f.along, side, up);
        std::vector<Ring> rings;
        const float radii[] = {0.26f, 0.15f, 0.06f};
        for (int i = 0; i < 3; ++i) {
            const float s = static_cast<float>(i) / 3.0f;
            rings.push_back({base + dir * (len * s), side, up, radii[i], radii[i], 0.1f + 0.3f * i});
        }
        b.tube(rings, 6, UV_SPINE, base - dir * 0.2f, base + dir * len, [](float, float) { return 1.0f; });
        b.end();
    }
}

// --- Legs ----------------------------------------------------------------

struct LegRest {
    float hipAt;  // spine t of the hip
    float splay;  // forward tilt of the hip's outward direction
    float footX;  // neutral foot, distance out from the middle
    float footZ;  // neutral foot, along the body
};

constexpr LegRest LEGS[3] = {
    {0.74f, 0.7f, 3.4f, 3.0f},
    {0.67f, 0.1f, 3.9f, 0.8f},
    {0.60f, -0.6f, 3.6f, -2.2f},
};
constexpr float FEMUR = 3.3f;
constexpr float TIBIA = 5.4f;

}  // namespace

int tripodOf(int leg, bool left) {
    return (leg % 2 == 0) == left ? 0 : 1;
}

namespace {

// Where a foot is on this frame: planted and sliding back, or swinging
// forward in an arc; exactly on the ground from its footfall frame on.
Vec3 footOf(int leg, bool left, const Pose& pose) {
    const float sx = left ? -1.0f : 1.0f;
    const LegRest& rest = LEGS[leg];
    Vec3 foot{sx * rest.footX, 0.0f, rest.footZ};
    if (!pose.gait) {
        return foot;
    }
    const Gait& g = *pose.gait;
    const int since = ((pose.frame - g.first - g.footfall[tripodOf(leg, left)]) % g.frames + g.frames) % g.frames;
    const float q = static_cast<float>(since) / static_cast<float>(g.frames);
    if (q < g.duty) {
        foot.z += g.stride * (0.5f - q / g.duty);
    } else {
        const float s = (q - g.duty) / (1.0f - g.duty);
        foot.z += g.stride * (smooth(s) - 0.5f);
        foot.y = g.lift * std::sin(PI * s);
        foot.x -= sx * 0.5f * std::sin(PI * s);
    }
    return foot;
}

void addLeg(Builder& b, int leg, bool left, const Pose& pose) {
    const float sx = left ? -1.0f : 1.0f;
    const LegRest& rest = LEGS[leg];
    b.begin(std::string(left ? "leg_l" : "leg_r") + static_cast<char>('0' + leg));
    const SpineFrame f = spineFrame(rest.hipAt, pose);
    const Vec3 out = normalised(Vec3{sx, 0.0f, rest.splay});
    const Vec3 hip = f.centre + f.side * (sx * f.rx * 0.55f) + f.up * (f.ry * 0.1f);
    const Vec3 coxa = hip + out * (f.rx * 0.55f + 0.5f) + Vec3{0, 0.35f, 0};
    const Vec3 foot = footOf(leg, left, pose);

    // Two-bone reach from the coxa to the foot, the knee bent up and out.
    const Vec3 toFoot = foot - coxa;
    const float d = std::min(FEMUR + TIBIA - 0.01f, std::max(TIBIA - FEMUR + 0.01f, length(toFoot)));
    const Vec3 dir = normalised(toFoot);
    const Vec3 pole = normalised(out * 0.3f + Vec3{0, 1, 0});
    const Vec3 bend = normalised(pole - dir * dot(pole, dir));
    const float x = (FEMUR * FEMUR - TIBIA * TIBIA + d * d) / (2.0f * d);
    const float h = std::sqrt(std::max(0.0f, FEMUR * FEMUR - x * x));
    const Vec3 knee = coxa + dir * x + bend * h;
    const Vec3 ankle = knee + normalised(foot - knee) * (TIBIA - 0.35f);
    const Vec3 plane = normalised(cross(dir, bend));

    // Rings along hip - coxa - knee - ankle, thick at the hip, knobbed at the knee.
    struct Joint {
        Vec3 p;
        float r;
    };
    const Joint joints[] = {{hip, 0.42f}, {coxa, 0.38f}, {knee, 0.34f}, {ankle, 0.1f}};
    const int perBone[] = {2, 4, 7};
    // The texture's joints lie at fixed v: the coxa ends at 0.1, the knee at 0.4.
    const float alongAt[] = {0.0f, 0.1f, 0.4f, 0.97f};
    std::vector<Ring> rings;
    for (int i = 0; i < 3; ++i) {
        const Joint& a = joints[i];
        const Joint& c = joints[i + 1];
        for (int k = 0; k < perBone[i]; ++k) {
            const float s = static_cast<float>(k) / perBone[i];
            Vec3 t = c.p - a.p;
            if (k == 0 && i > 0) {
                t = normalised(t) + normalised(a.p - joints[i - 1].p);  // the joint's ring halves the bend
            }
            Vec3 side, up;
            frameAlong(t, plane, side, up);
            float r = a.r + (c.r - a.r) * s;
            if (i == 1) {
                r *= 1.0f - 0.18f * std::sin(PI * s);  // a waisted thigh
            } else if (i == 2) {
                r = a.r + (c.r - a.r) * std::pow(s, 0.7f);
                if (k == 0) {
                    r *= 1.2f;  // the knee knob
                }
            }
            rings.push_back({a.p + (c.p - a.p) * s, side, up, r, r, alongAt[i] + (alongAt[i + 1] - alongAt[i]) * s});
        }
    }
    Vec3 side, up;
    frameAlong(foot - knee, plane, side, up);
    rings.push_back({ankle, side, up, 0.1f, 0.1f, 0.97f});
    b.tube(rings, 8, UV_LEG, hip - out * 0.2f, foot, [](float, float) { return 1.0f; });
    b.end();
}

Builder buildFrame(int frame) {
    const Pose pose = poseOf(frame);
    Builder b;
    addBody(b, pose);
    addEyes(b, pose);
    addJaws(b, pose);
    addFeelers(b, pose);
    addDorsalSpines(b, pose);
    for (int side = 0; side < 2; ++side) {
        for (int leg = 0; leg < 3; ++leg) {
            addLeg(b, leg, side == 0, pose);
        }
    }
    return b;
}

// Positions and smooth normals: each normal is the area-weighted sum of the
// faces around every vertex of its key.
std::vector<float> frameRecords(const Builder& b) {
    std::vector<Vec3> sums(b.positions.size());
    for (std::size_t i = 0; i + 2 < b.indices.size(); i += 3) {
        const Vec3 a = b.positions[b.indices[i]];
        const Vec3 n = cross(b.positions[b.indices[i + 1]] - a, b.positions[b.indices[i + 2]] - a);
        for (int k = 0; k < 3; ++k) {
            Vec3& s = sums[b.keys[b.indices[i + k]]];
            s = s + n;
        }
    }
    std::vector<float> out;
    out.reserve(b.positions.size() * 6);
    for (std::size_t i = 0; i < b.positions.size(); ++i) {
        const Vec3 n = normalised(sums[b.keys[i]]);
        const Vec3& p = b.positions[i];
        out.insert(out.end(), {p.x, p.y, p.z, n.x, n.y, n.z});
    }
    return out;
}

void put32(std::string& s, std::uint32_t v) {
    for (int shift = 0; shift < 32; shift += 8) {
        s.push_back(static_cast<char>((v >> shift) & 0xFF));
    }
}

void putFloat(std::string& s, float f) {
    std::uint32_t v;
    std::memcpy(&v, &f, 4);
    put32(s, v);
}

}  // namespace

const Part* BeastMesh::part(const std::string& name) const {
    for (const Part& p : parts) {
        if (p.name == name) {
            return &p;
        }
    }
    return nullptr;
}

BeastMesh buildBeast() {
    BeastMesh mesh;
    for (int frame = 0; frame < FRAME_COUNT; ++frame) {
        // The unused frames between the cycles hold the rest pose.
        const Builder b = buildFrame(frame >= REST_FIRST && frame < REST_FIRST + REST_FRAMES ? -1 : frame);
        if (frame == 0) {
            mesh.uvs = b.uvs;
            mesh.indices = b.indices;
            mesh.parts = b.parts;
        }
        mesh.frames.push_back(frameRecords(b));
    }
    return mesh;
}

std::string nbm1File(const BeastMesh& mesh) {
    std::string out = "nbm1";
    put32(out, static_cast<std::uint32_t>(mesh.frames.size()));
    put32(out, mesh.vertexCount());
    put32(out, mesh.triangleCount());
    put32(out, 8);
    for (float f : mesh.uvs) {
        putFloat(out, f);
    }
    for (std::uint32_t i : mesh.indices) {
        put32(out, i);
    }
    for (const std::vector<float>& frame : mesh.frames) {
        for (float f : frame) {
            putFloat(out, f);
        }
    }
    return out;
}

}  // namespace beastgen
