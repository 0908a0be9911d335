#pragma once
// A CPU mesh of fixed capacity, allocated once by its owner; quads past the
// capacity are refused.

#include "dxut/soft/IMesh.h"

namespace dxut::soft {

template <class V>
class Mesh : public IMesh {
public:
    Mesh() = default;
    ~Mesh() {
        delete[] myVertices;
        delete[] myIndices;
    }
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    unsigned numVertices() const override { return myVertexCount; }
    unsigned numTriangles() const override { return myTriangleCount; }
    const unsigned* indices() const override { return myIndices; }
    const void* vertices() const override { return myVertices; }
    unsigned vertexSize() const override { return sizeof(V); }

    // Allocates the arrays; the counts start at 0.
    void allocate(unsigned vertexCapacity, unsigned triangleCapacity) {
        delete[] myVertices;
        delete[] myIndices;
        myVertices = new V[vertexCapacity]();
        myIndices = new unsigned[static_cast<std::size_t>(triangleCapacity) * 3];
        myVertexCapacity = vertexCapacity;
        myTriangleCapacity = triangleCapacity;
        clear();
    }

    void clear() {
        myVertexCount = 0;
        myTriangleCount = 0;
        myNextQuadBase = 0;
    }

    // Room for one more quad (4 vertices, 2 triangles).
    bool hasRoomForQuad() const {
        return myVertices && myVertexCount + 4 <= myVertexCapacity && myTriangleCount + 2 <= myTriangleCapacity;
    }

    V* myVertices = nullptr;
    unsigned* myIndices = nullptr;
    unsigned myVertexCount = 0;
    unsigned myPeakVertexCount = 0;
    unsigned myTriangleCount = 0;
    unsigned myPeakTriangleCount = 0;
    unsigned myNextQuadBase = 0;
    unsigned myVertexCapacity = 0;
    unsigned myTriangleCapacity = 0;
};

}  // namespace dxut::soft
