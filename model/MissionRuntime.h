#pragma once

namespace dwek::model {

class IEventTarget;
class State;

// The running mission's two times in model seconds, each -1 until set.
struct MissionTimes {
    float myCountdownStart = -1.0f;
    float myShieldTime = -1.0f;
};

// The rules object of the running mission; its existence means a mission
// runs.
class MissionRuntime {
public:
    static constexpr int RUNNING = 0;
    static constexpr int FAILED = 1;
    static constexpr int SUCCEEDED = 2;

    virtual ~MissionRuntime() = default;
    virtual int status(const State& state) const = 0;
    virtual void update(State& state, IEventTarget& target) = 0;
    virtual void onCoreDone(float now) = 0;
    // True the first time; the shields open once.
    virtual bool requestShields(float now) = 0;
    virtual const MissionTimes* times() const = 0;
};

}  // namespace dwek::model
