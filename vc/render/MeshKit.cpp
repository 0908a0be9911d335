/*
 * Compiles the four kit layouts once for the whole program; each extern template declaration in
 * the header relies on its line here.
 */
#include "vc/render/MeshKit.h"

namespace dwek::vc {

template class MeshKit<XSoftMesh, dxut::vf::posnormuv3::Vertex>;
template class MeshKit<dxut::soft::Mesh2<dxut::vf::poscoluvnorm3::Vertex>, dxut::vf::poscoluvnorm3::Vertex>;
template class MeshKit<dxut::soft::Mesh2<dxut::vf::prelit3::Vertex>, dxut::vf::prelit3::Vertex>;
template class MeshKit<dxut::soft::Mesh2<dxut::vf::texture3::Vertex>, dxut::vf::texture3::Vertex>;

}  // namespace dwek::vc
