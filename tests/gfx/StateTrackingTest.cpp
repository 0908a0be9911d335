// The device's state tracking, read back: a state changed between two draws
// shows in the second and only there; stages without a texture sample as
// Direct3D's do; work on resources and effects between two draws leaves
// the draws' GL bindings alone; targets without alpha blend with alpha 1.

#include <cstring>
#include <functional>
#include <string>

#include "platform/d3d9/D3DX9.h"
#include "tests/gfx/GfxFixture.h"

using gfxtest::GfxFixture;

namespace {

// A pixel-space quad in an effect: the fixture's pre-transformed vertices,
// mapped onto the 160 x 120 back buffer.
const char* locPixelQuad = R"(
    vec4 vs() { return vec4(dwek_Position.x / 80.0 - 1.0, 1.0 - dwek_Position.y / 60.0, 0.5, 1.0); }
)";

}  // namespace

// Draws quads and reads pixels back to check that state set through Direct3D calls reaches GL at
// the right draw. The usual pattern makes single-colour textures or compiles an effect with the
// helpers here, clears to a known colour, draws the left half, changes something, draws the right
// half and compares one pixel from each, so wrong tracking appears as a wrong colour on one side.
// The helpers hand their objects to the test, which releases them. Sizes are fixed at 4 x 4 texels
// for textures and 2 x 2 x 2 for volumes, and the fill loops rely on them.
class StateTrackingTest : public GfxFixture {
protected:
    // A texture of one colour, with one level.
    IDirect3DTexture9* texture(D3DCOLOR colour) {
        // EXPECT is used because ASSERT returns without a value, which a function returning a
        // pointer cannot do; a failed creation therefore comes back as null.
        IDirect3DTexture9* t = nullptr;
        EXPECT_EQ(myDevice->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t, nullptr), S_OK);
        if (t) {
            fill(t, colour);
        }
        return t;
    }
    // The texture must be 4 x 4, as the loops write that many texels of level 0. It returns void
    // so that the ASSERT macros can be used.
    void fill(IDirect3DTexture9* t, D3DCOLOR colour) {
        D3DLOCKED_RECT locked;
        ASSERT_EQ(t->LockRect(0, &locked, nullptr, 0), S_OK);
        for (int y = 0; y < 4; ++y) {
            // Rows are found through Pitch in bytes, hence the char pointer: a row may take more
            // than its 16 bytes of texels.
            DWORD* row = reinterpret_cast<DWORD*>(static_cast<char*>(locked.pBits) + y * locked.Pitch);
            for (int x = 0; x < 4; ++x) {
                row[x] = colour;
            }
        }
        ASSERT_EQ(t->UnlockRect(0), S_OK);
    }
    IDirect3DVolumeTexture9* volume(D3DCOLOR colour) {
        IDirect3DVolumeTexture9* v = nullptr;
        EXPECT_EQ(myDevice->CreateVolumeTexture(2, 2, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &v, nullptr), S_OK);
        if (v) {
            fill(v, colour);
        }
        return v;
    }
    void fill(IDirect3DVolumeTexture9* v, D3DCOLOR colour) {
        D3DLOCKED_BOX box;
        ASSERT_EQ(v->LockBox(0, &box, nullptr, 0), S_OK);
        for (int z = 0; z < 2; ++z) {
            for (int y = 0; y < 2; ++y) {
                // A texel row starts z slices and y rows into the box, both counted in bytes; with
                // two texels a row, the two writes below fill it.
                DWORD* row =
                    reinterpret_cast<DWORD*>(static_cast<char*>(box.pBits) + z * box.SlicePitch + y * box.RowPitch);
                row[0] = colour;
                row[1] = colour;
            }
        }
        ASSERT_EQ(v->UnlockBox(0), S_OK);
    }
    ID3DXEffect* compile(const std::string& source) {
        ID3DXEffect* effect = nullptr;
        ID3DXBuffer* messages = nullptr;
        const HRESULT hr = D3DXCreateEffect(myDevice, source.data(), static_cast<UINT>(source.size()), nullptr, nullptr,
                                            0, nullptr, &effect, &messages);
        // Any text from the compiler fails the test, even alongside S_OK, so sources used here
        // must compile without messages. The buffer belongs to the caller and is released here.
        if (messages) {
            ADD_FAILURE() << static_cast<const char*>(messages->GetBufferPointer());
            messages->Release();
        }
        EXPECT_EQ(hr, S_OK);
        return effect;
    }
    // A pre-transformed quad with its own texture coordinates.
    void quadUv(float x0, float y0, float x1, float y1, D3DCOLOR colour, float u0, float u1) {
        // Corners run clockwise on screen, which Direct3D's default culling keeps. u goes from u0
        // to u1 left to right, v from 0 to 1 downwards.
        const gfxtest::RhwVertex v[4] = {{x0, y0, 0.0f, 1.0f, colour, u0, 0.0f},
                                         {x1, y0, 0.0f, 1.0f, colour, u1, 0.0f},
                                         {x1, y1, 0.0f, 1.0f, colour, u1, 1.0f},
                                         {x0, y1, 0.0f, 1.0f, colour, u0, 1.0f}};
        const DWORD indices[6] = {0, 1, 2, 0, 2, 3};
        ASSERT_EQ(myDevice->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1), S_OK);
        ASSERT_EQ(
            myDevice->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, 4, 2, indices, D3DFMT_INDEX32, v, sizeof v[0]),
            S_OK);
    }
};

