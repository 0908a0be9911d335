#pragma once

#include "constant/Bool.h"

namespace dwek::model {

// The switches of the marines' adrenaline.
struct AdrenalGland {
    // Off: adrenaline gains are frozen.
    static constant::Bool ENABLE;
    // On: the walk uses full adrenaline.
    static constant::Bool MAX_ADRENALINE;
};

}  // namespace dwek::model
