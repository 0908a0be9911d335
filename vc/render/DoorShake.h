#pragma once
// The jitter of a door that beasts have just hit. It keeps no state: each
// query works it out from the door's last damage time, with fresh random
// numbers from the presentation generator.

#include "constant/Float.h"
#include "core/Vec3f.h"

namespace dwek::model {
class Door;
}

namespace dwek::vc {

class DoorShake {
public:
    static constant::Float SHAKE_TIME;
    static constant::Float SHAKE_RANGE;

    // now is model time in seconds. A door hit less than SHAKE_TIME ago gets
    // a random offset of at most SHAKE_RANGE per axis, fading linearly to
    // nothing; it takes three numbers from the generator. A door at rest
    // gets (0, 0, 0) and takes none.
    static core::Vec3f offset(float now, const model::Door& door);
};

}  // namespace dwek::vc
