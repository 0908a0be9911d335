// The effect framework: compiling the documented example, passes, state
// save and restore, includes and errors, two-stream blending.

#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "platform/d3d9/D3DX9.h"
#include "tests/gfx/GfxFixture.h"

using gfxtest::GfxFixture;

namespace {

// Gives an empty string when the file cannot be opened, so the caller has to check for that before
// compiling. Binary mode keeps the bytes as they are on disk.
std::string readSource(const char* relative) {
    std::string path = std::string(DWEK_SOURCE_DIR) + "/" + relative;
    std::string out;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (f) {
        char buf[4096];
        for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) {
            out.append(buf, n);
        }
        std::fclose(f);
    }
    return out;
}

// Serves includes from a map and counts opens and closes.
class MapIncludes : public ID3DXInclude {
public:
    // Open hands out pointers into these strings, so an entry must not change while a compile is
    // running. Nothing is allocated per open, and Close has only to count.
    std::map<std::string, std::string> myFiles;
    int myOpens = 0;
    int myCloses = 0;

    HRESULT Open(D3DXINCLUDE_TYPE, LPCSTR name, LPCVOID, LPCVOID* data, UINT* bytes) override {
        // An unknown name fails before the counter moves. myOpens thus counts only files really
        // handed out, and it can be compared directly with myCloses.
        const auto it = myFiles.find(name);
        if (it == myFiles.end()) {
            return E_FAIL;
        }
        ++myOpens;
        *data = it->second.data();
        *bytes = static_cast<UINT>(it->second.size());
        return S_OK;
    }
    HRESULT Close(LPCVOID) override {
        ++myCloses;
        return S_OK;
    }
};

struct UvVertex {
    // The position takes bytes 0 to 11 and u, v start at byte 12, matching locUvLayout; a vertex
    // is 20 bytes.
    float x, y, z;
    float u, v;
};

const D3DVERTEXELEMENT9 locUvLayout[] = {
    {0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0},
    {0, 12, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_TEXCOORD, 0},
    D3DDECL_END(),
};

// A complete effect with one technique and one pass. Tests join text before or after it, so that
// the joined part is what makes the compile fail.
const std::string locMinimal = R"(
float4 myColour;
glsl { vec4 vs() { return vec4(dwek_Position.xyz, 1.0); } vec4 ps() { return myColour; } }
technique T { pass { VertexShader = vs; PixelShader = ps; } }
)";

}  // namespace

class EffectTest : public GfxFixture {
protected:
    // Compiles an effect the caller must release, or returns null on failure. The compiler's text
    // goes to errors when there is any; otherwise the string keeps its old content, which matters
    // to callers that reuse one string.
    ID3DXEffect* compile(const std::string& source, const D3DXMACRO* macros = nullptr, ID3DXInclude* includes = nullptr,
                         std::string* errors = nullptr) {
        ID3DXEffect* effect = nullptr;
        ID3DXBuffer* messages = nullptr;
        const HRESULT hr = D3DXCreateEffect(myDevice, source.data(), static_cast<UINT>(source.size()), macros, includes,
                                            D3DXFX_NOT_CLONEABLE, nullptr, &effect, &messages);
        if (messages) {
            // The text is copied out before the buffer that holds it is released, and the buffer
            // is released even when nobody asked for the text.
            if (errors) {
                *errors = static_cast<const char*>(messages->GetBufferPointer());
            }
            messages->Release();
        }
        // Success and a non-null effect must go together, so callers can test the pointer alone.
        EXPECT_EQ(SUCCEEDED(hr), effect != nullptr);
        return effect;
    }

    // Draws two clockwise triangles over the whole viewport from memory. The caller must have
    // begun a pass and set a declaration that matches UvVertex. Positions are in clip space, so
    // the vertex shader is expected to pass them through.
    void drawQuad(float depth = 0.5f) {
        const UvVertex v[4] = {{-1, 1, depth, 0, 0}, {1, 1, depth, 1, 0}, {1, -1, depth, 1, 1}, {-1, -1, depth, 0, 1}};
        const DWORD indices[6] = {0, 1, 2, 0, 2, 3};
        ASSERT_EQ(
            myDevice->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, 4, 2, indices, D3DFMT_INDEX32, v, sizeof v[0]),
            S_OK);
    }
};

