// The include checker run over small fixture trees: each layer rule fails on
// the include that breaks it, naming the file and the include.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "support/Command.h"
#include "support/TempDir.h"

namespace {

testsupport::CommandRun check(const std::string& root) {
    return testsupport::runCommand(std::string("bash '") + DWEK_SOURCE_DIR + "/scripts/check-includes.sh' '" + root +
                                   "' 2>&1");
}

// Writes a file whose only include is on its second line, which is where the ":2:" in the expected
// message comes from. The function returns void because ASSERT_TRUE needs that; a failed write
// ends put() but not the calling test.
void put(const testsupport::TempDir& dir, const std::string& file, const std::string& include) {
    const std::string path = dir.file(file);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    ASSERT_TRUE(testsupport::writeFile(path, "#pragma once\n#include \"" + include + "\"\n"));
}

TEST(IncludeRules, EachRuleNamesTheFileAndTheInclude) {
    struct Case {
        const char* file;
        const char* include;
        bool allowed;
    };
    // Some rules hold for single files and not whole folders: core/UserDataPath.cpp may include
    // platform/os/Files.h, while core/Log.cpp may not.
    const Case cases[] = {
        {"model/Hero.cpp", "platform/os/Clock.h", false},
        {"model/Door.h", "win32/ActualFileSystemImpl.h", false},
        {"model/Beast.cpp", "shell/Shell.h", false},
        {"model/Grid.cpp", "dxut/Effect.h", false},
        {"model/Model.cpp", "vc/charstats/CharacterRoster.h", false},
        {"model/Character.cpp", "persist/TextContext.h", true},
        {"fs/Directory.cpp", "win32/ActualFileSystemImpl.h", false},
        {"fs/FileSystem.cpp", "core/Md5.h", true},
        {"core/Log.cpp", "platform/os/Files.h", false},
        {"core/MouseLook.cpp", "platform/win/Cursor.h", true},
        {"core/UserDataPath.cpp", "platform/os/Files.h", true},
        {"sound/Device.h", "platform/d3d9/D3D9.h", false},
        {"vc/audio/Sound.cpp", "platform/d3d9/D3D9.h", false},
        {"sound/Wav.h", "platform/audio/DirectSound.h", true},
        {"dxut/Texture.cpp", "platform/audio/Mixer.h", false},
        {"blendmesh/BlendMesh.cpp", "platform/audio/Mixer.h", false},
        {"vc/render/View.cpp", "platform/audio/DirectSound.h", false},
        {"vc/world/World.cpp", "platform/audio/DirectSound.h", false},
        {"vc/anvil/Hammer.cpp", "platform/audio/DirectSound.h", false},
        {"dxut/Effect.cpp", "platform/d3d9/D3D9.h", true},
        {"shell/Shell.cpp", "platform/win/Window.h", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " includes " + c.include);
        // A fresh tree for each case keeps a forbidden include from failing the cases after it.
        testsupport::TempDir dir;
        put(dir, c.file, c.include);
        const testsupport::CommandRun run = check(dir.path());
        if (c.allowed) {
            EXPECT_EQ(run.status, 0) << run.out;
        } else {
            // Exactly 1 is expected, not just any failure, because bash returns 127 when it cannot
            // find the script.
            EXPECT_EQ(run.status, 1) << run.out;
            EXPECT_NE(run.out.find(std::string(c.file) + ":2:#include \"" + c.include + "\""), std::string::npos)
                << run.out;
            EXPECT_NE(run.out.find("Layer rule broken"), std::string::npos) << run.out;
        }
    }
}

// Includes of this kind are refused inside model/, so a pass shows that the tests and tools
// folders are exempt.
TEST(IncludeRules, TestsAndToolsAreOutsideTheLayers) {
    testsupport::TempDir dir;
    put(dir, "tests/model/HeroTest.cpp", "platform/os/ManualClock.h");
    put(dir, "tools/ship/Main.cpp", "vc/charstats/CharacterRoster.h");
    const testsupport::CommandRun run = check(dir.path());
    EXPECT_EQ(run.status, 0) << run.out;
}

}  // namespace
