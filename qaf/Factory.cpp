/*
 * Mounts an archive by letting each version's loader try it in turn, stopping at the first that
 * succeeds.
 */
#include "qaf/Factory.h"

#include "core/Log.h"
#include "core/String.h"
#include "qaf/v0/FileSystemImpl.h"
#include "qaf/v1/FileSystemImpl.h"

namespace qaf::factory {

bool create(const char* archivePath) {
    // Each attempt releases the current file system first, so a failure of both leaves none
    // mounted.
    if (v1::FileSystemImpl::create(archivePath) || v0::FileSystemImpl::create(archivePath)) {
        return true;
    }
    core::logMessage("%s(): %s", "qaf::factory::create",
                     core::String().format("unknown version %s", archivePath).text());
    return false;
}

}  // namespace qaf::factory
