#pragma once
// A model's GPU mesh loaded from a mesh file, with the bounding sphere of its
// vertices. Paths containing ".bumpmesh" hold 56-byte bump vertices whose
// tangent frame is recomputed on upload; other paths hold 32-byte vertices of
// position, normal and texture coordinate.
//
// The file: u32 vertex count V, u32 vertex size S, u32 triangle count T, then
// V * S vertex bytes and T * 3 u32 indices, little-endian, without gaps.

#include "core/Vec3f.h"
#include "dxut/HardMesh.h"
#include "fs/IRead.h"
#include "fs/MeshData.h"

namespace dwek::vc {

class XHardMesh : public dxut::HardMesh {
public:
    static constexpr unsigned BUMP_VERTEX_SIZE = 56;
    static constexpr unsigned PLAIN_VERTEX_SIZE = 32;

    explicit XHardMesh(const char name[256]);

    // Loads and uploads the file; false after one ERROR line when it is
    // missing, malformed or cannot be uploaded (the bounds then stay).
    bool init(const char* path, IDirect3DDevice9* device);

    // Reads a whole mesh file into `data`, checking it against the file's
    // size and its own counts. Null on success, otherwise what is wrong.
    static const char* _read(fs::IRead& read, fs::MeshData& data);

    core::Vec3f myCenter;
    float myRadius = 0.0f;

private:
    void _bounds(const fs::MeshData& data);
    void _log(const char* path, const fs::MeshData& data) const;
};

}  // namespace dwek::vc
