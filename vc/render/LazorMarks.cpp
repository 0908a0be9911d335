/*
 * Builds and draws the scorch marks that lazor fire leaves, and records where bolts struck. A
 * LazorScore takes its place, facing and door from a ray hit; renderAll then walks the class-wide
 * list, deletes expired marks, turns the rest into quads and draws them in one batch. Marks on a
 * door keep their original hit point, and position() adds the leaf's current slide at each draw. A
 * LazorHit only carries data here, and has no timer of its own.
 */
#include "vc/render/LazorMarks.h"

#include <cmath>
#include <cstring>

#include "model/CellClasses.h"
#include "model/Door.h"
#include "model/Grid.h"
#include "model/IShooter.h"
#include "model/Lazor.h"
#include "model/LazorHit.h"
#include "model/Measures.h"
#include "model/RayHit.h"
#include "model/State.h"
#include "vc/render/Camera.h"
#include "vc/render/IRenderer.h"
#include "vc/world/PresentationRandom.h"

namespace dwek::vc {

// The 0.01 step along the normal lifts the mark off the surface, so the two don't fight for the
// same depth. A non-null hit.entity must be a door, because the cast isn't checked. The door is
// borrowed and read at each draw, so it must outlive the mark.
LazorScore::LazorScore(float now, const model::RayHit& hit)
    : myPosition(hit.point + hit.normal * 0.01f),
      myNormal(hit.normal),
      myAngle(locUnit() * 2.0f * model::PI),
      myDeath(now + LIFE),
      myDoor(static_cast<const model::Door*>(hit.entity)),
      myRightLeaf(hit.material && std::strcmp(hit.material, "door_right") == 0) {}

core::Vec3f LazorScore::position(const model::Grid& grid) const {
    if (!myDoor) {
        return myPosition;
    }
    const std::uint32_t cell = myDoor->cell();
    // A leaf slides up to 7 units, and the right leaf goes the opposite way: at myOpen 0.5 the
    // shift is 3.5, or -3.5 for the right leaf.
    float m = 7.0f * myDoor->myOpen;
    if (myRightLeaf) {
        m = -m;
    }
    // The neighbour mask tells which way the door stands; class 1 slides along z, every other
    // class along x.
    const bool turned =
        model::FLAGS256_CLASSES[grid.neighbourMask(cell % model::GRID_SIZE, cell / model::GRID_SIZE, 0)] == 1;
    return myPosition + (turned ? core::Vec3f{0.0f, 0.0f, m} : core::Vec3f{m, 0.0f, 0.0f});
}

bool LazorScore::_buildQuad(D3DCOLOR colour, const core::Vec3f& position, float angle, const core::Vec3f& normal,
                            dxut::soft::Mesh2<dxut::vf::prelit3::Vertex>& mesh) {
    // Two in-plane axes a, b with a x b = -normal, so the corners run
    // clockwise as seen from the side the normal points to.
    static const core::Vec3f X{1, 0, 0}, Y{0, 1, 0}, Z{0, 0, 1};
    core::Vec3f a, b;
    if (normal == X) {
        a = Z, b = Y;
    } else if (normal == -X) {
        a = Y, b = Z;
    } else if (normal == Y) {
        a = X, b = Z;
    } else if (normal == -Y) {
        a = Z, b = X;
    } else if (normal == Z) {
        a = Y, b = X;
    } else if (normal == -Z) {
        a = X, b = Y;
    } else {
        // Leaves before addQuad, so a refused normal adds no half-filled quad to the mesh.
        return false;
    }
    const float h = SIZE / 2;
    const float corners[4][2] = {{-h, -h}, {-h, h}, {h, h}, {h, -h}};
    // The UVs pick one rectangle of the atlas, from 1 to 129 across and 257 to 383 down, in
    // 512ths.
    const float uvs[4][2] = {{1.0f / 512, 383.0f / 512},
                             {1.0f / 512, 257.0f / 512},
                             {129.0f / 512, 257.0f / 512},
                             {129.0f / 512, 383.0f / 512}};
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    dxut::vf::prelit3::Vertex* v = mesh.addQuad();
    for (int i = 0; i < 4; ++i) {
        // Turns the corner within the plane first, then maps it to the world through a and b. The
        // UVs stay with their corners, so the picture turns with the square.
        const float x = c * corners[i][0] - s * corners[i][1];
        const float y = s * corners[i][0] + c * corners[i][1];
        const core::Vec3f p = position + a * x + b * y;
        v[i].position[0] = p.x;
        v[i].position[1] = p.y;
        v[i].position[2] = p.z;
        v[i].colour = colour;
        v[i].uv[0] = uvs[i][0];
        v[i].uv[1] = uvs[i][1];
    }
    return true;
}

void LazorScore::renderAll(IRenderer& renderer, const model::State& state, PrelitKit& kit, IDirect3DTexture9* atlas,
                           dxut::Device& device) {
    const float now = state.now();
    for (LazorScore* score = head(); score;) {
        // The successor is fetched first, because score may be deleted below.
        LazorScore* next = score->next();
        if (now > score->myDeath) {
            delete score;
            score = next;
            continue;
        }
        if (!renderer.myCamera->cullSphere(score->myPosition, 2.0f)) {
            // Brightness is the share of life left: with 2.5 seconds to go f is 0.25 and b is 64.
            // As the draw subtracts, a darker colour means a fainter mark.
            const float f = (score->myDeath - now) / LIFE;
            DWORD b = 0;
            if (f >= 1.0f) {
                b = 255;
            } else if (f > 0.0f) {
                b = static_cast<DWORD>(f * 255.0f + 0.5f);
            }
            _buildQuad(0xFF000000u | b << 16 | b << 8 | b, score->position(state.myGrid), score->myAngle,
                       score->myNormal, kit.myMesh);
        }
        score = next;
    }
    renderer.drawKitSubColorFilter(kit, atlas, device);
    // The kit belongs to the caller, so it is emptied before anyone else fills it.
    kit.myMesh.clear();
}

void LazorScore::deleteAll() {
    // This ends only because deleting a mark takes it off the list and moves head() on.
    while (head()) {
        delete head();
    }
}

// The velocity is copied without being normalised, and a hit without a shooter gets class 0.
LazorHit::LazorHit(const model::LazorHit& hit)
    : myPosition(hit.myPosition),
      myDirection(hit.myVelocity),
      myClass(hit.myShooter ? static_cast<std::uint32_t>(hit.myShooter->weaponClass()) : 0) {}

LazorHit::LazorHit(const model::Lazor& lazor)
    : myPosition(lazor.myPosition),
      myDirection(lazor.myVelocity),
      myClass(lazor.myShooter ? static_cast<std::uint32_t>(lazor.myShooter->weaponClass()) : 0) {}

void LazorHit::deleteAll() {
    while (head()) {
        delete head();
    }
}

}  // namespace dwek::vc
