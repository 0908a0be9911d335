/*
 * Answers small questions about heroes, cores and doors from the simulation, and edits the
 * explored-cell marks of the map. The core queries share one reach test, nearConsole, so "near"
 * and "visible" cannot disagree about distance or cell. They scan the heroes in list order and
 * stop at the first match. Door panels are drawn by choosing a texture offset from the door's
 * state and passing one panel per side to the mesh kit. Apart from the explored marks and that
 * kit, the functions write only to the caller's output arguments.
 */
#include "vc/hud/Util.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "core/Aabb.h"
#include "core/Vec2f.h"
#include "model/Character.h"
#include "model/Core.h"
#include "model/Door.h"
#include "model/Grid.h"
#include "model/Hero.h"
#include "model/State.h"
#include "vc/render/Camera.h"
#include "vc/render/XSoftMesh.h"

namespace dwek::vc {

// The position in this table is the bit number, so entries cannot be reordered without renaming
// upgrades. A missing entry would leave a null pointer at the end.
const char* const UPGRADE_NAMES[UPGRADE_BITS] = {
    "AMMO CAPACITY: 1000 rnds",
    "AMMO CAPACITY: 1500 rnds",
    "AMMO CAPACITY: 2000 rnds",
    "AMMO CAPACITY: 2500 rnds",
    "DOWNLOAD TIME: 7.5 sec",
    "DOWNLOAD TIME: 5.0 sec",
    "DOWNLOAD TIME: 2.5 sec",
    "DOWNLOAD TIME: 1.0 sec",
    "BATTERY LIFE: 90 sec",
    "BATTERY LIFE: 120 sec",
    "BATTERY LIFE: 150 sec",
    "BATTERY LIFE: 180 sec",
    "BATTERY CHARGE: 2.5 sec/sec",
    "BATTERY CHARGE: 5.0 sec/sec",
    "BATTERY CHARGE: 7.5 sec/sec",
    "BATTERY CHARGE: 10.0 sec/sec",
    "MOTION TRACKER: short range",
    "MOTION TRACKER: long range",
    "MAP: floors",
    "MAP: doors",
    "MAP: datacores",
    "MAP: breaches",
    "MAP: sentries",
    "MAP: all",
    "PATHFINDER: datacores",
    "PATHFINDER: reactor",
    "PATHFINDER: sentries",
    "INFRAVISION: 25%",
    "INFRAVISION: 50%",
    "INFRAVISION: 75%",
    "INFRAVISION: 100%",
    "AUTO-TARGETING",
};

constant::Float ANNOUNCE_INSTALLATION_TIME("ANNOUNCE_INSTALLATION_TIME", constant::unit::SECONDS, 4.0f);

namespace {

// Half the diagonal of a 32-unit square, about 22.63, computed on the first call and kept.
float doorRadius() {
    static const float RADIUS = static_cast<float>(std::sqrt(2.0)) * 16.0f;
    return RADIUS;
}

// The cell test matters besides the distance: a hero within reach but across the cell border does
// not count. The distance is strict, so standing exactly at the limit is out of reach.
bool nearConsole(const model::Hero& hero, const model::Core& core) {
    return hero.myCharacter && core.isActive() && model::pointCell(hero.myPosition) == core.myCell &&
           (hero.myPosition - core.myPosition).length() < model::Hero::CORE_CONNECT_DISTANCE.myValue;
}

}  // namespace

void format64(char out[64], const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    std::vsnprintf(out, 64, format, args);
    va_end(args);
}

// The result is reset first, so a caller's old core never survives a scan that finds nothing.
void findNearestCore(NearestCore& out, const core::Vec3f& position, bool anyKind) {
    out = NearestCore{};
    for (const auto& [cell, core] : model::CORES) {
        if (!core->isActive()) {
            continue;
        }
        const float d = (core->myPosition - position).length();
        if (anyKind) {
            if (d < out.myDistance) {
                out = {core.get(), d};
            }
            continue;
        }
        if (core->myKind == model::Core::T_SENTRY) {
            continue;
        }
        // With sentries skipped, take a coolant core at 10, then data cores at 50 and 30. The
        // first data core replaces the coolant despite its distance, and the second wins by being
        // nearer. A later coolant core at 5 matches no branch and is ignored.
        if (!out.myCore) {
            out = {core.get(), d};
        } else if (core->myKind == model::Core::T_DATA && out.myCore->myKind == model::Core::T_COOLANT) {
            out = {core.get(), d};
        } else if (core->myKind == out.myCore->myKind && d < out.myDistance) {
            out = {core.get(), d};
        }
    }
}

bool coreDownloadProgress(const model::Core& core, const model::State& state, float* out) {
    const float now = state.now();
    for (const model::Hero& hero : state.myHeroes) {
        if (!hero.myCharacter || hero.myDownloadCore != core.myCell) {
            continue;
        }
        // With a start of 10 and a duration of 5, a time of 12 gives 0.4. At 15 the share drops to
        // 0 while the function still returns true. The span test also keeps a zero duration from
        // reaching the division.
        if (out) {
            const float t = hero.myCharacter->downloadTime();
            *out =
                now >= hero.myDownloadStart && now < hero.myDownloadStart + t ? (now - hero.myDownloadStart) / t : 0.0f;
        }
        return true;
    }
    return false;
}

bool coreUserNear(const model::State& state, const model::Core& core) {
    for (const model::Hero& hero : state.myHeroes) {
        if (nearConsole(hero, core)) {
            return true;
        }
    }
    return false;
}

bool coreUserVisible(const model::State& state, const model::Core& core) {
    const core::Vec3f& p = core.myPosition;
    // The target is 6 units wide and deep and 12 high, standing on the core's position.
    const core::Aabb box{{p.x - 3.0f, p.y, p.z - 3.0f}, {p.x + 3.0f, p.y + 12.0f, p.z + 3.0f}};
    for (const model::Hero& hero : state.myHeroes) {
        if (hero.myDownloadCore == 0 && nearConsole(hero, core) && hero.isLookingAt(box)) {
            return true;
        }
    }
    return false;
}

void doorIntegrityColour(const model::Door& door, float out[4]) {
    // Scales integrity to 0..2 so that each half fades one channel: 75 percent gives 1.5 and (0.5,
    // 1, 0), 25 percent gives 0.5 and (1, 0.5, 0). Nothing is clamped here.
    const float x = static_cast<float>(door.myIntegrity) / static_cast<float>(model::Door::INTEGRITY.myValue) * 2.0f;
    if (x > 1.0f) {
        out[0] = 2.0f - x;
        out[1] = 1.0f;
    } else {
        out[0] = 1.0f;
        out[1] = x;
    }
    out[2] = 0.0f;
    out[3] = 1.0f;
}

void drawDoorControls(const model::State& state, const Camera& camera, XSoftMesh& kit) {
    const float now = state.now();
    const model::Grid& grid = state.myGrid;
    const std::uint32_t shipSide = (grid.myStart & model::START_SIDE_BIT) ? 1u : 0u;
    const bool coolantActive = model::Core::count(model::Core::T_COOLANT).active != 0;
    for (const auto& [cell, door] : model::DOORS) {
        if (camera.cullSphere(model::cellCenter(cell) + core::Vec3f{0.0f, 8.0f, 0.0f}, doorRadius())) {
            continue;
        }
        core::Vec2f face;
        // Zero integrity is tested first, so a broken door shows its own face whatever its
        // opening.
        if (door->myIntegrity == 0) {
            face = {0.0f, 0.0f};
        } else if (door->myOpen >= 1.0f) {
            face = {0.125f, 0.0f};
        } else if (door->myOpen <= 0.0f) {
            face = {0.25f, 0.0f};
        } else {
            // A moving door cycles through four faces at eight per second: at 1.3 seconds, 10
            // modulo 4 is 2, so u is 0.25.
            face = {0.125f * static_cast<float>(static_cast<std::uint32_t>(now * 8.0f) % 4u), 0.25f};
        }
        for (std::uint32_t side = 0; side < 2; ++side) {
            // Only the ship-side panel of the airlock shows the locked face, and only while some
            // coolant core is active.
            const bool locked = door.get() == grid.myAirlock && side == shipSide && coolantActive;
            const std::uint32_t orientation = side * 2 + (door->orientation() ? 0u : 1u);
            kit.addPanel(door->panelPosition(side), orientation, locked ? core::Vec2f{0.375f, 0.0f} : face);
        }
    }
}

void markVisited(std::uint8_t explored[1089], const model::Hero& hero) {
    // Signed 64-bit indices let cells before the grid stay negative and fail the lower bound test.
    const auto x = static_cast<std::int64_t>(static_cast<int>(hero.myPosition.x / model::CELL_SIZE));
    const auto z = static_cast<std::int64_t>(static_cast<int>(hero.myPosition.z / model::CELL_SIZE));
    const std::int64_t c = x + z * model::GRID_SIZE;
    for (std::int64_t row = -1; row <= 1; ++row) {
        for (std::int64_t column = -1; column <= 1; ++column) {
            const std::int64_t i = c + row * model::GRID_SIZE + column;
            if (i >= 0 && i < model::GRID_CELLS) {
                explored[i] |= 1u;
            }
        }
    }
}

bool isUnexploredOpen(const std::uint8_t explored[1089], const model::Grid& grid, std::uint32_t x, std::uint32_t y) {
    const std::uint32_t index = x + model::GRID_SIZE * y;
    // This check must precede both array reads below.
    if (index >= model::GRID_CELLS) {
        return false;
    }
    return (grid.cellAt(index) & 0xFF) == 0 && (explored[index] & 1u) == 0;
}

}  // namespace dwek::vc
