// Read-back conformance of the Direct3D 9 layer over OpenGL: large quads of
// saturated colours, pixels checked away from the edges.

#include <cstring>

#include "tests/gfx/GfxFixture.h"

using gfxtest::GfxFixture;

namespace {

// A clip-space vertex (identity transforms) with a colour.
struct ClipVertex {
    float x, y, z;
    // Begins at byte 12, after three 4-byte floats, which is the offset locClipLayout gives for
    // the colour. The whole vertex takes 16 bytes.
    D3DCOLOR colour;
};

// The offsets are tied to ClipVertex by hand, so moving or resizing a field there means changing
// the second column here. D3DDECL_END closes the array because CreateVertexDeclaration takes no
// element count.
const D3DVERTEXELEMENT9 locClipLayout[] = {
    {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
    {0, 12, D3DDECLTYPE_D3DCOLOR, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_COLOR, 0},
    D3DDECL_END(),
};

}  // namespace

TEST_F(GfxFixture, PretransformedQuadLandsOnItsPixels) {
    clear(0xFF000000u);
    quad(40, 30, 120, 90, 0xFFFF0000u);
    // The quad covers columns 40 to 119 and rows 30 to 89. The right and bottom bounds are
    // exclusive, so pixel (119, 89) is the last one drawn.
    EXPECT_TRUE(near(pixel(41, 31), 0xFF0000u));
    EXPECT_TRUE(near(pixel(119, 89), 0xFF0000u));
    // Each of these four probes lies just past one edge, so a shift of the quad by a single pixel
    // shows up as red here or black above.
    EXPECT_TRUE(near(pixel(39, 31), 0x000000u));
    EXPECT_TRUE(near(pixel(120, 60), 0x000000u));
    EXPECT_TRUE(near(pixel(80, 29), 0x000000u));
    EXPECT_TRUE(near(pixel(80, 90), 0x000000u));
}

TEST_F(GfxFixture, VertexColoursAreReadAsBgra) {
    clear(0xFF000000u);
    // Bytes in memory: B, G, R, A.
    const D3DCOLOR colours[] = {0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u, 0xFF123456u};
    for (D3DCOLOR c : colours) {
        // The quads share one depth, which passes LESSEQUAL, so each covers the one before without
        // a clear in between.
        quad(0, 0, 160, 120, c);
        // The mask drops alpha because pixels are compared as 0xRRGGBB. 0xFF123456 has three
        // different channels, so it also exposes a red and blue swap, which would read back as
        // 0x563412.
        EXPECT_TRUE(near(pixel(80, 60), c & 0xFFFFFFu)) << std::hex << c;
    }
}

TEST_F(GfxFixture, AlphaTestAtReference127) {
    struct Case {
        const char* name;
        DWORD alpha;
        bool drawn;
    };
    // 126 and 127 sit on either side of the boundary, so together they fix both the direction of
    // the comparison and that equality passes.
    const Case cases[] = {{"below", 126, false}, {"at", 127, true}, {"above", 200, true}};
    for (const Case& c : cases) {
        clear(0xFF0000FFu);
        myDevice->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
        myDevice->SetRenderState(D3DRS_ALPHAREF, 127);
        myDevice->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
        // Stage 0 takes alpha from the diffuse colour without a texture.
        myDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
        myDevice->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
        // Alpha goes in the top byte over green: 126 gives 0x7E00FF00, which the test rejects,
        // leaving the blue of the clear, while 127 gives 0x7F00FF00, which is drawn.
        quad(0, 0, 160, 120, (c.alpha << 24) | 0x00FF00u);
        EXPECT_TRUE(near(pixel(80, 60), c.drawn ? 0x00FF00u : 0x0000FFu)) << c.name;
    }
}

// Depth is never read back; each step infers what the depth buffer holds from the colour that
// wins. The steps build on the depths left by earlier ones, so their order matters.
TEST_F(GfxFixture, DepthTestAndWriteUseTheDirect3DRange) {
    clear(0xFF000000u);
    // z 0.5 passes against the cleared 1.0 and writes 0.5.
    quad(0, 0, 160, 120, 0xFFFF0000u, 0.5f);
    // Farther: rejected by LESSEQUAL.
    quad(0, 0, 160, 120, 0xFF00FF00u, 0.75f);
    EXPECT_TRUE(near(pixel(80, 60), 0xFF0000u));
    // Nearer, in the lower half of the Direct3D range: drawn.
    quad(0, 0, 80, 120, 0xFF0000FFu, 0.25f);
    // The quad at 0.25 covered only columns 0 to 79. The left half now holds depth 0.25, while the
    // right half keeps red at 0.5 for the steps below.
    EXPECT_TRUE(near(pixel(40, 60), 0x0000FFu));
    EXPECT_TRUE(near(pixel(120, 60), 0xFF0000u));
    // With depth writes off, a near quad draws but leaves the depth alone.
    myDevice->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    // Drawn because 0.1 is nearer than the stored 0.5, which must still be stored afterwards.
    quad(80, 0, 160, 120, 0xFFFFFF00u, 0.1f);
    myDevice->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    // 0.3 lies between 0.1 and 0.5, so it passes only if the yellow quad wrote no depth. Had 0.1
    // been stored, this pixel would stay yellow.
    quad(80, 0, 160, 120, 0xFFFF00FFu, 0.3f);
    EXPECT_TRUE(near(pixel(120, 60), 0xFF00FFu));
    // Depth test off draws whatever the depth.
    myDevice->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    // 0.9 is farther than both 0.25 on the left and 0.3 on the right, so white can appear only
    // with the test off.
    quad(0, 0, 160, 120, 0xFFFFFFFFu, 0.9f);
    EXPECT_TRUE(near(pixel(80, 60), 0xFFFFFFu));
}

// OpenGL counts rows from the bottom, and a vertical flip that corrects for it reverses the
// winding of triangles. Culling is therefore checked in both kinds of target, since one can be
// right while the other is inverted.
TEST_F(GfxFixture, CounterClockwiseCullingInTheBackBufferAndATarget) {
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(
        myDevice->CreateTexture(64, 32, 1, D3DUSAGE_RENDERTARGET, D3DFMT_X8B8G8R8, D3DPOOL_DEFAULT, &texture, nullptr),
        S_OK);
    IDirect3DSurface9* target = nullptr;
    ASSERT_EQ(texture->GetSurfaceLevel(0, &target), S_OK);
    IDirect3DSurface9* back = nullptr;
    // GetRenderTarget adds a reference, which keeps the back buffer at hand for rebinding and is
    // dropped at the end of the test.
    ASSERT_EQ(myDevice->GetRenderTarget(0, &back), S_OK);
    struct Case {
        const char* name;
        IDirect3DSurface9* surface;
        // The pixel to probe, the centre of the surface: (80, 60) for 160 x 120 and (32, 16) for
        // 64 x 32.
        int x, y;
    };
    const Case cases[] = {{"back buffer", back, 80, 60}, {"target", target, 32, 16}};
    for (const Case& c : cases) {
        ASSERT_EQ(myDevice->SetRenderTarget(0, c.surface), S_OK);
        clear(0xFF000000u);
        quad(0, 0, 160, 120, 0xFF00FF00u, 0.5f, true);
        EXPECT_TRUE(near(pixel(c.x, c.y, c.surface), 0x00FF00u)) << c.name << ": clockwise kept";
        // Nearer than the green quad at 0.5, so depth cannot be what hides it; only culling can.
        quad(0, 0, 160, 120, 0xFFFF0000u, 0.25f, false);
        EXPECT_TRUE(near(pixel(c.x, c.y, c.surface), 0x00FF00u)) << c.name << ": counter-clockwise culled";
        // The same red quad has to appear once culling is off. This proves that its absence a
        // moment ago came from the winding alone.
        myDevice->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        quad(0, 0, 160, 120, 0xFFFF0000u, 0.25f, false);
        EXPECT_TRUE(near(pixel(c.x, c.y, c.surface), 0xFF0000u)) << c.name << ": no culling";
        // The next case expects counter-clockwise culling again in its second step.
        myDevice->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    }
    // The back buffer is bound again before the references to the texture and its surface go.
    myDevice->SetRenderTarget(0, back);
    back->Release();
    target->Release();
    texture->Release();
}

TEST_F(GfxFixture, RenderTargetReadsBackTheRightWayUpAndSamplesSo) {
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(
        myDevice->CreateTexture(64, 64, 1, D3DUSAGE_RENDERTARGET, D3DFMT_X8B8G8R8, D3DPOOL_DEFAULT, &texture, nullptr),
        S_OK);
    IDirect3DSurface9* target = nullptr;
    IDirect3DSurface9* back = nullptr;
    ASSERT_EQ(texture->GetSurfaceLevel(0, &target), S_OK);
    ASSERT_EQ(myDevice->GetRenderTarget(0, &back), S_OK);
    ASSERT_EQ(myDevice->SetRenderTarget(0, target), S_OK);
    D3DVIEWPORT9 vp = {};
    ASSERT_EQ(myDevice->GetViewport(&vp), S_OK);
    // Setting a render target resets the viewport to the whole of the new target: 64 x 64 here,
    // and 160 wide once the back buffer returns.
    EXPECT_EQ(vp.Width, 64u);
    EXPECT_EQ(vp.Height, 64u);
    clear(0xFF0000FFu);
    // Red fills rows 0 to 15 and blue the other 48. The uneven split makes a flip visible: upside
    // down, row 4 would read blue and row 60 red.
    quad(0, 0, 64, 16, 0xFFFF0000u);
    // Row 0 is the top of the image.
    EXPECT_TRUE(near(pixel(32, 4, target), 0xFF0000u));
    EXPECT_TRUE(near(pixel(32, 60, target), 0x0000FFu));
    // A clear rectangle is counted from the top too.
    const D3DRECT bottom = {0, 48, 64, 64};
    // Turns rows 48 to 63 green. Counted from the bottom, the rectangle would hit rows 0 to 15
    // instead and row 60 would stay blue.
    ASSERT_EQ(myDevice->Clear(1, &bottom, D3DCLEAR_TARGET, 0xFF00FF00u, 1.0f, 0), S_OK);
    EXPECT_TRUE(near(pixel(32, 60, target), 0x00FF00u));
    EXPECT_TRUE(near(pixel(32, 32, target), 0x0000FFu));
    // Sampled onto the back buffer, v = 0 is the top again.
    ASSERT_EQ(myDevice->SetRenderTarget(0, back), S_OK);
    ASSERT_EQ(myDevice->GetViewport(&vp), S_OK);
    EXPECT_EQ(vp.Width, 160u);
    clear(0xFF000000u);
    myDevice->SetTexture(0, texture);
    quad(0, 0, 160, 120, 0xFFFFFFFFu);
    // 64 rows stretched over 120 scale by 1.875: red lands on rows 0 to 29, blue on 30 to 89 and
    // green on 90 to 119. Each probe falls inside one band, away from the filtered seams.
    EXPECT_TRUE(near(pixel(80, 10), 0xFF0000u));
    EXPECT_TRUE(near(pixel(80, 60), 0x0000FFu));
    EXPECT_TRUE(near(pixel(80, 112), 0x00FF00u));
    // Unbound before the texture becomes the target again, because sampling a texture while
    // drawing into it has no defined result.
    myDevice->SetTexture(0, nullptr);
    // Releasing the texture that is the target leaves the back buffer the target.
    ASSERT_EQ(myDevice->SetRenderTarget(0, target), S_OK);
    // Both references are dropped while the surface is still the current target, so the device
    // must fall back by itself and not keep a pointer to it.
    target->Release();
    texture->Release();
    IDirect3DSurface9* now = nullptr;
    ASSERT_EQ(myDevice->GetRenderTarget(0, &now), S_OK);
    EXPECT_EQ(now, back);
    // Balances the reference GetRenderTarget added; the one in back is separate and is released
    // last.
    now->Release();
    // Shows that drawing really reaches the back buffer after the fallback, beyond what
    // GetRenderTarget reports.
    clear(0xFF00FF00u);
    EXPECT_TRUE(near(pixel(80, 60), 0x00FF00u));
    back->Release();
}

TEST_F(GfxFixture, TextureTimesDiffuseWithMipChainComplete) {
    IDirect3DTexture9* texture = nullptr;
    // A full chain; only level 0 is filled and mip filtering is off, the
    // default, so level 0 is what samples.
    ASSERT_EQ(myDevice->CreateTexture(4, 4, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), S_OK);
    // A level count of 0 asks for the full chain: 4 x 4, 2 x 2 and 1 x 1 make three.
    EXPECT_EQ(texture->GetLevelCount(), 3u);
    D3DLOCKED_RECT locked = {};
    ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), S_OK);
    for (int y = 0; y < 4; ++y) {
        // Pitch is in bytes and may exceed the width of a row, so the row address is computed on a
        // char pointer before the cast to DWORD.
        DWORD* row = reinterpret_cast<DWORD*>(static_cast<char*>(locked.pBits) + y * locked.Pitch);
        for (int x = 0; x < 4; ++x) {
            row[x] = 0xFFFFFF00u;  // yellow
        }
    }
    ASSERT_EQ(texture->UnlockRect(0), S_OK);
    // The level is no longer locked, so a second unlock has to be refused.
    EXPECT_EQ(texture->UnlockRect(0), D3DERR_INVALIDCALL);
    clear(0xFF000000u);
    myDevice->SetTexture(0, texture);
    quad(0, 0, 160, 120, 0xFF00FFFFu);  // cyan x yellow = green
    // Green is the one channel full in both inputs. The texture alone would give yellow and the
    // diffuse colour alone cyan, so this result needs the product.
    EXPECT_TRUE(near(pixel(80, 60), 0x00FF00u));
    myDevice->SetTexture(0, nullptr);
    texture->Release();
}

