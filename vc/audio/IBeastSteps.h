#pragma once
// Where the beasts' footfalls go: the game's sound object plays one of the
// beast-step sounds for the distance from the listener.

#include "core/Vec3f.h"

namespace dwek::vc {

class IBeastSteps {
public:
    virtual void playBeastStep(const core::Vec3f& listener, const core::Vec3f& position) = 0;

protected:
    ~IBeastSteps() = default;
};

}  // namespace dwek::vc
