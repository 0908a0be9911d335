#pragma once

#include <cstdint>

#include "constant/Bool.h"
#include "model/Weapon.h"

namespace persist {
class IContext;
}

namespace dwek::model {

struct Rank {
    uint32_t myIndex = 0;
    uint32_t myScore = 0;
    uint32_t myNextThreshold = 0;
};

constexpr uint32_t RANKS = 12;
extern const uint32_t RANK_THRESHOLDS[RANKS];

// The persistent player. Bits 0-30 of the word are the id (the object id in
// "characters.txt"), bit 31 the alive flag.
class Character {
public:
    static constexpr uint32_t ALIVE_BIT = 0x80000000u;

    struct Stats {
        uint32_t myNumMissions = 0;
        uint32_t myTotalTime = 0;
        uint32_t myCoolants = 0;
        uint32_t myDataCores = 0;
        uint32_t mySentries = 0;
        uint32_t myKills = 0;

        // 10000 missions + 5 time + 500 coolants + 250 data + 100 sentries
        // + 20 kills, and the military rank of that score.
        Rank rank() const;
    };

    uint32_t myWord = 0;
    Stats myStats;
    // Ammunition by WeaponClass.
    uint32_t myAmmo[WEAPON_CLASSES] = {0, 0, 0, 0};
    uint32_t myInstalledBits = 0;

    static constant::Bool MAX_INSTALL;

    uint32_t id() const { return myWord & ~ALIVE_BIT; }
    bool isAlive() const { return (myWord & ALIVE_BIT) != 0; }

    // Fills the record from a loaded store under its own id; absent members
    // read as 0.
    void read(persist::IContext& context);
    // Load-modify-save of the roster file on disk: only this character's
    // object changes. A missing file starts empty; a file that exists but
    // cannot be read is left untouched and the call fails.
    bool write(const char* path) const;

    bool hasInstall(uint32_t bit) const;
    bool canInstall(uint32_t bit) const;
    uint32_t ammoCapacity() const;
    float downloadTime() const;
    float batteryCapacity() const;
    float rechargeRate() const;
    // One draw; heavier classes only once some of the class below is held.
    WeaponClass randomAmmoClass() const;
};

}  // namespace dwek::model
