#include "model/Core.h"

#include "model/Grid.h"

namespace dwek::model {

void Core::indexCells(bool on) {
  CellIndex& index = ourCellIndex;
  index.myOn = false;
  if (!on) {
    return;
  }
  // Only the cells filled last time need clearing.
  for (uint32_t i = 0; i < index.myFilled; ++i) {
    index.myByCell[index.myFilledCells[i]] = nullptr;
  }
  const uint32_t before = index.myFilled;
  bool same = true;
  index.myFilled = 0;
  for (const auto& [cell, core] : CORES) {
    if (cell >= GRID_CELLS) {
      ++index.myGeneration;
      return;  // not representable: stay with the map
    }
    index.myByCell[cell] = core.get();
    same = same && index.myFilled < before && index.myFilledCells[index.myFilled] == cell;
    index.myFilledCells[index.myFilled++] = cell;
  }
  if (!same || index.myFilled != before) {
    ++index.myGeneration;
  }
  index.myOn = true;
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
  return n.total == 0 ? 0 : 100u * n.active / n.total;
}

void Core::deleteAll() {
  ourCellIndex.myOn = false;
  CORES.clear();
}

Core::CellIndex Core::ourCellIndex;

Core* Core::_findInMap(uint32_t cell) {
  const auto it = CORES.find(cell);
  return it == CORES.end() ? nullptr : it->second.get();
}

}  // namespace dwek::model
