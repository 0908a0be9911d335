#pragma once
// The effect slots the music, announcer and footsteps use, and the two
// distance rules of the event sounds.

#include <cstdint>

namespace dwek::vc {

namespace slot {
constexpr std::uint32_t HERO_STEP_FIRST = 31;
constexpr std::uint32_t HERO_STEP_COUNT = 4;
constexpr std::uint32_t KLAXON = 41;
constexpr std::uint32_t ANNIX_WARNING = 42;
constexpr std::uint32_t ANNIX_EIGHTY = 43;
constexpr std::uint32_t ANNIX_SIXTY = 44;
constexpr std::uint32_t ANNIX_FORTY = 45;
constexpr std::uint32_t ANNIX_TWENTY = 46;
constexpr std::uint32_t ANNIX_COUNTDOWN = 47;
constexpr std::uint32_t REACTOR = 48;
}  // namespace slot

// Near sounds fade out over 48 units, far sounds over 96.
inline float nearVolume(float distance, float sfx) {
    return (1.0f - distance / 48.0f) * sfx;
}
inline float farVolume(float distance, float sfx) {
    return (1.0f - distance / 96.0f) * sfx;
}

}  // namespace dwek::vc
