/*
 * Turns door and console state into glyph quads appended to the caller's batch. For doors,
 * renderDoors picks a label and colours, centres the text on the doorway and has renderFlicker
 * write it for both sides. For consoles, renderCores builds four wall-facing frames and chooses a
 * routine by core kind, which writes its lines through a Console cursor into renderLine. Both
 * paths colour glyphs from the shared generator locRandom, so culling, text length and call order
 * all change which numbers later glyphs receive.
 */
#include "vc/hud/WorldText.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/BlinkFrame.h"
#include "model/Breaches.h"
#include "model/CellClasses.h"
#include "model/Core.h"
#include "model/Door.h"
#include "model/Grid.h"
#include "model/Sentry.h"
#include "model/State.h"
#include "vc/hud/FontFixed.h"
#include "vc/hud/Util.h"
#include "vc/render/Camera.h"
#include "vc/render/DoorShake.h"
#include "vc/world/PresentationRandom.h"

namespace dwek::vc::worldtext {

constant::Float DOOR_SPACE_SCALE("DOOR_SPACE_SCALE", constant::unit::METERS, 1.25f);
constant::Float DOOR_Y_OFFSET("DOOR_Y_OFFSET", constant::unit::METERS, 14.0f);
constant::Float CORE_HALF_ASPECT("CORE_HALF_ASPECT", constant::unit::METERS, 0.35f);
// Negative because console text runs towards negative z in the unturned frame, the same direction
// in which its glyph corners extend.
constant::Float CORE_X_SPACING("CORE_X_SPACING", constant::unit::METERS, -0.2f);
constant::Float CORE_Y_SPACING("CORE_Y_SPACING", constant::unit::METERS, 0.3f);

// Each quad is 4 by 4 units and held 1.55 off the door's centre plane. The corners go low, high,
// high, low, as in the console frames, so one order of texture coordinates serves both.
core::Vec3f DOOR_GLYPH_TURNED[4] = {
    {-1.55f, -2.0f, 0.0f}, {-1.55f, 2.0f, 0.0f}, {-1.55f, 2.0f, -4.0f}, {-1.55f, -2.0f, -4.0f}};
core::Vec3f DOOR_GLYPH[4] = {{0.0f, -2.0f, 1.55f}, {0.0f, 2.0f, 1.55f}, {-4.0f, 2.0f, 1.55f}, {-4.0f, -2.0f, 1.55f}};

const std::uint32_t DATA_CORE_COLOURS[2] = {0xFF42CCFFu, 0xFF1E5C73u};
const std::uint32_t COOLANT_COLOURS[2] = {0xFFFF0028u, 0xFF960018u};
const std::uint32_t COOLANT_OFFLINE_COLOURS[2] = {0xFFEE9C00u, 0xFF805300u};
const std::uint32_t SENTRY_COLOURS[2] = {0xFF00FF00u, 0xFF009600u};
// Both shades are equal, so white text does not flicker, though its glyphs still take their draws.
const std::uint32_t WHITE_COLOURS[2] = {0xFFFFFFFFu, 0xFFFFFFFFu};
const std::uint32_t DOOR_COLOURS[2] = {0xFF3FAFFFu, 0xFF1F577Fu};
const std::uint32_t DOOR_BROKEN_COLOURS[2] = {0xFFFF0000u, 0xFF7F0000u};

namespace {

constexpr std::uint32_t FIRST_GLYPH = 32;
constexpr std::uint32_t LAST_GLYPH = 127;
// Sides of a cell a console can face.
constexpr std::uint32_t SIDES = 4;

float doorRadius() {
    static const float RADIUS = static_cast<float>(std::sqrt(2.0)) * 16.0f;
    return RADIUS;
}

// Clamping first keeps a channel from spilling into its neighbours when the bytes are shifted
// together. Adding 0.5 rounds to nearest: 0.5 becomes 128.
std::uint32_t locByte(float channel) {
    return static_cast<std::uint32_t>(std::clamp(channel, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// A non-negative float as unsigned, NaN and negatives as 0, huge values cut.
unsigned locUnsigned(float x) {
    // Written as a negated comparison because every comparison with NaN is false, which sends NaN
    // here too.
    if (!(x > 0.0f)) {
        return 0;
    }
    // 4294967040 is the largest float below 2^32. Converting a value of 2^32 or more to a 32-bit
    // unsigned is undefined, hence the cut before the cast.
    return x >= 4294967040.0f ? 4294967040u : static_cast<unsigned>(x);
}

// The colour of one glyph: the alternate on one draw in a hundred.
std::uint32_t locFlicker(const std::uint32_t colours[2]) {
    return locRandom.next() % 100u == 0 ? colours[1] : colours[0];
}

// Glyph index of a character; characters outside the atlas draw blank.
bool locGlyph(char ch, int& glyph) {
    // Going through unsigned char keeps bytes above 127 from turning negative where char is
    // signed, so they fail the upper bound. 'A', 65, becomes glyph 33.
    const auto c = static_cast<unsigned char>(ch);
    if (c < FIRST_GLYPH || c > LAST_GLYPH) {
        return false;
    }
    glyph = static_cast<int>(c - FIRST_GLYPH);
    return true;
}

void locQuad(GlyphBatch& batch, const core::Vec3f corners[4], const core::Vec2f uvs[4], std::uint32_t argb) {
    dxut::vf::prelit3::Vertex* v = batch.addQuad();
    for (int j = 0; j < 4; ++j) {
        v[j].position[0] = corners[j].x;
        v[j].position[1] = corners[j].y;
        v[j].position[2] = corners[j].z;
        v[j].colour = argb;
        v[j].uv[0] = uvs[j].x;
        v[j].uv[1] = uvs[j].y;
    }
}

// Depends on the time alone, so all texts drawn for one State blink in step.
bool locBlinkOn(float now) {
    return core::blinkFrame(2, now, 8.0f) == 1;
}

// The console's lines from its position down, each CORE_Y_SPACING below the
// previous one.
class Console {
public:
    // The frame, font and batch are held by reference and must outlive the Console, which is why
    // it is made as a local inside one render call.
    Console(const TextFrame& frame, const model::Core& core, FontFixed& font, GlyphBatch& batch)
        : myFrame(frame), myCursor(core.myPosition + frame.start), myFont(font), myBatch(batch) {}

    // Writes at the cursor without moving it, so it belongs before any line. The other writers
    // step down first: with a spacing of 0.3, the second line after the title sits 0.6 below it.
    void title(const char* text, const std::uint32_t colours[2]) { _write(text, colours); }
    void line(const char* text, const std::uint32_t colours[2]) {
        myCursor.y -= CORE_Y_SPACING.myValue;
        _write(text, colours);
    }
    // White on odd blink frames, the normal pair on even ones.
    void blinking(const char* text, const std::uint32_t colours[2], float now) {
        line(text, locBlinkOn(now) ? WHITE_COLOURS : colours);
    }

private:
    void _write(const char* text, const std::uint32_t colours[2]) {
        renderLine(myFrame.corners, myFrame.advance, text, myCursor, colours, myFont, myBatch);
    }

    const TextFrame& myFrame;
    core::Vec3f myCursor;
    FontFixed& myFont;
    GlyphBatch& myBatch;
};

// The status lines every console shares: being used, looked at, stood at.
// False when none applies.
bool locUserLines(Console& console, const model::Core& core, const model::State& state, const char* verb,
                  const char* ready, const std::uint32_t colours[2]) {
    const float now = state.now();
    float p = 0.0f;
    // The tests run from the most specific to the least. Whoever makes coreUserVisible true also
    // makes coreUserNear true, so testing nearness first would hide the "CONNECTED." lines.
    if (coreDownloadProgress(core, state, &p)) {
        char text[32];
        // The share is cut at 1 and the percentage truncated, so 0.5 prints as 50 and 0.057 as 05.
        std::snprintf(text, sizeof text, "%02u PERCENT...", locUnsigned(std::min(p, 1.0f) * 100.0f));
        console.blinking(verb, colours, now);
        console.line(text, colours);
        return true;
    }
    if (coreUserVisible(state, core)) {
        console.line("CONNECTED.", colours);
        console.blinking("READY TO", colours, now);
        console.blinking(ready, colours, now);
        return true;
    }
    if (coreUserNear(state, core)) {
        console.line("USER", colours);
        console.line("DETECTED...", colours);
        return true;
    }
    return false;
}

// A side outside 0 to 3 gives null, and the callers then draw nothing for that core.
const TextFrame* locFrame(const ConsoleFrames& frames, const model::Core& core) {
    return core.mySide < SIDES ? &frames.frames[core.mySide] : nullptr;
}

}  // namespace

// Writes the same values the tables start with, so a call also restores them after a change.
void init() {
    const core::Vec3f turned[4] = {
        {-1.55f, -2.0f, 0.0f}, {-1.55f, 2.0f, 0.0f}, {-1.55f, 2.0f, -4.0f}, {-1.55f, -2.0f, -4.0f}};
    const core::Vec3f plain[4] = {
        {0.0f, -2.0f, 1.55f}, {0.0f, 2.0f, 1.55f}, {-4.0f, 2.0f, 1.55f}, {-4.0f, -2.0f, 1.55f}};
    std::copy(std::begin(turned), std::end(turned), DOOR_GLYPH_TURNED);
    std::copy(std::begin(plain), std::end(plain), DOOR_GLYPH);
}

void renderLine(const core::Vec3f corners[4], const core::Vec3f& advance, const char* text, const core::Vec3f& position,
                const std::uint32_t colours[2], const FontFixed& font, GlyphBatch& batch) {
    if (!text) {
        return;
    }
    for (int i = 0; text[i] != '\0'; ++i) {
        // Drawn before the blank test on purpose of sequence: a space or unknown character takes a
        // number too, so the draws equal the text's length.
        const std::uint32_t argb = locFlicker(colours);
        int glyph = 0;
        if (text[i] == ' ' || !locGlyph(text[i], glyph)) {
            continue;
        }
        // The offset comes from the character index rather than from the quads written, so skipped
        // characters leave a gap of their own width.
        const core::Vec3f at = position + advance * static_cast<float>(i);
        const core::Vec3f quad[4] = {at + corners[0], at + corners[1], at + corners[2], at + corners[3]};
        core::Vec2f uvs[4];
        font._glyphUVs(glyph, uvs);
        locQuad(batch, quad, uvs, argb);
    }
}

void renderFlicker(const core::Vec3f corners[4], const char* text, const core::Vec3f& position,
                   const core::Vec3f& start, const core::Vec3f& advance, const std::uint32_t colours[2],
                   const FontFixed& font, GlyphBatch& batch) {
    if (!text) {
        return;
    }
    const core::Vec3f& p = position;
    core::Vec3f c = start;
    for (int i = 0; text[i] != '\0'; ++i) {
        const std::uint32_t argb = locFlicker(colours);
        int glyph = 0;
        // Unknown characters become glyph 0, the space, and still get their quads. The quad count
        // is therefore two for every character.
        if (!locGlyph(text[i], glyph)) {
            glyph = 0;
        }
        core::Vec2f uvs[4];
        font._glyphUVs(glyph, uvs);
        core::Vec3f front[4];
        core::Vec3f back[4];
        for (int j = 0; j < 4; ++j) {
            const core::Vec3f& t = corners[j];
            // The running offset is subtracted in front and added behind, while the back corners
            // have x and z negated. With offsets that have no y part, as renderDoors passes, the
            // back is the front turned 180 degrees about the vertical, so the text reads the right
            // way from both sides and keeps its winding.
            front[j] = p + t - c;
            back[j] = {p.x - t.x + c.x, p.y + t.y + c.y, p.z - t.z + c.z};
        }
        locQuad(batch, front, uvs, argb);
        locQuad(batch, back, uvs, argb);
        c = c + advance;
    }
}

// Shaking outranks the evacuation, which outranks the cell number and the broken text. Callers
// must use the returned pointer, since the fixed texts leave buffer untouched.
const char* _doorLabel(const model::State& state, const model::Door& door, char buffer[7], std::uint32_t colours[2]) {
    constexpr std::size_t SIZE = 7;
    const float now = state.now();
    const model::MissionTimes* times = state.missionTimes();
    // The mission times may be null, and a start time of zero counts as no countdown.
    const bool evacuating = times && times->myCountdownStart > 0.0f;
    const float integrity = static_cast<float>(door.myIntegrity) / static_cast<float>(model::Door::INTEGRITY.myValue);
    // The percentage shows only while the shake exceeds half its range, so it gives way to the
    // normal label as the shake dies down. This runs before the other cases, so the shake is
    // evaluated for every label.
    if (DoorShake::offset(now, door).length() > DoorShake::SHAKE_RANGE.myValue * 0.5f) {
        std::snprintf(buffer, SIZE, "%u%%", locUnsigned(integrity * 100.0f));
        float rgba[4];
        doorIntegrityColour(door, rgba);
        const std::uint32_t argb =
            locByte(rgba[3]) << 24 | locByte(rgba[0]) << 16 | locByte(rgba[1]) << 8 | locByte(rgba[2]);
        colours[0] = colours[1] = argb;
    } else if (evacuating) {
        // The fraction of the remaining time falls from 1 to 0 each second, fading the text from
        // white to red before it jumps back. For r = 12.25 the byte is 64 and the colour
        // 0xFFFF4040. Using floor keeps the fraction non-negative even after the countdown has
        // passed.
        const float r = model::Breaches::COUNTDOWN - (now - times->myCountdownStart) + 0.5f;
        const std::uint32_t gb = locByte(r - std::floor(r));
        colours[0] = colours[1] = 0xFFFF0000u | gb << 8 | gb;
        return "**EVAC**";
    } else if (door.myIntegrity > 0) {
        // Cell 12 reads <12> while opening, >12< while closing, +12+ at rest with an open target
        // and -12- with a closed one. A four-digit cell with its two marks and the NUL fills the 7
        // bytes exactly.
        const char* format = door.myOpen > 0.0f && door.myOpen < 1.0f ? (door.myTargetOpen ? "<%u>" : ">%u<")
                             : door.myTargetOpen                      ? "+%u+"
                                                                      : "-%u-";
        std::snprintf(buffer, SIZE, format, door.cell());
        colours[0] = DOOR_COLOURS[0];
        colours[1] = DOOR_COLOURS[1];
    } else {
        colours[0] = DOOR_BROKEN_COLOURS[0];
        colours[1] = DOOR_BROKEN_COLOURS[1];
        return "ERROR";
    }
    return buffer;
}

void renderDoors(const model::State& state, Camera& camera, FontFixed& font, GlyphBatch& batch) {
    const model::Grid& grid = state.myGrid;
    const float spacing = DOOR_SPACE_SCALE.myValue;
    for (const auto& [cell, door] : model::DOORS) {
        if (door.get() == grid.myAirlock) {
            continue;
        }
        const core::Vec3f centre = model::cellCenter(door->cell());
        // The sphere is centred 8 units above the cell centre. A culled door is skipped before its
        // label is built, so it takes no generator draws.
        if (camera.cullSphere(centre + core::Vec3f{0.0f, 8.0f, 0.0f}, doorRadius())) {
            continue;
        }
        char buffer[7];
        std::uint32_t colours[2];
        const char* text = _doorLabel(state, *door, buffer, colours);
        const core::Vec3f p = centre + core::Vec3f{0.0f, DOOR_Y_OFFSET.myValue, 0.0f};
        const std::size_t n = std::strlen(text);
        // Half the text's extent, negated: n - 1 steps plus the 4 units of one glyph. For "+12+"
        // with a step of 1.25 that is (3.75 + 4) / 2, so w is -3.875 and the front quads span
        // -3.875 to 3.875. The test on n keeps the unsigned subtraction from wrapping on an empty
        // text.
        const float w = -(static_cast<float>(n > 0 ? n - 1 : 0) * spacing + 4.0f) / 2.0f;
        const std::uint32_t c = door->cell();
        const std::uint8_t mask = grid.neighbourMask(c % model::GRID_SIZE, c / model::GRID_SIZE, 0);
        // The neighbours decide how the door stands: class 1 runs the text along z, every other
        // class along x. The glyph table and the direction of the offsets must be switched
        // together.
        if (model::FLAGS256_CLASSES[mask] == 1) {
            renderFlicker(DOOR_GLYPH_TURNED, text, p, {0.0f, 0.0f, w}, {0.0f, 0.0f, spacing}, colours, font, batch);
        } else {
            renderFlicker(DOOR_GLYPH, text, p, {w, 0.0f, 0.0f}, {spacing, 0.0f, 0.0f}, colours, font, batch);
        }
    }
}

TextFrame _frame(const TextFrame& frame, std::uint32_t quarterTurns) {
    // Exact quarter turns: cos and sin of 0, 90, 180 and 270 degrees.
    static constexpr float COS[4] = {1.0f, 0.0f, -1.0f, 0.0f};
    static constexpr float SIN[4] = {0.0f, 1.0f, 0.0f, -1.0f};
    const float c = COS[quarterTurns % 4];
    const float s = SIN[quarterTurns % 4];
    // One quarter turn maps (x, y, z) to (z, y, -x), so +x goes to -z. Start, corners and advance
    // all need the same turn, or the glyphs would leave the plane of their line.
    auto turn = [&](const core::Vec3f& v) { return core::Vec3f{v.x * c + v.z * s, v.y, v.z * c - v.x * s}; };
    TextFrame out;
    out.start = turn(frame.start);
    for (int j = 0; j < 4; ++j) {
        out.corners[j] = turn(frame.corners[j]);
    }
    out.advance = turn(frame.advance);
    return out;
}

ConsoleFrames _consoleFrames() {
    const core::Vec3f& size = model::Core::SIZE;
    const float h = CORE_HALF_ASPECT.myValue;
    // The glyph plane stands at 0.51 of the core's width, slightly past half, so it clears a face
    // at the half width. Glyphs are squares of side 2h, 0.7 at the default, and overlap because
    // the step is only 0.2.
    const TextFrame unturned{{-0.51f * size.x, 0.75f * size.y, 0.425f * size.z},
                             {{0.0f, -h, 0.0f}, {0.0f, h, 0.0f}, {0.0f, h, -2.0f * h}, {0.0f, -h, -2.0f * h}},
                             {0.0f, 0.0f, CORE_X_SPACING.myValue}};
    ConsoleFrames frames;
    for (std::uint32_t k = 0; k < SIDES; ++k) {
        // The unturned frame lies on the -x side and serves side 1. Side 0 takes three turns and
        // lands on -z, side 2 takes one for +z, and side 3 takes two for +x.
        frames.frames[k] = _frame(unturned, (k + 3) % 4);
    }
    return frames;
}

void renderDataCore(const ConsoleFrames& frames, const model::Core& core, const model::State& state, FontFixed& font,
                    GlyphBatch& batch) {
    const TextFrame* frame = locFrame(frames, core);
    if (!frame) {
        return;
    }
    Console console(*frame, core, font, batch);
    char text[32];
    std::snprintf(text, sizeof text, "DATACORE %u", core.myCell);
    console.title(text, DATA_CORE_COLOURS);
    // The result is ignored because a data core has no idle status: with nobody near, the title
    // stands alone.
    locUserLines(console, core, state, "DOWNLOADING", "DOWNLOAD...", DATA_CORE_COLOURS);
}

void renderCoolant(const ConsoleFrames& frames, const model::Core& core, const model::State& state, FontFixed& font,
                   GlyphBatch& batch) {
    const TextFrame* frame = locFrame(frames, core);
    if (!frame) {
        return;
    }
    Console console(*frame, core, font, batch);
    char text[32];
    std::snprintf(text, sizeof text, "COOLANT %u", core.myCell);
    console.title(text, COOLANT_COLOURS);
    // User lines replace the status line. An inactive console can still show a download's
    // progress, but not the lines for a marine nearby, since those require an active core.
    if (locUserLines(console, core, state, "DISABLING", "INTERACT...", COOLANT_COLOURS)) {
        return;
    }
    if (core.isActive()) {
        console.line("ONLINE", COOLANT_COLOURS);
    } else if (!locBlinkOn(state.now())) {
        console.line("OFFLINE", COOLANT_OFFLINE_COLOURS);
    }
}

void renderSentryConsole(const ConsoleFrames& frames, const model::Core& core, const model::State& state,
                         FontFixed& font, GlyphBatch& batch) {
    const TextFrame* frame = locFrame(frames, core);
    if (!frame) {
        return;
    }
    Console console(*frame, core, font, batch);
    char text[32];
    std::snprintf(text, sizeof text, "SENTRY %u", core.myCell);
    console.title(text, SENTRY_COLOURS);
    if (locUserLines(console, core, state, "ACTIVATING", "INTERACT...", SENTRY_COLOURS)) {
        return;
    }
    // An active core here means the console has not been used yet, so the sentry reads "SAFE".
    // Ammunition and "LIVE" appear once it is inactive.
    if (core.isActive()) {
        console.line("SAFE", SENTRY_COLOURS);
        return;
    }
    // With no sentry found for the cell, the ammunition line is left out and "LIVE" moves up into
    // its place.
    if (const model::Sentry* sentry = model::Sentry::find(core.myCell)) {
        std::snprintf(text, sizeof text, "AMMO %02u", sentry->myAmmunition);
        console.line(text, SENTRY_COLOURS);
    }
    if (!locBlinkOn(state.now())) {
        console.line("LIVE", WHITE_COLOURS);
    }
}

void renderCores(const model::State& state, FontFixed& font, Camera& camera, GlyphBatch& batch) {
    // Rebuilt on every call, so a changed tunable shows in the next batch.
    const ConsoleFrames frames = _consoleFrames();
    for (const auto& [cell, core] : model::CORES) {
        if (camera.cullCore(*core)) {
            continue;
        }
        switch (core->myKind) {
        case model::Core::T_DATA:
            // A data core loses its text once inactive, whereas coolant and sentry consoles keep
            // theirs to report the new state.
            if (core->isActive()) {
                renderDataCore(frames, *core, state, font, batch);
            }
            break;
        case model::Core::T_COOLANT:
            renderCoolant(frames, *core, state, font, batch);
            break;
        case model::Core::T_SENTRY:
            renderSentryConsole(frames, *core, state, font, batch);
            break;
        default:
            break;
        }
    }
}

}  // namespace dwek::vc::worldtext
