/*
 * Turns an outline font into three RGBA glyph atlases with FreeType, and draws pictures of
 * finished atlases. The renderer first measures the characters in unscaled font units, so that one
 * size and one baseline suit them all, then draws each glyph full size, halved and narrowed into
 * float coverage cells. Blurring and mixing happen on those cells before they are copied into the
 * atlases as bytes. The picture functions work from the atlases alone and recover the cell size by
 * dividing by the column and row counts, so they need atlases that were rendered successfully.
 */
#include "tools/fontgen/FontAtlas.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "tools/common/ImageFile.h"

namespace fontgen {

namespace {

// Coverage of one cell, 0 to 1, row by row.
using Cell = std::vector<float>;

// Owns the FreeType handles for one render call. The face must go before the library, because
// closing the library also frees its faces and the later call would touch a dead handle. Null
// handles are skipped, so an early return after a failed start is fine.
struct Library {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    ~Library() {
        if (face) {
            FT_Done_Face(face);
        }
        if (library) {
            FT_Done_FreeType(library);
        }
    }
};

// Outline bounds of the printable characters, in font units.
struct Bounds {
    // Width of the widest single glyph, not of all glyphs laid over each other.
    long maxInkWidth = 0;
    long top = 0;     // highest ink above the baseline
    long bottom = 0;  // lowest ink (negative below the baseline)
    long advance = 0;
};

// The fixed text takes 18 characters and an int at most 11, so 64 bytes hold the suffix.
std::string fontError(const char* what, const std::string& path, FT_Error code) {
    char text[64];
    std::snprintf(text, sizeof text, " (FreeType error %d)", static_cast<int>(code));
    return std::string(what) + " " + path + text;
}

// No hinting and no embedded bitmaps: the outlines alone decide the pixels.
constexpr FT_Int32 LOAD_FLAGS = FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP | FT_LOAD_NO_AUTOHINT;

// Gathers the bounds over characters 33 to 125: the loop leaves out the space and 127, and the
// cursor's character 126 is skipped, so the font need not have a glyph for it. Fails at the first
// character that is absent or cannot be loaded.
bool measure(FT_Face face, Bounds& b, std::string& error) {
    bool first = true;
    for (int c = FIRST_CHAR + 1; c < FIRST_CHAR + COLUMNS * ROWS - 1; ++c) {
        if (c == FIRST_CHAR + CURSOR_GLYPH) {
            continue;
        }
        // Index 0 means the font does not map the character. Loading it would still succeed and
        // give the font's "missing" glyph, so this has to be asked first.
        if (FT_Get_Char_Index(face, static_cast<FT_ULong>(c)) == 0) {
            error = std::string("the font has no glyph for '") + static_cast<char>(c) + "'";
            return false;
        }
        // Unscaled loading returns font units and needs no character size, which has not been set
        // at this point.
        if (FT_Error e = FT_Load_Char(face, static_cast<FT_ULong>(c), LOAD_FLAGS | FT_LOAD_NO_SCALE)) {
            error = fontError("cannot load a glyph of", "the font", e);
            return false;
        }
        // The control box encloses the curves' control points too. It can be larger than the ink
        // but not smaller, so a size chosen from it still fits.
        FT_BBox box;
        FT_Outline_Get_CBox(&face->glyph->outline, &box);
        b.maxInkWidth = std::max(b.maxInkWidth, static_cast<long>(box.xMax - box.xMin));
        // The first glyph seeds both limits. Starting from the zeros in Bounds would force the
        // baseline into the range even when no ink touches it.
        b.top = first ? box.yMax : std::max(b.top, static_cast<long>(box.yMax));
        b.bottom = first ? box.yMin : std::min(b.bottom, static_cast<long>(box.yMin));
        b.advance = std::max(b.advance, static_cast<long>(face->glyph->advance.x));
        first = false;
    }
    return true;
}

// Rounds down to whole pixels, where plain division would round negative values towards zero. For
// example -1 gives -1, -64 gives -1 and -65 gives -2, so the remainder v - 64 * result lies in 0
// to 63.
long floorDiv64(long v) {
    return v >= 0 ? v / 64 : -((-v + 63) / 64);
}

// Renders character c into a cell with its pen origin at (originX, baseline)
// in 26.6 cell pixels (y down), clipped to the cell.
bool renderGlyph(FT_Face face, int c, long originX, long baseline, int w, int h, Cell& cell, std::string& error) {
    // Texels the glyph's bitmap does not reach keep this zero.
    cell.assign(static_cast<std::size_t>(w) * h, 0.0f);
    // Uses the size the caller set last with FT_Set_Char_Size. Loading afresh also discards any
    // shift an earlier call applied to the outline.
    if (FT_Error e = FT_Load_Char(face, static_cast<FT_ULong>(c), LOAD_FLAGS)) {
        error = fontError("cannot load a glyph of", "the font", e);
        return false;
    }
    // Splits the origin into whole pixels, added when copying, and a fraction that moves the
    // outline before rasterising. An originX of 100 gives ix = 1 and a shift of 36/64 pixel.
    const long ix = floorDiv64(originX);
    const long iy = floorDiv64(baseline);
    // The vertical shift is negated because FreeType's y axis points up while the cell's points
    // down.
    FT_Outline_Translate(&face->glyph->outline, originX - ix * 64, -(baseline - iy * 64));
    if (FT_Error e = FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL)) {
        error = fontError("cannot render a glyph of", "the font", e);
        return false;
    }
    const FT_Bitmap& bm = face->glyph->bitmap;
    for (unsigned r = 0; r < bm.rows; ++r) {
        // bitmap_top is the height of the first bitmap row above the baseline, so it is subtracted
        // to get a row counted downwards.
        const long y = iy - face->glyph->bitmap_top + static_cast<long>(r);
        for (unsigned col = 0; col < bm.width; ++col) {
            const long x = ix + face->glyph->bitmap_left + static_cast<long>(col);
            // Ink outside the cell is dropped here; without the test it would land in another row
            // or outside the vector.
            if (x < 0 || y < 0 || x >= w || y >= h) {
                continue;
            }
            // Rows are stepped by pitch, not width, since bitmap rows may be padded.
            const unsigned char v = bm.buffer[static_cast<long>(r) * bm.pitch + col];
            cell[static_cast<std::size_t>(y) * w + x] = static_cast<float>(v) / 255.0f;
        }
    }
    return true;
}

// The cursor: a bar down the middle of the cell, at `scale` of the full
// bar's width and height around the cell's centre.
void renderBar(int w, int h, float scale, Cell& cell) {
    cell.assign(static_cast<std::size_t>(w) * h, 0.0f);
    // The full bar is a fifth of the cell wide, at least one pixel. With w = 32, 6.4 rounds to 6,
    // so halfW is 3 at scale 1 and 1.5 at scale 0.5.
    const float halfW = std::max(1.0f, std::round(static_cast<float>(w) * 0.2f)) * 0.5f * scale;
    // One pixel stays free above and below at full scale, matching the ring that put() blanks.
    const float halfH = (static_cast<float>(h) * 0.5f - 1.0f) * scale;
    const float cx = static_cast<float>(w) * 0.5f;
    const float cy = static_cast<float>(h) * 0.5f;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Area of the pixel inside the bar.
            const float ox = std::clamp(std::min(x + 1.0f, cx + halfW) - std::max(x + 0.0f, cx - halfW), 0.0f, 1.0f);
            const float oy = std::clamp(std::min(y + 1.0f, cy + halfH) - std::max(y + 0.0f, cy - halfH), 0.0f, 1.0f);
            // The bar is parallel to the axes, so the overlaps across and down multiply to the
            // exact area. In a 32 x 32 cell at scale 0.5, the corner pixel (14, 8) is half covered
            // each way and gets 0.25.
            cell[static_cast<std::size_t>(y) * w + x] = ox * oy;
        }
    }
}

