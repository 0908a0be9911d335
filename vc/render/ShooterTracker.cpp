#include "vc/render/ShooterTracker.h"

#include <cmath>
#include <cstdint>

#include "constant/Bool.h"
#include "constant/Float.h"
#include "core/PitchYaw.h"
#include "model/Grid.h"
#include "model/Hero.h"
#include "model/RayHit.h"
#include "model/Sentry.h"
#include "model/State.h"
#include "vc/hud/HudText.h"
#include "vc/render/Bolter.h"
#include "vc/render/Camera.h"
#include "vc/render/Spotlight.h"

namespace dwek::vc {

namespace {

constant::Bool SPOTLIGHT_ENABLE("SPOTLIGHT_ENABLE", constant::unit::BOOLEAN, true);
constant::Float SENTRY_CUTOFF_MIN("SENTRY_CUTOFF_MIN", constant::unit::FACTOR, 0.75f);
constant::Float HERO_CUTOFF_MAX("HERO_CUTOFF_MAX", constant::unit::FACTOR, 0.5f);
constant::Float HERO_CUTOFF_MIN("HERO_CUTOFF_MIN", constant::unit::FACTOR, 0.9f);
constant::Float RAGE_CUTOFF("RAGE_CUTOFF", constant::unit::FACTOR, 0.1f);

// The progress k of a flash fired at shotTime, when it still lasts. A shot
// time ahead of now counts as the moment of the shot (k = 0), so the light
// never overshoots the flash colour.
bool locFlashProgress(float now, float shotTime, float& k) {
    const float t = now - shotTime;
    if (!(t < ShooterTracker::FLASH_TIME)) {
        return false;
    }
    k = t / ShooterTracker::FLASH_TIME;
    if (!(k < 1.0f)) {
        return false;
    }
    if (k < 0.0f) {
        k = 0.0f;
    }
    return true;
}

// The cell column and row of a point, also for points off the grid.
struct CellXZ {
    float x, z;
    bool operator==(const CellXZ&) const = default;
};
CellXZ locCell(const core::Vec3f& p) {
    return {std::floor(p.x / model::CELL_SIZE), std::floor(p.z / model::CELL_SIZE)};
}

}  // namespace

const float ShooterTracker::FLASH[4] = {50.0f, 25.0f, 12.5f, 1.0f};

void ShooterTracker::spotlight(const model::State& state, const model::Hero& localHero, const Bolter& bolter,
                               const Camera& camera, Spotlight& out) const {
    const float now = state.now();
    float k = 1.0f;
    if (myLastSentry != nullptr && locFlashProgress(now, myLastSentry->myLastFireTime, k) &&
        !_isHidden(state.myGrid, camera, out.range, myLastSentry->muzzlePosition())) {
        _sentrySpotlight(*myLastSentry, out, k);
        return;
    }
    if (myLastHero != nullptr && locFlashProgress(now, myLastHero->myLastFireTime, k) &&
        !_isHidden(state.myGrid, camera, out.range, myLastHero->eyePosition())) {
        _heroSpotlight(*myLastHero, bolter, k, out);
        return;
    }
    if (!locFlashProgress(now, localHero.myLastFireTime, k)) {
        k = 1.0f;
    }
    _heroSpotlight(localHero, bolter, k, out);
}

void ShooterTracker::_sentrySpotlight(const model::Sentry& sentry, Spotlight& out, float k) {
    out.position = sentry.muzzlePosition();
    // The turret pitches in the opposite sense to the hero's view, so the
    // light is turned the way the gun's own joints are: along the barrel.
    out.direction = core::PitchYaw{-sentry.myPitch, sentry.myYaw}.transform(core::Vec3f{0.0f, 0.0f, 1.0f});
    out.cutoff = SENTRY_CUTOFF_MIN.myValue * k;
    for (int i = 0; i < 4; ++i) {
        out.colour[i] = FLASH[i] * (1.0f - k);
    }
}

void ShooterTracker::_heroSpotlight(const model::Hero& hero, const Bolter& bolter, float k, Spotlight& out) {
    out.position = hero.isCaught() ? hero.eyePosition() : bolter.lightPosition();
    out.direction = core::PitchYaw{hero.myPitch, hero.myYaw}.transform(core::Vec3f{0.0f, 0.0f, 1.0f});
    const float lamp = HudText::lampFactor(hero);
    out.cutoff = ((1.0f - lamp) * HERO_CUTOFF_MIN.myValue + lamp * HERO_CUTOFF_MAX.myValue) * k;
    if (!SPOTLIGHT_ENABLE.myValue) {
        for (float& c : out.colour) {
            c = 0.0f;
        }
        return;
    }
    const core::Vec4f lampColour = HudText::lampColour(hero);
    const float lampChannels[4] = {lampColour.x, lampColour.y, lampColour.z, lampColour.w};
    for (int i = 0; i < 4; ++i) {
        out.colour[i] = lampChannels[i] * k + FLASH[i] * (1.0f - k);
    }
}

bool ShooterTracker::_isHidden(const model::Grid& grid, const Camera& camera, float range,
                               const core::Vec3f& position) {
    if (camera.cullSphere(position, range)) {
        return true;
    }
    const core::Vec3f& eye = camera.eye();
    const CellXZ cell = locCell(eye);
    if (cell == locCell(position)) {
        // Within one cell only its door can stand between the two.
        const float size = static_cast<float>(model::GRID_SIZE);
        if (!(cell.x >= 0.0f && cell.x < size && cell.z >= 0.0f && cell.z < size)) {
            return false;
        }
        model::RayHit hit;
        grid.rayCastDoor(static_cast<uint32_t>(cell.x) + model::GRID_SIZE * static_cast<uint32_t>(cell.z), eye,
                         position, hit);
        return hit.hit;
    }
    return grid.rayCastCellsAny(model::CAST_DOORS, eye, position);
}

}  // namespace dwek::vc
