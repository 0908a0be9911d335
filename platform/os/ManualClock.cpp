/*
 * Simulates time as a tick count that its user moves by hand, so timing code gets repeatable
 * values.
 */
#include "platform/os/ManualClock.h"

namespace platform {

ManualClock::ManualClock(LONGLONG frequency) : myFrequency(frequency > 0 ? frequency : 1) {}

LONGLONG ManualClock::counter() {
    ++myReads;
    myNow += myPerRead;
    return myNow;
}

void ManualClock::sleep(DWORD milliseconds) {
    mySleeps.push_back(milliseconds);
    if (mySleepAdvances) {
        // Multiplying before dividing keeps precision: 5 ms at 300 ticks per second gives 1, not
        // 0.
        myNow += static_cast<LONGLONG>(milliseconds) * myFrequency / 1000;
    }
}

void ManualClock::advanceSeconds(double seconds) {
    myNow += static_cast<LONGLONG>(seconds * static_cast<double>(myFrequency));
}

}  // namespace platform
