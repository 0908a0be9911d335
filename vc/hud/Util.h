#pragma once
// Presentation helpers shared by the HUD, the statistics pages and the
// sounds: the display names of the installed-upgrade bits and how long an
// install is announced.

#include "constant/Float.h"

namespace dwek::vc {

constexpr int UPGRADE_BITS = 32;
// By installed-upgrade bit.
extern const char* const UPGRADE_NAMES[UPGRADE_BITS];

// Seconds after the hero's install time during which the install is shown.
extern constant::Float ANNOUNCE_INSTALLATION_TIME;

}  // namespace dwek::vc
