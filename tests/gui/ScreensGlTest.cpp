// The options page and the statistics pages drawn on the GL device with the
// generated font, icons and insignia over a dark background. Each screen is
// also written to a picture in the build tree (tests/gui/pictures/) so it
// can be looked at.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <cstdint>
#include <string>
#include <vector>

#include "dxut/Device.h"
#include "fs/FileSystem.h"
#include "model/Character.h"
#include "model/Hero.h"
#include "platform/d3d9/D3D9.h"
#include "platform/d3d9/GlDevice.h"
#include "platform/d3d9/PngWriter.h"
#include "platform/d3d9/WindowedParameters.h"
#include "platform/win/Messages.h"
#include "platform/win/Window.h"
#include "playerfiles/UserFolder.h"
#include "qaf/Factory.h"
#include "tests/gfx/ArchiveScreen.h"
#include "tests/gui/GuiTextRecorder.h"
#include "vc/charstats/CharacterRoster.h"
#include "vc/charstats/FourThreeLayout.h"
#include "vc/charstats/WideLayout.h"
#include "vc/flow/Gui.h"
#include "vc/flow/IController.h"
#include "vc/flow/Settings.h"
#include "vc/hud/FontFixed.h"
#include "vc/hud/HudIcons.h"
#include "vc/render/GuiEffect.h"
#include "vc/render/QuadBatch.h"
#include "win32/PollInput.h"

namespace {

// Renders whole pages into an offscreen back buffer and checks the resulting pixels, where the
// recorder alone would only show which texts were asked for. A Screen opens the device, creates
// and loads the GUI's resources and gives them back in its destructor. Each test follows one
// order: check ready(), clear(), let the page code fill the batches, draw(), readBack(), then
// examine pixels with inked() or pixel(), which read the copy made by readBack(). The checks are
// loose, counting clearly coloured pixels in a region, so they do not depend on exact glyph edges.
constexpr std::uint32_t BACKGROUND = 0xFF101820u;

// screenSize() takes no arguments, so the size it reports has to live outside the Screen. The
// Screen constructed last sets it for all, so two of different sizes must not be in use together.
dxut::BackBufferSize locSize{0, 0};
dxut::BackBufferSize screenSize() {
    return locSize;
}

class Controller : public dwek::vc::IController {
public:
    bool update(dwek::model::IEventTarget&, dxut::Device&) override { return true; }
    void render(dxut::Device&) override {}
    bool isRunning() override { return false; }
};

// A device of the screen's size on the offscreen driver, the archive
// mounted, and the GUI's resources created and loaded from it.
class Screen : public gfxtest::ArchiveScreen {
public:
    // A failed open() returns early and leaves myLoaded false, so the caller learns of it through
    // ready().
    Screen(int width, int height) : myWidth(width), myHeight(height) {
        locSize = {static_cast<float>(width), static_cast<float>(height)};
        if (!open("gui", width, height)) {
            return;
        }
        // Filled in only now because myDevice is not available until open() has succeeded.
        myRecord = {nullptr, myDevice};
        for (dxut::D3DResource* r :
             std::vector<dxut::D3DResource*>{&myFont, &myFont.myAlphaTexture, &myFont.myAddTexture, &myEffect, &myIcons,
                                             &myIcons.myBase, &myIcons.myAdd, &myInsignia.myTexture}) {
            // onCreateDevice stands left of the && so that it runs for every resource, even after
            // an earlier one has failed.
            myCreated = r->onCreateDevice(myDevice) && myCreated;
        }
        // Loading follows creation, and the icons' UVs are not loaded if the font fails.
        myLoaded = myFont.load() && myIcons.loadUVs();
        myGui.myBackBufferSize = screenSize;
        // Ten seconds after the reveal start: every text is typed out.
        myFrame = 600;
        // Pixel coordinates start at 0, so this cursor lies outside the picture and over none of
        // the buttons.
        win32::locCursor = {-100, -100};
    }
    // Releases the same resources that the constructor created, and does so before close(). It
    // also runs after a failed open(), when none of them had been created.
    ~Screen() {
        for (dxut::D3DResource* r :
             std::vector<dxut::D3DResource*>{&myFont, &myFont.myAlphaTexture, &myFont.myAddTexture, &myEffect, &myIcons,
                                             &myIcons.myBase, &myIcons.myAdd, &myInsignia.myTexture}) {
            r->onDestroyDevice();
        }
        close();
    }

