/*
 * Defines the rate per second at which updatePose eases beast poses.
 */
#include "model/BeastLerp.h"

namespace dwek::model {

constant::Float BeastLerp::SPEED("SPEED", constant::unit::FACTOR, 2.0f);

}  // namespace dwek::model
