/*
 * Declares the Layout that the idle controller's main menu builds afresh each frame from the GUI's
 * half extents and passes to charstats::renderList when half width over half height exceeds
 * 1.3333334.
 */
#pragma once
// The fallen list on screens wider than 4:3: nine columns.

#include "vc/charstats/Layout.h"

namespace dwek::vc::charstats {

class WideLayout : public Layout {
public:
    WideLayout(const core::Vec2f& origin, const Gui& gui);

    void header(float y, Gui& gui) const override;
    void row(const model::Character& character, const model::Rank& rank, float y, std::uint32_t colour,
             std::uint32_t titleColour, Canvas& canvas) const override;

    float myName;
    float myUpgrades;
    float myXp;
    float myMissions;
    float myCoolants;
    float myDataCores;
    float mySentries;
    float myKills;
    float myTime;
};

}  // namespace dwek::vc::charstats
