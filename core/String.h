#pragma once
// The program's string: one pointer to NUL-terminated characters with a
// 16-bit length stored in the two bytes just before them. Every String
// without text shares one static sentinel; assigning text, even an empty
// one, gives the String a heap block of its own (length + 3 bytes).

#include <compare>
#include <cstdarg>
#include <cstddef>
#include <cstdint>

namespace core {

class String {
public:
    // The longest text a String can hold; longer input is cut to it.
    static constexpr std::size_t MAX_LENGTH = 65535;

    // The shared empty block: two zero length bytes and a NUL. Never freed.
    static char EMPTY[3];

    String() noexcept;
    String(const char* text);  // NOLINT: implicit on purpose, like the text it holds
    String(const String& other);
    String(String&& other) noexcept;
    ~String();

    String& operator=(const String& other);
    String& operator=(String&& other) noexcept;
    String& operator=(const char* text);

    // Replaces the text by a copy of `text`; null leaves the String empty;
    // the String's own character pointer changes nothing.
    String& assign(const char* text);
    // The same with the first min(n, strlen) characters of `text`.
    String& assign(const char* text, std::size_t n);

    // Frees the block (unless it is the sentinel) and points at the sentinel.
    void clear() noexcept;

    std::uint16_t length() const noexcept;
    bool isEmpty() const noexcept { return length() == 0; }
    // Never null.
    const char* text() const noexcept { return myText; }
    char operator[](std::size_t i) const noexcept { return myText[i]; }
    // True while the String shares the static empty block.
    bool isSentinel() const noexcept { return myText == EMPTY + 2; }

    // printf-style formatting; the result (cut to MAX_LENGTH) replaces the
    // text. Returns *this so that callers can pass text() straight on.
    String& format(const char* format, ...) __attribute__((format(printf, 2, 3)));
    String& vformat(const char* format, std::va_list args);

    String left(std::size_t n) const;
    String right(std::size_t n) const;
    // The text before the first `c`; the whole text when there is none.
    String before(char c) const;
    // The text after the first blank; empty when there is none.
    String afterFirstBlank() const;
    // Appends one character (a String already at MAX_LENGTH stays as it is).
    String& append(char c);

    // strcmp order: bytes as unsigned values, a proper prefix first.
    friend bool operator==(const String& a, const String& b) noexcept;
    friend std::strong_ordering operator<=>(const String& a, const String& b) noexcept;
    friend bool operator==(const String& a, const char* b) noexcept;

private:
    void _release() noexcept;

    char* myText;
};

// The key under which a source file's tunables are grouped: the part after
// the last '/' or '\\', cut before its first '.', lower-cased (ASCII).
String fileKey(const char* path);

}  // namespace core
