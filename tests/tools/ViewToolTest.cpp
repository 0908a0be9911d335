// The mission preview over the build's demo archive: dwek-view writes the
// same picture for the same seed and tick and another for another seed, a
// walk into the ship shows a lit corridor, and bad arguments are refused.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "dwek/demo/MissionPreview.h"
#include "fs/FileSystem.h"
#include "model/CellClasses.h"
#include "model/Crawlers.h"
#include "platform/d3d9/D3D9.h"
#include "platform/d3d9/GlDevice.h"
#include "platform/d3d9/WindowedParameters.h"
#include "platform/win/Messages.h"
#include "platform/win/Window.h"
#include "playerfiles/UserFolder.h"
#include "qaf/Factory.h"
#include "tests/support/Command.h"
#include "tests/support/TempDir.h"
#include "vc/world/ZoldeWorld.h"

namespace {

std::string tool() {
    // The quotes keep a build path with spaces in one piece, and the trailing blank lets the
    // arguments follow directly.
    return std::string("'") + DWEK_BINARY_DIR + "/tools/dwek-view' ";
}

testsupport::CommandRun view(const std::string& arguments) {
    // Error output is joined to standard output, so run.out holds the refusals that the tests
    // search for.
    return testsupport::runCommand(tool() + arguments + " 2>&1");
}

// The tool keeps the user settings in a folder of the test's own.
class ViewTool : public ::testing::Test {
protected:
    playertest::UserFolder myFolder;
};

TEST_F(ViewTool, TheSameSeedAndTickGiveTheSamePictureAndAnotherSeedAnother) {
    testsupport::TempDir dir;
    struct Run {
        const char* name;
        const char* seed;
    };
    // a1 and a2 share a seed but come from two separate runs of the tool, so equal pictures also
    // show that nothing from the process itself, such as clock time or addresses, gets into the
    // image.
    const Run runs[] = {{"a1", "1"}, {"a2", "1"}, {"b", "2"}};
    std::vector<std::string> pictures;
    for (const Run& r : runs) {
        const std::string png = dir.file(std::string(r.name) + ".png");
        const testsupport::CommandRun run =
            view(std::string(r.seed) + " --walk --ticks 200 --size 320x240 --png '" + png + "'");
        ASSERT_EQ(run.status, 0) << r.name << ": " << run.out;
        pictures.push_back(testsupport::readFile(png));
        // A PNG file of real content, not an empty picture.
        ASSERT_GT(pictures.back().size(), 1000u) << r.name;
        // The PNG signature has one non-text byte before the letters, hence the offset of 1. The
        // size check above is fatal, so the offset is always inside the string.
        EXPECT_EQ(pictures.back().compare(1, 3, "PNG"), 0) << r.name;
    }
    EXPECT_TRUE(pictures[0] == pictures[1]);
    EXPECT_FALSE(pictures[0] == pictures[2]);
}

TEST_F(ViewTool, BadArgumentsAreRefusedWithUsage) {
    struct Case {
        const char* arguments;
        int status;
        const char* says;
    };
    // Status 2 marks a command line that is refused, status 1 a well-formed one whose archive
    // cannot be read. A lone seed is valid in itself but asks for neither a picture nor frames, so
    // it ends in "nothing to do".
    const Case cases[] = {
        {"", 2, "usage"},
        {"seven --png x.png", 2, "bad seed"},
        {"1 --size 10x10 --png x.png", 2, "bad value"},
        {"1 --size 800 --png x.png", 2, "bad value"},
        {"1 --mission easy --png x.png", 2, "bad value"},
        {"1 --frames 0", 2, "bad value"},
        {"1 --ticks", 2, "needs a value"},
        {"1 --colour red --png x.png", 2, "unknown option"},
        {"1", 2, "nothing to do"},
        {"1 --data no-such-archive.qaf --png x.png", 1, "cannot read the data archive"},
    };
    for (const Case& c : cases) {
        const testsupport::CommandRun run = view(c.arguments);
        EXPECT_EQ(run.status, c.status) << c.arguments << ": " << run.out;
        EXPECT_NE(run.out.find(c.says), std::string::npos) << c.arguments << ": " << run.out;
    }
}

TEST_F(ViewTool, FramesPrintTheirTimes) {
    // Asking for frames counts as something to do, so no --png is needed. Only the labels are
    // compared, since the measured times differ from run to run.
    const testsupport::CommandRun run = view("1 --frames 5 --size 160x120");
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_NE(run.out.find("frames 5 size 160x120"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("frame ms: median"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("main thread cpu ms: median"), std::string::npos) << run.out;
}

TEST_F(ViewTool, TheGameShowsTheMissionOnTheOffscreenDriver) {
    testsupport::TempDir dir;
    const std::string archive = std::string(DWEK_BINARY_DIR) + "/dwek_demo.qaf";
    // The game runs inside the temporary folder, with the archive linked there under its plain
    // name, and the picture is read back from the same folder. The && chain makes a failed cd or
    // ln show up as a non-zero status too.
    const testsupport::CommandRun run = testsupport::runCommand(
        "cd '" + dir.path() + "' && ln -s '" + archive + "' dwek_demo.qaf && '" + DWEK_BINARY_DIR + "/dwek' 2>&1");
    ASSERT_EQ(run.status, 0) << run.out;
    const std::string picture = testsupport::readFile(dir.file("dwek-window.png"));
    // A cleared screen packs into a few kilobytes; a lit corridor does not.
    EXPECT_GT(picture.size(), 100000u);
}

// The preview in this process on a real device of the offscreen driver.
class MissionPreviewGlTest : public ::testing::Test {
protected:
    static constexpr int WIDTH = 320;
    static constexpr int HEIGHT = 240;

    // Each step uses what earlier ones made: the archive is opened before anything is loaded, and
    // the window exists before the device that draws to it. A failed ASSERT leaves the later
    // pointers null, and TearDown still runs.
    void SetUp() override {
        ASSERT_TRUE(qaf::factory::create((std::string(DWEK_BINARY_DIR) + "/dwek_demo.qaf").c_str()));
        ASSERT_TRUE(dwek::model::loadFlagInfo());
        myPreview = new dwek::demo::MissionPreview();
        myD3D = Direct3DCreate9(D3D_SDK_VERSION);
        ASSERT_NE(myD3D, nullptr);
        myWindow = platform::Window::create(platform::Window::MAIN, "preview", platform::Window::POSITION_DEFAULT,
                                            platform::Window::POSITION_DEFAULT, WIDTH, HEIGHT, nullptr);
        ASSERT_NE(myWindow, nullptr);
        D3DPRESENT_PARAMETERS params = platform::windowedParameters(myWindow->handle(), WIDTH, HEIGHT);
        IDirect3DDevice9* device = nullptr;
        ASSERT_EQ(myD3D->CreateDevice(0, D3DDEVTYPE_HAL, myWindow->handle(), D3DCREATE_HARDWARE_VERTEXPROCESSING,
                                      &params, &device),
                  S_OK);
        // The device is created through the Direct3D interface, but glErrors() and
        // readBackBuffer() are called on the GlDevice class.
        myDevice = static_cast<platform::GlDevice*>(device);
        dwek::demo::MissionPreview::createDeviceObjects(myDevice);
        myPreview->load(myWindow->handle(), myDevice);
    }
    void TearDown() override {
        if (myPreview) {
            myPreview->stop();
        }
        // Resources let go of the device in two steps, lost and then destroyed, before the preview
        // is deleted and the device released.
        dxut::D3DResource::cbOnLostDevice();
        dxut::D3DResource::cbOnDestroyDevice();
        delete myPreview;
        if (myDevice) {
            // Read before Release(), which may end the device's life. The count of 0 from
            // Release() proves that no resource still holds a reference.
            EXPECT_EQ(myDevice->glErrors(), 0);
            EXPECT_EQ(myDevice->Release(), 0u);
        }
        if (myWindow) {
            DestroyWindow(myWindow->handle());
        }
        if (myD3D) {
            myD3D->Release();
        }
        // The archive goes last, after everything that was loaded from it.
        fs::releaseImpl();
    }

    // Luminance (0-255) of every pixel of the back buffer, top row first.
    std::vector<int> luminance() {
        std::vector<std::uint8_t> rgba;
        int w = 0;
        int h = 0;
        EXPECT_TRUE(myDevice->readBackBuffer(rgba, w, h));
        EXPECT_EQ(w, WIDTH);
        EXPECT_EQ(h, HEIGHT);
        std::vector<int> l;
        for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
            // The plain mean of red, green and blue, leaving alpha out: (30, 60, 90) gives 60.
            l.push_back((rgba[i] + rgba[i + 1] + rgba[i + 2]) / 3);
        }
        return l;
    }
    // The part of the pixels whose value lies from low to high, both ends included. Of the 76800
    // pixels of a 320x240 frame, 23040 in range give 0.3. The list must not be empty, as its size
    // is the divisor.
    static double share(const std::vector<int>& l, int low, int high) {
        size_t n = 0;
        for (int v : l) {
            n += v >= low && v <= high ? 1 : 0;
        }
        return static_cast<double>(n) / static_cast<double>(l.size());
    }

    playertest::UserFolder myFolder;
    // These stay null until SetUp reaches them, which is how TearDown knows what there is to undo.
    dwek::demo::MissionPreview* myPreview = nullptr;
    IDirect3D9* myD3D = nullptr;
    platform::Window* myWindow = nullptr;
    platform::GlDevice* myDevice = nullptr;
};

TEST_F(MissionPreviewGlTest, AWalkIntoTheShipShowsADarkLitCorridor) {
    myPreview->start(1u, &dwek::model::crawlersHard, myDevice);
    myPreview->myWalk = true;
    // The walk advances only through tick(), so a fixed count of 200 ends at the same place
    // however fast the machine is. Only the final position is rendered.
    for (int t = 0; t < 200; ++t) {
        myPreview->tick();
    }
    ASSERT_EQ(myPreview->render(myDevice), S_OK);
    const std::vector<int> l = luminance();
    // Lit by the lamp, dark around it; neither black nor washed out.
    EXPECT_GT(share(l, 24, 255), 0.3);
    // Values 16 to 23 count neither as lit nor as dark, so small shifts around the border do not
    // move a pixel straight from one group to the other.
    EXPECT_GT(share(l, 0, 15), 0.1);
    EXPECT_LT(share(l, 250, 255), 0.25);
    // The lamp's cone is in the middle: the centre is brighter than the
    // corners.
    const auto at = [&](int x, int y) { return l[static_cast<size_t>(y) * WIDTH + x]; };
    // Pixels are stored row by row, so the centre (160, 120) is entry 120 * 320 + 160 = 38560. The
    // corner samples sit 8 pixels in from the edges.
    EXPECT_GT(at(WIDTH / 2, HEIGHT / 2), 2 * at(8, 8));
    EXPECT_GT(at(WIDTH / 2, HEIGHT / 2), 2 * at(WIDTH - 8, HEIGHT - 8));
    // The level is drawn: some doors, cores or props are in view.
    EXPECT_GT(myPreview->myCullStats.tested, myPreview->myCullStats.culled);
}

TEST_F(MissionPreviewGlTest, WithoutAMissionTheFrameIsBlack) {
    ASSERT_EQ(myPreview->render(myDevice), S_OK);
    // Comparing with exactly 1.0 is sound here: when every pixel is in range, a number is divided
    // by itself. Values up to 2 still pass as black.
    EXPECT_EQ(share(luminance(), 0, 2), 1.0);
}

TEST_F(MissionPreviewGlTest, TheArchiveLevelPlacesSkinnedProps) {
    myPreview->start(3u, &dwek::model::crawlersHard, myDevice);
    // The cast gives null if the view holds another kind of world, and the next check stops the
    // test before the props are touched.
    const auto* world = dynamic_cast<const dwek::vc::ZoldeWorld*>(myPreview->myView.myWorld);
    ASSERT_NE(world, nullptr);
    // Without this, a level with no props would pass, as the loop would check nothing.
    ASSERT_FALSE(world->myProps.empty());
    for (const dwek::vc::ModelInstance& prop : world->myProps) {
        ASSERT_NE(prop.myModel, nullptr);
        EXPECT_NE(prop.myModel->myMesh.myMesh, nullptr);
        EXPECT_GT(prop.myRadius, 0.0f);
        // A model with skins wears one of them.
        EXPECT_EQ(prop.myAlbedo != nullptr, !prop.myModel->myAlbedos.empty());
    }
}

}  // namespace