TEST_F(GfxFixture, VolumeTextureSampledInItsMiddleSlice) {
    IDirect3DVolumeTexture9* volume = nullptr;
    ASSERT_EQ(myDevice->CreateVolumeTexture(33, 33, 3, 1, D3DUSAGE_DYNAMIC, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &volume,
                                            nullptr),
              S_OK);
    D3DLOCKED_BOX box = {};
    ASSERT_EQ(volume->LockBox(0, &box, nullptr, D3DLOCK_DISCARD), S_OK);
    // Rows are 132 bytes and slices 4356 bytes, with no padding. The flat loop over 33 * 33 texels
    // below depends on that.
    EXPECT_EQ(box.RowPitch, 33 * 4);
    EXPECT_EQ(box.SlicePitch, 33 * 33 * 4);
    std::memset(box.pBits, 0, static_cast<std::size_t>(box.SlicePitch) * 3);
    // SlicePitch counts bytes, so the step is taken on a char pointer; on a DWORD pointer it would
    // go four times too far. Slices 0 and 2 stay zero, and green can come only from this one.
    DWORD* slice1 = reinterpret_cast<DWORD*>(static_cast<char*>(box.pBits) + box.SlicePitch);
    for (int i = 0; i < 33 * 33; ++i) {
        slice1[i] = 0xFF00FF00u;
    }
    ASSERT_EQ(volume->UnlockBox(0), S_OK);
    // With point sampling one texel decides the colour, so the zeroed neighbouring slices cannot
    // darken the green.
    myDevice->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
    drawVolumeSlice(volume);
    EXPECT_TRUE(near(pixel(80, 60), 0x00FF00u));
    volume->Release();
}

