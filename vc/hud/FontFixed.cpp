/*
 * Turns strings into textured quads, collected in two meshes during a frame and drawn together at
 * its end. The batches and the atlas size come from load, which has to succeed before print can
 * lay out glyphs; the vertex declaration comes from onCreateDevice. After the prints of a frame,
 * either render draws and empties the meshes or clear drops them, otherwise the quads pile up into
 * the next frame. A flag set by print and reset by render carries the typing state to the sound.
 */
#include "vc/hud/FontFixed.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "core/Log.h"
#include "core/Vec3f.h"
#include "dxut/ResourceName.h"
#include "vc/audio/Sound.h"
#include "vc/render/GuiEffect.h"

namespace dwek::vc {

FontFixed::FontFixed(const char name[256], float scale, float revealRate, float advance)
    : dxut::D3DResource(name),
      myScale(scale),
      myRevealRate(revealRate),
      myAdvance(advance),
      myAlphaTexture(dxut::ResourceName(name, "myAlphaTexture").myText, "ocra"),
      myAddTexture(dxut::ResourceName(name, "myAddTexture").myText, "ocra_add") {}

FontFixed::~FontFixed() {
    // Inside a destructor the virtual call resolves to this class's version, which releases the
    // declaration if one is held.
    onDestroyDevice();
}

bool FontFixed::onCreateDevice(IDirect3DDevice9* device) {
    // A repeated create would otherwise overwrite the pointer and leak the earlier declaration.
    onDestroyDevice();
    return SUCCEEDED(device->CreateVertexDeclaration(dxut::vf::prelit3::DECLARATION, &myDeclaration));
}

void FontFixed::onDestroyDevice() {
    if (myDeclaration) {
        myDeclaration->Release();
        myDeclaration = nullptr;
    }
}

bool FontFixed::_allocBatch(dxut::vf::prelit3::Mesh& batch) {
    // Four vertices and two triangles per quad: the index array holds three
    // indices per triangle of the capacity.
    try {
        batch.allocate(BATCH_CAPACITY, BATCH_CAPACITY);
    } catch (const std::bad_alloc&) {
        core::logMessage("ERROR: %s(): %s", "dwek::vc::FontFixed::_allocBatch", "out of memory");
        return false;
    }
    return true;
}

bool FontFixed::load() {
    if (!_allocBatch(myAlphaBatch) || !_allocBatch(myAddBatch)) {
        return false;
    }
    char path[260];
    std::snprintf(path, sizeof path, "%s.tga", myAlphaTexture.myAsset.text());
    core::Vec2i size{0, 0};
    // The size test also guards the divisions by width and height below.
    if (!myMetrics.init(path, &size) || size.x <= 0 || size.y <= 0) {
        core::logMessage("ERROR: %s(): %s %s", "dwek::vc::FontFixed::load", "cannot read the font atlas", path);
        return false;
    }
    myAtlasSize = size;
    myHalfTexel = {0.5f / static_cast<float>(size.x), 0.5f / static_cast<float>(size.y)};
    return true;
}

void FontFixed::print(float now, float top, float x, float y, float z, const char* text, float scale,
                      std::uint32_t argb) {
    if (!text || !*text) {
        return;
    }
    // Truncated toward zero; kept inside int for any clock value (NaN too).
    const float revealed = (now - myRevealStart) * myRevealRate;
    // The negated test sends NaN to 0, and 2147483520 is the largest float below 2^31, so the cast
    // stays defined. At 30 characters per second, 0.5 s reveals 15; spaces and line breaks count
    // as well.
    const int limit = !(revealed > 0.0f) ? 0 : revealed >= 2147483520.0f ? 2147483520 : static_cast<int>(revealed);
    const float gw = glyphWidth(scale);
    const float gh = lineHeight(scale);
    const float advance = myAdvance * gw;
    const float x0 = x;
    for (int i = 0; i < limit && text[i] != '\0'; ++i) {
        // Bytes from 128 up become negative here and are dropped by the test against 32, so glyph
        // numbers stay within 1 to 95.
        const signed char ch = static_cast<signed char>(text[i]);
        if (ch == ' ') {
            x += advance;
            continue;
        }
        if (ch == '\n') {
            x = x0;
            y -= gh;
            continue;
        }
        if (ch < 32) {
            continue;
        }
        // The beam appears while the newest revealed character is a printable one. Once limit
        // passes the length of the text, no index matches and the typing flag stays unset.
        if (i == limit - 1) {
            _addGlyph(top, x, CURSOR_GLYPH, y, z, argb, gw);
            myTyping = true;
        }
        _addGlyph(y + gh, x, ch - 32, y, z, argb, gw);
        x += advance;
    }
}

void FontFixed::_glyphUVs(int glyph, core::Vec2f out[4]) const {
    const core::Vec2i origin = myMetrics.glyphOrigin(static_cast<unsigned>(glyph));
    // Before load the atlas size is zero; dividing by 1 keeps the coordinates finite.
    const float tw = myAtlasSize.x > 0 ? static_cast<float>(myAtlasSize.x) : 1.0f;
    const float th = myAtlasSize.y > 0 ? static_cast<float>(myAtlasSize.y) : 1.0f;
    const float left = static_cast<float>(origin.x) / tw + myHalfTexel.x;
    const float right = static_cast<float>(origin.x + myMetrics.cellWidth) / tw - myHalfTexel.x;
    const float topV = static_cast<float>(origin.y) / th + myHalfTexel.y;
    const float bottomV = static_cast<float>(origin.y + myMetrics.cellHeight) / th - myHalfTexel.y;
    out[0] = {left, bottomV};
    out[1] = {left, topV};
    out[2] = {right, topV};
    out[3] = {right, bottomV};
}

void FontFixed::_addGlyph(float top, float x, int glyph, float bottom, float z, std::uint32_t argb, float width) {
    core::Vec2f uvs[4];
    _glyphUVs(glyph, uvs);
    const core::Vec3f sharp[4] = {{x, bottom, z}, {x, top, z}, {x + width, top, z}, {x + width, bottom, z}};
    // A full batch refuses the quad: text past the capacity is not drawn.
    myAlphaBatch.addQuad(sharp, uvs, argb);
    // The glow extends half a glyph past each side. A 10 x 20 glyph at x 100, bottom 50 gets a
    // glow from 95 to 115 and from 40 to 80.
    const float hh = (top - bottom) / 2;
    const float left = x - width / 2;
    const float right = x + 1.5f * width;
    const core::Vec3f glow[4] = {
        {left, bottom - hh, z}, {left, top + hh, z}, {right, top + hh, z}, {right, bottom - hh, z}};
    myAddBatch.addQuad(glow, uvs, argb);
}

void FontFixed::render(const D3DXMATRIX& view, const D3DXMATRIX& projection, Sound* sound, GuiEffect& effect,
                       dxut::Device& device) {
    // The typing loop plays while text is still being revealed.
    if (sound) {
        sound->typing(myTyping);
    }
    // Reset after the sound has read it, so the loop stops unless a later print sets it again.
    myTyping = false;
    effect.render(view, projection, myAlphaTexture, "TECH_ALPHA", myAlphaBatch, myDeclaration, device);
    myAlphaBatch.clear();
    effect.render(view, projection, myAddTexture, "TECH_ADD", myAddBatch, myDeclaration, device);
    myAddBatch.clear();
}

void FontFixed::clear() {
    myAlphaBatch.clear();
    myAddBatch.clear();
}

float fontCellPixels(const FontFixed& font, float backBufferHeight, float factor) {
    // Text units are 480 to the screen height: a line of 16 units is 32 pixels high at 960.
    return font.lineHeight(factor) * backBufferHeight / 480.0f;
}

}  // namespace dwek::vc
