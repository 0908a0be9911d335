#pragma once
// A blend mesh file ("nbm1") in memory: key frames of positions and normals
// over shared triangles and per-vertex records.

#include <cstdint>
#include <vector>

namespace blendmesh::native {

class Data {
public:
    // Reads and checks the whole file: counts not 0, every block within the
    // file, every index below the vertex count. False leaves it empty.
    bool read(const char* path);
    void clear();

    std::uint32_t myFrameCount = 0;
    std::uint32_t myVertexCount = 0;
    std::uint32_t myTriangleCount = 0;
    std::uint32_t myStride = 0;
    std::vector<unsigned char> myVertexData;
    std::vector<std::uint32_t> myIndices;
    // Per frame: V records of float3 position, float3 normal.
    std::vector<std::vector<float>> myFrames;
};

}  // namespace blendmesh::native