TEST_F(GfxFixture, StreamsAndIndexBufferDrawAndMissingColourReadsWhite) {
    const D3DVERTEXELEMENT9 layout[] = {
        {0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0},
        D3DDECL_END(),
    };
    IDirect3DVertexDeclaration9* declaration = nullptr;
    ASSERT_EQ(myDevice->CreateVertexDeclaration(layout, &declaration), S_OK);
    IDirect3DVertexBuffer9* vb = nullptr;
    IDirect3DIndexBuffer9* ib = nullptr;
    // Four vertices of three floats, 48 bytes in all; the stride given to SetStreamSource is the
    // same 12.
    ASSERT_EQ(myDevice->CreateVertexBuffer(4 * 12, D3DUSAGE_WRITEONLY, 0, D3DPOOL_MANAGED, &vb, nullptr), S_OK);
    ASSERT_EQ(myDevice->CreateIndexBuffer(6 * 4, D3DUSAGE_WRITEONLY, D3DFMT_INDEX32, D3DPOOL_MANAGED, &ib, nullptr),
              S_OK);
    // Positions are already in clip space, so -1 to 1 spans the viewport. The corners run
    // clockwise from the top left, which keeps both triangles under counter-clockwise culling.
    const float positions[12] = {-1, 1, 0.5f, 1, 1, 0.5f, 1, -1, 0.5f, -1, -1, 0.5f};
    const DWORD indices[6] = {0, 1, 2, 0, 2, 3};
    void* data = nullptr;
    // Offset 0 with size 0 locks the whole buffer.
    ASSERT_EQ(vb->Lock(0, 0, &data, D3DLOCK_NOSYSLOCK), S_OK);
    std::memcpy(data, positions, sizeof positions);
    ASSERT_EQ(vb->Unlock(), S_OK);
    ASSERT_EQ(ib->Lock(0, 0, &data, D3DLOCK_NOSYSLOCK), S_OK);
    std::memcpy(data, indices, sizeof indices);
    ASSERT_EQ(ib->Unlock(), S_OK);
    // 16 bytes from offset 40 end at 56, beyond the 48 the buffer has, so the lock must fail.
    EXPECT_EQ(vb->Lock(40, 16, &data, 0), D3DERR_INVALIDCALL);
    clear(0xFF000000u);
    myDevice->SetVertexDeclaration(declaration);
    myDevice->SetStreamSource(0, vb, 0, 12);
    myDevice->SetIndices(ib);
    ASSERT_EQ(myDevice->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 2), S_OK);
    EXPECT_TRUE(near(pixel(80, 60), 0xFFFFFFu));
    // Two triangles starting at index 4 need indices 4 to 9, but the buffer ends at index 5.
    EXPECT_EQ(myDevice->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 4, 2), D3DERR_INVALIDCALL);
    // Releasing bound buffers unbinds them; a draw then fails cleanly.
    ib->Release();
    vb->Release();
    EXPECT_EQ(myDevice->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 2), D3DERR_INVALIDCALL);
    declaration->Release();
}

