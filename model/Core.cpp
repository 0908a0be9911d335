#include "model/Core.h"

#include "model/Grid.h"

namespace dwek::model {

namespace {

bool locIndexed = false;
Core* locByCell[GRID_CELLS];

}  // namespace

void Core::indexCells(bool on) {
  locIndexed = false;
  if (!on) {
    return;
  }
  for (Core*& c : locByCell) {
    c = nullptr;
  }
  for (const auto& [cell, core] : CORES) {
    if (cell < GRID_CELLS) {
      locByCell[cell] = core.get();
    } else {
      return;
    }
  }
  locIndexed = true;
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
  locIndexed = false;
  CORES.clear();
}

Core* Core::find(uint32_t cell) {
  if (locIndexed) {
    return cell < GRID_CELLS ? locByCell[cell] : nullptr;
  }
  const auto it = CORES.find(cell);
  return it == CORES.end() ? nullptr : it->second.get();
}

}  // namespace dwek::model
