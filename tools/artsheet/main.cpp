// dwek-artsheet OUT.png [--archive PATH]
//
// Renders the demo archive's art into one labelled PNG picture: every model
// of "models/models.pcp" and the sentry gun from three sides, the helmet and
// weapon as the eye sees them, the beast's walk and run cycles (when the
// archive has "models/alien.blendmesh"), and every texture of the archive.
// Models load through the game's own pools and readers and are drawn
// headless on the platform layer with a small lighting effect of this tool.

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "blendmesh/native/Data.h"
#include "dxut/D3DResource.h"
#include "dxut/Texture.h"
#include "fs/FileSystem.h"
#include "fs/ScopedRead.h"
#include "fs/Tga24.h"
#include "fs/Tga32.h"
#include "fs/TgaHeader.h"
#include "model/CellClasses.h"
#include "model/Crawlers.h"
#include "model/State.h"
#include "pcp/Block.h"
#include "platform/d3d9/D3D9.h"
#include "platform/d3d9/D3DX9.h"
#include "platform/d3d9/GlDevice.h"
#include "platform/d3d9/ImageDecode.h"
#include "platform/d3d9/PngWriter.h"
#include "platform/d3d9/WindowedParameters.h"
#include "platform/win/Window.h"
#include "qaf/BaseFileSystemImpl.h"
#include "qaf/Factory.h"
#include "vc/anvil/Entity.h"
#include "vc/anvil/Hammer.h"
#include "vc/render/ModelPool.h"
#include "vc/render/SentryModel.h"
#include "vc/render/TexturePool.h"
#include "vc/world/BumpVertex.h"
#include "vc/world/PresentationRandom.h"
#include "zolde/world/Material.h"

namespace {

// Tiles are rendered at twice their size and filtered down.
constexpr int TILE = 256;
// This is 512, the side of the window and of the back buffer. Renderer::render() averages blocks
// of 2 x 2, so the factor 2 here and the sampling there must change together.
constexpr int RENDER = TILE * 2;
constexpr int THUMB = 128;
// Must hold the text that Layout::label() draws: 14 pixels high and starting 2 rows below the
// tile, so 16 of these 18 rows are used.
constexpr int LABEL = 18;
constexpr int COLUMNS = 8;
// The sheet has this fixed width, 2048 pixels, and grows in height alone.
constexpr int WIDTH = TILE * COLUMNS;
constexpr float PI = 3.14159265f;

const char* const EFFECT = R"(
float4x4 myWorld;
float4x4 myWorldViewProjection;
float4 myLight;
float4 myEye;
texture myAlbedo;
texture myEmit;
sampler2D myAlbedoSampler = sampler_state {
    Texture = <myAlbedo>; MinFilter = Linear; MagFilter = Linear; MipFilter = Linear; AddressU = Wrap; AddressV = Wrap;
};
sampler2D myEmitSampler = sampler_state {
    Texture = <myEmit>; MinFilter = Linear; MagFilter = Linear; MipFilter = Linear; AddressU = Wrap; AddressV = Wrap;
};
varyings { vec3 vNormal; vec3 vWorld; vec2 vUv; }
vertex {
    vec4 vs() {
        vNormal = (myWorld * vec4(dwek_Normal.xyz, 0.0)).xyz;
        vWorld = (myWorld * vec4(dwek_Position.xyz, 1.0)).xyz;
        vUv = dwek_Texcoord.xy;
        return myWorldViewProjection * vec4(dwek_Position.xyz, 1.0);
    }
}
pixel {
    vec4 lit() {
        vec3 n = normalize(vNormal);
        vec3 l = normalize(myLight.xyz);
        vec3 v = normalize(myEye.xyz - vWorld);
        float key = max(dot(n, l), 0.0);
        float fill = max(dot(n, normalize(vec3(-l.x, 0.3, -l.z))), 0.0) * 0.3;
        float spec = pow(max(dot(reflect(-l, n), v), 0.0), 24.0) * 0.25;
        vec3 albedo = texture(myAlbedoSampler, vUv).rgb;
        vec3 c = albedo * (0.28 + 0.85 * key + fill) + vec3(spec) + texture(myEmitSampler, vUv).rgb;
        return vec4(c, 1.0);
    }
    vec4 glow() { return vec4(texture(myAlbedoSampler, vUv).rgb, 1.0); }
}
technique LIT { pass { VertexShader = vs; PixelShader = lit; CullMode = CCW; } }
technique ADD {
    pass {
        VertexShader = vs; PixelShader = glow; CullMode = None;
        AlphaBlendEnable = true; SrcBlend = One; DestBlend = One; ZWriteEnable = false;
    }
}
)";

// Eight packed floats, 32 bytes. The beast code in main() copies six floats from x onwards and two
// from u onwards, so the fields have to stay in this order and match VERTEX_LAYOUT.
struct Vertex {
    float x, y, z, nx, ny, nz, u, v;
};

// The second number is the byte offset into Vertex: three floats of position put the normal at 12,
// three more put the texture coordinates at 24.
const D3DVERTEXELEMENT9 VERTEX_LAYOUT[] = {
    {0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0},
    {0, 12, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_NORMAL, 0},
    {0, 24, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_TEXCOORD, 0},
    D3DDECL_END(),
};

// The picture being assembled, RGBA top row first.
struct Sheet {
    // Kept in step with the buffer by grow(): rgba holds WIDTH * height * 4 bytes.
    int height = 0;
    std::vector<std::uint8_t> rgba;

    // Adds rows at the bottom and paints them in the opaque dark background. The width is fixed
    // and rows lie one after another, so existing pixels keep their coordinates. The resize may
    // move the buffer, though, so a pointer from at() must not be kept across a call.
    void grow(int rows) {
        height += rows;
        rgba.resize(static_cast<std::size_t>(WIDTH) * height * 4, 0);
        // Starts at the first new byte, so the rows drawn earlier stay as they are.
        for (std::size_t i = rgba.size() - static_cast<std::size_t>(WIDTH) * rows * 4; i < rgba.size(); i += 4) {
            rgba[i] = 24;
            rgba[i + 1] = 26;
            rgba[i + 2] = 30;
            rgba[i + 3] = 255;
        }
    }
    // The caller keeps x below WIDTH and y below height. The pixel (1, 2) starts at byte (2 * 2048
    // + 1) * 4 = 16388.
    std::uint8_t* at(int x, int y) { return &rgba[(static_cast<std::size_t>(y) * WIDTH + x) * 4]; }
};

