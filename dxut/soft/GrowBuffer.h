#pragma once
// A growable array that never shrinks: alloc hands out room at the end,
// emptying keeps the storage (and its contents) for the next frame.

#include <cstring>

namespace dxut::soft {

template <class T>
class GrowBuffer {
public:
    GrowBuffer() = default;
    virtual ~GrowBuffer() { delete[] myData; }
    GrowBuffer(const GrowBuffer&) = delete;
    GrowBuffer& operator=(const GrowBuffer&) = delete;

    // Room for n more elements at the end; the caller fills them.
    T* alloc(unsigned n) {
        if (myCount + n > myCapacity) {
            const unsigned twice = 2 * myCapacity;
            const unsigned capacity = twice > myCount + n ? twice : myCount + n;
            // Vertex types get their defaults; indices stay uninitialised.
            T* data = new T[capacity];
            if (myCount > 0) {
                std::memcpy(static_cast<void*>(data), static_cast<const void*>(myData), sizeof(T) * myCount);
            }
            delete[] myData;
            myData = data;
            myCapacity = capacity;
        }
        T* out = myData + myCount;
        myCount += n;
        return out;
    }

    unsigned myCapacity = 0;
    unsigned myCount = 0;
    T* myData = nullptr;
};

}  // namespace dxut::soft
