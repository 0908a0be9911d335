/*
 * Moves a first-person weapon after the hero's eye and draws it and its muzzle flare. update alone
 * changes the position, orientation and kick here; the const methods read them, so they show the
 * state left by the latest update. Model, lamp and flare points share one chain: offsets and kick
 * are summed in view axes, turned by the orientation and added to myPosition. drawFlare needs no
 * Bolter, so a flare can be drawn at any point.
 */
#include "vc/render/Bolter.h"

#include "constant/Vector3f.h"
#include "dxut/Device.h"
#include "dxut/Texture.h"
#include "dxut/WorldMatrix.h"
#include "model/Hero.h"
#include "model/Measures.h"
#include "platform/d3d9/D3DX9.h"
#include "vc/audio/HeroFeet.h"
#include "vc/render/BatchModel.h"
#include "vc/render/Camera.h"
#include "vc/render/IRenderer.h"
#include "vc/render/ModelPool.h"
#include "vc/render/TexturePool.h"
#include "vc/render/XSoftMesh.h"
#include "vc/world/PresentationRandom.h"

namespace dwek::vc {

constant::Bool Bolter::MODEL_ENABLE("MODEL_ENABLE", constant::unit::BOOLEAN, true);
constant::Float Bolter::KICK_Z_OFFSET("KICK_Z_OFFSET", constant::unit::METERS, -0.5f);

namespace {

constant::Float BOB_FACTOR("BOB_FACTOR", constant::unit::METERS, 0.4f);
// This and POSITION_LERP_SPEED act as rates per second: each update closes that share of the gap,
// divided by the tick rate.
constant::Float KICK_LERP_SPEED("KICK_LERP_SPEED", constant::unit::METERS, 16.0f);
constant::Float POSITION_LERP_SPEED("POSITION_LERP_SPEED", constant::unit::METERS, 40.0f);
constant::Float YAW_FACTOR("YAW_FACTOR", constant::unit::RADIANS, -0.25f);
constant::Float FLARE_LENGTH("FLARE_LENGTH", constant::unit::METERS, 3.0f);
constant::Float FLARE_HALF_ASPECT("FLARE_HALF_ASPECT", constant::unit::METERS, 0.35f);
constant::Vector3f OFFSET("OFFSET", constant::unit::METERS, core::Vec3f{0.75f, -1.2f, 1.2f});
constant::Vector3f FLARE_OFFSET("FLARE_OFFSET", constant::unit::METERS, core::Vec3f{0.0f, 0.5f, 3.5f});
constant::Vector3f LIGHT_OFFSET("LIGHT_OFFSET", constant::unit::METERS, core::Vec3f{-0.58f, 0.26f, 2.8f});

// Unit ray directions in weapon axes, and atlas rectangles indexed by weapon class and variant,
// each stored as u0, v0, u1, v1.
struct FlareTables {
    core::Vec3f rays[9];
    float rects[4][2][4];

