#pragma once
// Scripted keyboard and mouse for tests and unattended runs: per frame the
// keys that are down, the keys tapped (pressed and released within the
// frame) and the cursor's screen position. apply() moves the layer's key
// table and virtual cursor as real input would.

#include <cstddef>
#include <vector>

#include "platform/win/WinTypes.h"

namespace platform {

class ScriptedInput {
public:
    struct Frame {
        std::vector<int> myKeysDown;
        std::vector<int> myKeysTapped;
        POINT myCursor;
    };

    void add(const Frame& frame) { myFrames.push_back(frame); }
    // Applies the next frame: keys that went down or up since the previous
    // frame change, taps press and release, the cursor moves. False when
    // the script has ended (nothing changes then).
    bool apply();
    std::size_t framesApplied() const { return myNext; }

private:
    std::vector<Frame> myFrames;
    std::vector<int> myDown;
    std::size_t myNext = 0;
};

}  // namespace platform