TEST_F(EffectTest, DocumentedExampleCompilesAndDrawsAndEndRestoresTheState) {
    const std::string source = readSource("docs/examples/tint.fx");
    ASSERT_FALSE(source.empty());
    std::string errors;
    ID3DXEffect* effect = compile(source, nullptr, nullptr, &errors);
    ASSERT_NE(effect, nullptr) << errors;
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(myDevice->CreateTexture(2, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), S_OK);
    D3DLOCKED_RECT locked;
    ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), S_OK);
    for (int i = 0; i < 4; ++i) {
        static_cast<DWORD*>(locked.pBits)[i] = 0xFFFFFFFFu;
    }
    texture->UnlockRect(0);
    IDirect3DVertexDeclaration9* declaration = nullptr;
    ASSERT_EQ(myDevice->CreateVertexDeclaration(locUvLayout, &declaration), S_OK);
    myDevice->SetVertexDeclaration(declaration);
    // A full copy, not a reference, so it stays as it was while the effect changes the device.
    const platform::GlState before = myDevice->state();

    clear(0xFF0000FFu);
    // Alpha 0.5 gives 255 * 0.5, about 0x80, of red, and leaves the same share of the blue
    // background.
    const D3DXVECTOR4 red = {1, 0, 0, 0.5f};
    EXPECT_EQ(effect->SetVector("myModulator", &red), S_OK);
    EXPECT_EQ(effect->SetTexture("myAlbedo", texture), S_OK);
    // Unknown parameters and techniques must be reported without disturbing the valid settings
    // made around them.
    EXPECT_EQ(effect->SetFloat("noSuchParameter", 1.0f), D3DERR_INVALIDCALL);
    EXPECT_EQ(effect->SetTechnique("TECH_TINT"), S_OK);
    EXPECT_EQ(effect->SetTechnique("NO_SUCH_TECHNIQUE"), D3DERR_INVALIDCALL);
    UINT passes = 0;
    // With flags 0, Begin saves the device state and End puts it back, which the comparison with
    // before relies on.
    ASSERT_EQ(effect->Begin(&passes, 0), S_OK);
    ASSERT_EQ(passes, 1u);
    ASSERT_EQ(effect->BeginPass(0), S_OK);
    drawQuad();
    // Half red over blue.
    EXPECT_TRUE(near(pixel(80, 60), 0x800080u, 3)) << std::hex << pixel(80, 60);
    // A change after the pass began needs a commit.
    const D3DXVECTOR4 green = {0, 1, 0, 1};
    effect->SetVector("myModulator", &green);
    ASSERT_EQ(effect->CommitChanges(), S_OK);
    drawQuad();
    EXPECT_TRUE(near(pixel(80, 60), 0x00FF00u));
    EXPECT_EQ(effect->EndPass(), S_OK);
    EXPECT_EQ(effect->End(), S_OK);
    const platform::GlState& after = myDevice->state();
    // Compares the whole render state array at once, so a state the pass sets and End forgets is
    // caught without being named here.
    EXPECT_EQ(std::memcmp(after.myRender, before.myRender, sizeof before.myRender), 0);
    EXPECT_EQ(after.myTexture[0], before.myTexture[0]);
    // Program 0 means no shader is bound, which the fixed-function draw below needs.
    EXPECT_EQ(after.myProgram, 0u);
    // The device draws fixed-function again, without blending.
    myDevice->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1);
    // Half-transparent yellow over green. If blending had stayed on, the result would be near
    // 0x80FF00 instead of full yellow.
    quad(0, 0, 160, 120, 0x80FFFF00u);
    EXPECT_TRUE(near(pixel(80, 60), 0xFFFF00u));

    // The macro switches the example to opaque output.
    effect->Release();
    // The entry with a null name ends the list, as there is no count. OPAQUE is defined without a
    // value.
    const D3DXMACRO opaque[] = {{"OPAQUE", nullptr}, {nullptr, nullptr}};
    effect = compile(source, opaque);
    ASSERT_NE(effect, nullptr);
    // SetFVF replaced the declaration for the fixed-function quad, so it has to be set again
    // before drawQuad.
    myDevice->SetVertexDeclaration(declaration);
    clear(0xFF0000FFu);
    effect->SetVector("myModulator", &red);
    effect->SetTexture("myAlbedo", texture);
    effect->Begin(&passes, 0);
    effect->BeginPass(0);
    drawQuad();
    effect->EndPass();
    effect->End();
    // The same modulator with alpha 0.5 now gives full red rather than 0x800080, so the macro did
    // reach the source.
    EXPECT_TRUE(near(pixel(80, 60), 0xFF0000u));
    effect->Release();
    declaration->Release();
    texture->Release();
}

