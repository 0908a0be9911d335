#include "vc/flow/Settings.h"

#include <algorithm>

#include "core/UserDataPath.h"
#include "persist/TextContext.h"

namespace dwek::vc {

namespace {

const char* const CLASS_NAME = "dwek::vc::Settings";
const char* const FILE_NAME = "settings.txt";

}  // namespace

const int Settings::SLIDER_DEFAULTS[SLIDERS] = {0, 5, 5, 9, 4, 0};
const char* const Settings::SLIDER_KEYS[SLIDERS] = {"R_BRIGHTNESS", "R_SFX",   "R_AMBIENCE",
                                                    "R_MUSIC",      "R_MOUSE", "R_DOWNSAMPLE"};

Settings::Settings() {
    std::copy(SLIDER_DEFAULTS, SLIDER_DEFAULTS + SLIDERS, mySliders);
    char path[core::MAX_PATH_LENGTH];
    core::userDataPath(path, FILE_NAME);
    readFrom(path);
}

Settings::~Settings() {
    char path[core::MAX_PATH_LENGTH];
    core::userDataPath(path, FILE_NAME);
    // A failed save keeps the old file and is logged by the store.
    writeTo(path);
}

void Settings::readFrom(const char* path) {
    persist::TextContext context;
    // Before the archive is mounted the current file system is the disk.
    context.load(path, false, false);
    myFlags = static_cast<std::uint32_t>(
        context.getInt(CLASS_NAME, myId, "myFlags", static_cast<std::int32_t>(DEFAULT_FLAGS)));
    for (int i = 0; i < SLIDERS; ++i) {
        // The menu only makes 0-9, and readers divide by these values.
        const int value = context.getInt(CLASS_NAME, myId, SLIDER_KEYS[i], SLIDER_DEFAULTS[i]);
        mySliders[i] = std::clamp(value, 0, SLIDER_MAX);
    }
}

bool Settings::writeTo(const char* path) const {
    // With no-save set the file is left alone: an empty store would wipe
    // the player's options.
    if (myNoSave || path == nullptr || path[0] == '\0') {
        return false;
    }
    persist::TextContext context;
    context.setInt(CLASS_NAME, myId, "myFlags", static_cast<std::int32_t>(myFlags));
    for (int i = 0; i < SLIDERS; ++i) {
        context.setInt(CLASS_NAME, myId, SLIDER_KEYS[i], mySliders[i]);
    }
    return context.save(path);
}

}  // namespace dwek::vc
