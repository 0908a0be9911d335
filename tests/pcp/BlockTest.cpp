/*
 * Checks how pcp::Block turns brace-delimited text into typed maps, tags and child blocks. Each
 * test writes its text to a file in a temporary folder through the fixture and loads it from
 * there. The tests then look at the block's public maps and getters, or just at whether the load
 * succeeded.
 */
#include <gtest/gtest.h>

#include <string>

#include "pcp/Block.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

class BlockTest : public ::testing::Test {
protected:
    // Writes the lines (each ended with CR LF) and loads them.
    bool load(pcp::Block& block, const std::string& text) {
        // The name is fixed, so a second load in the same test overwrites the file of the first.
        std::string path = myDir.file("block.pcp");
        // EXPECT and not ASSERT, because a fatal gtest assertion can be used only in a function
        // returning void.
        EXPECT_TRUE(testsupport::writeFile(path, text));
        return block.load(path.c_str());
    }
    static std::string lines(const std::vector<std::string>& ls) { return testsupport::crlfLines(ls); }
    testsupport::TempDir myDir;
};

TEST_F(BlockTest, ReadsValuesTagsAndChildren) {
    pcp::Block block;
    ASSERT_TRUE(load(block, lines({"{", "float scale 2.5", "string name door frame", "tag solid", "model {",
                                   "int count 3", "}", "}"})));
    // Text values run to the end of the line, so "door frame" keeps its blank; absent values read
    // as "" or 0.
    EXPECT_EQ(block.getFloat("scale"), 2.5f);
    EXPECT_STREQ(block.getName().text(), "door frame");
    EXPECT_EQ(block.myTags.count(core::String("solid")), 1u);
    ASSERT_EQ(block.myChildren.size(), 1u);
    EXPECT_EQ(block.myChildren[0]->myInts.at(core::String("count")), 3);
    EXPECT_STREQ(block.getAlbedo().text(), "");
    EXPECT_EQ(block.getFloat("missing"), 0.0f);
}

TEST_F(BlockTest, KeywordsMatchAsSubstringsInOrder) {
    pcp::Block block;
    // Keywords are looked for anywhere in the line, so their order decides: "string boolName x" is
    // taken as a bool, and "pointSize" contains "int" but stays a float. Numbers wrap to their
    // type: 300 - 256 = 44 for a uchar, and -1 becomes 0xFFFFFFFF for a uint.
    ASSERT_TRUE(load(block, lines({"{", "string boolName x", "float pointSize 2", "uchar u 300", "uint n -1",
                                   "asset albedo textures/wall", "bool lit 1", "bool lit 0", "}"})));
    EXPECT_EQ(block.myBools.at(core::String("boolName")), false);
    EXPECT_EQ(block.myFloats.at(core::String("pointSize")), 2.0f);
    EXPECT_EQ(block.myUchars.at(core::String("u")), 44);
    EXPECT_EQ(block.myUints.at(core::String("n")), 0xFFFFFFFFu);
    EXPECT_STREQ(block.getAlbedo().text(), "textures/wall");
    EXPECT_EQ(block.myBools.at(core::String("lit")), true);  // the first value stays
}

TEST_F(BlockTest, LoadResults) {
    struct Case {
        const char* name;
        std::string text;
        bool ok;
    };
    // The end of the text may stand in for closing braces, and unknown text is skipped only inside
    // a comment. The last case writes a file of zero bytes, which does not load.
    const Case cases[] = {
        {"first line without {", lines({"float a 1", "}"}), false},
        {"no closing line", lines({"{", "float a 1"}), true},
        {"unknown line", lines({"{", "hello", "}"}), false},
        {"empty line", lines({"{", "", "float a 1", "}"}), true},
        {"comment", lines({"{", "/* hello */", "hello", "*/", "}"}), true},
        {"bad line in a child fails the parent", lines({"{", "child {", "hello", "}", "float a 1", "}"}), false},
        {"nesting within the bound", lines({"{", "{", "{", "}", "}", "}"}), true},
        {"missing file", "", false},
    };
    for (const Case& c : cases) {
        pcp::Block block;
        EXPECT_EQ(load(block, c.text), c.ok) << c.name;
    }
}

TEST_F(BlockTest, DeepNestingIsRefused) {
    std::string text = "{\r\n";
    // The blocks are left unclosed, which alone would be accepted, so the refusal comes from the
    // depth.
    for (int i = 0; i < 1000; ++i) {
        text += "{\r\n";
    }
    dwektest::LogCapture log;
    pcp::Block block;
    EXPECT_FALSE(load(block, text));
    EXPECT_TRUE(log.contains("ERROR: pcp::Block::_parse(): blocks nested deeper than 32"));
}

TEST_F(BlockTest, LoadingAgainReplacesEverything) {
    pcp::Block block;
    // Fills floats, strings, tags and children, so a leftover in one of these would show after the
    // second load.
    ASSERT_TRUE(load(block, lines({"{", "float a 1", "string s x", "tag t", "{", "}", "}"})));
    ASSERT_TRUE(load(block, lines({"{", "float b 2", "}"})));
    EXPECT_EQ(block.myFloats.size(), 1u);
    EXPECT_EQ(block.getFloat("b"), 2.0f);
    EXPECT_TRUE(block.myStrings.empty());
    EXPECT_TRUE(block.myTags.empty());
    EXPECT_TRUE(block.myChildren.empty());
}

}  // namespace