TEST_F(EffectTest, ErrorsComeBackAsText) {
    struct Case {
        const char* name;
        std::string source;
        // A fragment that must occur somewhere in the error text; the rest of the wording is free
        // to change.
        const char* message;
    };
    const Case cases[] = {
        {"unknown state", locMinimal + "technique U { pass { VertexShader = vs; PixelShader = ps; Fog = 1; } }",
         "unknown pass state"},
        {"glsl error",
         "glsl { vec4 vs() { return nonsense; } vec4 ps() { return vec4(1.0); } }\n"
         "technique T { pass { VertexShader = vs; PixelShader = ps; } }",
         "technique T"},
        {"no technique", "float a;", "no technique"},
        {"unclosed if", "#ifdef X\n" + locMinimal, "#if without #endif"},
        {"no handler", "#include \"nowhere.fxh\"\n" + locMinimal, "no include handler for nowhere.fxh"},
    };
    for (const Case& c : cases) {
        std::string errors;
        ID3DXEffect* effect = compile(c.source, nullptr, nullptr, &errors);
        EXPECT_EQ(effect, nullptr) << c.name;
        EXPECT_NE(errors.find(c.message), std::string::npos) << c.name << ": " << errors;
        // Reached only when a broken source compiles after all. Releasing the effect keeps that
        // failure from leaking into the following cases.
        if (effect) {
            effect->Release();
        }
    }
}

TEST_F(EffectTest, IncludesNestAreClosedAndCyclesFail) {
    MapIncludes includes;
    // WHITE reaches the main source through two levels, from b.fxh by way of a.fxh, so the compile
    // succeeds only if nested includes are expanded.
    includes.myFiles["a.fxh"] = "#include \"b.fxh\"\nfloat4 myColour;\n";
    includes.myFiles["b.fxh"] = "#define WHITE vec4(1.0)\n";
    const std::string source =
        "#include \"a.fxh\"\n"
        "glsl { vec4 vs() { return vec4(dwek_Position.xyz, 1.0); } vec4 ps() { return WHITE; } }\n"
        "technique T { pass { VertexShader = vs; PixelShader = ps; } }\n";
    std::string errors;
    ID3DXEffect* effect = compile(source, nullptr, &includes, &errors);
    ASSERT_NE(effect, nullptr) << errors;
    EXPECT_EQ(includes.myOpens, 2);
    EXPECT_EQ(includes.myCloses, 2);
    effect->Release();

    // Now a.fxh includes b.fxh, which includes a.fxh again.
    includes.myFiles["b.fxh"] = "#include \"a.fxh\"\n";
    includes.myOpens = includes.myCloses = 0;
    effect = compile(source, nullptr, &includes, &errors);
    EXPECT_EQ(effect, nullptr);
    EXPECT_NE(errors.find("include cycle through a.fxh"), std::string::npos) << errors;
    // Files already open when the error is found must still be closed, so the counts match on
    // failure too.
    EXPECT_EQ(includes.myOpens, includes.myCloses);

    // A chain of distinct files deeper than the bound stops with an error.
    for (int i = 0; i < 20; ++i) {
        // d0.fxh includes d1.fxh and so on up to d20.fxh, 21 different files. No name repeats, so
        // the cycle check cannot be what stops the chain.
        includes.myFiles["d" + std::to_string(i) + ".fxh"] = "#include \"d" + std::to_string(i + 1) + ".fxh\"\n";
    }
    includes.myFiles["d20.fxh"] = "\n";
    includes.myOpens = includes.myCloses = 0;
    effect = compile("#include \"d0.fxh\"\n" + locMinimal, nullptr, &includes, &errors);
    EXPECT_EQ(effect, nullptr);
    EXPECT_NE(errors.find("includes nest too deep"), std::string::npos) << errors;
    EXPECT_EQ(includes.myOpens, includes.myCloses);
}

