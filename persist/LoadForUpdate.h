#pragma once
// Loading a stored text file that is about to be changed and saved again.

#include <cstdint>
#include <set>
#include <string>

#include "persist/TextContext.h"

namespace persist {

enum class Stored {
    // No file, or an empty one: the context is empty and a save starts the
    // file.
    NONE,
    // The file gave at least one object of the class, and all of it loaded
    // cleanly.
    LOADED,
    // The file gave objects of the class, but some of its text could not be
    // read (a cut, damaged or unreadable line): the context holds what was
    // read, and a save would drop the rest. The caller keeps a copy of the
    // file before it saves.
    DAMAGED,
    // The file holds bytes but no object of the class came out of it: a save
    // would replace whatever it holds. The context is empty.
    UNREADABLE,
};

// Loads path from disk (a missing file is not recorded as a missing asset)
// into context and fills ids with the object ids of className. A caller
// never saves over a file that came back UNREADABLE or DAMAGED without
// keeping it aside first.
Stored loadForUpdate(TextContext& context, const char* path, const char* className, std::set<std::uint32_t>& ids);

// How keepAside keeps the stored file.
enum class Aside {
    // Renamed to the first free name of path + ".unreadable", ".unreadable1",
    // ... ".unreadable99": the file is gone from path.
    MOVE_NUMBERED,
    // Copied byte for byte to the first free such name: path is unchanged.
    COPY_NUMBERED,
    // Renamed to path + ".unreadable", replacing an older copy there.
    MOVE_REPLACING,
};

// Keeps the file at path beside it. Returns the name it is kept under, or an
// empty text (with the reason in error) when it could not be kept.
std::string keepAside(const char* path, Aside how, std::string& error);

}  // namespace persist
