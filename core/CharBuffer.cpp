/*
 * Owns one malloc block of NUL-terminated text and keeps its capacity and length in step with it.
 * assign() measures its text and goes through set(), which reuses the block when the text fits;
 * append() builds a new block each time it joins two texts. Empty text is stored as no block at
 * all, which is why the empty cases end in clear().
 */
#include "core/CharBuffer.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

namespace core {

namespace {

// Throws rather than returning null. Callers allocate before they free, so a failure leaves the
// old text in place.
char* locAllocate(std::size_t bytes) {
    auto* block = static_cast<char*>(std::malloc(bytes));
    if (!block) {
        throw std::bad_alloc();
    }
    return block;
}

}  // namespace

CharBuffer::~CharBuffer() {
    clear();
}

CharBuffer::CharBuffer(CharBuffer&& other) noexcept
    : myText(other.myText), myCapacity(other.myCapacity), myLength(other.myLength) {
    // Ownership has moved: without this both destructors would free the same block.
    other.myText = nullptr;
    other.myCapacity = 0;
    other.myLength = 0;
}

CharBuffer& CharBuffer::operator=(CharBuffer&& other) noexcept {
    if (this != &other) {
        clear();
        myText = other.myText;
        myCapacity = other.myCapacity;
        myLength = other.myLength;
        other.myText = nullptr;
        other.myCapacity = 0;
        other.myLength = 0;
    }
    return *this;
}

void CharBuffer::clear() noexcept {
    std::free(myText);
    myText = nullptr;
    myCapacity = 0;
    myLength = 0;
}

void CharBuffer::set(const char* text, std::uint32_t n) {
    if (!text || text[0] == '\0' || n == 0) {
        clear();
        return;
    }
    // The text must hold n characters; strnlen never reads past its NUL.
    if (strnlen(text, n) < n) {
        clear();
        return;
    }
    // The sum is widened so n + 1 cannot wrap to 0. With capacity 6, three characters need 4 bytes
    // and reuse the block; the capacity stays 6.
    if (myText && myCapacity >= static_cast<std::uint64_t>(n) + 1) {
        if (text != myText) {
            std::memmove(myText, text, n);  // text may lie inside this buffer
        }
        myText[n] = '\0';
        myLength = n;
        return;
    }
    const std::size_t bytes = static_cast<std::size_t>(n) + 1;
    if (bytes > UINT32_MAX) {
        clear();
        return;
    }
    char* fresh = locAllocate(bytes);
    std::memcpy(fresh, text, n);
    fresh[n] = '\0';
    std::free(myText);
    myText = fresh;
    myCapacity = static_cast<std::uint32_t>(bytes);
    myLength = n;
}

void CharBuffer::assign(const char* text) {
    if (!text || text[0] == '\0') {
        clear();
        return;
    }
    const std::size_t length = std::strlen(text);
    if (length >= UINT32_MAX) {
        clear();
        return;
    }
    set(text, static_cast<std::uint32_t>(length));
}

void CharBuffer::append(const char* text) {
    if (!text || text[0] == '\0') {
        return;
    }
    if (!myText) {
        assign(text);
        return;
    }
    const std::size_t added = std::strlen(text);
    // Joining "ab" and "cde" takes 2 + 3 + 1 = 6 bytes, with the NUL at index 5.
    const std::size_t bytes = static_cast<std::size_t>(myLength) + added + 1;
    if (bytes > UINT32_MAX) {
        return;  // cannot be counted in 32 bits: the buffer stays as it is
    }
    // Filled before the old block goes, so text may point into this buffer.
    char* fresh = locAllocate(bytes);
    std::memcpy(fresh, myText, myLength);
    std::memcpy(fresh + myLength, text, added);
    fresh[bytes - 1] = '\0';
    std::free(myText);
    myText = fresh;
    myCapacity = static_cast<std::uint32_t>(bytes);
    // Neither part contains a NUL, so this equals bytes - 1.
    myLength = static_cast<std::uint32_t>(std::strlen(myText));
}

}  // namespace core
