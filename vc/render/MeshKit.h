#pragma once
// A device resource that owns one scratch soft mesh (MESH) and the vertex
// declaration of its layout (VERTEX). The declaration is made with the
// device, survives resets and goes with the device.

#include "core/Log.h"
#include "dxut/D3DResource.h"
#include "dxut/soft/Mesh2.h"
#include "dxut/vf/poscoluvnorm3.h"
#include "dxut/vf/posnormuv3.h"
#include "dxut/vf/prelit3.h"
#include "dxut/vf/texture3.h"
#include "vc/render/IMeshKit.h"
#include "vc/render/XSoftMesh.h"

namespace dwek::vc {

// The declaration table of a vertex layout: VERTEX::DECLARATION unless the
// layout keeps its table beside the type.
template <class VERTEX>
struct KitDeclaration {
    static const D3DVERTEXELEMENT9* elements() { return VERTEX::DECLARATION; }
};
template <>
struct KitDeclaration<dxut::vf::posnormuv3::Vertex> {
    static const D3DVERTEXELEMENT9* elements() { return dxut::vf::posnormuv3::DECLARATION; }
};
template <>
struct KitDeclaration<dxut::vf::poscoluvnorm3::Vertex> {
    static const D3DVERTEXELEMENT9* elements() { return dxut::vf::poscoluvnorm3::DECLARATION; }
};
template <>
struct KitDeclaration<dxut::vf::prelit3::Vertex> {
    static const D3DVERTEXELEMENT9* elements() { return dxut::vf::prelit3::DECLARATION; }
};
template <>
struct KitDeclaration<dxut::vf::texture3::Vertex> {
    static const D3DVERTEXELEMENT9* elements() { return dxut::vf::texture3::DECLARATION; }
};

template <class MESH, class VERTEX>
class MeshKit : public dxut::D3DResource, public IMeshKit {
public:
    explicit MeshKit(const char name[256]) : dxut::D3DResource(name) {}
    ~MeshKit() override { _release(); }

    dxut::soft::IMesh& mesh() override { return myMesh; }
    IDirect3DVertexDeclaration9* declaration() const override { return myDeclaration; }

    bool onCreateDevice(IDirect3DDevice9* device) override {
        _release();
        if (!device || FAILED(device->CreateVertexDeclaration(KitDeclaration<VERTEX>::elements(), &myDeclaration))) {
            myDeclaration = nullptr;
            core::logMessage("ERROR: %s(): no vertex declaration for %s", "dwek::vc::MeshKit::onCreateDevice", myName);
            return false;
        }
        return true;
    }
    void onDestroyDevice() override { _release(); }

    MESH myMesh;
    IDirect3DVertexDeclaration9* myDeclaration = nullptr;

private:
    void _release() {
        if (myDeclaration) {
            myDeclaration->Release();
            myDeclaration = nullptr;
        }
    }
};

// The four kits of the game: lit 3D quads, smoke, prelit texts and marks,
// blood decals.
using XKit = MeshKit<XSoftMesh, dxut::vf::posnormuv3::Vertex>;
using ColoredLitKit = MeshKit<dxut::soft::Mesh2<dxut::vf::poscoluvnorm3::Vertex>, dxut::vf::poscoluvnorm3::Vertex>;
using PrelitKit = MeshKit<dxut::soft::Mesh2<dxut::vf::prelit3::Vertex>, dxut::vf::prelit3::Vertex>;
using TextureKit = MeshKit<dxut::soft::Mesh2<dxut::vf::texture3::Vertex>, dxut::vf::texture3::Vertex>;
extern template class MeshKit<XSoftMesh, dxut::vf::posnormuv3::Vertex>;
extern template class MeshKit<dxut::soft::Mesh2<dxut::vf::poscoluvnorm3::Vertex>, dxut::vf::poscoluvnorm3::Vertex>;
extern template class MeshKit<dxut::soft::Mesh2<dxut::vf::prelit3::Vertex>, dxut::vf::prelit3::Vertex>;
extern template class MeshKit<dxut::soft::Mesh2<dxut::vf::texture3::Vertex>, dxut::vf::texture3::Vertex>;

}  // namespace dwek::vc
