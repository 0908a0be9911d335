/*
 * Loads a sentry's parts from a tree of property blocks and poses them as one chain of transforms.
 * _loadPart flattens the tree into a list, and render walks that list, multiplying each part's
 * joint onto the transform of the one before it. The order of the list therefore decides both what
 * a part hangs from and which joint it is.
 */
#include "vc/render/SentryModel.h"

#include "core/String.h"
#include "dxut/ResourceName.h"
#include "pcp/Block.h"

namespace dwek::vc {

SentryModel::SentryModel(const char name[256]) : dxut::Texture(dxut::ResourceName(name, "myAlbedo").myText, ALBEDO) {}

SentryModel::~SentryModel() {
    // The parts' meshes release their device resources before the texture
    // goes.
    myParts.clear();
}

bool SentryModel::_loadPart(const char* name, const pcp::Block& block, IDirect3DDevice9* device) {
    const auto mesh = block.myStrings.find(core::String("mesh"));
    // A block without a mesh adds no part and its pivot is not read, but its children are still
    // visited.
    if (mesh != block.myStrings.end() && !mesh->second.isEmpty()) {
        auto part = std::make_unique<Part>(dxut::ResourceName(name, "myMesh").myText);
        if (!part->mesh.init(mesh->second.text(), device)) {
            return false;
        }
        part->pivot = {block.getFloat("pivotX"), block.getFloat("pivotY"), block.getFloat("pivotZ")};
        // Added only after its mesh has loaded, so the list holds no half-loaded part.
        myParts.push_back(std::move(part));
    }
    for (const pcp::Block* child : block.myChildren) {
        if (!_loadPart(name, *child, device)) {
            return false;
        }
    }
    return true;
}

void SentryModel::render(float recoil, const core::Vec3f& position, const core::PitchYaw& angles, float heat,
                         const Sink& sink) const {
    D3DXMATRIX chain;
    D3DXMatrixTranslation(&chain, position.x, position.y, position.z);
    for (std::size_t i = 0; i < myParts.size(); ++i) {
        Part& part = *myParts[i];
        D3DXMATRIX rotation;
        if (i == YAW_PART) {
            D3DXMatrixRotationY(&rotation, angles.yaw);
        } else if (i == PITCH_PART) {
            D3DXMatrixRotationX(&rotation, angles.pitch);
        } else {
            D3DXMatrixIdentity(&rotation);
        }
        // Later parts inherit the slide through the chain: a pivot z of 2.0 with a recoil of -0.2
        // gives 1.8, and all that follows moves along.
        const float z = part.pivot.z + (i == RECOIL_PART ? recoil : 0.0f);
        D3DXMATRIX translation;
        D3DXMatrixTranslation(&translation, part.pivot.x, part.pivot.y, z);
        // Row vectors: the part turns about its own origin, is offset by its
        // pivot in the parent's frame, then takes the parent's transform.
        chain = rotation * translation * chain;
        BatchModel model;
        model.mesh = &part.mesh;
        model.heat = heat;
        model.albedo = myTexture;
        // Both arguments are locals of this iteration, so a sink that keeps them must copy them.
        sink(chain, model);
    }
}

}  // namespace dwek::vc
