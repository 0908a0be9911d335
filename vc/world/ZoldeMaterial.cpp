/*
 * Pairs the pooled textures of a material with a GPU mesh of its own. Materials are meant to come
 * from create, which either returns one with a usable mesh, owned by the caller, or deletes the
 * attempt and returns null. The textures are only pointed to and are not released here.
 */
#include "vc/world/ZoldeMaterial.h"

#include <cstdio>

#include "core/Log.h"
#include "dxut/Texture.h"
#include "vc/world/ZoldeMesh.h"

namespace dwek::vc {

namespace {

// "%s/%s" of two names in the 256 characters every resource name has, cut
// when longer; the unused characters are zero.
struct JoinedName {
    JoinedName(const char* a, const char* b) {
        // snprintf returns the length it wanted, so a cut name is accepted and only a negative
        // result, an encoding error, empties the text.
        const int length = std::snprintf(text, sizeof text, "%s/%s", a, b);
        if (length < 0)
            text[0] = '\0';
    }
    char text[256] = {};
};

// A copy of a name in 256 characters.
struct CopiedName {
    explicit CopiedName(const char* name) { std::snprintf(text, sizeof text, "%s", name ? name : ""); }
    char text[256] = {};
};

}  // namespace

// The base is constructed first, so its name is ready when the mesh name is joined from it. It
// must be qualified, because the myName member hides it.
ZoldeMaterial::ZoldeMaterial(const char* name, const char* context, dxut::Texture* albedo, dxut::Texture* emit,
                             dxut::Texture* local)
    : D3DResource(CopiedName(context).text),
      myName(name ? name : ""),
      myAlbedo(albedo),
      myEmit(emit),
      myLocal(local),
      myMesh(JoinedName(D3DResource::myName, "myMesh").text) {}

ZoldeMaterial::~ZoldeMaterial() {
    myMesh.onDestroyDevice();
}

ZoldeMaterial* ZoldeMaterial::create(const char* name, const char* context, dxut::Texture* albedo, dxut::Texture* emit,
                                     dxut::Texture* local, const dxut::soft::Mesh2<BumpVertex>& mesh,
                                     IDirect3DDevice9* device) {
    auto* material = new ZoldeMaterial(name, context, albedo, emit, local);
    // A mesh without a whole triangle would leave the GPU mesh empty.
    if (mesh.numVertices() > 0 && mesh.numTriangles() > 0 &&
        material->myMesh.init(mesh, BumpVertex::DECLARATION, dxut::HardMesh::FLAG_OPTIMIZE, device) &&
        material->myMesh.myMesh) {
        return material;
    }
    // The destructor also releases whatever a failed build left in the mesh.
    delete material;
    return nullptr;
}

void ZoldeMaterial::log(const ZoldeMesh& mesh) {
    for (const auto& material : mesh.myMaterials) {
        ID3DXMesh* hard = material->myMesh.myMesh;
        core::String line;
        // A material whose mesh was not built is logged with zero counts.
        line.format("tris %u, verts %u (%s)", hard ? unsigned(hard->GetNumFaces()) : 0u,
                    hard ? unsigned(hard->GetNumVertices()) : 0u,
                    material->myAlbedo ? material->myAlbedo->myAsset.text() : "");
        core::logMessage("%s(): %s", "dwek::vc::ZoldeMaterial::log", line.text());
    }
}

}  // namespace dwek::vc
