#pragma once
// A growable CPU mesh of vertex type V. Emptying sets both counts to 0 and
// keeps the storage.

#include "dxut/soft/GrowBuffer.h"
#include "dxut/soft/IMesh.h"

namespace dxut {
struct Device;
class Texture;
}  // namespace dxut

namespace dxut::soft {

enum class BlendMode : int;
struct DrawState;

template <class V>
class Mesh2 : public IMesh {
public:
    unsigned numVertices() const override { return myVertices.myCount; }
    unsigned numTriangles() const override { return myIndices.myCount / 3; }
    const unsigned* indices() const override { return myIndices.myData; }
    const void* vertices() const override { return myVertices.myData; }
    unsigned vertexSize() const override { return sizeof(V); }
    virtual ~Mesh2() = default;

    void clear() {
        myVertices.myCount = 0;
        myIndices.myCount = 0;
    }

    // Two triangles (0, 1, 2) and (0, 2, 3) over four new vertices, which
    // the caller fills.
    V* addQuad() {
        const unsigned b = myVertices.myCount;
        unsigned* i = myIndices.alloc(6);
        i[0] = b;
        i[1] = b + 1;
        i[2] = b + 2;
        i[3] = b;
        i[4] = b + 2;
        i[5] = b + 3;
        return myVertices.alloc(4);
    }

    // The 2D draw of pre-transformed batches (prelit2 only).
    void present(BlendMode mode, Texture* texture, Device& device);
    void _present(const DrawState& state, Device& device);

    GrowBuffer<V> myVertices;
    GrowBuffer<unsigned> myIndices;
};

}  // namespace dxut::soft