// The first draw covers the left half, the second, after one change, the
// right half. A change that does not reach GL draws the right half as the
// first state does; a change that leaks into the first draw shows on the
// left.
TEST_F(StateTrackingTest, OneStateChangedBetweenTwoDrawsShowsInTheSecondOnly) {
    IDirect3DTexture9* red = texture(0xFFFF0000u);
    IDirect3DTexture9* green = texture(0xFF00FF00u);
    // Texels: red at u < 0.5, green above.
    IDirect3DTexture9* halves = texture(0xFFFF0000u);
    D3DLOCKED_RECT locked;
    ASSERT_EQ(halves->LockRect(0, &locked, nullptr, 0), S_OK);
    for (int y = 0; y < 4; ++y) {
        DWORD* row = reinterpret_cast<DWORD*>(static_cast<char*>(locked.pBits) + y * locked.Pitch);
        // Two columns of each colour keep the samples clear of the border: u 1.2 wraps to 0.2,
        // inside the red half, and clamps to the green last column.
        row[0] = row[1] = 0xFFFF0000u;
        row[2] = row[3] = 0xFF00FF00u;
    }
    halves->UnlockRect(0);
    IDirect3DDevice9* d = myDevice;
    // Taken before a test state is set, so applying it undoes whatever a case has changed.
    IDirect3DStateBlock9* defaults = nullptr;
    ASSERT_EQ(d->CreateStateBlock(D3DSBT_ALL, &defaults), S_OK);
    // The device is put into the additive state just long enough to capture it. The source factor
    // stays at its default of one, and defaults is applied again right after.
    d->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
    IDirect3DStateBlock9* additive = nullptr;
    ASSERT_EQ(d->CreateStateBlock(D3DSBT_ALL, &additive), S_OK);
    defaults->Apply();

    struct Case {
        const char* name;
        std::function<void()> before;
        std::function<void()> change;
        D3DCOLOR colour;
        // Expected at the left and at the right (below the middle).
        std::uint32_t left;
        std::uint32_t right;
    };
    // One plus one blending adds the quad to the blue background: red FF0000 over 0000FF gives
    // FF00FF.
    const auto blending = [d] {
        d->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
        d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
    };
    const auto textured = [d](IDirect3DTexture9* t) { return [d, t] { d->SetTexture(0, t); }; };
    // Covers the upper 60 rows. The loop samples at y 90, so the second quad vanishes there and
    // the blue stays.
    const D3DVIEWPORT9 top = {0, 0, 160, 60, 0.0f, 1.0f};
    // The expected colours start from a blue background. Subtract takes source minus target, so
    // 800000 over 0000FF leaves 800000, with blue held at 0. Write mask 2 passes green alone, so
    // white over blue gives 00FFFF. The quads lie at depth 0, which cannot be greater than a
    // stored depth, so GREATER rejects them.
    const Case cases[] = {
        {"blending on", [] {}, blending, 0xFFFF0000u, 0xFF0000u, 0xFF00FFu},
        {"blending off", blending, [d] { d->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE); }, 0xFFFF0000u, 0xFF00FFu,
         0xFF0000u},
        {"destination factor", blending, [d] { d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ZERO); }, 0xFFFF0000u,
         0xFF00FFu, 0xFF0000u},
        {"blend operation", blending, [d] { d->SetRenderState(D3DRS_BLENDOP, D3DBLENDOP_SUBTRACT); }, 0xFF800000u,
         0x8000FFu, 0x800000u},
        {"colour writes", [] {}, [d] { d->SetRenderState(D3DRS_COLORWRITEENABLE, 2); }, 0xFFFFFFFFu, 0xFFFFFFu,
         0x00FFFFu},
        {"depth function", [] {}, [d] { d->SetRenderState(D3DRS_ZFUNC, D3DCMP_GREATER); }, 0xFFFF0000u, 0xFF0000u,
         0x0000FFu},
        {"depth test off", [d] { d->SetRenderState(D3DRS_ZFUNC, D3DCMP_NEVER); },
         [d] { d->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE); }, 0xFFFF0000u, 0x0000FFu, 0xFF0000u},
        {"cull mode", [d] { d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE); },
         [d] { d->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW); }, 0xFFFF0000u, 0xFF0000u, 0x0000FFu},
        {"alpha test",
         [d] {
             // Alpha must come from the vertex colour, whose 80 is below the reference C0.
             // Function and reference are in place from the start, but the first draw passes
             // because the test itself is still off.
             d->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
             d->SetRenderState(D3DRS_ALPHAREF, 0xC0);
             d->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
         },
         [d] { d->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE); }, 0x80FF0000u, 0xFF0000u, 0x0000FFu},
        {"texture factor",
         [d] {
             // The stage shows the texture factor and ignores the red vertices, so changing just
             // the factor turns yellow into cyan.
             d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
             d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TFACTOR);
             d->SetRenderState(D3DRS_TEXTUREFACTOR, 0xFFFFFF00u);
         },
         [d] { d->SetRenderState(D3DRS_TEXTUREFACTOR, 0xFF00FFFFu); }, 0xFFFF0000u, 0xFFFF00u, 0x00FFFFu},
        {"stage colour operation", [] {},
         [d] {
             // The factor is not set here, so the right half shows its default, white.
             d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
             d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TFACTOR);
         },
         0xFFFF0000u, 0xFF0000u, 0xFFFFFFu},
        {"texture", textured(red), textured(green), 0xFFFFFFFFu, 0xFF0000u, 0x00FF00u},
        {"texture to none", textured(red), textured(nullptr), 0xFFFFFFFFu, 0xFF0000u, 0xFFFFFFu},
        {"texture from none", [] {}, textured(green), 0xFFFFFFFFu, 0xFFFFFFu, 0x00FF00u},
        {"sampler addressing", textured(halves), [d] { d->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP); },
         0xFFFFFFFFu, 0xFF0000u, 0x00FF00u},
        {"viewport", [] {}, [d, &top] { d->SetViewport(&top); }, 0xFFFF0000u, 0xFF0000u, 0x0000FFu},
        {"state block", [] {}, [additive] { additive->Apply(); }, 0xFFFF0000u, 0xFF0000u, 0xFF00FFu},
        {"state block back", [additive] { additive->Apply(); }, [defaults] { defaults->Apply(); }, 0xFFFF0000u,
         0xFF00FFu, 0xFF0000u},
    };
    for (const Case& c : cases) {
        // Defaults go first: Direct3D clears only inside the viewport, so a small viewport left by
        // the previous case would leave old pixels in place.
        defaults->Apply();
        clear(0xFF0000FFu);
        c.before();
        // Texture coordinates past the right edge: wrapped they read the
        // left half of a texture, clamped its last column.
        quadUv(0, 0, 80, 120, c.colour, 1.1f, 1.3f);
        // Runs after the first quad is submitted and before the second; pixels are read once both
        // are drawn, so a late effect on the first is seen.
        c.change();
        quadUv(80, 0, 160, 120, c.colour, 1.1f, 1.3f);
        EXPECT_TRUE(near(pixel(40, 90), c.left)) << c.name << ": first draw " << std::hex << pixel(40, 90);
        EXPECT_TRUE(near(pixel(120, 90), c.right)) << c.name << ": second draw " << std::hex << pixel(120, 90);
    }
    // The same changes over the first draw's pixels.
    defaults->Apply();
    // Here both quads cover the whole target, so the second's limits show against the first: rows
    // 0 to 59 turn green and the rest stays red.
    clear(0xFF0000FFu);
    quadUv(0, 0, 160, 120, 0xFFFF0000u, 0, 1);
    myDevice->SetViewport(&top);
    quadUv(0, 0, 160, 120, 0xFF00FF00u, 0, 1);
    EXPECT_TRUE(near(pixel(120, 30), 0x00FF00u)) << "inside the viewport";
    EXPECT_TRUE(near(pixel(120, 90), 0xFF0000u)) << "outside the viewport";
    defaults->Apply();
    // ALWAYS lets the first quad write 0.5 whatever depth is stored. Then 0.25 fails GREATER and
    // passes LESS.
    myDevice->SetRenderState(D3DRS_ZFUNC, D3DCMP_ALWAYS);
    clear(0xFF0000FFu);
    quad(0, 0, 160, 120, 0xFFFF0000u, 0.5f);
    myDevice->SetRenderState(D3DRS_ZFUNC, D3DCMP_GREATER);
    quad(0, 0, 160, 120, 0xFF00FF00u, 0.25f);
    EXPECT_TRUE(near(pixel(80, 60), 0xFF0000u)) << "nearer fails GREATER";
    myDevice->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESS);
    quad(0, 0, 160, 120, 0xFF00FF00u, 0.25f);
    EXPECT_TRUE(near(pixel(80, 60), 0x00FF00u)) << "nearer passes LESS";
    defaults->Apply();
    clear(0xFF0000FFu);
    myDevice->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
    // The last argument reverses the winding. CW culling keeps this counter-clockwise quad; CCW
    // culling then drops the green one, so red remains.
    quad(0, 0, 160, 120, 0xFFFF0000u, 0.0f, false);
    myDevice->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    quad(0, 0, 160, 120, 0xFF00FF00u, 0.0f, false);
    EXPECT_TRUE(near(pixel(80, 60), 0xFF0000u)) << "counter-clockwise: kept, then culled";
    defaults->Release();
    additive->Release();
    halves->Release();
    green->Release();
    red->Release();
}

