#pragma once

#include "core/Vec3f.h"
#include "model/BeastBase.h"
#include "model/Scare.h"

namespace dwek::model {

class IShooter;

// The one kind of beast: picks the first marine it can see, chases him
// straight or over the waypoints, batters doors, scares and catches him.
class Seeker : public BeastBase {
public:
    // Once set, never changed.
    IShooter* myTarget = nullptr;
    Scare myScare;

    static constexpr float STEP = 0.4f;

    explicit Seeker(const core::Vec3f& position);

    // A new seeker with a random heading, in the beast map.
    static Seeker* create(const core::Vec3f& position);

    void onHit(const Grid& grid, const LazorHit& hit, IEventTarget& target) override;
    void update(State& state, IEventTarget& target) override;

private:
    void _pickTarget(const State& state);
    void _updateScare(const State& state, IEventTarget& target);
    void _separate(const State& state);
};

}  // namespace dwek::model