TEST_F(GfxFixture, BlendFactorsAndOperations) {
    struct Case {
        const char* name;
        DWORD src, dst, op;
        D3DCOLOR colour;
        std::uint32_t expected;
    };
    // Over a background of 0x808080.
    const Case cases[] = {
        {"additive", D3DBLEND_ONE, D3DBLEND_ONE, D3DBLENDOP_ADD, 0xFF400000u, 0xC08080u},
        {"inverse modulate", D3DBLEND_ZERO, D3DBLEND_INVSRCCOLOR, D3DBLENDOP_ADD, 0xFFFF0000u, 0x008080u},
        {"alpha", D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, D3DBLENDOP_ADD, 0x80FFFFFFu, 0xC0C0C0u},
        {"subtract", D3DBLEND_ONE, D3DBLEND_ONE, D3DBLENDOP_REVSUBTRACT, 0xFF404040u, 0x404040u},
    };
    for (const Case& c : cases) {
        // Blending reads what is already there, so each case needs a fresh background.
        clear(0xFF808080u);
        myDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        myDevice->SetRenderState(D3DRS_SRCBLEND, c.src);
        myDevice->SetRenderState(D3DRS_DESTBLEND, c.dst);
        myDevice->SetRenderState(D3DRS_BLENDOP, c.op);
        // Lets the diffuse alpha through to the blender. It matters for the "alpha" case, whose
        // factors use it.
        myDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
        myDevice->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
        quad(0, 0, 160, 120, c.colour);
        // The 3 leaves room for rounding in the blended channels.
        EXPECT_TRUE(near(pixel(80, 60), c.expected, 3)) << c.name << std::hex << " got " << pixel(80, 60);
    }
}

