#pragma once
// Blood decals: where a beast first dies in a cell, its floor, ceiling and
// the adjoining wall faces are covered with blood quads in one kit that
// lasts the mission.

#include <cstdint>

#include "vc/render/MeshKit.h"

namespace dwek::model {
class Grid;
}

namespace dwek::vc::soil {

// The bit of a cell's mark set once blood was laid there.
constexpr std::uint8_t MARK_BLOODY = 2;

// Makes the kit of every blood quad of the mission, once; it lives as long
// as the program.
void initKit();
TextureKit& kit();
// Cells added since the mission began.
std::uint32_t cellCount();
// Empties the kit and the count (mission start).
void reset();
// The blood quads of cell (x, z); marks holds one byte per cell.
void addCell(const model::Grid& grid, const std::uint8_t* marks, std::uint32_t x, std::uint32_t z);

}  // namespace dwek::vc::soil
