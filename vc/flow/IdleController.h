#pragma once
// The controller of every frame without a mission: the intro card, the main
// menu with the fallen list, the options and about pages, the briefing and
// the result screens. It draws a slowly breathing background whose colour
// fades at each change of screen, plays the menu music, shows the rank
// insignia on the result screens and keeps the player's record on the best
// living character of the roster. Every text and button goes through the
// immediate-mode GUI; no widget objects are kept.

#include <cstdint>

#include "dxut/vf/prelit2.h"
#include "vc/charstats/CharacterRoster.h"
#include "vc/flow/IController.h"

namespace dwek::model {
class Character;
}

namespace dwek::srv {
class Input;
}

namespace dwek::vc {

class Gui;

class IdleController : public IController {
public:
    enum ScreenState : std::uint32_t {
        INTRO = 0,
        MAIN_MENU = 1,
        OPTIONS = 2,
        ABOUT = 3,
        BRIEFING = 4,
        MISSION_FAILED = 5,
        MISSION_SUCCESSFUL = 6,
        SCREEN_STATES = 7
    };

    static constexpr std::uint32_t HEADING = 0xFF3FAFFFu;
    static constexpr std::uint32_t WHITE = 0xFFFFFFFFu;
    static constexpr std::uint32_t RED = 0xFFFF0000u;
    static constexpr std::uint32_t GREEN = 0xFF00FF00u;
    static constexpr std::uint32_t BLINK_DARK = 0xFF7F7F7Fu;
    static constexpr std::uint32_t CREDIT = 0xFFFA872Au;

    // The name and the last argument are accepted and not used.
    IdleController(const char name[256], View* view, model::Character* character, void* unused = nullptr);
    virtual ~IdleController();
    IdleController(const IdleController&) = delete;
    IdleController& operator=(const IdleController&) = delete;

    // One frame of the current screen; false only when "exit" was clicked.
    bool update(model::IEventTarget& model, dxut::Device& device) override;
    // Background, sound frame, music, insignia and the screen-space icons;
    // the GUI text is drawn after it by the caller.
    void render(dxut::Device& device) override;
    // The simulation steps on idle frames too; the State has nothing to run.
    bool isRunning() override { return true; }

    // The briefing page with its buttons.
    virtual void drawBriefing(model::IEventTarget& model) = 0;
    // Raises the mission start on the model for the player's record.
    virtual void startMission(model::IEventTarget& model) = 0;
    // Called before the fallen list in the wide and in the 4:3 layout.
    virtual void onWideLayout() = 0;
    virtual void onFourThreeLayout() = 0;

    // Changes the screen: every text types out again and the background
    // fades anew; the main menu reloads the roster and puts the best living
    // character into the player's record. A state beyond the last is logged
    // and ignored.
    void setState(std::uint32_t state);

    model::Character* myCharacter;
    CharacterRoster myRoster;
    dxut::vf::prelit2::Mesh2 myBackground;
    // The local link; nothing in the program sets it.
    srv::Input* myLink = nullptr;
    std::uint32_t myState = INTRO;
    float myStateTime = 0.0f;

protected:
    // The View's GUI, which every screen draws through.
    Gui& _gui() const;
    // GUI time: the View's frame counter times its step.
    float _time() const;
    // One text line at scale 1.
    float _row() const;
    bool _mainMenu();
    void _epilepsyWarning();
    // The briefing's texts; answers the y of its last line.
    float _briefing();
    // The about page's texts; answers the y of its last entry.
    float _about();
    std::uint32_t _backgroundColour();
    void _drawInsignia(std::uint32_t rank);

private:
    void _titleBlock();
    void _results(model::IEventTarget& model);
    // Reloads the roster and copies its best living character into the
    // player's record.
    void _takeBestLiving();
    // The back buffer's size in pixels, as the GUI sees it.
    void _backBuffer(float& width, float& height) const;

    bool myReportedNoView = false;
};

}  // namespace dwek::vc
