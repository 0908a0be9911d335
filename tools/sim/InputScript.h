#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace dwek::sim {

// Scripted hero input: from tick T on, these input bits and this look
// direction, until the next entry.
//
//   # comment
//   TICK BITS [PITCH YAW]
//
// BITS is a number (decimal or 0x hexadecimal) or names joined by '+':
// forward, back, left, right, fire, use, infra (or "none"). PITCH and YAW
// are radians; without them the previous direction stays. Ticks must not go
// backwards.
class InputScript {
public:
    struct Entry {
        uint32_t myTick = 0;
        uint16_t myBits = 0;
        bool myHasLook = false;
        float myPitch = 0.0f;
        float myYaw = 0.0f;
    };

    std::vector<Entry> myEntries;

    // False with a message naming the line on malformed text.
    bool parse(const std::string& text, std::string& error);
    bool load(const char* path, std::string& error);

    // The input for the tick (ticks count from 1).
    void inputAt(uint32_t tick, uint16_t& bits, float& pitch, float& yaw) const;
};

}  // namespace dwek::sim
