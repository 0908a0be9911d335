#include "vc/hud/Util.h"

namespace dwek::vc {

const char* const UPGRADE_NAMES[UPGRADE_BITS] = {
    "AMMO CAPACITY: 1000 rnds",
    "AMMO CAPACITY: 1500 rnds",
    "AMMO CAPACITY: 2000 rnds",
    "AMMO CAPACITY: 2500 rnds",
    "DOWNLOAD TIME: 7.5 sec",
    "DOWNLOAD TIME: 5.0 sec",
    "DOWNLOAD TIME: 2.5 sec",
    "DOWNLOAD TIME: 1.0 sec",
    "BATTERY LIFE: 90 sec",
    "BATTERY LIFE: 120 sec",
    "BATTERY LIFE: 150 sec",
    "BATTERY LIFE: 180 sec",
    "BATTERY CHARGE: 2.5 sec/sec",
    "BATTERY CHARGE: 5.0 sec/sec",
    "BATTERY CHARGE: 7.5 sec/sec",
    "BATTERY CHARGE: 10.0 sec/sec",
    "MOTION TRACKER: short range",
    "MOTION TRACKER: long range",
    "MAP: floors",
    "MAP: doors",
    "MAP: datacores",
    "MAP: breaches",
    "MAP: sentries",
    "MAP: all",
    "PATHFINDER: datacores",
    "PATHFINDER: reactor",
    "PATHFINDER: sentries",
    "INFRAVISION: 25%",
    "INFRAVISION: 50%",
    "INFRAVISION: 75%",
    "INFRAVISION: 100%",
    "AUTO-TARGETING",
};

constant::Float ANNOUNCE_INSTALLATION_TIME("ANNOUNCE_INSTALLATION_TIME", constant::unit::SECONDS, 4.0f);

}  // namespace dwek::vc
