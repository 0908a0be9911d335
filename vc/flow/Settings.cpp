#include "vc/flow/Settings.h"

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>

#include "core/Log.h"
#include "core/UserDataPath.h"
#include "persist/LoadForUpdate.h"
#include "persist/TextContext.h"
#include "platform/os/Files.h"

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
    const bool loaded = context.load(path, false, false);
    // A file that is there but did not load cleanly is kept aside for the
    // player before the defaults are written over it at exit.
    bool clean = loaded && !context.damaged();
    std::set<std::uint32_t> ids;
    context.getAllKeys(CLASS_NAME, ids);
    clean = clean && ids.count(myId) != 0;

    const auto read = [&](const char* key, std::int64_t low, std::int64_t high, std::int64_t def) {
        const char* text = context.getString(CLASS_NAME, myId, key, nullptr);
        if (text == nullptr) {
            return def;  // a missing key is not damage: older files lack some
        }
        std::int64_t value = 0;
        if (!parseSaturated(text, value)) {
            clean = false;
            return def;
        }
        return std::clamp(value, low, high);
    };
    // The flags are written as a signed 32-bit number; a hand-written
    // unsigned one means the same bits.
    myFlags = static_cast<std::uint32_t>(read("myFlags", INT32_MIN, UINT32_MAX, DEFAULT_FLAGS));
    for (int i = 0; i < SLIDERS; ++i) {
        // The menu only makes 0-9, and readers divide by these values.
        mySliders[i] = static_cast<int>(read(SLIDER_KEYS[i], 0, SLIDER_MAX, SLIDER_DEFAULTS[i]));
    }
    std::int64_t mtime = 0;
    std::uint64_t size = 0;
    if (clean || path == nullptr || path[0] == '\0' || !platform::fileStat(path, mtime, size)) {
        return;
    }
    if (size == 0) {
        // Nothing to keep: an older copy kept aside is worth more.
        core::logMessage("ERROR: %s(): %s is empty; the options take their defaults", "dwek::vc::Settings::readFrom",
                         path);
        return;
    }
    std::string error;
    const std::string aside = persist::keepAside(path, persist::Aside::MOVE_REPLACING, error);
    if (aside.empty()) {
        core::logMessage(
            "ERROR: %s(): %s does not load cleanly and could not be kept aside (%s); "
            "options it did not give take their defaults",
            "dwek::vc::Settings::readFrom", path, error.c_str());
    } else {
        core::logMessage(
            "ERROR: %s(): %s does not load cleanly; kept as %s, "
            "options it did not give take their defaults",
            "dwek::vc::Settings::readFrom", path, aside.c_str());
    }
}

bool Settings::parseSaturated(const char* text, std::int64_t& out) {
    const char* p = text;
    const bool negative = *p == '-';
    if (negative || *p == '+') {
        ++p;
    }
    if (*p < '0' || *p > '9') {
        return false;
    }
    std::int64_t value = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        const int digit = *p - '0';
        // Past the 64-bit range the value stays at its end.
        if (value > (INT64_MAX - digit) / 10) {
            value = INT64_MAX;
        } else if (value != INT64_MAX) {
            value = value * 10 + digit;
        }
    }
    if (*p != '\0') {
        return false;
    }
    out = negative ? -value : value;
    return true;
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
