/*
 * Checks the settings object through its whole life: construction reads settings.txt from the
 * per-user folder or falls back to defaults, and destruction writes the file unless myNoSave is
 * set. Each test makes its UserFolder before a Settings, so the folder outlives the last write,
 * and closes an inner block where the file must be written before it is looked at. Odd or damaged
 * files are written by hand to see what is held, logged and kept aside. The device test passes
 * plain structs to applyToDevice() and reads back what it changed.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "UserFolder.h"
#include "core/UserDataPath.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "vc/flow/Settings.h"

using dwek::vc::Settings;

namespace {

// The fields of the device's present parameters that the settings touch.
struct PresentParameters {
    // applyToDevice() is called with this type, so the four names have to stay the ones it uses.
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
    // Ids count from 0 in the order of the member lines, so 0 is myFlags, 2 is R_SFX and 4 is
    // R_MUSIC. After the leading 1 the last line holds pairs of id and value: 0 3035, 2 5, 4 9, 6
    // 0, 1 0, 5 4, 3 5. The Settings must be gone by now, since its destructor writes the file.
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
            // Gives 9, 8, 7, 6, 5, 4: inside the slider range, so nothing is clamped, all
            // different, so swapped keys show, and none equal to its default, so an unread file
            // shows.
            settings.mySliders[i] = 9 - i;
        }
    }
    Settings again;
    EXPECT_EQ(again.myFlags, 0x5A5u);
    for (int i = 0; i < Settings::SLIDERS; ++i) {
        EXPECT_EQ(again.mySliders[i], 9 - i);
    }
}

TEST(Settings, ValuesFromTheFileLandInTheirRange) {
    struct Case {
        const char* name;
        const char* flags;  // the text of each value in the file
        const char* slider;
        std::uint32_t expectedFlags;
        int expectedSlider;
    };
    // Flags saturate between -2147483648 and 4294967295: 4294967296 is held as 0xFFFFFFFF and
    // -99999999999 as 0x80000000, while -1 has the same 32 bits as 4294967295. Unknown bits are
    // kept: 265179 is 3035 + 0x40000. Sliders are clamped to 0 through 9, so 10 becomes 9 and -3
    // becomes 0.
    const Case cases[] = {
        {"in range, with a bit nobody knows", "265179", "7", 3035u | 0x40000u, 7},
        {"just past the ends", "4294967296", "10", 0xFFFFFFFFu, 9},
        {"far past the top", "99999999999", "99999999999999999999", 0xFFFFFFFFu, 9},
        {"far past the bottom", "-99999999999", "-2147483649", 0x80000000u, 0},
        {"all bits, as written", "-1", "-3", 0xFFFFFFFFu, 0},
        {"all bits, by hand", "4294967295", "+4", 0xFFFFFFFFu, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        playertest::UserFolder folder;
        {
            Settings settings;  // makes the folder
            settings.myNoSave = true;
        }
        for (const char* key : {"R_SFX", "R_MOUSE", "R_DOWNSAMPLE"}) {
            ASSERT_TRUE(testsupport::writeFile(folder.file("settings.txt"), std::string("class\tdwek::vc::Settings\r\n"
                                                                                        "member\tmyFlags\r\nmember\t") +
                                                                                key + "\r\n0\r\n1\t0\t" + c.flags +
                                                                                "\t1\t" + c.slider + "\r\n"));
            dwektest::LogCapture log;
            Settings settings;
            settings.myNoSave = true;
            EXPECT_EQ(settings.myFlags, c.expectedFlags);
            for (int i = 0; i < Settings::SLIDERS; ++i) {
                const int expected =
                    Settings::SLIDER_KEYS[i] == std::string(key) ? c.expectedSlider : Settings::SLIDER_DEFAULTS[i];
                // Keys the file leaves out keep their default, so one slider changes and the
                // others act as controls.
                EXPECT_EQ(settings.mySliders[i], expected) << key;
            }
            EXPECT_EQ(log.countContaining("ERROR: "), 0u) << "numbers out of range are no damage";
        }
    }
    // What was read is written back as it is held.
    playertest::UserFolder folder;
    {
        Settings settings;
        settings.myFlags = 0xFFFFFFFFu;
    }
    // Id 0 is myFlags, and its 32 bits are written as a signed number, so 0xFFFFFFFF appears as
    // -1.
    EXPECT_NE(testsupport::readFile(folder.file("settings.txt")).find("\t0\t-1\t"), std::string::npos);
    Settings again;
    again.myNoSave = true;
    EXPECT_EQ(again.myFlags, 0xFFFFFFFFu);
}

TEST(Settings, AFileThatDoesNotLoadCleanlyIsKeptAside) {
    const std::string head = "class\tdwek::vc::Settings\r\nmember\tmyFlags\r\nmember\tR_SFX\r\n0\r\n";
    struct Case {
        const char* name;
        std::string bytes;
        std::uint32_t flags;
        int sfx;
        bool keptAside;
    };
    // Damage to the structure, such as a missing last line end, LF alone or a wrong leading
    // number, leaves both checked members at their defaults. One bad value costs just its own
    // member: "lots" leaves myFlags at 3035, but R_SFX still loads as 2. A missing key is no
    // damage and takes its default.
    const Case cases[] = {
        {"clean", head + "1\t0\t7\t1\t2\r\n", 7u, 2, false},
        {"only some keys", head + "1\t0\t7\r\n", 7u, 5, false},
        {"no final CR LF", head + "1\t0\t7\t1\t2", 3035u, 5, true},
        {"cut in a table line", "class\tdwek::vc::Sett", 3035u, 5, true},
        {"LF-only line ends", "class\tdwek::vc::Settings\nmember\tmyFlags\n0\n1\t0\t7\n", 3035u, 5, true},
        {"byte-order mark", "\xEF\xBB\xBF" + head + "1\t0\t7\t1\t2\r\n", 3035u, 5, true},
        {"junk", std::string("\x01\x02zz\tyy\r\n\xff", 9), 3035u, 5, true},
        {"empty: nothing to keep", "", 3035u, 5, false},
        {"a value that is not a number", head + "1\t0\tlots\t1\t2\r\n", 3035u, 2, true},
        {"someone else's object", head + "2\t0\t7\t1\t2\r\n", 3035u, 5, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        playertest::UserFolder folder;
        const std::string path = folder.file("settings.txt");
        { Settings settings; }
        // An older copy kept aside is replaced, not added to.
        ASSERT_TRUE(testsupport::writeFile(path + ".unreadable", "older"));
        ASSERT_TRUE(testsupport::writeFile(path, c.bytes));
        dwektest::LogCapture log;
        {
            Settings settings;
            EXPECT_EQ(settings.myFlags, c.flags);
            EXPECT_EQ(settings.slider(Settings::R_SFX), c.sfx);
            EXPECT_EQ(log.countContaining("ERROR: dwek::vc::Settings::readFrom(): " + path +
                                          " does not load cleanly; kept as " + path + ".unreadable"),
                      c.keptAside ? 1u : 0u);
            EXPECT_EQ(testsupport::readFile(path + ".unreadable"), c.keptAside ? c.bytes : "older");
            // An empty file still logs one readFrom() error, though no copy is made and the older
            // one stays.
            EXPECT_EQ(log.countContaining("ERROR: dwek::vc::Settings::readFrom(): "),
                      c.bytes.empty() || c.keptAside ? 1u : 0u);
        }
        EXPECT_FALSE(std::ifstream(path + ".unreadable1").good());
        // The exit writes what is held; the next start loads it cleanly.
        dwektest::LogCapture again;
        Settings next;
        next.myNoSave = true;
        EXPECT_EQ(next.myFlags, c.flags);
        EXPECT_EQ(next.slider(Settings::R_SFX), c.sfx);
        EXPECT_EQ(again.countContaining("ERROR: "), 0u);
    }
}

TEST(Settings, ApplyToDevice) {
    playertest::UserFolder folder;
    Settings settings;
    settings.myNoSave = true;

    PresentParameters windowed;
    windowed.Windowed = TRUE;
    settings.applyToDevice(windowed, 1920, 1080);
    // A window gets two thirds of the desktop, rounded down: 1920 x 1080 gives 1280 x 720, and
    // further on 1366 x 769 gives 910 x 512. A full-screen buffer keeps its size. The WINDOWED
    // flag follows the parameters' Windowed field.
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
        // The flag is looked at when the object is destroyed, so setting it after the change still
        // prevents the write.
        settings.myNoSave = true;
    }
    EXPECT_EQ(testsupport::readFile(folder.file("settings.txt")), before);
}