// A separable Gaussian blur inside the cell (nothing outside it counts).
Cell blur(const Cell& in, int w, int h, float sigma) {
    // Three sigmas hold nearly all of the curve's weight. Sigma 2 gives radius 6 and 13 weights.
    // Sigma must be above zero, as it is a divisor below.
    const int radius = static_cast<int>(std::ceil(sigma * 3.0f));
    std::vector<float> kernel(static_cast<std::size_t>(2 * radius + 1));
    float sum = 0.0f;
    for (int i = -radius; i <= radius; ++i) {
        const float k = std::exp(-static_cast<float>(i * i) / (2.0f * sigma * sigma));
        kernel[static_cast<std::size_t>(i + radius)] = k;
        sum += k;
    }
    // With weights summing to 1, an evenly filled area keeps its value away from the cell's edges.
    for (float& k : kernel) {
        k /= sum;
    }
    // Across first, into a separate buffer, because every sum needs the unblurred neighbours.
    Cell across(in.size(), 0.0f);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            float v = 0.0f;
            for (int i = -radius; i <= radius; ++i) {
                const int sx = x + i;
                // Weights that fall outside are dropped without rescaling the rest, so the blur
                // fades towards the cell's edge.
                if (sx >= 0 && sx < w) {
                    v += in[static_cast<std::size_t>(y) * w + sx] * kernel[static_cast<std::size_t>(i + radius)];
                }
            }
            across[static_cast<std::size_t>(y) * w + x] = v;
        }
    }
    // The second pass runs down the columns of the first one's result; the two together equal a
    // full two-dimensional Gaussian.
    Cell out(in.size(), 0.0f);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            float v = 0.0f;
            for (int i = -radius; i <= radius; ++i) {
                const int sy = y + i;
                if (sy >= 0 && sy < h) {
                    v += across[static_cast<std::size_t>(sy) * w + x] * kernel[static_cast<std::size_t>(i + radius)];
                }
            }
            out[static_cast<std::size_t>(y) * w + x] = v;
        }
    }
    return out;
}