// With no texture, an effect's 2D or volume sampler reads opaque black,
// whatever was bound before: set to NULL on the parameter between two
// items of one pass, or on the device.
TEST_F(StateTrackingTest, AStageWithoutATextureSamplesOpaqueBlack) {
    struct Case {
        const char* name;
        bool volume;
        // True when the texture is taken off the device's stage directly, false when it is the
        // effect parameter that becomes null.
        bool onDevice;
        DWORD stage;
    };
    const Case cases[] = {
        {"2D, parameter", false, false, 0},
        {"volume, parameter", true, false, 0},
        {"2D, device", false, true, 0},
        {"volume, device", true, true, 0},
        {"2D, stage 1, parameter", false, false, 1},
        {"2D, stage 1, device", false, true, 1},
    };
    IDirect3DTexture9* red = texture(0xFFFF0000u);
    IDirect3DVolumeTexture9* redVolume = volume(0xFFFF0000u);
    for (const Case& c : cases) {
        // A first sampler puts the one read on stage 1.
        const std::string first =
            c.stage == 1 ? "texture myOther;\nsampler2D myFirst = sampler_state { Texture = <myOther>; };\n" : "";
        // Builds one source out of shared text: the texture type, sampler type and coordinate size
        // vary with volume, and blending is on so that the sampled alpha decides whether the
        // background shows.
        const std::string source =
            first + std::string(c.volume ? "texture3D myPicture;\nsampler3D" : "texture myPicture;\nsampler2D") +
            " mySampler = sampler_state { Texture = <myPicture>; };\nglsl {" + locPixelQuad +
            (c.volume ? "vec4 ps() { return texture(mySampler, vec3(0.5)); }\n"
                      : "vec4 ps() { return texture(mySampler, vec2(0.5)); }\n") +
            "}\ntechnique T { pass { VertexShader = vs; PixelShader = ps; "
            "AlphaBlendEnable = true; SrcBlend = SrcAlpha; DestBlend = InvSrcAlpha; } }\n";
        ID3DXEffect* effect = compile(source);
        ASSERT_NE(effect, nullptr) << c.name;
        clear(0xFF0000FFu);
        IDirect3DBaseTexture9* picture = c.volume ? static_cast<IDirect3DBaseTexture9*>(redVolume) : red;
        ASSERT_EQ(effect->SetTexture("myPicture", picture), S_OK);
        UINT passes = 0;
        ASSERT_EQ(effect->Begin(&passes, 0), S_OK);
        ASSERT_EQ(effect->BeginPass(0), S_OK);
        quad(0, 0, 80, 120, 0xFFFFFFFFu);
        // The device call acts on the stage at once, while the parameter reaches it through
        // CommitChanges; without that the second quad would still sample red.
        if (c.onDevice) {
            ASSERT_EQ(myDevice->SetTexture(c.stage, nullptr), S_OK);
        } else {
            ASSERT_EQ(effect->SetTexture("myPicture", nullptr), S_OK);
            ASSERT_EQ(effect->CommitChanges(), S_OK);
        }
        quad(80, 0, 160, 120, 0xFFFFFFFFu);
        effect->EndPass();
        effect->End();
        EXPECT_TRUE(near(pixel(40, 60), 0xFF0000u)) << c.name << ": with the texture";
        // Alpha 1 covers the blue; alpha 0 would leave it.
        EXPECT_TRUE(near(pixel(120, 60), 0x000000u)) << c.name << ": without " << std::hex << pixel(120, 60);
        // A new pass with the parameter still unset samples black too.
        if (!c.onDevice) {
            // Left out for the device cases: their parameter still holds the red texture, and
            // BeginPass would bind it again.
            clear(0xFF0000FFu);
            effect->Begin(&passes, 0);
            effect->BeginPass(0);
            quad(0, 0, 160, 120, 0xFFFFFFFFu);
            effect->EndPass();
            effect->End();
            EXPECT_TRUE(near(pixel(80, 60), 0x000000u)) << c.name << ": next pass";
        }
        effect->Release();
    }
    redVolume->Release();
    red->Release();
}

