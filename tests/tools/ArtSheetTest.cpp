// The art sheet tool run on the build's archive, as a user runs it: its
// picture lands in the build tree (artsheet.png) and shows rendered models,
// not an empty background.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/d3d9/D3DX9.h"
#include "platform/record/RecordingDevice.h"
#include "platform/record/RecordingResources.h"
#include "tests/support/Command.h"
#include "tests/support/TempDir.h"

TEST(ArtSheet, RendersTheArchiveIntoAPictureInTheBuildTree) {
    const std::string out = std::string(DWEK_BINARY_DIR) + "/artsheet.png";
    std::remove(out.c_str());
    const testsupport::CommandRun r = testsupport::runCommand(
        std::string("SDL_VIDEODRIVER=offscreen '") + DWEK_BINARY_DIR + "/tools/dwek-artsheet' '" + out +
        "' --archive '" + DWEK_BINARY_DIR + "/dwek_demo.qaf' 2>&1");
    ASSERT_EQ(r.status, 0) << r.out;
    const std::string png = testsupport::readFile(out);
    ASSERT_FALSE(png.empty());
    // Read back through the layer's own image loader, at the file's size.
    platform::RecordingDevice* device = platform::RecordingDevice::create(64, 64);
    IDirect3DTexture9* texture = nullptr;
    D3DXIMAGE_INFO info = {};
    ASSERT_EQ(D3DXCreateTextureFromFileInMemoryEx(
                  device, png.data(), static_cast<UINT>(png.size()), D3DX_DEFAULT_NONPOW2, D3DX_DEFAULT_NONPOW2, 1, 0,
                  D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0, &info, nullptr, &texture),
              S_OK);
    EXPECT_EQ(info.Width, 2048u);
    const std::vector<DWORD>& texels = static_cast<platform::RecordingTexture*>(texture)->myLevels[0];
    // The first model tile (below the 30-pixel section title, 256 x 256):
    // the model covers a good part of it in many shades.
    const DWORD background = 0xFF30343Au;
    int covered = 0;
    std::vector<bool> shades(1 << 12);
    for (int y = 30; y < 30 + 256; ++y) {
        for (int x = 0; x < 256; ++x) {
            const DWORD t = texels[static_cast<std::size_t>(y) * info.Width + x];
            covered += t != background;
            shades[((t >> 12) & 0xF00) | ((t >> 8) & 0xF0) | ((t >> 4) & 0xF)] = true;
        }
    }
    EXPECT_GT(covered, 256 * 256 / 20);
    int distinct = 0;
    for (bool s : shades) {
        distinct += s;
    }
    EXPECT_GT(distinct, 40);
    texture->Release();
    EXPECT_EQ(device->liveResources(), 0);
    device->Release();
}
