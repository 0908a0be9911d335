#pragma once
// The front-end's view of "characters.txt": the living and the fallen, each
// best score first, and the character who plays the next mission.

#include <map>

#include "model/Character.h"

namespace dwek::vc {

class CharacterRoster {
public:
    using Map = std::multimap<int, model::Character>;  // key: -score

    // Rereads the per-user "characters.txt" and returns the best living
    // character, a new recruit when nobody is alive. The reference is valid
    // until the next load.
    model::Character& load();
    // The same from the given roster file.
    model::Character& loadFrom(const char* path);

    // The new recruit's word for the calendar time: the time's low 31 bits
    // as id (moved on past any id already in the roster), alive.
    model::Character recruit(long long time) const;

    Map myLiving;
    Map myFallen;
};

}  // namespace dwek::vc
