/*
 * Turns quads, boxes, bevelled boxes, tubes and fans into triangles that accumulate in one vertex
 * list and one index list, then serialises both as a binary mesh. Boxes and tubes work out their
 * corners in local coordinates and move them through a Frame, while quads and fans take
 * model-space points directly. All shapes end in triangle(), which alone decides the winding and
 * drops slivers. Nothing is shared between triangles, and file() relies on that when it gives each
 * triangle its own tangent and binormal. Since file() only reads the lists, it writes whatever has
 * been added up to that call.
 */
#include "tools/modelgen/MeshBuilder.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace modelgen {

V3 operator+(V3 a, V3 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
V3 operator-(V3 a, V3 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
V3 operator*(V3 a, float k) {
    return {a.x * k, a.y * k, a.z * k};
}
float dot(V3 a, V3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
V3 cross(V3 a, V3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
V3 normalised(V3 a) {
    const float l = std::sqrt(dot(a, a));
    // A zero vector comes back unchanged instead of being divided by zero, so callers can't assume
    // the result has unit length.
    return l > 0 ? a * (1.0f / l) : a;
}

Frame Frame::at(V3 origin) {
    Frame f;
    f.origin = origin;
    return f;
}

Frame Frame::pitched(V3 origin, float angle) {
    Frame f;
    f.origin = origin;
    const float c = std::cos(angle), s = std::sin(angle);
    // Only y and z turn; x keeps its default. At a quarter turn (c = 0, s = 1) local +y lands on
    // +z and local +z on -y.
    f.y = {0, c, s};
    f.z = {0, -s, c};
    return f;
}

Frame Frame::yawed(V3 origin, float angle) {
    Frame f;
    f.origin = origin;
    const float c = std::cos(angle), s = std::sin(angle);
    // At a quarter turn local +x lands on -z and local +z on +x; y stays vertical.
    f.x = {c, 0, -s};
    f.z = {s, 0, c};
    return f;
}

std::uint32_t MeshBuilder::_add(const Vertex& v) {
    myVertices.push_back(v);
    return static_cast<std::uint32_t>(myVertices.size() - 1);
}

void MeshBuilder::triangle(const Vertex& a, const Vertex& b, const Vertex& c) {
    const V3 n = cross(b.position - a.position, c.position - a.position);
    // The cross product's length is twice the area, so this drops triangles whose doubled area is
    // below 1e-7. It must run before _add(), or the dropped corners would stay in the vertex list
    // with no index using them.
    if (dot(n, n) < 1e-14f) {
        return;  // degenerate
    }
    // The summed vertex normals tell which side is outside; a winding that disagrees is reversed
    // by swapping b and c whole, so each position keeps its own normal and texture coordinates.
    // Callers may therefore list corners in either sense, or use a mirrored frame. The normals
    // must point outwards, because they settle the visible side.
    const bool flip = dot(n, a.normal + b.normal + c.normal) < 0;
    const std::uint32_t ia = _add(a);
    const std::uint32_t ib = _add(flip ? c : b);
    const std::uint32_t ic = _add(flip ? b : c);
    myIndices.insert(myIndices.end(), {ia, ib, ic});
}

void MeshBuilder::quad(V3 a, V3 b, V3 c, V3 d, V3 outward, const UvRect& uv, UvMode mode) {
    // The shading normal comes from the corners themselves; outward only picks its sign and need
    // not be exact or of unit length. If a, b and c lie on one line the normal stays zero.
    V3 n = normalised(cross(b - a, c - a));
    if (dot(n, outward) < 0) {
        n = n * -1.0f;
    }
    float u1 = uv.u1, v1 = uv.v1;
    if (mode == UvMode::SCALED) {
        const float w = std::sqrt(dot(b - a, b - a)) * myDensity;
        const float h = std::sqrt(dot(d - a, d - a)) * myDensity;
        const float rw = uv.u1 - uv.u0, rh = uv.v1 - uv.v0;
        // One factor shrinks both directions, so the texture keeps its proportions. With density
        // 0.25, a 2 by 1 face wants 0.5 by 0.25; in a 0.4 by 0.4 rectangle k becomes 0.8 and the
        // face takes 0.4 by 0.2.
        float k = 1.0f;
        if (w > rw) {
            k = std::min(k, rw / w);
        }
        if (h > rh) {
            k = std::min(k, rh / h);
        }
        u1 = uv.u0 + w * k;
        v1 = uv.v0 + h * k;
    }
    const Vertex va{a, n, uv.u0, uv.v0}, vb{b, n, u1, uv.v0}, vc{c, n, u1, v1}, vd{d, n, uv.u0, v1};
    triangle(va, vb, vc);
    triangle(va, vc, vd);
}

namespace {

// Outward normals of the box faces in builder order: -y, +y, -z, -x, +z, +x.
const V3 FACE_NORMALS[6] = {{0, -1, 0}, {0, 1, 0}, {0, 0, -1}, {-1, 0, 0}, {0, 0, 1}, {1, 0, 0}};

}  // namespace

void MeshBuilder::box(const Frame& f, V3 lo, V3 hi, const UvRect faces[6], UvMode mode, unsigned skip) {
    const V3 centre = (lo + hi) * 0.5f;
    const V3 half = (hi - lo) * 0.5f;
    for (int i = 0; i < 6; ++i) {
        // A skipped face still uses up its slot in faces, so the rectangles never shift.
        if (skip & (1u << i)) {
            continue;
        }
        const V3 n = FACE_NORMALS[i];
        // Seen from outside: up is +y on the sides, +z on top, -z below.
        const V3 up = n.y > 0 ? V3{0, 0, 1} : n.y < 0 ? V3{0, 0, -1} : V3{0, 1, 0};
        // For the -z face, up (0, 1, 0) crossed with the viewing direction (0, 0, 1) gives (1, 0,
        // 0): a viewer behind the box sees +x on the right.
        const V3 right = cross(up, n * -1.0f);
        auto extent = [&](V3 axis) {
            // The axes here are signed coordinate axes, so this picks out the half size along one
            // of them; fabs keeps it positive when right points down a negative axis.
            return std::fabs(axis.x) * half.x + std::fabs(axis.y) * half.y + std::fabs(axis.z) * half.z;
        };
        const V3 c = centre + V3{n.x * half.x, n.y * half.y, n.z * half.z};
        const V3 r = right * extent(right);
        const V3 u = up * extent(up);
        // Corners run top left, top right, bottom right, bottom left as seen from outside, which
        // puts the rectangle's v0 edge at the top of the face.
        quad(f.point(c - r + u), f.point(c + r + u), f.point(c + r - u), f.point(c - r - u), f.direction(n), faces[i],
             mode);
    }
}

void MeshBuilder::box(const Frame& f, V3 lo, V3 hi, const UvRect& all, UvMode mode, unsigned skip) {
    const UvRect faces[6] = {all, all, all, all, all, all};
    box(f, lo, hi, faces, mode, skip);
}

void MeshBuilder::bevelBox(const Frame& f, V3 lo, V3 hi, float b, const UvRect& sides, const UvRect& edges) {
    // The inner box: every face of the result is offset from it.
    const V3 il = lo + V3{b, b, b};
    const V3 ih = hi - V3{b, b, b};
    auto get = [](V3 v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; };
    auto make = [](float a, float bb, float c) { return V3{a, bb, c}; };
    // The six main faces.
    for (int axis = 0; axis < 3; ++axis) {
        for (int s = 0; s < 2; ++s) {
            const int a1 = (axis + 1) % 3, a2 = (axis + 2) % 3;
            const float fixed = s ? get(hi, axis) : get(lo, axis);
            V3 corners[4];
            // Read in pairs, p1 and p2 walk around the inset rectangle: low-low, high-low,
            // high-high, low-high. The walk is the same for both values of s, so one of the two
            // faces relies on triangle() to reverse it.
            const float p1[4] = {get(il, a1), get(ih, a1), get(ih, a1), get(il, a1)};
            const float p2[4] = {get(il, a2), get(il, a2), get(ih, a2), get(ih, a2)};
            for (int k = 0; k < 4; ++k) {
                float c[3];
                c[axis] = fixed;
                c[a1] = p1[k];
                c[a2] = p2[k];
                corners[k] = f.point(make(c[0], c[1], c[2]));
            }
            V3 n;
            float nn[3] = {0, 0, 0};
            nn[axis] = s ? 1.0f : -1.0f;
            n = f.direction(make(nn[0], nn[1], nn[2]));
            quad(corners[0], corners[1], corners[2], corners[3], n, sides, UvMode::SCALED);
        }
    }
    // The twelve edge strips, between two main faces along the third axis.
    for (int along = 0; along < 3; ++along) {
        const int a1 = (along + 1) % 3, a2 = (along + 2) % 3;
        for (int s1 = 0; s1 < 2; ++s1) {
            for (int s2 = 0; s2 < 2; ++s2) {
                float pa[3], pb[3];
                // Point on face a1 (inset on a2) and on face a2 (inset on a1).
                pa[a1] = s1 ? get(hi, a1) : get(lo, a1);
                pa[a2] = s2 ? get(ih, a2) : get(il, a2);
                pb[a1] = s1 ? get(ih, a1) : get(il, a1);
                pb[a2] = s2 ? get(hi, a2) : get(lo, a2);
                V3 q[4];
                // Out along pa and back along pb, so the four points go around the strip without
                // crossing. They coincide with corners of the two neighbouring main faces, which
                // leaves no gap.
                pa[along] = get(il, along);
                q[0] = f.point(make(pa[0], pa[1], pa[2]));
                pa[along] = get(ih, along);
                q[1] = f.point(make(pa[0], pa[1], pa[2]));
                pb[along] = get(ih, along);
                q[2] = f.point(make(pb[0], pb[1], pb[2]));
                pb[along] = get(il, along);
                q[3] = f.point(make(pb[0], pb[1], pb[2]));
                float nn[3] = {0, 0, 0};
                nn[a1] = s1 ? 1.0f : -1.0f;
                nn[a2] = s2 ? 1.0f : -1.0f;
                quad(q[0], q[1], q[2], q[3], f.direction(normalised(make(nn[0], nn[1], nn[2]))), edges, UvMode::SCALED);
            }
        }
    }
    // The eight corner triangles.
    for (int c = 0; c < 8; ++c) {
        // The bits of c choose the corner: c = 5 gives sx = 1, sy = 0, sz = 1, the corner at high
        // x, low y, high z.
        const int sx = c & 1, sy = (c >> 1) & 1, sz = (c >> 2) & 1;
        const V3 outer{sx ? hi.x : lo.x, sy ? hi.y : lo.y, sz ? hi.z : lo.z};
        const V3 inner{sx ? ih.x : il.x, sy ? ih.y : il.y, sz ? ih.z : il.z};
        // Each point is outermost on one axis and inset on the other two, so it meets a corner of
        // one main face and the ends of two edge strips.
        const V3 p0{outer.x, inner.y, inner.z}, p1{inner.x, outer.y, inner.z}, p2{inner.x, inner.y, outer.z};
        const V3 n = f.direction(normalised(V3{sx ? 1.0f : -1.0f, sy ? 1.0f : -1.0f, sz ? 1.0f : -1.0f}));
        triangle({f.point(p0), n, edges.u0, edges.v0}, {f.point(p1), n, edges.u1, edges.v0},
                 {f.point(p2), n, edges.u0, edges.v1});
    }
}

void MeshBuilder::tube(const Frame& f, float z0, float z1, float r0, float r1, int segments, const UvRect& side,
                       bool capStart, bool capEnd, const UvRect& cap) {
    const float TWO_PI = 6.2831853f;
    // The z part of the side normal before normalising. With z1 above z0, a narrowing tube leans
    // its normals towards z1: radius 0.48 to 0.2 over a height of 0.45 gives about 0.62. Equal
    // ends get purely radial normals instead of a division by zero.
    const float slope = (z1 != z0) ? (r0 - r1) / (z1 - z0) : 0.0f;
    for (int i = 0; i < segments; ++i) {
        const float t0 = TWO_PI * static_cast<float>(i) / static_cast<float>(segments);
        const float t1 = TWO_PI * static_cast<float>(i + 1) / static_cast<float>(segments);
        const float ua = side.u0 + (side.u1 - side.u0) * static_cast<float>(i) / static_cast<float>(segments);
        // The last segment ends at u1 rather than wrapping to u0, so the texture is not squeezed
        // backwards across the seam.
        const float ub = side.u0 + (side.u1 - side.u0) * static_cast<float>(i + 1) / static_cast<float>(segments);
        auto at = [&](float t, float r, float z) { return f.point(V3{r * std::cos(t), r * std::sin(t), z}); };
        // Depends on the angle alone, so neighbouring segments get matching normals on their
        // common edge and the side shades smoothly without shared vertices.
        auto normal = [&](float t) { return f.direction(normalised(V3{std::cos(t), std::sin(t), slope})); };
        const Vertex a{at(t0, r0, z0), normal(t0), ua, side.v0};
        const Vertex b{at(t1, r0, z0), normal(t1), ub, side.v0};
        const Vertex c{at(t1, r1, z1), normal(t1), ub, side.v1};
        const Vertex d{at(t0, r1, z1), normal(t0), ua, side.v1};
        triangle(a, b, c);
        triangle(a, c, d);
        const float cu = (cap.u0 + cap.u1) * 0.5f, cv = (cap.v0 + cap.v1) * 0.5f;
        const float hu = (cap.u1 - cap.u0) * 0.5f, hv = (cap.v1 - cap.v0) * 0.5f;
        auto capVertex = [&](float t, float r, float z, V3 n) {
            // Maps the cap to the ellipse inscribed in its rectangle, so the corners of the
            // rectangle are never sampled.
            return Vertex{at(t, r, z), n, cu + hu * std::cos(t), cv + hv * std::sin(t)};
        };
        if (capStart && r0 > 0) {
            const V3 n = f.direction(V3{0, 0, -1});
            triangle({f.point(V3{0, 0, z0}), n, cu, cv}, capVertex(t0, r0, z0, n), capVertex(t1, r0, z0, n));
        }
        if (capEnd && r1 > 0) {
            const V3 n = f.direction(V3{0, 0, 1});
            triangle({f.point(V3{0, 0, z1}), n, cu, cv}, capVertex(t0, r1, z1, n), capVertex(t1, r1, z1, n));
        }
    }
}

void MeshBuilder::fan(const std::vector<V3>& points, V3 outward, const UvRect& uv, float extent) {
    auto vertex = [&](V3 p) {
        // Texture coordinates come from the model-space x and z of the point. With extent 2, x
        // from -2 to 2 runs s from 0 to 1, and z from 2 to -2 runs t from 0 to 1. The extent must
        // not be zero.
        const float s = (p.x / extent) * 0.5f + 0.5f;
        const float t = 0.5f - (p.z / extent) * 0.5f;
        return Vertex{p, outward, uv.u0 + (uv.u1 - uv.u0) * s, uv.v0 + (uv.v1 - uv.v0) * t};
    };
    // Writing i + 1 < size() avoids subtracting from an unsigned size, so an empty list adds
    // nothing, as do one or two points. The polygon must be wholly visible from its first point,
    // as a convex one is.
    for (std::size_t i = 1; i + 1 < points.size(); ++i) {
        triangle(vertex(points[0]), vertex(points[i]), vertex(points[i + 1]));
    }
}

namespace {

void appendU32(std::string& s, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        // Lowest byte first whatever the host's byte order: 56 is written as 38 00 00 00 in hex.
        s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    }
}

void appendFloat(std::string& s, float f) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &f, 4);
    appendU32(s, bits);
}

void appendV3(std::string& s, V3 v) {
    appendFloat(s, v.x);
    appendFloat(s, v.y);
    appendFloat(s, v.z);
}

}  // namespace

std::string MeshBuilder::file(bool bump) const {
    std::vector<V3> tangents(myVertices.size()), binormals(myVertices.size());
    if (bump) {
        // Each triangle's direction of increasing u and v, shared by its
        // three corners (every triangle has vertices of its own).
        for (std::size_t t = 0; t + 2 < myIndices.size(); t += 3) {
            const Vertex& a = myVertices[myIndices[t]];
            const Vertex& b = myVertices[myIndices[t + 1]];
            const Vertex& c = myVertices[myIndices[t + 2]];
            const V3 e1 = b.position - a.position, e2 = c.position - a.position;
            const float du1 = b.u - a.u, dv1 = b.v - a.v, du2 = c.u - a.u, dv2 = c.v - a.v;
            // Solves e1 = du1 * T + dv1 * B and e2 = du2 * T + dv2 * B for the directions T and B.
            // The determinant's size vanishes in normalising, but its sign matters: it keeps T
            // along increasing u where the texture is mirrored. A triangle with no texture area
            // keeps the default axes.
            const float det = du1 * dv2 - du2 * dv1;
            V3 tangent{1, 0, 0}, binormal{0, 1, 0};
            if (std::fabs(det) > 1e-12f) {
                tangent = normalised((e1 * dv2 - e2 * dv1) * (1.0f / det));
                binormal = normalised((e2 * du1 - e1 * du2) * (1.0f / det));
            }
            for (int k = 0; k < 3; ++k) {
                tangents[myIndices[t + k]] = tangent;
                binormals[myIndices[t + k]] = binormal;
            }
        }
    }
    std::string s;
    // Header of three 32-bit values: vertex count, bytes per vertex, triangle count. A full box
    // with bump has 36 vertices and 12 triangles, so the result is 12 + 36 * 56 + 36 * 4 = 2172
    // bytes.
    appendU32(s, static_cast<std::uint32_t>(myVertices.size()));
    // Has to match what the loop below writes: 14 floats with tangents, 8 without.
    appendU32(s, bump ? 56u : 32u);
    appendU32(s, static_cast<std::uint32_t>(myIndices.size() / 3));
    for (std::size_t i = 0; i < myVertices.size(); ++i) {
        const Vertex& v = myVertices[i];
        appendV3(s, v.position);
        appendV3(s, v.normal);
        if (bump) {
            appendV3(s, tangents[i]);
            appendV3(s, binormals[i]);
        }
        appendFloat(s, v.u);
        appendFloat(s, v.v);
    }
    for (std::uint32_t i : myIndices) {
        appendU32(s, i);
    }
    return s;
}

}  // namespace modelgen
