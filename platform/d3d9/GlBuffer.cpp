/*
 * Pairs a GL buffer with a CPU copy that is the master: nothing is ever read back from GL. lock()
 * hands out a pointer into the copy, and unlock() sends just that range up. create() must come
 * first, and one lock can be open at a time.
 */
#include "platform/d3d9/GlBuffer.h"

#include <epoxy/gl.h>

namespace platform {

GlBuffer::~GlBuffer() {
    glDeleteBuffers(1, &myName);
}

bool GlBuffer::create(unsigned target, UINT size) {
    if (size == 0) {
        return false;
    }
    myTarget = target;
    myBytes.assign(size, 0);
    // Index buffers are bound to the vertex array while uploading; the copy
    // target leaves every binding that draws read alone.
    glGenBuffers(1, &myName);
    glBindBuffer(GL_COPY_WRITE_BUFFER, myName);
    glBufferData(GL_COPY_WRITE_BUFFER, static_cast<GLsizeiptr>(size), nullptr, GL_STATIC_DRAW);
    glBindBuffer(GL_COPY_WRITE_BUFFER, 0);
    return glGetError() == GL_NO_ERROR;
}

bool GlBuffer::lock(UINT offset, UINT size, void** data) {
    if (!data || myLocked || offset > myBytes.size()) {
        return false;
    }
    // With 100 bytes held, offset 40 and size 0 lock the last 60. Offset 100 gives an empty lock,
    // for which unlock() uploads nothing.
    if (size == 0) {
        size = static_cast<UINT>(myBytes.size()) - offset;
    }
    if (size > myBytes.size() - offset) {
        return false;
    }
    myLockOffset = offset;
    myLockSize = size;
    myLocked = true;
    *data = myBytes.data() + offset;
    return true;
}

bool GlBuffer::unlock() {
    if (!myLocked) {
        return false;
    }
    myLocked = false;
    if (myLockSize > 0) {
        glBindBuffer(GL_COPY_WRITE_BUFFER, myName);
        glBufferSubData(GL_COPY_WRITE_BUFFER, myLockOffset, myLockSize, myBytes.data() + myLockOffset);
        glBindBuffer(GL_COPY_WRITE_BUFFER, 0);
    }
    return true;
}

}  // namespace platform
