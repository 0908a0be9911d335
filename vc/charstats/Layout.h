#pragma once
// The statistics pages: the list of the fallen ("IN MEMORIAM") with one row
// per dead character, best score first, and the details page of the current
// character. The list's columns follow the screen's shape: WideLayout for
// screens wider than 4:3, FourThreeLayout otherwise. Layouts are built on
// the stack for one frame.

#include <cstdint>

#include "core/Vec2f.h"
#include "model/Character.h"

namespace dwek::model {
class Hero;
}

namespace dwek::vc {

class CharacterRoster;
class Gui;
class HudIcons;
class QuadBatch;

namespace charstats {

// What a statistics row draws into: the GUI's texts, the upgrade icons' and
// the rank insignia's batches (either may be null: not drawn).
struct Canvas {
    Gui& myGui;
    HudIcons* myIcons;
    QuadBatch* myInsignia;
};

constexpr std::uint32_t BLUE = 0xFF3FAFFFu;
constexpr std::uint32_t WHITE = 0xFFFFFFFFu;
constexpr std::uint32_t TITLE = 0xFFFA872Au;

class Layout {
public:
    // origin: the GUI's half extents when the layout is made.
    Layout(const core::Vec2f& origin, const Gui& gui);

    virtual void header(float y, Gui& gui) const = 0;
    virtual void row(const model::Character& character, const model::Rank& rank, float y, std::uint32_t colour,
                     std::uint32_t titleColour, Canvas& canvas) const = 0;

    core::Vec2f myOrigin;
    // Names and headings.
    float myTextScale = 0.5f;
    // Row height in lines, and the number columns' text scale.
    float myRowFactor = 1.0f;
    // One text line at scale 1.
    float myL;

protected:
    ~Layout() = default;

    // Insignia, upgrade icons, rank title and name at the name and upgrade
    // columns; the numbers are the concrete layout's.
    void _rowStart(const model::Character& character, const model::Rank& rank, float y, std::uint32_t colour,
                   std::uint32_t titleColour, float nameX, float upgradesX, Canvas& canvas) const;
    void _number(Gui& gui, float x, float y, std::uint32_t value, std::uint32_t colour) const;
    void _time(Gui& gui, float x, float y, std::uint32_t seconds, std::uint32_t colour) const;
};

// The fallen, scrolling by one row a second once there are ten or more.
void renderList(const Layout& layout, const CharacterRoster& roster, Canvas& canvas);
// The details page of the current character after a mission; lastMission
// (or null) gives the mission's own counts; xFactor moves the page's centre
// by that much of the half width.
void renderDetails(bool success, std::uint32_t missionSeconds, const model::Character& character,
                   const model::Hero* lastMission, float xFactor, Gui& gui);
// The colour with alpha clamped to [0, 1] x 255.
std::uint32_t _fade(std::uint32_t argb, float alpha);
// Writes the name of the group's highest installed bit (the top one with
// MAX_INSTALL) at position; false when the group has none.
bool _upgradeNames(const model::Character& character, int highBit, int lowBit, core::Vec2f& position, Gui& gui);
// "%d:%02d" of minutes and seconds; hours are dropped.
char* clockText(char out[16], std::uint32_t seconds);

}  // namespace charstats
}  // namespace dwek::vc
