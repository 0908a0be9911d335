/*
 * Builds the glyph quads of an ammunition counter that stands in world space at the weapon. The
 * render function sets up one character's corners and the step to the next, then places line after
 * line along a tilted plane, asking _centre for the sideways shift and _digitColour for the colour
 * of a plain count. The quads go into the caller's batch and no layout is kept between calls.
 */
#include "vc/hud/Ammo3d.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/BlinkFrame.h"
#include "model/Character.h"
#include "model/Hero.h"
#include "model/Weapon.h"
#include "vc/hud/Util.h"

namespace dwek::vc::ammo3d {

// ARGB, indexed by the same class number as Character::myAmmo.
const std::uint32_t CLASS_COLOURS[4] = {0xFFFF8202u, 0xFFF72755u, 0xFF01B9E4u, 0xFF6CD54Au};

constant::Float CHAR_ASPECT("CHAR_ASPECT", constant::unit::METERS, 0.105f);
// Smaller than the glyph quad's side of 0.105, so neighbouring quads overlap.
constant::Float CHAR_SPACING("CHAR_SPACING", constant::unit::METERS, 0.03f);
constant::Float DISPLAY_PITCH("DISPLAY_PITCH", constant::unit::RADIANS, -0.75f);
constant::Float FLASH_TIME("FLASH_TIME", constant::unit::SECONDS, 0.25f);
constant::Vector3f OFFSET("OFFSET", constant::unit::METERS, {0.0f, 1.0f, 0.34f});

namespace {

constexpr std::uint32_t WHITE = 0xFFFFFFFFu;
constexpr std::uint32_t LOW_AMMO_RED = 0xFFFF0000u;
constexpr std::uint32_t FLASH = 0xFF3FAFFFu;
constexpr std::uint32_t LOW_AMMO = 250;

std::uint32_t locChannel(std::uint32_t argb, int shift) {
    return (argb >> shift) & 0xFFu;
}

std::uint32_t locAmmoTotal(const model::Character& character) {
    std::uint32_t total = 0;
    for (std::uint32_t count : character.myAmmo) {
        total += count;
    }
    return total;
}

// One line with the same colour for both of its pair.
void locLine(const worldtext::TextFrame& frame, const char* text, const core::Vec3f& at, std::uint32_t argb,
             const FontFixed& font, worldtext::GlyphBatch& batch) {
    const std::uint32_t colours[2] = {argb, argb};
    worldtext::renderLine(frame.corners, frame.advance, text, at, colours, font, batch);
}

}  // namespace

core::Vec3f _centre(const char* text, const core::PitchYaw& orientation) {
    const std::size_t n = text ? std::strlen(text) : 0;
    // n characters span n - 1 steps plus one full quad: four give 3 * 0.03 + 0.105 = 0.195 m, so
    // the line is shifted by -0.0975 m. Null or empty text counts as one quad.
    const float width = static_cast<float>(n > 0 ? n - 1 : 0) * CHAR_SPACING.myValue + CHAR_ASPECT.myValue;
    return core::PitchYaw{0.0f, orientation.yaw}.transform({-width / 2.0f, 0.0f, 0.0f});
}

std::uint32_t _digitColour(const model::Hero& hero, std::uint32_t weaponClass, float now) {
    const model::Character* character = hero.myCharacter;
    if (!character || weaponClass >= model::WEAPON_CLASSES) {
        return WHITE;
    }
    // The total over all classes decides, so a low magazine turns the line of a full class red
    // too, ahead of class colour and flash.
    if (locAmmoTotal(*character) < LOW_AMMO && core::blinkFrame(2, now, 8.0f) == 0) {
        return LOW_AMMO_RED;
    }
    const std::uint32_t colour = CLASS_COLOURS[weaponClass];
    if (weaponClass != hero.weaponClass()) {
        return colour;
    }
    // Blends from FLASH at the shot to the class colour after FLASH_TIME. For 0xFFFF8202, 0.125 s
    // after a shot, f is 0.5 and red becomes 255 * 0.5 + 63 * 0.5 = 159.
    const float since = (now - hero.myLastFireTime) / FLASH_TIME.myValue;
    const float f = since < 1.0f ? since : 1.0f;
    std::uint32_t argb = 0;
    for (int shift : {24, 16, 8, 0}) {
        const float c = static_cast<float>(locChannel(colour, shift)) * f +
                        static_cast<float>(locChannel(FLASH, shift)) * (1.0f - f);
        // Adding a half makes the cast round; the clamp covers a shot time ahead of now, where f
        // is negative.
        argb |= static_cast<std::uint32_t>(std::clamp(c + 0.5f, 0.0f, 255.0f)) << shift;
    }
    return argb;
}

void render(const model::Hero& hero, const core::Vec3f& weaponPosition, float now, FontFixed& font,
            const core::PitchYaw& orientation, worldtext::GlyphBatch& batch) {
    const model::Character* character = hero.myCharacter;
    if (!character) {
        return;
    }
    const float a = CHAR_ASPECT.myValue;
    const core::PitchYaw display{orientation.pitch + DISPLAY_PITCH.myValue, orientation.yaw};
    worldtext::TextFrame frame{{0.0f, 0.0f, 0.0f},
                               {display.transform({0.0f, -a, 0.0f}), display.transform({0.0f, 0.0f, 0.0f}),
                                display.transform({a, 0.0f, 0.0f}), display.transform({a, -a, 0.0f})},
                               display.transform({CHAR_SPACING.myValue, 0.0f, 0.0f})};
    // Corner 0 lies one glyph height below the frame's origin, so subtracting a part of it climbs
    // the tilted plane.
    const core::Vec3f down = frame.corners[0];
    const core::Vec3f origin = weaponPosition + orientation.transform(OFFSET.myValue);

    char text[32];
    std::snprintf(text, sizeof text, "%04u", character->ammoCapacity());
    locLine(frame, text, origin + _centre(text, orientation), WHITE, font, batch);
    locLine(frame, "----", origin + _centre("----", orientation) - down * 0.25f, WHITE, font, batch);

    const bool announcing = now < hero.myInstallTime + ANNOUNCE_INSTALLATION_TIME.myValue;
    core::Vec3f cursor = origin;
    for (std::uint32_t weaponClass = model::T_LIGHT; weaponClass < model::WEAPON_CLASSES; ++weaponClass) {
        const std::uint32_t count = character->myAmmo[weaponClass];
        // The light class keeps its line at zero rounds. Other empty classes are skipped before
        // the cursor moves, which leaves no gap.
        if (weaponClass != model::T_LIGHT && count == 0) {
            continue;
        }
        cursor = cursor - down * 0.5f;
        std::uint32_t argb;
        if (hero.myInstallAmmo != 0 && weaponClass == hero.myInstallAmmoClass && announcing) {
            std::snprintf(text, sizeof text, "%04u+%u", count, hero.myInstallAmmo);
            argb = core::blinkFrame(2, now, 8.0f) == 1 ? CLASS_COLOURS[weaponClass] : WHITE;
        } else {
            std::snprintf(text, sizeof text, "%04u", count);
            argb = _digitColour(hero, weaponClass, now);
        }
        locLine(frame, text, cursor + _centre(text, orientation), argb, font, batch);
    }
}

}  // namespace dwek::vc::ammo3d
