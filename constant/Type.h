#pragma once
// Compiled-in tunables. Each is declared at file scope in the source file
// that reads it, registers itself in one class-wide list at static
// initialisation and is read through its value member directly:
//
//     constant::Float SPEED("SPEED", constant::unit::FACTOR, 0.75f);
//
// The source file defaults to the declaring file (__FILE__); its key ('door' for the
// door source) groups the tunables of one file.

#include "core/String.h"
#include "core/Traversable.h"

namespace core {
class Md5;
}

namespace persist {
class IContext;
}

namespace constant {

class IVisitor;

// The twelve shared unit names.
namespace unit {
extern const char* const BOOLEAN;
extern const char* const METERS_PER_SEC;
extern const char* const RADIANS;
extern const char* const RADIANS_PER_SEC;
extern const char* const HZ;
extern const char* const METERS_PER_SEC2;
extern const char* const MULTIPLIER;
extern const char* const METERS;
extern const char* const UNITS_PER_SEC;
extern const char* const FACTOR;
extern const char* const SECONDS;
extern const char* const COUNT;
}  // namespace unit

// The description a declaration gets unless it gives one.
extern const char* const WHAT_IT_SAYS;

class Type : public core::Traversable<Type> {
public:
    ~Type() override;
    Type(const Type&) = delete;
    Type& operator=(const Type&) = delete;

    // The value from / into a persist context: class the kind's name (such
    // as "constant::Float"), object 1, member "<file key>/<name>".
    virtual void read(persist::IContext& context) = 0;
    virtual void write(persist::IContext& context) const = 0;
    virtual void accept(IVisitor& visitor) = 0;
    // Feeds the value's bytes, then the default's, into the context.
    virtual void hash(core::Md5& md5) const = 0;
    // Value equals default (floats exactly, vectors per component).
    virtual bool isDefault() const = 0;
    // One log line naming the value when it differs from the default.
    virtual void _logDeviationsFromDefault() const = 0;

    const core::String& fileKey() const { return *myFileKey; }
    const core::String& name() const { return myName; }
    const char* unit() const { return myUnit; }
    const char* description() const { return myDescription; }

protected:
    Type(const char* sourceFile, const char* name, const char* unit, const char* description);

private:
    struct FileKeys;

    static const core::String* _fileKey(const char* sourceFile);
    static const core::String* _internFileKey(const core::String& key);
    // Frees the interned keys at process exit, after the last tunable.
    static void _freeFileKeys(FileKeys& fileKeys);
    static FileKeys& _fileKeys();

    const core::String* myFileKey;
    core::String myName;
    const char* myUnit;
    const char* myDescription;
};

}  // namespace constant
