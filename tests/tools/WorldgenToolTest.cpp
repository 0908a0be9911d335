// Runs the built dwek-worldgen as a careless user would.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/TempDir.h"
#include "tests/tools/ToolRun.h"

namespace {

std::vector<std::string> filesBelow(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        names.push_back(std::filesystem::relative(entry.path(), folder).string());
    std::sort(names.begin(), names.end());
    return names;
}

// An empty folder name once meant files at the root of the file system.
TEST(WorldgenTool, AnEmptyFolderIsRefusedAndNothingIsWritten) {
    testsupport::TempDir here;
    const tooltest::ToolRun run = tooltest::runTool("dwek-worldgen", "''", here.path());
    EXPECT_NE(run.status, 0);
    EXPECT_EQ(run.errLines, (std::vector<std::string>{"dwek-worldgen: the output folder must not be empty"}));
    EXPECT_TRUE(filesBelow(here.path()).empty());
}

// However the folder is spelled, the same files land in it, and messages
// name them with single separators.
TEST(WorldgenTool, TrailingSeparatorsGiveTheSameFiles) {
    testsupport::TempDir dir;
    const std::string plain = dir.file("plain");
    const std::string slashed = dir.file("slashed");
    ASSERT_EQ(tooltest::runTool("dwek-worldgen", tooltest::quoted(plain)).status, 0);
    ASSERT_EQ(tooltest::runTool("dwek-worldgen", tooltest::quoted(slashed + "//")).status, 0);
    const std::vector<std::string> files = filesBelow(plain);
    ASSERT_EQ(files, filesBelow(slashed));
    EXPECT_NE(std::find(files.begin(), files.end(), "materials.txt"), files.end());
    EXPECT_NE(std::find(files.begin(), files.end(), "zoldeworld/dwek_blue.zolde"), files.end());
    for (const std::string& name : files) {
        if (std::filesystem::is_regular_file(plain + "/" + name)) {
            EXPECT_TRUE(testsupport::readFile(plain + "/" + name) == testsupport::readFile(slashed + "/" + name))
                << name;
        }
    }

    // A folder where materials.txt belongs makes the write fail.
    const std::string blocked = dir.file("blocked");
    std::filesystem::create_directories(blocked + "/materials.txt");
    const tooltest::ToolRun run = tooltest::runTool("dwek-worldgen", tooltest::quoted(blocked + "/"));
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.errLines, (std::vector<std::string>{"dwek-worldgen: cannot write " + blocked + "/materials.txt"}));
}

}  // namespace
