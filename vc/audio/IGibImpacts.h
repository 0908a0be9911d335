#pragma once
// Where the gibs' contacts with the level go: the game's sound object plays
// an impact for the distance from the listener.

#include "core/Vec3f.h"

namespace dwek::vc {

class IGibImpacts {
public:
    virtual void playGib(const core::Vec3f& listener, const core::Vec3f& at) = 0;

protected:
    ~IGibImpacts() = default;
};

}  // namespace dwek::vc
