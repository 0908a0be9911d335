/*
 * A tunable holding one 32-bit unsigned number, with the default kept beside it for comparison and
 * as the fallback when reading.
 */
#pragma once

#include "constant/Type.h"

#include <cstdint>

namespace constant {

class UnsignedInt : public Type {
public:
    // sourceFile defaults to the file the declaration is in.
    UnsignedInt(const char* name, const char* unit, std::uint32_t value, const char* description = WHAT_IT_SAYS,
                const char* sourceFile = __builtin_FILE())
        : Type(sourceFile, name, unit, description), myValue(value), myDefault(value) {}

    void read(persist::IContext& context) override;
    void write(persist::IContext& context) const override;
    void accept(IVisitor& visitor) override;
    void hash(core::Md5& md5) const override;
    bool isDefault() const override;
    void _logDeviationsFromDefault() const override;

    // Gives access to the live member without a copy, so a later read() shows through a reference
    // already held.
    const std::uint32_t& value() const { return myValue; }

    std::uint32_t myValue;
    std::uint32_t myDefault;
};

}  // namespace constant
