#pragma once
// Who fired last, so that the muzzle flash of the latest shot can take over
// the scene's one light for a moment. Only the latest shot is kept.

#include "core/Vec3f.h"

namespace dwek::model {
class Grid;
class Hero;
class Sentry;
class State;
}  // namespace dwek::model

namespace dwek::vc {

class Bolter;
class Camera;
struct Spotlight;

class ShooterTracker {
public:
    // The muzzle-flash colour of sentries and heroes alike.
    static const float FLASH[4];
    // How long a muzzle flash holds the light.
    static constexpr float FLASH_TIME = 1.0f / 30.0f;

    const model::Sentry* myLastSentry = nullptr;
    const model::Hero* myLastHero = nullptr;

    void onSentryShot(const model::Sentry* sentry) {
        myLastSentry = sentry;
        myLastHero = nullptr;
    }
    void onHeroShot(const model::Hero* hero) {
        myLastHero = hero;
        myLastSentry = nullptr;
    }

    // Fills the light's position, direction, cutoff and colour: the latest
    // shooter's flash while it lasts and the camera can see it, else the
    // local hero's lamp. The range must already be set.
    void spotlight(const model::State& state, const model::Hero& localHero, const Bolter& bolter, const Camera& camera,
                   Spotlight& out) const;

private:
    // k runs from 0 at the shot to 1 when the flash is over.
    static void _sentrySpotlight(const model::Sentry& sentry, Spotlight& out, float k);
    static void _heroSpotlight(const model::Hero& hero, const Bolter& bolter, float k, Spotlight& out);
    // Outside the camera's frustum (by the light's reach), or behind a wall
    // or door as seen from the eye.
    static bool _isHidden(const model::Grid& grid, const Camera& camera, float range, const core::Vec3f& position);
};

}  // namespace dwek::vc
