#pragma once
// Set-up of a walk over the cells of the 33 x 33 level grid, in cell units.
// The walk itself is the caller's: advance on x when tMax.x < tMax.y, else
// on y (tMax += tDelta, cell += step on that axis); stop at the end cell or
// when the cell leaves [0, size).

#include "core/Vec2f.h"
#include "core/Vec2i.h"

namespace core {

struct GridWalk {
    static constexpr float NEVER = 3.4028235e38f;  // tMax of an axis never stepped

    Vec2f delta;
    Vec2i step;
    Vec2f tMax;
    Vec2i cell;
    Vec2i endCell;
    Vec2i size;
    Vec2f tDelta;

    GridWalk() = default;
    GridWalk(const Vec2f& start, const Vec2f& end) { setup(start, end); }
    void setup(const Vec2f& start, const Vec2f& end);
};

}  // namespace core