// Label text from the GUI font atlas: 16 x 6 cells for characters 32-127.
class Font {
public:
    // Reads through the mounted archive, so main() mounts it first. After a failure the image
    // stays null and draw() returns without touching the sheet.
    bool load() {
        myImage.reset(fs::Tga32::load("ocra.tga"));
        return myImage != nullptr;
    }
    // Draws text with its top left at (x, y), cells shrunk to `size`.
    void draw(Sheet& sheet, int x, int y, const std::string& text, int size, std::uint32_t colour) const {
        if (!myImage) {
            return;
        }
        const int cw = static_cast<int>(myImage->myWidth) / 16, ch = static_cast<int>(myImage->myHeight) / 6;
        // Characters advance by 0.6 of the cell size: 8 pixels at size 14, 13 at size 22.
        const int advance = size * 6 / 10;
        for (std::size_t i = 0; i < text.size(); ++i) {
            // The cast to unsigned keeps bytes above 127 from turning negative. Glyph 0 is the
            // space: it is skipped like characters outside the atlas, but still takes up its width
            // because the position comes from i.
            const int glyph = static_cast<unsigned char>(text[i]) - 32;
            if (glyph <= 0 || glyph >= 96) {
                continue;
            }
            // For 'A' (65) the glyph is 33, which is column 1 of row 2.
            const int gx = (glyph % 16) * cw, gy = (glyph / 16) * ch;
            // The cell is wider than the advance, so it is moved left by half the difference to
            // centre the glyph in its slot. At size 14 that is (14 - 8) / 2 = 3 pixels.
            // Neighbouring cells overlap, which works because transparent texels leave the pixels
            // below unchanged.
            const int left = x + static_cast<int>(i) * advance - (size - advance) / 2;
            for (int py = 0; py < size; ++py) {
                for (int px = 0; px < size; ++px) {
                    const int sx = left + px, sy = y + py;
                    // Clips at the edges of the sheet, since text is not measured beforehand and
                    // may run past the right side.
                    if (sx < 0 || sx >= WIDTH || sy < 0 || sy >= sheet.height) {
                        continue;
                    }
                    // Box filter over the source texels under this pixel.
                    int sum = 0, n = 0;
                    // The texel ranges of neighbouring pixels meet without gap or overlap. If the
                    // atlas cell is smaller than `size`, a range can be empty; n then stays 0 and
                    // the pixel is left as it was.
                    for (int ty = py * ch / size; ty < (py + 1) * ch / size; ++ty) {
                        for (int tx = px * cw / size; tx < (px + 1) * cw / size; ++tx) {
                            // Reads the alpha channel alone, as the coverage of the glyph; the
                            // colour comes from the caller.
                            sum += myImage->myPixels[((gy + ty) * myImage->myWidth + gx + tx) * 4 + 3];
                            ++n;
                        }
                    }
                    const int a = n ? sum / n : 0;
                    std::uint8_t* p = sheet.at(sx, sy);
                    for (int c = 0; c < 3; ++c) {
                        // The colour is packed as 0xRRGGBB, so 0xFFD070 gives 255, 208 and 112 for
                        // c = 0, 1 and 2.
                        const int want = static_cast<int>((colour >> (16 - 8 * c)) & 0xFF);
                        // Blends by coverage: 224 over a background of 24 with a = 128 gives (24 *
                        // 127 + 224 * 128) / 255 = 124. The sheet's own alpha stays at 255.
                        p[c] = static_cast<std::uint8_t>((p[c] * (255 - a) + want * a) / 255);
                    }
                }
            }
        }
    }

private:
    std::unique_ptr<fs::Tga32> myImage;
};

// Places tiles in rows of the sheet, a section title above each section.
class Layout {
public:
    // Keeps references, so the sheet and the font must outlive the layout.
    Layout(Sheet& sheet, const Font& font) : mySheet(sheet), myFont(font) {}

    // Ends the open row first, so that the next tile starts a new row below the title. The title
    // is 22 pixels high in a band of 30, with 4 rows free above and below.
    void section(const std::string& title) {
        _endRow();
        mySheet.grow(30);
        myFont.draw(mySheet, 8, mySheet.height - 26, title, 22, 0xFFD070);
    }
    // The top left of the next tile of size w x h (a label strip below it).
    void next(int w, int h, int& x, int& y) {
        // Eight tiles of 256 fill the 2048 pixels exactly and the ninth wraps.
        if (myX + w > WIDTH) {
            _endRow();
        }
        // The first tile of a row sets the row's height, so tiles that share a row must have the
        // same h. The sheet grows here, before the caller gets the position, so the tile's pixels
        // exist by the time it draws.
        if (myX == 0) {
            myRowTop = mySheet.height;
            mySheet.grow(h + LABEL);
        }
        x = myX;
        y = myRowTop;
        myX += w;
    }
    // x, y and h are those of the matching next() call; the text lands in the strip that call
    // added under the tile.
    void label(int x, int y, int h, const std::string& text) {
        myFont.draw(mySheet, x + 4, y + h + 2, text, 14, 0xE0E0E0);
    }

private:
    // Resetting the column is enough, because next() already added the full height of the row when
    // it was opened.
    void _endRow() { myX = 0; }
    Sheet& mySheet;
    const Font& myFont;
    // Zero means that no row is open, and next() then starts one.
    int myX = 0;
    int myRowTop = 0;
};

