#pragma once
// The read interface every CPU mesh shares: vertices of one layout and 32-bit
// triangle indices.

namespace dxut::soft {

class IMesh {
public:
    virtual unsigned numVertices() const = 0;
    virtual unsigned numTriangles() const = 0;
    // Three vertex indices per triangle.
    virtual const unsigned* indices() const = 0;
    virtual const void* vertices() const = 0;
    virtual unsigned vertexSize() const = 0;

protected:
    ~IMesh() = default;
};

}  // namespace dxut::soft
