/*
 * A float tunable's visiting, hashing, comparison and logging, all working on the value and
 * default pair.
 */
#include "constant/Float.h"

#include "constant/IVisitor.h"
#include "core/Log.h"
#include "core/Md5.h"

namespace constant {

void Float::accept(IVisitor& visitor) {
    visitor.visit(*this);
}

void Float::hash(core::Md5& md5) const {
    md5.update(&myValue, sizeof myValue);
    md5.update(&myDefault, sizeof myDefault);
}

// An exact comparison with no tolerance: a value that differs in its last bit counts as a
// deviation.
bool Float::isDefault() const {
    return myValue == myDefault;
}

void Float::_logDeviationsFromDefault() const {
    if (isDefault()) {
        return;
    }
    core::String text;
    text.format("%s/%s = %f", fileKey().text(), name().text(), static_cast<double>(myValue));
    core::logMessage("%s(): %s", "constant::Float::_logDeviationsFromDefault", text.text());
}

}  // namespace constant