// One draw call's worth of a model: a mesh or raw vertices, textures, world.
struct Draw {
    // The pointers in a Draw are borrowed and must stay valid until Renderer::render() returns. If
    // several kinds of geometry are set, the mesh wins, then the bump vertices, then the plain
    // ones. With none set the draw shows nothing.
    ID3DXMesh* mesh = nullptr;
    // Set together with `indices`, which render() reads without a check of its own whenever this
    // one is set.
    const std::vector<Vertex>* vertices = nullptr;
    const std::vector<std::uint32_t>* indices = nullptr;
    // Level geometry instead: bump vertices.
    const dwek::vc::BumpVertex* bumpVertices = nullptr;
    const unsigned* bumpIndices = nullptr;
    unsigned bumpVertexCount = 0, bumpTriangles = 0;
    IDirect3DTexture9* albedo = nullptr;
    IDirect3DTexture9* emit = nullptr;
    // Has no initial value, so whoever builds a Draw must assign it.
    D3DXMATRIX world;
    // Moves the draw into the second pass of render() and selects the ADD technique.
    bool additive = false;
};

// Positions are in world units and fov is the vertical angle in radians.
struct View {
    D3DXVECTOR3 eye, at;
    float fov;
    // A wider picture than the tile: the tile shows its left (shift 1) or
    // right (shift -1) half.
    float aspect = 1.0f;
    // Zero shows the whole picture in the tile.
    float shift = 0.0f;
};

// Owns the window, the device, the effect and the two vertex declarations. init() has to succeed
// before device() or render() is used.
class Renderer {
public:
    // Each step needs the one before it. A failed step just returns false: the members start out
    // null, and the destructor releases those that were set.
    bool init() {
        myD3D = Direct3DCreate9(D3D_SDK_VERSION);
        if (!myD3D) {
            return false;
        }
        myWindow = platform::Window::create(platform::Window::MAIN, "dwek-artsheet", platform::Window::POSITION_DEFAULT,
                                            platform::Window::POSITION_DEFAULT, RENDER, RENDER, nullptr);
        if (!myWindow) {
            return false;
        }
        D3DPRESENT_PARAMETERS params = platform::windowedParameters(myWindow->handle(), RENDER, RENDER);
        IDirect3DDevice9* device = nullptr;
        if (myD3D->CreateDevice(0, D3DDEVTYPE_HAL, myWindow->handle(), D3DCREATE_HARDWARE_VERTEXPROCESSING, &params,
                                &device) != S_OK) {
            return false;
        }
        // render() needs readBackBuffer() and glErrors(), which it reaches through GlDevice. The
        // cast relies on the platform layer handing out that type of device.
        myDevice = static_cast<platform::GlDevice*>(device);
        ID3DXBuffer* errors = nullptr;
        // On failure the compiler's message is printed and its buffer released here, because
        // nothing else holds on to that buffer.
        if (D3DXCreateEffect(myDevice, EFFECT, static_cast<UINT>(std::strlen(EFFECT)), nullptr, nullptr,
                             D3DXFX_NOT_CLONEABLE, nullptr, &myEffect, &errors) != S_OK) {
            if (errors) {
                std::fprintf(stderr, "dwek-artsheet: %s\n", static_cast<const char*>(errors->GetBufferPointer()));
                errors->Release();
            }
            return false;
        }
        // The first declaration is for Vertex, the second for level geometry; render() picks
        // between them by the kind of draw.
        return myDevice->CreateVertexDeclaration(VERTEX_LAYOUT, &myDeclaration) == S_OK &&
               myDevice->CreateVertexDeclaration(dwek::vc::BumpVertex::DECLARATION, &myBumpDeclaration) == S_OK;
    }

    // The order matters: resources get their destroy callback while the device still exists, then
    // go the objects made by the device, then the device, the window it draws to and last the
    // Direct3D object.
    ~Renderer() {
        dxut::D3DResource::cbOnDestroyDevice();
        if (myDeclaration) {
            myDeclaration->Release();
        }
        if (myBumpDeclaration) {
            myBumpDeclaration->Release();
        }
        if (myEffect) {
            myEffect->Release();
        }
        if (myDevice) {
            myDevice->Release();
        }
        if (myWindow) {
            DestroyWindow(myWindow->handle());
        }
        if (myD3D) {
            myD3D->Release();
        }
    }

    // Passes out the pointer without adding a reference, so callers must not release it and must
    // drop it before the Renderer goes.
    IDirect3DDevice9* device() { return myDevice; }