std::uint8_t byteOf(float v) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

// Writes a cell into the atlas. The cell's outer ring of texels stays empty,
// so neither linear filtering nor the smaller mip levels pull ink into a
// neighbouring glyph. `white`: colour white everywhere (alpha blending);
// otherwise the colour carries the value too (additive blending).
void put(Image& atlas, int glyph, const Cell& cell, int w, int h, bool white) {
    // Cells count along the rows. Glyph 94 is column 14 of row 5, so with 32 x 32 cells it starts
    // at (448, 160).
    const int x0 = (glyph % COLUMNS) * w;
    const int y0 = (glyph / COLUMNS) * h;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const bool ring = x == 0 || y == 0 || x == w - 1 || y == h - 1;
            const std::uint8_t v = ring ? 0 : byteOf(cell[static_cast<std::size_t>(y) * w + x]);
            std::uint8_t* p = &atlas.rgba[(static_cast<std::size_t>(y0 + y) * atlas.width + x0 + x) * 4];
            // White also goes into fully transparent texels; dark colour there would bleed into
            // the glyph's edges when the texture is filtered.
            p[0] = p[1] = p[2] = white ? 255 : v;
            p[3] = v;
        }
    }
}

// Starts with alpha 0 everywhere. The white fill matters for the first and last cells, which
// render() does not draw: they then match the empty texels that put() writes.
Image blankAtlas(int w, int h, bool white) {
    Image image;
    image.width = w * COLUMNS;
    image.height = h * ROWS;
    image.rgba.assign(static_cast<std::size_t>(image.width) * image.height * 4, 0);
    if (white) {
        for (std::size_t i = 0; i < image.rgba.size(); i += 4) {
            image.rgba[i] = image.rgba[i + 1] = image.rgba[i + 2] = 255;
        }
    }
    return image;
}

}  // namespace

