/*
 * Places the fallen list's columns for 4:3 and narrower screens. The constructor turns the factors
 * into GUI positions once, and header and row both draw at those positions, so a title and its
 * values stay in line. row leaves insignia, icons, rank title and name to the base class and adds
 * four values itself: score, missions, data cores and total time.
 */
#include "vc/charstats/FourThreeLayout.h"

#include "constant/Float.h"
#include "vc/flow/Gui.h"

namespace dwek::vc::charstats {

namespace {

// Column positions as factors of the half height, from the screen centre.
constexpr const char* SOURCE = "charstatsFourThreeLayout";
// At 4:3 the half width is 1.333 half heights, so the outermost factors, -1.287 and 1.310833, lie
// just inside the edges.
constant::Float X_NAME("X_NAME", constant::unit::FACTOR, -1.287f, constant::WHAT_IT_SAYS, SOURCE);
constant::Float X_UPGRADES("X_UPGRADES", constant::unit::FACTOR, 0.095333f, constant::WHAT_IT_SAYS, SOURCE);
constant::Float X_XP("X_XP", constant::unit::FACTOR, 0.476667f, constant::WHAT_IT_SAYS, SOURCE);
constant::Float X_MISSIONS("X_MISSIONS", constant::unit::FACTOR, 0.715f, constant::WHAT_IT_SAYS, SOURCE);
constant::Float X_DATACORES("X_DATACORES", constant::unit::FACTOR, 0.977167f, constant::WHAT_IT_SAYS, SOURCE);
constant::Float X_TIME("X_TIME", constant::unit::FACTOR, 1.310833f, constant::WHAT_IT_SAYS, SOURCE);

}  // namespace

FourThreeLayout::FourThreeLayout(const core::Vec2f& origin, const Gui& gui)
    : Layout(origin, gui),
      myName(X_NAME.myValue * Gui::HALF_HEIGHT),
      myUpgrades(X_UPGRADES.myValue * Gui::HALF_HEIGHT),
      myXp(X_XP.myValue * Gui::HALF_HEIGHT),
      myMissions(X_MISSIONS.myValue * Gui::HALF_HEIGHT),
      myDataCores(X_DATACORES.myValue * Gui::HALF_HEIGHT),
      myTime(X_TIME.myValue * Gui::HALF_HEIGHT) {}

void FourThreeLayout::header(float y, Gui& gui) const {
    // This heading uses anchor 0 like the names below it, the others anchor 1 like the numbers;
    // changing one side alone breaks the alignment.
    gui.text(0.0f, myName, y, "IN MEMORIAM", myTextScale, BLUE);
    const struct {
        float x;
        const char* title;
    } columns[] = {{myUpgrades, "UPGRADES"},
                   {myXp, "XP"},
                   {myMissions, "MISSIONS"},
                   {myDataCores, "DATACORES"},
                   {myTime, "MISSION TIME"}};
    for (const auto& c : columns) {
        gui.text(1.0f, c.x, y, c.title, myTextScale, BLUE);
    }
}

void FourThreeLayout::row(const model::Character& character, const model::Rank& rank, float y, std::uint32_t colour,
                          std::uint32_t titleColour, Canvas& canvas) const {
    _rowStart(character, rank, y, colour, titleColour, myName, myUpgrades, canvas);
    Gui& gui = canvas.myGui;
    const model::Character::Stats& s = character.myStats;
    // Coolants, sentries and kills have no column here.
    _number(gui, myXp, y, rank.myScore, colour);
    _number(gui, myMissions, y, s.myNumMissions, colour);
    _number(gui, myDataCores, y, s.myDataCores, colour);
    _time(gui, myTime, y, s.myTotalTime, colour);
}

}  // namespace dwek::vc::charstats
