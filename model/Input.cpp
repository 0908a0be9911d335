/*
 * Defines the tunable constants that Hero::_walk blends into its acceleration.
 */
#include "model/Input.h"

namespace dwek::model {

constant::Float Input::WALK_ACC("WALK_ACC", constant::unit::METERS_PER_SEC2, 256.0f);
constant::Float Input::SPRINT_FACTOR("SPRINT_FACTOR", constant::unit::FACTOR, 2.0f);

}  // namespace dwek::model
