#pragma once

#include <cstdint>

#include "core/Traversable.h"

namespace dwek::model {

class Grid;

// A random-walk digger. Live diggers are on the class-wide list in creation
// order.
class Crawler : public core::Traversable<Crawler> {
public:
    int myX = 16;
    int myY = 16;
    // 0 towards -x, 1 towards +x, 2 towards -y, 3 towards +y.
    uint32_t myDirection = 0;
    int mySteps = 0;

    // Starts at the centre with a random direction (one draw).
    explicit Crawler(int steps);
    ~Crawler() override = default;

    // One step; false when the steps ran out.
    bool step(Grid& grid);
};

}  // namespace dwek::model
