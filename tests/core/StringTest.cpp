/*
 * Covers two text holders with different storage rules, plus fileKey. String keeps a 16-bit length
 * in front of its characters, which caps it at 65535, and points at a shared static block when it
 * has no text. CharBuffer holds a null pointer when empty and otherwise tracks a capacity that
 * includes the terminator. The tests check pointers and stored lengths as well as the characters,
 * because sharing, reuse and release of blocks do not show in the text alone.
 */
#include "core/CharBuffer.h"
#include "core/String.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <string>

using core::CharBuffer;
using core::String;

namespace {

// The text of the shared empty block starts after its two length bytes, so a pointer comparison
// tells whether a String owns a block.
const char* sentinelText() {
    return String::EMPTY + 2;
}

}  // namespace

TEST(String, EmptyStringsShareTheSentinel) {
    String defaulted;
    String nulled("x");
    // A null source and clear both lead back to the shared block, while an assigned "" does not,
    // as the next test shows.
    nulled.assign(nullptr);
    String released("abc");
    released.clear();
    for (const String* s : {&defaulted, &nulled, &released}) {
        EXPECT_EQ(s->length(), 0u);
        EXPECT_STREQ(s->text(), "");
        EXPECT_EQ(s->text(), sentinelText());
    }
    // The sentinel's bytes are never touched.
    EXPECT_EQ(String::EMPTY[0], 0);
    // The block is shared, so a single write to it would corrupt every empty String at once.
    EXPECT_EQ(String::EMPTY[1], 0);
    EXPECT_EQ(String::EMPTY[2], 0);
}

TEST(String, AssignedEmptyTextGetsItsOwnBlock) {
    String s("");
    EXPECT_EQ(s.length(), 0u);
    EXPECT_NE(s.text(), sentinelText());
}

TEST(String, LengthSitsInFrontOfTheCharacters) {
    String s("hello");
    std::uint16_t stored;
    // memcpy reads the two bytes without assuming that they are aligned for a 16-bit value.
    std::memcpy(&stored, s.text() - 2, sizeof stored);
    EXPECT_EQ(stored, 5u);
    EXPECT_EQ(s.text()[5], '\0');
}

TEST(String, CopiesAreDeep) {
    String a("abc");
    String b(a);
    String c;
    c = a;
    EXPECT_NE(a.text(), b.text());
    EXPECT_NE(a.text(), c.text());
    EXPECT_STREQ(b.text(), "abc");
    EXPECT_STREQ(c.text(), "abc");
}

TEST(String, SelfAssignmentChangesNothing) {
    String s("abc");
    const char* before = s.text();
    String& self = s;
    s = self;
    // The same pointer proves that the block was neither released nor reallocated.
    EXPECT_EQ(s.text(), before);
    s.assign(s.text());
    EXPECT_EQ(s.text(), before);
    EXPECT_STREQ(s.text(), "abc");
    // Assigning a piece of its own text is safe too.
    s.assign(s.text() + 1);
    // The source lies inside the block being replaced, so its characters have to be saved before
    // that block goes.
    EXPECT_STREQ(s.text(), "bc");
}

TEST(String, TextIsCutAtTheLimit) {
    std::string big(70000, 'q');
    String s(big.c_str());
    // 65535 is the largest length the 16-bit prefix can hold.
    EXPECT_EQ(s.length(), 65535u);
    EXPECT_EQ(std::strlen(s.text()), 65535u);
    // Appending to a full String leaves it as it is.
    s.append('z');
    EXPECT_EQ(s.length(), 65535u);
    EXPECT_EQ(s.text()[65534], 'q');
}

TEST(String, Cutting) {
    struct Case {
        const char* name;
        // The two cutters differ when the separator is absent: before returns the whole text,
        // afterFirstBlank returns an empty one.
        String result;
        const char* expected;
    };
    const String abc("abc");
    const Case cases[] = {
        {"left beyond length", abc.left(10), "abc"},
        {"left 0", abc.left(0), ""},
        {"left 2", abc.left(2), "ab"},
        {"right beyond length", abc.right(10), "abc"},
        {"right 0", abc.right(0), ""},
        {"right 2", abc.right(2), "bc"},
        {"before absent", String("abc").before('.'), "abc"},
        {"before at start", String(".abc").before('.'), ""},
        {"before middle", String("a.b.c").before('.'), "a"},
        {"before blank", String("12 34").before(' '), "12"},
        {"after blank absent", String("abc").afterFirstBlank(), ""},
        {"after blank middle", String("a b c").afterFirstBlank(), "b c"},
        {"after blank at end", String("abc ").afterFirstBlank(), ""},
        {"empty left", String().left(3), ""},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(c.result.text(), c.expected) << c.name;
        // The length is stored, not counted, so it can disagree with the characters and is checked
        // separately.
        EXPECT_EQ(c.result.length(), std::strlen(c.expected)) << c.name;
    }
}

TEST(String, Format) {
    struct Case {
        const char* name;
        // Held by value: the String that format is called on is a temporary and is gone once the
        // table is built.
        String result;
        const char* expected;
    };
    const Case cases[] = {
        {"smallest ints", String().format("%d|%d", INT_MIN, INT_MIN), "-2147483648|-2147483648"},
        {"percent", String().format("100%% %s", "done"), "100% done"},
        {"64-bit", String().format("%lld %s", 5LL, "x"), "5 x"},
        {"width", String().format("%20d", 5), "                   5"},
        {"float", String().format("%f", 0.75), "0.750000"},
        {"empty", String().format("%s", ""), ""},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(c.result.text(), c.expected) << c.name;
        EXPECT_EQ(c.result.length(), std::strlen(c.expected)) << c.name;
    }
}

