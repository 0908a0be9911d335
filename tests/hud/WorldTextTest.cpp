// Door labels and console texts as glyph quads, read back as text; the
// generator draws they take.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <string>

#include "model/Grid.h"
#include "tests/hud/HudFixture.h"
#include "vc/hud/Util.h"
#include "vc/hud/WorldText.h"
#include "vc/render/Camera.h"
#include "vc/render/DoorShake.h"

namespace dwek::vc {
namespace {

using hudtest::decode;
using hudtest::drawsBetween;
using hudtest::Glyph;
using hudtest::HudFixture;

// The two ticks land on opposite phases of the console blink. At 600 the blinking lines keep their
// own colours and OFFLINE and LIVE are shown; at 608 the lines are white and those two words are
// absent.
constexpr std::uint32_t EVEN_TICK = 600;
constexpr std::uint32_t ODD_TICK = 608;

// Every character, front and back.
std::string frontText(const std::vector<Glyph>& glyphs) {
    std::string s;
    // Glyphs come in pairs, the front quad and then the back quad of the same character, so a step
    // of two reads each character once.
    for (std::size_t i = 0; i < glyphs.size(); i += 2) {
        s += glyphs[i].ch;
    }
    return s;
}

// Adds to the HUD fixture a camera that sees the whole ship, a search for seeds that give a wanted
// door shake, and a batch for the glyphs. Tests that render more than once clear the batch in
// between, so that counts and decoded text cover one run only.
class WorldTextTest : public HudFixture {
protected:
    void SetUp() override {
        HudFixture::SetUp();
        worldtext::init();
    }
    // A camera high over the middle of the grid looking down: nothing culled.
    Camera overhead() { return Camera({264.0f, 3000.0f, 264.0f}, {1.0f, 1.0f, 10000.0f, 2.0f}, myDown, myStats); }
    // A seed whose next shake of a door hit this very tick is longer than
    // half the range (wide) or not.
    std::uint32_t shakeSeed(model::Door& door, bool wide) {
        // Each try reseeds the shared generator and then lets the shake draw from it, so the
        // generator is left in a used state. Callers have to seed it again with the returned
        // value. The door's damage time must be set beforehand, because the shake is worked out
        // from it and the current time.
        for (std::uint32_t seed = 1; seed < 1000; ++seed) {
            locRandom.seed(seed);
            const float d = DoorShake::offset(now(), door).length();
            // Comparing with the flag lets one loop search for either kind: a long shake when wide
            // is true, one of at most half the range when it is false.
            if ((d > DoorShake::SHAKE_RANGE.myValue * 0.5f) == wide) {
                return seed;
            }
        }
        // The failure is recorded without stopping the test, so a usable seed still has to be
        // returned.
        ADD_FAILURE() << "no seed";
        return 1;
    }
    std::string label(model::Door& door, std::uint32_t colours[2]) {
        // Seven bytes hold six characters and the terminator. Filling them with a letter means
        // that no zero is there by luck to end the text. The result is returned as a string of its
        // own and so outlives this buffer.
        char buffer[7];
        std::memset(buffer, 'x', sizeof buffer);
        return worldtext::_doorLabel(myState, door, buffer, colours);
    }

