#pragma once

#include <cstdint>

#include "constant/Float.h"
#include "core/Traversable.h"
#include "core/Vec3f.h"

namespace dwek::model {

class BeastBase;
class IEventTarget;
class IShooter;
class State;

// A bolt in flight. Every live Lazor is on the class-wide list in creation
// order; the State's clear deletes them all.
class Lazor : public core::Traversable<Lazor> {
public:
    IShooter* myShooter = nullptr;
    core::Vec3f myVelocity{0.0f, 0.0f, 0.0f};
    core::Vec3f myPosition{0.0f, 0.0f, 0.0f};
    uint32_t myDamage = 0;

    static constant::Float SPEED;
    // Radius of the sphere around a beast's aim point that a bolt hits.
    static constexpr float BEAST_RADIUS = 5.0f;

    // Rolls its damage from the shooter (a draw of the simulation generator).
    Lazor(IShooter* shooter, const core::Vec3f& muzzle, const core::Vec3f& direction);
    ~Lazor() override;

    // Moves every bolt by one tick, in creation order: beasts first, then the
    // world; spent bolts and bolts that left the grid are deleted.
    static void updateAll(State& state, IEventTarget& target);
    static void deleteAll();

private:
    // True when the bolt touched the beast and has no damage left.
    bool _hitBeast(const core::Vec3f& previous, BeastBase& beast, IEventTarget& target);
};

}  // namespace dwek::model
