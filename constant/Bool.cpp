/*
 * A boolean tunable's visiting, hashing, comparison and logging; reading and writing are in
 * Persist.cpp.
 */
#include "constant/Bool.h"

#include "constant/IVisitor.h"
#include "core/Log.h"
#include "core/Md5.h"

namespace constant {

void Bool::accept(IVisitor& visitor) {
    visitor.visit(*this);
}

// As the default is hashed too, changing only the compiled-in default still changes the input to
// the digest.
void Bool::hash(core::Md5& md5) const {
    md5.update(&myValue, sizeof myValue);
    md5.update(&myDefault, sizeof myDefault);
}

bool Bool::isDefault() const {
    return myValue == myDefault;
}

void Bool::_logDeviationsFromDefault() const {
    if (isDefault()) {
        return;
    }
    core::String text;
    text.format("%s/%s = %s", fileKey().text(), name().text(), myValue ? "true" : "false");
    core::logMessage("%s(): %s", "constant::Bool::_logDeviationsFromDefault", text.text());
}

}  // namespace constant
