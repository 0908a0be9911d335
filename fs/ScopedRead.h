#pragma once

#include "fs/IRead.h"

namespace fs {

// Owns one reader and deletes it when it goes out of scope.
class ScopedRead {
public:
    explicit ScopedRead(IRead* read = nullptr) : myRead(read) {}
    ~ScopedRead() {
        delete myRead;
        myRead = nullptr;
    }
    ScopedRead(const ScopedRead&) = delete;
    ScopedRead& operator=(const ScopedRead&) = delete;

    IRead* get() const { return myRead; }
    IRead* operator->() const { return myRead; }
    explicit operator bool() const { return myRead != nullptr; }

    IRead* myRead;
};

}  // namespace fs
