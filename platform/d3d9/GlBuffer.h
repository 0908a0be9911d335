#pragma once
// The storage behind vertex and index buffers: a GL buffer and a CPU copy
// that locks hand out; an unlock uploads the locked range.

#include <vector>

#include "platform/win/WinTypes.h"

namespace platform {

class GlBuffer {
public:
    GlBuffer() = default;
    ~GlBuffer();
    GlBuffer(const GlBuffer&) = delete;
    GlBuffer& operator=(const GlBuffer&) = delete;

    // target is GL_ARRAY_BUFFER or GL_ELEMENT_ARRAY_BUFFER. False when GL
    // cannot hold the size.
    bool create(unsigned target, UINT size);
    // offset 0 and size 0 lock everything. False for a range past the end
    // or a buffer already locked.
    bool lock(UINT offset, UINT size, void** data);
    bool unlock();
    unsigned glName() const { return myName; }
    UINT size() const { return static_cast<UINT>(myBytes.size()); }

private:
    unsigned myTarget = 0;
    unsigned myName = 0;
    std::vector<unsigned char> myBytes;
    UINT myLockOffset = 0;
    UINT myLockSize = 0;
    bool myLocked = false;
};

}  // namespace platform
