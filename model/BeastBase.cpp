#include "model/BeastBase.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>

#include "model/Grid.h"
#include "model/Hero.h"
#include "model/IShooter.h"
#include "model/Measures.h"
#include "model/Random.h"
#include "model/RayHit.h"
#include "model/State.h"

namespace dwek::model {

std::map<uint32_t, std::unique_ptr<BeastBase>> BEASTS;

constant::UnsignedInt BeastBase::HIT_POINTS("HIT_POINTS", constant::unit::COUNT, 15u);
constant::Float BeastBase::MIN_SCARE("MIN_SCARE", constant::unit::FACTOR, 0.125f, "0 -> 1");
constant::Float BeastBase::HIT_IMPULSE_FACTOR("HIT_IMPULSE_FACTOR", constant::unit::MULTIPLIER, 0.01f);

namespace {

uint32_t locLastId = 0;

BeastBase::Flock locFlock;

// Bumped by every beast made or destroyed: while it stands still, an
// iterator into the beast map stays good.
uint64_t locBeastChanges = 0;

// Ends the flock whatever way updateAll returns.
struct FlockScope {
    FlockScope() { locFlock.fill(); }
    ~FlockScope() { locFlock.clear(); }
};

// Turn about y, the hero's yaw formula.
core::Vec3f turnY(const core::Vec3f& v, float angle) {
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    return core::Vec3f{v.x * c + v.z * s, v.y, v.z * c - v.x * s};
}

// Rotation of v about the unit axis by the angle (unit quaternion); a zero
// axis leaves v as it is.
core::Vec3f rotateAbout(const core::Vec3f& v, const core::Vec3f& axis, float angle) {
    const float w = std::cos(angle * 0.5f);
    const core::Vec3f q = axis * std::sin(angle * 0.5f);
    const core::Vec3f t = q.cross(v) * 2.0f;
    return v + t * w + q.cross(t);
}

}  // namespace

void makeProbeRing(float radius, core::Vec3f ring[8]) {
    for (int k = 0; k < 8; ++k) {
        const float a = static_cast<float>(k) * (PI / 4.0f);
        ring[k] = core::Vec3f{radius * std::sin(a), 0.0f, radius * std::cos(a)};
    }
}

BeastBase::BeastBase(const core::Vec3f& position) : myPosition(position) {
    ++locBeastChanges;
    locLastId = (locLastId + 1) & ID_MASK;
    myWord = locLastId | ((locLastId & 1u) ? CEILING_BIT : 0u);
    setHitPoints(HIT_POINTS.myValue);
}

BeastBase::~BeastBase() {
    ++locBeastChanges;
    Hero::forgetBeast(this);
    if (locFlock.myActive) {
        for (size_t i = 0; i < locFlock.myMembers.size(); ++i) {
            if (locFlock.myMembers[i].myBeast == this) {
                locFlock.remove(i);
            }
        }
    }
}

void BeastBase::Flock::fill() {
    clear();
    const size_t n = BEASTS.size();
    const size_t words = (n + 63) / 64;
    if (words > myWords) {
        // Only ever grows, so the bits stay where the last pass left them clear.
        myWords = words;
        myBits.assign(static_cast<size_t>(2 * BUCKET_SIDE) * myWords, 0);
    }
    myMembers.reserve(n);
    for (const auto& [id, beast] : BEASTS) {
        myMembers.push_back(Member{beast.get(), beast->myPosition, -1, -1, id});
        setPosition(myMembers.size() - 1, beast->myPosition);
    }
    myActive = true;
}

void BeastBase::Flock::clear() {
    myActive = false;
    if (!myMembers.empty()) {
        std::fill(myBits.begin(), myBits.end(), 0);
    }
    myMembers.clear();
}

void BeastBase::Flock::setPosition(size_t i, const core::Vec3f& p) {
    Member& member = myMembers[i];
    member.myPosition = p;
    const int column = bucketColumn(p.x);
    const int row = bucketColumn(p.z);
    // Most steps stay in the buckets they were in.
    if (column == member.myColumn && row == member.myRow) {
        return;
    }
    if (column < 0 || row < 0) {
        _move(i, -1, -1);
    } else {
        _move(i, column, row);
    }
}

void BeastBase::Flock::remove(size_t i) {
    myMembers[i].myBeast = nullptr;
    myMembers[i].myPosition = core::Vec3f{GONE, GONE, GONE};
    _move(i, -1, -1);
}

void BeastBase::Flock::_move(size_t i, int column, int row) {
    Member& member = myMembers[i];
    const uint64_t bit = uint64_t{1} << (i % 64);
    const size_t word = i / 64;
    if (column != member.myColumn) {
        if (member.myColumn >= 0) {
            myBits[static_cast<size_t>(member.myColumn) * myWords + word] ^= bit;
        }
        if (column >= 0) {
            myBits[static_cast<size_t>(column) * myWords + word] ^= bit;
        }
        member.myColumn = static_cast<int16_t>(column);
    }
    if (row != member.myRow) {
        if (member.myRow >= 0) {
            myBits[static_cast<size_t>(BUCKET_SIDE + member.myRow) * myWords + word] ^= bit;
        }
        if (row >= 0) {
            myBits[static_cast<size_t>(BUCKET_SIDE + row) * myWords + word] ^= bit;
        }
        member.myRow = static_cast<int16_t>(row);
    }
}

const BeastBase::Flock& BeastBase::flock() {
    return locFlock;
}

void BeastBase::update(State&, IEventTarget&) {}

core::Vec3f BeastBase::randomHeading() {
    const uint32_t r1 = locRandom.next();
    const uint32_t r2 = locRandom.next();
    return core::Vec3f{signedUnit(r2), 0.0f, signedUnit(r1)}.normalized();
}

bool BeastBase::canSee(const State& state, const IShooter* shooter) const {
    if (!shooter) {
        return false;
    }
    const core::Vec3f up{0.0f, 8.0f, 0.0f};
    return !state.myGrid.rayCastAny(state.missionTimes(), state.now(), CAST_DOORS | CAST_CORES, myPosition + up,
                                    shooter->position() + up);
}

void BeastBase::updatePose(const State& state) {
    BeastLerp& pose = myPose;
    const float s = BeastLerp::SPEED.myValue / TICKS_PER_SECOND;
    if (pose.myFirst) {
        pose.mySmoothedHeading = myHeading;
    } else {
        pose.mySmoothedHeading = pose.mySmoothedHeading + (myHeading - pose.mySmoothedHeading) * s;
    }
    // Needed only at the end, but worked out here, where its square root and
    // division can run beside the trigonometry that follows.
    const core::Vec3f axis = pose.mySmoothedHeading.normalized();
    pose.myYaw = std::atan2(pose.mySmoothedHeading.x, pose.mySmoothedHeading.z);

    const core::Vec3f pivot{myPosition.x, 8.0f, myPosition.z};
    const core::Vec3f ahead{10.0f * std::sin(pose.myYaw), 0.0f, 10.0f * std::cos(pose.myYaw)};
    core::Vec3f ends[2];
    for (int i = 0; i < 2; ++i) {
        ends[i] = pivot + turnY(ahead, i == 0 ? -PI * 0.5f : PI * 0.5f);
    }
    RayHit hits[2];
    state.myGrid.rayCastFan(state.missionTimes(), state.now(), CAST_DOORS | CAST_CORES, pivot, ends, 2, hits);
    float feeler[2];
    for (int i = 0; i < 2; ++i) {
        feeler[i] = hits[i].hit ? 1.0f - hits[i].distance / 10.0f : 0.0f;
    }
    const bool ceiling = onCeiling();
    if (feeler[1] >= feeler[0]) {
        pose.myTargetRoll = feeler[1] * (ceiling ? -PI : PI);
    } else {
        pose.myTargetRoll = feeler[0] * (ceiling ? PI : -PI);
    }
    pose.myRoll = pose.myFirst ? pose.myTargetRoll : pose.myRoll + (pose.myTargetRoll - pose.myRoll) * s;

    const core::Vec3f hang{0.0f, ceiling ? 8.0f : -8.0f, 0.0f};
    const core::Vec3f turned = rotateAbout(hang, axis, pose.myRoll);
    pose.myBase = pivot + turned;
    pose.myAimPoint = pose.myBase - turned.normalized() * 5.0f;
    pose.myFirst = false;
}

void BeastBase::updateAll(State& state, IEventTarget& target) {
    const FlockScope scope;
    const uint32_t serial = state.myMissionSerial;
    const std::vector<Flock::Member>& members = locFlock.myMembers;
    size_t slot = 0;
    // Until a beast is made or destroyed the map holds exactly the flock's
    // beasts, in the flock's order, so the flock steps through it. From then
    // on the next id is looked up afresh after each step, so a listener that
    // changes the map in the middle never leaves this loop on a freed node.
    bool asFilled = true;
    auto it = BEASTS.begin();
    for (;;) {
        uint32_t id;
        BeastBase* beast;
        if (asFilled) {
            if (slot >= members.size()) {
                return;
            }
            id = members[slot].myId;
            beast = members[slot].myBeast;
        } else {
            if (it == BEASTS.end()) {
                return;
            }
            id = it->first;
            beast = it->second.get();
            while (slot < members.size() && members[slot].myBeast != beast) {
                ++slot;
            }
        }
        if (beast->hitPoints() == 0) {
            it = BEASTS.erase(asFilled ? BEASTS.find(id) : it);
            asFilled = false;
            continue;
        }
        const uint64_t changes = locBeastChanges;
        const bool listed = slot < members.size() && members[slot].myBeast == beast;
        locFlock.myCurrent = listed ? slot : members.size();
        beast->update(state, target);
        if (!state.isSameMission(serial)) {
            return;
        }
        const bool unchanged = locBeastChanges == changes;
        if (unchanged || BEASTS.find(id) != BEASTS.end()) {
            State::_beastVsHeroes(state, beast, target);
            if (!state.isSameMission(serial)) {
                return;
            }
            if (slot < members.size() && members[slot].myBeast == beast) {
                locFlock.setPosition(slot, beast->myPosition);
            }
        }
        if (asFilled && unchanged && locBeastChanges == changes) {
            ++slot;
            continue;
        }
        asFilled = false;
        it = BEASTS.upper_bound(id);
    }
}

void BeastBase::deleteAll() {
    // Moved out first, so a hero's pointer is cleared while the map no longer
    // names the beast.
    auto gone = std::move(BEASTS);
    BEASTS.clear();
    gone.clear();
}

float BeastBase::nearestDistance(const core::Vec3f& point) {
    // The square root keeps the order of the squared lengths, so the root of
    // the smallest of them is the smallest length, as nearest finds it.
    float best = std::numeric_limits<float>::infinity();
    for (const auto& [id, beast] : BEASTS) {
        const core::Vec3f away = beast->myPosition - point;
        const float squared = away.x * away.x + away.y * away.y + away.z * away.z;
        best = squared < best ? squared : best;
    }
    return best < std::numeric_limits<float>::infinity() ? std::sqrt(best) : FLT_MAX;
}

BeastBase* BeastBase::nearest(const core::Vec3f& point) {
    BeastBase* best = nullptr;
    float bestDistance = FLT_MAX;
    for (const auto& [id, beast] : BEASTS) {
        const float d = (beast->myPosition - point).length();
        if (d < bestDistance) {
            bestDistance = d;
            best = beast.get();
        }
    }
    return best;
}

void BeastBase::resetIds() {
    locLastId = 0;
}

}  // namespace dwek::model