    bool ready() const { return myMounted && myDevice && myCreated && myLoaded; }

    // Depth is reset along with the colour, so nothing left from an earlier frame can hide the new
    // one.
    void clear() { myDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, BACKGROUND, 1.0f, 0); }

    // The batches of the frame, in the order the idle screens draw them.
    void draw() {
        myInsignia.myMesh.present(dxut::soft::BlendMode::ALPHA, &myInsignia.myTexture, myRecord);
        // The batch is emptied once presented; otherwise the next frame would draw these quads
        // again.
        myInsignia.myMesh.clear();
        // The statistics rows' icons go through the GUI effect's
        // screen-space techniques, as the idle screens draw them.
        myEffect._renderScreenSpace(myIcons.myBase, "TECH_SCREENSPACE_ALPHA", myIcons.myIcons.myMesh,
                                    myIcons.myDeclaration, static_cast<float>(myWidth), static_cast<float>(myHeight),
                                    myRecord);
        myEffect._renderScreenSpace(myIcons.myAdd, "TECH_SCREENSPACE_ADD", myIcons.myIcons.myMesh,
                                    myIcons.myDeclaration, static_cast<float>(myWidth), static_cast<float>(myHeight),
                                    myRecord);
        // Both icon passes, alpha and then additive, use this one mesh, so it may be cleared only
        // after the second.
        myIcons.myIcons.myMesh.clear();
        // Drawn last, so the GUI's texts end up over the insignia and icons.
        myGui.render(myEffect, myRecord);
    }

    // 0xAARRGGBB of the back buffer, and the picture.
    std::uint32_t pixel(int x, int y) const {
        // Four bytes per pixel, row after row: at width 800, pixel (3, 2) starts at (2 * 800 + 3)
        // * 4 = 6412. There is no bounds check, so callers must stay inside the picture and call
        // readBack() first.
        const std::size_t i = (static_cast<std::size_t>(y) * myWidth + x) * 4;
        // The fourth byte is left out, so the top byte of the result is always 0: the background
        // reads as 0x00101820.
        return (std::uint32_t(myPixels[i]) << 16) | (std::uint32_t(myPixels[i + 1]) << 8) | myPixels[i + 2];
    }
    bool readBack(const char* picture) {
        int w = 0;
        int h = 0;
        // A back buffer of another size is refused, since pixel() computes its index with myWidth.
        if (!myDevice->readBackBuffer(myPixels, w, h) || w != myWidth || h != myHeight) {
            return false;
        }
        const std::string dir = std::string(DWEK_BINARY_DIR) + "/tests/gui/pictures";
        // The result is ignored because the folder usually exists from an earlier run. Only the
        // last level is made, so its parent must be there; if it is not, writing the picture fails
        // and the test with it.
        mkdir(dir.c_str(), 0755);
        return platform::writePng((dir + "/" + picture).c_str(), w, h, myPixels.data());
    }
    // Pixels in the GUI rectangle (left, bottom)-(right, top) whose colour
    // is clearly not the background.
    int inked(float left, float bottom, float right, float top) const {
        // GUI y grows upwards and pixel y downwards, so the top left corner gives the smaller
        // pixel coordinates, where the loops start.
        const core::Vec2f a = myGui.toPixels({left, top});
        const core::Vec2f b = myGui.toPixels({right, bottom});
        int n = 0;
        for (int y = static_cast<int>(a.y); y < static_cast<int>(b.y); ++y) {
            for (int x = static_cast<int>(a.x); x < static_cast<int>(b.x); ++x) {
                // Parts of the rectangle outside the picture are skipped, not counted.
                if (x >= 0 && y >= 0 && x < myWidth && y < myHeight) {
                    const std::uint32_t p = pixel(x, y);
                    const int sum = static_cast<int>((p >> 16) & 0xFF) + static_cast<int>((p >> 8) & 0xFF) +
                                    static_cast<int>(p & 0xFF);
                    // The background's channels add up to 16 + 24 + 32 = 72, and a pixel counts
                    // only above 144. Faint glyph edges therefore do not count, while one strong
                    // channel is enough.
                    n += sum > 3 * 0x30 ? 1 : 0;
                }
            }
        }
        return n;
    }

