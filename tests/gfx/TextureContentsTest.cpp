// What texture locks hand out and write back, mip levels made from image
// files, and volume creation and locking made to fail on demand, read back
// from OpenGL.

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/d3d9/D3DX9.h"
#include "platform/d3d9/InjectedFailures.h"
#include "platform/d3d9/PngWriter.h"
#include "tests/gfx/GfxFixture.h"
#include "tests/gfx/PngBytes.h"
#include "tests/support/TempDir.h"

using gfxtest::GfxFixture;
using gfxtest::pngOf;
using gfxtest::RhwVertex;

namespace {

// D3DCOLOR order with alpha in the top byte; the pixel checks below name the same colours without
// alpha, so RED is 0xFF0000u there.
constexpr DWORD RED = 0xFFFF0000u;
constexpr DWORD GREEN = 0xFF00FF00u;
constexpr DWORD BLUE = 0xFF0000FFu;

// Pitch counts bytes, so the step to row y is made on a char pointer before the cast to texels.
// Under a rectangle lock, row 0 is the first row of the rectangle, not of the texture.
DWORD* row(const D3DLOCKED_RECT& locked, int y) {
    return reinterpret_cast<DWORD*>(static_cast<char*>(locked.pBits) + y * locked.Pitch);
}

class TextureContentsTest : public GfxFixture {
protected:
    // The whole back buffer, the texture repeated `repeat` times across.
    void texturedQuad(IDirect3DBaseTexture9* texture, float repeat = 1.0f) {
        // XYZRHW positions are already in pixels, so no transform applies. With `repeat` 1, a
        // 4-texel row spreads over 160 pixels, 40 to a texel: pixel 20 lies in texel 0 and pixel
        // 140 in texel 3.
        const RhwVertex v[4] = {{0, 0, 0, 1, 0xFFFFFFFFu, 0, 0},
                                {160, 0, 0, 1, 0xFFFFFFFFu, repeat, 0},
                                {160, 120, 0, 1, 0xFFFFFFFFu, repeat, repeat},
                                {0, 120, 0, 1, 0xFFFFFFFFu, 0, repeat}};
        const DWORD indices[6] = {0, 1, 2, 0, 2, 3};
        clear(0xFF000000u);
        myDevice->SetTexture(0, texture);
        // The draw reads `v` as raw bytes with `sizeof v[0]` as the stride, so these flags must
        // match the field order of RhwVertex: position, colour, one texture coordinate.
        ASSERT_EQ(myDevice->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1), S_OK);
        ASSERT_EQ(
            myDevice->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, 4, 2, indices, D3DFMT_INDEX32, v, sizeof v[0]),
            S_OK);
        // Unbinds the texture so that stage 0 no longer refers to it when the test locks it again
        // or releases it.
        myDevice->SetTexture(0, nullptr);
    }
};

}  // namespace

TEST_F(TextureContentsTest, LockWithoutDiscardHandsOutTheTexelsAndReadOnlyWritesNothingBack) {
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(myDevice->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), S_OK);
    D3DLOCKED_RECT locked = {};
    // DISCARD gives up the old contents, which is fine only because the loop writes all 16 texels.
    ASSERT_EQ(texture->LockRect(0, &locked, nullptr, D3DLOCK_DISCARD), S_OK);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            row(locked, y)[x] = RED;
        }
    }
    ASSERT_EQ(texture->UnlockRect(0), S_OK);

    // A plain lock sees the red and changes only the left half.
    ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), S_OK);
    // Texel (3, 3) was the last one written under the first lock, so red here means the lock
    // handed out the stored contents and not a fresh buffer.
    EXPECT_EQ(row(locked, 3)[3], RED);
    for (int y = 0; y < 4; ++y) {
        row(locked, y)[0] = BLUE;
        row(locked, y)[1] = BLUE;
    }
    ASSERT_EQ(texture->UnlockRect(0), S_OK);
    texturedQuad(texture);
    // Both sample points sit near the middle of a texel (20 / 40 = 0.5 and 140 / 40 = 3.5), and
    // the neighbour inside has the same colour, so filtering cannot blur the result.
    EXPECT_TRUE(near(pixel(20, 60), 0x0000FFu));
    EXPECT_TRUE(near(pixel(140, 60), 0xFF0000u));

    // A read-only lock sees both halves; what is written through it is lost.
    ASSERT_EQ(texture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY), S_OK);
    EXPECT_EQ(row(locked, 0)[0], BLUE);
    EXPECT_EQ(row(locked, 0)[3], RED);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            // Green occurs nowhere else in this texture, so a write-back would show up in both of
            // the pixel checks that follow.
            row(locked, y)[x] = GREEN;
        }
    }
    ASSERT_EQ(texture->UnlockRect(0), S_OK);
    texturedQuad(texture);
    EXPECT_TRUE(near(pixel(20, 60), 0x0000FFu));
    EXPECT_TRUE(near(pixel(140, 60), 0xFF0000u));

    // A rectangle lock hands out that rectangle's texels, first row first.
    const RECT right = {2, 1, 4, 3};
    // Right and bottom are exclusive: columns 2 and 3 of rows 1 and 2. The pitch covers just those
    // two texels, 2 * 4 = 8 bytes, not the 16 of a full row, so code that walks the lock must use
    // Pitch and never the texture width. `row(locked, 1)[1]` is texel (3, 2).
    ASSERT_EQ(texture->LockRect(0, &locked, &right, 0), S_OK);
    EXPECT_EQ(locked.Pitch, 2 * 4);
    EXPECT_EQ(row(locked, 0)[0], RED);
    EXPECT_EQ(row(locked, 1)[1], RED);
    ASSERT_EQ(texture->UnlockRect(0), S_OK);
    texture->Release();
}

