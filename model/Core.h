#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "core/Vec3f.h"
#include "model/CellIndex.h"
#include "model/Grid.h"

namespace dwek::model {

// A console the marine downloads: data core, reactor coolant or sentry
// console. Active while its state is below 0.
class Core {
public:
    enum Kind : uint8_t { T_DATA = 0, T_COOLANT = 1, T_SENTRY = 2 };
    static constexpr float ACTIVE = -2.0f;

    struct Count {
        uint32_t total = 0;
        uint32_t active = 0;
    };

    uint32_t myCell = 0;
    // The cell centre moved 8 towards its wall.
    core::Vec3f myPosition{0.0f, 0.0f, 0.0f};
    // 1 (+x), 3 (-x), 0 (+z), 2 (-z), 5 none.
    uint8_t mySide = 5;
    uint8_t myKind = T_DATA;
    // ACTIVE, or the model time of the finish.
    float myState = ACTIVE;

    // The box every core occupies, standing on its position.
    static const core::Vec3f SIZE;

    bool isActive() const { return myState < 0.0f; }

    static Count count(uint8_t kind);
    // 100 * active / all coolant cores; 0 without any.
    static uint32_t coolantPercent();
    static void deleteAll();
    static Core* find(uint32_t cell) {
        if (ourCellIndex.myOn) {
            return ourCellIndex.find(cell);
        }
        return _findInMap(cell);
    }
    // While on, find answers from a table by cell instead of the map; the
    // tick turns it on for its span and deleting the cores turns it off.
    static void indexCells(bool on);
    static bool isIndexed() { return ourCellIndex.myOn; }
    // Changes whenever the table is turned on with other cells than before.
    static uint32_t indexGeneration() { return ourCellIndex.myGeneration; }

private:
    // The table find answers from while indexCells is on.
    static CellIndex<Core> ourCellIndex;

    static Core* _findInMap(uint32_t cell);
};

extern std::map<uint32_t, std::unique_ptr<Core>> CORES;

}  // namespace dwek::model
