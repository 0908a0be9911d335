#include "core/GridWalk.h"

#include <cmath>
#include <cstdint>

namespace core {

namespace {

// Truncation towards zero that stays defined for NaN and huge values, which
// land outside the grid (and so end the walk) instead.
std::int32_t locTruncate(float v) {
    if (std::isnan(v)) {
        return -1;
    }
    if (v <= -2147483648.0f) {
        return INT32_MIN;
    }
    if (v >= 2147483648.0f) {
        return INT32_MAX;
    }
    return static_cast<std::int32_t>(v);
}

float locFirstCrossing(float start, std::int32_t cell, float delta) {
    if (delta == 0.0f) {
        return GridWalk::NEVER;
    }
    const float boundary = static_cast<float>(delta > 0.0f ? static_cast<std::int64_t>(cell) + 1 : cell);
    return (boundary - start) / delta;
}

}  // namespace

void GridWalk::setup(const Vec2f& start, const Vec2f& end) {
    delta = end.sub(start);
    step = {delta.x > 0.0f ? 1 : -1, delta.y > 0.0f ? 1 : -1};
    cell = {locTruncate(start.x), locTruncate(start.y)};
    endCell = {locTruncate(end.x), locTruncate(end.y)};
    size = {33, 33};
    tMax = {locFirstCrossing(start.x, cell.x, delta.x), locFirstCrossing(start.y, cell.y, delta.y)};
    tDelta = {static_cast<float>(step.x) / delta.x, static_cast<float>(step.y) / delta.y};
}

}  // namespace core
