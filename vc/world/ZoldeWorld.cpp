/*
 * Owns the drawable level and draws it from the simulation's state. build uploads the geometry
 * groups first and then places the props, whose logging step reads the finished meshes. After that
 * render changes nothing here: shield height, door slide and console glow are worked out afresh on
 * each call from the tick, the doors and the cores, so no animation state is kept between frames.
 * Props carry world matrices and bounding spheres computed once, when they are placed.
 */
#include "vc/world/ZoldeWorld.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/Log.h"
#include "core/String.h"
#include "dxut/Texture.h"
#include "dxut/WorldMatrix.h"
#include "model/CellClasses.h"
#include "model/Core.h"
#include "model/Door.h"
#include "model/Grid.h"
#include "model/State.h"
#include "vc/anvil/Hammer.h"
#include "vc/render/Camera.h"
#include "vc/render/DoorShake.h"
#include "vc/render/IRenderer.h"
#include "vc/render/TexturePool.h"
#include "vc/world/PresentationRandom.h"

namespace dwek::vc {

namespace {

// A tick is a sixtieth of a second, so tick 600 is time 10.
constexpr float NOW_PER_TICK = 0.016666668f;
constexpr float PI = 3.1415927f;
constexpr float HALF_PI = 1.5707964f;
// The shield rises this far over SHIELD_RISE_TIME seconds once opened.
constexpr float SHIELD_RISE = 12.0f;
constexpr float SHIELD_RISE_TIME = 20.0f;
// How far each door leaf slides when fully open.
constexpr float DOOR_SLIDE = 7.0f;
// A door's bounding sphere stands this far above the floor.
constexpr float DOOR_CULL_RAISE = 8.0f;
// Sentry consoles glow dimly until finished; the others cool down over
// CORE_COOL_TIME seconds after they finish.
constexpr float SENTRY_IDLE_HEAT = 0.35f;
constexpr float CORE_COOL_TIME = 2.0f;

void locLog(const char* name, const ZoldeMesh& mesh) {
    core::logMessage("%s(): %s", "dwek::vc::locLog", name);
    core::logIndent();
    ZoldeMaterial::log(mesh);
    core::logOutdent();
}

IDirect3DTexture9* d3dTexture(const dxut::Texture* texture) {
    return texture ? texture->myTexture : nullptr;
}

// Without a camera nothing is culled and everything is drawn.
bool culled(const IRenderer& renderer, const core::Vec3f& centre, float radius) {
    return renderer.myCamera && renderer.myCamera->cullSphere(centre, radius);
}

}  // namespace

// Placed once, as props do not move. The instance keeps pointers to the model and the texture, so
// both must outlive it.
ModelInstance::ModelInstance(const anvil::Entity& entity, ModelPool::Model& model, dxut::Texture* albedo)
    : myModel(&model),
      myAlbedo(albedo),
      myCentre(entity.position + model.myMesh.myCenter),
      myRadius(model.myMesh.myRadius) {
    dxut::makeWorldMatrix(entity.position, entity.angles, &myWorld);
}

// Clearing the groups destroys their materials and with them the GPU meshes; the textures and
// models the world points to are not deleted here.
ZoldeWorld::~ZoldeWorld() {
    myWorld.clear();
    myReactorShield.clear();
    myDoorLeft.clear();
    myDoorRight.clear();
    myAirlockDoorLeft.clear();
    myAirlockDoorRight.clear();
    for (ZoldeMesh& core : myCores) {
        core.clear();
    }
    myProps.clear();
    myLights.clear();
}

void ZoldeWorld::build(const anvil::Hammer& hammer, TexturePool& textures, ModelPool& models,
                       IDirect3DDevice9* device) {
    myWorld.init(hammer.myWorld, textures, device);
    myReactorShield.init(hammer.myReactorShield, textures, device);
    myDoorLeft.init(hammer.myDoorLeft, textures, device);
    myDoorRight.init(hammer.myDoorRight, textures, device);
    myAirlockDoorLeft.init(hammer.myAirlockDoorLeft, textures, device);
    myAirlockDoorRight.init(hammer.myAirlockDoorRight, textures, device);
    // The kind is the index, the same one renderCores uses to pick a group.
    for (int kind = 0; kind < 3; ++kind) {
        myCores[kind].init(hammer.myCores[kind], textures, device);
    }
    initProps(hammer, textures, models, device);
}

void ZoldeWorld::initProps(const anvil::Hammer& hammer, TexturePool& textures, ModelPool& models,
                           IDirect3DDevice9* device) {
    locLog("myWorld", myWorld);
    locLog("myReactorShield", myReactorShield);
    locLog("myDoorLeft", myDoorLeft);
    locLog("myDoorRight", myDoorRight);
    locLog("myAirlockDoorLeft", myAirlockDoorLeft);
    locLog("myAirlockDoorRight", myAirlockDoorRight);
    locLog("myCores[model::Core::T_COOLANT]", myCores[model::Core::T_COOLANT]);
    locLog("myCores[model::Core::T_DATA]", myCores[model::Core::T_DATA]);
    locLog("myCores[model::Core::T_SENTRY]", myCores[model::Core::T_SENTRY]);

    for (const anvil::Entity& entity : hammer.myEntities) {
        // Entities of this class are not drawn. They are skipped before the draw below and so do
        // not shift the skins of the props after them.
        if (entity.className && std::strcmp(entity.className, "func_target") == 0) {
            continue;
        }
        ModelPool::Model* model = models.find(entity.className, textures, device);
        if (!model) {
            continue;
        }
        // One draw per found model, skins or not, so the layout's sequence
        // does not depend on which models have skins.
        const uint32_t draw = locRandom.next();
        const size_t count = model->myAlbedos.size();
        // The draw is reduced to a skin index, 7 with 3 skins giving skin 1. A model without skins
        // passes a null name and avoids a modulo by zero.
        const char* albedoName = count > 0 ? model->myAlbedos[draw % count].text() : nullptr;
        myProps.emplace_back(entity, *model, textures.find(albedoName, device));
    }

    myLights = hammer.myLights;
}

void ZoldeWorld::render(const model::State& state, IRenderer& renderer) const {
    // Time comes from the tick count, so the animations below follow the simulation and not the
    // frame rate.
    const float now = static_cast<float>(state.myTick) * NOW_PER_TICK;

    for (const auto& material : myWorld.myMaterials) {
        renderer.drawMaterial(*material);
    }

    // Stays the identity, the shield at rest, when the state has no mission times.
    D3DXMATRIX shield;
    D3DXMatrixIdentity(&shield);
    if (const model::MissionTimes* times = state.missionTimes()) {
        const float opened = times->myShieldTime;
        // Clamped below too: a time ahead of now leaves the shield down.
        const float d = opened <= 0.0f ? 0.0f : std::clamp((now - opened) / SHIELD_RISE_TIME, 0.0f, 1.0f);
        // Half a sine wave eases the shield in and out. Opened at time 100, it stands at about
        // 1.76 at 105 (d = 0.25), at 6 at 110 and at 12 from 120 on.
        const float rise = (std::sin(d * PI - HALF_PI) * 0.5f + 0.5f) * SHIELD_RISE;
        D3DXMatrixTranslation(&shield, 0.0f, rise, 0.0f);
    }
    for (const auto& material : myReactorShield.myMaterials) {
        renderer.drawMaterialTransformed(shield, 1.0f, true, *material);
    }

    renderDoors(state, now, renderer);
    renderCores(now, renderer);

    for (const ModelInstance& prop : myProps) {
        if (culled(renderer, prop.myCentre, prop.myRadius)) {
            continue;
        }
        // The albedo is the skin chosen for this prop; the mesh and the other two textures are
        // shared by all props of the model.
        BatchModel batch;
        batch.mesh = &prop.myModel->myMesh;
        batch.heat = 0.0f;
        batch.albedo = d3dTexture(prop.myAlbedo);
        batch.emit = d3dTexture(prop.myModel->myEmit);
        batch.local = d3dTexture(prop.myModel->myLocal);
        renderer.drawModel(prop.myWorld, batch);
    }
}

// Draws each standing door as two leaves that slide apart from the centre of its cell. The
// neighbouring cells decide the axis, and the airlock has its own pair of leaves.
void ZoldeWorld::renderDoors(const model::State& state, float now, IRenderer& renderer) const {
    static const float DOOR_CULL_RADIUS = 16.0f * static_cast<float>(std::sqrt(2.0));
    const model::Grid& grid = state.myGrid;
    for (const auto& entry : model::DOORS) {
        const model::Door* door = entry.second.get();
        // A door with no integrity left is not drawn.
        if (!door || door->myIntegrity == 0) {
            continue;
        }
        const uint32_t cell = door->cell();
        const core::Vec3f centre = model::cellCenter(cell);
        if (culled(renderer, {centre.x, centre.y + DOOR_CULL_RAISE, centre.z}, DOOR_CULL_RADIUS)) {
            continue;
        }
        // The cell index is split into column (remainder) and row (quotient), and the mask of the
        // neighbours there selects the class.
        const uint8_t cls =
            model::FLAGS256_CLASSES[grid.neighbourMask(cell % model::GRID_SIZE, cell / model::GRID_SIZE, 0)];
        // Each leaf moves this far in opposite directions: half open is 3.5 each, 7 between them.
        const float slide = DOOR_SLIDE * door->myOpen;
        core::Vec3f left{-slide, 0.0f, 0.0f};
        core::Vec3f right{slide, 0.0f, 0.0f};
        float yaw = 0.0f;
        // The leaves slide along z here. The offsets are the x ones given the same quarter turn as
        // the yaw, so (-slide, 0, 0) becomes (0, 0, slide); change them together.
        if (cls == 1) {
            left = {0.0f, 0.0f, slide};
            right = {0.0f, 0.0f, -slide};
            yaw = HALF_PI;
        }
        // The airlock never shakes, hence the null shake argument.
        if (door == grid.myAirlock) {
            const core::Vec3f leftAt = centre + left;
            const core::Vec3f rightAt = centre + right;
            for (const auto& material : myAirlockDoorLeft.myMaterials) {
                renderer.drawMaterialAt(nullptr, leftAt, yaw, *material);
            }
            for (const auto& material : myAirlockDoorRight.myMaterials) {
                renderer.drawMaterialAt(nullptr, rightAt, yaw, *material);
            }
            continue;
        }
        // One offset serves both leaves, so they shake as a unit. It is already part of the
        // positions and is also passed on its own.
        const core::Vec3f shake = DoorShake::offset(now, *door);
        const core::Vec3f leftAt = centre + left + shake;
        const core::Vec3f rightAt = centre + right + shake;
        for (const auto& material : myDoorLeft.myMaterials) {
            renderer.drawMaterialAt(&shake, leftAt, yaw, *material);
        }
        for (const auto& material : myDoorRight.myMaterials) {
            renderer.drawMaterialAt(&shake, rightAt, yaw, *material);
        }
    }
}

// Draws the consoles, whose glow depends on kind and progress. myState is negative until a console
// finishes and then holds the time at which it did.
void ZoldeWorld::renderCores(float now, IRenderer& renderer) const {
    for (const auto& entry : model::CORES) {
        const model::Core* core = entry.second.get();
        // The kind indexes myCores below, so a higher one must be skipped here.
        if (!core || core->myKind > model::Core::T_SENTRY) {
            continue;
        }
        if (renderer.myCamera && renderer.myCamera->cullCore(*core)) {
            continue;
        }
        // Sides count quarter turns, starting from a half turn: side 0 gives 180 degrees, side 1
        // gives 270.
        const float yaw = static_cast<float>(core->mySide + 2) * PI * 0.5f;
        D3DXMATRIX turn;
        D3DXMATRIX move;
        D3DXMATRIX world;
        D3DXMatrixRotationY(&turn, yaw);
        D3DXMatrixTranslation(&move, core->myPosition.x, core->myPosition.y, core->myPosition.z);
        // D3DX applies the left matrix first. The other order would swing the console around the
        // world origin.
        D3DXMatrixMultiply(&world, &turn, &move);

        const bool sentry = core->myKind == model::Core::T_SENTRY;
        const bool finished = core->myState >= 0.0f;
        // Sentry consoles are emissive once finished, the other kinds only until then.
        const bool emissive = sentry ? finished : !finished;
        float heat = sentry ? SENTRY_IDLE_HEAT : 1.0f;
        if (finished) {
            const float s = core->myState;
            // Falls from 1 to 0 over the two seconds after finishing. With s = 10 and now = 10.5
            // it is -1.5 / -2 = 0.75: other kinds get heat 0.75, while a sentry blends from 0.35
            // towards 1 and has 0.5125.
            const float e = std::clamp((now - (s + CORE_COOL_TIME)) / (s - (s + CORE_COOL_TIME)), 0.0f, 1.0f);
            heat = sentry ? 1.0f - e + SENTRY_IDLE_HEAT * e : e;
        }
        for (const auto& material : myCores[core->myKind].myMaterials) {
            renderer.drawMaterialTransformed(world, heat, emissive, *material);
        }
    }
}

// Visits the props in placement order without culling, leaving that choice to the visitor.
void ZoldeWorld::visitProps(int a, IPropVisitor& visitor) const {
    for (const ModelInstance& prop : myProps) {
        visitor.visit(a, prop.myCentre, prop.myRadius, prop.myWorld);
    }
}

void ZoldeWorld::dumpStats(IStatsSink& sink) const {
    // Passed by reference through the groups, so the numbering runs on and each line of the dump
    // has its own number.
    unsigned counter = 0;
    logGroup("world", myWorld, counter, sink);
    logGroup("reactor shield", myReactorShield, counter, sink);
    logGroup("door left", myDoorLeft, counter, sink);
    logGroup("door right", myDoorRight, counter, sink);
    logGroup("airlock door left", myAirlockDoorLeft, counter, sink);
    logGroup("airlock door right", myAirlockDoorRight, counter, sink);
    logGroup("data core", myCores[model::Core::T_DATA], counter, sink);
    logGroup("coolant core", myCores[model::Core::T_COOLANT], counter, sink);
    logGroup("sentry core", myCores[model::Core::T_SENTRY], counter, sink);
}

namespace {

// Two triangles make a quad, and an odd one is dropped: 7 faces count as 3 quads. A missing mesh
// counts as 0.
unsigned quadCount(const ZoldeMaterial& material) {
    ID3DXMesh* mesh = material.myMesh.myMesh;
    return mesh ? static_cast<unsigned>(mesh->GetNumFaces()) / 2u : 0u;
}

}  // namespace

void ZoldeWorld::logGroup(const char* title, const ZoldeMesh& mesh, unsigned& counter, IStatsSink& sink) {
    // Pointers are sorted instead of the mesh's own list, which keeps its order for drawing.
    std::vector<const ZoldeMaterial*> sorted;
    sorted.reserve(mesh.myMaterials.size());
    for (const auto& material : mesh.myMaterials) {
        sorted.push_back(material.get());
    }
    // Smallest first, with ties in list order: materials A, B, C of 12, 4 and 4 quads come out as
    // B, C, A.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const ZoldeMaterial* a, const ZoldeMaterial* b) { return quadCount(*a) < quadCount(*b); });
    // Sent even for an empty group, which then has a title and no lines.
    sink.title(title);
    for (const ZoldeMaterial* material : sorted) {
        ++counter;
        core::String text;
        text.format("[%u] %s [%u quads]", counter, material->myName.text(), quadCount(*material));
        sink.line(d3dTexture(material->myAlbedo), d3dTexture(material->myEmit), text.text());
    }
}

}  // namespace dwek::vc
