#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "model/Grid.h"

namespace dwek::model {

// A table by cell of the entities of a map keyed by cell, so lookups in
// the casts, which ask for every cell they cross, stay cheap. The tick turns
// it on for its span (the map does not change inside a tick); changing the
// map turns it off.
template <class T>
struct CellIndex {
    bool myOn = false;
    T* myByCell[GRID_CELLS] = {};
    // The cells set in myByCell, in the order they were set.
    uint32_t myFilledCells[GRID_CELLS] = {};
    uint32_t myFilled = 0;
    // Changes whenever the table is turned on with other cells than before.
    uint32_t myGeneration = 0;

    T* find(uint32_t cell) const { return cell < GRID_CELLS ? myByCell[cell] : nullptr; }

    void turnOn(const std::map<uint32_t, std::unique_ptr<T>>& map) {
        myOn = false;
        // Only the cells filled last time need clearing.
        for (uint32_t i = 0; i < myFilled; ++i) {
            myByCell[myFilledCells[i]] = nullptr;
        }
        const uint32_t before = myFilled;
        bool same = true;
        myFilled = 0;
        for (const auto& [cell, entity] : map) {
            if (cell >= GRID_CELLS) {
                ++myGeneration;
                return;  // not representable: stay with the map
            }
            myByCell[cell] = entity.get();
            same = same && myFilled < before && myFilledCells[myFilled] == cell;
            myFilledCells[myFilled++] = cell;
        }
        if (!same || myFilled != before) {
            ++myGeneration;
        }
        myOn = true;
    }
};

}  // namespace dwek::model
