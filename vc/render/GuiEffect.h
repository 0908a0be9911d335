#pragma once
// The GUI's effect, "gui.fx": textured soft meshes drawn either in the GUI
// plane through a view and a projection (the font) or in back-buffer pixels
// (screen-space icons of the idle screens).

#include "dxut/Effect.h"
#include "dxut/soft/IMesh.h"

namespace dxut {
struct Device;
class Texture;
}  // namespace dxut

namespace dwek::vc {

class GuiEffect : public dxut::Effect {
public:
    explicit GuiEffect(const char name[256]) : dxut::Effect(name) {}

    const char* fileName() override { return "gui.fx"; }
    const D3DXMACRO* macros() override { return nullptr; }

    // "myWorldViewProjection" = view x projection, "myAlbedo" = the texture,
    // then the technique draws the mesh. Nothing without a compiled effect.
    void render(const D3DXMATRIX& view, const D3DXMATRIX& projection, const dxut::Texture& texture,
                const char* technique, const dxut::soft::IMesh& mesh, IDirect3DVertexDeclaration9* declaration,
                dxut::Device& device);
    // Pre-transformed pixels: "myAlbedo", "myBackBufferSize" = the current
    // back-buffer width and height, then the technique draws the mesh.
    void renderScreenSpace(const dxut::Texture& texture, const char* technique, const dxut::soft::IMesh& mesh,
                           IDirect3DVertexDeclaration9* declaration, dxut::Device& device);
    // renderScreenSpace with a given back-buffer size.
    void _renderScreenSpace(const dxut::Texture& texture, const char* technique, const dxut::soft::IMesh& mesh,
                            IDirect3DVertexDeclaration9* declaration, float width, float height, dxut::Device& device);
};

}  // namespace dwek::vc
