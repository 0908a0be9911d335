/*
 * Defines the adrenaline switches with their defaults: gains run, full adrenaline stays off.
 */
#include "model/AdrenalGland.h"

namespace dwek::model {

constant::Bool AdrenalGland::ENABLE("ENABLE", constant::unit::BOOLEAN, true);
constant::Bool AdrenalGland::MAX_ADRENALINE("MAX_ADRENALINE", constant::unit::BOOLEAN, false);

}  // namespace dwek::model
