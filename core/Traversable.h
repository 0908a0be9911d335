#pragma once
// Links every live T into one class-wide intrusive list, in construction
// order: T derives from Traversable<T>. Appending is constant time,
// unlinking walks from the head (the lists are short).

#include <cstdint>

namespace core {

template <class T>
class Traversable {
public:
    Traversable() noexcept { _link(); }
    // A copy is a new live object with a list place of its own.
    Traversable(const Traversable&) noexcept { _link(); }
    Traversable& operator=(const Traversable&) noexcept { return *this; }
    virtual ~Traversable() { _unlink(); }

    T* next() const noexcept { return static_cast<T*>(myNext); }

    static T* head() noexcept { return static_cast<T*>(theHead); }
    static T* tail() noexcept { return static_cast<T*>(theTail); }
    static std::uint32_t count() noexcept { return theCount; }
    // The largest count ever reached.
    static std::uint32_t peakCount() noexcept { return thePeak; }

private:
    void _link() noexcept {
        myNext = nullptr;
        if (theTail) {
            theTail->myNext = this;
        } else {
            theHead = this;
        }
        theTail = this;
        ++theCount;
        if (theCount > thePeak) {
            thePeak = theCount;
        }
    }

    void _unlink() noexcept {
        if (theHead == this) {
            theHead = myNext;
            if (theTail == this) {
                theTail = nullptr;
            }
            --theCount;
            return;
        }
        for (Traversable* p = theHead; p; p = p->myNext) {
            if (p->myNext == this) {
                p->myNext = myNext;
                if (theTail == this) {
                    theTail = p;
                }
                --theCount;
                return;
            }
        }
    }

    Traversable* myNext;

    // Constant-initialised, so objects built during static initialisation
    // in any translation unit find a valid empty list.
    static inline Traversable* theHead = nullptr;
    static inline Traversable* theTail = nullptr;
    static inline std::uint32_t theCount = 0;
    static inline std::uint32_t thePeak = 0;
};

}  // namespace core
