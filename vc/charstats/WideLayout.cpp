/*
 * Places the fallen list's columns for screens wider than 4:3, with room for coolants, sentries
 * and kills besides the columns of the narrow layout. The constructor scales the factors by the
 * GUI's half height, not by its width, so the columns keep their distances whatever the screen's
 * width. header and row then read the same members, and row draws the base class's shared part
 * before the numbers.
 */
#include "vc/charstats/WideLayout.h"

#include "constant/Float.h"
#include "vc/flow/Gui.h"

namespace dwek::vc::charstats {

namespace {

// Column positions as factors of the half height, from the screen centre.
constexpr const char* SOURCE = "charstatsWideLayout";
// At 16:9 the half width is 1.778 half heights, so the first and last factors, -1.716 and
// 1.763667, fall just inside the edges. The narrow layout has constants of the same names, kept
// apart by the anonymous namespace and given a different SOURCE.
constant::Float X_NAME("X_NAME", constant::unit::FACTOR, -1.716f, constant::WHAT_IT_SAYS, SOURCE);
constant::Float X_UPGRADES("X_UPGRADES", constant::unit::FACTOR, -0.333667f, constant::WHAT_IT_SAYS, SOURCE);
constant::Float X_XP("X_XP", constant::unit::FACTOR, 0.143f, constant::WHAT_IT_SAYS, SOURCE);
constant::Float X_MISSIONS("X_MISSIONS", constant::unit::FACTOR, 0.405167f, constant::WHAT_IT_SAYS, SOURCE);
constant::Float X_COOLANTS("X_COOLANTS", constant::unit::FACTOR, 0.667333f, constant::WHAT_IT_SAYS, SOURCE);
constant::Float X_DATACORES("X_DATACORES", constant::unit::FACTOR, 0.953333f, constant::WHAT_IT_SAYS, SOURCE);
constant::Float X_SENTRIES("X_SENTRIES", constant::unit::FACTOR, 1.2155f, constant::WHAT_IT_SAYS, SOURCE);
constant::Float X_KILLS("X_KILLS", constant::unit::FACTOR, 1.406167f, constant::WHAT_IT_SAYS, SOURCE);
constant::Float X_TIME("X_TIME", constant::unit::FACTOR, 1.763667f, constant::WHAT_IT_SAYS, SOURCE);

}  // namespace

// The factors are read for each new layout, so a changed constant shows in the next layout made,
// not in one that exists.
WideLayout::WideLayout(const core::Vec2f& origin, const Gui& gui)
    : Layout(origin, gui),
      myName(X_NAME.myValue * Gui::HALF_HEIGHT),
      myUpgrades(X_UPGRADES.myValue * Gui::HALF_HEIGHT),
      myXp(X_XP.myValue * Gui::HALF_HEIGHT),
      myMissions(X_MISSIONS.myValue * Gui::HALF_HEIGHT),
      myCoolants(X_COOLANTS.myValue * Gui::HALF_HEIGHT),
      myDataCores(X_DATACORES.myValue * Gui::HALF_HEIGHT),
      mySentries(X_SENTRIES.myValue * Gui::HALF_HEIGHT),
      myKills(X_KILLS.myValue * Gui::HALF_HEIGHT),
      myTime(X_TIME.myValue * Gui::HALF_HEIGHT) {}

void WideLayout::header(float y, Gui& gui) const {
    gui.text(0.0f, myName, y, "IN MEMORIAM", myTextScale, BLUE);
    const struct {
        float x;
        const char* title;
    } columns[] = {{myUpgrades, "UPGRADES"},   {myXp, "XP"},
                   {myMissions, "MISSIONS"},   {myCoolants, "COOLANTS"},
                   {myDataCores, "DATACORES"}, {mySentries, "SENTRIES"},
                   {myKills, "KILLS"},         {myTime, "MISSION TIME"}};
    // Anchor 1 matches the one _number and _time use, so each heading lines up with its values.
    for (const auto& c : columns) {
        gui.text(1.0f, c.x, y, c.title, myTextScale, BLUE);
    }
}

void WideLayout::row(const model::Character& character, const model::Rank& rank, float y, std::uint32_t colour,
                     std::uint32_t titleColour, Canvas& canvas) const {
    _rowStart(character, rank, y, colour, titleColour, myName, myUpgrades, canvas);
    Gui& gui = canvas.myGui;
    const model::Character::Stats& s = character.myStats;
    _number(gui, myXp, y, rank.myScore, colour);
    _number(gui, myMissions, y, s.myNumMissions, colour);
    _number(gui, myCoolants, y, s.myCoolants, colour);
    _number(gui, myDataCores, y, s.myDataCores, colour);
    _number(gui, mySentries, y, s.mySentries, colour);
    _number(gui, myKills, y, s.myKills, colour);
    _time(gui, myTime, y, s.myTotalTime, colour);
}

}  // namespace dwek::vc::charstats
