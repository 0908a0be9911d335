/*
 * Replays one scripted frame per call, turning differences between key lists into key events.
 */
#include "platform/win/ScriptedInput.h"

#include <algorithm>

#include "platform/win/Cursor.h"
#include "platform/win/Input.h"

namespace platform {

bool ScriptedInput::apply() {
    if (myNext >= myFrames.size()) {
        return false;
    }
    const Frame& f = myFrames[myNext++];
    const auto has = [](const std::vector<int>& keys, int vk) {
        return std::find(keys.begin(), keys.end(), vk) != keys.end();
    };
    // Releases come before presses, both judged against the previous frame's list, so myDown is
    // replaced only afterwards.
    for (int vk : myDown) {
        if (!has(f.myKeysDown, vk)) {
            keyEvent(vk, false);
        }
    }
    for (int vk : f.myKeysDown) {
        if (!has(myDown, vk)) {
            keyEvent(vk, true);
        }
    }
    for (int vk : f.myKeysTapped) {
        // A tap leaves the key up but latched for the next query; a held key is skipped, since the
        // tap would release it.
        if (!has(f.myKeysDown, vk)) {
            keyEvent(vk, true);
            keyEvent(vk, false);
        }
    }
    myDown = f.myKeysDown;
    moveVirtualCursor(f.myCursor.x, f.myCursor.y);
    return true;
}

}  // namespace platform
