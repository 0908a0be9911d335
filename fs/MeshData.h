#pragma once

#include <cstdint>

namespace fs {

class IRead;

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

    // Reads a whole mesh file (u32 vertex count, u32 vertex size, u32
    // triangle count, the vertex bytes, three u32 indices per triangle),
    // replacing what the record held. Counts larger than the file, short
    // reads and indices at or past the vertex count are refused: null on
    // success, otherwise what is wrong. The counts keep the header's values
    // whenever the header itself was read.
    const char* read(IRead& file);

    std::uint32_t myNumVertices = 0;
    std::uint32_t myVertexSize = 0;
    std::uint32_t myNumTriangles = 0;
    std::uint8_t* myVertices = nullptr;
    std::uint32_t* myIndices = nullptr;
};

}  // namespace fs
