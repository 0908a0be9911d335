#pragma once
// What the application runs each frame: one controller's logic, its draw
// pass and whether the simulation steps. The non-virtual helpers are shared
// by several controllers: the options page and the mouse marker.

#include <cstdint>

namespace dxut {
struct Device;
}

namespace dwek::model {
class IEventTarget;
}

namespace dwek::vc {

class Gui;
class Settings;
class View;

class IController {
public:
    // The frame's logic and GUI; false ends the program.
    virtual bool update(model::IEventTarget& model, dxut::Device& device) = 0;
    // The frame's draw pass.
    virtual void render(dxut::Device& device) = 0;
    // Whether the simulation takes a step this frame.
    virtual bool isRunning() = 0;

    // A "." under the cursor's hot spot, blinking four times a second.
    void drawCursor(Gui& gui);
    // The options page: sliders and toggles that change the settings in
    // place, the full-screen hint and the reset button. Answers the y of
    // the caller's first own button, one row below the reset button.
    float drawOptions(Settings& settings, Gui& gui);
    // One slider row's ten cells, right of the centre line; a held button
    // over a cell sets the slider to it.
    void _drawSlider(Settings& settings, int index, Gui& gui, float y);

    View* myView = nullptr;

protected:
    ~IController() = default;
};

}  // namespace dwek::vc
