/*
 * Defines the five-second gap that a beast's next scare must exceed.
 */
#include "model/Scare.h"

namespace dwek::model {

constant::Float Scare::MIN_INTERVAL("MIN_INTERVAL", constant::unit::SECONDS, 5.0f);

}  // namespace dwek::model
