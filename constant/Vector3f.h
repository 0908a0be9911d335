/*
 * Declares a named constant of three floats that keeps its starting value beside the current one.
 * The constructor stores one argument in both members.
 */
#pragma once

#include "constant/Type.h"
#include "core/Vec3f.h"

namespace constant {

class Vector3f : public Type {
public:
    // sourceFile defaults to the file the declaration is in.
    Vector3f(const char* name, const char* unit, core::Vec3f value, const char* description = WHAT_IT_SAYS,
             const char* sourceFile = __builtin_FILE())
        : Type(sourceFile, name, unit, description), myValue(value), myDefault(value) {}

    void read(persist::IContext& context) override;
    void write(persist::IContext& context) const override;
    void accept(IVisitor& visitor) override;
    void hash(core::Md5& md5) const override;
    bool isDefault() const override;
    void _logDeviationsFromDefault() const override;

    const core::Vec3f& value() const { return myValue; }

    core::Vec3f myValue;
    // Goes into hash() as well, so changing a default alters the digest even when the value stays.
    core::Vec3f myDefault;
};

}  // namespace constant
