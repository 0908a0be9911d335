#pragma once

namespace qaf::factory {

// Mounts the archive as the current file system, trying version 1, then
// version 0. False (logged) when neither reads it.
bool create(const char* archivePath = "dwek_demo.qaf");

}  // namespace qaf::factory
