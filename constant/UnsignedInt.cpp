/*
 * An unsigned tunable's visiting, hashing, comparison and logging, done on its value and default.
 */
#include "constant/UnsignedInt.h"

#include "constant/IVisitor.h"
#include "core/Log.h"
#include "core/Md5.h"

namespace constant {

void UnsignedInt::accept(IVisitor& visitor) {
    visitor.visit(*this);
}

// Feeds the raw bytes in memory order, four for the value and four for the default, so the digest
// depends on the platform's byte order.
void UnsignedInt::hash(core::Md5& md5) const {
    md5.update(&myValue, sizeof myValue);
    md5.update(&myDefault, sizeof myDefault);
}

bool UnsignedInt::isDefault() const {
    return myValue == myDefault;
}

void UnsignedInt::_logDeviationsFromDefault() const {
    if (isDefault()) {
        return;
    }
    core::String text;
    text.format("%s/%s = %u", fileKey().text(), name().text(), myValue);
    core::logMessage("%s(): %s", "constant::UnsignedInt::_logDeviationsFromDefault", text.text());
}

}  // namespace constant
