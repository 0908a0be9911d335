/*
 * Turns the CPU meshes of one geometry group into drawable materials, looking up their textures by
 * the names each material definition holds. Entries that cannot be drawn are skipped, so positions
 * in myMaterials need not match those in the list.
 */
#include "vc/world/ZoldeMesh.h"

#include <cstdio>

#include "dxut/Texture.h"
#include "vc/anvil/MeshList.h"
#include "vc/render/TexturePool.h"
#include "zolde/world/Material.h"

namespace dwek::vc {

void ZoldeMesh::init(const anvil::MeshList& list, TexturePool& pool, IDirect3DDevice9* device) {
    for (const auto& entry : list.myMeshes) {
        const zolde::world::Material* material = entry->myMaterial;
        if (!material)
            continue;
        // The pool reports a texture it cannot load; the material is dropped.
        const char* albedoName = material->get("myAlbedo");
        dxut::Texture* albedo = pool.find(albedoName, device);
        if (!albedo)
            continue;
        // Only the albedo is required; a null emit or local texture is stored as it is.
        dxut::Texture* emit = pool.find(material->get("myEmit"), device);
        dxut::Texture* local = pool.find(material->get("myLocal"), device);
        char context[256] = {};
        if (std::snprintf(context, sizeof context, "%s/%s", "dwek::vc::ZoldeMesh::init", albedoName) < 0)
            continue;
        ZoldeMaterial* made =
            ZoldeMaterial::create(material->get("myName"), context, albedo, emit, local, entry->myMesh, device);
        // The unique_ptr in the list takes ownership.
        if (made)
            myMaterials.emplace_back(made);
    }
}

}  // namespace dwek::vc