// The atlases are replaced only once the font has been measured. A failure while drawing glyphs
// therefore leaves them partly filled, and the caller must not use them after a false result.
bool render(const std::string& fontPath, int w, int h, Atlases& out, std::string& error) {
    // Below 8 pixels the margin h / 8 would round to nothing and the ink band would shrink to
    // almost nothing.
    if (w < 8 || h < 8) {
        error = "cells must be at least 8 x 8 pixels";
        return false;
    }
    // Being a local, it closes the font on every return path below.
    Library ft;
    if (FT_Error e = FT_Init_FreeType(&ft.library)) {
        error = fontError("cannot start FreeType for", fontPath, e);
        return false;
    }
    if (FT_Error e = FT_New_Face(ft.library, fontPath.c_str(), 0, &ft.face)) {
        error = fontError("cannot read the font", fontPath, e);
        return false;
    }
    FT_Face face = ft.face;
    // A font with bitmaps alone has nothing to measure or scale.
    if (!FT_IS_SCALABLE(face)) {
        error = "the font " + fontPath + " has no outlines";
        return false;
    }
    Bounds b;
    if (!measure(face, b, error)) {
        error += " in " + fontPath;
        return false;
    }

    // The largest size at which every glyph fits the ink band across and
    // leaves an eighth of the cell free above and below.
    const float bandWidth = std::floor(static_cast<float>(w) * INK_BAND) - 1.0f;
    // For a 32 x 32 cell, bandWidth is floor(17.6) - 1 = 16 and inkHeight is 32 - 2 * 4 = 24.
    const float inkHeight = static_cast<float>(h - 2 * (h / 8));
    const float units = static_cast<float>(face->units_per_EM);
    // Solves each limit for pixels per em and takes the smaller. With 1000 units per em, ink 640
    // wide and 1000 high gives min(25, 24) = 24. The lower bound of 1 avoids dividing by zero when
    // the font has no ink.
    const float pxPerEm = std::min(bandWidth * units / static_cast<float>(std::max(1L, b.maxInkWidth)),
                                   inkHeight * units / static_cast<float>(std::max(1L, b.top - b.bottom)));
    // FreeType takes sizes in 1/64 units. Rounding down keeps the glyphs within both limits.
    const long size = static_cast<long>(std::floor(pxPerEm * 64.0f));
    // Derived from the rounded size, so the positions computed below agree with what FreeType
    // draws.
    const float scale = static_cast<float>(size) / 64.0f / units;  // pixels per font unit

    // Baseline: the ink of all glyphs, top to bottom, centred in the cell.
    const float baseline =
        std::round(static_cast<float>(h) * 0.5f + static_cast<float>(b.top + b.bottom) * 0.5f * scale);
    // For w = 32 the band runs from 8 to 24.
    const float bandLeft = (static_cast<float>(w) - bandWidth) * 0.5f;
    const float bandRight = bandLeft + bandWidth;

    out.alpha = blankAtlas(w, h, true);
    out.glow = blankAtlas(w, h, false);
    out.world = blankAtlas(w, h, false);
    const float cx = static_cast<float>(w) * 0.5f;
    const float cy = static_cast<float>(h) * 0.5f;
    // Cell 0, the space, and the last cell stay blank.
    for (int glyph = 1; glyph < COLUMNS * ROWS - 1; ++glyph) {
        const int c = FIRST_CHAR + glyph;
        Cell sharp;
        Cell small;
        Cell narrow;
        // The world cursor keeps its full width; the squeeze applies to font glyphs alone.
        if (glyph == CURSOR_GLYPH) {
            renderBar(w, h, 1.0f, sharp);
            renderBar(w, h, 0.5f, small);
            renderBar(w, h, 1.0f, narrow);
        } else {
            // Has to be repeated for each glyph, because the previous one left the narrowed size
            // set. At 72 dpi a point equals a pixel.
            if (FT_Error e = FT_Set_Char_Size(face, size, size, 72, 72)) {
                error = fontError("cannot size the font", fontPath, e);
                return false;
            }
            // Loaded in font units for its box and advance. They must be read before
            // renderGlyph(), which reuses the same glyph slot.
            if (FT_Load_Char(face, static_cast<FT_ULong>(c), LOAD_FLAGS | FT_LOAD_NO_SCALE)) {
                error = "cannot load a glyph of " + fontPath;
                return false;
            }
            FT_BBox box;
            FT_Outline_Get_CBox(&face->glyph->outline, &box);
            // The advance box centred in the cell, moved just enough to keep
            // the ink inside the band.
            float origin = cx - static_cast<float>(face->glyph->advance.x) * scale * 0.5f;
            const float inkLeft = origin + static_cast<float>(box.xMin) * scale;
            const float inkRight = origin + static_cast<float>(box.xMax) * scale;
            // Ink starting at 7.25 with the band at 8 moves the origin right by 0.75. One
            // correction is enough, since the size was chosen so that no ink is wider than the
            // band.
            if (inkLeft < bandLeft) {
                origin += bandLeft - inkLeft;
            } else if (inkRight > bandRight) {
                origin -= inkRight - bandRight;
            }
            if (!renderGlyph(face, c, std::lround(origin * 64.0f), std::lround(baseline * 64.0f), w, h, sharp, error)) {
                return false;
            }
            // The glow's glyph: half the size, around the cell's centre.
            const long half = size / 2;
            // The halved size has to be set before the call below, which draws at whatever size is
            // current.
            if (FT_Error e = FT_Set_Char_Size(face, half, half, 72, 72)) {
                error = fontError("cannot size the font", fontPath, e);
                return false;
            }
            // Halving the distance from the centre keeps the small glyph concentric with the sharp
            // one: an origin of 10 in a 32-pixel cell becomes 13. The baseline may land on half a
            // pixel, which renderGlyph() honours.
            const float smallOrigin = cx + (origin - cx) * 0.5f;
            const float smallBaseline = cy + (baseline - cy) * 0.5f;
            if (!renderGlyph(face, c, std::lround(smallOrigin * 64.0f), std::lround(smallBaseline * 64.0f), w, h, small,
                             error)) {
                return false;
            }
            // The world texts' glyph: the full height, narrowed across.
            const long across = static_cast<long>(static_cast<float>(size) * WORLD_SQUEEZE);
            // Different sizes across and down make FreeType squeeze the outline horizontally while
            // its height stays.
            if (FT_Error e = FT_Set_Char_Size(face, across, size, 72, 72)) {
                error = fontError("cannot size the font", fontPath, e);
                return false;
            }
            // The origin is squeezed towards the centre by the same factor, so 10 becomes 12.7.
            // The baseline is unchanged because the height is.
            const float narrowOrigin = cx + (origin - cx) * WORLD_SQUEEZE;
            if (!renderGlyph(face, c, std::lround(narrowOrigin * 64.0f), std::lround(baseline * 64.0f), w, h, narrow,
                             error)) {
                return false;
            }
        }
        put(out.alpha, glyph, sharp, w, h, true);

        // Sigma is 2 texels in a 32-pixel cell.
        const Cell glow = blur(small, w, h, static_cast<float>(w) / 16.0f);
        Cell glowValue(glow.size());
        for (std::size_t i = 0; i < glow.size(); ++i) {
            // The blur thins the light, so it is amplified and then capped: 0.2 becomes 0.4, and
            // from 0.4 upwards the result is 0.8.
            glowValue[i] = 0.8f * std::min(1.0f, glow[i] * 2.5f);
        }
        put(out.glow, glyph, glowValue, w, h, false);

        const Cell halo = blur(narrow, w, h, static_cast<float>(w) / 32.0f);
        Cell worldValue(halo.size());
        for (std::size_t i = 0; i < halo.size(); ++i) {
            // Taking the larger value keeps the glyph at full strength; the halo adds at most 0.5
            // around it.
            worldValue[i] = std::max(narrow[i], 0.5f * std::min(1.0f, halo[i] * 1.5f));
        }
        put(out.world, glyph, worldValue, w, h, false);
    }
    return true;
}

