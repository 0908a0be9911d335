/*
 * Turns entries of the model table into cached models and hands out draw batches for them. find()
 * looks in the cache, then in the table; _load() fetches the maps and _create() the skin names and
 * mesh. The pool owns the models, while their textures belong to the texture pool. Pointers from
 * find() are valid until clear() or the pool's end.
 */
#include "vc/render/ModelPool.h"

#include "core/Log.h"
#include "dxut/Texture.h"
#include "vc/render/TexturePool.h"

namespace dwek::vc {

namespace {

core::String joined(const char* a, const char* b) {
    core::String s;
    s.format("%s/%s", a, b);
    return s;
}

}  // namespace

ModelPool::Model::Model(const char name[256]) : myMesh(joined(name, "myMesh").text()) {}

ModelPool::~ModelPool() {
    clear();
}

ModelPool::Model* ModelPool::find(const char* name, TexturePool& textures, IDirect3DDevice9* device) {
    // An entry without a name is never meant, so "" finds nothing.
    if (!name || !*name) {
        return nullptr;
    }
    const auto it = myModels.find(core::String(name));
    if (it != myModels.end()) {
        return it->second;
    }
    // Runs only when the cache has no such model, so the linear search isn't repeated for a loaded
    // one.
    for (const pcp::Block* entry : myBlock.myChildren) {
        if (entry->getName() == name) {
            Model* model = _load(*entry, textures, device);
            if (model) {
                myModels.emplace(entry->getName(), model);
            }
            return model;
        }
    }
    return nullptr;
}

ModelPool::Model* ModelPool::_load(const pcp::Block& entry, TexturePool& textures, IDirect3DDevice9* device) {
    // Both maps are requested before the mesh is tried, so a model that fails has still asked the
    // texture pool for them.
    dxut::Texture* emit = textures.find(entry.getAsset("emit").text(), device);
    dxut::Texture* local = textures.find(entry.getAsset("local").text(), device);
    Model* model = _create(joined(SOURCE, entry.getName().text()).text(), entry, device);
    if (model) {
        model->myEmit = emit;
        model->myLocal = local;
    }
    return model;
}

ModelPool::Model* ModelPool::_create(const char name[256], const pcp::Block& entry, IDirect3DDevice9* device) {
    const core::String& mesh = entry.getAsset("mesh");
    if (mesh.isEmpty()) {
        core::String text;
        core::logMessage("ERROR: %s(): %s", "dwek::vc::ModelPool::_create", text.format("%s has no mesh", name).text());
        return nullptr;
    }
    auto* model = new Model(name);
    // Skins without an albedo are skipped, so indices can shift: if the second of three has none,
    // the third becomes index 1.
    for (const pcp::Block* skin : entry.myChildren) {
        const auto albedo = skin->myAssets.find(core::String("albedo"));
        if (albedo != skin->myAssets.end()) {
            model->myAlbedos.push_back(albedo->second);
        }
    }
    // The model isn't in the cache yet, so it must be deleted here or it would leak.
    if (!model->myMesh.init(mesh.text(), device)) {
        delete model;
        return nullptr;
    }
    return model;
}

void ModelPool::clear() {
    for (auto& entry : myModels) {
        delete entry.second;
    }
    myModels.clear();
}

// The batch borrows the mesh and textures, so it must be drawn before the pool is cleared. The
// albedo is looked up at each call, but the emit and local pointers date from loading, so their
// textures must live as long as the model.
BatchModel ModelPool::Model::batch(float heat, TexturePool& textures, IDirect3DDevice9* device) {
    BatchModel out;
    out.mesh = &myMesh;
    out.heat = heat;
    dxut::Texture* albedo = myAlbedos.empty() ? nullptr : textures.find(myAlbedos[0].text(), device);
    out.albedo = albedo ? albedo->myTexture : nullptr;
    out.emit = myEmit ? myEmit->myTexture : nullptr;
    out.local = myLocal ? myLocal->myTexture : nullptr;
    return out;
}

}  // namespace dwek::vc