// Creating, locking or filling a texture or volume, or compiling an effect,
// between two draws of the same state: the second draw still samples the
// texture of stage 0 (2D or volume) with the fixed-function program.
TEST_F(StateTrackingTest, ResourceAndEffectWorkBetweenTwoDrawsLeavesTheirBindingsAlone) {
    // The red pair is what gets drawn; the work goes to the other pair, so a refill there cannot
    // change the expected red by itself.
    IDirect3DTexture9* red = texture(0xFFFF0000u);
    IDirect3DVolumeTexture9* redVolume = volume(0xFFFF0000u);
    IDirect3DTexture9* other = texture(0xFF00FF00u);
    IDirect3DVolumeTexture9* otherVolume = volume(0xFF00FF00u);
    // New objects stay alive until the end, so creation is tested without a release mixed into it.
    std::vector<IDirect3DBaseTexture9*> made;
    std::vector<ID3DXEffect*> effects;
    struct Case {
        const char* name;
        std::function<void()> work;
    };
    const Case work[] = {
        {"create a texture",
         [&] {
             IDirect3DTexture9* t = nullptr;
             // Zero levels asks for the full chain: 8, 4, 2 and 1.
             myDevice->CreateTexture(8, 8, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t, nullptr);
             made.push_back(t);
         }},
        {"lock a texture", [&] { fill(other, 0xFF0000FFu); }},
        {"create a volume",
         [&] {
             IDirect3DVolumeTexture9* v = nullptr;
             myDevice->CreateVolumeTexture(4, 4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &v, nullptr);
             made.push_back(v);
         }},
        {"lock a volume", [&] { fill(otherVolume, 0xFF0000FFu); }},
        {"create a target",
         [&] {
             IDirect3DTexture9* t = nullptr;
             myDevice->CreateTexture(16, 16, 1, D3DUSAGE_RENDERTARGET, D3DFMT_X8B8G8R8, D3DPOOL_DEFAULT, &t, nullptr);
             made.push_back(t);
         }},
        {"compile an effect",
         [&] {
             effects.push_back(compile(std::string("float4 myColour;\nglsl {") + locPixelQuad +
                                       "vec4 ps() { return myColour; } }\n"
                                       "technique T { pass { VertexShader = vs; PixelShader = ps; } }\n"));
         }},
    };
    // The work list runs once with the 2D texture and once with the volume on stage 0, so each
    // creating entry leaves two objects behind.
    for (int kind = 0; kind < 2; ++kind) {
        IDirect3DBaseTexture9* stage = kind == 0 ? static_cast<IDirect3DBaseTexture9*>(red) : redVolume;
        for (const Case& c : work) {
            clear(0xFF0000FFu);
            myDevice->SetTexture(0, stage);
            quad(0, 0, 80, 120, 0xFFFFFFFFu);
            c.work();
            // SetTexture is not repeated after the work. If the work had left its own texture
            // bound in GL, this quad would show that texture's contents instead of red.
            quad(80, 0, 160, 120, 0xFFFFFFFFu);
            const char* k = kind == 0 ? "2D" : "volume";
            EXPECT_TRUE(near(pixel(40, 60), 0xFF0000u)) << k << ", " << c.name << ": before";
            EXPECT_TRUE(near(pixel(120, 60), 0xFF0000u))
                << k << ", " << c.name << ": after " << std::hex << pixel(120, 60);
        }
    }
    myDevice->SetTexture(0, nullptr);
    for (IDirect3DBaseTexture9* t : made) {
        // A failed creation stores null in the list and is reported here, not where it happened.
        ASSERT_NE(t, nullptr);
        t->Release();
    }
    for (ID3DXEffect* e : effects) {
        ASSERT_NE(e, nullptr);
        e->Release();
    }
    otherVolume->Release();
    other->Release();
    redVolume->Release();
    red->Release();
}

