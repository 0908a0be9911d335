#pragma once
// Turns cursor motion into pitch and yaw, re-centring the cursor on the
// nearest monitor after every read.

#include "core/PitchYaw.h"

#include <cstdint>

namespace core {

class MouseLook {
public:
    static constexpr float TWO_PI = 6.2831855f;
    static constexpr float PITCH_LIMIT = 1.5393804f;  // 0.49 pi

    // First call: reads the cursor and only remembers it. Later calls turn
    // by k = sensitivity * scale per pixel of movement, then re-centre.
    void update(float sensitivity, float scale);
    // Moves the cursor to the centre of the monitor nearest the device
    // window (the primary display when that cannot be asked) and records it.
    void recenter();

    // Public so that the owner can reset it and a camera can refer to it.
    PitchYaw myOrientation;
    std::uint32_t myRecenterMode = 0;  // 0: re-centre both axes (the only mode used)
    std::int32_t myLastX = 0;
    std::int32_t myLastY = 0;
    std::int32_t myCursorX = 0;  // cursor read by the latest update
    std::int32_t myCursorY = 0;
    bool myStarted = false;
};

}  // namespace core
