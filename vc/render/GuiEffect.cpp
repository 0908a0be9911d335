/*
 * Draws soft meshes through the GUI effect in one of two spaces. One path hands the shader a
 * combined matrix, the other the back-buffer size in pixels; both then bind the texture, select
 * the technique and leave the draw to fxutil::renderSoftMesh. Without a compiled effect both
 * return before touching anything.
 */
#include "vc/render/GuiEffect.h"

#include "dxut/Texture.h"
#include "shell/Shell.h"
#include "vc/render/FxUtil.h"

namespace dwek::vc {

void GuiEffect::render(const D3DXMATRIX& view, const D3DXMATRIX& projection, const dxut::Texture& texture,
                       const char* technique, const dxut::soft::IMesh& mesh, IDirect3DVertexDeclaration9* declaration,
                       dxut::Device& device) {
    if (!myEffect) {
        return;
    }
    // World is the identity, so the mesh must already be in the space that view expects, and the
    // product equals view times projection.
    D3DXMATRIX world;
    D3DXMatrixIdentity(&world);
    D3DXMATRIX worldView;
    D3DXMatrixMultiply(&worldView, &world, &view);
    D3DXMATRIX worldViewProjection;
    D3DXMatrixMultiply(&worldViewProjection, &worldView, &projection);
    myEffect->SetMatrix("myWorldViewProjection", &worldViewProjection);
    myEffect->SetTexture("myAlbedo", texture.myTexture);
    myEffect->SetTechnique(technique);
    fxutil::renderSoftMesh(myName, mesh, declaration, *myEffect, device);
}

void GuiEffect::renderScreenSpace(const dxut::Texture& texture, const char* technique, const dxut::soft::IMesh& mesh,
                                  IDirect3DVertexDeclaration9* declaration, dxut::Device& device) {
    // Asked for on each call, so a resized back buffer counts from the next draw on.
    const dxut::BackBufferSize size = dxut::getBackBufferSize();
    _renderScreenSpace(texture, technique, mesh, declaration, size.width, size.height, device);
}

void GuiEffect::_renderScreenSpace(const dxut::Texture& texture, const char* technique, const dxut::soft::IMesh& mesh,
                                   IDirect3DVertexDeclaration9* declaration, float width, float height,
                                   dxut::Device& device) {
    if (!myEffect) {
        return;
    }
    myEffect->SetTexture("myAlbedo", texture.myTexture);
    // Width comes first; the two floats go up as one block of bytes.
    const float size[2] = {width, height};
    myEffect->SetValue("myBackBufferSize", size, sizeof size);
    myEffect->SetTechnique(technique);
    fxutil::renderSoftMesh(myName, mesh, declaration, *myEffect, device);
}

}  // namespace dwek::vc