std::string tgaFile(const Image& image) {
    return dwek::tools::tgaBytes(image.width, image.height, image.rgba);
}

std::string pngFile(const Image& image) {
    return dwek::tools::pngBytes(image.width, image.height, image.rgba);
}

// Each atlas texel becomes a zoom x zoom block, without smoothing, so single texels can be judged.
Image preview(const Image& atlas, int zoom, bool additive) {
    Image out;
    out.width = atlas.width * zoom;
    out.height = atlas.height * zoom;
    out.rgba.assign(static_cast<std::size_t>(out.width) * out.height * 4, 255);
    const int cw = atlas.width / COLUMNS;
    const int ch = atlas.height / ROWS;
    // With 32-pixel cells the limits are 7.2 and 24.8, marked on texel columns 7 and 24.
    const float bandLeft = static_cast<float>(cw) * (1.0f - INK_BAND) * 0.5f;
    const float bandRight = static_cast<float>(cw) - bandLeft;
    for (int y = 0; y < out.height; ++y) {
        for (int x = 0; x < out.width; ++x) {
            const int ax = x / zoom;
            const int ay = y / zoom;
            const std::uint8_t* p = &atlas.rgba[(static_cast<std::size_t>(ay) * atlas.width + ax) * 4];
            const int inCellX = ax % cw;
            float bg[3] = {22, 26, 32};
            // Tested in output pixels, so border lines stay one pixel thin at any zoom. Borders
            // win over the band's marks where both apply.
            if (x % (cw * zoom) == 0 || y % (ch * zoom) == 0) {
                bg[0] = 70, bg[1] = 82, bg[2] = 96;  // cell borders
            } else if ((inCellX == static_cast<int>(bandLeft) || inCellX == static_cast<int>(bandRight)) &&
                       (y / 2) % 2 == 0) {
                bg[0] = 44, bg[1] = 50, bg[2] = 60;  // the ink band, dotted
            }
            const float a = static_cast<float>(p[3]) / 255.0f;
            std::uint8_t* q = &out.rgba[(static_cast<std::size_t>(y) * out.width + x) * 4];
            for (int i = 0; i < 3; ++i) {
                // The background is held in 0 to 255 like the atlas bytes, hence the division
                // afterwards. Additive sums may pass 255 and are clamped by byteOf().
                const float over =
                    additive ? static_cast<float>(p[i]) + bg[i] : static_cast<float>(p[i]) * a + bg[i] * (1.0f - a);
                q[i] = byteOf(over / 255.0f);
            }
        }
    }
    return out;
}

