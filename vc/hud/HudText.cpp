/*
 * Writes the mission's text for each frame: battery and ammunition readouts, hints for what the
 * hero can use, the status block, the motion warning and the banner of a new upgrade. The entry
 * point is render, which reads the clock from the state and hands positions down; drawStatus
 * returns the place below its last line, where drawMotion continues. Text goes out through Gui,
 * whose y grows upwards here. Remembered between frames are the last target and airlock distances,
 * kept in the MissionLog, and a flag that limits an error message. The banner relies on icon
 * positions stored by HudIcons.
 */
#include "vc/hud/HudText.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/BlinkFrame.h"
#include "core/Log.h"
#include "model/BeastBase.h"
#include "model/Breaches.h"
#include "model/Character.h"
#include "model/Core.h"
#include "model/Door.h"
#include "model/Grid.h"
#include "model/Hero.h"
#include "model/State.h"
#include "vc/flow/Gui.h"
#include "vc/hud/HudIcons.h"
#include "vc/hud/MissionLog.h"
#include "vc/hud/Util.h"
#include "vc/world/PresentationRandom.h"

namespace dwek::vc {

// Battery level below which the lamp starts to turn red; lampFactor divides by it.
constant::Float HudText::LAMP_RED_TIME("LAMP_RED_TIME", constant::unit::SECONDS, 60.0f);
constant::Float HudText::LAMP_BASE("LAMP_BASE", constant::unit::FACTOR, 3.0f);
constant::Float HudText::LAMP_FLICKER_RANGE("LAMP_FLICKER_RANGE", constant::unit::FACTOR, 0.5f);
constant::Float HudText::AMMO_FLASH_TIME("AMMO_FLASH_TIME", constant::unit::SECONDS, 0.25f);
constant::Float HudText::TEXT_SCALE("TEXT_SCALE", constant::unit::FACTOR, 0.35f);
constant::Bool HudText::MAX_BATTERY("MAX_BATTERY", constant::unit::BOOLEAN, false,
                                    "enable this to have max battery / full light at all times");
constant::Vector2f HudText::BATTERY_DISPLAY("BATTERY_DISPLAY", constant::unit::FACTOR, {0.6f, 0.6175f});
constant::Vector2f HudText::AMMO_DISPLAY("AMMO_DISPLAY", constant::unit::FACTOR, {0.75f, 0.64f});
constant::Vector2f HudText::MOTION_DISPLAY("MOTION_DISPLAY", constant::unit::FACTOR, {0.90625f, 0.68f});

namespace {

// Registered for the settings listing; nothing reads them.
constant::Float BATTERY_PICKUP_X("BATTERY_PICKUP_X", constant::unit::FACTOR, 0.786125f, "factor of screen width");
constant::Float BATTERY_CURRENT_X("BATTERY_CURRENT_X", constant::unit::FACTOR, 0.6f, "factor of screen width");

constexpr const char* HEADER = "[ VAVOZIRAV BT-16 ]";

// Installation groups in the order the banner tries them, with the icon
// each flies to.
struct BannerGroup {
    int highBit;
    int lowBit;
    HudIcons::Group icon;
};
// The ranges are disjoint and cover bits 0 to 31, so one bit matches one group. They must agree
// with HudIcons::GROUP_INFO, which lists the low bit first, whereas here the high bit leads.
constexpr BannerGroup BANNER_GROUPS[] = {
    {3, 0, HudIcons::AMMO},     {7, 4, HudIcons::RATE},          {11, 8, HudIcons::LIFE},
    {15, 12, HudIcons::CHARGE}, {17, 16, HudIcons::TRACKER},     {23, 18, HudIcons::MAP},
    {26, 24, HudIcons::PATH},   {30, 27, HudIcons::INFRAVISION}, {31, 31, HudIcons::TARGET},
};

// By core kind.
constexpr const char* DOWNLOAD_VERBS[] = {"DOWNLOADING", "DISABLING", "ACTIVATING"};
constexpr const char* TARGET_NAMES[] = {"DATACORE", "REACTOR", "SENTRY"};
constexpr const char* CONSOLE_HINTS[] = {"right-click to DOWNLOAD DATACORE", "right-click to DISABLE COOLANT",
                                         "right-click to ACTIVATE SENTRY"};
// Length of the three tables above; the callers compare a core's kind with it before they index.
constexpr std::size_t KINDS = 3;

float locSmootherstep(float x) {
    // Runs from 0 to 1 with zero slope at both ends: 0.25 gives about 0.104 and 0.5 gives 0.5.
    // Outside 0 to 1 it leaves that range, so both callers clamp first.
    return ((6.0f * x - 15.0f) * x + 10.0f) * x * x * x;
}

// A unit channel as a byte, clamped and rounded.
std::uint32_t locByte(float channel) {
    return static_cast<std::uint32_t>(std::clamp(channel, 0.0f, 1.0f) * 255.0f + 0.5f);
}

std::uint32_t locPack(float r, float g, float b, float a) {
    return locByte(a) << 24 | locByte(r) << 16 | locByte(g) << 8 | locByte(b);
}

// Whole seconds of a time; negative, NaN or huge values are clamped.
unsigned locWholeSeconds(float time) {
    // Written as a negation so that NaN, which fails each comparison, ends up here as well.
    if (!(time > 0.0f)) {
        return 0;
    }
    // 4294967040 is the largest float below 2^32; casting a greater one to unsigned would be
    // undefined.
    return time >= 4294967040.0f ? 4294967040u : static_cast<unsigned>(time);
}

// "m:ss", the minutes wrapping at 60.
void locClock(char out[16], unsigned s) {
    // 3725 s is 62 minutes and 5 seconds and prints as \"2:05\".
    std::snprintf(out, 16, "%d:%02d", static_cast<int>((s / 60) % 60), static_cast<int>(s % 60));
}

bool locBlinkOn(float now) {
    return core::blinkFrame(2, now, 8.0f) == 1;
}

std::uint32_t locBlinkBlue(float now) {
    return locBlinkOn(now) ? HudText::BLUE : HudText::WHITE;
}

std::uint32_t locBlinkRed(float now) {
    return locBlinkOn(now) ? HudText::RED : HudText::WHITE;
}

std::uint32_t locAmmoTotal(const model::Character& character) {
    std::uint32_t total = 0;
    for (std::uint32_t count : character.myAmmo) {
        total += count;
    }
    return total;
}

std::uint32_t locDistanceColour(float distance, float& last) {
    // The comparison is with the distance of the previous call, so a hero standing still gets
    // white. Each kind of target needs its own last value, or switching between them would show a
    // false approach.
    const std::uint32_t argb = distance == last ? HudText::WHITE : distance < last ? HudText::NEARER : HudText::FARTHER;
    last = distance;
    return argb;
}

// Infravision upgrades let the lamp burn brighter while infravision is on.
float locInfravisionCap(const model::Hero& hero) {
    const model::Character* character = hero.myCharacter;
    if ((hero.myFlags & model::Hero::FLAG_INFRAVISION) == 0 || character == nullptr ||
        model::Character::MAX_INSTALL.myValue) {
        return 1.0f;
    }
    const uint32_t bits = character->myInstalledBits;
    // The highest bit decides. The result is a share of LAMP_RED_TIME: 0.5 makes lampFactor treat
    // a fuller battery as 30 of 60 seconds.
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

void locDenied(Gui& gui, const core::Vec2f& at, float line, const char* first, const char* second, float now) {
    // One colour for both lines keeps them blinking together.
    const std::uint32_t argb = locBlinkRed(now);
    gui.text(0.5f, at.x, at.y, first, 1.0f, argb);
    gui.text(0.5f, at.x, at.y - line, second, 1.0f, argb);
}

// True while one character-less update follows another: the log line is
// written once per run of them.
bool locMissingCharacterLogged = false;

}  // namespace

core::Vec2f HudText::_toScreen(const core::Vec2f& factor) {
    // Both axes use the half height, so the readouts keep their distance from the centre whatever
    // the screen's width.
    return {factor.x * Gui::HALF_HEIGHT, factor.y * Gui::HALF_HEIGHT};
}

float HudText::lampFactor(const model::Hero& hero) {
    if (MAX_BATTERY.myValue) {
        return 1.0f;
    }
    const float red = LAMP_RED_TIME.myValue;
    // A battery of 200 with a cap of 0.25 counts as min(200, 15) / 60 = 0.25, which the curve
    // turns into about 0.104.
    float c = std::min(hero.myBattery, red * locInfravisionCap(hero)) / red;
    c = std::clamp(c, 0.0f, 1.0f);
    return locSmootherstep(c);
}

core::Vec4f HudText::lampColour(const model::Hero& hero) {
    // Each call takes a number from the shared generator, so an extra call changes the flicker
    // that follows. With the default constants f lies between 3.0 and just under 3.5.
    const uint32_t n = locRandom.next();
    const float f = LAMP_BASE.myValue + static_cast<float>(n % 10000u) * 0.0001f * LAMP_FLICKER_RANGE.myValue;
    const float l = lampFactor(hero);
    // Red keeps its full strength while green and blue shrink with the factor, so a weak battery
    // reddens the light. The values go well above 1; whoever needs bytes has to clamp them.
    return {f, f * l, f * l, 1.0f};
}

std::uint32_t HudText::_ammoColour(const model::Hero& hero, float now) {
    // Without a character the total is 0, which counts as low.
    const std::uint32_t total = hero.myCharacter ? locAmmoTotal(*hero.myCharacter) : 0;
    if (total < LOW_AMMO && core::blinkFrame(2, now, 8.0f) == 0) {
        return RED;
    }
    const float since = now - hero.myLastFireTime;
    // At the shot f is 0 and the colour is (63, 175, 255); half way through, it is (159, 215,
    // 255), and from AMMO_FLASH_TIME on it is white.
    const float f = since < AMMO_FLASH_TIME.myValue ? since / AMMO_FLASH_TIME.myValue : 1.0f;
    return locPack(f + (1.0f - f) * 63.0f / 255.0f, f + (1.0f - f) * 175.0f / 255.0f, 1.0f, 1.0f);
}

void HudText::drawHints(const model::State& state, const model::Hero& hero, const core::Vec2f& position, Gui& gui) {
    const float now = state.now();
    const float line = gui.lineHeight(1.0f);
    // The low 30 bits name the target; the top two hold the side of a door, read further down.
    const std::uint32_t target = hero.myUseTarget & 0x3FFFFFFFu;
    // Tested before the doors, and it returns in each case, so the reactor never reaches the door
    // or console hints.
    if (target != 0 && target == state.myGrid.myReactor) {
        const model::MissionTimes* times = state.missionTimes();
        // Without mission times, -1 fails the test for a running shield time and leaves the
        // decision to the count of active data cores.
        const float shieldTime = times ? times->myShieldTime : -1.0f;
        if (shieldTime > 0.0f && now != shieldTime) {
            locDenied(gui, position, line, "REACTOR ACCESS DENIED", "download DATACORES first", now);
        } else if (model::Core::count(model::Core::T_DATA).active == 0) {
            gui.text(0.5f, position.x, position.y, "right-click to OPEN REACTOR SHIELDS", 1.0f, locBlinkBlue(now));
        } else {
            locDenied(gui, position, line, "REACTOR ACCESS DENIED", "download DATACORES first", now);
        }
        return;
    }
    if (target != 0) {
        // A target that is no door falls through to the console hints below.
        if (const model::Door* door = model::Door::find(target)) {
            const std::uint32_t side = hero.myUseTarget >> 30;
            if (state.myGrid.isPanelEnabled(door, side)) {
                gui.text(0.5f, position.x, position.y,
                         door->myTargetOpen ? "right-click to CLOSE DOOR" : "right-click to OPEN DOOR", 1.0f,
                         locBlinkBlue(now));
            } else {
                locDenied(gui, position, line, "AIRLOCK ACCESS DENIED", "disable COOLANTS first", now);
            }
            return;
        }
    }
    // No console hint while a download is running.
    if (hero.myDownloadCore != 0) {
        return;
    }
    const model::Core* core = hero.reachableCore();
    // The kind is checked because it indexes CONSOLE_HINTS. Reach and view are the same conditions
    // under which HudIcons hides its crosshair.
    if (core && core->myKind < KINDS && hero.isLookingAtBox(core->myPosition, model::Core::SIZE)) {
        gui.text(0.5f, position.x, position.y, CONSOLE_HINTS[core->myKind], 1.0f, locBlinkBlue(now));
    }
}

core::Vec2f HudText::drawStatus(MissionLog& log, const model::State& state, const model::Hero& hero,
                                const core::Vec2f& lower, Gui& gui) {
    const float now = state.now();
    const float line = gui.lineHeight(1.0f);
    // The block is printed at scale 0.5, so half a full line separates its rows.
    const float step = line * 0.5f;
    const float y0 = gui.extents().y - 1.5f * line;
    char text[64];
    char clock[16];

    gui.text(0.5f, 0.0f, y0, HEADER, 0.5f, BLUE);
    // The name is copied so that a full buffer without its NUL still ends.
    std::memcpy(text, log.myName, sizeof text - 1);
    text[sizeof text - 1] = '\0';
    gui.text(0.5f, 0.0f, y0 - step, text, 0.5f, WHITE);

    const unsigned s = locWholeSeconds(now);
    locClock(clock, s);
    // The statistics hold the missions so far, and the current one is counted on top.
    const std::uint32_t missions = hero.myCharacter ? hero.myCharacter->myStats.myNumMissions + 1 : 1;
    // 120 seconds, one coolant, two data cores and three kills give 600 + 500 + 500 + 60 = 1660.
    // The seconds are the same whole ones the clock shows.
    const std::uint32_t xp =
        5 * s + 500 * hero.myCoolants + 250 * hero.myDataCores + 100 * hero.mySentries + 20 * hero.myKills;
    std::snprintf(text, sizeof text, "MISSION %u | TIME %s | XP %u", missions, clock, xp);
    gui.text(0.5f, 0.0f, y0 - line, text, 0.5f, WHITE);

    std::snprintf(text, sizeof text, "REACTOR COOLANT %u PERCENT", model::Core::coolantPercent());
    gui.text(0.5f, 0.0f, y0 - 1.5f * line, text, 0.5f, WHITE);

    drawObjective(log, now, y0 - 2.0f * line, gui);

    const model::MissionTimes* times = state.missionTimes();
    // A start time of zero or less means that no countdown runs.
    if (times && times->myCountdownStart > 0.0f) {
        // The added half makes the clock round to the nearest second instead of down: 9.75 s left
        // becomes 10.25 and shows \"0:10\".
        float r = model::Breaches::COUNTDOWN - (now - times->myCountdownStart) + 0.5f;
        // Past the end the clock stays at 0:00 rather than converting a
        // negative time.
        r = r > 0.0f ? r : 0.0f;
        const float frac = r - std::floor(r);
        locClock(clock, locWholeSeconds(r));
        std::snprintf(text, sizeof text, "REACTOR DETONATION IN: %s", clock);
        // The fraction falls from 1 to 0 within each shown second, so the text fades from white to
        // red and jumps back with the next digit. At the end it is 0 and the text stays red.
        const std::uint32_t gb = locByte(frac);
        gui.text(0.5f, 0.0f, y0 - 4.5f * line, text, 1.0f, 0xFFFF0000u | gb << 8 | gb);
    }

    const model::Character* character = hero.myCharacter;
    const float t = character ? character->downloadTime() : 0.0f;
    const model::Core* downloading = hero.myDownloadCore != 0 ? model::Core::find(hero.myDownloadCore) : nullptr;
    // A missing character or a zero download time gives 0, which avoids the division and fails the
    // p > 0 test below.
    const float p = t > 0.0f ? (now - hero.myDownloadStart) / t : 0.0f;
    // Outside the download's time span the line falls back to a distance, even if myDownloadCore
    // is still set.
    if (downloading && downloading->myKind < KINDS && now >= hero.myDownloadStart && now < hero.myDownloadStart + t &&
        p > 0.0f) {
        std::snprintf(text, sizeof text, "%s %02u percent...", DOWNLOAD_VERBS[downloading->myKind],
                      static_cast<unsigned>(std::min(p, 1.0f) * 100.0f));
        gui.text(0.5f, lower.x, lower.y, text, 0.5f, WHITE);
    } else if (model::Core::count(model::Core::T_COOLANT).active != 0) {
        NearestCore nearest;
        findNearestCore(nearest, hero.myPosition, false);
        // If no core is found the line stays empty, but the returned position still leaves room
        // for it.
        if (nearest.myCore && nearest.myCore->myKind < KINDS) {
            std::snprintf(text, sizeof text, "%s %.1fm", TARGET_NAMES[nearest.myCore->myKind],
                          nearest.myDistance * METRES);
            gui.text(0.5f, lower.x, lower.y, text, 0.5f,
                     locDistanceColour(nearest.myDistance, log.myLastTargetDistance));
        }
    } else {
        // Once no coolant is active, the way back to the start cell is shown instead.
        const float d = (hero.myPosition - model::cellCenter(state.myGrid.startCell())).length();
        std::snprintf(text, sizeof text, "AIRLOCK %.1fm", d * METRES);
        gui.text(0.5f, lower.x, lower.y, text, 0.5f, locDistanceColour(d, log.myLastAirlockDistance));
    }
    return {lower.x, lower.y - step};
}

void HudText::drawMotion(const model::Hero& hero, const core::Vec2f& position, float now, Gui& gui) {
    const float d = model::BeastBase::nearestDistance(hero.myPosition);
    // The negated comparison also rejects NaN.
    if (!(d < MOTION_RANGE)) {
        return;
    }
    // Fades from 1 to 0 in the half second after a heartbeat: 0.2 s gives 0.6, or byte 153. The
    // upper limit covers a heartbeat time ahead of now.
    const float v = std::min(1.0f - 2.0f * (now - hero.myLastHeartbeat), 1.0f);
    if (!(v > 0.0f)) {
        return;
    }
    const std::uint32_t c = locByte(v);
    // Alpha, green and blue fall together while red stays full, so the text turns from white to
    // red as it vanishes.
    const std::uint32_t argb = c << 24 | 0x00FF0000u | c << 8 | c;
    char text[16];
    std::snprintf(text, sizeof text, "MOTION %.1fm", d * METRES);
    gui.text(0.5f, position.x, position.y, text, 0.5f, argb);
    std::snprintf(text, sizeof text, "%.1fm", d * METRES);
    // The distance is repeated at a second, fixed place in the small readout scale.
    const core::Vec2f readout = _toScreen(MOTION_DISPLAY.myValue);
    gui.text(0.5f, readout.x, readout.y, text, TEXT_SCALE.myValue, argb);
}

bool HudText::drawUpgradeBanner(const model::State& state, const model::Hero& hero, int highBit, int lowBit,
                                const core::Vec2f* iconPixelPosition, const core::Vec2f* target, Gui& gui) {
    const int bit = hero.myInstallBit;
    // The result tells the caller whether the bit belongs to this group, so that it can stop
    // trying others.
    if (bit < lowBit || bit > highBit) {
        return false;
    }
    const float now = state.now();
    const float end = hero.myInstallTime + ANNOUNCE_INSTALLATION_TIME.myValue;
    // The flight takes the last second of the announcement. Until then h is 0 and the name stands
    // at the target in scale 2; half way through it is at the midpoint in scale 1, and at the end
    // it has shrunk to nothing at the icon.
    const float h = locSmootherstep(std::clamp((now - (end - 1.0f)) / 1.0f, 0.0f, 1.0f));
    const core::Vec2f from = target ? *target : core::Vec2f{0.0f, 0.0f};
    // Icon positions are in pixels and have to be converted before they can be mixed with Gui
    // coordinates. Without an icon the name shrinks on the spot.
    const core::Vec2f to = iconPixelPosition ? gui.toGui(*iconPixelPosition) : from;
    const core::Vec2f at{from.x * (1.0f - h) + to.x * h, from.y * (1.0f - h) + to.y * h};
    // The modulo keeps the index inside the table even for a range wider than it.
    const char* name = UPGRADE_NAMES[static_cast<unsigned>(bit) % UPGRADE_BITS];
    gui.text(0.5f, at.x, at.y, name, 2.0f * (1.0f - h), locBlinkBlue(now));
    return true;
}

void HudText::render(MissionLog& log, const model::State& state, const model::Hero& hero, Gui& gui) {
    const float now = state.now();
    const model::Character* character = hero.myCharacter;
    if (!character) {
        if (!locMissingCharacterLogged) {
            core::logMessage("ERROR: %s(): %s", "dwek::vc::HudText::render", "the hero has no character");
            locMissingCharacterLogged = true;
        }
        // The log has to go on running without a hero's character, so it is updated before
        // leaving.
        log.updateAndRender(now, gui);
        return;
    }
    // Reset so that a later run of updates without a character is logged again.
    locMissingCharacterLogged = false;

    const bool announcing = hero.myInstallTime + ANNOUNCE_INSTALLATION_TIME.myValue > now;
    const float line = gui.lineHeight(1.0f);
    const float scale = TEXT_SCALE.myValue;
    char text[32];

    const core::Vec2f battery = _toScreen(BATTERY_DISPLAY.myValue);
    // Both conditions are needed: the added amount alone would keep blinking after the
    // announcement is over.
    if (hero.myInstallBattery > 0.0f && announcing) {
        std::snprintf(text, sizeof text, "%05.1f+%.1f", hero.myBattery, hero.myInstallBattery);
        gui.text(0.5f, battery.x, battery.y, text, scale, locBlinkBlue(now));
    } else {
        // Padded to five places, so 42.5 shows as \"042.5\" and the text keeps its width.
        std::snprintf(text, sizeof text, "%05.1f", hero.myBattery);
        const core::Vec4f c = lampColour(hero);
        // locPack clamps the lamp's values, so the text stays white until the factor drops below
        // about a third. With f 3 and a factor of 0.104, green and blue are 79.
        gui.text(0.5f, battery.x, battery.y, text, scale, locPack(c.x, c.y, c.z, c.w));
    }

    const core::Vec2f ammo = _toScreen(AMMO_DISPLAY.myValue);
    const std::uint32_t total = locAmmoTotal(*character);
    if (hero.myInstallAmmo != 0 && announcing) {
        std::snprintf(text, sizeof text, "%04u+%u", total, hero.myInstallAmmo);
        gui.text(0.5f, ammo.x, ammo.y, text, scale, locBlinkBlue(now));
    } else {
        std::snprintf(text, sizeof text, "%04u", total);
        gui.text(0.5f, ammo.x, ammo.y, text, scale, _ammoColour(hero, now));
    }

    drawHints(state, hero, {0.0f, -0.5f * line}, gui);
    // The returned position is half a line below the status text, and the motion warning goes
    // there.
    const core::Vec2f next = drawStatus(log, state, hero, {0.0f, -6.0f * line}, gui);
    drawMotion(hero, next, now, gui);
    log.updateAndRender(now, gui);

    if (announcing) {
        const core::Vec2f target{0.0f, gui.extents().y * 0.5f - 5.0f * line};
        for (const BannerGroup& g : BANNER_GROUPS) {
            // The position is the one from the latest mission frame of HudIcons, and zero before
            // there was one.
            if (drawUpgradeBanner(state, hero, g.highBit, g.lowBit, &HudIcons::locPositions[g.icon], &target, gui)) {
                break;
            }
        }
    }
}

}  // namespace dwek::vc