TEST_F(TextureContentsTest, VolumeLockWithoutDiscardKeepsTheSliceAndReadOnlyWritesNothingBack) {
    IDirect3DVolumeTexture9* volume = nullptr;
    // The size is odd and no power of two. The `y * 33 + x` indexing below relies on rows packed
    // without padding, 33 * 4 = 132 bytes each.
    ASSERT_EQ(myDevice->CreateVolumeTexture(33, 33, 3, 1, D3DUSAGE_DYNAMIC, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &volume,
                                            nullptr),
              S_OK);
    D3DLOCKED_BOX box = {};
    ASSERT_EQ(volume->LockBox(0, &box, nullptr, D3DLOCK_DISCARD), S_OK);
    // Clears all three slices, so that only the middle one, filled next, carries colour.
    std::memset(box.pBits, 0, static_cast<std::size_t>(box.SlicePitch) * 3);
    DWORD* slice1 = reinterpret_cast<DWORD*>(static_cast<char*>(box.pBits) + box.SlicePitch);
    for (int i = 0; i < 33 * 33; ++i) {
        slice1[i] = GREEN;
    }
    ASSERT_EQ(volume->UnlockBox(0), S_OK);

    // Columns 0 to 15 of the middle slice turn red; the rest stays green.
    ASSERT_EQ(volume->LockBox(0, &box, nullptr, 0), S_OK);
    slice1 = reinterpret_cast<DWORD*>(static_cast<char*>(box.pBits) + box.SlicePitch);
    // Index 32 * 33 + 32 = 1088 is the last texel of the middle slice. Together with the zero at
    // the start of slice 0 it shows that slices come back whole and in their own places.
    EXPECT_EQ(slice1[32 * 33 + 32], GREEN);
    EXPECT_EQ(static_cast<DWORD*>(box.pBits)[0], 0u);
    for (int y = 0; y < 33; ++y) {
        for (int x = 0; x < 16; ++x) {
            slice1[y * 33 + x] = RED;
        }
    }
    ASSERT_EQ(volume->UnlockBox(0), S_OK);
    drawVolumeSlice(volume);
    EXPECT_TRUE(near(pixel(20, 60), 0xFF0000u));
    EXPECT_TRUE(near(pixel(140, 60), 0x00FF00u));

    ASSERT_EQ(volume->LockBox(0, &box, nullptr, D3DLOCK_READONLY), S_OK);
    slice1 = reinterpret_cast<DWORD*>(static_cast<char*>(box.pBits) + box.SlicePitch);
    EXPECT_EQ(slice1[0], RED);
    EXPECT_EQ(slice1[32], GREEN);
    // Zeroes every slice through the read-only lock. Had UnlockBox stored this, both pixels below
    // would have lost their red and green.
    std::memset(box.pBits, 0, static_cast<std::size_t>(box.SlicePitch) * 3);
    ASSERT_EQ(volume->UnlockBox(0), S_OK);
    drawVolumeSlice(volume);
    EXPECT_TRUE(near(pixel(20, 60), 0xFF0000u));
    EXPECT_TRUE(near(pixel(140, 60), 0x00FF00u));
    volume->Release();
}

