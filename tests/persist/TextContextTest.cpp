/*
 * Checks persist::TextContext, a store of text values keyed by class name, object id and member
 * name, together with the file format it saves. Typed setters turn values into text and typed
 * getters parse that text again, so most tests compare both the stored text and the value read
 * back. Others load hand-written files and compare what a save would write, which shows exactly
 * what was kept. The rest cover lookups, erasing, the process locale and saves that fail.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <array>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "persist/TextContext.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

using testsupport::readFile;
using testsupport::writeFile;

namespace {

// The class and member tables come first, and a position in a table is the id used below. The line
// "0" selects class A; the next line is object 7 with member 0 set to "5" and member 1 set to
// "hi".
const char* const EXAMPLE = "class\tA\r\nmember\tx\r\nmember\ty\r\n0\r\n7\t0\t5\t1\thi\r\n";

class TextContextTest : public ::testing::Test {
protected:
    // A new folder for each test, so files of one test cannot be seen by another.
    testsupport::TempDir myDir;
    std::string path(const char* name = "store.txt") { return myDir.file(name); }
};

TEST_F(TextContextTest, SavesTheFiveLineExampleByteForByte) {
    persist::TextContext context;
    context.setInt("A", 7, "x", 5);
    context.setString("A", 7, "y", "hi");
    ASSERT_TRUE(context.save(path().c_str()));
    EXPECT_EQ(readFile(path()), EXAMPLE);

    // Load and save again: the same bytes.
    persist::TextContext again;
    ASSERT_TRUE(again.load(path().c_str(), true, false));
    ASSERT_TRUE(again.save(path("copy.txt").c_str()));
    EXPECT_EQ(readFile(path("copy.txt")), EXAMPLE);
}

TEST_F(TextContextTest, WritesInTrieOrder) {
    persist::TextContext context;
    // The names get the ids 0 to 3 in order of first use.
    for (const char* cls : {"c0", "c1", "c2", "c3"}) {
        context.setInt(cls, 1, "m", 0);
    }
    for (std::uint32_t id : {1u, 2u, 3u, 4u}) {
        // Object 1 of c0 already holds 0 from the loop above; setting it again replaces the value
        // with 1.
        context.setInt("c0", id, "m", static_cast<int>(id));
    }
    std::string text = context.toText();
    // "member\tm\r\n" has 10 characters, so this skips the tables and leaves the object lines.
    std::string objects = text.substr(text.find("member\tm\r\n") + 10);
    // The order fits a binary trie that branches on the lowest bit first and is written node,
    // 0-branch, 1-branch. With 1 as the root, 2 goes to the 0-branch, 3 to the 1-branch and 4
    // below 2, which gives 1, 2, 4, 3. The class ids follow the same rule: 0, 2, 1, 3.
    EXPECT_EQ(objects,
              "0\r\n1\t0\t1\r\n2\t0\t2\r\n4\t0\t4\r\n3\t0\t3\r\n"
              "2\r\n1\t0\t0\r\n1\r\n1\t0\t0\r\n3\r\n1\t0\t0\r\n");
}

TEST_F(TextContextTest, FormatsNumbers) {
    persist::TextContext context;
    context.setFloat("A", 1, "f", 0.75f);
    context.setFloat3("A", 1, "v", core::Vec3f{1.0f, -0.75f, 2.25f});
    context.setInt4("A", 1, "i", {1, -2, 3, -4});
    // Floating-point values are written with six decimals, and the components of a vector are
    // separated by a single blank.
    EXPECT_STREQ(context.getString("A", 1, "f", nullptr), "0.750000");
    EXPECT_STREQ(context.getString("A", 1, "v", nullptr), "1.000000 -0.750000 2.250000");
    EXPECT_STREQ(context.getString("A", 1, "i", nullptr), "1 -2 3 -4");
}

// Every typed pair: the text the setter stores, the value the getter reads
// back, and the default when nothing is stored.
TEST_F(TextContextTest, EveryTypedPairWritesItsFormatAndReadsItBack) {
    using I3 = std::array<std::int32_t, 3>;
    using I4 = std::array<std::int32_t, 4>;
    using D2 = std::array<double, 2>;
    struct Case {
        const char* name;
        std::function<void(persist::TextContext&)> set;
        const char* text;
        // The member name is a parameter so that one check can run on the value set by the typed
        // setter, on the same text set as a string, and on a name that was never stored.
        std::function<bool(persist::TextContext&, const char* member)> readsBack;
    };
    // The smallest int is written as -2147483647 - 1 because 2147483648 does not fit an int. 1e30f
    // shows its long text because the nearest float is printed in full.
    const Case cases[] = {
        {"int", [](auto& c) { c.setInt("A", 1, "v", -2147483647 - 1); }, "-2147483648",
         [](auto& c, const char* m) { return c.getInt("A", 1, m, 5) == -2147483647 - 1; }},
        {"float", [](auto& c) { c.setFloat("A", 1, "v", 1e30f); }, "1000000015047466219876688855040.000000",
         [](auto& c, const char* m) { return c.getFloat("A", 1, m, 5.0f) == 1e30f; }},
        {"double", [](auto& c) { c.setDouble("A", 1, "v", -0.1); }, "-0.100000",
         [](auto& c, const char* m) { return c.getDouble("A", 1, m, 5.0) == -0.1; }},
        {"int2",
         [](auto& c) {
             c.setInt2("A", 1, "v", core::Vec2i{-3, 4});
         },
         "-3 4",
         [](auto& c, const char* m) {
             return c.getInt2("A", 1, m, core::Vec2i{5, 5}) == core::Vec2i{-3, 4};
         }},
        {"int2 alt",
         [](auto& c) {
             c.setInt2Alt("A", 1, "v", core::Vec2i{7, -8});
         },
         "7 -8",
         [](auto& c, const char* m) {
             return c.getInt2Alt("A", 1, m, core::Vec2i{5, 5}) == core::Vec2i{7, -8};
         }},
        {"float2",
         [](auto& c) {
             c.setFloat2("A", 1, "v", core::Vec2f{0.5f, -1.25f});
         },
         "0.500000 -1.250000",
         [](auto& c, const char* m) {
             return c.getFloat2("A", 1, m, core::Vec2f{5, 5}) == core::Vec2f{0.5f, -1.25f};
         }},
        {"double2",
         [](auto& c) {
             c.setDouble2("A", 1, "v", D2{2.5, -1e-7});
         },
         "2.500000 -0.000000",
         [](auto& c, const char* m) {
             // Six decimals cannot hold -1e-7: it is stored as "-0.000000" and comes back as
             // negative zero, so small values are lost in the text.
             return c.getDouble2("A", 1, m, D2{5, 5}) == D2{2.5, -0.0};
         }},
        {"int3",
         [](auto& c) {
             c.setInt3("A", 1, "v", I3{1, -2, 3});
         },
         "1 -2 3",
         [](auto& c, const char* m) {
             return c.getInt3("A", 1, m, I3{5, 5, 5}) == I3{1, -2, 3};
         }},
        {"float3",
         [](auto& c) {
             c.setFloat3("A", 1, "v", core::Vec3f{1.0f, -0.75f, 2.25f});
         },
         "1.000000 -0.750000 2.250000",
         [](auto& c, const char* m) {
             return c.getFloat3("A", 1, m, core::Vec3f{5, 5, 5}) == core::Vec3f{1.0f, -0.75f, 2.25f};
         }},
        {"int4",
         [](auto& c) {
             c.setInt4("A", 1, "v", I4{1, -2, 3, -4});
         },
         "1 -2 3 -4",
         [](auto& c, const char* m) {
             return c.getInt4("A", 1, m, I4{5, 5, 5, 5}) == I4{1, -2, 3, -4};
         }},
        {"float4",
         [](auto& c) {
             c.setFloat4("A", 1, "v", core::Vec4f{0.25f, 0.5f, -8.0f, 100.0f});
         },
         "0.250000 0.500000 -8.000000 100.000000",
         [](auto& c, const char* m) {
             return c.getFloat4("A", 1, m, core::Vec4f{5, 5, 5, 5}) == core::Vec4f{0.25f, 0.5f, -8.0f, 100.0f};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        persist::TextContext context;
        c.set(context);
        EXPECT_STREQ(context.getString("A", 1, "v", nullptr), c.text);
        EXPECT_TRUE(c.readsBack(context, "v"));
        // Stored as text: the same text set as a string reads back the same.
        context.setString("A", 1, "s", c.text);
        EXPECT_TRUE(c.readsBack(context, "s"));
        // Every default used in the table is made of fives and differs from the stored value, so
        // getting the default cannot pass for a successful read.
        EXPECT_FALSE(c.readsBack(context, "missing")) << "a missing value gives the default";
    }
    // The widest double still fits: all 309 digits and the decimals.
    persist::TextContext context;
    context.setDouble("A", 1, "v", -1.7976931348623157e308);
    const std::string widest = context.getString("A", 1, "v", "");
    // One sign, 309 digits, the point and six decimals make 317 characters; a shorter buffer would
    // cut the number.
    EXPECT_EQ(widest.size(), 317u);
    EXPECT_EQ(widest.rfind("-17976931348623157", 0), 0u);
    EXPECT_EQ(context.getDouble("A", 1, "v", 0.0), -1.7976931348623157e308);
}

// A locale with a decimal comma must change neither what is written nor
// what is read.
TEST_F(TextContextTest, NumbersIgnoreTheProcessLocale) {
    // Builds the locale inside the temporary folder, so the test does not need it installed on the
    // system.
    std::string command = "localedef -i de_DE -f UTF-8 " + myDir.file("de_DE.UTF-8") + " >/dev/null 2>&1";
    const char* oldPath = std::getenv("LOCPATH");
    // The text is copied because setenv may invalidate what getenv returned; after this, oldPath
    // is only compared with null.
    std::string saved = oldPath != nullptr ? oldPath : "";
    // LOCPATH tells the C library where to look for locales, so it has to be set before setlocale
    // is called.
    setenv("LOCPATH", myDir.path().c_str(), 1);
    auto restorePath = [&] {
        if (oldPath != nullptr) {
            setenv("LOCPATH", saved.c_str(), 1);
        } else {
            unsetenv("LOCPATH");
        }
    };
    if (std::system(command.c_str()) != 0 || std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr) {
        // GTEST_SKIP returns from the test, so the environment has to be restored before it.
        restorePath();
        GTEST_SKIP() << "no de_DE locale to test with";
    }
    char probe[16];
    std::snprintf(probe, sizeof(probe), "%.1f", 0.5);
    ASSERT_STREQ(probe, "0,5");  // the locale is really in force
    persist::TextContext context;
    context.setFloat("A", 1, "f", 0.75f);
    context.setDouble("A", 1, "d", 2.5);
    context.setString("A", 1, "s", "1.5 2.25");
    // All values are read while the comma locale is in force and compared only after it has been
    // reset.
    const std::string f = context.getString("A", 1, "f", "");
    const float back = context.getFloat("A", 1, "f", 0.0f);
    const double d = context.getDouble("A", 1, "d", 0.0);
    const core::Vec2f v = context.getFloat2("A", 1, "s", core::Vec2f{});
    std::setlocale(LC_ALL, "C");
    restorePath();
    EXPECT_EQ(f, "0.750000");
    EXPECT_EQ(back, 0.75f);
    EXPECT_EQ(d, 2.5);
    EXPECT_EQ(v.x, 1.5f);
    EXPECT_EQ(v.y, 2.25f);
}

TEST_F(TextContextTest, GettersEnterMemberNamesOnlyForKnownClasses) {
    persist::TextContext context;
    context.setInt("A", 1, "x", 1);
    // A getter for an unknown class leaves both name tables alone. For a known class it enters the
    // member name even if the object does not exist, so a read can lengthen the member table.
    EXPECT_EQ(context.getInt("Unknown", 1, "q", 42), 42);
    EXPECT_EQ(context.myClassNames.size(), 1u);
    EXPECT_EQ(context.myMemberNames.size(), 1u);
    EXPECT_EQ(context.getInt("A", 99, "q", 43), 43);
    ASSERT_EQ(context.myMemberNames.size(), 2u);
    EXPECT_STREQ(context.myMemberNames[1].text(), "q");
}

TEST_F(TextContextTest, ParsesVectorsAtSingleBlanks) {
    struct Case {
        const char* name;
        const char* stored;
        float x, y;
    };
    // The text is split at single blanks, and the last component takes all that remains. In "1 2
    // 3" the second one is "2 3", which parses as 2; in "1  2" it is " 2", whose leading blank the
    // number parsing skips.
    const Case cases[] = {
        {"one component", "3.5", 3.5f, 0.0f},
        {"two", "1 2", 1.0f, 2.0f},
        {"extra text stays in the last", "1 2 3", 1.0f, 2.0f},
        {"two blanks make an empty first-after", "1  2", 1.0f, 2.0f},
        {"empty", "", 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        persist::TextContext context;
        context.setString("A", 1, "v", c.stored);
        // The default of 9 must not show up: a component absent from a stored value is 0, and the
        // default applies only if nothing is stored.
        core::Vec2f v = context.getFloat2("A", 1, "v", core::Vec2f{9.0f, 9.0f});
        EXPECT_EQ(v.x, c.x) << c.name;
        EXPECT_EQ(v.y, c.y) << c.name;
    }
    persist::TextContext context;
    context.setString("A", 1, "v", "1  2 3");
    // With three components "1  2 3" splits into "1", "" and "2 3", so the second blank costs the
    // middle component.
    auto i3 = context.getInt3("A", 1, "v", {9, 9, 9});
    EXPECT_EQ(i3[0], 1);
    EXPECT_EQ(i3[1], 0);  // two blanks: an empty middle component
    EXPECT_EQ(i3[2], 2);
}

TEST_F(TextContextTest, LoadsLinesByTheReadRules) {
    struct Case {
        const char* name;
        std::string file;
        std::string saved;  // what a save of the loaded store writes
        bool damaged;       // some of the text was lost or did not follow the format
    };
    // Sets up class id 0 for A and member ids 0 and 1 for x and y, which the object lines below
    // refer to.
    const std::string head = "class\tA\r\nmember\tx\r\nmember\ty\r\n";
    // The first line that is not a proper table line ends the tables, so a byte-order mark loses
    // all the names, not just one. A "class" line after the objects is read as a class-id line of
    // value 0, which moves object 2 to class 0. A "class" line without a name still takes id 0, so
    // A becomes 1 and the object ends up under the empty name.
    const Case cases[] = {
        {"empty value between TABs", head + "0\r\n3\t0\t\t1\tabc\r\n", head + "0\r\n3\t0\t\t1\tabc\r\n", false},
        {"empty value at the end", head + "0\r\n3\t0\t\r\n", head + "0\r\n3\t0\t\r\n", false},
        {"id and one TAB is a class-id line", head + "0\r\n5\t\r\n4\t1\tz\r\n", head + "5\r\n4\t1\tz\r\n", false},
        {"first value of a member wins", head + "0\r\n3\t0\ta\t0\tb\r\n3\t0\tc\r\n", head + "0\r\n3\t0\ta\r\n", false},
        {"class-id line without objects leaves nothing", head + "0\r\n2\r\n", head, false},
        {"object ids past 31 bits are written negative", head + "0\r\n-2\t0\t1\r\n", head + "0\r\n-2\t0\t1\r\n", false},
        {"names are get-or-add", "class\tA\r\nclass\tA\r\nmember\tx\r\n0\r\n1\t0\t1\r\n",
         "class\tA\r\nmember\tx\r\n0\r\n1\t0\t1\r\n", false},
        {"blanks after the last CR LF are nothing", head + "0\r\n1\t0\t1\r\n \t\r", head + "0\r\n1\t0\t1\r\n", false},
        {"LF-only lines are not lines", "class\tA\nmember\tx\n0\n1\t0\t1\n", "", true},
        {"last line without CR LF is not read", head + "0\r\n1\t0\t1", head, true},
        {"a byte-order mark spoils the first table line", "\xEF\xBB\xBF" + head + "0\r\n1\t0\t1\r\n",
         "0\r\n1\t0\t1\r\n", true},
        {"a table line without its name", "class\r\n" + head + "0\r\n1\t0\t1\r\n",
         "class\t\r\nclass\tA\r\nmember\tx\r\nmember\ty\r\n0\r\n1\t0\t1\r\n", true},
        {"a table line after the objects", head + "1\r\n1\t0\t1\r\nclass\tB\r\n2\t0\t1\r\n",
         head + "1\r\n1\t0\t1\r\n0\r\n2\t0\t1\r\n", true},
        {"a member id that is not a number", head + "0\r\n1\tx\t1\r\n", head + "0\r\n1\t0\t1\r\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(writeFile(path(), c.file));
        dwektest::LogCapture log;
        persist::TextContext context;
        // Damage does not make the load fail, even if nothing could be kept; callers have to ask
        // damaged() as well.
        EXPECT_TRUE(context.load(path().c_str(), true, false));
        EXPECT_EQ(context.toText(), c.saved);
        EXPECT_EQ(context.damaged(), c.damaged);
        EXPECT_EQ(log.countContaining("ERROR: "), c.damaged ? 1u : 0u) << "one line says what was lost";
    }
}

TEST_F(TextContextTest, MissingOrEmptyFileLoadsNothing) {
    persist::TextContext context;
    context.setInt("A", 1, "x", 1);
    EXPECT_FALSE(context.load(path("missing.txt").c_str(), true, false));
    // A load that fails has still cleared the store, so the value set before is gone.
    EXPECT_EQ(context.toText(), "");
    ASSERT_TRUE(writeFile(path(), ""));
    // A file of zero bytes counts as nothing loaded, unlike a file whose text is there but
    // unusable.
    EXPECT_FALSE(context.load(path().c_str(), true, false));
}

TEST_F(TextContextTest, OverlongLineFailsTheLoad) {
    dwektest::LogCapture log;
    // The object line is "1", TAB, "0", TAB and the value: 4 + 70000 = 70004 characters, as the
    // log line below says.
    std::string file = "class\tA\r\nmember\tx\r\n0\r\n1\t0\t" + std::string(70000, 'v') + "\r\n";
    ASSERT_TRUE(writeFile(path(), file));
    persist::TextContext context;
    EXPECT_FALSE(context.load(path().c_str(), true, false));
    // The tables and the class-id line before the long line were fine, yet nothing of them is
    // kept.
    EXPECT_EQ(context.toText(), "");
    EXPECT_TRUE(
        log.contains("ERROR: fs::ParseTool::readLine(): line of 70004 characters is longer than 65535; "
                     "rest of the text dropped"));
}

TEST_F(TextContextTest, GetAllKeysListsIdsAscendingAndLogs) {
    dwektest::LogCapture log;
    persist::TextContext context;
    for (std::uint32_t id : {4u, 1u, 9u}) {
        context.setInt("A", id, "x", 0);
    }
    // The id 77 shows that the set is replaced and not added to; for the unknown class B it is
    // emptied as well.
    std::set<std::uint32_t> ids = {77};
    context.getAllKeys("A", ids);
    EXPECT_EQ(ids, (std::set<std::uint32_t>{1, 4, 9}));
    context.getAllKeys("B", ids);
    EXPECT_TRUE(ids.empty());
    EXPECT_TRUE(log.contains("persist::TextContext::getAllKeys(): found 3 instances of class A"));
    EXPECT_TRUE(log.contains("persist::TextContext::getAllKeys(): found 0 instances of class B"));
}

TEST_F(TextContextTest, EraseKeepsTheOthersFindable) {
    persist::TextContext context;
    for (std::uint32_t id = 1; id <= 20; ++id) {
        context.setInt("A", id, "x", static_cast<int>(id * 10));
    }
    // Reading object 3 first matters: if the erase left the cached object in use, the read after
    // it would still give 30.
    EXPECT_EQ(context.getInt("A", 3, "x", -1), 30);  // caches object 3
    EXPECT_TRUE(context.erase("A", 3));
    EXPECT_FALSE(context.erase("A", 3));
    EXPECT_FALSE(context.erase("Unknown", 1));
    EXPECT_EQ(context.getInt("A", 3, "x", -1), -1);
    // Object 1 was entered first and is the root of the trie, so the others have to stay reachable
    // without it.
    EXPECT_TRUE(context.erase("A", 1));  // the root
    for (std::uint32_t id = 2; id <= 20; ++id) {
        if (id != 3) {
            EXPECT_EQ(context.getInt("A", id, "x", -1), static_cast<int>(id * 10)) << id;
        }
    }
    std::set<std::uint32_t> ids;
    context.getAllKeys("A", ids);
    // Of the 20 objects two were erased, and the listing has to agree with the lookups above.
    EXPECT_EQ(ids.size(), 18u);
}

TEST_F(TextContextTest, SeparatorsInsideValuesAreWrittenAsBlanks) {
    persist::TextContext context;
    // TAB, CR and LF are each replaced by one blank, so CR LF leaves two. Written as they are,
    // they would end the field or the line and change how the file is read back.
    context.setString("A", 7, "x", "a\tb\r\nc");
    context.setString("A", 7, "y", "hi");
    ASSERT_TRUE(context.save(path().c_str()));
    EXPECT_EQ(readFile(path()), "class\tA\r\nmember\tx\r\nmember\ty\r\n0\r\n7\t0\ta b  c\t1\thi\r\n");

    // In names they become blanks when entered, so "B\tC" and "B C" are one
    // class and the saved file reloads to the same text.
    persist::TextContext names;
    names.setInt("B\tC", 1, "m\rn", 1);
    names.setInt("B C", 2, "m n", 2);
    // Both calls end up in one class and one member, so each name appears once in the tables and
    // the objects share their ids.
    EXPECT_EQ(names.toText(), "class\tB C\r\nmember\tm n\r\n0\r\n1\t0\t1\r\n2\t0\t2\r\n");
}

// A save that cannot complete leaves the old file as it was.
TEST_F(TextContextTest, FailedSaveKeepsTheOldFile) {
    ASSERT_TRUE(writeFile(path(), EXAMPLE));
    persist::TextContext context;
    // 2000 objects take far more than the 1000 bytes allowed below, so the write is sure to hit
    // the limit.
    for (std::uint32_t id = 1; id <= 2000; ++id) {
        context.setInt("A", id, "x", static_cast<int>(id));
    }
    dwektest::LogCapture log;
    // Limit the size of files this process may write: the write fails with
    // EFBIG part-way through.
    struct rlimit old;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // The default action of SIGXFSZ ends the process; with the signal ignored, the write returns
    // an error that save() can handle.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    // Lowers just the soft limit, since a process without privileges could not raise the hard
    // limit again.
    small.rlim_cur = 1000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool saved = context.save(path().c_str());
    // The limit holds for the whole process, so it is lifted before the checks, which may write
    // files of their own.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(saved);
    // The old content has to survive in full, not just in part: the new text must not touch this
    // file until it is completely written.
    EXPECT_EQ(readFile(path()), EXAMPLE);
    EXPECT_TRUE(log.countContaining("ERROR: persist::TextContext::save(): cannot write ") > 0);

    // A folder that is a file: the temporary file cannot be made.
    ASSERT_TRUE(writeFile(path("plain"), "x"));
    EXPECT_FALSE(context.save(path("plain/store.txt").c_str()));
    // No per-user folder (empty path): false, quietly.
    EXPECT_FALSE(context.save(""));
}

}  // namespace
