#pragma once
// The game's idle controller: the briefing page of this edition, and every
// mission started from the front end is a "Crawlers (Hard)" mission seeded
// from the calendar clock.

#include "vc/flow/IdleController.h"

namespace dwek::demo {

class IdleController : public vc::IdleController {
public:
    IdleController(const char name[256], vc::View* view, model::Character* character, void* unused = nullptr);

    // The briefing's texts with "begin" (either mouse button) and "back"
    // (the left one).
    void drawBriefing(model::IEventTarget& model) override;
    // The mission start with the low 32 bits of the calendar time in
    // seconds as seed, so two starts in the same second build the same ship.
    void startMission(model::IEventTarget& model) override;
    void onWideLayout() override {}
    void onFourThreeLayout() override {}

    // Seconds of the calendar time (the C library's clock by default).
    long long (*myClock)() = nullptr;
};

}  // namespace dwek::demo
