/*
 * Owns the cores by cell and answers counts and lookups over them. The table that can stand in for
 * the map holds plain pointers to the map's cores, so it is switched off before the map is
 * cleared.
 */
#include "model/Core.h"

#include "model/Grid.h"

namespace dwek::model {

void Core::indexCells(bool on) {
    ourCellIndex.myOn = false;
    if (on) {
        ourCellIndex.turnOn(CORES);
    }
}

std::map<uint32_t, std::unique_ptr<Core>> CORES;

const core::Vec3f Core::SIZE{6.0f, 12.0f, 6.0f};

Core::Count Core::count(uint8_t kind) {
    Count n;
    for (const auto& [cell, core] : CORES) {
        if (core->myKind == kind) {
            ++n.total;
            if (core->isActive()) {
                ++n.active;
            }
        }
    }
    return n;
}

uint32_t Core::coolantPercent() {
    const Count n = count(T_COOLANT);
    // Multiplied before dividing, so the percentage only rounds down: 1 active of 3 gives 33.
    return n.total == 0 ? 0 : 100u * n.active / n.total;
}

void Core::deleteAll() {
    ourCellIndex.myOn = false;
    CORES.clear();
}

CellIndex<Core> Core::ourCellIndex;

Core* Core::_findInMap(uint32_t cell) {
    const auto it = CORES.find(cell);
    return it == CORES.end() ? nullptr : it->second.get();
}

}  // namespace dwek::model