    // Renders the draws from the view and filters the picture down into the
    // sheet at (x, y).
    bool render(const std::vector<Draw>& draws, const View& view, Sheet& sheet, int x, int y) {
        myDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF30343Au, 1.0f, 0);
        myDevice->BeginScene();
        D3DXMATRIX v, p;
        const D3DXVECTOR3 up = {0, 1, 0};
        D3DXMatrixLookAtLH(&v, &view.eye, &view.at, &up);
        // Geometry nearer than 0.05 or farther than 200 units from the eye is cut off.
        D3DXMatrixPerspectiveFovLH(&p, view.fov, view.aspect, 0.05f, 200.0f);
        if (view.shift != 0.0f) {
            D3DXMATRIX half;
            D3DXMatrixIdentity(&half);
            // With row vectors this makes the horizontal screen position 2 * x + shift. For shift
            // 1 the range -1 to 0 is stretched to -1 to 1, which is the left half; for shift -1
            // the range 0 to 1 is.
            half._11 = 2.0f;
            half._41 = view.shift;
            p = p * half;
        }
        // The key light from above, over the viewer's left shoulder.
        const D3DXVECTOR3 d = {view.eye.x - view.at.x, view.eye.y - view.at.y, view.eye.z - view.at.z};
        // The vector from the target to the eye, turned sideways by half its horizontal part and
        // raised by its horizontal length. Looking along +z from one unit away, d is (0, 0, -1)
        // and the light is (-0.5, 1, -1): to the left, above and behind the viewer. The absolute
        // value keeps the light above when the eye is below its target. The shader normalizes it.
        const D3DXVECTOR4 light = {d.x + d.z * 0.5f, std::fabs(d.y) + 2.0f * std::sqrt(d.x * d.x + d.z * d.z) * 0.5f,
                                   d.z - d.x * 0.5f, 0};
        const D3DXVECTOR4 eye = {view.eye.x, view.eye.y, view.eye.z, 1};
        myEffect->SetVector("myLight", &light);
        myEffect->SetVector("myEye", &eye);
        // Additive draws do not write depth, so an opaque surface drawn after them could paint
        // over them even from behind.
        for (int pass = 0; pass < 2; ++pass) {
            // Opaque first, additive glass after.
            for (const Draw& draw : draws) {
                if (draw.additive != (pass == 1)) {
                    continue;
                }
                const D3DXMATRIX wvp = draw.world * v * p;
                myEffect->SetTechnique(draw.additive ? "ADD" : "LIT");
                myEffect->SetMatrix("myWorld", &draw.world);
                myEffect->SetMatrix("myWorldViewProjection", &wvp);
                myEffect->SetTexture("myAlbedo", draw.albedo);
                // Set for each draw, null included, so that a draw without an emit texture does
                // not inherit the one of the draw before.
                myEffect->SetTexture("myEmit", draw.emit);
                UINT passes = 0;
                myEffect->Begin(&passes, 0);
                // The parameters are set before BeginPass(), since a change inside a pass would
                // need CommitChanges() to take effect.
                for (UINT i = 0; i < passes; ++i) {
                    myEffect->BeginPass(i);
                    // A mesh brings its own vertex declaration; the other two kinds are drawn
                    // straight from memory and have to select theirs first.
                    if (draw.mesh) {
                        draw.mesh->DrawSubset(0);
                    } else if (draw.bumpVertices && draw.bumpTriangles > 0) {
                        myDevice->SetVertexDeclaration(myBumpDeclaration);
                        myDevice->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, draw.bumpVertexCount,
                                                         draw.bumpTriangles, draw.bumpIndices, D3DFMT_INDEX32,
                                                         draw.bumpVertices, sizeof(dwek::vc::BumpVertex));
                    } else if (draw.vertices && !draw.indices->empty()) {
                        myDevice->SetVertexDeclaration(myDeclaration);
                        myDevice->DrawIndexedPrimitiveUP(
                            D3DPT_TRIANGLELIST, 0, static_cast<UINT>(draw.vertices->size()),
                            static_cast<UINT>(draw.indices->size() / 3), draw.indices->data(), D3DFMT_INDEX32,
                            draw.vertices->data(), sizeof(Vertex));
                    }
                    myEffect->EndPass();
                }
                myEffect->End();
            }
        }
        myDevice->EndScene();
        std::vector<std::uint8_t> rgba;
        int w = 0, h = 0;
        // The filter below computes offsets for exactly RENDER x RENDER pixels, so a back buffer
        // of another size is refused.
        if (!myDevice->readBackBuffer(rgba, w, h) || w != RENDER || h != RENDER) {
            return false;
        }
        for (int ty = 0; ty < TILE; ++ty) {
            for (int tx = 0; tx < TILE; ++tx) {
                std::uint8_t* out = sheet.at(x + tx, y + ty);
                for (int c = 0; c < 3; ++c) {
                    int sum = 0;
                    for (int k = 0; k < 4; ++k) {
                        // k walks the 2 x 2 block, k / 2 giving the row and k % 2 the column. Tile
                        // pixel (3, 5) averages the columns 6 and 7 of the rows 10 and 11.
                        sum += rgba[((static_cast<std::size_t>(ty * 2 + k / 2)) * RENDER + tx * 2 + k % 2) * 4 + c];
                    }
                    out[c] = static_cast<std::uint8_t>(sum / 4);
                }
                out[3] = 255;
            }
        }
        // A graphics error makes the tile count as failed, although its pixels are already in the
        // sheet.
        return myDevice->glErrors() == 0;
    }

private:
    // These pointers stay null until init() sets them, and the destructor goes by that.
    IDirect3D9* myD3D = nullptr;
    platform::Window* myWindow = nullptr;
    platform::GlDevice* myDevice = nullptr;
    ID3DXEffect* myEffect = nullptr;
    IDirect3DVertexDeclaration9* myDeclaration = nullptr;
    IDirect3DVertexDeclaration9* myBumpDeclaration = nullptr;
};

D3DXMATRIX identity() {
    D3DXMATRIX m;
    D3DXMatrixIdentity(&m);
    return m;
}

// Three sides of a subject centred at c with radius r: front left from
// above, its right side, and from behind and above.
std::vector<std::pair<View, const char*>> threeSides(D3DXVECTOR3 c, float r) {
    const float fov = 0.7f;
    // A sphere of radius r just touches the view cone at a distance of r / sin(fov / 2). With 2
    // percent of margin the eye stands about 2.97 r from the centre.
    const float dist = r / std::sin(fov * 0.5f) * 1.02f;
    struct Angle {
        float azimuth, elevation;
        const char* name;
    };
    // Azimuth 0 looks at the subject from +z and PI / 2 from +x; angles are in radians. Callers
    // that want a single picture take entry 0, so the front view has to stay first.
    const Angle angles[3] = {{-0.6f, 0.35f, "front"}, {PI * 0.5f, 0.12f, "side"}, {PI + 0.7f, 0.6f, "back"}};
    std::vector<std::pair<View, const char*>> views;
    for (const Angle& a : angles) {
        // A unit vector from the centre towards the eye, so scaling it by dist gives the exact
        // distance.
        const D3DXVECTOR3 dir = {std::sin(a.azimuth) * std::cos(a.elevation), std::sin(a.elevation),
                                 std::cos(a.azimuth) * std::cos(a.elevation)};
        views.push_back({{{c.x + dir.x * dist, c.y + dir.y * dist, c.z + dir.z * dist}, c, fov}, a.name});
    }
    return views;
}

IDirect3DTexture9* textureOf(dxut::Texture* t) {
    // A missing texture becomes a null pointer, which a Draw may carry. No reference is added.
    return t ? t->myTexture : nullptr;
}

