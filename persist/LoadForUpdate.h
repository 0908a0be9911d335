#pragma once
// Loading a stored text file that is about to be changed and saved again.

#include <cstdint>
#include <set>

#include "persist/TextContext.h"

namespace persist {

enum class Stored {
    // No file, or an empty one: the context is empty and a save starts the
    // file.
    NONE,
    // The file gave at least one object of the class.
    LOADED,
    // The file holds bytes but no object of the class came out of it: a save
    // would replace whatever it holds. The context is empty.
    UNREADABLE,
};

// Loads path from disk (a missing file is not recorded as a missing asset)
// into context and fills ids with the object ids of className. A caller
// never saves over a file that came back UNREADABLE.
Stored loadForUpdate(TextContext& context, const char* path, const char* className, std::set<std::uint32_t>& ids);

}  // namespace persist
