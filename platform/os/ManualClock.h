#pragma once
// A clock that moves only when told: by advance(), by a fixed amount at
// every counter read, and (optionally) by the length of every Sleep. Sleeps
// are recorded, never waited.

#include <vector>

#include "platform/os/Clock.h"

namespace platform {

class ManualClock : public IClock {
public:
    explicit ManualClock(LONGLONG frequency = 1000000);

    LONGLONG counter() override;
    LONGLONG frequency() override { return myFrequency; }
    void sleep(DWORD milliseconds) override;

    void advance(LONGLONG ticks) { myNow += ticks; }
    void advanceSeconds(double seconds);
    // Every counter read first moves the clock by this many ticks (it may
    // be negative, to test a counter that goes back).
    void setAdvancePerRead(LONGLONG ticks) { myPerRead = ticks; }
    void setSleepAdvances(bool advances) { mySleepAdvances = advances; }

    const std::vector<DWORD>& sleeps() const { return mySleeps; }
    void clearSleeps() { mySleeps.clear(); }
    int reads() const { return myReads; }

private:
    LONGLONG myFrequency;
    LONGLONG myNow = 0;
    LONGLONG myPerRead = 0;
    bool mySleepAdvances = false;
    int myReads = 0;
    std::vector<DWORD> mySleeps;
};

}  // namespace platform
