#pragma once
// The performance counter and Sleep, over a replaceable clock so that the
// frame loop can run thousands of steps in a test without waiting.

#include "platform/win/WinTypes.h"

BOOL QueryPerformanceCounter(LARGE_INTEGER* count);
BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency);
void Sleep(DWORD milliseconds);

namespace platform {

class IClock {
public:
    virtual ~IClock() = default;
    virtual LONGLONG counter() = 0;
    virtual LONGLONG frequency() = 0;
    virtual void sleep(DWORD milliseconds) = 0;
};

// Null restores the system clock.
void setClock(IClock* clock);

}  // namespace platform
