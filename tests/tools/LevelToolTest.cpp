// Runs the built dwek-level on part libraries that are missing or damaged.

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/TempDir.h"
#include "tests/tools/ToolRun.h"

namespace {

// The position in this table is the library's number everywhere below: the damage cases pick their
// files by it, and the expected error lines are listed in its order.
const char* const LIBRARIES[5] = {
    "zoldeworld/dwek_blue.zolde",    "zoldeworld/dwek_equipment.zolde", "zoldeworld/dwek_airlock.zolde",
    "zoldeworld/dwek_reactor.zolde", "zoldeworld/dwek_cores.zolde",
};

// A file cut off in its middle, as by a full disk or an interrupted copy.
void cutToHalf(const std::string& path) {
    // Half of a very short file might be no real damage, so the size is checked first. A failed
    // ASSERT leaves only this helper; the calling test runs on.
    const std::string bytes = testsupport::readFile(path);
    ASSERT_GT(bytes.size(), 1000u);
    ASSERT_TRUE(testsupport::writeFile(path, bytes.substr(0, bytes.size() / 2)));
}

// Each test gets its own temporary folder, fills it with makeData(), may spoil files found through
// library(), and then runs the tool on it with level().
class LevelToolTest : public ::testing::Test {
protected:
    // A fresh folder of the project's libraries, materials and textures.
    void makeData() {
        // Clearing the folder first keeps one case's damage, such as a folder standing where a
        // file belongs, from reaching the next. On the first call there is nothing to remove,
        // which is not an error.
        std::filesystem::remove_all(myData);
        ASSERT_EQ(tooltest::runTool("dwek-worldgen", tooltest::quoted(myData)).status, 0);
    }

    // The same string is expected inside the tool's error lines, so it has to be spelled just as
    // the tool builds it from the --data argument.
    std::string library(int index) const { return myData + "/" + LIBRARIES[index]; }

    tooltest::ToolRun level() const { return tooltest::runTool("dwek-level", "7 --data " + tooltest::quoted(myData)); }

    testsupport::TempDir myDir;
    // Must stay declared after myDir, because members are initialised in declaration order and
    // this one asks myDir for its path.
    std::string myData = myDir.file("data");
};

TEST_F(LevelToolTest, GoodLibrariesGiveALevel) {
    makeData();
    const tooltest::ToolRun run = level();
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(run.errLines.empty());
    // Stays 0 when no line matches, so a report without a triangle count fails the last check.
    std::size_t triangles = 0;
    for (const std::string& line : testsupport::linesOf(run.out)) {
        // "triangles " is ten characters long, so index 10 is the first digit: "triangles 2500"
        // gives 2500. The digit test keeps std::stoul from throwing on other text, and the cast is
        // needed because std::isdigit is undefined for negative char values.
        if (line.rfind("triangles ", 0) == 0 && line.size() > 10 && std::isdigit(static_cast<unsigned char>(line[10])))
            triangles = std::stoul(line.substr(10));
    }
    EXPECT_GT(triangles, 1000u);
}

// Each damage gives one line naming the library and why, a non-zero exit
// and no level report.
TEST_F(LevelToolTest, EveryLibraryThatDoesNotLoadIsNamed) {
    // The damage function receives the path lookup as a parameter, since the table's lambdas
    // capture nothing and cannot reach the fixture themselves.
    struct Case {
        const char* name;
        std::function<void(const std::function<std::string(int)>& library)> damage;
        std::vector<int> bad;  // the libraries named, in order
        const char* why;       // the end of every line; null: any reason
    };
    const Case cases[] = {
        {"no zoldeworld folder",
         [](const auto& library) { std::filesystem::remove_all(std::filesystem::path(library(0)).parent_path()); },
         {0, 1, 2, 3, 4},
         "is missing, unreadable or holds no brushes"},
        {"empty file",
         [](const auto& library) { testsupport::writeFile(library(3), ""); },
         {3},
         "is missing, unreadable or holds no brushes"},
        {"junk bytes",
         [](const auto& library) {
             std::string junk;
             // A fixed formula gives the same junk every run: 7, 138, 13 and so on. As 131 is odd,
             // each run of 256 bytes holds every byte value once.
             for (int i = 0; i < 4096; ++i)
                 junk.push_back(char((i * 131 + 7) & 0xff));
             testsupport::writeFile(library(2), junk);
         },
         {2},
         "is missing, unreadable or holds no brushes"},
        {"a folder in its place",
         [](const auto& library) {
             // The file has to go first, because a folder cannot be created at a path that a file
             // occupies.
             std::filesystem::remove(library(1));
             std::filesystem::create_directories(library(1));
         },
         {1},
         "is missing, unreadable or holds no brushes"},
        {"another library's file",
         [](const auto& library) {
             // The target already exists, so without overwrite_existing the copy would fail with
             // an exception.
             std::filesystem::copy_file(library(4), library(0), std::filesystem::copy_options::overwrite_existing);
         },
         {0},
         "holds none of its parts"},
        {"last line without its CR LF",
         [](const auto& library) {
             const std::string bytes = testsupport::readFile(library(1));
             testsupport::writeFile(library(1), bytes.substr(0, bytes.size() - 2));
         },
         {1},
         "is damaged: some of its text could not be read"},
        {"cut to half", [](const auto& library) { cutToHalf(library(0)); }, {0}, nullptr},
        {"two cut to half",
         [](const auto& library) {
             // Damaged in the order 4, 2 but expected as 2, 4: the messages follow the library
             // order.
             cutToHalf(library(4));
             cutToHalf(library(2));
         },
         {2, 4},
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        makeData();
        c.damage([this](int index) { return library(index); });
        const tooltest::ToolRun run = level();
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out.find("triangles"), std::string::npos);
        // Has to be an ASSERT, because the loop below indexes errLines by the positions in c.bad.
        ASSERT_EQ(run.errLines.size(), c.bad.size());
        for (std::size_t i = 0; i < c.bad.size(); ++i) {
            const std::string start = "dwek-level: part library " + library(c.bad[i]) + " ";
            // rfind with position 0 can match only at the start of the line, which makes it a
            // prefix test.
            EXPECT_EQ(run.errLines[i].rfind(start, 0), 0u) << run.errLines[i];
            if (c.why) {
                EXPECT_EQ(run.errLines[i].substr(start.size()), c.why);
            }
        }
    }
}

}  // namespace
