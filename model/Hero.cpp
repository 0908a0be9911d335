/*
 * Runs the player's body tick by tick: walking, firing, core downloads, panels, battery, heartbeat
 * and the throes after a catch. update moves the hero first, so that aiming and reach tests use
 * the new position, then hands each outcome to the IEventTarget. An event may end or restart the
 * mission, so the mission serial taken at the start is compared again before more state is
 * touched. Ammunition and installed bits live in the Character that reset attaches, while battery,
 * timers and targets live in the hero. Once a beast holds the hero, updateCaught counts down the
 * throes and finally drops the Character.
 */
#include "model/Hero.h"

#include <cfloat>
#include <cmath>

#include "core/Geometry.h"
#include "core/PitchYaw.h"
#include "model/AdrenalGland.h"
#include "model/BeastBase.h"
#include "model/Character.h"
#include "model/Core.h"
#include "model/Door.h"
#include "model/Grid.h"
#include "model/IEventTarget.h"
#include "model/Input.h"
#include "model/Measures.h"
#include "model/Random.h"
#include "model/RayHit.h"
#include "model/State.h"

namespace dwek::model {

constant::Bool Hero::CATCH_ENABLE("CATCH_ENABLE", constant::unit::BOOLEAN, true);
constant::Float Hero::MELEE_SPEED("MELEE_SPEED", constant::unit::UNITS_PER_SEC, 192.0f);
constant::Float Hero::CATCH_RADIUS_MODULATOR("CATCH_RADIUS_MODULATOR", constant::unit::MULTIPLIER, 0.3f);
constant::Float Hero::MELEE_RADIUS_MODULATOR("MELEE_RADIUS_MODULATOR", constant::unit::MULTIPLIER, 0.75f);
constant::Float Hero::INFRAVISION_DRAIN_FACTOR("INFRAVISION_DRAIN_FACTOR", constant::unit::MULTIPLIER, 4.0f);
constant::Float Hero::AUTOTARGET_RANGE("AUTOTARGET_RANGE", constant::unit::MULTIPLIER, 48.0f);
// The dot product of two unit vectors is a cosine, so 0.5 accepts beasts less than 60 degrees off
// the view direction.
constant::Float Hero::AUTOTARGET_DOT("AUTOTARGET_DOT", constant::unit::FACTOR, 0.5f);
// Negative because _walk adds the velocity times this rate, which shrinks the velocity.
constant::Float Hero::FRICTION("FRICTION", constant::unit::FACTOR, -12.63f);
constant::Float Hero::FLOP_INTERVAL("FLOP_INTERVAL", constant::unit::FACTOR, 0.1f);
constant::Float Hero::CORE_CONNECT_DISTANCE("CORE_CONNECT_DISTANCE", constant::unit::FACTOR, 12.0f);
// Given in view space and turned with the view: to the right, below the eye and forward.
constant::Vector3f Hero::FIRE_OFFSET("FIRE_OFFSET", constant::unit::METERS, core::Vec3f{1.0f, -0.75f, 2.25f});

// Battery is counted in seconds of plain drain. With infravision draining at a factor of 4, a
// charge of 15 lasts 3.75 seconds.
constant::Float Hero::BATTERY_CHARGE_PER_INSTALL("BATTERY_CHARGE_PER_INSTALL", constant::unit::SECONDS, 15.0f);
constant::Float Hero::BATTERY_CHARGE_PER_NULL_INSTALL("BATTERY_CHARGE_PER_NULL_INSTALL", constant::unit::SECONDS,
                                                      30.0f);
constant::UnsignedInt Hero::AMMO_PER_INSTALL("AMMO_PER_INSTALL", constant::unit::COUNT, 50u);
constant::UnsignedInt Hero::AMMO_PER_NULL_INSTALL("AMMO_PER_NULL_INSTALL", constant::unit::COUNT, 250u);

void Hero::reset(const core::Vec3f& position, Character* character) {
    *this = Hero();
    // The assignment above has put every field back to its default, so whatever must differ from
    // the defaults has to be set after it.
    myCharacter = character;
    myPosition = position;
    // Times far in the past make the first shot due at once and keep a download from seeming to
    // run at mission start.
    myLastFireTime = -1000.0f;
    myNextFireTime = -1000.0f;
    myDownloadStart = -1000.0f;
    myInstallTime = -1000.0f;
    myInstallBit = 0;
    myFlags = FLAG_INFRAVISION;
    myBattery = 0.0f;
    if (character) {
        myBattery = character->batteryCapacity();
        // Tops the total up to the capacity with light ammunition; a record that
        // already holds more heavy rounds than that gets none (never billions).
        uint32_t* ammo = character->myAmmo;
        // Summed in 64 bits so that three large counts cannot wrap. With 120 heavier rounds and a
        // capacity of 200, the light count is set to 80, replacing what was there.
        const uint64_t heavier = uint64_t{ammo[T_MEDIUM]} + ammo[T_HEAVY] + ammo[T_SUPERHEAVY];
        const uint32_t capacity = character->ammoCapacity();
        ammo[T_LIGHT] = heavier < capacity ? capacity - static_cast<uint32_t>(heavier) : 0u;
    }
}

// A caught hero has no standing height, so the view drops to the body's position.
core::Vec3f Hero::eyePosition() const {
    if (isCaught()) {
        return myPosition;
    }
    return core::Vec3f{myPosition.x, myPosition.y + 9.0f, myPosition.z};
}

WeaponClass Hero::weaponClass() const {
    if (myCharacter) {
        // The test comes before the decrement, so the unsigned counter visits class 0 and then
        // stops instead of wrapping.
        for (uint32_t c = WEAPON_CLASSES; c-- > 0;) {
            if (myCharacter->myAmmo[c] != 0) {
                return static_cast<WeaponClass>(c);
            }
        }
    }
    return T_LIGHT;
}

// The class is looked up at the moment of the call, so the roll for a shot has to come before its
// round is taken away.
uint32_t Hero::rollDamage() {
    return WEAPONS[weaponClass()].rollDamage();
}

}  // namespace dwek::model

