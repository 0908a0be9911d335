/*
 * Checks how the folder for user data is chosen from XDG_DATA_HOME and HOME, how missing folders
 * are created, and how paths that don't fit are refused. The fixture saves both variables before a
 * test changes them and puts them back afterwards, since the environment is shared by the whole
 * process. Folders are made inside a temporary directory, so the user's real data stays untouched.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/UserDataPath.h"
#include "support/TempDir.h"

namespace {

// Points XDG_DATA_HOME and HOME somewhere for one test and restores them.
class EnvGuard {
public:
    // The value is copied because a later setenv may invalidate the pointer from getenv. The name
    // is kept as a pointer only, so it must outlive the guard, as a literal does.
    explicit EnvGuard(const char* name) : myName(name) {
        const char* v = std::getenv(name);
        myHad = v != nullptr;
        if (myHad) {
            myValue = v;
        }
    }
    ~EnvGuard() {
        if (myHad) {
            setenv(myName, myValue.c_str(), 1);
        } else {
            unsetenv(myName);
        }
    }

private:
    const char* myName;
    // Tells an unset variable from one set to an empty string, which the destructor restores
    // differently.
    bool myHad = false;
    std::string myValue;
};

class UserDataPathTest : public ::testing::Test {
protected:
    EnvGuard myXdg{"XDG_DATA_HOME"};
    EnvGuard myHome{"HOME"};
    testsupport::TempDir myDir;
};

TEST_F(UserDataPathTest, UsesAnAbsoluteXdgDataHome) {
    setenv("XDG_DATA_HOME", myDir.path().c_str(), 1);
    char out[core::MAX_PATH_LENGTH];
    ASSERT_TRUE(core::userDataPath(out, "settings.txt"));
    EXPECT_EQ(std::string(out), myDir.path() + "/Talvane/dwek/settings.txt");
    // Asking for the path also creates the folder, so the caller can open the file for writing at
    // once.
    EXPECT_TRUE(std::filesystem::is_directory(myDir.path() + "/Talvane/dwek"));
}

TEST_F(UserDataPathTest, FallsBackToHomeWhenXdgIsRelativeOrUnset) {
    setenv("HOME", myDir.path().c_str(), 1);
    // The cast gives both list elements the same type; a bare nullptr would keep the list's type
    // from being deduced.
    for (const char* xdg : {"relative/data", static_cast<const char*>(nullptr)}) {
        if (xdg != nullptr) {
            setenv("XDG_DATA_HOME", xdg, 1);
        } else {
            unsetenv("XDG_DATA_HOME");
        }
        char out[core::MAX_PATH_LENGTH];
        ASSERT_TRUE(core::userDataPath(out, "characters.txt"));
        EXPECT_EQ(std::string(out), myDir.path() + "/.local/share/Talvane/dwek/characters.txt");
    }
}

TEST_F(UserDataPathTest, TooLongOrUncreatableGivesAnEmptyPath) {
    setenv("XDG_DATA_HOME", myDir.path().c_str(), 1);
    char out[core::MAX_PATH_LENGTH];
    // Filled with a visible character to show that the refusal clears the whole buffer and not
    // just its first byte.
    std::fill(out, out + sizeof(out), 'x');
    EXPECT_FALSE(core::userDataPath(out, std::string(300, 'n').c_str()));
    EXPECT_EQ(std::string(out, sizeof(out)), std::string(sizeof(out), '\0'));

    // The folder cannot be made under a regular file.
    std::string file = myDir.file("plain");
    ASSERT_TRUE(testsupport::writeFile(file, "x"));
    setenv("XDG_DATA_HOME", file.c_str(), 1);
    EXPECT_FALSE(core::userDataPath(out, "settings.txt"));
    EXPECT_EQ(out[0], '\0');
}

TEST_F(UserDataPathTest, MakeDirectoriesCreatesParents) {
    const std::string base = myDir.path();
    std::filesystem::create_directory(base + "/a");
    EXPECT_TRUE(core::makeDirectories((base + "/a/b/c").c_str()));
    EXPECT_TRUE(std::filesystem::is_directory(base + "/a/b/c"));
    EXPECT_TRUE(core::makeDirectories((base + "/a/b/c").c_str()));  // exists
    // Backslashes separate folders just like slashes, so this creates x and then y inside it.
    std::string back = base + "\\x\\y";
    EXPECT_TRUE(core::makeDirectories(back.c_str()));
    EXPECT_TRUE(std::filesystem::is_directory(base + "/x/y"));
    ASSERT_TRUE(testsupport::writeFile(base + "/file", "x"));
    EXPECT_FALSE(core::makeDirectories((base + "/file/sub").c_str()));
    // An existing folder counts as success, but a regular file in its place doesn't.
    EXPECT_FALSE(core::makeDirectories((base + "/file").c_str()));
    EXPECT_FALSE(core::makeDirectories(""));
}

TEST_F(UserDataPathTest, FormatPathRefusesToCut) {
    char out[core::MAX_PATH_LENGTH];
    EXPECT_TRUE(core::formatPath(out, "%s/%s", "a", "b"));
    EXPECT_STREQ(out, "a/b");
    // 259 characters and the terminator just fill the 260 bytes. One more is refused and leaves an
    // empty string, so a shortened path can't be used by mistake.
    EXPECT_TRUE(core::formatPath(out, "%s", std::string(259, 'a').c_str()));
    EXPECT_FALSE(core::formatPath(out, "%s", std::string(260, 'a').c_str()));
    EXPECT_STREQ(out, "");
}

}  // namespace
