#pragma once

#include "core/String.h"

namespace zolde::world {

// The one String every indexed member key of a world file is formatted into.
extern core::String locKey;

}  // namespace zolde::world
