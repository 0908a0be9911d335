#pragma once

#include <cstdint>

namespace persist {
class IContext;
}

namespace dwek::model {

// Cell class of each open-neighbour mask: 0 none, 1 turned door (corridor
// along x), 2 breach site, 3 sentry site.
constexpr uint8_t CLASS_NONE = 0;
constexpr uint8_t CLASS_TURNED_DOOR = 1;
constexpr uint8_t CLASS_BREACH = 2;
constexpr uint8_t CLASS_SENTRY = 3;

extern uint8_t FLAGS256_CLASSES[256];

// Reads "flaginfo.txt" through the current file system, recording it as
// missing when absent; entries the file does not define are 0.
bool loadFlagInfo();
// The same from another path, from disk when useDisk is set (tools, tests).
bool loadFlagInfo(const char* path, bool useDisk);
// Fills the table from a loaded store.
void readFlagInfo(persist::IContext& context);

}  // namespace dwek::model
