/*
 * Stores a received text. _assertBuffer makes room before a receive and _received counts the bytes
 * after it, with one byte kept for the terminator.
 */
#include "net/GrowingCharBuffer.h"

#include <cstdlib>
#include <cstring>

#include "core/Log.h"

namespace net {

GrowingCharBuffer::~GrowingCharBuffer() {
    clear();
}

void GrowingCharBuffer::clear() {
    std::free(myData);
    myData = nullptr;
    myCapacity = 0;
    myLength = 0;
}

void GrowingCharBuffer::_assertBuffer() {
    const char* const name = "net::GrowingCharBuffer::_assertBuffer";
    if (myData == nullptr) {
        myData = static_cast<char*>(std::malloc(INITIAL_CAPACITY));
        if (myData == nullptr) {
            return;
        }
        myCapacity = INITIAL_CAPACITY;
        myLength = 0;
        myData[0] = '\0';
        core::logMessage("%s(): initial allocate (%d chars)", name, static_cast<int>(myCapacity));
        return;
    }
    // At 65536 the limit is 58982, so a length of 58983 doubles the buffer; four doublings reach
    // MAX_CAPACITY exactly.
    const auto limit = static_cast<std::uint32_t>(static_cast<float>(myCapacity) * 0.9f);
    if (myLength <= limit || myCapacity >= MAX_CAPACITY) {
        return;
    }
    const std::uint32_t capacity = myCapacity * 2;
    char* data = static_cast<char*>(std::malloc(capacity));
    // The old buffer and its text stay in use if the allocation fails.
    if (data == nullptr) {
        return;
    }
    std::memcpy(data, myData, myLength);
    data[myLength] = '\0';
    std::free(myData);
    myData = data;
    myCapacity = capacity;
    core::logMessage("%s(): grow (%d chars)", name, static_cast<int>(myCapacity));
}

void GrowingCharBuffer::_received(std::uint32_t n) {
    // Needs n to be at most freeSpace(), or the terminator lands outside the buffer.
    myLength += n;
    myData[myLength] = '\0';
}

}  // namespace net
