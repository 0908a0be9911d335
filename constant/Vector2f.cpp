/*
 * A two-component tunable's visiting, hashing, comparison and logging.
 */
#include "constant/Vector2f.h"

#include "constant/IVisitor.h"
#include "core/Log.h"
#include "core/Md5.h"

namespace constant {

void Vector2f::accept(IVisitor& visitor) {
    visitor.visit(*this);
}

void Vector2f::hash(core::Md5& md5) const {
    md5.update(&myValue, sizeof myValue);
    md5.update(&myDefault, sizeof myDefault);
}

// One differing component is enough to make it a deviation. Since 0.0 equals -0.0 here but their
// bytes differ, two values can compare equal and still hash differently.
bool Vector2f::isDefault() const {
    return myValue.x == myDefault.x && myValue.y == myDefault.y;
}

void Vector2f::_logDeviationsFromDefault() const {
    if (isDefault()) {
        return;
    }
    core::String text;
    text.format("%s/%s = %f, %f", fileKey().text(), name().text(), static_cast<double>(myValue.x),
                static_cast<double>(myValue.y));
    core::logMessage("%s(): %s", "constant::Vector2f::_logDeviationsFromDefault", text.text());
}

}  // namespace constant
