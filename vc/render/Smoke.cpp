/*
 * Takes short-lived puffs from birth to the quads that show them. burst allocates them into the
 * class-wide list that owns them; updateAndSort deletes the expired, moves the rest and adds the
 * visible ones to sorted; life, size and colour give what _buildQuad needs. The pointers in sorted
 * are borrowed, so they must be used before the next updateAndSort or deleteAll, which may delete
 * the puffs.
 */
#include "vc/render/Smoke.h"

#include <cmath>
#include <new>

#include "model/Measures.h"
#include "vc/render/Camera.h"
#include "vc/world/PresentationRandom.h"

namespace dwek::vc {

constant::Float Smoke::TIME_TO_LIVE("TIME_TO_LIVE", constant::unit::SECONDS, 1.0f);
// Negative because updateAndSort adds the velocity times this to the velocity, which slows the
// puff.
constant::Float Smoke::FRICTION("FRICTION", constant::unit::MULTIPLIER, -1.0f);
constant::Float Smoke::VECTOR_SCALE("VECTOR_SCALE", constant::unit::MULTIPLIER, 0.1f);
namespace {
constant::Float IMPULSE_RANGE("IMPULSE_RANGE", constant::unit::METERS_PER_SEC, 32.0f);
constant::Float IMPULSE_FORCE("IMPULSE_FORCE", constant::unit::METERS_PER_SEC2, 4.0f);
}  // namespace
constant::Float Smoke::GRAVITY("GRAVITY", constant::unit::METERS_PER_SEC2, -100.0f);

void Smoke::burst(unsigned count, const Kind& kind, float now, const core::Vec3f& at, const core::Vec3f* inherit) {
    for (unsigned i = 0; i < count; ++i) {
        Smoke* puff = new (std::nothrow) Smoke(kind, now + TIME_TO_LIVE.myValue, at);
        if (!puff) {
            continue;
        }
        core::Vec3f d;
        d.z = locUnit() * 2.0f - 1.0f;
        d.y = locUnit() * 2.0f - 1.0f;
        d.x = locUnit() * 2.0f - 1.0f;
        d.normalize();
        // After normalize the direction has unit length, so this factor alone sets the speed: a
        // draw of 0.5 with a range of 4 gives 2.
        puff->myVelocity = d * (locUnit() * kind.RANDOM_VECTOR_RANGE.myValue);
        if (inherit) {
            puff->myVelocity += *inherit * VECTOR_SCALE.myValue;
        }
    }
}

float Smoke::life(float now) const {
    return (myDeath - now) / TIME_TO_LIVE.myValue;
}

float Smoke::size(float now) const {
    const float e = life(now);
    // A linear blend: START_ASPECT 1 and END_ASPECT 3 at life 0.75 give 0.75 + 0.75 = 1.5.
    return myKind->START_ASPECT.myValue * e + myKind->END_ASPECT.myValue * (1.0f - e);
}

D3DCOLOR Smoke::colour(float life) {
    DWORD alpha = 0;
    if (life >= 1.0f) {
        alpha = 255;
    } else if (life > 0.0f) {
        // Adding 0.5 rounds to the nearest byte, so life 0.5 gives 128; the tests around it keep
        // lives outside 0 to 1 from overflowing the alpha.
        alpha = static_cast<DWORD>(life * 255.0f + 0.5f);
    }
    return (alpha << 24) | 0x00FFFFFFu;
}

void Smoke::updateAndSort(bool step, float now, const Camera& camera, Sorted& sorted) {
    for (Smoke* puff = head(); puff;) {
        Smoke* next = puff->next();
        if (now > puff->myDeath) {
            delete puff;
            puff = next;
            continue;
        }
        if (step) {
            if (puff->myKind->falls) {
                puff->myVelocity.y += GRAVITY.myValue / model::TICKS_PER_SECOND;
            }
            puff->myVelocity += model::perTick(puff->myVelocity * FRICTION.myValue);
            puff->myPosition += model::perTick(puff->myVelocity);
        }
        const float size = puff->size(now);
        if (!camera.cullSphere(puff->myPosition, size / 2)) {
            // Distance 30 is filed under -30 and 5 under -5, so the farther puff comes first.
            sorted.emplace(-(puff->myPosition - camera.eye()).length(), puff);
        }
        puff = next;
    }
}

void Smoke::deleteAll() {
    // Relies on the deletion of a puff taking it off the list, which moves head on.
    while (head()) {
        delete head();
    }
}

void Smoke::_buildQuad(const Kind& kind, float size, const core::Vec3f& position, D3DCOLOR colour, const Camera& camera,
                       float sn, float cs, dxut::soft::Mesh2<dxut::vf::poscoluvnorm3::Vertex>& mesh) {
    const float h = size / 2;
    const float corners[4][2] = {{-h, -h}, {-h, h}, {h, h}, {h, -h}};
    const float uvs[4][2] = {
        {kind.uv[0], kind.uv[3]}, {kind.uv[0], kind.uv[1]}, {kind.uv[2], kind.uv[1]}, {kind.uv[2], kind.uv[3]}};
    const core::Vec3f& normal = camera.forward();
    dxut::vf::poscoluvnorm3::Vertex* v = mesh.addQuad();
    for (int i = 0; i < 4; ++i) {
        // Turns the corner in the quad's own plane: sn 1 and cs 0 take (-h, -h) to (-h, h).
        const float x = cs * corners[i][0] + sn * corners[i][1];
        float y = cs * corners[i][1] - sn * corners[i][0];
        // Pitch about x, then yaw about y, as the view turns.
        float z = -y * camera.sinPitch();
        // Overwrites y, so z has to be computed from the old value first.
        y = y * camera.cosPitch();
        const float xr = x * camera.cosYaw() + z * camera.sinYaw();
        z = z * camera.cosYaw() - x * camera.sinYaw();
        v[i].position[0] = position.x + xr;
        v[i].position[1] = position.y + y;
        v[i].position[2] = position.z + z;
        v[i].colour = colour;
        v[i].uv[0] = uvs[i][0];
        v[i].uv[1] = uvs[i][1];
        v[i].normal[0] = normal.x;
        v[i].normal[1] = normal.y;
        v[i].normal[2] = normal.z;
    }
}

}  // namespace dwek::vc
