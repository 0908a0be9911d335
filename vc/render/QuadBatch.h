#pragma once
// A textured batch of screen quads (x and y in back-buffer pixels) drawn with
// one 2D draw mode. The owner adds quads each frame, draws myMesh with myMode
// and myTexture through the 2D batch draw, and empties the mesh.

#include "core/Vec2f.h"
#include "dxut/Texture.h"
#include "dxut/soft/BlendMode.h"
#include "dxut/vf/prelit2.h"

namespace dwek::vc {

class QuadBatch {
public:
    // The texture takes the name and the asset; it loads with the device.
    QuadBatch(const char name[256], const char* asset);
    QuadBatch(const QuadBatch&) = delete;
    QuadBatch& operator=(const QuadBatch&) = delete;

    // A square of the whole texture around the centre. A rotation is (sine,
    // cosine) and turns (x, y) into (c x + s y, c y - s x); the second one,
    // when given, is applied after the first.
    void addRotatedQuad(float size, const core::Vec2f& centre, const float rotation[2], const float* secondRotation,
                        D3DCOLOR colour);
    // A size.x by size.y quad of the UV rectangle {uMin, vMin, uMax, vMax}
    // around the centre, turned by the rotation when one is given.
    void addQuad(const core::Vec2f& centre, const core::Vec2f& size, const float* rotation, D3DCOLOR colour,
                 const float uv[4]);
    // addQuad without rotation, around the position.
    void addIcon(const core::Vec2f& position, const core::Vec2f& size, const float uv[4], D3DCOLOR colour);

    dxut::vf::prelit2::Mesh2 myMesh;
    dxut::soft::BlendMode myMode = dxut::soft::BlendMode::ALPHA;
    dxut::Texture myTexture;

private:
    // One quad of four corners with their UVs, each turned by the rotations
    // given (null skips one) and moved by the offset; z and rhw stay as the
    // storage holds them.
    void _add(const core::Vec2f corners[4], const core::Vec2f uvs[4], const float* first, const float* second,
              const core::Vec2f& offset, D3DCOLOR colour);
};

}  // namespace dwek::vc
