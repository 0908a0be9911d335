#pragma once
// The articulated ceiling gun: a chain of rigid parts read from a property
// file, sharing one albedo (the texture this class is), posed per sentry by
// its aim and recoil. Parts come in depth-first pre-order of the blocks that
// name a mesh; their index gives the role: 0 the fixed base, 1 turns by the
// yaw, 2 tilts by the pitch, 3 slides back by the recoil, later ones follow.

#include <functional>
#include <memory>
#include <vector>

#include "core/PitchYaw.h"
#include "core/Vec3f.h"
#include "dxut/Texture.h"
#include "platform/d3d9/D3DX9.h"
#include "vc/render/BatchModel.h"
#include "vc/render/XHardMesh.h"

namespace pcp {
class Block;
}

namespace dwek::vc {

class SentryModel : public dxut::Texture {
public:
    static constexpr const char* ALBEDO = "models/J_Sentry_d";
    static constexpr int YAW_PART = 1;
    static constexpr int PITCH_PART = 2;
    static constexpr int RECOIL_PART = 3;

    // Receives each part's world matrix and what to draw with it.
    using Sink = std::function<void(const D3DXMATRIX& world, const BatchModel& model)>;

    struct Part {
        explicit Part(const char name[256]) : mesh(name) {}

        core::Vec3f pivot;
        XHardMesh mesh;
    };

    // name is the owner's resource name; the albedo is "<name>/myAlbedo".
    explicit SentryModel(const char name[256]);
    ~SentryModel() override;
    SentryModel(const SentryModel&) = delete;
    SentryModel& operator=(const SentryModel&) = delete;

    // Appends the part of `block` when it names a mesh, then those of its
    // children in order. The first mesh that fails to load stops with false;
    // the parts loaded so far stay.
    bool _loadPart(const char* name, const pcp::Block& block, IDirect3DDevice9* device);

    // Poses every part at `position` and hands it to the sink in order.
    void render(float recoil, const core::Vec3f& position, const core::PitchYaw& angles, float heat,
                const Sink& sink) const;

    std::vector<std::unique_ptr<Part>> myParts;
};

}  // namespace dwek::vc
