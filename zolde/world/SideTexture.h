#pragma once

#include <cstdint>

namespace zolde::world {

class Material;

// The texturing fields of one brush side.
struct SideTexture {
    float myOffset[2] = {0.0f, 0.0f};
    bool myMirrorU = false;
    bool myMirrorV = false;
    uint8_t myRotation = 0;   // quarter turns, 0-3
    bool myFit = false;       // whole texture once onto the face
    bool myDiagonal = false;  // 45 degrees on top of the turn
    Material* myMaterial = nullptr;
};

}  // namespace zolde::world