namespace {

// Bilinear sample of one channel at texel coordinates (u, v) in pixels,
// clamped to the rectangle [x0, x1) x [y0, y1).
float sampleAt(const Image& atlas, float u, float v, int channel, int x0, int y0, int x1, int y1) {
    // Texel centres lie at half coordinates. u = 3.5 gives texel 3 with weight 0 for its right
    // neighbour.
    const float fu = u - 0.5f;
    const float fv = v - 0.5f;
    const int iu = static_cast<int>(std::floor(fu));
    const int iv = static_cast<int>(std::floor(fv));
    const float tu = fu - static_cast<float>(iu);
    const float tv = fv - static_cast<float>(iv);
    // Clamping to the rectangle repeats the cell's edge texels instead of reading the next
    // glyph's.
    auto at = [&](int x, int y) {
        x = std::clamp(x, x0, x1 - 1);
        y = std::clamp(y, y0, y1 - 1);
        return static_cast<float>(atlas.rgba[(static_cast<std::size_t>(y) * atlas.width + x) * 4 + channel]) / 255.0f;
    };
    const float top = at(iu, iv) * (1.0f - tu) + at(iu + 1, iv) * tu;
    const float bottom = at(iu, iv + 1) * (1.0f - tu) + at(iu + 1, iv + 1) * tu;
    return top * (1.0f - tv) + bottom * tv;
}

// Draws one glyph cell stretched over the pixel rectangle (left, top, size).
void drawQuad(Image& out, const Image& atlas, int glyph, float left, float top, float qw, float qh, const float tint[3],
              bool additive) {
    const int cw = atlas.width / COLUMNS;
    const int ch = atlas.height / ROWS;
    const int x0 = (glyph % COLUMNS) * cw;
    const int y0 = (glyph / COLUMNS) * ch;
    // The pixel range is cut to the picture, so quads may hang over its edges.
    const int px0 = std::max(0, static_cast<int>(std::floor(left)));
    const int py0 = std::max(0, static_cast<int>(std::floor(top)));
    const int px1 = std::min(out.width, static_cast<int>(std::ceil(left + qw)));
    const int py1 = std::min(out.height, static_cast<int>(std::ceil(top + qh)));
    for (int y = py0; y < py1; ++y) {
        for (int x = px0; x < px1; ++x) {
            const float u = (static_cast<float>(x) + 0.5f - left) / qw;
            const float v = (static_cast<float>(y) + 0.5f - top) / qh;
            // Rounding outwards above can include pixels whose centre lies outside the quad.
            if (u < 0.0f || v < 0.0f || u >= 1.0f || v >= 1.0f) {
                continue;
            }
            // Maps the quad from the centre of the cell's first texel to the centre of its last;
            // for a 32-pixel cell that is 0.5 to 31.5 from its left edge.
            const float su = static_cast<float>(x0) + 0.5f + u * static_cast<float>(cw - 1);
            const float sv = static_cast<float>(y0) + 0.5f + v * static_cast<float>(ch - 1);
            const float a = sampleAt(atlas, su, sv, 3, x0, y0, x0 + cw, y0 + ch);
            std::uint8_t* q = &out.rgba[(static_cast<std::size_t>(y) * out.width + x) * 4];
            for (int i = 0; i < 3; ++i) {
                const float d = static_cast<float>(q[i]) / 255.0f;
                const float c = sampleAt(atlas, su, sv, i, x0, y0, x0 + cw, y0 + ch) * tint[i];
                // Additive drawing leaves alpha out, because the glow atlas already carries the
                // strength in its colour. Multiplying again would darken it.
                q[i] = byteOf(additive ? d + c : c * a + d * (1.0f - a));
            }
        }
    }
}

}  // namespace