namespace dwek::model {

void Hero::install(float now) {
    Character* c = myCharacter;
    if (!c) {
        return;
    }
    // The draw gives a bit from 0 to 31, and the loop then steps down to the nearest one that
    // canInstall accepts.
    uint32_t bit = locRandom.next() & 31u;
    while (!c->canInstall(bit)) {
        --bit;
    }
    uint32_t ammo;
    float battery;
    // With every upgrade forced on, or this bit already owned, there is nothing to add: the bit is
    // recorded as -1 and the larger ammunition and battery amounts are paid instead.
    if (Character::MAX_INSTALL.myValue || (c->myInstalledBits & (1u << bit)) != 0) {
        myInstallBit = -1;
        ammo = AMMO_PER_NULL_INSTALL.myValue;
        battery = BATTERY_CHARGE_PER_NULL_INSTALL.myValue;
    } else {
        myInstallBit = static_cast<int>(bit);
        ammo = AMMO_PER_INSTALL.myValue;
        battery = BATTERY_CHARGE_PER_INSTALL.myValue;
        c->myInstalledBits |= 1u << bit;
    }
    // Drawn even when there is no room for ammunition, so the draw does not depend on how full the
    // record is.
    myInstallAmmoClass = c->randomAmmoClass();
    myInstallTime = now;

    // A record holding more rounds than the capacity has no room (never
    // billions), as at the start-of-mission top-up.
    const uint64_t total =
        uint64_t{c->myAmmo[T_LIGHT]} + c->myAmmo[T_MEDIUM] + c->myAmmo[T_HEAVY] + c->myAmmo[T_SUPERHEAVY];
    const uint32_t capacity = c->ammoCapacity();
    const uint32_t room = total < capacity ? capacity - static_cast<uint32_t>(total) : 0u;
    // Only what fits is granted and recorded: with 380 rounds, a capacity of 400 and 50 on offer,
    // 20 are added to the drawn class.
    myInstallAmmo = room < ammo ? room : ammo;
    c->myAmmo[myInstallAmmoClass] += myInstallAmmo;

    // The same clipping for the battery: at 50 of 60 with 15 on offer, 10 is recorded and the
    // level becomes exactly the capacity.
    const float batteryRoom = c->batteryCapacity() - myBattery;
    if (battery > batteryRoom) {
        myInstallBattery = batteryRoom;
        myBattery = c->batteryCapacity();
    } else {
        myBattery += battery;
        myInstallBattery = battery;
    }
}

}  // namespace dwek::model