// Destination alpha reads 1 on targets without alpha (the X8 back buffer,
// an X8B8G8R8 target) and the stored alpha on an A8R8G8B8 target.
TEST_F(StateTrackingTest, DestinationAlphaOfTargetsWithoutAlphaIsOne) {
    struct Case {
        const char* name;
        D3DFORMAT target;  // D3DFMT_UNKNOWN for the back buffer
        DWORD source;
        std::uint32_t expected;
    };
    // With a destination factor of zero the result is red times the source factor. Alpha 1 makes
    // DESTALPHA 1 and its inverse 0; SRCALPHASAT is min(1, 1 - 1) = 0, giving black. The A8R8G8B8
    // target is cleared to alpha 0, which swaps the results of the first two factors.
    const Case cases[] = {
        {"back buffer, DESTALPHA", D3DFMT_UNKNOWN, D3DBLEND_DESTALPHA, 0xFF0000u},
        {"back buffer, INVDESTALPHA", D3DFMT_UNKNOWN, D3DBLEND_INVDESTALPHA, 0x000000u},
        {"back buffer, SRCALPHASAT", D3DFMT_UNKNOWN, D3DBLEND_SRCALPHASAT, 0x000000u},
        {"X8B8G8R8, DESTALPHA", D3DFMT_X8B8G8R8, D3DBLEND_DESTALPHA, 0xFF0000u},
        {"X8B8G8R8, INVDESTALPHA", D3DFMT_X8B8G8R8, D3DBLEND_INVDESTALPHA, 0x000000u},
        {"A8R8G8B8, DESTALPHA", D3DFMT_A8R8G8B8, D3DBLEND_DESTALPHA, 0x000000u},
        {"A8R8G8B8, INVDESTALPHA", D3DFMT_A8R8G8B8, D3DBLEND_INVDESTALPHA, 0xFF0000u},
    };
    IDirect3DSurface9* back = nullptr;
    ASSERT_EQ(myDevice->GetRenderTarget(0, &back), S_OK);
    for (const Case& c : cases) {
        IDirect3DTexture9* t = nullptr;
        // For the back buffer this stays borrowed from back; for the others it becomes a reference
        // of its own, released at the end of the round.
        IDirect3DSurface9* surface = back;
        if (c.target != D3DFMT_UNKNOWN) {
            ASSERT_EQ(myDevice->CreateTexture(32, 32, 1, D3DUSAGE_RENDERTARGET, c.target, D3DPOOL_DEFAULT, &t, nullptr),
                      S_OK);
            ASSERT_EQ(t->GetSurfaceLevel(0, &surface), S_OK);
            ASSERT_EQ(myDevice->SetRenderTarget(0, surface), S_OK);
        }
        // Alpha 0 where the target keeps alpha.
        ASSERT_EQ(myDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0x000000FFu, 1.0f, 0), S_OK);
        myDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        myDevice->SetRenderState(D3DRS_SRCBLEND, c.source);
        myDevice->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ZERO);
        // Larger than the 32 x 32 targets and cut off there; pixel 16, 16 lies inside both kinds
        // of target.
        quad(0, 0, 160, 120, 0xFFFF0000u);
        EXPECT_TRUE(near(pixel(16, 16, surface), c.expected)) << c.name << ": " << std::hex << pixel(16, 16, surface);
        myDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
        if (t) {
            // The back buffer goes back on first, so the surface is no longer the render target
            // when released.
            ASSERT_EQ(myDevice->SetRenderTarget(0, back), S_OK);
            surface->Release();
            t->Release();
        }
    }
    back->Release();
}

