#pragma once
// Text that stands in the ship, drawn with the GUI font's glyphs as quads in
// world space: the door labels (cell number framed by the door's state, its
// integrity while it shakes, "**EVAC**" during the countdown) and the
// console texts on the cores. Every glyph draws one number from the
// presentation generator and takes a darker shade on one draw in a hundred,
// so the texts flicker faintly.

#include <cstdint>

#include "constant/Float.h"
#include "core/Vec3f.h"
#include "dxut/soft/Mesh2.h"
#include "dxut/vf/prelit3.h"

namespace dwek::model {
class Core;
class Door;
class State;
}  // namespace dwek::model

namespace dwek::vc {

class Camera;
class FontFixed;

namespace worldtext {

// The caller draws and empties it.
using GlyphBatch = dxut::soft::Mesh2<dxut::vf::prelit3::Vertex>;

// One line of console text: the offset from the core to its first line,
// one glyph quad and the step from one glyph to the next.
struct TextFrame {
    core::Vec3f start;
    core::Vec3f corners[4];
    core::Vec3f advance;
};

// By the side of its cell a console faces (0 to 3).
struct ConsoleFrames {
    TextFrame frames[4];
};

extern constant::Float DOOR_SPACE_SCALE;
extern constant::Float DOOR_Y_OFFSET;
extern constant::Float CORE_HALF_ASPECT;
extern constant::Float CORE_X_SPACING;
extern constant::Float CORE_Y_SPACING;

// Door glyph quads: for doors in cells of class 1, and for all others.
extern core::Vec3f DOOR_GLYPH_TURNED[4];
extern core::Vec3f DOOR_GLYPH[4];

// (normal, alternate) colour pairs.
extern const std::uint32_t DATA_CORE_COLOURS[2];
extern const std::uint32_t COOLANT_COLOURS[2];
extern const std::uint32_t COOLANT_OFFLINE_COLOURS[2];
extern const std::uint32_t SENTRY_COLOURS[2];
extern const std::uint32_t WHITE_COLOURS[2];
extern const std::uint32_t DOOR_COLOURS[2];
extern const std::uint32_t DOOR_BROKEN_COLOURS[2];

// Fills the two door glyph tables.
void init();

// Labels of the doors in view, the airlock door's excepted.
void renderDoors(const model::State& state, Camera& camera, FontFixed& font, GlyphBatch& batch);
// A door label's text and colours at the State's time: a fixed text, or the
// formatted one in buffer (7 characters with the NUL, cut to fit). Takes
// the shake's generator draws.
const char* _doorLabel(const model::State& state, const model::Door& door, char buffer[7], std::uint32_t colours[2]);
// Texts of the consoles in view.
void renderCores(const model::State& state, FontFixed& font, Camera& camera, GlyphBatch& batch);

// One line: character i at position + advance * i; spaces take no quad.
void renderLine(const core::Vec3f corners[4], const core::Vec3f& advance, const char* text, const core::Vec3f& position,
                const std::uint32_t colours[2], const FontFixed& font, GlyphBatch& batch);
// One door label, a front quad and a back quad mirrored through the door per
// character, spaces included.
void renderFlicker(const core::Vec3f corners[4], const char* text, const core::Vec3f& position,
                   const core::Vec3f& start, const core::Vec3f& advance, const std::uint32_t colours[2],
                   const FontFixed& font, GlyphBatch& batch);

void renderDataCore(const ConsoleFrames& frames, const model::Core& core, const model::State& state, FontFixed& font,
                    GlyphBatch& batch);
void renderCoolant(const ConsoleFrames& frames, const model::Core& core, const model::State& state, FontFixed& font,
                   GlyphBatch& batch);
void renderSentryConsole(const ConsoleFrames& frames, const model::Core& core, const model::State& state,
                         FontFixed& font, GlyphBatch& batch);

// The four console frames from the tunables.
ConsoleFrames _consoleFrames();
// A frame turned about y by quarter turns.
TextFrame _frame(const TextFrame& frame, std::uint32_t quarterTurns);

}  // namespace worldtext
}  // namespace dwek::vc
