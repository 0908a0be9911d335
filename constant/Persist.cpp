// Reading and writing tunables through a persist context.

#include "constant/Bool.h"
#include "constant/Float.h"
#include "constant/UnsignedInt.h"
#include "constant/Vector2f.h"
#include "constant/Vector3f.h"
#include "persist/IContext.h"

namespace constant {

namespace {

// The member text "<file key>/<name>", in one String that every call
// overwrites.
const char* locMember(const Type& t) {
    // The returned text is valid until the next call, so use it before asking for another. The
    // shared String also means that two threads must not be in here at once.
    static core::String member;
    member.format("%s/%s", t.fileKey().text(), t.name().text());
    return member.text();
}

}  // namespace

// Booleans are stored as integers, 1 or 0 when written; any nonzero number reads as true.
void Bool::read(persist::IContext& context) {
    myValue = context.getInt("constant::Bool", 1, locMember(*this), myValue ? 1 : 0) != 0;
}

void Bool::write(persist::IContext& context) const {
    context.setInt("constant::Bool", 1, locMember(*this), myValue ? 1 : 0);
}

// Hands over the default as the fallback, not the current value, so a reading without a stored
// member puts the tunable back to its default.
void Float::read(persist::IContext& context) {
    myValue = context.getFloat("constant::Float", 1, locMember(*this), myDefault);
}

void Float::write(persist::IContext& context) const {
    context.setFloat("constant::Float", 1, locMember(*this), myValue);
}

// The context deals in signed integers, so the value passes through a cast both ways. 4294967295
// is written as -1 and reads back as 4294967295.
void UnsignedInt::read(persist::IContext& context) {
    myValue = static_cast<std::uint32_t>(
        context.getInt("constant::UnsignedInt", 1, locMember(*this), static_cast<std::int32_t>(myDefault)));
}

void UnsignedInt::write(persist::IContext& context) const {
    context.setInt("constant::UnsignedInt", 1, locMember(*this), static_cast<std::int32_t>(myValue));
}

void Vector2f::read(persist::IContext& context) {
    myValue = context.getFloat2("constant::Vector2f", 1, locMember(*this), myDefault);
}

void Vector2f::write(persist::IContext& context) const {
    context.setFloat2("constant::Vector2f", 1, locMember(*this), myValue);
}

void Vector3f::read(persist::IContext& context) {
    myValue = context.getFloat3("constant::Vector3f", 1, locMember(*this), myDefault);
}

void Vector3f::write(persist::IContext& context) const {
    context.setFloat3("constant::Vector3f", 1, locMember(*this), myValue);
}

}  // namespace constant
