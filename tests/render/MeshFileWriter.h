#pragma once
// Builds mesh files in memory for the model tests: a header of vertex count,
// vertex size and triangle count, the vertices, then the indices.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace rendertest {

struct MeshPoint {
    float x, y, z;
};

inline void appendU32(std::string& b, std::uint32_t v) {
    b.append(reinterpret_cast<const char*>(&v), sizeof v);
}

// Vertices of `stride` bytes (at least 12): the position first, every other
// float set to `fill`.
inline std::string meshFile(const std::vector<MeshPoint>& points, std::uint32_t stride,
                            const std::vector<std::uint32_t>& indices, float fill = 0.0f) {
    std::string b;
    appendU32(b, static_cast<std::uint32_t>(points.size()));
    appendU32(b, stride);
    appendU32(b, static_cast<std::uint32_t>(indices.size() / 3));
    for (const MeshPoint& p : points) {
        std::vector<float> v(stride / 4, fill);
        v[0] = p.x;
        v[1] = p.y;
        v[2] = p.z;
        b.append(reinterpret_cast<const char*>(v.data()), stride);
    }
    for (std::uint32_t i : indices) {
        appendU32(b, i);
    }
    return b;
}

// A header alone, with whatever counts it is given.
inline std::string meshHeader(std::uint32_t vertices, std::uint32_t stride, std::uint32_t triangles) {
    std::string b;
    appendU32(b, vertices);
    appendU32(b, stride);
    appendU32(b, triangles);
    return b;
}

}  // namespace rendertest
