#pragma once
// Builds model meshes from boxes, prisms and tubes in the game's frame (left
// handed, y up, +z forward). Every triangle is wound so that (b - a) x (c - a)
// points out of the surface, the side the device draws as the front.

#include <cstdint>
#include <string>
#include <vector>

namespace modelgen {

struct V3 {
    float x = 0, y = 0, z = 0;
};

V3 operator+(V3 a, V3 b);
V3 operator-(V3 a, V3 b);
V3 operator*(V3 a, float k);
float dot(V3 a, V3 b);
V3 cross(V3 a, V3 b);
V3 normalised(V3 a);

// A rectangle of the model's texture, in texture coordinates (v down).
struct UvRect {
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
};

// How a face takes its part of the texture: FIT stretches the rectangle
// over the face; SCALED keeps the texel density of the builder, starting at
// the rectangle's corner and shrinking only where the face would not fit.
enum class UvMode { FIT, SCALED };

// A rigid placement of a primitive: the local axes in model space and the
// origin.
struct Frame {
    V3 x{1, 0, 0}, y{0, 1, 0}, z{0, 0, 1};
    V3 origin;

    V3 point(V3 p) const { return origin + x * p.x + y * p.y + z * p.z; }
    V3 direction(V3 d) const { return x * d.x + y * d.y + z * d.z; }
    static Frame at(V3 origin);
    // Turned about the local x axis (a positive angle tilts +z down) and
    // then placed at origin.
    static Frame pitched(V3 origin, float angle);
    // Turned about the vertical axis (a positive angle takes +z to +x).
    static Frame yawed(V3 origin, float angle);
};

struct Vertex {
    V3 position;
    V3 normal;
    float u = 0, v = 0;
};

class MeshBuilder {
public:
    // density: texture units per model unit for SCALED faces.
    explicit MeshBuilder(float density = 0.25f) : myDensity(density) {}

    // A flat quad a, b, c, d (in order around it) facing `outward`; its
    // texture corners follow the same order.
    void quad(V3 a, V3 b, V3 c, V3 d, V3 outward, const UvRect& uv, UvMode mode);
    // A box between lo and hi in the frame. Faces whose bit is set in
    // `skip` (1 -y, 2 +y, 4 -z, 8 -x, 16 +z, 32 +x) are left out; `faces`
    // gives a texture rectangle per face in that order.
    void box(const Frame& f, V3 lo, V3 hi, const UvRect faces[6], UvMode mode, unsigned skip = 0);
    void box(const Frame& f, V3 lo, V3 hi, const UvRect& all, UvMode mode, unsigned skip = 0);
    // A box whose edges along every axis are cut at 45 degrees by `bevel`.
    void bevelBox(const Frame& f, V3 lo, V3 hi, float bevel, const UvRect& sides, const UvRect& edges);
    // A tube along the frame's z axis from z0 to z1, radius r0 at z0 and r1
    // at z1, smooth-shaded, u around it and v along it; caps when asked.
    void tube(const Frame& f, float z0, float z1, float r0, float r1, int segments, const UvRect& side, bool capStart,
              bool capEnd, const UvRect& cap);
    // A flat polygon (a fan around its first point) facing `outward`; the
    // texture is the frame's x, y plane mapped into the rectangle over
    // [-extent, extent].
    void fan(const std::vector<V3>& points, V3 outward, const UvRect& uv, float extent);
    // A triangle with explicit normals and texture coordinates.
    void triangle(const Vertex& a, const Vertex& b, const Vertex& c);

    const std::vector<Vertex>& vertices() const { return myVertices; }
    const std::vector<std::uint32_t>& indices() const { return myIndices; }

    // The mesh file: 32-byte vertices (position, normal, uv) or, with bump,
    // 56-byte ones with a tangent and binormal along u and v.
    std::string file(bool bump) const;

private:
    std::uint32_t _add(const Vertex& v);
    float myDensity;
    std::vector<Vertex> myVertices;
    std::vector<std::uint32_t> myIndices;
};

}  // namespace modelgen
