/*
 * Builds the common part of every tunable and shares one key string among the tunables of a source
 * file. The constructor turns the file path into a key and looks it up in a list that is made on
 * first use.
 */
#include "constant/Type.h"

#include <vector>

namespace constant {

namespace unit {
// Constant-initialised, so tunables built during static initialisation in other files can already
// use them.
const char* const BOOLEAN = "boolean";
const char* const METERS_PER_SEC = "meters/sec";
const char* const RADIANS = "radians";
const char* const RADIANS_PER_SEC = "radians/sec";
const char* const HZ = "Hz";
const char* const METERS_PER_SEC2 = "meters/sec^2";
const char* const MULTIPLIER = "multiplier";
const char* const METERS = "meters";
const char* const UNITS_PER_SEC = "units/sec";
const char* const FACTOR = "factor";
const char* const SECONDS = "seconds";
const char* const COUNT = "count";
}  // namespace unit

const char* const WHAT_IT_SAYS = "what it says";

// The interned source-file keys. Built on first use, during the first
// tunable's construction, so it outlives every tunable; its destructor
// releases the keys at process exit.
struct Type::FileKeys {
    std::vector<core::String*> keys;
    ~FileKeys() { _freeFileKeys(*this); }
};

Type::FileKeys& Type::_fileKeys() {
    static FileKeys fileKeys;
    return fileKeys;
}

void Type::_freeFileKeys(FileKeys& fileKeys) {
    for (core::String* key : fileKeys.keys) {
        delete key;
    }
    fileKeys.keys.clear();
}

// A null unit becomes empty text and a null description the standard one. Both are kept as bare
// pointers, so the text must outlive the tunable.
Type::Type(const char* sourceFile, const char* name, const char* unit, const char* description)
    : myFileKey(_fileKey(sourceFile)),
      myName(name),
      myUnit(unit ? unit : ""),
      myDescription(description ? description : WHAT_IT_SAYS) {}

Type::~Type() = default;

const core::String* Type::_fileKey(const char* sourceFile) {
    return _internFileKey(core::fileKey(sourceFile));
}

// Equal keys give the same pointer. The list holds pointers, so its growth does not move a String
// that a tunable already refers to.
const core::String* Type::_internFileKey(const core::String& key) {
    FileKeys& fileKeys = _fileKeys();
    for (const core::String* existing : fileKeys.keys) {
        if (*existing == key) {
            return existing;
        }
    }
    fileKeys.keys.push_back(new core::String(key));
    return fileKeys.keys.back();
}

}  // namespace constant
