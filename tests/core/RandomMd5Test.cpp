/*
 * Compares the random generator and the MD5 code with fixed expected values, so any change to
 * their output shows up. MD5 is used in a fixed order: update as often as needed, final once, and
 * only then digest and toHex. The tests also check that the digest does not depend on how the
 * input is split and that reseeding leaves no trace of earlier use.
 */
#include "core/Md5.h"
#include "core/String.h"
#include "core/XorShift128.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

std::string md5Hex(const void* data, std::size_t n) {
    core::Md5 md5;
    md5.update(data, n);
    md5.final();
    core::String hex;
    core::Md5::toHex(md5.digest(), hex);
    return hex.text();
}

std::string md5Hex(const std::string& s) {
    return md5Hex(s.data(), s.size());
}

}  // namespace

TEST(XorShift128, KnownSequences) {
    struct Case {
        const char* name;
        std::uint32_t seed;
        // The rows for 0 and 123456789 are equal on purpose: both seeds must give the same
        // sequence, which is also that of a generator never seeded.
        std::uint32_t first[3];
    };
    const Case cases[] = {
        {"seed 0", 0, {3701687786u, 458299110u, 2500872618u}},
        {"seed 123456789", 123456789u, {3701687786u, 458299110u, 2500872618u}},
        {"seed 1", 1, {88677267u, 3267056546u, 1291458515u}},
    };
    for (const Case& c : cases) {
        core::XorShift128 r;
        r.seed(c.seed);
        for (std::uint32_t expected : c.first) {
            EXPECT_EQ(r.next(), expected) << c.name;
        }
    }
    // Reseeding starts over; two generators seeded alike agree.
    core::XorShift128 a;
    core::XorShift128 b;
    a.seed(42);
    // Seeding with 7 and drawing once leaves foreign state behind, which the second seed call must
    // replace completely.
    b.seed(7);
    b.next();
    b.seed(42);
    for (int i = 0; i < 1000; ++i) {
        ASSERT_EQ(a.next(), b.next());
    }
    // A default generator runs as seed 0.
    core::XorShift128 d;
    EXPECT_EQ(d.next(), 3701687786u);
}

TEST(Md5, Rfc1321Suite) {
    struct Case {
        const char* input;
        const char* digest;
    };
    const Case cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(md5Hex(c.input), c.digest) << '"' << c.input << '"';
    }
}

TEST(Md5, PiecesGiveTheSameDigestAsWhole) {
    // Lengths around the 56- and 64-byte padding edges, and several blocks.
    std::vector<unsigned char> data(1000);
    for (std::size_t i = 0; i < data.size(); ++i) {
        // 131 is odd, so the byte values repeat only after 256 bytes and neighbouring 64-byte
        // blocks differ; blocks swapped or processed twice would change the digest.
        data[i] = static_cast<unsigned char>(i * 131 + 7);
    }
    // Padding needs one marker byte and eight length bytes: 55 + 9 just fills a 64-byte block,
    // while 56 spills into a second. 119 and 120 are the same edge one block later.
    for (std::size_t n : {55u, 56u, 57u, 63u, 64u, 65u, 119u, 120u, 128u, 1000u}) {
        const std::string whole = md5Hex(data.data(), n);
        for (std::size_t piece : {1u, 3u, 63u, 64u, 100u}) {
            core::Md5 md5;
            for (std::size_t at = 0; at < n; at += piece) {
                // The last piece is trimmed to what is left: 65 bytes in pieces of 64 go in as 64
                // and 1.
                md5.update(data.data() + at, std::min(piece, n - at));
            }
            md5.final();
            // 32 digits and the terminator.
            char hex[33];
            core::Md5::toHex(md5.digest(), hex);
            EXPECT_EQ(std::string(hex), whole) << "length " << n << " in pieces of " << piece;
        }
    }
    // A known long digest: a million 'a's.
    const std::string million(1000000, 'a');
    // A million bytes are exactly 15625 blocks, so the padding takes up a whole block of its own.
    EXPECT_EQ(md5Hex(million), "7707d6ae4e027c70eea2a935c2296f21");
}

TEST(Md5, ToHex) {
    std::uint8_t zeros[16] = {};
    std::uint8_t ones[16];
    std::memset(ones, 0xff, sizeof ones);
    // Bytes below 0x10 must keep their leading zero, and the high half comes first.
    const std::uint8_t mixed[16] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xab, 0xcd, 0xef,
                                    0xf0, 0x0f, 0x10, 0x80, 0x7f, 0x08, 0xa0, 0x0a};
    // Starts with text to show that toHex replaces the contents and does not append.
    core::String out("previous");
    core::Md5::toHex(zeros, out);
    EXPECT_STREQ(out.text(), "00000000000000000000000000000000");
    core::Md5::toHex(ones, out);
    EXPECT_STREQ(out.text(), "ffffffffffffffffffffffffffffffff");
    core::Md5::toHex(mixed, out);
    EXPECT_STREQ(out.text(), "0123456789abcdeff00f10807f08a00a");
}