// Every texture entry of the mounted archive, by name.
std::vector<std::string> archiveTextures() {
    std::vector<std::string> names;
    auto* archive = dynamic_cast<qaf::BaseFileSystemImpl*>(fs::locImpl);
    // The cast gives null if another kind of file system is mounted. The list is then empty and
    // the texture section shows just its title.
    if (!archive || !archive->myDirectory) {
        return names;
    }
    for (const auto& entry : archive->myDirectory->myFiles) {
        const std::string name = entry.first.text();
        // Requires at least one character before the extension. This also lets readImage() and
        // main() take four characters off a name without a length check. The comparison is case
        // sensitive.
        if (name.size() > 4 &&
            (name.compare(name.size() - 4, 4, ".tga") == 0 || name.compare(name.size() - 4, 4, ".png") == 0)) {
            names.push_back(name);
        }
    }
    return names;
}

// Draws an image (RGBA, top row first) fitted into a square of THUMB pixels,
// transparency over a checkerboard.
void thumbnail(Sheet& sheet, int x, int y, int w, int h, const std::vector<std::uint8_t>& rgba) {
    // The longer side fills the square and the image sits at its top left. For 256 x 64 each pixel
    // covers 2 texels, so the picture ends after 32 rows.
    const int side = std::max(w, h);
    for (int ty = 0; ty < THUMB; ++ty) {
        for (int tx = 0; tx < THUMB; ++tx) {
            const int sx = tx * side / THUMB, sy = ty * side / THUMB;
            std::uint8_t* out = sheet.at(x + tx, y + ty);
            const int check = ((tx / 8 + ty / 8) % 2) ? 70 : 110;
            // Outside the image the sheet's background stays, without the checkerboard.
            if (sx >= w || sy >= h) {
                continue;
            }
            // Average the texels under this pixel (at most 4 x 4 of them).
            const int step = std::max(1, side / THUMB / 4);
            int sum[4] = {0, 0, 0, 0}, n = 0;
            for (int oy = 0; oy < side / THUMB && sy + oy < h; oy += step) {
                for (int ox = 0; ox < side / THUMB && sx + ox < w; ox += step) {
                    const std::uint8_t* p = &rgba[(static_cast<std::size_t>(sy + oy) * w + sx + ox) * 4];
                    for (int c = 0; c < 4; ++c) {
                        sum[c] += p[c];
                    }
                    ++n;
                }
            }
            // An image with a side below THUMB has no full texel per pixel, so the loops above do
            // not run. The nearest texel is taken instead, which enlarges the image.
            if (n == 0) {
                const std::uint8_t* p = &rgba[(static_cast<std::size_t>(sy) * w + sx) * 4];
                for (int c = 0; c < 4; ++c) {
                    sum[c] = p[c];
                }
                n = 1;
            }
            const int a = sum[3] / n;
            for (int c = 0; c < 3; ++c) {
                // Blends the mean colour over the checkerboard by the mean alpha: 200 at alpha 128
                // over 70 gives (200 * 128 + 70 * 127) / 255 = 135.
                out[c] = static_cast<std::uint8_t>((sum[c] / n * a + check * (255 - a)) / 255);
            }
        }
    }
}

// Fills w, h and rgba in the form thumbnail() expects. The name must have at least four
// characters. Anything not ending in ".png" goes to the 32-bit TGA loader and, if that returns
// null, to the 24-bit one. The outputs count only when the result is true.
bool readImage(const std::string& name, int& w, int& h, std::vector<std::uint8_t>& rgba) {
    if (name.compare(name.size() - 4, 4, ".png") == 0) {
        fs::ScopedRead file(fs::impl()->openBinary(name.c_str(), false));
        if (!file) {
            return false;
        }
        std::vector<unsigned char> bytes(file->size());
        std::vector<std::uint32_t> texels;
        UINT tw = 0;
        UINT th = 0;
        // Decoding is tried only after the whole file was read.
        if (!file->readExact(bytes.data(), bytes.size()) ||
            !platform::decodeImageFile(bytes.data(), static_cast<UINT>(bytes.size()), texels, tw, th)) {
            return false;
        }
        w = static_cast<int>(tw);
        h = static_cast<int>(th);
        rgba.resize(texels.size() * 4);
        for (std::size_t i = 0; i < texels.size(); ++i) {
            // Decoded texels are packed with alpha in the top byte: 0x80FF4020 becomes the bytes
            // 255, 64, 32, 128.
            rgba[i * 4] = static_cast<std::uint8_t>(texels[i] >> 16);
            rgba[i * 4 + 1] = static_cast<std::uint8_t>(texels[i] >> 8);
            rgba[i * 4 + 2] = static_cast<std::uint8_t>(texels[i]);
            rgba[i * 4 + 3] = static_cast<std::uint8_t>(texels[i] >> 24);
        }
        return true;
    }
    // The pointer lives as long as this if block, so the image is freed after its pixels were
    // copied.
    if (std::unique_ptr<fs::Tga32> t32{fs::Tga32::load(name.c_str())}) {
        w = static_cast<int>(t32->myWidth);
        h = static_cast<int>(t32->myHeight);
        rgba.resize(static_cast<std::size_t>(w) * h * 4);
        for (std::size_t i = 0; i < rgba.size(); i += 4) {
            rgba[i] = t32->myPixels[i];
            rgba[i + 1] = t32->myPixels[i + 1];
            rgba[i + 2] = t32->myPixels[i + 2];
            rgba[i + 3] = t32->myPixels[i + 3];
        }
        return true;
    }
    if (std::unique_ptr<fs::Tga24> t24{fs::Tga24::load(name.c_str())}) {
        w = static_cast<int>(t24->myWidth);
        h = static_cast<int>(t24->myHeight);
        rgba.resize(static_cast<std::size_t>(w) * h * 4);
        // Two counters, because the source has three bytes per pixel and the result four. The
        // missing alpha is set to opaque.
        for (std::size_t i = 0, j = 0; i < rgba.size(); i += 4, j += 3) {
            rgba[i] = t24->myPixels[j];
            rgba[i + 1] = t24->myPixels[j + 1];
            rgba[i + 2] = t24->myPixels[j + 2];
            rgba[i + 3] = 255;
        }
        return true;
    }
    return false;
}

}  // namespace

