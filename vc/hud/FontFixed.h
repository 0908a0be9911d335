#pragma once
// The GUI font: a bitmap atlas of 16 x 6 equal cells (characters 32-127).
// Every glyph goes twice into the frame's batches: once sharp into the alpha
// batch ("ocra"), once as a glow quad of twice its size into the additive
// batch ("ocra_add"). Text types itself out at myRevealRate characters per
// second from one common reveal start, with a beam on the newest character.

#include <cstdint>

#include "core/Vec2f.h"
#include "core/Vec2i.h"
#include "dxut/D3DResource.h"
#include "dxut/FontMetrics.h"
#include "dxut/Texture.h"
#include "dxut/vf/prelit3.h"
#include "platform/d3d9/D3DX9.h"

namespace dxut {
struct Device;
}

namespace dwek::vc {

class GuiEffect;
class Sound;

class FontFixed : public dxut::D3DResource {
public:
    static constexpr unsigned BATCH_CAPACITY = 0x10000;
    // The glyph that draws the typing cursor ('~').
    static constexpr int CURSOR_GLYPH = 94;

    FontFixed(const char name[256], float scale, float revealRate, float advance);
    ~FontFixed() override;

    bool onCreateDevice(IDirect3DDevice9* device) override;
    void onDestroyDevice() override;

    // Allocates both batches and reads the atlas size from "ocra.tga";
    // false when either fails.
    bool load();
    // Appends the part of text revealed at time now. (x, y) is the lower
    // left of the first glyph; top is where the cursor beam ends.
    void print(float now, float top, float x, float y, float z, const char* text, float scale, std::uint32_t argb);
    // Tells the sound whether text is being typed, then draws and empties
    // the alpha batch ("TECH_ALPHA") and the glow batch ("TECH_ADD").
    void render(const D3DXMATRIX& view, const D3DXMATRIX& projection, Sound* sound, GuiEffect& effect,
                dxut::Device& device);
    // Empties both batches (a frame that is not drawn).
    void clear();

    // Glyph width and line height at a text scale, in the caller's units.
    float glyphWidth(float scale) const { return static_cast<float>(myMetrics.cellWidth) * myScale * scale; }
    float lineHeight(float scale) const { return static_cast<float>(myMetrics.cellHeight) * myScale * scale; }

    // The glyph's corners (left, bottom), (left, top), (right, top),
    // (right, bottom), each pulled half a texel inwards.
    void _glyphUVs(int glyph, core::Vec2f out[4]) const;
    // A glyph quad from bottom to top at x and its glow quad around it.
    void _addGlyph(float top, float x, int glyph, float bottom, float z, std::uint32_t argb, float width);
    bool _allocBatch(dxut::vf::prelit3::Mesh& batch);

    float myScale;
    float myRevealRate;
    float myAdvance;
    IDirect3DVertexDeclaration9* myDeclaration = nullptr;
    dxut::vf::prelit3::Mesh myAlphaBatch;
    dxut::vf::prelit3::Mesh myAddBatch;
    dxut::Texture myAlphaTexture;
    dxut::Texture myAddTexture;
    dxut::FontMetrics myMetrics;
    // The atlas size in texels, from the image the metrics read.
    core::Vec2i myAtlasSize{0, 0};
    core::Vec2f myHalfTexel{0.0f, 0.0f};
    float myRevealStart = 0.0f;
    bool myTyping = false;
};

// The height of one text line at scale factor in back-buffer pixels, for a
// back buffer of that height.
float fontCellPixels(const FontFixed& font, float backBufferHeight, float factor);

}  // namespace dwek::vc
