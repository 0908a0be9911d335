#pragma once
// A growable NUL-terminated byte buffer. Every append reallocates to the
// exact size; its users append a few dozen pieces once per run.

#include <cstdint>

namespace core {

class CharBuffer {
public:
    CharBuffer() noexcept = default;
    ~CharBuffer();
    CharBuffer(const CharBuffer&) = delete;
    CharBuffer& operator=(const CharBuffer&) = delete;
    CharBuffer(CharBuffer&& other) noexcept;
    CharBuffer& operator=(CharBuffer&& other) noexcept;

    // Takes the first n characters of text. Null or empty text, n = 0, or a
    // text shorter than n empties the buffer.
    void set(const char* text, std::uint32_t n);
    // set() with the whole text.
    void assign(const char* text);
    // Appends text; null or empty text changes nothing.
    void append(const char* text);
    // Frees the text: pointer null, capacity and length 0.
    void clear() noexcept;

    // Null while empty.
    const char* data() const noexcept { return myText; }
    // Never null ("" while empty).
    const char* text() const noexcept { return myText ? myText : ""; }
    std::uint32_t capacity() const noexcept { return myCapacity; }
    std::uint32_t length() const noexcept { return myLength; }
    bool isEmpty() const noexcept { return myLength == 0; }

private:
    char* myText = nullptr;
    std::uint32_t myCapacity = 0;  // bytes allocated, terminator included
    std::uint32_t myLength = 0;    // characters, terminator excluded
};

}  // namespace core
