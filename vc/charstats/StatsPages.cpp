// The fallen list and the details page of the statistics pages.

#include <cmath>
#include <cstdio>

#include "model/Hero.h"
#include "vc/charstats/CharacterName.h"
#include "vc/charstats/CharacterRoster.h"
#include "vc/charstats/Format256.h"
#include "vc/charstats/Layout.h"
#include "vc/flow/Gui.h"
#include "vc/hud/Util.h"

namespace dwek::vc::charstats {

namespace {

constexpr std::uint32_t GREEN = 0xFF00FF00u;
constexpr std::uint32_t RED = 0xFFFF0000u;
// Rows shown at once; from this many fallen on the list scrolls.
constexpr int SHOWN = 10;

// Label right of x's left, value left of it.
void labelled(Gui& gui, float x, float y, const char* label, const char* value, float scale) {
    // Both texts share x with opposite anchors, so the labels and values of successive lines meet
    // at one vertical line.
    gui.text(1.0f, x, y, label, scale, BLUE);
    gui.text(0.0f, x, y, value, scale, WHITE);
}

void labelledNumber(Gui& gui, float x, float y, const char* label, std::uint32_t value, float scale) {
    char text[16];
    std::snprintf(text, sizeof text, "%u", value);
    labelled(gui, x, y, label, text, scale);
}

}  // namespace

// Draws the headings four rows below the top and up to ten rows under them. The scroll position is
// worked out afresh from the GUI's clock, so no state is kept between frames.
void renderList(const Layout& layout, const CharacterRoster& roster, Canvas& canvas) {
    Gui& gui = canvas.myGui;
    const float rowHeight = layout.myL * layout.myRowFactor;
    const float headerY = layout.myOrigin.y - 4.0f * rowHeight;
    layout.header(headerY, gui);

    const CharacterRoster::Map& fallen = roster.myFallen;
    const int count = static_cast<int>(fallen.size());
    // With nobody fallen only the headings show; the code below needs at least one entry to read.
    if (count == 0) {
        return;
    }
    const int n = count < SHOWN ? count : SHOWN;
    const float t = gui.time();
    const float whole = std::floor(t);
    const float frac = t - whole;
    const bool scrolling = n == SHOWN;
    float y = headerY - rowHeight;
    auto entry = fallen.begin();
    if (scrolling) {
        // Within a second the rows climb by one row height. When frac falls back to 0 the start
        // moves on by one entry, so the entry that was second is now first at the same height and
        // no jump shows.
        y = headerY - 2.0f * rowHeight + frac * rowHeight;
        // The floor(t)-th entry after the first, cyclically; kept in range
        // for any clock value.
        const double steps = std::fmod(static_cast<double>(whole), static_cast<double>(count));
        // For 12 fallen at t = 25.3, whole is 25 and 25 mod 12 is 1, so the list starts at the
        // second entry. A clock of -0.5 gives whole = -1 and, after adding 12, starts at the last.
        for (int i = static_cast<int>(steps < 0.0 ? steps + count : steps); i > 0; --i) {
            ++entry;
        }
    }
    for (int i = 0; i < n; ++i) {
        const model::Character& character = entry->second;
        const model::Rank rank = character.myStats.rank();
        std::uint32_t colour = WHITE;
        std::uint32_t titleColour = TITLE;
        // The top row fades out as the bottom one fades in: at frac = 0.3 their alphas are 0.7 and
        // 0.3. With exactly ten fallen, the entry leaving at the top is the one that comes in at
        // the bottom next.
        if (scrolling && i == 0) {
            colour = _fade(colour, 1.0f - frac);
            titleColour = _fade(titleColour, 1.0f - frac);
        } else if (scrolling && i == n - 1) {
            colour = _fade(colour, frac);
            titleColour = _fade(titleColour, frac);
        }
        layout.row(character, rank, y, colour, titleColour, canvas);
        y -= rowHeight;
        if (++entry == fallen.end()) {
            entry = fallen.begin();
        }
    }
}

bool _upgradeNames(const model::Character& character, int highBit, int lowBit, core::Vec2f& position, Gui& gui) {
    int bit = -1;
    if (model::Character::MAX_INSTALL.myValue) {
        bit = highBit;
    } else {
        for (int b = highBit; b >= lowBit; --b) {
            if (character.myInstalledBits & (1u << b)) {
                bit = b;
                break;
            }
        }
    }
    // The upper bound guards the lookup in UPGRADE_NAMES, as with MAX_INSTALL the bit comes
    // straight from the caller. Moving position on is left to the caller.
    if (bit < 0 || bit >= UPGRADE_BITS) {
        return false;
    }
    gui.text(0.5f, position.x, position.y, UPGRADE_NAMES[bit], 0.5f, BLUE);
    return true;
}

// Draws the page from top to bottom with y as a cursor that moves only for what is drawn, so
// skipped blocks leave no gap.
void renderDetails(bool success, std::uint32_t missionSeconds, const model::Character& character,
                   const model::Hero* lastMission, float xFactor, Gui& gui) {
    const float scale = 0.45f;
    const float lh = gui.lineHeight(1.0f) * scale;
    const float x = gui.extents().x * xFactor;
    float y = Gui::HALF_HEIGHT * 0.6f;
    char text[256];
    char clock[16];

    gui.text(0.5f, x, y, characterName(text, false, character), scale, BLUE);
    const model::Rank rank = character.myStats.rank();
    if (character.isAlive()) {
        y -= lh;
        // The top rank is its own next: index 3 leads to title 4, Sergeant, while 10 and 11 both
        // give 11.
        const std::uint32_t next = rank.myIndex + 1 < 11u ? rank.myIndex + 1 : 11u;
        labelled(gui, x, y, "NEXT RANK:", NAME_TABLE[NAME_RANK_TITLES + next], scale);
    }
    y -= lh;
    labelled(gui, x, y, "XP:", format256(text, "%u/%u", rank.myScore, rank.myNextThreshold), scale);

    // Without a last mission the whole block is skipped, and success and missionSeconds go unused.
    if (lastMission) {
        y -= 2.0f * lh;
        gui.text(0.5f, x, y, "LAST MISSION", scale, WHITE);
        y -= lh;
        gui.text(1.0f, x, y, "OUTCOME:", scale, BLUE);
        gui.text(0.0f, x, y, success ? "SUCCESS" : "FAILURE", scale, success ? GREEN : RED);
        const struct {
            const char* label;
            std::uint32_t value;
        } counts[] = {{"COOLANTS DISABLED:", lastMission->myCoolants},
                      {"DATACORES DOWNLOADED:", lastMission->myDataCores},
                      {"SENTRIES ACTIVATED:", lastMission->mySentries},
                      {"XENOMORPHS KILLED:", lastMission->myKills}};
        for (const auto& c : counts) {
            y -= lh;
            labelledNumber(gui, x, y, c.label, c.value, scale);
        }
        y -= lh;
        labelled(gui, x, y, "TIME:", clockText(clock, missionSeconds), scale);
    }

    y -= 2.0f * lh;
    gui.text(0.5f, x, y, "TOUR OF DUTY", scale, WHITE);
    y -= lh;
    const model::Character::Stats& s = character.myStats;
    if (s.myNumMissions >= 1) {
        const struct {
            const char* label;
            std::uint32_t value;
        } totals[] = {{"MISSIONS:", s.myNumMissions},
                      {"COOLANTS DISABLED:", s.myCoolants},
                      {"DATACORES DOWNLOADED:", s.myDataCores},
                      {"SENTRIES ACTIVATED:", s.mySentries},
                      {"XENOMORPHS KILLED:", s.myKills}};
        bool first = true;
        for (const auto& c : totals) {
            // The cursor already stands on the line below the heading, so the first total must not
            // step again. Both branches end with y on their last line.
            if (!first) {
                y -= lh;
            }
            first = false;
            labelledNumber(gui, x, y, c.label, c.value, scale);
        }
        y -= lh;
        labelled(gui, x, y, "TIME:", clockText(clock, s.myTotalTime), scale);
    } else {
        gui.text(0.5f, x, y, "KIA ON FIRST MISSION", scale, BLUE);
    }

    y -= 2.0f * lh;
    gui.text(0.5f, x, y, "UPGRADES", scale, WHITE);
    // MAX_INSTALL counts as everything installed even when no bit is set.
    if (character.myInstalledBits == 0 && !model::Character::MAX_INSTALL.myValue) {
        y -= 2.0f * lh;
        gui.text(0.5f, x, y, "NOTHING INSTALLED", 0.5f, BLUE);
        return;
    }
    y -= lh;
    // High and low bit of each group, together covering bits 0 to 31 once. With bits 0 and 2 set
    // only the name of bit 2 shows, and a group without a name takes no line.
    const int groups[][2] = {{3, 0}, {7, 4}, {11, 8}, {15, 12}, {17, 16}, {23, 18}, {26, 24}, {30, 27}, {31, 31}};
    core::Vec2f position{x, y};
    for (const auto& g : groups) {
        if (_upgradeNames(character, g[0], g[1], position, gui)) {
            position.y -= lh;
        }
    }
}

}  // namespace dwek::vc::charstats
