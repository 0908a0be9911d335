#pragma once

#include <cstdint>

namespace fs {

// What a mesh-file reader fills: the vertices as raw bytes and 32-bit
// indices, three per triangle.
struct MeshData {
    MeshData() = default;
    ~MeshData() {
        delete[] myVertices;
        delete[] myIndices;
    }
    MeshData(const MeshData&) = delete;
    MeshData& operator=(const MeshData&) = delete;

    std::uint32_t myNumVertices = 0;
    std::uint32_t myVertexSize = 0;
    std::uint32_t myNumTriangles = 0;
    std::uint8_t* myVertices = nullptr;
    std::uint32_t* myIndices = nullptr;
};

}  // namespace fs
