/*
 * Stores text in malloc blocks whose length sits just before the characters, with one static block
 * standing in for no text. Operations that build new text fill a fresh block, then release the old
 * one, then store the pointer, so a failed allocation leaves the String as it was. The substring
 * functions and fileKey copy through assign, and freeing goes through _release.
 */
#include "core/String.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace core {

// Laid out like a heap block, so length() and text() need no special case for a String without
// text.
char String::EMPTY[3] = {0, 0, 0};

namespace {

// A block of length + 3 bytes: the 16-bit length, the characters, a NUL.
// Returns the character pointer.
char* locAllocate(std::size_t length) {
    // For "abc" this is 6 bytes: 0 and 1 hold the length 3, 2 to 4 the characters, 5 the NUL. The
    // caller gets the address of byte 2.
    auto* block = static_cast<char*>(std::malloc(length + 3));
    if (!block) {
        throw std::bad_alloc();
    }
    // Loses nothing, because callers keep length within MAX_LENGTH, the largest 16-bit value.
    const auto len16 = static_cast<std::uint16_t>(length);
    std::memcpy(block, &len16, sizeof len16);
    block[length + 2] = '\0';
    return block + 2;
}

char* locMakeBlock(const char* text, std::size_t length) {
    char* chars = locAllocate(length);
    std::memcpy(chars, text, length);
    return chars;
}

}  // namespace

String::String() noexcept : myText(EMPTY + 2) {}

// The sentinel must be in place before assign runs, as assign may call _release, which would
// otherwise free an indeterminate pointer.
String::String(const char* text) : myText(EMPTY + 2) {
    assign(text);
}

String::String(const String& other) : myText(EMPTY + 2) {
    // A copy of a String without text shares the sentinel as well.
    if (!other.isSentinel()) {
        myText = locMakeBlock(other.myText, other.length());
    }
}

String::String(String&& other) noexcept : myText(other.myText) {
    // The source goes back to the sentinel, so only one of the two frees the block.
    other.myText = EMPTY + 2;
}

String::~String() {
    _release();
}

String& String::operator=(const String& other) {
    if (this == &other) {
        return *this;
    }
    if (other.isSentinel()) {
        _release();
        return *this;
    }
    char* fresh = locMakeBlock(other.myText, other.length());
    _release();
    myText = fresh;
    return *this;
}

String& String::operator=(String&& other) noexcept {
    if (this != &other) {
        _release();
        myText = other.myText;
        other.myText = EMPTY + 2;
    }
    return *this;
}

String& String::operator=(const char* text) {
    return assign(text);
}

String& String::assign(const char* text) {
    // Must come before any release: the text passed in is the very block this String holds.
    if (text == myText) {
        return *this;
    }
    if (!text) {
        _release();
        return *this;
    }
    return assign(text, std::strlen(text));
}

String& String::assign(const char* text, std::size_t n) {
    if (!text) {
        _release();
        return *this;
    }
    // Never reads past a NUL or beyond what a String can hold.
    const std::size_t length = strnlen(text, n < MAX_LENGTH ? n : MAX_LENGTH);
    // A shorter length goes on to make a new block: on "abcd", assign(text(), 2) yields "ab".
    if (text == myText && length == this->length()) {
        return *this;
    }
    // The new block is filled before the old one goes, so text may point
    // into this String.
    char* fresh = locMakeBlock(text, length);
    _release();
    myText = fresh;
    return *this;
}

void String::clear() noexcept {
    _release();
}

void String::_release() noexcept {
    if (!isSentinel()) {
        // Steps back over the length bytes to the address malloc returned. Resetting the pointer
        // afterwards makes a second call harmless.
        std::free(myText - 2);
        myText = EMPTY + 2;
    }
}

std::uint16_t String::length() const noexcept {
    std::uint16_t len;
    // Copied as bytes because EMPTY is a plain char array with no promised 16-bit alignment.
    std::memcpy(&len, myText - 2, sizeof len);
    return len;
}