    FlareTables() {
        // Eight rays fan out around the forward axis and the ninth points straight ahead.
        // Normalising gives them all the same drawn length.
        const core::Vec3f r[9] = {{0, 1, 0.5f},   {1, 1, 0.5f},  {1, 0, 0.5f},  {1, -1, 0.5f}, {0, -1, 0.5f},
                                  {-1, -1, 0.5f}, {-1, 0, 0.5f}, {-1, 1, 0.5f}, {0, 0, 1}};
        for (int i = 0; i < 9; ++i) {
            rays[i] = r[i].normalized();
        }
        // Two variants a class, in 1/128 of the effects atlas.
        const float v[4][2] = {{97, 128}, {65, 96}, {33, 64}, {1, 32}};
        // Class 0, variant 0 covers u 97/128 to 111/128 and v 97/128 to 1; higher classes use rows
        // with smaller v.
        for (int c = 0; c < 4; ++c) {
            const float u[2][2] = {{97, 111}, {113, 127}};
            for (int k = 0; k < 2; ++k) {
                rects[c][k][0] = u[k][0] / 128;
                rects[c][k][1] = v[c][0] / 128;
                rects[c][k][2] = u[k][1] / 128;
                rects[c][k][3] = v[c][1] / 128;
            }
        }
    }
};

const FlareTables& flareTables() {
    static const FlareTables TABLES;
    return TABLES;
}

}  // namespace

void Bolter::update(const model::Hero& hero, const HeroFeet& feet) {
    // Starting from the hero's angles each time keeps the yaw swing added below from piling up
    // over frames.
    myOrientation = {hero.myPitch, hero.myYaw};
    const core::Vec3f target = hero.eyePosition() + feet.bobOffset(hero) * BOB_FACTOR.myValue;
    const core::Vec3f delta = target - myPosition;
    if (delta.length() != 0.0f) {
        myPosition += model::perTick(delta * POSITION_LERP_SPEED.myValue);
        // The swing uses the gap measured before the move. With the default factor, a gap of 0.4
        // to the right turns the yaw by 0.4 * -0.25 = -0.1 radians, and the swing fades as the
        // weapon catches up.
        myOrientation.yaw += myOrientation.right().dot(delta) * YAW_FACTOR.myValue;
    }
    myKick -= myKick * KICK_LERP_SPEED.myValue / model::TICKS_PER_SECOND;
}

void Bolter::render(const model::Hero& hero, IRenderer& renderer, ModelPool& models, TexturePool& textures,
                    dxut::Device& device) const {
    if ((hero.myFlags & HIDDEN_FLAG) || !MODEL_ENABLE.myValue) {
        return;
    }
    ModelPool::Model* model = models.find("bolter", textures, device.myDevice);
    if (!model) {
        return;
    }
    D3DXMATRIX world;
    // The pitch changes sign for the world matrix only; the position methods use the orientation
    // as it stands.
    dxut::makeWorldMatrix(modelPosition(), {-myOrientation.pitch, myOrientation.yaw, 0.0f}, &world);
    renderer.drawModel(world, model->batch(1.0f, textures, device.myDevice));
}

core::Vec3f Bolter::modelPosition() const {
    const core::Vec3f kick{0.0f, 0.0f, myKick};
    return myPosition + myOrientation.transform(OFFSET.myValue + kick);
}

core::Vec3f Bolter::lightPosition() const {
    const core::Vec3f kick{0.0f, 0.0f, myKick};
    return myPosition + myOrientation.transform(OFFSET.myValue + kick + LIGHT_OFFSET.myValue);
}

core::Vec3f Bolter::flarePosition() const {
    const core::Vec3f kick{0.0f, 0.0f, myKick};
    return myPosition + myOrientation.transform(OFFSET.myValue + kick + FLARE_OFFSET.myValue);
}

void Bolter::renderFlare(std::uint32_t weaponClass, const Camera& camera, XSoftMesh& mesh) const {
    drawFlare(flarePosition(), myOrientation, weaponClass, camera, mesh);
}

void drawFlare(const core::Vec3f& at, const core::PitchYaw& orientation, std::uint32_t weaponClass,
               const Camera& camera, XSoftMesh& mesh) {
    const FlareTables& tables = flareTables();
    // A class of 4 or more falls back to the first row, which keeps the table index in range.
    const std::uint32_t c = weaponClass < 4 ? weaponClass : 0;
    for (const core::Vec3f& ray : tables.rays) {
        // Each flare advances the shared generator nine times, so drawing one changes the numbers
        // that later users get.
        const std::uint32_t variant = locRandom.next() & 1u;
        const core::Vec3f end = at + orientation.transform(ray) * FLARE_LENGTH.myValue;
        mesh.addBeam(FLARE_HALF_ASPECT.myValue, at, end, tables.rects[c][variant], camera.eye());
    }
}

}  // namespace dwek::vc
