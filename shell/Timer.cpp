#include "shell/Timer.h"

#include "platform/os/Clock.h"

namespace dxut {

LONGLONG Timer::_now() {
    if (myStopped) {
        return myStop;
    }
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return now.QuadPart;
}

void Timer::reset() {
    LARGE_INTEGER f;
    myFrequency = QueryPerformanceFrequency(&f) && f.QuadPart > 0 ? f.QuadPart : 1;
    const LONGLONG now = _now();
    myBase = now;
    myLast = now;
    myStop = now;
}

void Timer::start() {
    if (!myStopped) {
        return;
    }
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    // The stopped stretch never reaches the time. The previous measurement
    // moves on by the same stretch: when no pass measured while stopped, the
    // time from it to the stop still reaches the next pass.
    const LONGLONG stopped = now.QuadPart - myStop;
    myBase += stopped;
    myLast += stopped;
    myStopped = false;
}

void Timer::stop() {
    if (myStopped) {
        return;
    }
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    myStop = now.QuadPart;
    myStopped = true;
}

void Timer::getTimeValues(double& time, float& elapsed) {
    const LONGLONG now = _now();
    elapsed = static_cast<float>(static_cast<double>(now - myLast) / static_cast<double>(myFrequency));
    if (elapsed < 0.0f) {
        elapsed = 0.0f;
    }
    myLast = now;
    time = static_cast<double>(now - myBase) / static_cast<double>(myFrequency);
}

}  // namespace dxut
