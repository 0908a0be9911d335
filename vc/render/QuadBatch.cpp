/*
 * Builds textured screen quads in a mesh that the owner draws and empties. The public methods lay
 * out corners around the origin with matching UVs, and _add() turns them, moves them into place
 * and writes the vertices.
 */
#include "vc/render/QuadBatch.h"

namespace dwek::vc {

namespace {

core::Vec2f turned(const core::Vec2f& p, const float* rotation) {
    if (!rotation) {
        return p;
    }
    // The pair must have unit length or the quad changes size. With sine 1 and cosine 0, (0, 1)
    // becomes (1, 0).
    const float s = rotation[0];
    const float c = rotation[1];
    return {c * p.x + s * p.y, c * p.y - s * p.x};
}

}  // namespace

QuadBatch::QuadBatch(const char name[256], const char* asset) : myTexture(name, asset) {}

void QuadBatch::_add(const core::Vec2f corners[4], const core::Vec2f uvs[4], const float* first, const float* second,
                     const core::Vec2f& offset, D3DCOLOR colour) {
    dxut::vf::prelit2::Vertex* v = myMesh.addQuad();
    for (int i = 0; i < 4; ++i) {
        // The offset comes last, so the quad turns about its own centre and not about the screen's
        // origin.
        const core::Vec2f p = turned(turned(corners[i], first), second) + offset;
        v[i].x = p.x;
        v[i].y = p.y;
        v[i].colour = colour;
        v[i].uv[0] = uvs[i].x;
        v[i].uv[1] = uvs[i].y;
    }
}

void QuadBatch::addRotatedQuad(float size, const core::Vec2f& centre, const float rotation[2],
                               const float* secondRotation, D3DCOLOR colour) {
    const float h = size / 2;
    // Corners and UVs are paired by index, so reordering one means reordering the other.
    const core::Vec2f corners[4] = {{-h, h}, {-h, -h}, {h, -h}, {h, h}};
    const core::Vec2f uvs[4] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
    _add(corners, uvs, rotation, secondRotation, centre, colour);
}

void QuadBatch::addQuad(const core::Vec2f& centre, const core::Vec2f& size, const float* rotation, D3DCOLOR colour,
                        const float uv[4]) {
    const float w = size.x / 2;
    const float h = size.y / 2;
    const core::Vec2f corners[4] = {{-w, h}, {-w, -h}, {w, -h}, {w, h}};
    // The first corner has the larger y, so it takes uMin with vMax: uv[0] and uv[3].
    const core::Vec2f uvs[4] = {{uv[0], uv[3]}, {uv[0], uv[1]}, {uv[2], uv[1]}, {uv[2], uv[3]}};
    _add(corners, uvs, rotation, nullptr, centre, colour);
}

void QuadBatch::addIcon(const core::Vec2f& position, const core::Vec2f& size, const float uv[4], D3DCOLOR colour) {
    addQuad(position, size, nullptr, colour, uv);
}

}  // namespace dwek::vc
