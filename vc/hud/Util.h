#pragma once
// What the HUD, the statistics pages, the world texts, the tracker and the
// sounds share: the display names of the installed-upgrade bits, the
// nearest pending core, download progress, whether a marine stands at a
// console, the door integrity colour, the door control panels of the scene,
// and the explored-cell marks of the tracker map.

#include <cfloat>
#include <cstdint>

#include "constant/Float.h"
#include "core/Vec3f.h"

namespace dwek::model {
class Core;
class Door;
class Grid;
class Hero;
class State;
}  // namespace dwek::model

namespace dwek::vc {

class Camera;
class XSoftMesh;

constexpr int UPGRADE_BITS = 32;
// By installed-upgrade bit.
extern const char* const UPGRADE_NAMES[UPGRADE_BITS];

// Seconds after the hero's install time during which the install is shown.
extern constant::Float ANNOUNCE_INSTALLATION_TIME;

struct NearestCore {
    // Null when no core is active.
    const model::Core* myCore = nullptr;
    float myDistance = FLT_MAX;
};

// printf into a 64-character buffer, cut to fit.
void format64(char out[64], const char* format, ...) __attribute__((format(printf, 2, 3)));

// The nearest active core. anyKind false skips sentry consoles and prefers
// any data core to a coolant core; ties keep the lower cell.
void findNearestCore(NearestCore& out, const core::Vec3f& position, bool anyKind);
// True when a marine downloads the core; out (when given) takes the share
// done, 0 outside the download's span.
bool coreDownloadProgress(const model::Core& core, const model::State& state, float* out);
// A marine stands at the active console, within reach...
bool coreUserNear(const model::State& state, const model::Core& core);
// ...and, not downloading, looks at it.
bool coreUserVisible(const model::State& state, const model::Core& core);
// {r, g, b, a}: green at full integrity, yellow at half, red at none.
void doorIntegrityColour(const model::Door& door, float out[4]);
// The two control panels of every door in view, by door state.
void drawDoorControls(const model::State& state, const Camera& camera, XSoftMesh& kit);
// Ors 1 into the marks of the 3 x 3 cells around the hero's cell, taken by
// index, so only indices inside the grid are written.
void markVisited(std::uint8_t explored[1089], const model::Hero& hero);
// An open cell whose explored mark is clear; indices past the grid are solid.
bool isUnexploredOpen(const std::uint8_t explored[1089], const model::Grid& grid, std::uint32_t x, std::uint32_t y);

}  // namespace dwek::vc
