#pragma once
// The received answer: a NUL-terminated text that grows as it arrives.

#include <cstdint>

namespace net {

class Http11Request;

class GrowingCharBuffer {
public:
    static constexpr std::uint32_t INITIAL_CAPACITY = 65536;
    // An answer never takes more than this (terminator included); what comes
    // after is dropped.
    static constexpr std::uint32_t MAX_CAPACITY = 1u << 20;

    GrowingCharBuffer() = default;
    ~GrowingCharBuffer();
    GrowingCharBuffer(const GrowingCharBuffer&) = delete;
    GrowingCharBuffer& operator=(const GrowingCharBuffer&) = delete;

    // Never null.
    const char* text() const { return myData != nullptr ? myData : ""; }
    std::uint32_t length() const { return myLength; }
    std::uint32_t capacity() const { return myCapacity; }
    // Bytes a receive may write, leaving room for the terminator.
    std::uint32_t freeSpace() const { return myCapacity > myLength ? myCapacity - myLength - 1 : 0; }
    // Frees the text.
    void clear();

private:
    friend class Http11Request;

    // Makes room before a receive: the first buffer, or twice the capacity
    // once more than nine tenths are used (up to MAX_CAPACITY).
    void _assertBuffer();
    // Counts n received bytes and writes the terminator.
    void _received(std::uint32_t n);

    char* myData = nullptr;
    std::uint32_t myCapacity = 0;
    std::uint32_t myLength = 0;
};

}  // namespace net
