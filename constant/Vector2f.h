/*
 * Couples a named constant of two floats with a second copy of its starting value, so a later
 * change can be told from the default.
 */
#pragma once

#include "constant/Type.h"
#include "core/Vec2f.h"

namespace constant {

class Vector2f : public Type {
public:
    // sourceFile defaults to the file the declaration is in.
    Vector2f(const char* name, const char* unit, core::Vec2f value, const char* description = WHAT_IT_SAYS,
             const char* sourceFile = __builtin_FILE())
        : Type(sourceFile, name, unit, description), myValue(value), myDefault(value) {}

    void read(persist::IContext& context) override;
    void write(persist::IContext& context) const override;
    void accept(IVisitor& visitor) override;
    void hash(core::Md5& md5) const override;
    bool isDefault() const override;
    void _logDeviationsFromDefault() const override;

    const core::Vec2f& value() const { return myValue; }

    core::Vec2f myValue;
    // Starts equal to myValue. Both members are public, so outside code can change either one.
    core::Vec2f myDefault;
};

}  // namespace constant
