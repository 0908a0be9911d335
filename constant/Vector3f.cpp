/*
 * Passes a three-float constant to visitors and MD5 digests, and logs it when it differs from its
 * default.
 */
#include "constant/Vector3f.h"

#include "constant/IVisitor.h"
#include "core/Log.h"
#include "core/Md5.h"

namespace constant {

void Vector3f::accept(IVisitor& visitor) {
    visitor.visit(*this);
}

void Vector3f::hash(core::Md5& md5) const {
    // Raw bytes are hashed, so 0.0f and -0.0f give different digests although isDefault() calls
    // them equal.
    md5.update(&myValue, sizeof myValue);
    md5.update(&myDefault, sizeof myDefault);
}

bool Vector3f::isDefault() const {
    // Exact comparison without tolerance; a NaN component makes the result false.
    return myValue.x == myDefault.x && myValue.y == myDefault.y && myValue.z == myDefault.z;
}

void Vector3f::_logDeviationsFromDefault() const {
    if (isDefault()) {
        return;
    }
    core::String text;
    text.format("%s/%s = %f, %f, %f", fileKey().text(), name().text(), static_cast<double>(myValue.x),
                static_cast<double>(myValue.y), static_cast<double>(myValue.z));
    core::logMessage("%s(): %s", "constant::Vector3f::_logDeviationsFromDefault", text.text());
}

}  // namespace constant
