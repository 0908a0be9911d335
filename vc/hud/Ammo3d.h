#pragma once
// The ammunition display on top of the weapon: glyph quads in the weapon's
// frame, drawn in the helmet pass. The magazine capacity nearest the eye,
// a dashed separator, then one line per weapon class carried, each in its
// class colour; the class in use flashes after a shot, and an install's
// added rounds show while it is announced.

#include <cstdint>

#include "constant/Float.h"
#include "constant/Vector3f.h"
#include "core/PitchYaw.h"
#include "core/Vec3f.h"
#include "vc/hud/WorldText.h"

namespace dwek::model {
class Hero;
}

namespace dwek::vc {

class FontFixed;

namespace ammo3d {

// By weapon class.
extern const std::uint32_t CLASS_COLOURS[4];

extern constant::Float CHAR_ASPECT;
extern constant::Float CHAR_SPACING;
extern constant::Float DISPLAY_PITCH;
extern constant::Float FLASH_TIME;
extern constant::Vector3f OFFSET;

// Adds the counter's glyph quads for the weapon at weaponPosition turned by
// orientation. A hero without a Character adds nothing.
void render(const model::Hero& hero, const core::Vec3f& weaponPosition, float now, FontFixed& font,
            const core::PitchYaw& orientation, worldtext::GlyphBatch& batch);
// Offset that centres a line of text across the display.
core::Vec3f _centre(const char* text, const core::PitchYaw& orientation);
std::uint32_t _digitColour(const model::Hero& hero, std::uint32_t weaponClass, float now);

}  // namespace ammo3d
}  // namespace dwek::vc
