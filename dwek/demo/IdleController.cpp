/*
 * Draws the briefing page's buttons and starts the mission behind them: drawBriefing calls
 * startMission, which hands the model a seed, the mission and the player's character.
 */
#include "dwek/demo/IdleController.h"

#include <ctime>

#include "model/Crawlers.h"
#include "model/IEventTarget.h"
#include "vc/flow/Gui.h"

namespace dwek::demo {

namespace {

long long calendarSeconds() {
    return static_cast<long long>(std::time(nullptr));
}

}  // namespace

IdleController::IdleController(const char name[256], vc::View* view, model::Character* character, void* unused)
    : vc::IdleController(name, view, character, unused), myClock(calendarSeconds) {}

void IdleController::drawBriefing(model::IEventTarget& model) {
    if (myView == nullptr) {
        return;
    }
    vc::Gui& gui = _gui();
    const float r = _row();
    const float y = _briefing();
    // Any nonzero answer starts the mission, whereas "back" below accepts only -1.
    if (gui.button(0.5f, 0.0f, y - 2.0f * r, "begin", 1.0f, WHITE, gui.myPressed) != 0) {
        startMission(model);
    }
    if (gui.button(0.5f, 0.0f, y - 3.0f * r, "back", 1.0f, WHITE, gui.myPressed) == -1) {
        setState(MAIN_MENU);
    }
}

void IdleController::startMission(model::IEventTarget& model) {
    // A replaced myClock makes the seed repeatable; null falls back to the calendar.
    const long long now = myClock != nullptr ? myClock() : calendarSeconds();
    // The casts keep the remainder modulo 2^32, so a clock of 4294967301 gives seed 5.
    model.onMissionStart(static_cast<std::uint32_t>(static_cast<unsigned long long>(now)), &model::crawlersHard,
                         myCharacter);
}

}  // namespace dwek::demo
