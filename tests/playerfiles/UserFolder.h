/*
 * Sets XDG_DATA_HOME to a temporary directory for the object's lifetime, then restores the old
 * value or unsets it; file() gives paths in the settings folder below that directory.
 */
#pragma once
// Points the per-user folder at a fresh temporary folder for one test.

#include <cstdlib>
#include <string>

#include "support/TempDir.h"

namespace playertest {

class UserFolder {
public:
    UserFolder() {
        const char* old = std::getenv("XDG_DATA_HOME");
        myHadOld = old != nullptr;
        if (myHadOld) {
            // Copied now, since the setenv() below may change the text getenv() pointed to.
            myOld = old;
        }
        setenv("XDG_DATA_HOME", myDir.path().c_str(), 1);
    }
    ~UserFolder() {
        if (myHadOld) {
            setenv("XDG_DATA_HOME", myOld.c_str(), 1);
        } else {
            unsetenv("XDG_DATA_HOME");
        }
    }
    std::string file(const std::string& name) const { return myDir.path() + "/Talvane/dwek/" + name; }

private:
    testsupport::TempDir myDir;
    std::string myOld;
    bool myHadOld = false;
};

}  // namespace playertest
