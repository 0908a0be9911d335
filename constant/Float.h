/*
 * A tunable holding one float, which starts equal to its default and can then be replaced by
 * read().
 */
#pragma once

#include "constant/Type.h"

namespace constant {

class Float : public Type {
public:
    // sourceFile defaults to the file the declaration is in.
    Float(const char* name, const char* unit, float value, const char* description = WHAT_IT_SAYS,
          const char* sourceFile = __builtin_FILE())
        : Type(sourceFile, name, unit, description), myValue(value), myDefault(value) {}

    void read(persist::IContext& context) override;
    void write(persist::IContext& context) const override;
    void accept(IVisitor& visitor) override;
    void hash(core::Md5& md5) const override;
    bool isDefault() const override;
    void _logDeviationsFromDefault() const override;

    // Refers to the live member, so a reference kept by a caller sees later changes to the value.
    const float& value() const { return myValue; }

    float myValue;
    float myDefault;
};

}  // namespace constant
