#pragma once
// The HUD's lamp readings: how much light the helmet lamp gives and its
// flickering colour. The battery readout and the scene's spotlight share them.
// For now only these two; the HUD's text layer joins them later.

#include "core/Vec4f.h"

namespace dwek::model {
class Hero;
}

namespace dwek::vc {

class HudText {
public:
    // 0 (empty battery) to 1 (full lamp), eased with a smootherstep.
    static float lampFactor(const model::Hero& hero);
    // (f, f * lamp factor, f * lamp factor, 1) with a flicker f drawn from
    // the presentation generator: one draw per call.
    static core::Vec4f lampColour(const model::Hero& hero);
};

}  // namespace dwek::vc
