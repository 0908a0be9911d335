/*
 * Keeps the persistent player: scores and ranks a record, reads and writes it in a keyed text
 * store, and derives equipment values from the installed bits. Reading and writing use the same
 * keys, under the id held in the low 31 bits of the word. The capacity, time and rate getters
 * share one lookup that asks hasInstall for the bits of a chain from the top down, so MAX_INSTALL
 * yields the last value of each chain without changing the record.
 */
#include "model/Character.h"

#include <set>
#include <string>

#include "core/Log.h"
#include "model/Random.h"
#include "persist/LoadForUpdate.h"
#include "persist/TextContext.h"

namespace dwek::model {

const uint32_t RANK_THRESHOLDS[RANKS] = {0,      10000,  20000,   40000,   80000,   160000,
                                         320000, 640000, 1280000, 2560000, 5120000, 10240000};

constant::Bool Character::MAX_INSTALL("MAX_INSTALL", constant::unit::BOOLEAN, false);

namespace {

const char* const CLASS_NAME = "Character";
const char* const AMMO_KEYS[WEAPON_CLASSES] = {"T_LIGHT", "T_MEDIUM", "T_HEAVY", "T_SUPERHEAVY"};

// Highest installed bit of a chain wins; the values go with bits first..last.
template <typename T>
T chainValue(const Character& c, uint32_t first, uint32_t last, T base, const T* values) {
    // The test comes before the decrement, so a chain that begins at bit 0 still ends. For bits 4
    // to 7 it visits 7, 6, 5, 4; with 4 and 5 installed, downloadTime gets values[1], 5.0.
    for (uint32_t bit = last + 1; bit-- > first;) {
        if (c.hasInstall(bit)) {
            return values[bit - first];
        }
    }
    return base;
}

// Bits that need no predecessor. A chain ends where the next start is listed: 17 needs 16, but 18
// stands on its own.
bool isChainStart(uint32_t bit) {
    switch (bit) {
    case 0:
    case 4:
    case 8:
    case 12:
    case 16:
    case 18:
    case 24:
    case 27:
    case 31:
        return true;
    default:
        return false;
    }
}

}  // namespace

Rank Character::Stats::rank() const {
    Rank r;
    r.myScore = 10000u * myNumMissions + 5u * myTotalTime + 500u * myCoolants + 250u * myDataCores + 100u * mySentries +
                20u * myKills;
    uint32_t reached = 0;
    // Stays in place when the score has passed every threshold, so at the top rank the next
    // threshold is not above the score.
    r.myNextThreshold = RANK_THRESHOLDS[RANKS - 1];
    bool next = false;
    for (uint32_t threshold : RANK_THRESHOLDS) {
        if (threshold <= r.myScore) {
            ++reached;
        } else if (!next) {
            r.myNextThreshold = threshold;
            next = true;
        }
    }
    // A score of 24500 passes 0, 10000 and 20000: reached is 3, the index 2, the next threshold
    // 40000. The first threshold is 0, so reached is at least 1 and this cannot wrap.
    r.myIndex = reached - 1;
    return r;
}

void Character::read(persist::IContext& context) {
    const uint32_t objectId = id();
    const auto get = [&](const char* key) {
        return static_cast<uint32_t>(context.getInt(CLASS_NAME, objectId, key, 0));
    };
    // The id must be in the word before the call, since it selects the object to read; only bit 0
    // of the stored flag counts.
    myWord = objectId | ((get("myAlive") & 1u) ? ALIVE_BIT : 0u);
    myStats.myNumMissions = get("myNumMissions");
    myStats.myTotalTime = get("myTotalTime");
    myStats.myCoolants = get("myCoolants");
    myStats.myDataCores = get("myDataCores");
    myStats.mySentries = get("mySentries");
    myStats.myKills = get("myKills");
    for (uint32_t i = 0; i < WEAPON_CLASSES; ++i) {
        myAmmo[i] = get(AMMO_KEYS[i]);
    }
    myInstalledBits = get("myInstalledBits");
}

bool Character::write(const char* path) const {
    persist::TextContext context;
    std::set<uint32_t> ids;
    const persist::Stored stored = persist::loadForUpdate(context, path, CLASS_NAME, ids);
    if (stored == persist::Stored::UNREADABLE || stored == persist::Stored::DAMAGED) {
        // The save below holds only what could be read (and this character):
        // the file as it was is kept beside it first.
        std::string error;
        const std::string aside = persist::keepAside(path, persist::Aside::COPY_NUMBERED, error);
        // Without a copy the save would destroy whatever could not be read, so the call ends
        // before it. With a copy the write goes on and can still return true.
        if (aside.empty()) {
            core::logMessage("ERROR: %s(): %s could not be read whole nor copied aside (%s); left unchanged",
                             "dwek::model::Character::write", path, error.c_str());
            return false;
        }
        core::logMessage("ERROR: %s(): %s could not be read whole; kept as %s, the characters read are saved",
                         "dwek::model::Character::write", path, aside.c_str());
    }
    const uint32_t objectId = id();
    const auto set = [&](const char* key, uint32_t value) {
        // A value with bit 31 set is handed over as a negative int; read casts back to unsigned.
        context.setInt(CLASS_NAME, objectId, key, static_cast<int>(value));
    };
    set("myAlive", isAlive() ? 1u : 0u);
    set("myNumMissions", myStats.myNumMissions);
    set("myTotalTime", myStats.myTotalTime);
    set("myCoolants", myStats.myCoolants);
    set("myDataCores", myStats.myDataCores);
    set("mySentries", myStats.mySentries);
    set("myKills", myStats.myKills);
    for (uint32_t i = 0; i < WEAPON_CLASSES; ++i) {
        set(AMMO_KEYS[i], myAmmo[i]);
    }
    set("myInstalledBits", myInstalledBits);
    if (!context.save(path)) {
        core::logMessage("ERROR: %s(): could not save %s", "dwek::model::Character::write", path);
        return false;
    }
    return true;
}

bool Character::hasInstall(uint32_t bit) const {
    // The bit number is taken modulo 32 to keep the shift defined, so 32 asks for bit 0.
    return MAX_INSTALL.myValue || (myInstalledBits & (1u << (bit % 32u))) != 0;
}

bool Character::canInstall(uint32_t bit) const {
    if (isChainStart(bit)) {
        return true;
    }
    if (bit >= 1 && bit <= 30) {
        // Only the direct predecessor is checked, not whether the bit itself is already installed.
        // Numbers above 31 are refused.
        return hasInstall(bit - 1);
    }
    return false;
}

uint32_t Character::ammoCapacity() const {
    static const uint32_t VALUES[4] = {1000, 1500, 2000, 2500};
    // 500 applies with none of bits 0 to 3 installed; bit 3 alone gives 2500, as the lower bits
    // are not consulted.
    return chainValue<uint32_t>(*this, 0, 3, 500, VALUES);
}

float Character::downloadTime() const {
    static const float VALUES[4] = {7.5f, 5.0f, 2.5f, 1.0f};
    return chainValue<float>(*this, 4, 7, 10.0f, VALUES);
}

float Character::batteryCapacity() const {
    static const float VALUES[4] = {90.0f, 120.0f, 150.0f, 180.0f};
    return chainValue<float>(*this, 8, 11, 60.0f, VALUES);
}

float Character::rechargeRate() const {
    static const float VALUES[4] = {2.5f, 5.0f, 7.5f, 10.0f};
    return chainValue<float>(*this, 12, 15, 1.0f, VALUES);
}

WeaponClass Character::randomAmmoClass() const {
    // Drawn before the stock is looked at, so each call advances the shared generator once. A draw
    // of 7 gives class 3 with heavy or superheavy held, and class 1 otherwise.
    const uint32_t r = locRandom.next();
    if (myAmmo[T_HEAVY] != 0 || myAmmo[T_SUPERHEAVY] != 0) {
        return static_cast<WeaponClass>(r % 4u);
    }
    if (myAmmo[T_MEDIUM] != 0) {
        return static_cast<WeaponClass>(r % 3u);
    }
    return static_cast<WeaponClass>(r % 2u);
}

}  // namespace dwek::model
