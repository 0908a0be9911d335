#include "vc/render/Soil.h"

#include <utility>

#include "model/Grid.h"

namespace dwek::vc::soil {

namespace {

// Made once, by the first caller; the View asks for it when it is built,
// before the device exists, so the kit joins the first device creation.
TextureKit* locKit = nullptr;
std::uint32_t locCells = 0;

using Vertex = dxut::vf::texture3::Vertex;

bool inside(std::int64_t x, std::int64_t z) {
    return x >= 0 && z >= 0 && x < model::GRID_SIZE && z < model::GRID_SIZE;
}

// Solid (off the grid too), or open with all eight neighbours open.
bool wallLike(const model::Grid& grid, std::int64_t x, std::int64_t z) {
    if (!inside(x, z)) {
        return true;
    }
    const auto ux = static_cast<std::uint32_t>(x);
    const auto uz = static_cast<std::uint32_t>(z);
    return (grid.cell(ux, uz) & 0xFF) != 0 || grid.neighbourMask(ux, uz, 0) == 0xFF;
}

// Tested as a bit: a cell the hero also came near (bit 0) is still bloody.
bool marked(const std::uint8_t* marks, std::int64_t x, std::int64_t z) {
    return inside(x, z) && (marks[z * model::GRID_SIZE + x] & MARK_BLOODY) != 0;
}

void quad(const float (&corners)[4][3]) {
    static const float UVS[4][2] = {{0.25f, 1.0f}, {0.25f, 0.5f}, {0.75f, 0.5f}, {0.75f, 1.0f}};
    Vertex* v = kit().myMesh.addQuad();
    for (int i = 0; i < 4; ++i) {
        for (int k = 0; k < 3; ++k) {
            v[i].position[k] = corners[i][k];
        }
        v[i].uv[0] = UVS[i][0];
        v[i].uv[1] = UVS[i][1];
    }
}

// The wall between rows r and r + 1 of column x.
void rowWall(const model::Grid& grid, const std::uint8_t* marks, std::int64_t x, std::int64_t r) {
    const bool lower = wallLike(grid, x, r);
    const bool upper = wallLike(grid, x, r + 1);
    if (lower == upper) {
        return;
    }
    // The open cell of the pair gets the decal, 0.1 inside it.
    const bool lowerOpen = !lower;
    if (!marked(marks, x, lowerOpen ? r : r + 1)) {
        return;
    }
    const float z = 16.0f * static_cast<float>(r + 1) + (lowerOpen ? -0.1f : 0.1f);
    float a = 16.0f * static_cast<float>(x);
    float b = 16.0f * static_cast<float>(x + 1);
    if (!lowerOpen) {
        std::swap(a, b);
    }
    quad({{a, 0, z}, {a, 16, z}, {b, 16, z}, {b, 0, z}});
}

// The wall between columns k and k + 1 of row z.
void columnWall(const model::Grid& grid, const std::uint8_t* marks, std::int64_t k, std::int64_t z) {
    const bool left = wallLike(grid, k, z);
    const bool right = wallLike(grid, k + 1, z);
    if (left == right) {
        return;
    }
    const bool leftOpen = !left;
    if (!marked(marks, leftOpen ? k : k + 1, z)) {
        return;
    }
    const float x = 16.0f * static_cast<float>(k + 1) + (leftOpen ? -0.1f : 0.1f);
    float a = 16.0f * static_cast<float>(z + 1);
    float b = 16.0f * static_cast<float>(z);
    if (!leftOpen) {
        std::swap(a, b);
    }
    quad({{x, 0, a}, {x, 16, a}, {x, 16, b}, {x, 0, b}});
}

}  // namespace

void initKit() {
    if (!locKit) {
        locKit = new TextureKit("Soil.cpp/blood");
    }
}

TextureKit& kit() {
    initKit();
    return *locKit;
}

std::uint32_t cellCount() {
    return locCells;
}

void reset() {
    kit().myMesh.clear();
    locCells = 0;
}

void addCell(const model::Grid& grid, const std::uint8_t* marks, std::uint32_t ux, std::uint32_t uz) {
    const std::int64_t x = ux;
    const std::int64_t z = uz;
    if (inside(x, z) && (grid.cell(ux, uz) & 0xFF) == 0 && marked(marks, x, z)) {
        const float x0 = 16.0f * static_cast<float>(x), x1 = x0 + 16.0f;
        const float z0 = 16.0f * static_cast<float>(z), z1 = z0 + 16.0f;
        quad({{x0, 0.1f, z0}, {x0, 0.1f, z1}, {x1, 0.1f, z1}, {x1, 0.1f, z0}});
        quad({{x0, 15.9f, z1}, {x0, 15.9f, z0}, {x1, 15.9f, z0}, {x1, 15.9f, z1}});
    }
    rowWall(grid, marks, x, z - 1);
    rowWall(grid, marks, x, z);
    columnWall(grid, marks, x - 1, z);
    columnWall(grid, marks, x, z);
    ++locCells;
}

}  // namespace dwek::vc::soil
