#pragma once
// The 73 numbered effect slots and their sample names, and the two distance
// rules of the event sounds.

#include <cstdint>

namespace dwek::vc {

namespace slot {
constexpr std::uint32_t COUNT = 73;
constexpr std::uint32_t DANGER_CLOSE = 0;
constexpr std::uint32_t AMBIENCE_FIRST = 1;
constexpr std::uint32_t AMBIENCE_COUNT = 7;
constexpr std::uint32_t STING_FIRST = 8;
constexpr std::uint32_t STING_COUNT = 4;
constexpr std::uint32_t WEAPON_FIRST = 12;
constexpr std::uint32_t BEAST_PAIN_FIRST = 16;
constexpr std::uint32_t BEAST_PAIN_COUNT = 7;
constexpr std::uint32_t BEAST_STEP_FIRST = 23;
constexpr std::uint32_t BEAST_STEP_COUNT = 8;
constexpr std::uint32_t HERO_STEP_FIRST = 31;
constexpr std::uint32_t HERO_STEP_COUNT = 4;
constexpr std::uint32_t GIB_FIRST = 35;
constexpr std::uint32_t GIB_COUNT = 3;
constexpr std::uint32_t SPLAT_FIRST = 38;
constexpr std::uint32_t SPLAT_COUNT = 3;
constexpr std::uint32_t KLAXON = 41;
constexpr std::uint32_t ANNIX_WARNING = 42;
constexpr std::uint32_t ANNIX_EIGHTY = 43;
constexpr std::uint32_t ANNIX_SIXTY = 44;
constexpr std::uint32_t ANNIX_FORTY = 45;
constexpr std::uint32_t ANNIX_TWENTY = 46;
constexpr std::uint32_t ANNIX_COUNTDOWN = 47;
constexpr std::uint32_t REACTOR = 48;
constexpr std::uint32_t CORE_ACCESS = 49;
constexpr std::uint32_t CORE_DISCONNECT = 50;
constexpr std::uint32_t DOWNLOADING = 51;
constexpr std::uint32_t CORE_COMPLETE = 52;
constexpr std::uint32_t DOOR_START = 53;
constexpr std::uint32_t DOOR_CYCLE = 54;
constexpr std::uint32_t DOOR_OPEN = 55;
constexpr std::uint32_t DOOR_CLOSE = 56;
constexpr std::uint32_t DOOR_DAMAGE_FIRST = 57;
constexpr std::uint32_t DOOR_DAMAGE_COUNT = 4;
constexpr std::uint32_t DOOR_BREAK = 61;
constexpr std::uint32_t GUI_SCAN = 62;
constexpr std::uint32_t GUI_LOG = 63;
constexpr std::uint32_t AMMO_WARNING = 64;
constexpr std::uint32_t SENTRY_OBSTRUCTED = 65;
constexpr std::uint32_t SENTRY_SHOT_FIRST = 66;
constexpr std::uint32_t SENTRY_SHOT_COUNT = 3;
constexpr std::uint32_t WORLD_HIT_FIRST = 69;
constexpr std::uint32_t WORLD_HIT_COUNT = 4;

// The sample name of a slot ("sound/" + name + ".wav" is its file); null
// past the last slot.
const char* name(std::uint32_t index);
}  // namespace slot

// Near sounds fade out over 48 units, far sounds over 96.
inline float nearVolume(float distance, float sfx) {
    return (1.0f - distance / 48.0f) * sfx;
}
inline float farVolume(float distance, float sfx) {
    return (1.0f - distance / 96.0f) * sfx;
}

}  // namespace dwek::vc
