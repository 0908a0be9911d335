/*
 * Draws meshes in software and lays pictures out for viewing. frameSheet fills a dark sheet, then
 * has renderCell paint one frame from one view into each cell: backdrop first, then ground and
 * circle, then the triangles over them. Each cell has its own depth buffer, and points and normals
 * share one parallel projection, so shading and position agree. tiled and checkered work on
 * finished images alone.
 */
#include "tools/beastgen/Preview.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace beastgen {
namespace {

struct P3 {
    float x, y, z;
};

float clamp01(float v) {
    return std::min(1.0f, std::max(0.0f, v));
}

// World to picture: x right, y down, depth growing away from the eye.
P3 project(View view, const float* p) {
    switch (view) {
    case VIEW_SIDE:  // from the beast's right, facing right
        return {p[2], -p[1], -p[0]};
    case VIEW_TOP:  // from above, facing right, its right side down
        return {p[2], p[0], -p[1]};
    case VIEW_FRONT:  // from ahead, looking into its face
        return {-p[0], -p[1], -p[2]};
    case VIEW_THREE_QUARTER: {
        // From ahead, to its right and above.
        const float yaw = 0.8f, pitch = 0.5f;
        // The forward vector f has all three parts negative, so the eye sits on the +x, +y, +z
        // side. The right vector has no y part, which is why the terms with it are missing from
        // the cross product below.
        const float fx = -std::sin(yaw) * std::cos(pitch), fy = -std::sin(pitch), fz = -std::cos(yaw) * std::cos(pitch);
        const float rx = -std::cos(yaw), rz = std::sin(yaw);
        // up = forward x right, which points up for this eye
        const float ux = fy * rz, uy = fz * rx - fx * rz, uz = -fy * rx;
        return {p[0] * rx + p[2] * rz, -(p[0] * ux + p[1] * uy + p[2] * uz), p[0] * fx + p[1] * fy + p[2] * fz};
    }
    }
    // Reached only by a value outside the enum, as every named view returns above.
    return {0, 0, 0};
}

// Taking away the projected origin cancels any shift, so a normal is turned into the view without
// being moved.
P3 projectDir(View view, const float* n) {
    const float origin[3] = {0, 0, 0};
    const P3 a = project(view, n);
    const P3 o = project(view, origin);
    return {a.x - o.x, a.y - o.y, a.z - o.z};
}

// Clips to the whole image, not to a cell, so callers must keep within their own cell. Colours may
// exceed 0 to 1, as the glint does, and are clamped before rounding.
void pixel(Image& im, int x, int y, float r, float g, float b) {
    if (x < 0 || y < 0 || x >= im.width || y >= im.height) {
        return;
    }
    std::uint8_t* p = im.at(x, y);
    p[0] = static_cast<std::uint8_t>(std::lround(clamp01(r) * 255));
    p[1] = static_cast<std::uint8_t>(std::lround(clamp01(g) * 255));
    p[2] = static_cast<std::uint8_t>(std::lround(clamp01(b) * 255));
    p[3] = 255;
}

// ox and oy are the cell's top left corner in the sheet; frame must be a valid index into
// mesh.frames.
void renderCell(Image& im, int ox, int oy, int w, int h, const BeastMesh& mesh, const Image& skin, int frame,
                View view) {
    const float scale = w / (view == VIEW_THREE_QUARTER ? 17.0f : 15.0f);  // pixels per world unit
    // Where the picture's centre lies: the body centre, 5 above the base.
    const float centre[3] = {0, 5, 0};
    const P3 c = project(view, centre);
    // cx and cy are where the world origin lands. In the side view with w 300 and h 225, scale is
    // 20 and c.y is -5, so cy is oy + 112.5 + 100, leaving about 12 rows of ground below it.
    const float cx = ox + w * 0.5f - c.x * scale;
    const float cy = oy + h * 0.5f - c.y * scale;
    for (int y = oy; y < oy + h; ++y) {
        for (int x = ox; x < ox + w; ++x) {
            const float t = static_cast<float>(y - oy) / h;
            pixel(im, x, y, 0.16f + 0.1f * t, 0.17f + 0.1f * t, 0.2f + 0.1f * t);
        }
    }
    // Only in these level views does the ground plane collapse to a single row, that of the world
    // origin.
    if (view == VIEW_SIDE || view == VIEW_FRONT) {
        const int gy = static_cast<int>(std::lround(cy));
        for (int x = ox; x < ox + w; ++x) {
            for (int y = gy; y < oy + h; ++y) {
                pixel(im, x, y, 0.28f, 0.27f, 0.24f);
            }
        }
    }
    if (view == VIEW_SIDE) {
        // Half-degree steps: at scale 20 the points lie about 0.87 pixels apart, so the circle
        // looks unbroken.
        for (int i = 0; i < 720; ++i) {
            const float a = 2.0f * 3.14159265f * i / 720.0f;
            pixel(im, static_cast<int>(cx + c.x * scale + std::cos(a) * 5.0f * scale),
                  static_cast<int>(cy + c.y * scale + std::sin(a) * 5.0f * scale), 0.35f, 0.45f, 0.6f);
        }
    }
    std::vector<float> depth(static_cast<std::size_t>(w) * h, std::numeric_limits<float>::max());
    const std::vector<float>& f = mesh.frames[frame];
    const float light[3] = {0.35f, 0.8f, 0.5f};
    const float ll = std::sqrt(light[0] * light[0] + light[1] * light[1] + light[2] * light[2]);
    for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        P3 s[3];
        for (int k = 0; k < 3; ++k) {
            const P3 p = project(view, &f[mesh.indices[t + k] * 6]);
            // Relative to the cell, as the depth buffer is indexed that way; ox and oy are added
            // back when the pixel is written.
            s[k] = {cx + p.x * scale - ox, cy + p.y * scale - oy, p.z};
        }
        // Twice the signed area. Slivers are skipped because the weights divide by it. Its sign is
        // not tested, so both windings are drawn and the depth test hides the far side.
        const float area = (s[1].x - s[0].x) * (s[2].y - s[0].y) - (s[1].y - s[0].y) * (s[2].x - s[0].x);
        if (std::fabs(area) < 1e-6f) {
            continue;
        }
        // The bounds are cut to the cell, which stops a large triangle from painting over its
        // neighbours.
        const int x0 = std::max(0, static_cast<int>(std::floor(std::min({s[0].x, s[1].x, s[2].x}))));
        const int x1 = std::min(w - 1, static_cast<int>(std::ceil(std::max({s[0].x, s[1].x, s[2].x}))));
        const int y0 = std::max(0, static_cast<int>(std::floor(std::min({s[0].y, s[1].y, s[2].y}))));
        const int y1 = std::min(h - 1, static_cast<int>(std::ceil(std::max({s[0].y, s[1].y, s[2].y}))));
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                const float px = x + 0.5f, py = y + 0.5f;
                float b[3];
                // Each weight is the share of the area opposite its corner: 1 at that corner, 0 on
                // the far edge. Dividing by the signed area makes inside weights positive for
                // either winding.
                b[0] = ((s[1].x - px) * (s[2].y - py) - (s[1].y - py) * (s[2].x - px)) / area;
                b[1] = ((s[2].x - px) * (s[0].y - py) - (s[2].y - py) * (s[0].x - px)) / area;
                b[2] = 1.0f - b[0] - b[1];
                if (b[0] < 0 || b[1] < 0 || b[2] < 0) {
                    continue;
                }
                // Plain blending of depth is exact here, since a parallel projection has no
                // perspective divide.
                const float z = b[0] * s[0].z + b[1] * s[1].z + b[2] * s[2].z;
                float& d = depth[y * w + x];
                // On equal depth the earlier triangle stays.
                if (z >= d) {
                    continue;
                }
                d = z;
                float n[3] = {0, 0, 0}, uv[2] = {0, 0};
                for (int k = 0; k < 3; ++k) {
                    const std::uint32_t v = mesh.indices[t + k];
                    for (int i = 0; i < 3; ++i) {
                        n[i] += b[k] * f[v * 6 + 3 + i];
                    }
                    uv[0] += b[k] * mesh.uvs[v * 2];
                    uv[1] += b[k] * mesh.uvs[v * 2 + 1];
                }
                // The small term keeps the divisions finite when blended normals cancel out.
                const float nl = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]) + 1e-9f;
                const float diffuse = std::max(0.0f, (n[0] * light[0] + n[1] * light[1] + n[2] * light[2]) / (nl * ll));
                // A glint where the normal faces both the light and the eye.
                const P3 nv = projectDir(view, n);
                // Depth grows away from the eye, so a normal facing it has negative z. The high
                // power keeps the glint tight: a product of 0.9 gives only about 0.08.
                const float facing = std::max(0.0f, -nv.z / nl);
                const float glint = std::pow(std::max(0.0f, diffuse * facing), 24.0f);
                // Nearest texel, held at the border: a u of exactly 1 would index one past the
                // last column.
                const int tx = std::min(skin.width - 1, std::max(0, static_cast<int>(uv[0] * skin.width)));
                const int ty = std::min(skin.height - 1, std::max(0, static_cast<int>(uv[1] * skin.height)));
                const std::uint8_t* texel = skin.at(tx, ty);
                const float k = 0.3f + 0.85f * diffuse;
                pixel(im, ox + x, oy + y, texel[0] / 255.0f * k + glint, texel[1] / 255.0f * k + glint,
                      texel[2] / 255.0f * k + glint);
            }
        }
    }
}

}  // namespace