    int myWidth;
    int myHeight;
    // Starts true because the creation loop can only lower it; myLoaded starts false and has to be
    // earned.
    bool myCreated = true;
    bool myLoaded = false;
    dxut::Device myRecord{nullptr, nullptr};
    float myStep = 1.0f / 60.0f;
    std::uint32_t myFrame = 0;
    dwek::vc::FontFixed myFont{"screen/myFont", 0.65f, 40.0f, 0.55f};
    dwek::vc::GuiEffect myEffect{"screen/myGuiEffect"};
    dwek::vc::HudIcons myIcons{"screen/myHudIcons"};
    dwek::vc::QuadBatch myInsignia{"screen/myRankInsignia", "ranks"};
    // Must stay below myFont, myStep and myFrame: members are initialised in the order of
    // declaration, and this one is built from them.
    dwek::vc::Gui myGui{&myFont, myStep, myFrame, nullptr};
    std::vector<std::uint8_t> myPixels;
};

// Derives the other statistics from the mission count so that rows differ: id 4242 with 3 missions
// gets 6 coolants, 15 data cores, 3 sentries and 900 + 71 = 971 seconds.
dwek::model::Character fallen(std::uint32_t id, std::uint32_t missions, std::uint32_t kills, std::uint32_t bits) {
    dwek::model::Character c;
    c.myWord = id;
    c.myStats.myNumMissions = missions;
    c.myStats.myTotalTime = 300 * missions + id % 97;
    c.myStats.myCoolants = missions * 2;
    c.myStats.myDataCores = missions * 5;
    c.myStats.mySentries = missions;
    c.myStats.myKills = kills;
    c.myInstalledBits = bits;
    return c;
}

TEST(ScreensGl, TheOptionsPageDrawsEveryRowInTheFont) {
    Screen screen(800, 600);
    ASSERT_TRUE(screen.ready());
    playertest::UserFolder folder;
    dwek::vc::Settings settings;
    settings.myNoSave = true;
    // With the helmet off, the picture also shows the greyed visor row.
    settings.myFlags = dwek::vc::Settings::DEFAULT_FLAGS & ~dwek::vc::Settings::HELMET;
    Controller controller;
    // Has to exist before the page is drawn, as the header's position is later looked up in it.
    guitest::GuiTextRecorder texts(screen.myGui);
    screen.clear();
    const float below = controller.drawOptions(settings, screen.myGui);
    screen.myGui.button(0.5f, 0.0f, below, "done", 1.0f, 0xFFFFFFFFu, screen.myGui.myPressed);
    screen.draw();
    ASSERT_TRUE(screen.readBack("options.png"));

    // The blue header "controls" inks its line; the left of the page, where
    // nothing stands, stays dark; the row centre line has a gap.
    const float L = screen.myGui.lineHeight(1.0f);
    const guitest::DrawnText* header = texts.find("controls");
    ASSERT_NE(header, nullptr);
    EXPECT_GT(
        screen.inked(header->left, header->y, header->left + screen.myGui.textWidth("controls", 1), header->y + L),
        100);
    // Exactly zero: a single bright pixel in this strip means that a row has run too far left.
    EXPECT_EQ(screen.inked(-319, -200, -250, 200), 0);
    // Takes the brightest of 12 x 9 pixels near the first letter, because a single sample could
    // fall between strokes or on an edge blended with the background.
    const std::uint32_t blue = [&] {
        const core::Vec2f p = screen.myGui.toPixels({header->left + 3.0f, header->y + L * 0.5f});
        std::uint32_t best = 0;
        int bestSum = 0;
        for (int dy = -4; dy <= 4; ++dy) {
            for (int dx = 0; dx < 12; ++dx) {
                const std::uint32_t q = screen.pixel(static_cast<int>(p.x) + dx, static_cast<int>(p.y) + dy);
                const int sum = static_cast<int>(((q >> 16) & 0xFF) + ((q >> 8) & 0xFF) + (q & 0xFF));
                if (sum > bestSum) {
                    bestSum = sum;
                    best = q;
                }
            }
        }
        return best;
    }();
    // The header's brightest texel leans blue: blue over green over red.
    EXPECT_GT(blue & 0xFF, (blue >> 16) & 0xFF);
    // Both comparisons are against red; blue and green are not compared with each other.
    EXPECT_GT((blue >> 8) & 0xFF, (blue >> 16) & 0xFF);
}

