/*
 * Gives the presentation's shared generator its one definition.
 */
#include "vc/world/PresentationRandom.h"

namespace dwek::vc {

core::XorShift128 locRandom;

}  // namespace dwek::vc
