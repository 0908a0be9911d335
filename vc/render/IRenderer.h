#pragma once
// The one interface every 3D pass draws through. Model and material draws are
// queued and drawn in batches by flush; the kit draws (drawKit*) draw at once
// and leave the kit filled (the caller empties it). A renderer is built on
// the stack for one pass.

#include "core/Vec3f.h"
#include "platform/d3d9/D3D9.h"
#include "platform/d3d9/D3DX9.h"
#include "vc/render/BatchModel.h"
#include "vc/render/BlendFrames.h"

namespace blendmesh {
class Mesh;
}

namespace dxut {
struct Device;
}

namespace dwek::vc {

class Camera;
class IMeshKit;
class ZoldeMaterial;

class IRenderer {
public:
    explicit IRenderer(const Camera* camera) : myCamera(camera) {}

    // An animated mesh between two key frames.
    virtual void drawBlendMesh(const D3DXMATRIX& world, const blendmesh::Mesh& mesh, const BlendFrames& frames,
                               IDirect3DTexture9* albedo) = 0;
    // A material turned by yaw about the vertical and moved to position;
    // a shake offset longer than half the shake range drops the emit map.
    virtual void drawMaterialAt(const core::Vec3f* shake, const core::Vec3f& position, float yaw,
                                const ZoldeMaterial& material) = 0;
    // A material where it was modelled.
    virtual void drawMaterial(const ZoldeMaterial& material) = 0;
    // The emit map is used only when emissive is set.
    virtual void drawMaterialTransformed(const D3DXMATRIX& world, float heat, bool emissive,
                                         const ZoldeMaterial& material) = 0;
    // Nothing for a model without a mesh.
    virtual void drawModel(const D3DXMATRIX& world, const BatchModel& model) = 0;
    virtual void drawModelAdditive(const D3DXMATRIX& world, const BatchModel& model) = 0;
    // Draws and empties every queued batch.
    virtual void flush(dxut::Device& device) = 0;
    virtual void drawKitAlphaTest(IMeshKit& kit, IDirect3DTexture9* albedo, dxut::Device& device) = 0;
    virtual void drawKitColorFilter(IMeshKit& kit, IDirect3DTexture9* albedo, dxut::Device& device) = 0;
    virtual void drawKitSubColorFilter(IMeshKit& kit, IDirect3DTexture9* albedo, dxut::Device& device) = 0;
    virtual void drawKitSubFilter(IMeshKit& kit, IDirect3DTexture9* albedo, dxut::Device& device) = 0;
    virtual void drawKitAddFilter(IMeshKit& kit, IDirect3DTexture9* albedo, dxut::Device& device) = 0;
    virtual void drawKitAddColorFilter(IMeshKit& kit, IDirect3DTexture9* albedo, dxut::Device& device) = 0;
    virtual void drawKitAddColorFilterHud(IMeshKit& kit, IDirect3DTexture9* albedo, dxut::Device& device) = 0;
    virtual void drawKitEmitSpec(IMeshKit& kit, IDirect3DTexture9* albedo, IDirect3DTexture9* emit,
                                 dxut::Device& device) = 0;

    // The pass's camera, for culling and billboards.
    const Camera* myCamera;

protected:
    ~IRenderer() = default;
};

}  // namespace dwek::vc
