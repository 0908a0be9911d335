#include "platform/os/Clock.h"

#include <SDL.h>

namespace {

class SystemClock : public platform::IClock {
public:
    LONGLONG counter() override { return static_cast<LONGLONG>(SDL_GetPerformanceCounter()); }
    LONGLONG frequency() override { return static_cast<LONGLONG>(SDL_GetPerformanceFrequency()); }
    void sleep(DWORD milliseconds) override { SDL_Delay(milliseconds); }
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
