/*
 * Turns each renderer call into one record appended to a public list, which a test reads once the
 * code under test has run. The mesh, material and model overrides fill their record directly,
 * while the kit draws share one helper that also reads the kit's triangle count. One record type
 * serves all operations, so the operation name tells which fields were set. Pointers are stored as
 * given, without taking ownership or a reference.
 */
#pragma once
// A renderer that draws nothing and keeps every call it was given, in order,
// for tests of the passes and the world.

#include <string>
#include <vector>

#include "vc/render/Camera.h"
#include "vc/render/IMeshKit.h"
#include "vc/render/IRenderer.h"

namespace testsupport {

class RecordingRenderer : public dwek::vc::IRenderer {
public:
    // Fields that an operation does not use are left as constructed, so check the operation before
    // reading them. The world matrix, for example, is filled by the blend mesh, transformed
    // material and two model draws, but not by the material draw that takes a position and yaw.
    struct Call {
        std::string op;
        D3DXMATRIX world{};
        // Points at the caller's material. Comparing addresses is fine, but reading through it
        // later needs the material to be still alive; the same goes for the blend mesh and the
        // textures.
        const dwek::vc::ZoldeMaterial* material = nullptr;
        // Tells a null shake from a shake of zero, which would otherwise leave the same vector.
        bool hasShake = false;
        core::Vec3f shake{};
        core::Vec3f position{};
        float yaw = 0.0f;
        float heat = 0.0f;
        bool emissive = false;
        // Held by value, so a later change to the caller's model struct does not alter the record.
        dwek::vc::BatchModel model{};
        const blendmesh::Mesh* blendMesh = nullptr;
        dwek::vc::BlendFrames frames{};
        IDirect3DTexture9* albedo = nullptr;
        IDirect3DTexture9* emit = nullptr;
        // Kit draws: the kit's triangle count at the call.
        unsigned triangles = 0;
    };

    explicit RecordingRenderer(const dwek::vc::Camera* camera) : IRenderer(camera) {}

    void drawBlendMesh(const D3DXMATRIX& world, const blendmesh::Mesh& mesh, const dwek::vc::BlendFrames& frames,
                       IDirect3DTexture9* albedo) override {
        Call& c = _add("drawBlendMesh");
        c.world = world;
        c.blendMesh = &mesh;
        c.frames = frames;
        c.albedo = albedo;
    }
    void drawMaterialAt(const core::Vec3f* shake, const core::Vec3f& position, float yaw,
                        const dwek::vc::ZoldeMaterial& material) override {
        Call& c = _add("drawMaterialAt");
        c.hasShake = shake != nullptr;
        // The shake is optional and is read only when there is one.
        if (shake) {
            c.shake = *shake;
        }
        c.position = position;
        c.yaw = yaw;
        c.material = &material;
    }
    void drawMaterial(const dwek::vc::ZoldeMaterial& material) override { _add("drawMaterial").material = &material; }
    void drawMaterialTransformed(const D3DXMATRIX& world, float heat, bool emissive,
                                 const dwek::vc::ZoldeMaterial& material) override {
        Call& c = _add("drawMaterialTransformed");
        c.world = world;
        c.heat = heat;
        c.emissive = emissive;
        c.material = &material;
    }
    void drawModel(const D3DXMATRIX& world, const dwek::vc::BatchModel& model) override {
        Call& c = _add("drawModel");
        c.world = world;
        c.model = model;
    }
    void drawModelAdditive(const D3DXMATRIX& world, const dwek::vc::BatchModel& model) override {
        Call& c = _add("drawModelAdditive");
        c.world = world;
        c.model = model;
    }
    // The device is ignored, but the entry keeps the flush's place among the draws, so a test can
    // check what came before and after it.
    void flush(dxut::Device&) override { _add("flush"); }
    // This and the other kit draws differ only in the name they record; the device is dropped, and
    // the emissive texture is null for all but drawKitEmitSpec.
    void drawKitAlphaTest(dwek::vc::IMeshKit& kit, IDirect3DTexture9* albedo, dxut::Device&) override {
        _kit("drawKitAlphaTest", kit, albedo, nullptr);
    }
    void drawKitColorFilter(dwek::vc::IMeshKit& kit, IDirect3DTexture9* albedo, dxut::Device&) override {
        _kit("drawKitColorFilter", kit, albedo, nullptr);
    }
    void drawKitSubColorFilter(dwek::vc::IMeshKit& kit, IDirect3DTexture9* albedo, dxut::Device&) override {
        _kit("drawKitSubColorFilter", kit, albedo, nullptr);
    }
    void drawKitSubFilter(dwek::vc::IMeshKit& kit, IDirect3DTexture9* albedo, dxut::Device&) override {
        _kit("drawKitSubFilter", kit, albedo, nullptr);
    }
    void drawKitAddFilter(dwek::vc::IMeshKit& kit, IDirect3DTexture9* albedo, dxut::Device&) override {
        _kit("drawKitAddFilter", kit, albedo, nullptr);
    }
    void drawKitAddColorFilter(dwek::vc::IMeshKit& kit, IDirect3DTexture9* albedo, dxut::Device&) override {
        _kit("drawKitAddColorFilter", kit, albedo, nullptr);
    }
    void drawKitAddColorFilterHud(dwek::vc::IMeshKit& kit, IDirect3DTexture9* albedo, dxut::Device&) override {
        _kit("drawKitAddColorFilterHud", kit, albedo, nullptr);
    }
    void drawKitEmitSpec(dwek::vc::IMeshKit& kit, IDirect3DTexture9* albedo, IDirect3DTexture9* emit,
                         dxut::Device&) override {
        _kit("drawKitEmitSpec", kit, albedo, emit);
    }

    // The operation names in call order.
    std::vector<std::string> ops() const {
        std::vector<std::string> names;
        for (const Call& c : myCalls) {
            names.push_back(c.op);
        }
        return names;
    }

    // Grows until a test empties it, so calls from several frames follow one another.
    std::vector<Call> myCalls;

private:
    // The returned reference holds only until the next call is added, as growing the vector may
    // move its elements. Each caller therefore fills in its record before returning.
    Call& _add(const char* op) {
        myCalls.emplace_back();
        myCalls.back().op = op;
        return myCalls.back();
    }
    void _kit(const char* op, dwek::vc::IMeshKit& kit, IDirect3DTexture9* albedo, IDirect3DTexture9* emit) {
        Call& c = _add(op);
        c.albedo = albedo;
        c.emit = emit;
        // Read now rather than through a stored kit pointer, since the kit's mesh may be emptied
        // and refilled after the draw. The kit itself is not recorded.
        c.triangles = kit.mesh().numTriangles();
    }
};

}  // namespace testsupport
