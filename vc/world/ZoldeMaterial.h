#pragma once
// One drawable material of a group of level geometry: its textures (owned by
// the texture pool) and the GPU mesh of its faces.

#include "core/String.h"
#include "dxut/D3DResource.h"
#include "dxut/HardMesh.h"
#include "dxut/soft/Mesh2.h"
#include "vc/world/BumpVertex.h"

namespace dxut {
class Texture;
}

namespace dwek::vc {

class ZoldeMesh;

class ZoldeMaterial : public dxut::D3DResource {
public:
    // Registered under the context name; the mesh is "<context>/myMesh" and
    // stays empty until built.
    ZoldeMaterial(const char* name, const char* context, dxut::Texture* albedo, dxut::Texture* emit,
                  dxut::Texture* local);
    ~ZoldeMaterial() override;

    // A material with its GPU mesh built from the faces; null for a mesh
    // without faces or a failed build.
    static ZoldeMaterial* create(const char* name, const char* context, dxut::Texture* albedo, dxut::Texture* emit,
                                 dxut::Texture* local, const dxut::soft::Mesh2<BumpVertex>& mesh,
                                 IDirect3DDevice9* device);
    // One line per material: triangles, vertices and the albedo asset.
    static void log(const ZoldeMesh& mesh);

    // The material's own name; the resource name stays D3DResource::myName.
    core::String myName;
    dxut::Texture* myAlbedo;
    dxut::Texture* myEmit;
    dxut::Texture* myLocal;
    dxut::HardMesh myMesh;
};

}  // namespace dwek::vc
