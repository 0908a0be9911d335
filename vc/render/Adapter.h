#pragma once
// Shows a mesh file's record to the hard-mesh builder. Owns nothing: the
// record must outlive it.

#include "dxut/soft/IMesh.h"
#include "fs/MeshData.h"

namespace dwek::vc {

class Adapter : public dxut::soft::IMesh {
public:
    explicit Adapter(const fs::MeshData& data) : myData(data) {}

    unsigned numVertices() const override { return myData.myNumVertices; }
    unsigned numTriangles() const override { return myData.myNumTriangles; }
    const unsigned* indices() const override { return myData.myIndices; }
    const void* vertices() const override { return myData.myVertices; }
    unsigned vertexSize() const override { return myData.myVertexSize; }

private:
    const fs::MeshData& myData;
};

}  // namespace dwek::vc
