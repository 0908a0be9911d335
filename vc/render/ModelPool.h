#pragma once
// The per-mission cache of models described in the model table: each entry
// names a mesh file, optional emissive and normal-map textures and its
// albedo skins. A model is built on first use; one whose mesh fails is not
// kept, so the next find tries again.

#include <map>
#include <vector>

#include "core/String.h"
#include "pcp/Block.h"
#include "platform/d3d9/D3D9.h"
#include "vc/render/BatchModel.h"
#include "vc/render/XHardMesh.h"

namespace dxut {
class Texture;
}

namespace dwek::vc {

class TexturePool;

class ModelPool {
public:
    // The model table every pool reads.
    static constexpr const char* SOURCE = "models/models.pcp";

    struct Model {
        explicit Model(const char name[256]);

        // Skin asset names in table order; users fetch the one they choose
        // from the texture pool.
        std::vector<core::String> myAlbedos;
        // Owned by the texture pool; null when the entry has none.
        dxut::Texture* myEmit = nullptr;
        dxut::Texture* myLocal = nullptr;
        XHardMesh myMesh;

        // A draw of the model at that heat with its first skin (none without
        // skins) and its emit and local maps.
        BatchModel batch(float heat, TexturePool& textures, IDirect3DDevice9* device);
    };

    ModelPool() = default;
    ~ModelPool();
    ModelPool(const ModelPool&) = delete;
    ModelPool& operator=(const ModelPool&) = delete;

    // The model of the first table entry with that name, built on first use;
    // null for a null or empty name, when there is no such entry, or when
    // its mesh does not load.
    Model* find(const char* name, TexturePool& textures, IDirect3DDevice9* device);
    // Deletes every cached model; the table stays loaded.
    void clear();

    pcp::Block myBlock;
    std::map<core::String, Model*> myModels;

private:
    Model* _load(const pcp::Block& entry, TexturePool& textures, IDirect3DDevice9* device);
    Model* _create(const char name[256], const pcp::Block& entry, IDirect3DDevice9* device);
};

}  // namespace dwek::vc
