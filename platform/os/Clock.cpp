#include "platform/os/Clock.h"

#include <chrono>
#include <thread>

namespace {

// The monotonic clock of the C++ library: no window or media library is
// needed to time a frame or a tool run.
using Steady = std::chrono::steady_clock;
static_assert(Steady::period::num == 1, "the counter ticks a whole fraction of a second");

class SystemClock : public platform::IClock {
public:
    LONGLONG counter() override { return static_cast<LONGLONG>(Steady::now().time_since_epoch().count()); }
    LONGLONG frequency() override { return static_cast<LONGLONG>(Steady::period::den); }
    void sleep(DWORD milliseconds) override { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }
};

SystemClock locSystemClock;
platform::IClock* locClock = &locSystemClock;

}  // namespace

BOOL QueryPerformanceCounter(LARGE_INTEGER* count) {
    if (!count) {
        return FALSE;
    }
    count->QuadPart = locClock->counter();
    return TRUE;
}

BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency) {
    if (!frequency) {
        return FALSE;
    }
    frequency->QuadPart = locClock->frequency();
    return frequency->QuadPart != 0;
}

void Sleep(DWORD milliseconds) {
    locClock->sleep(milliseconds);
}

namespace platform {

void setClock(IClock* clock) {
    locClock = clock ? clock : &locSystemClock;
}

}  // namespace platform
