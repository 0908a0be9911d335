#pragma once
// The text layer of the mission HUD, written through the GUI once per
// controller update: the battery and ammunition readouts, the interaction
// hint, the status block at the top (header, name, mission line, coolant,
// objective, countdown, download progress or distance to the next target),
// the motion readout, the mission log and the upgrade banner. The helmet
// lamp's strength and flickering colour live here too: the battery readout
// and the scene's spotlight share them.

#include <cstdint>

#include "constant/Bool.h"
#include "constant/Float.h"
#include "constant/Vector2f.h"
#include "core/Vec2f.h"
#include "core/Vec4f.h"

namespace dwek::model {
class Hero;
class State;
}  // namespace dwek::model

namespace dwek::vc {

class Gui;
class MissionLog;

class HudText {
public:
    static constexpr std::uint32_t BLUE = 0xFF3FAFFFu;
    static constexpr std::uint32_t WHITE = 0xFFFFFFFFu;
    static constexpr std::uint32_t RED = 0xFFFF0000u;
    // The lower status line against the distance shown before.
    static constexpr std::uint32_t NEARER = 0xFFFF7F7Fu;
    static constexpr std::uint32_t FARTHER = 0xFF7F7FFFu;
    // Below this many rounds in all the ammunition readout blinks red.
    static constexpr std::uint32_t LOW_AMMO = 250;
    // Beasts this near or nearer show in the motion readout.
    static constexpr float MOTION_RANGE = 80.0f;
    // World units to metres in the distance readouts.
    static constexpr float METRES = 0.125f;

    static constant::Float LAMP_RED_TIME;
    static constant::Float LAMP_BASE;
    static constant::Float LAMP_FLICKER_RANGE;
    static constant::Float AMMO_FLASH_TIME;
    static constant::Float TEXT_SCALE;
    static constant::Bool MAX_BATTERY;
    static constant::Vector2f BATTERY_DISPLAY;
    static constant::Vector2f AMMO_DISPLAY;
    static constant::Vector2f MOTION_DISPLAY;

    // The whole layer for the local hero. A hero without a Character gets
    // only the mission log (and one log line until he has one again).
    static void render(MissionLog& log, const model::State& state, const model::Hero& hero, Gui& gui);

    // 0 (empty battery) to 1 (full lamp), eased with a smootherstep.
    static float lampFactor(const model::Hero& hero);
    // (f, f * lamp factor, f * lamp factor, 1) with a flicker f drawn from
    // the presentation generator: one draw per call.
    static core::Vec4f lampColour(const model::Hero& hero);

    // What right-clicking the looked-at panel or console would do.
    static void drawHints(const model::State& state, const model::Hero& hero, const core::Vec2f& position, Gui& gui);
    // The status block; lower is the place of its lowest line. Returns the
    // place of the line after it. Rewrites the log's remembered distances.
    static core::Vec2f drawStatus(MissionLog& log, const model::State& state, const model::Hero& hero,
                                  const core::Vec2f& lower, Gui& gui);
    // The nearest beast's distance, pulsing with the heartbeat.
    static void drawMotion(const model::Hero& hero, const core::Vec2f& position, float now, Gui& gui);
    // While the hero's install bit lies in [lowBit, highBit]: the upgrade's
    // name at the target, flying to the icon in the last second. False when
    // the bit lies outside.
    static bool drawUpgradeBanner(const model::State& state, const model::Hero& hero, int highBit, int lowBit,
                                  const core::Vec2f* iconPixelPosition, const core::Vec2f* target, Gui& gui);

    static std::uint32_t _ammoColour(const model::Hero& hero, float now);
    // A display position in factors of the half height, in GUI units.
    static core::Vec2f _toScreen(const core::Vec2f& factor);
};

}  // namespace dwek::vc