TEST(String, FormatReplacesAndIsBounded) {
    String s("old text");
    EXPECT_STREQ(s.format("%s-%s", "a", "b").text(), "a-b");
    std::string big(100000, 'w');
    s.format("<%s>", big.c_str());
    // The result would be 100002 characters. The cut keeps '<' and 65534 times 'w', and drops the
    // closing '>'.
    EXPECT_EQ(s.length(), 65535u);
    EXPECT_EQ(s.text()[0], '<');
    EXPECT_EQ(s.text()[65534], 'w');
    EXPECT_EQ(s.text()[65535], '\0');
    // The String's own text as an argument.
    String t("abc");
    // The arguments point into the String being replaced, so the result must be complete before
    // the old text is released.
    t.format("%s%s", t.text(), t.text());
    EXPECT_STREQ(t.text(), "abcabc");
}

TEST(String, AppendBuildsText) {
    String s;
    s.append('a').append('b');
    EXPECT_STREQ(s.text(), "ab");
    EXPECT_EQ(s.length(), 2u);
}

TEST(String, OrderIsStrcmpOrder) {
    EXPECT_LT(String("ab"), String("abc"));
    EXPECT_LT(String(""), String("a"));
    EXPECT_LT(String("a"), String("\xe9"));  // bytes compare unsigned
    EXPECT_EQ(String("x"), String("x"));
    // Equality looks at the text: one side uses the shared block, the other has its own.
    EXPECT_EQ(String(), String(""));
    EXPECT_TRUE(String("k") == "k");
}

TEST(String, FileKey) {
    struct Case {
        const char* path;
        const char* expected;
    };
    const Case cases[] = {
        {"C:\\src\\model\\State.Part.ext", "state"},
        {"State.cpp", "state"},
        {"/home/build/model/Door.cpp", "door"},  // '/' separates as well on Linux
        {"a/B.c", "b"},
        {"mixed\\dirs/Hero.cpp", "hero"},
        {"NoExtension", "noextension"},
        {"dir/", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        // The key is the part after the last separator, cut at its first dot and put in lower
        // case: "State.Part.ext" gives "state", not "state.part".
        EXPECT_STREQ(core::fileKey(c.path).text(), c.expected) << c.path;
    }
    EXPECT_STREQ(core::fileKey(nullptr).text(), "");
}

namespace {

// States the buffer's rule: either no block, with capacity and length 0, or a block that holds the
// text and its terminator.
void expectConsistent(const CharBuffer& b, const char* what) {
    if (b.data() == nullptr) {
        EXPECT_EQ(b.capacity(), 0u) << what;
        EXPECT_EQ(b.length(), 0u) << what;
    } else {
        EXPECT_EQ(b.length(), std::strlen(b.data())) << what;
        EXPECT_LE(b.length() + 1, b.capacity()) << what;
    }
}

}  // namespace

TEST(CharBuffer, SetAssignAppend) {
    CharBuffer b;
    EXPECT_EQ(b.data(), nullptr);
    b.append("abc");  // empty buffer: same as assign
    EXPECT_STREQ(b.text(), "abc");
    EXPECT_EQ(b.capacity(), 4u);
    expectConsistent(b, "append to empty");

    b.append("de");
    EXPECT_STREQ(b.text(), "abcde");
    // 5 characters and the terminator.
    EXPECT_EQ(b.capacity(), 6u);  // no spare capacity after an append
    expectConsistent(b, "append");

    b.append("");
    b.append(nullptr);
    EXPECT_STREQ(b.text(), "abcde");

    const char* block = b.data();
    // 2 + 1 bytes fit into 6, so pointer and capacity stay the same.
    b.set("xy", 2);  // fits: the block is reused
    EXPECT_EQ(b.data(), block);
    EXPECT_STREQ(b.text(), "xy");
    EXPECT_EQ(b.capacity(), 6u);
    expectConsistent(b, "set in place");

    // Takes 8 of the 10 characters. 9 bytes do not fit into 6, so a new block of exactly 9 is
    // made.
    b.set("0123456789", 8);
    EXPECT_STREQ(b.text(), "01234567");
    EXPECT_EQ(b.capacity(), 9u);
    expectConsistent(b, "set grows");

    // Growing replaces the block that the argument points into, so the old one must outlive the
    // copying.
    b.append(b.text());  // its own text
    EXPECT_STREQ(b.text(), "0123456701234567");
    expectConsistent(b, "append own text");
}

TEST(CharBuffer, OperationsThatEmpty) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing.
        void (*op)(CharBuffer&);
    };
    const Case cases[] = {
        {"set n = 0", [](CharBuffer& b) { b.set("abc", 0); }},
        {"set null", [](CharBuffer& b) { b.set(nullptr, 3); }},
        {"set empty text", [](CharBuffer& b) { b.set("", 3); }},
        {"set text shorter than n", [](CharBuffer& b) { b.set("ab", 5); }},
        {"assign empty", [](CharBuffer& b) { b.assign(""); }},
        {"assign null", [](CharBuffer& b) { b.assign(nullptr); }},
    };
    for (const Case& c : cases) {
        CharBuffer b;
        b.assign("something");
        c.op(b);
        // The block must be given up, not just cut to length 0. This also holds for a text shorter
        // than n: set("ab", 5) empties the buffer and does not store "ab". text() still returns a
        // usable "".
        EXPECT_EQ(b.data(), nullptr) << c.name;
        EXPECT_EQ(b.capacity(), 0u) << c.name;
        EXPECT_EQ(b.length(), 0u) << c.name;
        EXPECT_STREQ(b.text(), "") << c.name;
    }
}