TEST_F(EffectTest, VolumeTextureParameterAndTwoStreamBlendAtHalf) {
    // The vertex shader samples the volume at its centre: with three slices, 0.5 falls in the
    // middle of slice 1. All corners get the same colour, so it is constant over the quad.
    // dwek_Position1 is fed by the declaration element with position usage index 1.
    const std::string source = R"(
float myBlend;
texture3D myVolume;
sampler3D myCube = sampler_state { Texture = <myVolume>; MinFilter = Point; MagFilter = Point; };
varyings { vec4 vColour; }
vertex {
    vec4 vs() {
        vColour = texture(myCube, vec3(0.5, 0.5, 0.5));
        vec3 p = mix(dwek_Position.xyz, dwek_Position1.xyz, myBlend);
        return vec4(p, 1.0);
    }
}
pixel { vec4 ps() { return vColour; } }
technique BLEND { pass { VertexShader = vs; PixelShader = ps; CullMode = None; } }
)";
    std::string errors;
    ID3DXEffect* effect = compile(source, nullptr, nullptr, &errors);
    ASSERT_NE(effect, nullptr) << errors;
    IDirect3DVolumeTexture9* volume = nullptr;
    ASSERT_EQ(myDevice->CreateVolumeTexture(33, 33, 3, 1, D3DUSAGE_DYNAMIC, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &volume,
                                            nullptr),
              S_OK);
    D3DLOCKED_BOX box;
    ASSERT_EQ(volume->LockBox(0, &box, nullptr, D3DLOCK_DISCARD), S_OK);
    std::memset(box.pBits, 0, static_cast<std::size_t>(box.SlicePitch) * 3);
    DWORD* middle = reinterpret_cast<DWORD*>(static_cast<char*>(box.pBits) + box.SlicePitch);
    for (int i = 0; i < 33 * 33; ++i) {
        // Orange has three different channel values, so swapped channels would show in the
        // read-back.
        middle[i] = 0xFFFF8000u;
    }
    volume->UnlockBox(0);
    // Frame A covers the left half, frame B the right half: at 0.5 the quad
    // covers the middle half.
    const D3DVERTEXELEMENT9 layout[] = {
        {0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0}, {0, 12, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_NORMAL, 0},
        {1, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 1}, {1, 12, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_NORMAL, 1},
        {2, 0, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_TEXCOORD, 0}, D3DDECL_END(),
    };
    IDirect3DVertexDeclaration9* declaration = nullptr;
    ASSERT_EQ(myDevice->CreateVertexDeclaration(layout, &declaration), S_OK);
    // Six floats per vertex, position then normal, which gives the stride of 24 on streams 0 and
    // 1. The corners of both frames are in the same order, because vertex i of one is blended with
    // vertex i of the other.
    const float frameA[4][6] = {
        {-1, 1, 0.5f, 0, 0, 1}, {0, 1, 0.5f, 0, 0, 1}, {0, -1, 0.5f, 0, 0, 1}, {-1, -1, 0.5f, 0, 0, 1}};
    const float frameB[4][6] = {
        {0, 1, 0.5f, 0, 0, 1}, {1, 1, 0.5f, 0, 0, 1}, {1, -1, 0.5f, 0, 0, 1}, {0, -1, 0.5f, 0, 0, 1}};
    const float uvs[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const DWORD indices[6] = {0, 1, 2, 0, 2, 3};
    IDirect3DVertexBuffer9* buffers[3] = {};
    const void* sources[3] = {frameA, frameB, uvs};
    const UINT sizes[3] = {sizeof frameA, sizeof frameB, sizeof uvs};
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(myDevice->CreateVertexBuffer(sizes[i], D3DUSAGE_WRITEONLY, 0, D3DPOOL_MANAGED, &buffers[i], nullptr),
                  S_OK);
        void* p = nullptr;
        ASSERT_EQ(buffers[i]->Lock(0, 0, &p, D3DLOCK_NOSYSLOCK), S_OK);
        std::memcpy(p, sources[i], sizes[i]);
        buffers[i]->Unlock();
    }
    IDirect3DIndexBuffer9* ib = nullptr;
    ASSERT_EQ(
        myDevice->CreateIndexBuffer(sizeof indices, D3DUSAGE_WRITEONLY, D3DFMT_INDEX32, D3DPOOL_MANAGED, &ib, nullptr),
        S_OK);
    void* p = nullptr;
    ASSERT_EQ(ib->Lock(0, 0, &p, D3DLOCK_NOSYSLOCK), S_OK);
    std::memcpy(p, indices, sizeof indices);
    ib->Unlock();

    clear(0xFF000000u);
    effect->SetTexture("myVolume", volume);
    UINT passes = 0;
    effect->Begin(&passes, 0);
    effect->BeginPass(0);
    myDevice->SetVertexDeclaration(declaration);
    // Each frame has its own stream, so the pair being blended can be changed by binding other
    // buffers, with the declaration left alone.
    myDevice->SetStreamSource(0, buffers[0], 0, 24);
    myDevice->SetStreamSource(1, buffers[1], 0, 24);
    // The cast makes a temporary float so that its address can be passed; it lives until the end
    // of this statement. The size is 4 bytes, one float.
    effect->SetValue("myBlend", &(const float&)0.5f, 4);
    myDevice->SetStreamSource(2, buffers[2], 0, 8);
    myDevice->SetIndices(ib);
    // myBlend was set after BeginPass, so it needs this call to be in effect for the draw.
    effect->CommitChanges();
    ASSERT_EQ(myDevice->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 2), S_OK);
    effect->EndPass();
    effect->End();
    // Halfway, x runs from (-1 + 0) / 2 = -0.5 to (0 + 1) / 2 = 0.5, which is columns 40 to 119 of
    // 160. Column 20 would be orange if only frame A were used, and column 140 if only frame B
    // were.
    EXPECT_TRUE(near(pixel(80, 60), 0xFF8000u));
    EXPECT_TRUE(near(pixel(20, 60), 0x000000u));
    EXPECT_TRUE(near(pixel(140, 60), 0x000000u));
    ib->Release();
    for (IDirect3DVertexBuffer9* b : buffers) {
        b->Release();
    }
    declaration->Release();
    volume->Release();
    effect->Release();
}
