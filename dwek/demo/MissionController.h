#pragma once
// The game's mission controller: the whole level and its door panels, with
// no hooks of its own.

#include "vc/flow/MissionController.h"

namespace dwek::demo {

class MissionController : public vc::MissionController {
public:
    using vc::MissionController::MissionController;
    ~MissionController() override = default;

    void onUpdate(model::IEventTarget&) override {}
    std::uint32_t renderFlags() override;
    void renderExtra(const vc::Camera&, dxut::Device&) override {}
};

}  // namespace dwek::demo
