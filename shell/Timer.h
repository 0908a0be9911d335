#pragma once
// The shell's timer over the performance counter: a base time, the time of
// the previous measurement and a stop time. While stopped, "now" is the
// stop time: the stretch from the previous measurement to the stop is still
// measured (by a pass while stopped or the first one after the start), the
// stopped stretch never is.

#include "platform/win/WinTypes.h"

namespace dxut {

class Timer {
public:
    void reset();
    void start();
    void stop();
    bool stopped() const { return myStopped; }
    // elapsed since the previous measurement (never negative) and the time
    // since the base, in seconds; the measurement becomes the previous one.
    void getTimeValues(double& time, float& elapsed);

private:
    LONGLONG _now();

    LONGLONG myBase = 0;
    LONGLONG myLast = 0;
    LONGLONG myStop = 0;
    LONGLONG myFrequency = 1;
    bool myStopped = false;
};

}  // namespace dxut