TEST(ScreensGl, TheFallenListAndTheDetailsPageDraw) {
    struct Case {
        int width, height;
        bool wide;
        const char* picture;
    };
    const Case cases[] = {{1280, 720, true, "fallen-wide.png"}, {800, 600, false, "fallen-43.png"}};
    for (const Case& c : cases) {
        // Constructed inside the loop, so the first device is closed and its size given up before
        // the second is opened.
        Screen screen(c.width, c.height);
        ASSERT_TRUE(screen.ready());
        dwek::vc::CharacterRoster roster;
        // Twelve entries are more than the nine that stand still, so the list scrolls.
        for (std::uint32_t i = 0; i < 12; ++i) {
            const dwek::model::Character ch =
                fallen(1000 + 37 * i, i, 13 * i, (1u << (i % 4)) | (i > 5 ? 0x10010u : 0u));
            // The negated score puts the best first in key order. The cast comes before the minus,
            // because negating an unsigned score would wrap round.
            roster.myFallen.insert({-static_cast<int>(ch.myStats.rank().myScore), ch});
        }
        // Half a row into the scroll.
        screen.myFrame = 630;
        screen.clear();
        dwek::vc::charstats::Canvas canvas{screen.myGui, &screen.myIcons, &screen.myInsignia};
        const core::Vec2f extents = screen.myGui.extents();
        if (c.wide) {
            dwek::vc::charstats::WideLayout layout(extents, screen.myGui);
            dwek::vc::charstats::renderList(layout, roster, canvas);
        } else {
            dwek::vc::charstats::FourThreeLayout layout(extents, screen.myGui);
            dwek::vc::charstats::renderList(layout, roster, canvas);
        }
        screen.draw();
        ASSERT_TRUE(screen.readBack(c.picture)) << c.picture;
        // The heading line is inked at the name column.
        const float L = screen.myGui.lineHeight(1.0f);
        // The strip is half a line high, which is the height of the half-size headings, and stays
        // left of the columns.
        EXPECT_GT(screen.inked(-extents.x * 0.95f, 240 - 4 * L, -extents.x * 0.5f, 240 - 3.5f * L), 50) << c.picture;
    }
}

TEST(ScreensGl, TheDetailsPageDraws) {
    Screen screen(1280, 720);
    ASSERT_TRUE(screen.ready());
    // Sets bits 0, 1, 2, 4, 5, 8, 12, 16 and 18, so the page has several upgrades to list.
    dwek::model::Character ch = fallen(4242, 3, 57, 0x7u | 0x30u | 0x100u | 0x1000u | 0x10000u | 0x40000u);
    // fallen() stores just the id in the word, so the living state is added here to agree with the
    // true passed to renderDetails.
    ch.myWord |= dwek::model::Character::ALIVE_BIT;
    dwek::model::Hero hero;
    hero.myCoolants = 2;
    hero.myDataCores = 6;
    hero.mySentries = 1;
    hero.myKills = 19;
    screen.clear();
    dwek::vc::charstats::renderDetails(true, 3725, ch, &hero, 0.0f, screen.myGui);
    screen.draw();
    ASSERT_TRUE(screen.readBack("details.png"));
    // The page's first line stands at y 144, inside this band.
    EXPECT_GT(screen.inked(-200, 130, 200, 160), 100);
}

}  // namespace
