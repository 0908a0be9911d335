/*
 * Gives the splash a generated picture and inspects the window that results. The fixture first
 * moves the process into a temporary folder, SplashFile then puts the picture there, and the
 * splash comes last because its constructor already does the loading and opening. Size, position
 * and colour are read back through platform::Window from the handle the splash holds. Without a
 * picture or a video driver that handle must be null.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/win/Cursor.h"
#include "platform/win/Video.h"
#include "platform/win/Window.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "win32/GdiSplash.h"

namespace {

// Writes "splash.tga" into the working folder, which the disk file system
// reads: width x height of one colour (R, G, B), rows bottom first.
class SplashFile {
public:
    // The 18-byte header stays zero except for type 2 (uncompressed true colour), 24 bits per
    // pixel and the size as two little-endian 16-bit values: a width of 64 becomes 0x40, 0x00.
    SplashFile(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
        std::vector<std::uint8_t> tga(18, 0);
        tga[2] = 2;
        tga[12] = static_cast<std::uint8_t>(width & 0xFF);
        tga[13] = static_cast<std::uint8_t>(width >> 8);
        tga[14] = static_cast<std::uint8_t>(height & 0xFF);
        tga[15] = static_cast<std::uint8_t>(height >> 8);
        tga[16] = 24;
        for (int i = 0; i < width * height; ++i) {
            tga.push_back(b);
            tga.push_back(g);
            tga.push_back(r);
        }
        std::FILE* f = std::fopen("splash.tga", "wb");
        // ASSERT macros return from the function, which a constructor does not allow, hence EXPECT
        // and the separate check.
        EXPECT_NE(f, nullptr);
        if (f) {
            std::fwrite(tga.data(), 1, tga.size(), f);
            std::fclose(f);
        }
    }
    ~SplashFile() { std::remove("splash.tga"); }
};

// Each test works in a folder of its own: ctest runs the tests of this
// program in parallel processes, and "splash.tga" is read from the working
// folder.
class GdiSplashTest : public ::testing::Test {
protected:
    void SetUp() override {
        myOldFolder = std::filesystem::current_path();
        std::filesystem::current_path(myFolder.path());
    }
    // Runs before the members are destroyed, so the process has left myFolder by the time it goes.
    void TearDown() override { std::filesystem::current_path(myOldFolder); }

    testsupport::TempDir myFolder;
    std::filesystem::path myOldFolder;
};

}  // namespace

TEST_F(GdiSplashTest, OpensCentredShowsThePictureAndCloses) {
    SplashFile file(64, 40, 0x20, 0x80, 0xC0);
    HWND window = nullptr;
    {
        win32::GdiSplash splash(nullptr, SW_SHOWNORMAL);
        // Copied out because the handle is looked up again after the splash is destroyed.
        window = splash.myWindow;
        platform::Window* w = platform::Window::fromHandle(window);
        ASSERT_NE(w, nullptr);
        int width = 0;
        int height = 0;
        w->clientSize(width, height);
        EXPECT_EQ(width, 64);
        EXPECT_EQ(height, 40);
        int x = 0;
        int y = 0;
        w->position(x, y);
        EXPECT_EQ(x, (GetSystemMetrics(SM_CXSCREEN) - 64) / 2);
        EXPECT_EQ(y, (GetSystemMetrics(SM_CYSCREEN) - 40) / 2);
        std::uint32_t argb = 0;
        ASSERT_TRUE(w->surfacePixel(10, 10, argb));
        // Three different channel values would expose a swapped order; the mask ignores alpha.
        EXPECT_EQ(argb & 0xFFFFFFu, 0x2080C0u);
    }
    EXPECT_EQ(platform::Window::fromHandle(window), nullptr);
}

TEST_F(GdiSplashTest, NoPictureMeansNoWindow) {
    std::remove("splash.tga");
    win32::GdiSplash splash(nullptr, SW_SHOWNORMAL);
    EXPECT_EQ(splash.myWindow, nullptr);
}

TEST_F(GdiSplashTest, NoVideoDriverSkipsTheSplashWithALogLine) {
    // Only before video has started in this process.
    if (platform::videoDriverLoaded()) {
        GTEST_SKIP() << "video already started";
    }
    const char* old = std::getenv("SDL_VIDEODRIVER");
    // Copied because setenv may invalidate the pointer getenv returned.
    const std::string saved = old ? old : "";
    setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
    // With a picture present, the null window must come from the driver and not from a missing
    // file.
    SplashFile file(8, 8, 1, 2, 3);
    dwektest::LogCapture log;
    {
        win32::GdiSplash splash(nullptr, SW_SHOWNORMAL);
        EXPECT_EQ(splash.myWindow, nullptr);
    }
    EXPECT_TRUE(log.contains("win32::GdiSplash::GdiSplash(): no video: no splash window"));
    // saved is "" for an unset variable as well as an empty one, so old decides which state is
    // restored.
    if (old) {
        setenv("SDL_VIDEODRIVER", saved.c_str(), 1);
    } else {
        unsetenv("SDL_VIDEODRIVER");
    }
}