Image frameSheet(const BeastMesh& mesh, const Image& skin, const std::vector<int>& frames,
                 const std::vector<View>& views, int cell) {
    // With cell 300 and two views, h is 225 and the sheet is 2 * 304 + 4 = 612 wide.
    const int w = cell, h = cell * 3 / 4, gap = 4;
    Image im(static_cast<int>(views.size()) * (w + gap) + gap, static_cast<int>(frames.size()) * (h + gap) + gap);
    for (std::size_t i = 0; i < im.rgba.size(); i += 4) {
        im.rgba[i] = im.rgba[i + 1] = im.rgba[i + 2] = 8;
        im.rgba[i + 3] = 255;
    }
    for (std::size_t r = 0; r < frames.size(); ++r) {
        for (std::size_t c = 0; c < views.size(); ++c) {
            renderCell(im, gap + static_cast<int>(c) * (w + gap), gap + static_cast<int>(r) * (h + gap), w, h, mesh,
                       skin, frames[r], views[c]);
        }
    }
    return im;
}

// Every slot takes the largest width and height, with smaller pictures at its top left. columns
// must be at least 1, as it is a divisor.
Image tiled(const std::vector<Image>& pictures, int columns) {
    int w = 0, h = 0;
    for (const Image& p : pictures) {
        w = std::max(w, p.width);
        h = std::max(h, p.height);
    }
    // Rounds up, so 5 pictures in 2 columns get 3 rows.
    const int rows = (static_cast<int>(pictures.size()) + columns - 1) / columns;
    Image out(w * columns, h * rows);
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        const int ox = static_cast<int>(i) % columns * w, oy = static_cast<int>(i) / columns * h;
        for (int y = 0; y < pictures[i].height; ++y) {
            std::copy_n(pictures[i].at(0, y), pictures[i].width * 4, out.at(ox, oy + y));
        }
    }
    // Runs after the copies, so transparent texels show their stored colour too.
    for (std::size_t i = 3; i < out.rgba.size(); i += 4) {
        out.rgba[i] = 255;
    }
    return out;
}

Image checkered(const Image& image, int scale) {
    Image out(image.width * scale, image.height * scale);
    for (int y = 0; y < out.height; ++y) {
        for (int x = 0; x < out.width; ++x) {
            // Whole division repeats each source pixel scale times both ways, so scale must be at
            // least 1.
            const std::uint8_t* s = image.at(x / scale, y / scale);
            // Squares are 8 output pixels wide whatever the scale. Where alpha is 0 they come out
            // as 89 or 128.
            const float back = ((x / 8 + y / 8) % 2) ? 0.35f : 0.5f;
            const float a = s[3] / 255.0f;
            std::uint8_t* d = out.at(x, y);
            for (int i = 0; i < 3; ++i) {
                d[i] = static_cast<std::uint8_t>(std::lround((s[i] / 255.0f * a + back * (1 - a)) * 255));
            }
            d[3] = 255;
        }
    }
    return out;
}

}  // namespace beastgen
