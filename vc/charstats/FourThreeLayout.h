/*
 * Declares the narrow variant of the list layout, which adds its column positions to what Layout
 * holds.
 */
#pragma once
// The fallen list on 4:3 and narrower screens: six columns.

#include "vc/charstats/Layout.h"

namespace dwek::vc::charstats {

class FourThreeLayout : public Layout {
public:
    FourThreeLayout(const core::Vec2f& origin, const Gui& gui);

    void header(float y, Gui& gui) const override;
    void row(const model::Character& character, const model::Rank& rank, float y, std::uint32_t colour,
             std::uint32_t titleColour, Canvas& canvas) const override;

    // Column anchors in GUI units from the screen centre, fixed at construction.
    float myName;
    float myUpgrades;
    float myXp;
    float myMissions;
    float myDataCores;
    float myTime;
};

}  // namespace dwek::vc::charstats
