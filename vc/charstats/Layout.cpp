/*
 * Holds what both list layouts share: the left part of a row with insignia, icons, rank title and
 * name, and helpers for numbers, times and fading colours. A concrete layout calls _rowStart with
 * its own column positions and then places its values with _number and _time.
 */
#include "vc/charstats/Layout.h"

#include <cmath>
#include <cstdio>

#include "vc/charstats/CharacterName.h"
#include "vc/flow/Gui.h"
#include "vc/hud/FontFixed.h"
#include "vc/hud/HudIcons.h"
#include "vc/render/QuadBatch.h"

namespace dwek::vc::charstats {

Layout::Layout(const core::Vec2f& origin, const Gui& gui) : myOrigin(origin), myL(gui.lineHeight(1.0f)) {}

// 3725 seconds are 62 minutes and 5 seconds; the minutes wrap at 60, giving 2:05.
char* clockText(char out[16], std::uint32_t seconds) {
    std::snprintf(out, 16, "%d:%02d", static_cast<int>((seconds / 60u) % 60u), static_cast<int>(seconds % 60u));
    return out;
}

std::uint32_t _fade(std::uint32_t argb, float alpha) {
    const float a = alpha < 0.0f ? 0.0f : alpha > 1.0f ? 1.0f : alpha;
    // The new alpha replaces the old one; 0.5 becomes 127, as the fraction is cut.
    const std::uint32_t byte = static_cast<std::uint32_t>(a * 255.0f);
    return (argb & 0x00FFFFFFu) | (byte << 24);
}

void Layout::_rowStart(const model::Character& character, const model::Rank& rank, float y, std::uint32_t colour,
                       std::uint32_t titleColour, float nameX, float upgradesX, Canvas& canvas) const {
    Gui& gui = canvas.myGui;
    const float s = gui.myFont ? fontCellPixels(*gui.myFont, gui.myBackBufferSize().height, 0.5f) : 0.0f;
    const std::uint32_t index = rank.myIndex < 11u ? rank.myIndex : 11u;
    if (canvas.myInsignia) {
        const core::Vec2f p = gui.toPixels({nameX, y + myL / 2});
        // The insignia texture is a grid of 8 columns and 4 rows: index 11 is column 3, row 1, so
        // u = 0.375 and v = 0.25.
        const float u = static_cast<float>(index % 8u) / 8.0f;
        const float v = static_cast<float>(index / 8u) / 4.0f;
        const float uv[4] = {u, v, u + 1.0f / 8.0f, v + 1.0f / 4.0f};
        canvas.myInsignia->addQuad({p.x - s / 2, p.y}, {s, 2 * s}, nullptr, colour, uv);
    }
    if (canvas.myIcons) {
        const core::Vec2f p = gui.toPixels({upgradesX, y + myL / 2});
        canvas.myIcons->renderUpgrades(character, {p.x - 0.75f * s, p.y - 0.25f * s}, 1.5f * s, colour, 1.5f * s);
    }
    // Title and name are each half a line high, so the half-line offset stacks them within one
    // row.
    gui.text(0.0f, nameX, y + myL / 2, NAME_TABLE[NAME_RANK_TITLES + index], myTextScale, titleColour);
    char name[256];
    gui.text(0.0f, nameX, y, characterShortName(name, character), myTextScale, colour);
}

void Layout::_number(Gui& gui, float x, float y, std::uint32_t value, std::uint32_t colour) const {
    char text[16];
    std::snprintf(text, sizeof text, "%u", value);
    gui.text(1.0f, x, y, text, myRowFactor, colour);
}

void Layout::_time(Gui& gui, float x, float y, std::uint32_t seconds, std::uint32_t colour) const {
    char text[16];
    gui.text(1.0f, x, y, clockText(text, seconds), myRowFactor, colour);
}

}  // namespace dwek::vc::charstats
