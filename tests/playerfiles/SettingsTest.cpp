#include <gtest/gtest.h>

#include <memory>

#include "UserFolder.h"
#include "core/UserDataPath.h"
#include "support/TempDir.h"
#include "vc/flow/Settings.h"

using dwek::vc::Settings;

namespace {

// The fields of the device's present parameters that the settings touch.
struct PresentParameters {
    UINT BackBufferWidth = 0;
    UINT BackBufferHeight = 0;
    BOOL Windowed = FALSE;
    UINT PresentationInterval = 0;
};

}  // namespace

TEST(Settings, FirstRunWritesTheDefaults) {
    playertest::UserFolder folder;
    {
        Settings settings;
        EXPECT_EQ(settings.myId, 1u);
        EXPECT_EQ(settings.myFlags, 3035u);
        const int expected[Settings::SLIDERS] = {0, 5, 5, 9, 4, 0};
        for (int i = 0; i < Settings::SLIDERS; ++i) {
            EXPECT_EQ(settings.mySliders[i], expected[i]) << Settings::SLIDER_KEYS[i];
        }
    }
    EXPECT_EQ(testsupport::readFile(folder.file("settings.txt")),
              "class\tdwek::vc::Settings\r\n"
              "member\tmyFlags\r\n"
              "member\tR_BRIGHTNESS\r\n"
              "member\tR_SFX\r\n"
              "member\tR_AMBIENCE\r\n"
              "member\tR_MUSIC\r\n"
              "member\tR_MOUSE\r\n"
              "member\tR_DOWNSAMPLE\r\n"
              "0\r\n"
              // Members in the store's own order of member ids.
              "1\t0\t3035\t2\t5\t4\t9\t6\t0\t1\t0\t5\t4\t3\t5\r\n");
}

TEST(Settings, RoundTrip) {
    playertest::UserFolder folder;
    {
        Settings settings;
        settings.myFlags = 0x5A5;
        for (int i = 0; i < Settings::SLIDERS; ++i) {
            settings.mySliders[i] = 9 - i;
        }
    }
    Settings again;
    EXPECT_EQ(again.myFlags, 0x5A5u);
    for (int i = 0; i < Settings::SLIDERS; ++i) {
        EXPECT_EQ(again.mySliders[i], 9 - i);
    }
}

TEST(Settings, ValuesFromTheFileAreKeptInRange) {
    playertest::UserFolder folder;
    {
        Settings settings;  // makes the folder
        settings.myNoSave = true;
    }
    // Out-of-range sliders and a bit nobody knows.
    ASSERT_TRUE(testsupport::writeFile(folder.file("settings.txt"),
                                       "class\tdwek::vc::Settings\r\n"
                                       "member\tmyFlags\r\nmember\tR_SFX\r\nmember\tR_MUSIC\r\n"
                                       "member\tR_DOWNSAMPLE\r\n"
                                       "0\r\n"
                                       "1\t0\t265179\t1\t42\t2\t-3\t3\t1000000\r\n"));
    Settings settings;
    settings.myNoSave = true;
    EXPECT_EQ(settings.myFlags, 3035u | 0x40000u);
    EXPECT_EQ(settings.slider(Settings::R_SFX), 9);
    EXPECT_EQ(settings.slider(Settings::R_MUSIC), 0);
    EXPECT_EQ(settings.slider(Settings::R_DOWNSAMPLE), 9);
    EXPECT_EQ(settings.slider(Settings::R_MOUSE), 4);
}

TEST(Settings, DamagedFileGivesDefaultsAndMissingKeysTheirOwn) {
    struct Case {
        const char* name;
        std::string bytes;
        std::uint32_t flags;
        int sfx;
    };
    const Case cases[] = {
        {"garbage", std::string("\x01\x02zz\tyy\r\n\xff", 9), 3035u, 5},
        {"empty", "", 3035u, 5},
        {"only the flags", "class\tdwek::vc::Settings\r\nmember\tmyFlags\r\n0\r\n1\t0\t7\r\n", 7u, 5},
    };
    for (const Case& c : cases) {
        playertest::UserFolder folder;
        { Settings settings; }
        ASSERT_TRUE(testsupport::writeFile(folder.file("settings.txt"), c.bytes)) << c.name;
        Settings settings;
        settings.myNoSave = true;
        EXPECT_EQ(settings.myFlags, c.flags) << c.name;
        EXPECT_EQ(settings.slider(Settings::R_SFX), c.sfx) << c.name;
    }
}

TEST(Settings, ApplyToDevice) {
    playertest::UserFolder folder;
    Settings settings;
    settings.myNoSave = true;

    PresentParameters windowed;
    windowed.Windowed = TRUE;
    settings.applyToDevice(windowed, 1920, 1080);
    EXPECT_EQ(windowed.BackBufferWidth, 1280u);
    EXPECT_EQ(windowed.BackBufferHeight, 720u);
    EXPECT_EQ(windowed.PresentationInterval, Settings::PRESENT_INTERVAL_IMMEDIATE);
    EXPECT_TRUE(settings.has(Settings::WINDOWED));

    settings.myFlags |= Settings::VERTICAL_SYNC;
    PresentParameters full;
    full.BackBufferWidth = 1920;
    full.BackBufferHeight = 1080;
    settings.applyToDevice(full, 1920, 1080);
    EXPECT_EQ(full.BackBufferWidth, 1920u);
    EXPECT_EQ(full.BackBufferHeight, 1080u);
    EXPECT_EQ(full.PresentationInterval, Settings::PRESENT_INTERVAL_ONE);
    EXPECT_FALSE(settings.has(Settings::WINDOWED));

    PresentParameters odd;
    odd.Windowed = TRUE;
    settings.applyToDevice(odd, 1366, 769);
    EXPECT_EQ(odd.BackBufferWidth, 910u);
    EXPECT_EQ(odd.BackBufferHeight, 512u);
}

TEST(Settings, NoSaveLeavesTheFileAlone) {
    playertest::UserFolder folder;
    {
        Settings settings;
        settings.mySliders[Settings::R_MOUSE] = 8;
    }
    const std::string before = testsupport::readFile(folder.file("settings.txt"));
    {
        Settings settings;
        settings.mySliders[Settings::R_MOUSE] = 1;
        settings.myNoSave = true;
    }
    EXPECT_EQ(testsupport::readFile(folder.file("settings.txt")), before);
}
