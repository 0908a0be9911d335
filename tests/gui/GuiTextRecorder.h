#pragma once
// Records every text and button label a GUI draws (position, alignment,
// scale, colour), in order, while it is attached. HUD and front-end tests
// read their screens from it.

#include <cstdint>
#include <string>
#include <vector>

#include "vc/flow/Gui.h"

namespace guitest {

struct DrawnText {
    float align;
    float x;
    float left;
    float y;
    std::string text;
    float scale;
    std::uint32_t argb;
    bool button;
};

class GuiTextRecorder : public dwek::vc::IGuiListener {
public:
    explicit GuiTextRecorder(dwek::vc::Gui& gui) : myGui(gui), myPrevious(gui.myListener) { gui.myListener = this; }
    ~GuiTextRecorder() { myGui.myListener = myPrevious; }
    GuiTextRecorder(const GuiTextRecorder&) = delete;
    GuiTextRecorder& operator=(const GuiTextRecorder&) = delete;

    void onText(const dwek::vc::GuiText& t) override {
        myTexts.push_back({t.align, t.x, t.left, t.y, t.text, t.scale, t.argb, t.button});
    }

    // The first text drawn with exactly these characters, or null.
    const DrawnText* find(const std::string& text) const {
        for (const DrawnText& t : myTexts) {
            if (t.text == text) {
                return &t;
            }
        }
        return nullptr;
    }
    // Every text drawn at (about) this y, in drawing order.
    std::vector<DrawnText> atY(float y, float tolerance = 0.01f) const {
        std::vector<DrawnText> out;
        for (const DrawnText& t : myTexts) {
            if (t.y > y - tolerance && t.y < y + tolerance) {
                out.push_back(t);
            }
        }
        return out;
    }
    std::vector<std::string> texts() const {
        std::vector<std::string> out;
        for (const DrawnText& t : myTexts) {
            out.push_back(t.text);
        }
        return out;
    }
    void clear() { myTexts.clear(); }

    std::vector<DrawnText> myTexts;

private:
    dwek::vc::Gui& myGui;
    dwek::vc::IGuiListener* myPrevious;
};

}  // namespace guitest
