#pragma once
// The HUD's memory of one mission: the time-stamped lines the event
// presentation appends (they blink while new, fade out and leave after
// STALE_AGE seconds), the record of the last objective announcement, the
// player's name line and the two distances the status block showed last.

#include <cstdint>
#include <memory>
#include <vector>

#include "constant/Float.h"
#include "core/String.h"

namespace dwek::model {
class Core;
}

namespace dwek::vc {

class Gui;

class MissionLog {
public:
    static constant::Float STALE_AGE;
    // A fraction of the lifetime: an entry blinks while 1 - age / STALE_AGE
    // exceeds it.
    static constant::Float BLINK_CUTOFF;
    // Blink phases per second.
    static constant::Float BLINK_FPS;

    static constexpr std::uint32_t BLINK_COLOUR = 0xFF3FBFFFu;
    static constexpr std::uint32_t FADE_RGB = 0x000080FFu;

    struct Entry {
        // "m:ss>message", the minutes wrapping at 60.
        Entry(float now, const char* message);

        float myTime;
        core::String myText;
    };

    MissionLog() = default;
    MissionLog(const MissionLog&) = delete;
    MissionLog& operator=(const MissionLog&) = delete;

    // A new line at the end.
    void add(float now, const char* message);
    // Deletes every entry; the other fields stay.
    void clear();
    // Drops the entries that reached STALE_AGE, then writes the rest with
    // the newest at the bottom left. Called once per HUD update, so nothing
    // expires while the HUD is not updated (pause, result screen).
    void updateAndRender(float now, Gui& gui);

    // Oldest first.
    std::vector<std::unique_ptr<Entry>> myEntries;
    float myAnnounceTime = 0.0f;
    // The core the local hero finished at myAnnounceTime; null for the
    // mission-start announcement.
    const model::Core* myAnnouncedCore = nullptr;
    char myName[256] = {};
    float myLastTargetDistance = 0.0f;
    float myLastAirlockDistance = 0.0f;
};

}  // namespace dwek::vc