namespace dwek::model {

namespace {

// Any one installed bit from 27 to 30 grants infravision.
constexpr uint32_t INFRAVISION_FIRST_BIT = 27;
constexpr uint32_t INFRAVISION_LAST_BIT = 30;
constexpr uint32_t AUTOTARGET_BIT = 31;

const ProbeRing locHeroRing(3.0f);

// The centre is the middle of the base, not of the volume: x and z extend half the size to both
// sides, y the full size upwards. Centre (10, 0, 10) with size (4, 8, 4) spans (8, 0, 8) to (12,
// 8, 12).
core::Aabb boxOn(const core::Vec3f& centre, const core::Vec3f& size) {
    const core::Vec3f low{centre.x - size.x * 0.5f, centre.y, centre.z - size.z * 0.5f};
    return core::Aabb{low, low + size};
}

bool holdsAmmunition(const Character& c) {
    for (uint32_t ammo : c.myAmmo) {
        if (ammo != 0) {
            return true;
        }
    }
    return false;
}

}  // namespace

// Has to run before the beast is freed, because _fire and updateCaught read the aim point through
// these pointers after no more than a null test.
void Hero::forgetBeast(const BeastBase* beast) {
    for (Hero* hero = core::Traversable<Hero>::head(); hero; hero = hero->core::Traversable<Hero>::next()) {
        if (hero->myAutotarget == beast) {
            hero->myAutotarget = nullptr;
        }
        if (hero->myCaughtBy == beast) {
            hero->myCaughtBy = nullptr;
        }
    }
}

core::Vec3f Hero::rotated(const core::Vec3f& v) const {
    return core::PitchYaw{myPitch, myYaw}.transform(v);
}

core::Vec3f Hero::forward() const {
    return rotated(core::Vec3f{0.0f, 0.0f, 1.0f});
}

// The offset is turned by pitch as well as yaw, so the muzzle swings around the eye when the hero
// looks up or down.
core::Vec3f Hero::muzzlePosition() const {
    return rotated(FIRE_OFFSET.myValue) + eyePosition();
}

bool Hero::isLookingAt(const core::Aabb& box) const {
    const core::Vec3f eye = eyePosition();
    core::Intersection result;
    // The direction keeps its length of 16, which sets the reach; a result of 1 is taken as a
    // miss.
    return core::rayVsAabb(box, eye, rotated(core::Vec3f{0.0f, 0.0f, 16.0f}), result) != 1;
}

bool Hero::isLookingAtBox(const core::Vec3f& centre, const core::Vec3f& size) const {
    return isLookingAt(boxOn(centre, size));
}

// Only the hero's own cell is searched, so a core just across a cell border is not reachable
// however near it is.
Core* Hero::reachableCore() const {
    Core* core = Core::find(pointCell(myPosition));
    if (core && core->isActive() && (core->myPosition - myPosition).length() < CORE_CONNECT_DISTANCE.myValue) {
        return core;
    }
    return nullptr;
}

bool Hero::passesAimCheck(const BeastBase& beast) const {
    const core::Vec3f toBeast = (beast.myPose.myAimPoint - eyePosition()).normalized();
    return forward().dot(toBeast) > AUTOTARGET_DOT.myValue;
}

bool Hero::hasInfravision() const {
    if (!myCharacter) {
        return false;
    }
    for (uint32_t bit = INFRAVISION_FIRST_BIT; bit <= INFRAVISION_LAST_BIT; ++bit) {
        if (myCharacter->hasInstall(bit)) {
            return true;
        }
    }
    return false;
}

bool Hero::_stillPlaying(const State& state, uint32_t serial) const {
    return myCharacter && state.isSameMission(serial);
}

bool Hero::_isDownloading(float now) const {
    if (!myCharacter) {
        return false;
    }
    const float t = myCharacter->downloadTime();
    // False at the very start time, true from just after it until the time runs out: a start at 10
    // with a duration of 4 counts while 10 < now < 14. A duration of zero fails the second test,
    // so the division is not reached.
    return now >= myDownloadStart && now < myDownloadStart + t && (now - myDownloadStart) / t > 0.0f;
}

void Hero::_walk(const State& state) {
    // Adrenaline from 0 to 1 blends plain walking into sprinting. At 0.5 the acceleration is 2 *
    // 256 * 0.5 + 0.5 * 256 = 384, against 256 at rest and 512 at full.
    const float a = AdrenalGland::MAX_ADRENALINE.myValue ? 1.0f : myAdrenaline;
    float x = 0.0f;
    float z = 0.0f;
    if (myButtons & IN_FORWARD)
        z += 1.0f;
    if (myButtons & IN_BACK)
        z -= 1.0f;
    if (myButtons & IN_LEFT)
        x -= 1.0f;
    if (myButtons & IN_RIGHT)
        x += 1.0f;
    // Opposite keys cancel to zero, which must not be normalized. Normalizing the rest keeps
    // diagonal walking no faster than straight walking.
    if (x != 0.0f || z != 0.0f) {
        core::Vec3f acc = core::Vec3f{x, 0.0f, z}.normalized();
        // Pitch is left out, so looking up or down neither slows the walk nor lifts the hero.
        acc = core::PitchYaw{0.0f, myYaw}.transform(acc);
        const float walk = Input::WALK_ACC.myValue;
        acc = acc * (Input::SPRINT_FACTOR.myValue * walk * a + (1.0f - a) * walk);
        myVelocity += perTick(acc);
    }
    // Applied with or without keys held, so the hero coasts to a stop after release.
    myVelocity += myVelocity * (FRICTION.myValue / TICKS_PER_SECOND);
    myPosition += perTick(myVelocity);
    const ProbeRing& ring = locHeroRing;
    // Comes after the move, since the sweep works on the new position.
    state.myGrid.sweep(state.missionTimes(), state.now(), ring.myPoints, ring.myRadius, 10.0f, myPosition, nullptr);
}

// Picks the nearest beast that is in range, inside the aim cone and not hidden by the level. The
// caller must have cleared myAutotarget, because it is written only when a beast qualifies.
void Hero::_pickAutotarget(const State& state, const core::Vec3f& muzzle, float now) {
    const MissionTimes* times = state.missionTimes();
    float best = FLT_MAX;
    for (const auto& [id, beast] : BEASTS) {
        const core::Vec3f& aim = beast->myPose.myAimPoint;
        const float d = (aim - myPosition).length();
        // The cheap tests come first, so a ray is cast only for a beast nearer than the best so
        // far.
        if (!(d < AUTOTARGET_RANGE.myValue) || !(d < best) || !passesAimCheck(*beast)) {
            continue;
        }
        RayHit hit;
        state.myGrid.rayCast(times, now, CAST_DOORS | CAST_CORES, muzzle, aim, hit);
        // A hidden beast leaves best alone, so a visible one farther away can still win.
        if (!hit.hit) {
            best = d;
            myAutotarget = beast.get();
        }
    }
}

void Hero::_fire(State& state, IEventTarget& target, float now) {
    const uint32_t serial = state.myMissionSerial;
    // With the auto-target install the target is refreshed each tick, even while the trigger is up
    // or the weapon is still waiting.
    const bool autotargeting = myCharacter->hasInstall(AUTOTARGET_BIT);
    const bool due = (myButtons & IN_FIRE) != 0 && myNextFireTime < now;
    if (!autotargeting && !due) {
        return;
    }
    const core::Vec3f muzzle = muzzlePosition();
    if (autotargeting) {
        _pickAutotarget(state, muzzle, now);
    }
    if (!due) {
        return;
    }
    // Without a target the shot heads for a point 33 units along the view from eye height. As the
    // muzzle sits off to one side, the bolt meets the view line there instead of running parallel
    // to it.
    const core::Vec3f aim = myAutotarget
                                ? myAutotarget->myPose.myAimPoint
                                : myPosition + core::Vec3f{0.0f, 9.0f, 0.0f} + rotated(core::Vec3f{0.0f, 0.0f, 33.0f});
    const core::Vec3f direction = (aim - muzzle).normalized();
    target.onHeroFired(this, muzzle, direction);
    // A restart inside the event has already reset the timers and ammunition, which the lines
    // below would overwrite.
    if (!_stillPlaying(state, serial)) {
        return;
    }
    myLastFireTime = now;
    // The round is spent after the event, so a damage roll made during it still sees the class
    // being fired, even on that class's last round.
    const WeaponClass cls = weaponClass();
    myNextFireTime = now + WEAPONS[cls].myFireInterval;
    if (myCharacter->myAmmo[cls] != 0) {
        --myCharacter->myAmmo[cls];
    }
}

// Handles zone changes first, then a running download, then a finished one, and last a new start.
// myCoreZone keeps the previous tick's cell, with 0 for none, so entering and leaving are reported
// once.
void Hero::_downloads(State& state, IEventTarget& target, float now) {
    const uint32_t serial = state.myMissionSerial;
    Core* p = reachableCore();
    if (p) {
        if (p->myCell != myCoreZone) {
            target.onCoreZoneEntered(this);
        }
    } else if (myCoreZone != 0) {
        // Walking out of reach cancels the download. Clearing it before the event also keeps the
        // finish branch below from reporting it as complete.
        myDownloadCore = 0;
        myDownloadStart = -1000.0f;
        target.onCoreZoneLeft(this);
    }
    if (!_stillPlaying(state, serial)) {
        return;
    }
    if (_isDownloading(now)) {
        const float capacity = myCharacter->batteryCapacity();
        myBattery += myCharacter->rechargeRate() / TICKS_PER_SECOND;
        if (myBattery > capacity) {
            myBattery = capacity;
        }
        myCoreZone = p ? p->myCell : 0;
        return;
    }
    // A core still noted while no download is running means its time is up. The note is cleared
    // before the event, so the finish is reported once.
    if (myDownloadCore != 0) {
        const uint32_t cell = myDownloadCore;
        myDownloadCore = 0;
        target.onDownloadFinished(this, Core::find(cell));
        if (!_stillPlaying(state, serial)) {
            return;
        }
    }
    // Tests the key as held rather than newly pressed, so a player can keep it down while walking
    // up to a core.
    if (myButtons & IN_USE) {
        // Asked afresh: the core just finished is no longer within reach, so a
        // held use key never downloads it twice.
        if (Core* core = reachableCore(); core && isLookingAtBox(core->myPosition, Core::SIZE)) {
            myDownloadCore = core->myCell;
            myDownloadStart = now;
            target.onDownloadStarted(this, core);
            if (!_stillPlaying(state, serial)) {
                return;
            }
        }
    }
    // Stores the core found at the start of the step. If it was finished in this tick and is no
    // longer reachable, the next tick reports the zone as left.
    myCoreZone = p ? p->myCell : 0;
}

void Hero::_doorPanels(State& state, IEventTarget& target) {
    Door* door = Door::find(pointCell(myPosition));
    if (!door) {
        return;
    }
    for (uint32_t side = 0; side < 2; ++side) {
        if (!isLookingAtBox(door->panelPosition(side), Door::PANEL_SIZE)) {
            continue;
        }
        // The panel number goes into the top two bits above the cell: side 1 of cell 5 gives
        // 0x40000005. It is set by looking alone; the press is tested separately.
        myUseTarget = door->cell() | (side << 30);
        if (_isPressed(IN_USE) && state.myGrid.isPanelEnabled(door, side)) {
            target.onDoorToggled(door->cell());
        }
        return;
    }
}

void Hero::_shieldPanels(State& state, IEventTarget& target, float now) {
    // Fetched here and not passed in, because a door event just before may have ended the mission.
    const MissionTimes* times = state.missionTimes();
    if (!times) {
        return;
    }
    const float rise = (now - times->myShieldTime) / 20.0f;
    // The panels are dead for the 20 seconds after myShieldTime: with a shield time of 100, a now
    // of 110 gives 0.5 and returns.
    if ((0.0f < rise && rise < 1.0f) || !state.isNearReactor(myPosition)) {
        return;
    }
    for (uint32_t index = 0; index < 4; ++index) {
        if (!isLookingAt(shieldPanelBox(times, now, state.myGrid, index))) {
            continue;
        }
        myUseTarget = state.myGrid.myReactor | (index << 30);
        // Opening needs a fresh press, a shield time still negative and no active data core left.
        if (_isPressed(IN_USE) && times->myShieldTime < 0.0f && Core::count(Core::T_DATA).active == 0) {
            target.onShieldsOpened();
        }
        return;
    }
}

void Hero::update(State& state, IEventTarget& target) {
    const uint32_t serial = state.myMissionSerial;
    if (!_stillPlaying(state, serial)) {
        return;
    }
    const float now = state.now();
    _walk(state);

    // Cleared on each tick, so no old target survives in melee mode or without ammunition, when
    // _fire is skipped.
    myAutotarget = nullptr;
    if ((myFlags & FLAG_MELEE) == 0 && holdsAmmunition(*myCharacter)) {
        _fire(state, target, now);
        if (!_stillPlaying(state, serial)) {
            return;
        }
    }
    _downloads(state, target, now);
    if (!_stillPlaying(state, serial)) {
        return;
    }
    myUseTarget = 0;
    _doorPanels(state, target);
    _shieldPanels(state, target, now);
    if (!_stillPlaying(state, serial)) {
        return;
    }
    if (_isPressed(IN_INFRAVISION) && hasInfravision()) {
        myFlags ^= FLAG_INFRAVISION;
        target.onInfravisionToggled(this);
        if (!_stillPlaying(state, serial)) {
            return;
        }
    }

    // Draining is skipped during a download, which has already recharged the battery in
    // _downloads.
    if (!_isDownloading(now)) {
        const bool drain = (myFlags & FLAG_INFRAVISION) != 0 && hasInfravision();
        myBattery -= (drain ? INFRAVISION_DRAIN_FACTOR.myValue : 1.0f) / TICKS_PER_SECOND;
        if (myBattery < 0.0f) {
            myBattery = 0.0f;
        }
    }

    const float d = BeastBase::nearestDistance(myPosition);
    if (d < 80.0f) {
        // The beat quickens as the nearest beast closes in: 0.5 seconds apart at distance 40, and
        // never under 0.05, which is reached at distance 4.
        const float interval = std::fmax(d * 0.125f * 0.1f, 0.05f);
        myNextHeartbeat = myLastHeartbeat + interval;
        if (now > myNextHeartbeat) {
            if (AdrenalGland::ENABLE.myValue) {
                myAdrenaline = std::fmin(myAdrenaline + 0.05f, 1.0f);
            }
            myLastHeartbeat = now;
            target.onHeartbeat(this);
            if (!_stillPlaying(state, serial)) {
                return;
            }
        }
    }
    // Decays at half its value per second. Beats one second apart add 0.05 per second, so
    // adrenaline settles near 0.1; faster beats push it towards the cap of 1.
    myAdrenaline -= myAdrenaline * 0.5f / TICKS_PER_SECOND;
}

void Hero::updateCaught(State& state, IEventTarget& target) {
    if (!myCharacter || !isCaught()) {
        return;
    }
    const uint32_t serial = state.myMissionSerial;
    const float now = state.now();
    // At most one flop per call; at 0.1 seconds each, a count of 13 runs out in about 1.3 seconds.
    if (now > myNextFlop) {
        if (myFlops > 0) {
            --myFlops;
        }
        // The record is marked dead and let go before the event, so listeners of the last flop see
        // a hero without a character, and later calls return at the top.
        if (myFlops == 0) {
            myCharacter->myWord &= ~Character::ALIVE_BIT;
            myCharacter = nullptr;
        }
        myPosition.x += signedUnit(locRandom.next());
        myPosition.z += signedUnit(locRandom.next());
        myNextFlop = now + FLOP_INTERVAL.myValue;
        target.onHeroFlopped(this);
        // Checks the mission alone, not _stillPlaying: after the last flop the character is gone,
        // yet the view still has to be turned below.
        if (!state.isSameMission(serial)) {
            return;
        }
    }
    // A holder that died leaves the view where it was; the throes go on.
    if (!myCaughtBy) {
        return;
    }
    const core::Vec3f d = myPosition - myCaughtBy->myPose.myAimPoint;
    myYaw = std::atan2(d.x, d.z);
    // The negated horizontal length puts the angle in the rear half-turn, and adding PI brings it
    // back. A drop of 3 over a distance of 4 gives -2.498 + PI, about 0.644.
    myPitch = std::atan2(d.y, -std::sqrt(d.x * d.x + d.z * d.z)) + PI;
}

}  // namespace dwek::model