    core::PitchYaw myDown{-1.5707f, 0.0f};
    CullStats myStats;
    worldtext::GlyphBatch myBatch;
};

TEST_F(WorldTextTest, TheDoorLabelFollowsTheDoorsState) {
    model::Door* door = ordinaryDoor();
    ASSERT_NE(door, nullptr);
    const std::uint32_t cell = door->cell();
    // The door's cell number goes into the expected text at run time, because it depends on which
    // door the fixture picks. For cell 301, the format "+%u+" gives "+301+".
    const auto framed = [cell](const char* format) {
        char text[16];
        std::snprintf(text, sizeof text, format, cell);
        return std::string(text);
    };
    atSeconds(100.0f);
    model::MissionTimes& times = this->times();
    const std::uint32_t full = model::Door::INTEGRITY.myValue;
    // One door state with the text and the two colours expected for it. When both colours are
    // equal, the label does not change colour whichever one a character takes.
    struct Case {
        const char* name;
        float open;
        std::uint8_t targetOpen;
        std::uint32_t integrity;
        bool shaking;
        bool countdown;
        std::string text;
        std::uint32_t normal;
        std::uint32_t alternate;
    };
    // The rows also fix the precedence: a strong shake shows the percentage even during the
    // countdown, the countdown hides a broken door's ERROR, and the open or closed forms come
    // last. A closed door whose target is open already reads as open.
    const Case cases[] = {
        {"opening", 0.5f, 1, full, false, false, framed("<%u>"), 0xFF3FAFFFu, 0xFF1F577Fu},
        {"closing", 0.5f, 0, full, false, false, framed(">%u<"), 0xFF3FAFFFu, 0xFF1F577Fu},
        {"open", 1.0f, 1, full, false, false, framed("+%u+"), 0xFF3FAFFFu, 0xFF1F577Fu},
        {"closed", 0.0f, 0, full, false, false, framed("-%u-"), 0xFF3FAFFFu, 0xFF1F577Fu},
        {"closed, about to open", 0.0f, 1, full, false, false, framed("+%u+"), 0xFF3FAFFFu, 0xFF1F577Fu},
        {"broken", 0.0f, 0, 0, false, false, "ERROR", 0xFFFF0000u, 0xFF7F0000u},
        {"shaking at full integrity: green", 0.0f, 0, full, true, false, "100%", 0xFF00FF00u, 0xFF00FF00u},
        {"shaking at half: yellow", 0.0f, 0, full / 2, true, false, "50%", 0xFFFFFF00u, 0xFFFFFF00u},
        {"shaking beats the countdown", 1.0f, 1, full / 2, true, true, "50%", 0xFFFFFF00u, 0xFFFFFF00u},
        {"shaking and broken: red", 0.0f, 0, 0, true, false, "0%", 0xFFFF0000u, 0xFFFF0000u},
        {"a slight shake keeps the state", 1.0f, 1, full, false, false, framed("+%u+"), 0xFF3FAFFFu, 0xFF1F577Fu},
        {"countdown, a whole second left", 1.0f, 1, full, false, true, "**EVAC**", 0xFFFF0000u, 0xFFFF0000u},
        {"countdown beats broken", 0.0f, 0, 0, false, true, "**EVAC**", 0xFFFF0000u, 0xFFFF0000u},
    };
    // The same door serves all rows, so each pass sets every field the label depends on and
    // nothing carries over from the row before.
    for (const Case& c : cases) {
        door->myOpen = c.open;
        door->myTargetOpen = c.targetOpen;
        door->myIntegrity = c.integrity;
        times.myCountdownStart = c.countdown ? now() - 30.5f : -1.0f;
        // The slight shake row has its shaking flag false but still needs fresh damage. It
        // therefore gets a seed whose shake is at most half the range, and the state text must
        // remain.
        if (c.shaking || c.name == std::string("a slight shake keeps the state")) {
            door->myLastDamageTime = now();
            // Seeding comes last, just before the label is made, so that the label's shake takes
            // the same draws as the one measured in the search.
            locRandom.seed(shakeSeed(*door, c.shaking));
        } else {
            door->myLastDamageTime = -100.0f;
        }
        std::uint32_t colours[2] = {0, 0};
        EXPECT_EQ(label(*door, colours), c.text) << c.name;
        EXPECT_EQ(colours[0], c.normal) << c.name;
        EXPECT_EQ(colours[1], c.alternate) << c.name;
    }
}

TEST_F(WorldTextTest, DoorLabelsStayInsideTheirBuffer) {
    model::Door door;
    door.myIntegrity = model::Door::INTEGRITY.myValue;
    door.myOpen = 0.5f;
    door.myTargetOpen = 1;
    std::uint32_t colours[2];
    struct Case {
        std::uint32_t cell;
        const char* text;
    };
    const Case cases[] = {
        {7, "<7>"},
        {1088, "<1088>"},
        // Larger than any grid: cut, never past the buffer.
        {99999, "<99999"},
        {0x7FFFFFFFu, "<21474"},
    };
    for (const Case& c : cases) {
        door.myWord = c.cell;
        // One byte more than the seven a label may use. The last byte keeps its '#' unless the
        // label writes too far, and the check below looks for that. Cell 0x7FFFFFFF is 2147483647,
        // of which "<21474" fills the six characters before the terminator.
        char buffer[8];
        std::memset(buffer, '#', sizeof buffer);
        const std::string text = worldtext::_doorLabel(myState, door, buffer, colours);
        EXPECT_EQ(text, c.text) << c.cell;
        EXPECT_EQ(buffer[7], '#') << "written past 7 characters";
    }
    // More hits left than a full door: the percentage is still a number.
    door.myWord = 5;
    // The largest 32-bit value gives a percentage too long for the label. Six digits fill the
    // space, so the percent sign is cut off as well.
    door.myIntegrity = 0xFFFFFFFFu;
    door.myLastDamageTime = now();
    // The door is still half open from the cases above, so only a strong shake brings up the
    // percentage instead of the opening label.
    locRandom.seed(shakeSeed(door, true));
    char buffer[8];
    std::memset(buffer, '#', sizeof buffer);
    const std::string text = worldtext::_doorLabel(myState, door, buffer, colours);
    EXPECT_EQ(text, "429496");
    EXPECT_EQ(buffer[7], '#');
}

TEST_F(WorldTextTest, EveryDoorButTheAirlockIsLabelledReadableFromBothSides) {
    ASSERT_NE(myState.myGrid.myAirlock, nullptr);
    ASSERT_GT(model::DOORS.size(), 2u);
    // Damage long past keeps every door from shaking, so the labels show the door state and the
    // draws counted later belong to the characters alone.
    for (auto& [cell, door] : model::DOORS) {
        door->myLastDamageTime = -100.0f;
    }
    Camera camera = overhead();
    // A copy of the generator's state, against which the draws made from here on are counted.
    const core::XorShift128 before = locRandom;
    worldtext::renderDoors(myState, camera, myFont, myBatch);
    const std::vector<Glyph> glyphs = decode(myBatch, myFont);
    std::size_t characters = 0;
    std::map<std::string, int> labels;
    int turnedDoors = 0;
    int plainDoors = 0;
    // Each label's glyphs, front and back, in order; they lie around the
    // label's point 14 above the cell centre.
    std::size_t at = 0;
    // The glyphs carry no door number, so they are matched by order: labels are expected in the
    // order of the door map, with the airlock left out.
    for (const auto& [cell, door] : model::DOORS) {
        if (door.get() == myState.myGrid.myAirlock) {
            continue;
        }
        std::uint32_t colours[2];
        char buffer[7];
        const std::string text = worldtext::_doorLabel(myState, *door, buffer, colours);
        // Stops the test before the slice below could reach past the end of the decoded glyphs. A
        // label of five characters takes ten of them, front and back.
        ASSERT_LE(at + 2 * text.size(), glyphs.size());
        const std::vector<Glyph> mine(glyphs.begin() + static_cast<long>(at),
                                      glyphs.begin() + static_cast<long>(at + 2 * text.size()));
        EXPECT_EQ(frontText(mine), text);
        const core::Vec3f p = model::cellCenter(cell) + core::Vec3f{0.0f, 14.0f, 0.0f};
        for (std::size_t i = 0; i < mine.size(); i += 2) {
            for (int j = 0; j < 4; ++j) {
                // The back quad mirrors the front one through the label's
                // vertical axis.
                const core::Vec3f& f = mine[i].corners[j];
                const core::Vec3f& b = mine[i + 1].corners[j];
                // Mirrored points lie equally far on either side of the axis, so their sum is
                // twice its coordinate: with the axis at 100, a front corner at 98 needs a back
                // corner at 102.
                EXPECT_NEAR(f.x + b.x, 2 * p.x, 1e-3f);
                EXPECT_NEAR(f.z + b.z, 2 * p.z, 1e-3f);
                EXPECT_NEAR(f.y, b.y, 1e-4f);
            }
        }
        // Doors of the turned cell class stand their glyphs in a plane of
        // constant x, the others in one of constant z, 1.55 off the label.
        const std::uint8_t mask = myState.myGrid.neighbourMask(cell % model::GRID_SIZE, cell / model::GRID_SIZE, 0);
        const bool turned = model::FLAGS256_CLASSES[mask] == 1;
        for (const Glyph& g : mine) {
            for (int j = 0; j < 4; ++j) {
                // The front and back quads lie on opposite sides of the label, so only the size of
                // the offset is compared.
                const float offset = turned ? g.corners[j].x - p.x : g.corners[j].z - p.z;
                EXPECT_NEAR(std::fabs(offset), 1.55f, 1e-3f) << text << (turned ? " turned" : "");
            }
        }
        at += 2 * text.size();
        characters += text.size();
        ++(turned ? turnedDoors : plainDoors);
        ++labels[text];
    }
    EXPECT_EQ(at, glyphs.size()) << "no label beyond the ordinary doors'";
    // Both orientations have to occur on the ship, or one branch of the plane check would pass
    // without ever being tried.
    EXPECT_GT(turnedDoors, 0);
    EXPECT_GT(plainDoors, 0);
    // The label calls in the loop above also fall between the copy and this count. The numbers
    // agree only if making a label for an unshaken door draws nothing and rendering draws once per
    // character.
    EXPECT_EQ(drawsBetween(before, locRandom), static_cast<int>(characters));
    for (const auto& [text, n] : labels) {
        EXPECT_EQ(text.find(std::to_string(myState.myGrid.myAirlock->cell())), std::string::npos) << text;
    }
    // Looking away from the ship culls every door.
    myBatch.clear();
    // The camera keeps its place high above the ship but faces up, which puts every door behind
    // it.
    core::PitchYaw up{1.5707f, 0.0f};
    Camera away({264.0f, 3000.0f, 264.0f}, {1.0f, 1.0f, 10000.0f, 1.0f}, up, myStats);
    worldtext::renderDoors(myState, away, myFont, myBatch);
    EXPECT_EQ(myBatch.numVertices(), 0u);
}

TEST_F(WorldTextTest, RenderFlickerDrawsOncePerCharacterSpacesIncluded) {
    const core::Vec3f corners[4] = {{0, -2, 1.55f}, {0, 2, 1.55f}, {-4, 2, 1.55f}, {-4, -2, 1.55f}};
    const std::uint32_t colours[2] = {0xFF3FAFFFu, 0xFF1F577Fu};
    struct Case {
        const char* text;
        int draws;
    };
    const Case cases[] = {{"", 0}, {"A", 1}, {"A B", 3}, {"  ", 2}, {"+301+", 5}};
    for (const Case& c : cases) {
        myBatch.clear();
        const core::XorShift128 before = locRandom;
        worldtext::renderFlicker(corners, c.text, {100, 14, 100}, {-1, 0, 0}, {1.25f, 0, 0}, colours, myFont, myBatch);
        EXPECT_EQ(drawsBetween(before, locRandom), c.draws) << c.text;
        // A character gives two quads, so eight vertices and four triangles: "+301+" needs 40 and
        // 20. Spaces count too, unlike in renderLine.
        EXPECT_EQ(myBatch.numVertices(), static_cast<unsigned>(8 * c.draws)) << c.text;
        EXPECT_EQ(myBatch.numTriangles(), static_cast<unsigned>(4 * c.draws)) << c.text;
    }
    // A draw divisible by 100 takes the alternate colour.
    std::uint32_t seed = 1;
    // The search uses a generator of its own and looks only at the first draw. Seeding the shared
    // generator with the result makes the first character take the alternate colour.
    for (;; ++seed) {
        core::XorShift128 g;
        g.seed(seed);
        if (g.next() % 100 == 0) {
            break;
        }
    }
    locRandom.seed(seed);
    myBatch.clear();
    worldtext::renderFlicker(corners, "AB", {0, 0, 0}, {0, 0, 0}, {1.25f, 0, 0}, colours, myFont, myBatch);
    const std::vector<Glyph> glyphs = decode(myBatch, myFont);
    ASSERT_EQ(glyphs.size(), 4u);
    // Both quads of 'A' share one draw and so one colour. The colour of 'B' hangs on the second
    // draw, which the search did not control, so it is not checked.
    EXPECT_EQ(glyphs[0].argb, colours[1]);
    EXPECT_EQ(glyphs[1].argb, colours[1]);
}

TEST_F(WorldTextTest, RenderLineSkipsSpacesButStillDrawsForThem) {
    const core::Vec3f corners[4] = {{0, -1, 0}, {0, 1, 0}, {2, 1, 0}, {2, -1, 0}};
    const core::Vec3f advance{0.5f, 0, 0};
    const std::uint32_t colours[2] = {0xFF00FF00u, 0xFF009600u};
    const core::XorShift128 before = locRandom;
    worldtext::renderLine(corners, advance, "A B", {10, 20, 30}, colours, myFont, myBatch);
    // Three draws for two visible glyphs: the space uses up its draw, so the colours of later
    // characters do not depend on whether spaces are drawn.
    EXPECT_EQ(drawsBetween(before, locRandom), 3);
    const std::vector<Glyph> glyphs = decode(myBatch, myFont);
    ASSERT_EQ(glyphs.size(), 2u);
    EXPECT_EQ(glyphs[0].ch, 'A');
    EXPECT_EQ(glyphs[1].ch, 'B');
    // Character i at the position plus i advances.
    EXPECT_FLOAT_EQ(glyphs[0].corners[0].x, 10.0f);
    // 'B' is character 2, so it starts at 10 + 2 * 0.5 = 11. Its far corner lies 2 further, at 13,
    // and its top 1 above the line's height of 20, at 21.
    EXPECT_FLOAT_EQ(glyphs[1].corners[0].x, 11.0f);
    EXPECT_FLOAT_EQ(glyphs[1].corners[2].x, 13.0f);
    EXPECT_FLOAT_EQ(glyphs[1].corners[1].y, 21.0f);
    const unsigned* i = myBatch.indices();
    // Each quad is two triangles sharing the diagonal from its first to its third corner. The
    // second quad starts at vertex 4, so the skipped space leaves no gap in the vertices.
    const unsigned want[] = {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7};
    EXPECT_TRUE(std::equal(std::begin(want), std::end(want), i));
    myBatch.clear();
    const core::XorShift128 still = locRandom;
    worldtext::renderLine(corners, advance, "", {0, 0, 0}, colours, myFont, myBatch);
    EXPECT_EQ(drawsBetween(still, locRandom), 0);
    EXPECT_EQ(myBatch.numVertices(), 0u);
}

TEST_F(WorldTextTest, ConsoleFramesTurnTheUnturnedFrameByTheSide) {
    const worldtext::ConsoleFrames frames = worldtext::_consoleFrames();
    // Side 1 is the unturned frame, since (1 + 3) mod 4 is 0. Its values can be checked directly,
    // before the turned sides.
    const worldtext::TextFrame& side1 = frames.frames[1];
    EXPECT_NEAR(side1.start.x, -3.06f, 1e-5f);
    EXPECT_NEAR(side1.start.y, 9.0f, 1e-5f);
    EXPECT_NEAR(side1.start.z, 2.55f, 1e-5f);
    EXPECT_NEAR(side1.advance.z, -0.2f, 1e-6f);
    EXPECT_NEAR(side1.corners[2].z, -0.7f, 1e-6f);
    struct Case {
        std::uint32_t side;
        core::Vec3f advance;
    };
    // Quarter turns (k + 3) mod 4 of the advance (0, 0, -0.2).
    const Case cases[] = {{0, {0.2f, 0, 0}}, {1, {0, 0, -0.2f}}, {2, {-0.2f, 0, 0}}, {3, {0, 0, 0.2f}}};
    // Side 2 is one quarter turn and takes the advance to -x, side 3 is two turns and reverses it
    // to +z, and side 0 is three turns and ends at +x.
    for (const Case& c : cases) {
        const core::Vec3f& a = frames.frames[c.side].advance;
        EXPECT_NEAR(a.x, c.advance.x, 1e-6f) << c.side;
        EXPECT_NEAR(a.y, c.advance.y, 1e-6f) << c.side;
        EXPECT_NEAR(a.z, c.advance.z, 1e-6f) << c.side;
        // Every glyph stays upright: the corners' heights do not turn.
        EXPECT_NEAR(frames.frames[c.side].corners[1].y, 0.35f, 1e-6f) << c.side;
    }
}

TEST_F(WorldTextTest, ConsoleStatusPrefersProgressThenLookingThenStanding) {
    model::Character other;
    myState.myHeroes[1].myCharacter = &other;
    const worldtext::ConsoleFrames frames = worldtext::_consoleFrames();
    // What differs between the three console kinds, with the renderer wrapped in a function so
    // that one loop can run the same cases on each. An empty idle text means that only the title
    // shows when nobody is near.
    struct Kind {
        std::uint8_t kind;
        const char* title;
        const char* verb;
        const char* ready;
        const char* idle;
        const std::uint32_t* colours;
        std::function<void(const worldtext::ConsoleFrames&, const model::Core&)> render;
    };
    const Kind kinds[] = {
        {model::Core::T_DATA, "DATACORE%u", "DOWNLOADING", "DOWNLOAD...", "", worldtext::DATA_CORE_COLOURS,
         [&](const worldtext::ConsoleFrames& f, const model::Core& c) {
             worldtext::renderDataCore(f, c, myState, myFont, myBatch);
         }},
        {model::Core::T_COOLANT, "COOLANT%u", "DISABLING", "INTERACT...", "ONLINE", worldtext::COOLANT_COLOURS,
         [&](const worldtext::ConsoleFrames& f, const model::Core& c) {
             worldtext::renderCoolant(f, c, myState, myFont, myBatch);
         }},
        {model::Core::T_SENTRY, "SENTRY%u", "ACTIVATING", "INTERACT...", "SAFE", worldtext::SENTRY_COLOURS,
         [&](const worldtext::ConsoleFrames& f, const model::Core& c) {
             worldtext::renderSentryConsole(f, c, myState, myFont, myBatch);
         }},
    };
    for (const Kind& k : kinds) {
        model::Core* core = firstCore(k.kind);
        ASSERT_NE(core, nullptr);
        // Only sides 0 to 3 have a frame. A console with another side would write nothing, and
        // every case below would fail for the wrong reason.
        ASSERT_LT(core->mySide, 4u);
        const core::Vec3f far = model::cellCenter(myState.myGrid.startCell());
        char title[32];
        std::snprintf(title, sizeof title, k.title, core->myCell);
        struct Case {
            const char* name;
            // Hero 0 downloads; hero 1 stands facing it (1) or away (2) or
            // is far (0).
            bool downloading;
            int other;
            std::vector<std::string> lines;
        };
        // The first row has a download and an onlooker at once, and progress must win. The next
        // two move the same hero from facing the console to facing away, which changes the text
        // from ready to detected.
        const std::vector<Case> cases = {
            {"downloading, another looking", true, 1, {title, k.verb, "42PERCENT..."}},
            {"looked at, another standing", false, 1, {title, "CONNECTED.", "READYTO", k.ready}},
            {"standing facing away", false, 2, {title, "USER", "DETECTED..."}},
            {"nobody", false, 0, k.idle[0] ? std::vector<std::string>{title, k.idle} : std::vector<std::string>{title}},
        };
        for (const Case& c : cases) {
            // Both heroes go back to the start cell and the download is cleared, so a position or
            // download from the previous case cannot affect this one.
            hero().myPosition = far;
            myState.myHeroes[1].myPosition = far;
            hero().myDownloadCore = 0;
            if (c.downloading) {
                hero().myDownloadCore = core->myCell;
                // Starting 0.425 of the download time ago gives 42.5 percent, shown as 42. The
                // half percent keeps small float errors from tipping the number to 41 or 43.
                hero().myDownloadStart = now() - myCharacter.downloadTime() * 0.425f;
            }
            if (c.other != 0) {
                const core::Vec3f d = core->myPosition - model::cellCenter(core->myCell);
                myState.myHeroes[1].myPosition = model::cellCenter(core->myCell);
                myState.myHeroes[1].myPitch = 0.0f;
                // The yaw is the arc tangent of x over z, so 0 looks along +z. Adding half a turn
                // makes the hero face directly away from the console.
                myState.myHeroes[1].myYaw = std::atan2(d.x, d.z) + (c.other == 2 ? 3.14159265f : 0.0f);
            }
            for (std::uint32_t tick : {EVEN_TICK, ODD_TICK}) {
                myState.myTick = tick;
                if (c.downloading) {
                    // The start is worked out again after the tick changes, so that the progress
                    // reads 42 percent at both ticks.
                    hero().myDownloadStart = now() - myCharacter.downloadTime() * 0.425f;
                }
                myBatch.clear();
                k.render(frames, *core);
                const core::Vec3f down{0.0f, -1.0f, 0.0f};
                const std::vector<Glyph> glyphs = decode(myBatch, myFont);
                EXPECT_EQ(hudtest::lineTexts(glyphs, down), c.lines) << k.title << ": " << c.name;
                // Lines step down by CORE_Y_SPACING from the frame's start.
                const auto ls = hudtest::lines(glyphs, down);
                for (std::size_t i = 0; i < ls.size(); ++i) {
                    // The frame starts 9 above the console, each line lies 0.3 lower, and the top
                    // corner is 0.35 above its line. The third line's top is thus 9 - 0.6 + 0.35 =
                    // 8.75 above the console.
                    const float y = core->myPosition.y + 9.0f - 0.3f * static_cast<float>(i) + 0.35f;
                    EXPECT_NEAR(ls[i][0].corners[1].y, y, 1e-4f) << c.name << " line " << i;
                }
                // Blinking lines turn white on odd frames.
                for (std::size_t i = 0; i < ls.size(); ++i) {
                    const std::string text = hudtest::textOf(ls[i]);
                    const bool blinks = text == k.verb || text == "READYTO" || text == k.ready;
                    for (const Glyph& g : ls[i]) {
                        if (blinks && tick == ODD_TICK) {
                            EXPECT_EQ(g.argb, 0xFFFFFFFFu) << text;
                        } else {
                            // Which colour of the pair a glyph takes depends on a random draw that
                            // is not seeded here, so either one is accepted.
                            EXPECT_TRUE(g.argb == k.colours[0] || g.argb == k.colours[1]) << text;
                        }
                    }
                }
            }
        }
    }
}

TEST_F(WorldTextTest, FinishedConsolesShowTheirOwnLines) {
    Camera camera = overhead();
    hero().myPosition = model::cellCenter(myState.myGrid.startCell());
    model::Core* data = firstCore(model::Core::T_DATA);
    model::Core* coolant = firstCore(model::Core::T_COOLANT);
    model::Core* sentry = firstCore(model::Core::T_SENTRY);
    // Every console of the three kinds is switched, not just the three picked above, because a
    // single one still running would put ONLINE among the texts.
    for (std::uint8_t kind : {model::Core::T_DATA, model::Core::T_COOLANT, model::Core::T_SENTRY}) {
        setCores(kind, false);
    }
    // The ammunition line is read from the sentry in the console's cell, so one has to be there. A
    // count of 7 is padded to two digits, giving AMMO07.
    model::Sentry::create(sentry->myCell)->myAmmunition = 7;
    const auto render = [&](std::uint32_t tick) {
        myState.myTick = tick;
        myBatch.clear();
        worldtext::renderCores(myState, myFont, camera, myBatch);
        return hudtest::lineTexts(decode(myBatch, myFont), {0.0f, -1.0f, 0.0f});
    };
    // Compares whole lines, so a word inside a longer line does not count as found.
    const auto has = [](const std::vector<std::string>& texts, const std::string& t) {
        return std::find(texts.begin(), texts.end(), t) != texts.end();
    };
    for (std::uint32_t tick : {EVEN_TICK, ODD_TICK}) {
        const std::vector<std::string> texts = render(tick);
        const bool even = tick == EVEN_TICK;
        EXPECT_FALSE(has(texts, "DATACORE" + std::to_string(data->myCell))) << "a finished data core is blank";
        EXPECT_TRUE(has(texts, "COOLANT" + std::to_string(coolant->myCell)));
        EXPECT_TRUE(has(texts, "SENTRY" + std::to_string(sentry->myCell)));
        EXPECT_TRUE(has(texts, "AMMO07"));
        // These two words blink by vanishing on the odd phase, whereas the lines of a console in
        // use turn white and stay.
        EXPECT_EQ(has(texts, "OFFLINE"), even);
        EXPECT_EQ(has(texts, "LIVE"), even);
        EXPECT_FALSE(has(texts, "ONLINE"));
    }
    // The even frame's OFFLINE is in the offline pair.
    render(EVEN_TICK);
    // The loop above ended on the odd tick, without OFFLINE, which is why the even frame was
    // rendered again before decoding.
    for (const Glyph& g : decode(myBatch, myFont)) {
        // Of the lines expected above, OFFLINE is the only one with an F, so the letter picks out
        // its glyphs without splitting the text into lines.
        if (g.ch == 'F') {
            EXPECT_TRUE(g.argb == 0xFFEE9C00u || g.argb == 0xFF805300u) << std::hex << g.argb;
        }
    }
}

TEST_F(WorldTextTest, AConsoleFacingNoSideHasNoFrameAndNoText) {
    const worldtext::ConsoleFrames frames = worldtext::_consoleFrames();
    model::Core core;
    core.myCell = 40;
    core.myPosition = model::cellCenter(40);
    // The frames are indexed by side from 0 to 3, so 5 must be turned away before it is used as an
    // index.
    core.mySide = 5;
    for (std::uint8_t kind : {model::Core::T_DATA, model::Core::T_COOLANT, model::Core::T_SENTRY}) {
        core.myKind = kind;
        const core::XorShift128 before = locRandom;
        worldtext::renderDataCore(frames, core, myState, myFont, myBatch);
        worldtext::renderCoolant(frames, core, myState, myFont, myBatch);
        worldtext::renderSentryConsole(frames, core, myState, myFont, myBatch);
        EXPECT_EQ(myBatch.numVertices(), 0u);
        // With no text there may be no draws either, or a console without a side would shift the
        // colours of everything rendered after it.
        EXPECT_EQ(drawsBetween(before, locRandom), 0);
    }
    // The same console facing side 2 is written.
    core.mySide = 2;
    // The loop left the kind at T_SENTRY, yet the coolant renderer is expected to write. The side
    // decides whether there is text, and the choice of renderer by kind is left to the caller.
    worldtext::renderCoolant(frames, core, myState, myFont, myBatch);
    EXPECT_GT(myBatch.numVertices(), 0u);
}

}  // namespace
}  // namespace dwek::vc
