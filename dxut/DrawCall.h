#pragma once
// One recorded kind of draw: a resource, its sizes and how often it ran.

namespace dxut {

struct DrawCall {
    const char* myResourceName;
    unsigned myVertices;
    unsigned myTriangles;
    unsigned myCount;
};

}  // namespace dxut