// Returns 2 for a wrong command line, 1 if the archive, the device or the output file fails or any
// item failed, and 0 otherwise. A failed item is reported and counted, and the sheet is still
// written with the rest.
int main(int argc, char** argv) {
    const char* out = nullptr;
    const char* archive = "dwek_demo.qaf";
    for (int i = 1; i < argc; ++i) {
        // "--archive" without a value falls through to the last branch, as do a second output name
        // and an unknown option; clearing `out` there leads to the usage text.
        if (std::strcmp(argv[i], "--archive") == 0 && i + 1 < argc) {
            archive = argv[++i];
        } else if (!out && argv[i][0] != '-') {
            out = argv[i];
        } else {
            out = nullptr;
            break;
        }
    }
    if (!out) {
        std::fprintf(stderr, "usage: dwek-artsheet OUT.png [--archive PATH]\n");
        return 2;
    }
    // Comes before all loading, because the font, the models and the textures are read through the
    // mounted file system.
    if (!qaf::factory::create(archive)) {
        std::fprintf(stderr, "dwek-artsheet: cannot mount %s\n", archive);
        return 1;
    }
    Sheet sheet;
    Font font;
    // A missing font is reported but not counted as a failure.
    if (!font.load()) {
        std::fprintf(stderr, "dwek-artsheet: no ocra.tga in %s: the labels stay blank\n", archive);
    }
    Layout layout(sheet, font);
    int failures = 0;
    {
        // The inner block ends the device's life before the texture section, which needs no
        // graphics. The pools are declared after the renderer and so are destroyed before it.
        Renderer renderer;
        if (!renderer.init()) {
            std::fprintf(stderr, "dwek-artsheet: no graphics device\n");
            // This exit does not reach the release at the end of main().
            fs::releaseImpl();
            return 1;
        }
        IDirect3DDevice9* device = renderer.device();
        dwek::vc::TexturePool textures;
        dwek::vc::ModelPool models;
        // Claims the place in the sheet before rendering, so a tile that fails keeps its spot and
        // its label and the tiles after it do not shift.
        auto tile = [&](const std::vector<Draw>& draws, const View& view, const std::string& label) {
            int x = 0, y = 0;
            layout.next(TILE, TILE, x, y);
            if (!renderer.render(draws, view, sheet, x, y)) {
                std::fprintf(stderr, "dwek-artsheet: rendering %s failed\n", label.c_str());
                ++failures;
            }
            layout.label(x, y, TILE, label);
        };

        // Every model of the table, three sides each, with its first skin.
        layout.section("models/models.pcp");
        // Fills the pool's own table, from which the loop below takes the model names.
        if (!models.myBlock.load(dwek::vc::ModelPool::SOURCE)) {
            std::fprintf(stderr, "dwek-artsheet: %s does not load\n", dwek::vc::ModelPool::SOURCE);
            ++failures;
        }
        for (const pcp::Block* entry : models.myBlock.myChildren) {
            const std::string name = entry->getName().text();
            dwek::vc::ModelPool::Model* model = models.find(name.c_str(), textures, device);
            if (!model) {
                std::fprintf(stderr, "dwek-artsheet: model %s does not load\n", name.c_str());
                ++failures;
                continue;
            }
            // The lower limit of 1 draws a model without skins once, with no albedo texture.
            for (std::size_t skin = 0; skin < std::max<std::size_t>(1, model->myAlbedos.size()); ++skin) {
                Draw draw;
                draw.mesh = model->myMesh.myMesh;
                draw.albedo = skin < model->myAlbedos.size()
                                  ? textureOf(textures.find(model->myAlbedos[skin].text(), device))
                                  : nullptr;
                draw.emit = textureOf(model->myEmit);
                draw.world = identity();
                draw.additive = name == "helmetfx";
                const core::Vec3f c = model->myMesh.myCenter;
                // The minimum radius keeps the eye apart from its target; at distance zero there
                // would be no viewing direction.
                const auto views = threeSides({c.x, c.y, c.z}, std::max(0.01f, model->myMesh.myRadius));
                // The first skin from three sides, every further skin once.
                for (std::size_t v = 0; v < (skin == 0 ? views.size() : 1); ++v) {
                    // Skins are counted from 1 in the labels, so index 1 reads "skin 2". The
                    // temporary string behind c_str() lives until the call is finished, so the
                    // pointer must not be moved out into a variable.
                    tile({draw}, views[v].first,
                         name + " " + (skin == 0 ? views[v].second : ("skin " + std::to_string(skin + 1)).c_str()));
                }
            }
        }

        // The helmet and the weapon from the eye, as a mission shows them.
        {
            dwek::vc::ModelPool::Model* helmet = models.find("helmet", textures, device);
            dwek::vc::ModelPool::Model* visor = models.find("helmetfx", textures, device);
            dwek::vc::ModelPool::Model* bolter = models.find("bolter", textures, device);
            std::vector<Draw> draws;
            for (auto* m : {bolter, helmet, visor}) {
                // A model that is missing is left out and the view is made from the others.
                if (!m) {
                    continue;
                }
                Draw d;
                d.mesh = m->myMesh.myMesh;
                d.albedo = m->myAlbedos.empty() ? nullptr : textureOf(textures.find(m->myAlbedos[0].text(), device));
                d.emit = textureOf(m->myEmit);
                d.world = identity();
                if (m == bolter) {
                    // The eye is at the origin and looks along +z, so this puts the weapon to the
                    // right, below and in front.
                    D3DXMatrixTranslation(&d.world, 0.75f, -1.2f, 1.2f);
                }
                d.additive = m == visor;
                draws.push_back(d);
            }
            // The HUD scene's field of view over a 2:1 screen, in two tiles.
            tile(draws, {{0, 0, 0}, {0, 0, 1}, 1.1f, 2.0f, 1.0f}, "eye view, left");
            // Each half of the 2:1 picture is square and so fits its tile without distortion.
            tile(draws, {{0, 0, 0}, {0, 0, 1}, 1.1f, 2.0f, -1.0f}, "eye view, right");
        }

        // The sentry gun: its parts posed by the game's own chain.
        layout.section("models/j_sentry.pcp");
        {
            pcp::Block block;
            dwek::vc::SentryModel sentry("artsheet/mySentry");
            if (!block.load("models/j_sentry.pcp") || !sentry.onCreateDevice(device) ||
                !sentry._loadPart("artsheet", block, device) || sentry.myParts.size() < 4) {
                std::fprintf(stderr, "dwek-artsheet: the sentry gun does not load\n");
                ++failures;
            }
            struct Pose {
                float pitch, yaw, recoil;
                const char* name;
            };
            // The last two poses share pitch and yaw, so their tiles differ by the recoil value
            // alone.
            const Pose poses[] = {
                {0.0f, 0.0f, 0.0f, "rest"}, {0.45f, 0.8f, 0.0f, "aiming"}, {0.45f, 0.8f, -0.2f, "recoil"}};
            for (const Pose& pose : poses) {
                std::vector<Draw> draws;
                core::PitchYaw angles;
                angles.pitch = pose.pitch;
                angles.yaw = pose.yaw;
                // The callback receives each part with its finished world matrix. The draws are
                // collected once per pose and then used for all three views.
                sentry.render(pose.recoil, {0, 0, 0}, angles, 1.0f,
                              [&](const D3DXMATRIX& world, const dwek::vc::BatchModel& part) {
                                  Draw d;
                                  // A part without a mesh gives a draw that render() passes over.
                                  d.mesh = part.mesh ? part.mesh->myMesh : nullptr;
                                  d.albedo = part.albedo;
                                  d.world = world;
                                  draws.push_back(d);
                              });
                // Centre and radius are fixed instead of measured, so the poses are framed alike
                // and can be compared.
                const auto views = threeSides({0.0f, -2.3f, 0.4f}, 2.8f);
                for (const auto& view : views) {
                    tile(draws, view.first, std::string("sentry ") + pose.name + " " + view.second);
                }
            }
        }

        // Props in a generated level, as a mission start places them.
        if (dwek::model::loadFlagInfo()) {
            // If the flag information does not load, this section is left out without counting a
            // failure.
            layout.section("props in the level of seed 1");
            static dwek::model::State state;
            state.start(1, &dwek::model::crawlersHard, nullptr);
            // Seeded before the level is built and skins are picked, so the numbers drawn from it
            // start at the same point on each run.
            dwek::vc::locRandom.seed(1);
            const char* const paths[5] = {"zoldeworld/dwek_blue.zolde", "zoldeworld/dwek_equipment.zolde",
                                          "zoldeworld/dwek_airlock.zolde", "zoldeworld/dwek_reactor.zolde",
                                          "zoldeworld/dwek_cores.zolde"};
            dwek::vc::anvil::Hammer hammer(0.25f);
            // Works from the grid of `state`, so the state has to be started first.
            hammer.build(paths, state.myGrid);
            std::vector<Draw> level;
            for (const auto& mesh : hammer.myWorld.myMeshes) {
                const char* albedo = mesh->myMaterial ? mesh->myMaterial->get("myAlbedo") : nullptr;
                // Skips surfaces with no material or albedo, and those whose albedo contains
                // "nodraw" anywhere in its path.
                if (!albedo || std::strstr(albedo, "nodraw")) {
                    continue;
                }
                Draw d;
                // These pointers lead into the hammer's meshes, so the hammer has to stay alive
                // and unchanged until the last tile of this section is rendered.
                d.bumpVertices = mesh->myMesh.myVertices.myData;
                d.bumpVertexCount = mesh->myMesh.numVertices();
                d.bumpIndices = mesh->myMesh.indices();
                d.bumpTriangles = mesh->myMesh.numTriangles();
                d.albedo = textureOf(textures.find(albedo, device));
                d.emit = textureOf(textures.find(mesh->myMaterial->get("myEmit"), device));
                d.world = identity();
                level.push_back(d);
            }
            // One skin draw per found prop, as the drawable world makes them.
            struct Placed {
                // Points into hammer.myEntities, which must not be changed while the props are in
                // use.
                const dwek::vc::anvil::Entity* entity;
                Draw draw;
            };
            std::vector<Placed> props;
            for (const dwek::vc::anvil::Entity& e : hammer.myEntities) {
                if (std::strcmp(e.className, "func_target") == 0) {
                    continue;
                }
                dwek::vc::ModelPool::Model* model = models.find(e.className, textures, device);
                // An entity class without a model is normal here and does not count as a failure.
                if (!model) {
                    continue;
                }
                // Taken before the check for skins, so a prop without skins uses up a number too,
                // and the picks of later props do not depend on it.
                const std::uint32_t pick = dwek::vc::locRandom.next();
                Draw d;
                d.mesh = model->myMesh.myMesh;
                if (!model->myAlbedos.empty()) {
                    // The remainder maps the number onto the skins: 7 with three skins picks index
                    // 1.
                    d.albedo =
                        textureOf(textures.find(model->myAlbedos[pick % model->myAlbedos.size()].text(), device));
                }
                d.emit = textureOf(model->myEmit);
                D3DXMATRIX turn, move;
                D3DXMatrixRotationYawPitchRoll(&turn, e.angles.y, e.angles.x, e.angles.z);
                D3DXMatrixTranslation(&move, e.position.x, e.position.y, e.position.z);
                // Turns the prop about its own origin and then moves it. The other order would
                // swing it around the origin of the level.
                d.world = turn * move;
                props.push_back({&e, d});
            }
            std::vector<Draw> scene = level;
            for (const Placed& p : props) {
                scene.push_back(p.draw);
            }
            // The first prop of each kind, seen from in front of it.
            std::set<std::string> shown;
            for (const Placed& p : props) {
                // insert() reports false for a class that was shown before.
                if (!shown.insert(p.entity->className).second) {
                    continue;
                }
                const core::Vec3f at = p.entity->position;
                // The prop's facing direction on the ground: its local +z turned by the yaw.
                const float fx = std::sin(p.entity->angles.y), fz = std::cos(p.entity->angles.y);
                // The eye stands 7 units ahead of the prop and 2.5 to the side. A prop at the
                // origin with yaw 0 is seen from (2.5, 8, 7), looking at (0, 2.5, 0). Both heights
                // are fixed and do not follow the prop's own y.
                const View view = {
                    {at.x + fx * 7.0f + fz * 2.5f, 8.0f, at.z + fz * 7.0f - fx * 2.5f}, {at.x, 2.5f, at.z}, 1.2f};
                tile(scene, view, std::string(p.entity->className) + " in the level");
            }
        }

        // The beast's cycles, eight frames each.
        blendmesh::native::Data beast;
        // Leaving out the beast does not raise the failure count.
        if (fs::impl()->exists("models/alien.blendmesh") && beast.read("models/alien.blendmesh")) {
            layout.section("models/alien.blendmesh");
            dxut::Texture* skin = textures.find("models/alien-01", device);
            std::vector<std::uint32_t> indices = beast.myIndices;
            struct Cycle {
                int first, count;
                const char* name;
            };
            // First frame and number of frames: the walk is 0 to 39, the run 50 to 69.
            for (const Cycle& cycle : {Cycle{0, 40, "walk"}, Cycle{50, 20, "run"}}) {
                // One camera for the whole cycle, framing every frame of it.
                float lo[3] = {FLT_MAX, FLT_MAX, FLT_MAX}, hi[3] = {-FLT_MAX, -FLT_MAX, -FLT_MAX};
                // Stops at the frames the file really has, in case it holds fewer than the cycle
                // asks for.
                for (int frame = cycle.first;
                     frame < cycle.first + cycle.count && frame < static_cast<int>(beast.myFrameCount); ++frame) {
                    const std::vector<float>& f = beast.myFrames[frame];
                    // A frame holds six floats per vertex, of which the first three are the
                    // position.
                    for (std::size_t i = 0; i + 5 < f.size(); i += 6) {
                        for (int c = 0; c < 3; ++c) {
                            lo[c] = std::min(lo[c], f[i + c]);
                            hi[c] = std::max(hi[c], f[i + c]);
                        }
                    }
                }
                const D3DXVECTOR3 centre = {(lo[0] + hi[0]) * 0.5f, (lo[1] + hi[1]) * 0.5f, (lo[2] + hi[2]) * 0.5f};
                // Half the diagonal of the box, so the sphere around its centre encloses the box.
                // A box of 3 x 4 x 12 has the diagonal 13 and the radius 6.5.
                const float radius =
                    0.5f * std::sqrt((hi[0] - lo[0]) * (hi[0] - lo[0]) + (hi[1] - lo[1]) * (hi[1] - lo[1]) +
                                     (hi[2] - lo[2]) * (hi[2] - lo[2]));
                const View side = threeSides(centre, std::max(radius, 0.01f))[0].first;
                for (int k = 0; k < 8; ++k) {
                    // Multiplying before dividing spreads the eight frames evenly: the run gives
                    // 50, 52, 55, 57, 60, 62, 65 and 67. Dividing first would advance by 2 each
                    // time and end at 64.
                    const int frame = cycle.first + k * cycle.count / 8;
                    if (frame >= static_cast<int>(beast.myFrameCount)) {
                        break;
                    }
                    std::vector<Vertex> vertices(beast.myVertexCount);
                    const std::vector<float>& f = beast.myFrames[frame];
                    for (std::uint32_t i = 0; i < beast.myVertexCount; ++i) {
                        Vertex& v = vertices[i];
                        // Six floats fill x to nz in one copy. The texture coordinates come from
                        // the shared vertex data, as they are the same in each frame.
                        std::memcpy(&v.x, &f[i * 6], 6 * sizeof(float));
                        std::memcpy(&v.u, &beast.myVertexData[i * beast.myStride], 2 * sizeof(float));
                    }
                    Draw d;
                    // Points to a vector that ends with this round of the loop, which is enough
                    // because tile() renders before it returns.
                    d.vertices = &vertices;
                    d.indices = &indices;
                    d.albedo = textureOf(skin);
                    d.world = identity();
                    tile({d}, side, std::string(cycle.name) + " " + std::to_string(frame));
                }
            }
        } else {
            std::printf("dwek-artsheet: no models/alien.blendmesh in %s, the beast is left out\n", archive);
        }
        // Emptied while the device still exists; the renderer releases it at the end of this
        // block.
        models.clear();
        textures.clear();
    }

    // Every texture of the archive.
    layout.section("textures");
    for (const std::string& name : archiveTextures()) {
        int w = 0, h = 0;
        std::vector<std::uint8_t> rgba;
        int x = 0, y = 0;
        // Cells are 292 pixels wide, seven to a row, which leaves 156 beside the thumbnail for
        // about 22 characters at size 12. The cell is claimed before reading, so an unreadable
        // image leaves an empty one.
        layout.next(WIDTH / 7, THUMB + 4, x, y);
        if (!readImage(name, w, h, rgba)) {
            std::fprintf(stderr, "dwek-artsheet: %s does not read\n", name.c_str());
            ++failures;
            continue;
        }
        thumbnail(sheet, x + 2, y + 2, w, h, rgba);
        // Folder, file name and size beside the picture.
        const std::size_t slash = name.rfind('/');
        const std::string folder = slash == std::string::npos ? "" : name.substr(0, slash + 1);
        // Drops the folder and the four characters of the extension: "models/alien.tga" gives
        // "models/" and "alien".
        const std::string file = name.substr(folder.size(), name.size() - folder.size() - 4);
        font.draw(sheet, x + THUMB + 8, y + 8, folder, 12, 0xA0A0A0);
        font.draw(sheet, x + THUMB + 8, y + 26, file, 12, 0xE0E0E0);
        font.draw(sheet, x + THUMB + 8, y + 44, std::to_string(w) + " x " + std::to_string(h), 12, 0xA0A0A0);
    }
    // The last read from the archive is done; the sheet is complete in memory.
    fs::releaseImpl();
    if (!platform::writePng(out, WIDTH, sheet.height, sheet.rgba.data())) {
        std::fprintf(stderr, "dwek-artsheet: cannot write %s\n", out);
        return 1;
    }
    std::printf("dwek-artsheet: %s, %d x %d\n", out, WIDTH, sheet.height);
    return failures == 0 ? 0 : 1;
}
