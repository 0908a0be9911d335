// Temporary bodies so that the interfaces link; replaced piece by piece.
#include "constant/Bool.h"
#include "constant/Float.h"
#include "constant/IVisitor.h"
#include "constant/UnsignedInt.h"
#include "constant/Vector2f.h"
#include "constant/Vector3f.h"

namespace constant {
namespace unit {
// Type.cpp defines these same names, so a program can link one of the two files but not both.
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

// The source file is ignored and the key pointer stays null. Name, unit and description are taken
// as passed, with no replacement for a null.
Type::Type(const char*, const char* name, const char* unit, const char* description)
    : myFileKey(nullptr), myName(name), myUnit(unit), myDescription(description) {}
Type::~Type() = default;

// Here accept() does its real dispatch, while hash() adds nothing to the digest, isDefault() is
// always true and logging is silent. read() and write() are not defined here; they come from
// Persist.cpp.
#define STUB(K)                                          \
    void K::accept(IVisitor& v) { v.visit(*this); }      \
    void K::hash(core::Md5&) const {}                    \
    bool K::isDefault() const { return true; }           \
    void K::_logDeviationsFromDefault() const {}
STUB(Bool)
STUB(Float)
STUB(UnsignedInt)
STUB(Vector2f)
STUB(Vector3f)
}  // namespace constant
