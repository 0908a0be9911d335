/*
 * Computes a 16-byte MD5 digest over data fed in pieces of varying size. update() completes a
 * partly filled block, transforms whole blocks straight from the input and stores the tail;
 * final() sends its padding through update() and writes out the state, which toHex() can turn into
 * text. The bit count also gives the fill level of the pending block, so no separate index is
 * kept. Each message must start from the state reset() sets, because final() leaves the padding
 * mixed into it.
 */
#include "core/Md5.h"

#include "core/String.h"

#include <cstring>

namespace core {

namespace {

// Assembles the word byte by byte, lowest first, so the result depends on neither the host's byte
// order nor the pointer's alignment.
inline std::uint32_t locLoad32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

inline void locStore32(std::uint8_t* p, std::uint32_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
    p[2] = static_cast<std::uint8_t>(v >> 16);
    p[3] = static_cast<std::uint8_t>(v >> 24);
}

// s must be 1 to 31; with 0 the right shift would be by 32 bits, which is undefined. The steps
// below use 4 to 23.
inline std::uint32_t locRotl(std::uint32_t v, int s) {
    return (v << s) | (v >> (32 - s));
}

// The four auxiliary functions, in the forms that compile to the fewest
// instructions (equal to the published ones bit for bit).
inline std::uint32_t locF(std::uint32_t x, std::uint32_t y, std::uint32_t z) {
    // Picks bits: where x is 1 the result is z ^ y ^ z = y, where x is 0 it is z.
    return z ^ (x & (y ^ z));
}
inline std::uint32_t locG(std::uint32_t x, std::uint32_t y, std::uint32_t z) {
    // The same selection with z as the selector: x where z is 1, otherwise y.
    return y ^ (z & (x ^ y));
}
inline std::uint32_t locH(std::uint32_t x, std::uint32_t y, std::uint32_t z) {
    return x ^ y ^ z;
}
inline std::uint32_t locI(std::uint32_t x, std::uint32_t y, std::uint32_t z) {
    return y ^ (x | ~z);
}

// One step: mixes a word and a constant into a, rotates, then adds b. Sums wrap modulo 2^32, as
// the algorithm needs. It expands to three statements, so it cannot be the body of an if without
// braces.
#define DWEK_MD5_STEP(f, a, b, c, d, x, s, ac) \
    (a) += f((b), (c), (d)) + (x) + (ac);      \
    (a) = locRotl((a), (s));                   \
    (a) += (b)

const char locHexDigits[] = "0123456789abcdef";

}  // namespace

void Md5::reset() noexcept {
    std::memset(myDigest, 0, sizeof myDigest);
    myBitCount[0] = 0;
    myBitCount[1] = 0;
    myState[0] = 0x67452301u;
    myState[1] = 0xefcdab89u;
    myState[2] = 0x98badcfeu;
    myState[3] = 0x10325476u;
    std::memset(myBlock, 0, sizeof myBlock);
}

// Pieces may be split anywhere: the digest depends on the bytes and their order, not on the calls.
// A zero length returns before data is touched.
void Md5::update(const void* data, std::size_t length) noexcept {
    if (length == 0) {
        return;
    }
    const auto* in = static_cast<const std::uint8_t*>(data);
    // Must be read before the count is advanced. After 70 bytes the count is 560 bits; 560 / 8 =
    // 70, and 70 & 63 leaves 6 bytes pending. The low word is enough, since only the position
    // within 64 bytes matters.
    std::size_t used = (myBitCount[0] >> 3) & 63u;

    // The 64-bit bit count (modulo 2^64, as RFC 1321 counts it).
    const std::uint64_t count =
        ((static_cast<std::uint64_t>(myBitCount[1]) << 32) | myBitCount[0]) + (static_cast<std::uint64_t>(length) << 3);
    myBitCount[0] = static_cast<std::uint32_t>(count);
    myBitCount[1] = static_cast<std::uint32_t>(count >> 32);

    if (used != 0) {
        const std::size_t room = 64 - used;
        // Strictly less: a piece that exactly fills the room goes on to be transformed, so a full
        // block is never left pending.
        if (length < room) {
            std::memcpy(myBlock + used, in, length);
            return;
        }
        std::memcpy(myBlock + used, in, room);
        _transform(myBlock);
        in += room;
        length -= room;
    }
    // Whole blocks straight from the input, without copying.
    const std::size_t blocks = length / 64;
    if (blocks) {
        _transformBlocks(in, blocks);
        in += blocks * 64;
        length -= blocks * 64;
    }
    if (length) {
        // The block is empty at this point, so the tail starts at offset 0, where the next call's
        // fill level expects it to end.
        std::memcpy(myBlock, in, length);
    }
}

void Md5::final() noexcept {
    std::uint8_t count[8];
    // Saved before padding, because update() adds the padding to the count too, while the digest
    // must contain the message length alone.
    locStore32(count, myBitCount[0]);
    locStore32(count + 4, myBitCount[1]);

    // One 0x80 byte, then zeros up to 56 bytes modulo 64.
    static const std::uint8_t padding[64] = {0x80};
    const std::size_t used = (myBitCount[0] >> 3) & 63u;
    // Leaves exactly 8 bytes for the count. With 3 bytes pending, 53 are added to reach 56; with
    // 60 pending, 60 are added to reach 120, which spills into a second block. The result is 1 to
    // 64, so the padding array suffices.
    const std::size_t padLength = used < 56 ? 56 - used : 120 - used;
    update(padding, padLength);
    // Fills the last block to 64 bytes, so update() transforms it and myState is complete for the
    // copy below.
    update(count, 8);

    for (int i = 0; i < 4; ++i) {
        locStore32(myDigest + 4 * i, myState[i]);
    }
}

// digest must hold 16 bytes. The high half of each byte comes first, so 0xa3 becomes "a3"; the old
// content of out is dropped.
void Md5::toHex(const std::uint8_t* digest, String& out) {
    out.clear();
    for (int i = 0; i < 16; ++i) {
        out.append(locHexDigits[digest[i] >> 4]);
        out.append(locHexDigits[digest[i] & 15]);
    }
}

void Md5::toHex(const std::uint8_t* digest, char out[33]) noexcept {
    for (int i = 0; i < 16; ++i) {
        out[2 * i] = locHexDigits[digest[i] >> 4];
        out[2 * i + 1] = locHexDigits[digest[i] & 15];
    }
    // Two digits for each of 16 bytes fill indexes 0 to 31, which leaves the last of the 33 for
    // the NUL.
    out[32] = '\0';
}

void Md5::_transform(const std::uint8_t* block) noexcept {
    _transformBlocks(block, 1);
}

// Carries the state in locals across all the blocks and stores it once at the end. data must hold
// blocks * 64 bytes.
void Md5::_transformBlocks(const std::uint8_t* data, std::size_t blocks) noexcept {
    std::uint32_t a = myState[0];
    std::uint32_t b = myState[1];
    std::uint32_t c = myState[2];
    std::uint32_t d = myState[3];

    for (; blocks; --blocks, data += 64) {
        std::uint32_t x[16];
        for (int i = 0; i < 16; ++i) {
            x[i] = locLoad32(data + 4 * i);
        }
        // The state before this block, added back after the four rounds.
        const std::uint32_t aa = a;
        const std::uint32_t bb = b;
        const std::uint32_t cc = c;
        const std::uint32_t dd = d;

        // Round one takes the words in order. The argument roles rotate from step to step, so each
        // step updates a different variable and after four steps a is due again.
        DWEK_MD5_STEP(locF, a, b, c, d, x[0], 7, 0xd76aa478u);
        DWEK_MD5_STEP(locF, d, a, b, c, x[1], 12, 0xe8c7b756u);
        DWEK_MD5_STEP(locF, c, d, a, b, x[2], 17, 0x242070dbu);
        DWEK_MD5_STEP(locF, b, c, d, a, x[3], 22, 0xc1bdceeeu);
        DWEK_MD5_STEP(locF, a, b, c, d, x[4], 7, 0xf57c0fafu);
        DWEK_MD5_STEP(locF, d, a, b, c, x[5], 12, 0x4787c62au);
        DWEK_MD5_STEP(locF, c, d, a, b, x[6], 17, 0xa8304613u);
        DWEK_MD5_STEP(locF, b, c, d, a, x[7], 22, 0xfd469501u);
        DWEK_MD5_STEP(locF, a, b, c, d, x[8], 7, 0x698098d8u);
        DWEK_MD5_STEP(locF, d, a, b, c, x[9], 12, 0x8b44f7afu);
        DWEK_MD5_STEP(locF, c, d, a, b, x[10], 17, 0xffff5bb1u);
        DWEK_MD5_STEP(locF, b, c, d, a, x[11], 22, 0x895cd7beu);
        DWEK_MD5_STEP(locF, a, b, c, d, x[12], 7, 0x6b901122u);
        DWEK_MD5_STEP(locF, d, a, b, c, x[13], 12, 0xfd987193u);
        DWEK_MD5_STEP(locF, c, d, a, b, x[14], 17, 0xa679438eu);
        DWEK_MD5_STEP(locF, b, c, d, a, x[15], 22, 0x49b40821u);

        // Round two starts at word 1 and moves on by 5 modulo 16: 1, 6, 11, 0.
        DWEK_MD5_STEP(locG, a, b, c, d, x[1], 5, 0xf61e2562u);
        DWEK_MD5_STEP(locG, d, a, b, c, x[6], 9, 0xc040b340u);
        DWEK_MD5_STEP(locG, c, d, a, b, x[11], 14, 0x265e5a51u);
        DWEK_MD5_STEP(locG, b, c, d, a, x[0], 20, 0xe9b6c7aau);
        DWEK_MD5_STEP(locG, a, b, c, d, x[5], 5, 0xd62f105du);
        DWEK_MD5_STEP(locG, d, a, b, c, x[10], 9, 0x02441453u);
        DWEK_MD5_STEP(locG, c, d, a, b, x[15], 14, 0xd8a1e681u);
        DWEK_MD5_STEP(locG, b, c, d, a, x[4], 20, 0xe7d3fbc8u);
        DWEK_MD5_STEP(locG, a, b, c, d, x[9], 5, 0x21e1cde6u);
        DWEK_MD5_STEP(locG, d, a, b, c, x[14], 9, 0xc33707d6u);
        DWEK_MD5_STEP(locG, c, d, a, b, x[3], 14, 0xf4d50d87u);
        DWEK_MD5_STEP(locG, b, c, d, a, x[8], 20, 0x455a14edu);
        DWEK_MD5_STEP(locG, a, b, c, d, x[13], 5, 0xa9e3e905u);
        DWEK_MD5_STEP(locG, d, a, b, c, x[2], 9, 0xfcefa3f8u);
        DWEK_MD5_STEP(locG, c, d, a, b, x[7], 14, 0x676f02d9u);
        DWEK_MD5_STEP(locG, b, c, d, a, x[12], 20, 0x8d2a4c8au);

        // Round three starts at word 5 and moves on by 3 modulo 16: 5, 8, 11, 14, 1.
        DWEK_MD5_STEP(locH, a, b, c, d, x[5], 4, 0xfffa3942u);
        DWEK_MD5_STEP(locH, d, a, b, c, x[8], 11, 0x8771f681u);
        DWEK_MD5_STEP(locH, c, d, a, b, x[11], 16, 0x6d9d6122u);
        DWEK_MD5_STEP(locH, b, c, d, a, x[14], 23, 0xfde5380cu);
        DWEK_MD5_STEP(locH, a, b, c, d, x[1], 4, 0xa4beea44u);
        DWEK_MD5_STEP(locH, d, a, b, c, x[4], 11, 0x4bdecfa9u);
        DWEK_MD5_STEP(locH, c, d, a, b, x[7], 16, 0xf6bb4b60u);
        DWEK_MD5_STEP(locH, b, c, d, a, x[10], 23, 0xbebfbc70u);
        DWEK_MD5_STEP(locH, a, b, c, d, x[13], 4, 0x289b7ec6u);
        DWEK_MD5_STEP(locH, d, a, b, c, x[0], 11, 0xeaa127fau);
        DWEK_MD5_STEP(locH, c, d, a, b, x[3], 16, 0xd4ef3085u);
        DWEK_MD5_STEP(locH, b, c, d, a, x[6], 23, 0x04881d05u);
        DWEK_MD5_STEP(locH, a, b, c, d, x[9], 4, 0xd9d4d039u);
        DWEK_MD5_STEP(locH, d, a, b, c, x[12], 11, 0xe6db99e5u);
        DWEK_MD5_STEP(locH, c, d, a, b, x[15], 16, 0x1fa27cf8u);
        DWEK_MD5_STEP(locH, b, c, d, a, x[2], 23, 0xc4ac5665u);

        // Round four starts at word 0 and moves on by 7 modulo 16: 0, 7, 14, 5. Changing any
        // index, shift or constant changes the digests.
        DWEK_MD5_STEP(locI, a, b, c, d, x[0], 6, 0xf4292244u);
        DWEK_MD5_STEP(locI, d, a, b, c, x[7], 10, 0x432aff97u);
        DWEK_MD5_STEP(locI, c, d, a, b, x[14], 15, 0xab9423a7u);
        DWEK_MD5_STEP(locI, b, c, d, a, x[5], 21, 0xfc93a039u);
        DWEK_MD5_STEP(locI, a, b, c, d, x[12], 6, 0x655b59c3u);
        DWEK_MD5_STEP(locI, d, a, b, c, x[3], 10, 0x8f0ccc92u);
        DWEK_MD5_STEP(locI, c, d, a, b, x[10], 15, 0xffeff47du);
        DWEK_MD5_STEP(locI, b, c, d, a, x[1], 21, 0x85845dd1u);
        DWEK_MD5_STEP(locI, a, b, c, d, x[8], 6, 0x6fa87e4fu);
        DWEK_MD5_STEP(locI, d, a, b, c, x[15], 10, 0xfe2ce6e0u);
        DWEK_MD5_STEP(locI, c, d, a, b, x[6], 15, 0xa3014314u);
        DWEK_MD5_STEP(locI, b, c, d, a, x[13], 21, 0x4e0811a1u);
        DWEK_MD5_STEP(locI, a, b, c, d, x[4], 6, 0xf7537e82u);
        DWEK_MD5_STEP(locI, d, a, b, c, x[11], 10, 0xbd3af235u);
        DWEK_MD5_STEP(locI, c, d, a, b, x[2], 15, 0x2ad7d2bbu);
        DWEK_MD5_STEP(locI, b, c, d, a, x[9], 21, 0xeb86d391u);

        // Chains the blocks: the sum is the starting state of the next one. Without it the steps
        // could be run backwards from the result.
        a += aa;
        b += bb;
        c += cc;
        d += dd;
    }

    myState[0] = a;
    myState[1] = b;
    myState[2] = c;
    myState[3] = d;
}

#undef DWEK_MD5_STEP

}  // namespace core
