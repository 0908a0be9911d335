#include "fs/MeshData.h"

#include "fs/IRead.h"

namespace fs {

namespace {

constexpr std::uint64_t HEADER_SIZE = 12;
constexpr std::uint64_t TRIANGLE_SIZE = 12;

}  // namespace

const char* MeshData::read(IRead& file) {
    delete[] myVertices;
    delete[] myIndices;
    myVertices = nullptr;
    myIndices = nullptr;
    myNumVertices = myVertexSize = myNumTriangles = 0;

    std::uint32_t header[3];
    for (std::uint32_t& field : header) {
        if (!file.readExact(&field, sizeof field)) {
            return "is shorter than its header";
        }
    }
    myNumVertices = header[0];
    myVertexSize = header[1];
    myNumTriangles = header[2];
    // Each block is measured against the bytes still left before anything
    // is allocated, so a corrupt header can neither wrap a sum of sizes
    // around nor ask for more memory than the file holds.
    const std::uint64_t size = file.size();
    std::uint64_t left = size > HEADER_SIZE ? size - HEADER_SIZE : 0;
    auto take = [&left](std::uint64_t count, std::uint64_t unit) {
        if (unit != 0 && count > left / unit) {
            return false;
        }
        left -= count * unit;
        return true;
    };
    if (!take(myNumVertices, myVertexSize) || !take(myNumTriangles, TRIANGLE_SIZE)) {
        return "announces more vertices or triangles than the file holds";
    }
    const std::uint64_t vertexBytes = std::uint64_t(myNumVertices) * myVertexSize;
    const std::uint64_t indexCount = std::uint64_t(myNumTriangles) * 3;
    const std::uint64_t indexBytes = indexCount * sizeof(std::uint32_t);
    myVertices = new std::uint8_t[vertexBytes];
    if (!file.readExact(myVertices, vertexBytes)) {
        return "ended inside its vertices";
    }
    myIndices = new std::uint32_t[indexCount];
    if (!file.readExact(myIndices, indexBytes)) {
        return "ended inside its triangles";
    }
    for (std::uint64_t i = 0; i < indexCount; ++i) {
        if (myIndices[i] >= myNumVertices) {
            return "has a triangle index past its vertices";
        }
    }
    return nullptr;
}

}  // namespace fs
