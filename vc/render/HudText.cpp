/*
 * Turns a hero's battery charge into a lamp strength and a flickering colour. lampColour draws the
 * flicker and scales green and blue by lampFactor, which eases the charge after capping it by the
 * installed infravision upgrades.
 */
#include "vc/render/HudText.h"

#include <algorithm>

#include "constant/Bool.h"
#include "constant/Float.h"
#include "model/Character.h"
#include "model/Hero.h"
#include "vc/world/PresentationRandom.h"

namespace dwek::vc {

namespace {

constant::Float LAMP_RED_TIME("LAMP_RED_TIME", constant::unit::SECONDS, 60.0f);
constant::Float LAMP_BASE("LAMP_BASE", constant::unit::FACTOR, 3.0f);
constant::Float LAMP_FLICKER_RANGE("LAMP_FLICKER_RANGE", constant::unit::FACTOR, 0.5f);
constant::Bool MAX_BATTERY("MAX_BATTERY", constant::unit::BOOLEAN, false,
                           "enable this to have max battery / full light at all times");

// Infravision upgrades let the lamp burn brighter while infravision is on.
float locInfravisionCap(const model::Hero& hero) {
    const model::Character* character = hero.myCharacter;
    if ((hero.myFlags & model::Hero::FLAG_INFRAVISION) == 0 || character == nullptr ||
        model::Character::MAX_INSTALL.myValue) {
        return 1.0f;
    }
    const uint32_t bits = character->myInstalledBits;
    // The highest bit is tested first, so the best upgrade decides: with bits 27 and 29 both set
    // the cap is 0.75.
    if (bits & (1u << 30)) {
        return 1.0f;
    }
    if (bits & (1u << 29)) {
        return 0.75f;
    }
    if (bits & (1u << 28)) {
        return 0.5f;
    }
    if (bits & (1u << 27)) {
        return 0.25f;
    }
    return 1.0f;
}

}  // namespace

float HudText::lampFactor(const model::Hero& hero) {
    if (MAX_BATTERY.myValue) {
        return 1.0f;
    }
    const float red = LAMP_RED_TIME.myValue;
    // With a red time of 60, a battery of 90 gives 1 and a battery of 30 gives 0.5, but under a
    // cap of 0.25 both give 0.25.
    float c = std::min(hero.myBattery, red * locInfravisionCap(hero)) / red;
    c = std::clamp(c, 0.0f, 1.0f);
    // The ends and the middle keep their value (0.5 stays 0.5), while 0.25 falls to about 0.10.
    return ((6.0f * c - 15.0f) * c + 10.0f) * c * c * c;
}

core::Vec4f HudText::lampColour(const model::Hero& hero) {
    const uint32_t n = locRandom.next();
    // With the defaults f runs from 3 to just under 3.5. Red is not scaled by the lamp factor, so
    // a draining battery turns the light red before it is empty.
    const float f = LAMP_BASE.myValue + static_cast<float>(n % 10000u) * 0.0001f * LAMP_FLICKER_RANGE.myValue;
    const float l = lampFactor(hero);
    return {f, f * l, f * l, 1.0f};
}

}  // namespace dwek::vc