Image sample(const Atlases& atlases, const std::vector<std::string>& lines, float glyphWidth) {
    const int cw = atlases.alpha.width / COLUMNS;
    const int ch = atlases.alpha.height / ROWS;
    const float gw = glyphWidth;
    const float gh = glyphWidth * static_cast<float>(ch) / static_cast<float>(cw);
    // The step is shorter than the quad, so neighbouring quads overlap. At 26 pixels wide the step
    // is 14.3.
    const float advance = 0.55f * gw;
    std::size_t longest = 0;
    for (const std::string& line : lines) {
        longest = std::max(longest, line.size());
    }
    Image out;
    // Text starts half a quad in, and the glow reaches another half quad beyond each glyph on both
    // sides. The extra two widths here, and the extra line in the height, leave room for that.
    out.width = static_cast<int>(std::ceil(advance * static_cast<float>(longest) + 2.0f * gw));
    out.height = static_cast<int>(std::ceil(gh * static_cast<float>(lines.size() + 1)));
    out.rgba.assign(static_cast<std::size_t>(out.width) * out.height * 4, 255);
    for (int y = 0; y < out.height; ++y) {
        for (int x = 0; x < out.width; ++x) {
            std::uint8_t* q = &out.rgba[(static_cast<std::size_t>(y) * out.width + x) * 4];
            q[0] = static_cast<std::uint8_t>(18 + y * 30 / out.height);
            q[1] = static_cast<std::uint8_t>(24 + y * 40 / out.height);
            q[2] = static_cast<std::uint8_t>(34 + y * 50 / out.height);
        }
    }
    const float textTint[3] = {0.25f, 0.69f, 1.0f};
    const float glowTint[3] = {0.12f, 0.35f, 0.5f};
    // All sharp text comes before any glow. Interleaved, a later letter's blending would cover the
    // glow already added by its neighbour.
    for (int pass = 0; pass < 2; ++pass) {
        float y = gh * 0.5f;
        for (const std::string& line : lines) {
            float x = gw * 0.5f;
            for (char c : line) {
                // The cast keeps bytes above 127 positive, so they come out as 96 or more and are
                // rejected below rather than indexing the atlas.
                const int glyph = static_cast<unsigned char>(c) - FIRST_CHAR;
                if (c != ' ' && glyph > 0 && glyph < COLUMNS * ROWS) {
                    if (pass == 0) {
                        drawQuad(out, atlases.alpha, glyph, x, y, gw, gh, textTint, false);
                    } else {
                        drawQuad(out, atlases.glow, glyph, x - gw * 0.5f, y - gh * 0.5f, 2.0f * gw, 2.0f * gh, glowTint,
                                 true);
                    }
                }
                // Characters that are not drawn still take up their step.
                x += advance;
            }
            y += gh;
        }
    }
    return out;
}

}  // namespace fontgen
