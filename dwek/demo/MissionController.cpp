/*
 * Selects the scene passes of a mission by or-ing their flag bits.
 */
#include "dwek/demo/MissionController.h"

#include "vc/render/ScenePasses.h"

namespace dwek::demo {

std::uint32_t MissionController::renderFlags() {
    return vc::ScenePasses::RENDER_WORLD | vc::ScenePasses::RENDER_DOOR_CONTROLS;
}

}  // namespace dwek::demo
