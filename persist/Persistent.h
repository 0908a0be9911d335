#pragma once

#include <cstdint>

namespace persist {

// Base of classes whose instances keep their members in a persist file
// under their own object id. Every live T is in one list in construction
// order; a new instance takes one more than the largest live id (1 when
// there is none). The derived class reads its members in its constructor and
// writes them in its destructor, skipping the setters while myNoSave is set.
template <class T>
class Persistent {
public:
    Persistent() {
        std::uint32_t largest = 0;
        for (Persistent* p = locHead; p != nullptr; p = p->myNext) {
            if (p->myId > largest) {
                largest = p->myId;
            }
        }
        myId = largest + 1;
        myNext = nullptr;
        myNoSave = false;
        if (locTail != nullptr) {
            locTail->myNext = this;
        } else {
            locHead = this;
        }
        locTail = this;
    }

    virtual ~Persistent() {
        if (locHead == this) {
            locHead = myNext;
        } else {
            Persistent* prev = locHead;
            while (prev != nullptr && prev->myNext != this) {
                prev = prev->myNext;
            }
            if (prev != nullptr) {
                prev->myNext = myNext;
            }
        }
        if (locTail == this) {
            Persistent* last = locHead;
            while (last != nullptr && last->myNext != nullptr) {
                last = last->myNext;
            }
            locTail = last;
        }
        myNext = nullptr;
    }

    Persistent(const Persistent&) = delete;
    Persistent& operator=(const Persistent&) = delete;

    static Persistent* head() { return locHead; }
    static Persistent* tail() { return locTail; }
    Persistent* next() const { return myNext; }
    T* self() { return static_cast<T*>(this); }

    std::uint32_t myId;
    Persistent* myNext;
    bool myNoSave;

private:
    static inline Persistent* locHead = nullptr;
    static inline Persistent* locTail = nullptr;
};

}  // namespace persist