// GL unbinds a deleted texture, and drivers that reuse names at once hand
// its name to the next one: a texture made after releasing the one drawn
// with is bound and sampled all the same.
TEST_F(StateTrackingTest, ATextureMadeAfterReleasingTheOneDrawnWithIsSampled) {
    const D3DCOLOR colours[] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu};
    for (D3DCOLOR colour : colours) {
        IDirect3DTexture9* t = texture(colour);
        ASSERT_NE(t, nullptr);
        clear(0xFF000000u);
        myDevice->SetTexture(0, t);
        quad(0, 0, 160, 120, 0xFFFFFFFFu);
        EXPECT_TRUE(near(pixel(80, 60), colour & 0xFFFFFFu)) << std::hex << colour << ": " << pixel(80, 60);
        // Released while still set on stage 0, which sets up the reuse for the next round.
        t->Release();
    }
}

// A parameter reaches every pass's program: set during one pass, it is
// what the other pass draws with next, with or without CommitChanges.
TEST_F(StateTrackingTest, AParameterSetInOnePassReachesTheOther) {
    // The second pass swaps red and blue, so one parameter value gives two colours and the pixel
    // tells which program drew it: red shows as blue in pass 1.
    ID3DXEffect* effect = compile(std::string("float4 myColour;\nglsl {") + locPixelQuad +
                                  "vec4 ps() { return myColour; }\nvec4 ps2() { return myColour.bgra; } }\n"
                                  "technique T { pass { VertexShader = vs; PixelShader = ps; }\n"
                                  "pass { VertexShader = vs; PixelShader = ps2; } }\n");
    ASSERT_NE(effect, nullptr);
    const D3DXVECTOR4 red = {1, 0, 0, 1};
    const D3DXVECTOR4 green = {0, 1, 0, 1};
    const D3DXVECTOR4 blue = {0, 0, 1, 1};
    clear(0xFF000000u);
    ASSERT_EQ(effect->SetVector("myColour", &red), S_OK);
    UINT passes = 0;
    ASSERT_EQ(effect->Begin(&passes, 0), S_OK);
    ASSERT_EQ(passes, 2u);
    effect->BeginPass(0);
    quad(0, 0, 80, 120, 0xFFFFFFFFu);
    effect->EndPass();
    effect->BeginPass(1);
    quad(80, 0, 160, 120, 0xFFFFFFFFu);
    EXPECT_TRUE(near(pixel(40, 60), 0xFF0000u)) << "pass 0";
    EXPECT_TRUE(near(pixel(120, 60), 0x0000FFu)) << "pass 1, swapped";
    // Green is the same after the swap, so both passes must show 00FF00 until blue is set.
    effect->SetVector("myColour", &green);
    effect->CommitChanges();
    quad(80, 0, 160, 120, 0xFFFFFFFFu);
    EXPECT_TRUE(near(pixel(120, 60), 0x00FF00u)) << "pass 1 after CommitChanges";
    effect->EndPass();
    // Pass 0's program was not in use when green was set, so it must have the new value by the
    // time it draws again.
    effect->BeginPass(0);
    quad(0, 0, 80, 120, 0xFFFFFFFFu);
    EXPECT_TRUE(near(pixel(40, 60), 0x00FF00u)) << "pass 0 after pass 1's change";
    effect->EndPass();
    // Set with no pass open and without CommitChanges; the next pass must still draw with it, and
    // swapped blue shows as red.
    effect->SetVector("myColour", &blue);
    effect->BeginPass(1);
    quad(80, 0, 160, 120, 0xFFFFFFFFu);
    EXPECT_TRUE(near(pixel(120, 60), 0xFF0000u)) << "pass 1 after a change between passes";
    effect->EndPass();
    effect->End();
    effect->Release();
}
