/*
 * Fills the 256-entry table that turns a cell's open-neighbour mask into its class, from a text
 * store that numbers its objects from 1.
 */
#include "model/CellClasses.h"

#include "core/Log.h"
#include "persist/TextContext.h"

namespace dwek::model {

uint8_t FLAGS256_CLASSES[256] = {};

void readFlagInfo(persist::IContext& context) {
    for (uint32_t i = 1; i <= 256; ++i) {
        // Object ids run from 1 to 256 but masks from 0 to 255, so object 256 sets the class of
        // mask 255.
        FLAGS256_CLASSES[i - 1] = static_cast<uint8_t>(context.getInt("Flags256Info", i, "myEntity", 0) & 0xFF);
    }
}

bool loadFlagInfo(const char* path, bool useDisk) {
    persist::TextContext context;
    const bool loaded = context.load(path, useDisk, true);
    // A missing file leaves every entry 0, as does a file that defines none.
    readFlagInfo(context);
    if (!loaded) {
        core::logMessage("ERROR: %s(): could not read %s", "dwek::model::loadFlagInfo", path);
    }
    return loaded;
}

bool loadFlagInfo() {
    return loadFlagInfo("flaginfo.txt", false);
}

}  // namespace dwek::model