String& String::format(const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    vformat(format, args);
    va_end(args);
    return *this;
}

String& String::vformat(const char* format, std::va_list args) {
    if (!format) {
        _release();
        return *this;
    }
    // Measure first, then write into a block of exactly that size (cut to
    // what a String can hold).
    std::va_list measure;
    // A pass of vsnprintf uses up its va_list, so measuring and writing each take a copy of args.
    va_copy(measure, args);
    // With size 0 nothing is written; the result is the full length without the NUL, or negative
    // on an error.
    const int needed = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    if (needed < 0) {
        _release();
        return *this;
    }
    const std::size_t length =
        static_cast<std::size_t>(needed) < MAX_LENGTH ? static_cast<std::size_t>(needed) : MAX_LENGTH;
    char* fresh = locAllocate(length);
    std::va_list write;
    va_copy(write, args);
    std::vsnprintf(fresh, length + 1, format, write);
    va_end(write);
    // Freed only after the write, so the arguments may point into this String's own text.
    _release();
    myText = fresh;
    return *this;
}

String String::left(std::size_t n) const {
    const std::size_t len = length();
    String out;
    out.assign(myText, n < len ? n : len);
    return out;
}

String String::right(std::size_t n) const {
    const std::size_t len = length();
    const std::size_t count = n < len ? n : len;
    String out;
    // On "abcdef" with n = 2, len - count is 4 and the copy is "ef".
    out.assign(myText + (len - count), count);
    return out;
}

String String::before(char c) const {
    const char* found = std::strchr(myText, c);
    String out;
    // strchr would find the terminator for '\0', so that case is tested by itself and gives the
    // whole text.
    if (c == '\0' || !found) {
        out.assign(myText, length());
    } else {
        out.assign(myText, static_cast<std::size_t>(found - myText));
    }
    return out;
}

String String::afterFirstBlank() const {
    const char* blank = std::strchr(myText, ' ');
    String out;
    if (blank) {
        // Only one blank is dropped: "a  b", with two blanks, gives " b".
        out.assign(blank + 1);
    }
    return out;
}

String& String::append(char c) {
    const std::size_t len = length();
    if (len >= MAX_LENGTH) {
        return *this;
    }
    // Blocks have no spare room, so each appended character costs a new block and a full copy.
    char* fresh = locAllocate(len + 1);
    std::memcpy(fresh, myText, len);
    fresh[len] = c;
    _release();
    myText = fresh;
    return *this;
}

// Compares characters, not pointers, so the sentinel equals a heap block holding no characters.
bool operator==(const String& a, const String& b) noexcept {
    return std::strcmp(a.myText, b.myText) == 0;
}

bool operator==(const String& a, const char* b) noexcept {
    return std::strcmp(a.myText, b ? b : "") == 0;
}

std::strong_ordering operator<=>(const String& a, const String& b) noexcept {
    return std::strcmp(a.myText, b.myText) <=> 0;
}

String fileKey(const char* path) {
    String key(path);
    const char* text = key.text();
    const char* start = text;
    for (const char* p = text; *p; ++p) {
        if (*p == '/' || *p == '\\') {
            start = p + 1;
        }
    }
    // Searching from start ignores dots in folder names: "a.b/Cam.Fx.cpp" has start at
    // "Cam.Fx.cpp", n = 3 and the key "cam".
    const char* dot = std::strchr(start, '.');
    const std::size_t n = dot ? static_cast<std::size_t>(dot - start) : std::strlen(start);
    String out;
    out.assign(start, n);
    // ASCII letters only, whatever the locale; out owns its block here.
    char* chars = out.isSentinel() ? nullptr : const_cast<char*>(out.text());
    for (std::size_t i = 0; chars && i < out.length(); ++i) {
        if (chars[i] >= 'A' && chars[i] <= 'Z') {
            chars[i] = static_cast<char>(chars[i] - 'A' + 'a');
        }
    }
    return out;
}

}  // namespace core
