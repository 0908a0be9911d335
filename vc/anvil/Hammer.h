#pragma once

#include <cstdint>
#include <vector>

#include "core/Vec3f.h"
#include "vc/anvil/ColourCache.h"
#include "vc/anvil/Entity.h"
#include "vc/anvil/Library.h"
#include "vc/anvil/MeshList.h"
#include "vc/world/Light.h"
#include "zolde/world/IFeedback.h"

namespace dwek::model {
class Grid;
}

namespace dwek::vc::anvil {

// Builds one mission's level geometry from the cell grid and the five part
// libraries. Lives for one build; its results refer into its libraries.
class Hammer : public zolde::world::IFeedback {
public:
    enum CoreKind { T_DATA = 0, T_COOLANT = 1, T_SENTRY = 2 };

    explicit Hammer(float scale);
    ~Hammer() override;

    Hammer(const Hammer&) = delete;
    Hammer& operator=(const Hammer&) = delete;

    // paths: blue, equipment, airlock, reactor and cores part files.
    void build(const char* const paths[5], const dwek::model::Grid& grid);

    void echo(const char* text) override;

    MeshList myWorld;
    MeshList myReactorShield;
    MeshList myDoorLeft;
    MeshList myDoorRight;
    MeshList myAirlockDoorLeft;
    MeshList myAirlockDoorRight;
    MeshList myCores[3];
    std::vector<Entity> myEntities;
    std::vector<dwek::vc::Light> myLights;
    float myScale;
    Library myBlueLibrary;
    Library myEquipmentLibrary;
    Library myAirlockLibrary;
    Library myReactorLibrary;
    Library myCoresLibrary;
    ColourCache myColours;

    // Every variant placed, in placement order, for inspection tools.
    struct Placement {
        const Part* part;
        size_t variant;
        uint8_t turns;
        core::Vec3f point;
    };
    std::vector<Placement> myPlacements;

private:
    void _tileCells(const dwek::model::Grid& grid);
    void _placePart(Library& library, Part& part, uint8_t turns, const core::Vec3f& point);
    void _placeReactor(uint8_t turns, const core::Vec3f& point);
    void _collectEntities(Library& library, const Variant& variant, uint8_t turns, const core::Vec3f& point);
    void _collectEmitters(const zolde::world::Brush& brush, uint8_t turns, const core::Vec3f& point);
    void _placeDoorFrames(const dwek::model::Grid& grid);
    void _placeAtOrigin(Part& part, MeshList& list);
    static const zolde::world::Brush* _findFuncTarget(const zolde::world::World& world,
                                                      const zolde::world::Brush* brush);
    void _record(const Part& part, const Variant* variant, uint8_t turns, const core::Vec3f& point);
};

}  // namespace dwek::vc::anvil