TEST_F(TextureContentsTest, EachMipLevelIsTheBoxFilterOfTheLevelAbove) {
    // 16 x 16 black with one white row: every level keeps a fainter line,
    // and the 1 x 1 level is 255 / 16.
    std::vector<std::uint8_t> rgba(16 * 16 * 4, 0);
    // `i / 16` is the row, so row 5 becomes white. Alpha is 255 throughout.
    for (int i = 0; i < 16 * 16; ++i) {
        rgba[static_cast<std::size_t>(i) * 4 + 3] = 255;
        if (i / 16 == 5) {
            rgba[static_cast<std::size_t>(i) * 4] = rgba[static_cast<std::size_t>(i) * 4 + 1] =
                rgba[static_cast<std::size_t>(i) * 4 + 2] = 255;
        }
    }
    const std::vector<unsigned char> png = pngOf(16, 16, rgba);
    IDirect3DTexture9* texture = nullptr;
    // D3DX_DEFAULT as the level count asks for the full chain: 16, 8, 4, 2 and 1, five levels.
    ASSERT_EQ(D3DXCreateTextureFromFileInMemoryEx(myDevice, png.data(), static_cast<UINT>(png.size()), D3DX_DEFAULT,
                                                  D3DX_DEFAULT, D3DX_DEFAULT, 0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED,
                                                  D3DX_DEFAULT, D3DX_DEFAULT, 0, nullptr, nullptr, &texture),
              S_OK);
    ASSERT_EQ(texture->GetLevelCount(), 5u);
    // Level 2 (4 x 4): the line lies in row 1 at a quarter.
    D3DLOCKED_RECT locked = {};
    // Row 5 falls into row 2 of the 8 x 8 level, averaged with a black row: 255 / 2 rounds to 128.
    // That row falls into row 1 here, again beside black: 128 / 2 = 64 = 0x40.
    ASSERT_EQ(texture->LockRect(2, &locked, nullptr, D3DLOCK_READONLY), S_OK);
    EXPECT_EQ(row(locked, 0)[2] & 0xFFFFFFu, 0x000000u);
    EXPECT_EQ(row(locked, 1)[2] & 0xFFFFFFu, 0x404040u);
    EXPECT_EQ(row(locked, 2)[2] & 0xFFFFFFu, 0x000000u);
    ASSERT_EQ(texture->UnlockRect(2), S_OK);
    // Sixteen texels per pixel and more, point-sampled from the nearest
    // level: the 1 x 1 level everywhere.
    myDevice->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
    myDevice->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
    myDevice->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_POINT);
    // 200 repeats of 16 texels are 3200 texels over 160 pixels, 20 per pixel across and about 27
    // down. log2(20) is about 4.3, so the nearest level is 4, the last.
    texturedQuad(texture, 200.0f);
    EXPECT_TRUE(near(pixel(40, 30), 0x101010u, 1)) << std::hex << pixel(40, 30);
    EXPECT_TRUE(near(pixel(120, 90), 0x101010u, 1)) << std::hex << pixel(120, 90);
    myDevice->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_NONE);
    texture->Release();
}

TEST_F(TextureContentsTest, VolumeCreationAndLockFailOnDemandThenWorkAgain) {
    // Starts as a non-null pointer that is no volume, so the null checks below prove that the
    // failing call itself clears the output. It is never used as a volume while it holds this
    // value.
    IDirect3DVolumeTexture9* volume = reinterpret_cast<IDirect3DVolumeTexture9*>(this);
    // Arms exactly two failures. The loop uses up both, the pending count drops to 0, and the
    // third creation goes through.
    platform::failNextCalls(platform::FailingCall::CREATE_VOLUME_TEXTURE, 2, D3DERR_OUTOFVIDEOMEMORY);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(myDevice->CreateVolumeTexture(33, 33, 3, 1, D3DUSAGE_DYNAMIC, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT,
                                                &volume, nullptr),
                  D3DERR_OUTOFVIDEOMEMORY);
        EXPECT_EQ(volume, nullptr);
    }
    EXPECT_EQ(platform::pendingFailures(platform::FailingCall::CREATE_VOLUME_TEXTURE), 0);
    ASSERT_EQ(myDevice->CreateVolumeTexture(33, 33, 3, 1, D3DUSAGE_DYNAMIC, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &volume,
                                            nullptr),
              S_OK);
    platform::failNextCalls(platform::FailingCall::LOCK_BOX, 1, D3DERR_WASSTILLDRAWING);
    D3DLOCKED_BOX box = {};
    EXPECT_EQ(volume->LockBox(0, &box, nullptr, D3DLOCK_DISCARD), D3DERR_WASSTILLDRAWING);
    // The failed lock left it unlocked.
    EXPECT_EQ(volume->UnlockBox(0), D3DERR_INVALIDCALL);
    // The same call as the one that failed now succeeds, since only one LOCK_BOX failure was
    // armed.
    ASSERT_EQ(volume->LockBox(0, &box, nullptr, D3DLOCK_DISCARD), S_OK);
    EXPECT_EQ(volume->UnlockBox(0), S_OK);
    volume->Release();
}
