#include "model/Seeker.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/Door.h"
#include "model/Grid.h"
#include "model/IEventTarget.h"
#include "model/IShooter.h"
#include "model/LazorHit.h"
#include "model/RayHit.h"
#include "model/State.h"

namespace dwek::model {

namespace {

const ProbeRing locSeekerRing(5.0f);

constexpr float SCARE_RANGE = 48.0f;
constexpr float BEAST_SPACING = 5.0f;
constexpr float HERO_SPACING = 0.5f;

// How far along x or z a beast can stand and still be pushed: a little
// over the root of the squared test's bound.
constexpr float SPACING_REACH = 5.01f;
static_assert(SPACING_REACH * SPACING_REACH > BEAST_SPACING * BEAST_SPACING * 1.001f * 1.002f);

// Its root is over HERO_SPACING: a vector whose squared x or z is this
// large has a squared length as large, so a length of HERO_SPACING or more.
constexpr float HERO_REACH2 = 0.2503f;
static_assert(HERO_REACH2 > HERO_SPACING * HERO_SPACING * 1.001f);

// The flock indices near the moving beast; reused from beast to beast.
std::vector<uint64_t> locNear;

}  // namespace

Seeker::Seeker(const core::Vec3f& position) : BeastBase(position) {}

Seeker* Seeker::create(const core::Vec3f& position) {
    auto beast = std::make_unique<Seeker>(position);
    beast->myHeading = randomHeading();
    Seeker* raw = beast.get();
    BEASTS[raw->id()] = std::move(beast);
    return raw;
}

void Seeker::onHit(const Grid&, const LazorHit& hit, IEventTarget& target) {
    if (!myTarget && hit.myShooter) {
        myHeading = (hit.myShooter->position() - myPosition).normalized();
    }
    myPosition += hit.myVelocity * HIT_IMPULSE_FACTOR.myValue;
    myPosition.y = 0.0f;
    if (hitPoints() != 0) {
        setHitPoints(hit.myHitPoints);
        if (hitPoints() == 0) {
            target.onBeastKilled(hit.myShooter, hit.myPosition, this);
        }
    }
}

void Seeker::_pickTarget(const State& state) {
    for (const Hero& hero : state.myHeroes) {
        if (hero.myCharacter && canSee(state, &hero)) {
            // The heroes live in the State for the whole run; the pointer stays
            // good after the hero dies.
            myTarget = const_cast<Hero*>(&hero);
            myHeading = (hero.myPosition - myPosition).normalized();
            return;
        }
    }
}

void Seeker::_updateScare(const State& state, IEventTarget& target) {
    if (!myTarget) {
        myScare.myLastScareTime = -Scare::MIN_INTERVAL.myValue;
        myScare.myInRange = false;
        return;
    }
    if (!((myTarget->position() - myPosition).length() < SCARE_RANGE)) {
        myScare.myInRange = false;
        return;
    }
    const float now = state.now();
    if (!myScare.myInRange && now - myScare.myLastScareTime > Scare::MIN_INTERVAL.myValue && canSee(state, myTarget)) {
        myScare.myInRange = true;
        myScare.myLastScareTime = now;
        // Last: a listener may end the mission, and this beast with it.
        target.onScare(myTarget, this);
    }
}

void Seeker::_separate(const State& state) {
    const float spacing2 = BEAST_SPACING * BEAST_SPACING;
    // On a local copy: the loop then never reloads it through the arrays.
    core::Vec3f p = myPosition;
    // True when it moved p.
    const auto keepApart = [&](const core::Vec3f& other) {
        const float dx = p.x - other.x;
        if (dx * dx >= spacing2 * 1.001f) {
            return false;
        }
        const core::Vec3f away = p - other;
        // The squared test only rejects; the distance itself decides.
        const float d2 = away.dot(away);
        if (d2 > 0.0f && d2 < spacing2 * 1.001f && away.length() < BEAST_SPACING) {
            p = other + away.normalized() * BEAST_SPACING;
            p.y = 0.0f;
            return true;
        }
        return false;
    };
    const Flock& flock = BeastBase::flock();
    if (flock.myActive) {
        // Only the beasts within reach along x and along z can move p (a
        // squared x or z this large makes the full squared distance as large),
        // and the buckets hold every one of them: those are visited in flock
        // order, with p as it stands. Once p moves, the rest are gathered
        // again around the new p.
        const Flock::Member* members = flock.myMembers.data();
        const size_t n = flock.myMembers.size();
        const float near2 = spacing2 * 1.001f;
        const size_t words = flock.words();
        locNear.resize(words);
        uint64_t* near = locNear.data();
        const size_t self = flock.myCurrent < n && members[flock.myCurrent].myBeast == this ? flock.myCurrent : n;
        flock.gather(p.x, p.z, SPACING_REACH, -1, self, near);
        for (size_t w = 0; w < words; ++w) {
            while (near[w] != 0) {
                const size_t i = w * 64 + static_cast<size_t>(std::countr_zero(near[w]));
                near[w] &= near[w] - 1;
                const Flock::Member& other = members[i];
                const float dx = p.x - other.myPosition.x;
                if (dx * dx < near2 && other.myBeast && other.myBeast != this && keepApart(other.myPosition)) {
                    // Clears every index up to i, so this word goes on from there.
                    flock.gather(p.x, p.z, SPACING_REACH, static_cast<ptrdiff_t>(i), self, near);
                }
            }
        }
    } else {
        for (const auto& [id, other] : BEASTS) {
            if (other.get() != this) {
                keepApart(other->myPosition);
            }
        }
    }
    for (const Hero& hero : state.myHeroes) {
        const core::Vec3f away = p - hero.myPosition;
        // A squared x or z this large already puts the distance at 0.5 or more.
        if (away.x * away.x >= HERO_REACH2 || away.z * away.z >= HERO_REACH2) {
            continue;
        }
        const float d = away.length();
        if (d > 0.0f && d < HERO_SPACING) {
            p = hero.myPosition + away.normalized() * HERO_SPACING;
            p.y = 0.0f;
        }
    }
    myPosition = p;
}

void Seeker::update(State& state, IEventTarget& target) {
    const uint32_t serial = state.myMissionSerial;
    if (myTarget) {
        core::Vec3f point;
        if (state.myNavigation.moveTarget(state.myGrid, myPosition, myTarget->position(), point)) {
            myHeading = (point - myPosition).normalized();
        }
    } else {
        _pickTarget(state);
    }
    _updateScare(state, target);
    if (!state.isSameMission(serial)) {
        return;
    }
    myPosition += myHeading * STEP;
    _separate(state);

    Door* touched = nullptr;
    const Grid& grid = state.myGrid;
    const ProbeRing& ring = locSeekerRing;
    if (grid.sweep(state.missionTimes(), state.now(), ring.myPoints, ring.myRadius, 8.0f, myPosition, &touched)) {
        myHeading = randomHeading();
        if (touched && touched != grid.myAirlock && touched->myOpen < 1.0f) {
            target.onDoorDamaged(touched);
            if (!state.isSameMission(serial)) {
                return;
            }
        }
    }
    updatePose(state);
}

}  // namespace dwek::model