TEST_F(GfxFixture, StateBlockRestoresEverything) {
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(myDevice->CreateTexture(2, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), S_OK);
    myDevice->SetTexture(0, texture);
    IDirect3DStateBlock9* block = nullptr;
    // Creating a block of type D3DSBT_ALL also captures the current state, so the changes below
    // come after the snapshot.
    ASSERT_EQ(myDevice->CreateStateBlock(D3DSBT_ALL, &block), S_OK);
    myDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    myDevice->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    myDevice->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    myDevice->SetTexture(0, nullptr);
    myDevice->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1);
    ASSERT_EQ(block->Apply(), S_OK);
    // A reference to the live state, so these checks see what Apply put back.
    const platform::GlState& s = myDevice->state();
    EXPECT_EQ(s.myRender[D3DRS_ALPHABLENDENABLE], DWORD(FALSE));
    EXPECT_EQ(s.myRender[D3DRS_ZWRITEENABLE], DWORD(TRUE));
    EXPECT_EQ(s.mySampler[0][D3DSAMP_MINFILTER], DWORD(D3DTEXF_POINT));
    EXPECT_EQ(s.myTexture[0], texture);
    EXPECT_EQ(s.myFvf, 0u);
    // A texture that goes is dropped from the block too.
    myDevice->SetTexture(0, nullptr);
    texture->Release();
    ASSERT_EQ(block->Apply(), S_OK);
    // The block had captured this texture. Had it kept the address, this second Apply would bind a
    // pointer to a released object.
    EXPECT_EQ(myDevice->state().myTexture[0], nullptr);
    block->Release();
}

