#pragma once
// MD5 as published in RFC 1321. Feed any number of pieces with update(),
// then final(); the digest is the same however the input is cut.

#include <cstddef>
#include <cstdint>

namespace core {

class String;

class Md5 {
public:
    Md5() noexcept { reset(); }

    // Back to a fresh context.
    void reset() noexcept;
    void update(const void* data, std::size_t length) noexcept;
    // Pads, appends the bit count and fills the digest. Call once.
    void final() noexcept;

    const std::uint8_t* digest() const noexcept { return myDigest; }

    // The 32 lower-case hex digits of a 16-byte digest, high nibble first.
    static void toHex(const std::uint8_t* digest, String& out);
    // The same into a 33-byte buffer.
    static void toHex(const std::uint8_t* digest, char out[33]) noexcept;

private:
    void _transform(const std::uint8_t* block) noexcept;
    void _transformBlocks(const std::uint8_t* data, std::size_t blocks) noexcept;

    std::uint8_t myDigest[16];
    std::uint32_t myBitCount[2];  // low word, high word
    std::uint32_t myState[4];
    std::uint8_t myBlock[64];
};

}  // namespace core
