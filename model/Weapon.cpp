/*
 * Rolls weapon damage from the shared random sequence; T_LIGHT gives 1 to 3.
 */
#include "model/Weapon.h"

#include "model/Random.h"

namespace dwek::model {

const Weapon WEAPONS[WEAPON_CLASSES] = {
    {0.075f, 1, 2},
    {0.09f, 2, 2},
    {0.105f, 3, 3},
    {0.12f, 5, 4},
};

uint32_t Weapon::rollDamage() const {
    // All ones plus 1 would wrap to a modulo by 0.
    if (myDamageRange == 0 || myDamageRange == 0xFFFFFFFFu) {
        return myMinDamage;
    }
    return myMinDamage + locRandom.next() % (myDamageRange + 1);
}

}  // namespace dwek::model