TEST_F(GfxFixture, Direct3DDefaults) {
    struct Case {
        D3DRENDERSTATETYPE state;
        DWORD value;
    };
    // 0xF sets all four channel write bits. Depth testing starts enabled because that is the
    // Direct3D default for a device with a depth buffer.
    const Case cases[] = {{D3DRS_ZENABLE, D3DZB_TRUE},     {D3DRS_ZWRITEENABLE, TRUE},
                          {D3DRS_ZFUNC, D3DCMP_LESSEQUAL}, {D3DRS_CULLMODE, D3DCULL_CCW},
                          {D3DRS_ALPHABLENDENABLE, FALSE}, {D3DRS_ALPHATESTENABLE, FALSE},
                          {D3DRS_SRCBLEND, D3DBLEND_ONE},  {D3DRS_DESTBLEND, D3DBLEND_ZERO},
                          {D3DRS_LIGHTING, TRUE},          {D3DRS_COLORWRITEENABLE, 0xF}};
    for (const Case& c : cases) {
        // A value none of the cases expects, so a call that succeeds without writing v is caught.
        DWORD v = 0xDEADu;
        ASSERT_EQ(myDevice->GetRenderState(c.state, &v), S_OK);
        EXPECT_EQ(v, c.value) << c.state;
    }
    DWORD op = 0;
    myDevice->GetTextureStageState(0, D3DTSS_COLOROP, &op);
    EXPECT_EQ(op, DWORD(D3DTOP_MODULATE));
    myDevice->GetTextureStageState(0, D3DTSS_ALPHAOP, &op);
    // Unlike colour, alpha is not modulated by default, which is why the alpha test and blending
    // tests set D3DTSS_ALPHAOP themselves.
    EXPECT_EQ(op, DWORD(D3DTOP_SELECTARG1));
}

TEST_F(GfxFixture, ZeroTriangleDrawsAreHarmlessAndDrawFromMemoryUnsetsStreamZero) {
    IDirect3DVertexDeclaration9* declaration = nullptr;
    ASSERT_EQ(myDevice->CreateVertexDeclaration(locClipLayout, &declaration), S_OK);
    IDirect3DVertexBuffer9* vb = nullptr;
    ASSERT_EQ(myDevice->CreateVertexBuffer(64, 0, 0, D3DPOOL_MANAGED, &vb, nullptr), S_OK);
    myDevice->SetVertexDeclaration(declaration);
    myDevice->SetStreamSource(0, vb, 0, 16);
    const ClipVertex v[3] = {};
    const DWORD indices[3] = {0, 1, 2};
    // The primitive count is the 0 after the vertex count of 3. The call succeeds and counts no
    // draw, yet it still has the side effect on stream 0.
    EXPECT_EQ(myDevice->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, 3, 0, indices, D3DFMT_INDEX32, v, sizeof v[0]),
              S_OK);
    EXPECT_EQ(myDevice->drawCount(), 0);
    // Draws from memory leave stream 0 unset, so code that mixes both kinds must call
    // SetStreamSource again before its next buffered draw.
    EXPECT_EQ(myDevice->state().myStreams[0].myBuffer, nullptr);
    vb->Release();
    declaration->Release();
}
