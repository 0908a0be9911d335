// The baked light volumes: cell colours, light weights, saturation, bounds,
// invalidation, device loss and the failure paths of creation and locking.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "model/Core.h"
#include "model/Door.h"
#include "model/Grid.h"
#include "platform/d3d9/DxErr.h"
#include "platform/d3d9/InjectedFailures.h"
#include "platform/record/RecordingResources.h"
#include "support/LogCapture.h"
#include "tests/gfx/RecordingFixture.h"
#include "vc/render/AmbientCube.h"
#include "vc/render/BakeLite.h"

namespace {

using dwek::model::Core;
using dwek::model::Door;
using dwek::model::Grid;
using dwek::vc::AmbientCube;
using dwek::vc::BakeLite;
using dwek::vc::Light;

// Cells along each side of the grid, and also texels along each side of a volume, since a cell has
// one texel per slice.
constexpr uint32_t SIZE = 33;

// Row by row index, the key for both doors and cores: (4, 7) gives 4 + 33 * 7 = 235.
uint32_t cellOf(uint32_t x, uint32_t y) {
    return x + SIZE * y;
}

// Axis order of the ambient cube's volumes.
enum Axis { XP, XN, YP, YN, ZP, ZN };

// Fixture that bakes into recorded volumes, so tests compare exact texels without a GPU. A test
// fills myGrid, the door and core registries and myWorldLights, calls validate(), and reads back
// with bakeLite() and axis(). A volume that already exists is not baked again, so a change to the
// scene shows only after invalidate() on the object concerned.
class LightVolumesTest : public gfxtest::RecordingFixture {
protected:
    void SetUp() override {
        RecordingFixture::SetUp();
        Door::deleteAll();
        Core::deleteAll();
    }
    void TearDown() override {
        // A count of 0 disarms injected failures. A test that stops early could otherwise leave
        // one armed for the next test's first volume.
        platform::failNextCalls(platform::FailingCall::CREATE_VOLUME_TEXTURE, 0, S_OK);
        platform::failNextCalls(platform::FailingCall::LOCK_BOX, 0, S_OK);
        // Both objects are held by pointer so that they can be destroyed here, while the device
        // that made their volumes still exists.
        myBakeLite.reset();
        myCube.reset();
        Door::deleteAll();
        Core::deleteAll();
        RecordingFixture::TearDown();
    }

    // Opens a cell by writing a zero low byte, with the type in the high byte: type 2 would give
    // 0x0200.
    void open(uint32_t x, uint32_t y, uint8_t type = 0) { myGrid.cell(x, y) = static_cast<uint16_t>(type << 8); }

    // The returned pointer is good until Door::deleteAll(). An airlock has to be known in two
    // places, the door's own flag and the grid's myAirlock, so both are set here.
    Door* addDoor(uint32_t cell, uint32_t integrity, bool airlock) {
        Door* door = Door::create(cell, false, airlock);
        door->myIntegrity = integrity;
        if (airlock) {
            myGrid.myAirlock = door;
        }
        return door;
    }

    // CORES takes ownership, so the returned pointer is good only while the core stays in its
    // slot. A second core for the same cell replaces the first and destroys it.
    Core* addCore(uint32_t cell, uint8_t kind, uint8_t side, float state) {
        auto core = std::make_unique<Core>();
        core->myCell = cell;
        core->myKind = kind;
        core->mySide = side;
        core->myState = state;
        core->myPosition = dwek::model::cellCenter(cell);
        Core* raw = core.get();
        dwek::model::CORES[cell] = std::move(core);
        return raw;
    }

    // One frame's worth of baking. The per-cell volume goes first and the axis volumes follow, an
    // order that the tests with injected failures count on.
    void validate() {
        myBakeLite->validate(myGrid, myWorldLights, myDevice);
        myCube->validate(myGrid, myWorldLights, myDevice);
    }

    // Reads a texel from the recorded copy, by default from the middle slice: (1, 1) is entry 1 +
    // 33 + 1089 = 1123. The texture must be a recorded one and not null; an index past the end
    // throws from at().
    static uint32_t texel(IDirect3DVolumeTexture9* texture, uint32_t x, uint32_t y, uint32_t slice = 1) {
        const auto* recorded = static_cast<platform::RecordingVolumeTexture*>(texture);
        return recorded->myTexels.at(x + SIZE * y + SIZE * SIZE * slice);
    }
    uint32_t bakeLite(uint32_t x, uint32_t y) const { return texel(myBakeLite->myTexture, x, y); }
    uint32_t axis(Axis a, uint32_t x, uint32_t y) const { return texel(myCube->myTextures.myTextures[a], x, y); }

    Grid myGrid;
    std::vector<Light> myWorldLights;
    std::unique_ptr<BakeLite> myBakeLite = std::make_unique<BakeLite>("view/myBakeLite");
    std::unique_ptr<AmbientCube> myCube = std::make_unique<AmbientCube>("view/myAmbientCube");
};

}  // namespace

TEST_F(LightVolumesTest, AllSevenVolumesAreDynamicArgbVolumesOfTheGrid) {
    open(1, 1);
    validate();
    EXPECT_STREQ(myCube->myTextures.myName, "view/myAmbientCube/myTextures");
    std::vector<IDirect3DVolumeTexture9*> volumes{myBakeLite->myTexture};
    for (IDirect3DVolumeTexture9* t : myCube->myTextures.myTextures) {
        volumes.push_back(t);
    }
    for (IDirect3DVolumeTexture9* volume : volumes) {
        ASSERT_NE(volume, nullptr);
        D3DVOLUME_DESC desc{};
        ASSERT_EQ(volume->GetLevelDesc(0, &desc), S_OK);
        EXPECT_EQ(desc.Width, 33u);
        EXPECT_EQ(desc.Height, 33u);
        EXPECT_EQ(desc.Depth, 3u);
        EXPECT_EQ(desc.Format, D3DFMT_A8R8G8B8);
        EXPECT_EQ(desc.Usage, D3DUSAGE_DYNAMIC);
        EXPECT_EQ(desc.Pool, D3DPOOL_DEFAULT);
        EXPECT_EQ(volume->GetLevelCount(), 1u);
    }
    // Only the middle slice carries anything.
    for (uint32_t slice : {0u, 2u}) {
        EXPECT_EQ(texel(myBakeLite->myTexture, 1, 1, slice), 0u);
    }
    // Open floor is opaque black while a solid cell stays fully zero, so alpha alone tells the two
    // apart.
    EXPECT_EQ(bakeLite(1, 1), 0xFF000000u);
    EXPECT_EQ(bakeLite(0, 0), 0u);
}

// The light is 12 units straight above the centre of cell (1, 1), at (24, 8, 24). The axis facing
// it gets weight 1, the opposite axis 0, and the four sideways axes a quarter: 0xFF804020 becomes
// 0x40201008, with 0xFF / 4 = 63.75 rounded up to 0x40.
TEST_F(LightVolumesTest, AWorldLightAboveItsCellCentreWeighsByDirection) {
    myWorldLights.push_back({{24.0f, 20.0f, 24.0f}, 0xFF804020u});
    // Solid and open cells end up equal in the per-cell volume: a solid cell adds the light to
    // zero, and an open one adds it to opaque black, where alpha is already full and stays at
    // 0xFF.
    for (bool solid : {true, false}) {
        SCOPED_TRACE(solid ? "solid cell" : "open cell");
        myGrid.cell(1, 1) = solid ? 1 : 0;
        // The second round needs this, because validate() would keep the volumes baked for the
        // solid cell.
        myBakeLite->invalidate();
        myCube->invalidate();
        validate();
        EXPECT_EQ(bakeLite(1, 1), 0xFF804020u);
        EXPECT_EQ(axis(YP, 1, 1), 0xFF804020u);
        EXPECT_EQ(axis(YN, 1, 1), 0u);
        for (Axis a : {XP, XN, ZP, ZN}) {
            EXPECT_EQ(axis(a, 1, 1), 0x40201008u) << "axis " << a;
        }
        // Its neighbours get nothing.
        EXPECT_EQ(axis(YP, 2, 1), 0u);
        EXPECT_EQ(axis(YP, 1, 2), 0u);
    }
}

// A light exactly at the centre has no direction to weigh by. Every axis then gets the sideways
// quarter, and the zero distance must not leak into the texels as a NaN.
TEST_F(LightVolumesTest, ALightInTheCellCentreWeighsAQuarterEverywhere) {
    myWorldLights.push_back({{24.0f, 8.0f, 24.0f}, 0xFFFFFFFFu});
    validate();
    for (Axis a : {XP, XN, YP, YN, ZP, ZN}) {
        EXPECT_EQ(axis(a, 1, 1), 0x40404040u) << "axis " << a;
    }
}

// Puts one door, one core or both into the same cell and checks the per-cell colour and the
// dynamic light together. An intact door's floor colour is half its light, 0x3EAFFF giving
// 0x1F577F, while a compromised door uses full red for both. An intact airlock gives nothing, and
// a door takes precedence over a console in its cell.
TEST_F(LightVolumesTest, EachCellGetsTheColourAndLightOfWhatStandsInIt) {
    struct Case {
        const char* name;
        int door;  // -1 none, else the integrity
        bool airlock;
        int kind;  // -1 no console
        // Sides 0 to 3 move a core's light 4 units toward +Z, +X, -Z and -X; 5 stands for no side
        // and leaves it centred.
        uint8_t side;
        // Data and coolant cores shine while ACTIVE and go dark at the finished values. Sentries
        // are the other way round: dark while ACTIVE, green at 0, 1 and 12.
        float state;
        uint32_t bakeLite;
        uint32_t light;  // 0: no dynamic light
        // Measured from what cellCenter() returns for the cell, not from the grid's origin.
        core::Vec3f offset;
    };
    const float active = Core::ACTIVE;
    const Case cases[] = {
        {"open floor", -1, false, -1, 5, 0, 0xFF000000u, 0, {}},
        {"door", 3, false, -1, 5, 0, 0xFF1F577Fu, 0xFF3EAFFFu, {0, 12, 0}},
        {"compromised door", 0, false, -1, 5, 0, 0xFFFF0000u, 0xFFFF0000u, {0, 12, 0}},
        {"airlock", 3, true, -1, 5, 0, 0xFF000000u, 0, {}},
        {"compromised airlock", 0, true, -1, 5, 0, 0xFFFF0000u, 0xFFFF0000u, {0, 12, 0}},
        {"door over a console", 3, false, Core::T_DATA, 0, active, 0xFF1F577Fu, 0xFF3EAFFFu, {0, 12, 0}},
        {"active data core", -1, false, Core::T_DATA, 0, active, 0xFF42CCFFu, 0xFF42CCFFu, {0, 8, 4}},
        {"finished data core", -1, false, Core::T_DATA, 0, 40.0f, 0xFF000000u, 0, {}},
        {"active coolant core", -1, false, Core::T_COOLANT, 1, active, 0xFF960018u, 0xFF960018u, {4, 8, 0}},
        {"finished coolant core", -1, false, Core::T_COOLANT, 1, 0.0f, 0xFF000000u, 0, {}},
        {"activated sentry, side 2", -1, false, Core::T_SENTRY, 2, 0.0f, 0xFF00FF00u, 0xFF00FF00u, {0, 8, -4}},
        {"activated sentry, side 3", -1, false, Core::T_SENTRY, 3, 12.0f, 0xFF00FF00u, 0xFF00FF00u, {-4, 8, 0}},
        {"activated sentry, no side", -1, false, Core::T_SENTRY, 5, 1.0f, 0xFF00FF00u, 0xFF00FF00u, {0, 8, 0}},
        {"sentry not activated", -1, false, Core::T_SENTRY, 0, active, 0xFF000000u, 0, {}},
    };
    const uint32_t cell = cellOf(4, 7);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Door::deleteAll();
        Core::deleteAll();
        // A new grid also replaces myAirlock, which would otherwise still point at a door that
        // deleteAll() has just destroyed.
        myGrid = Grid();
        open(4, 7);
        if (c.door >= 0) {
            addDoor(cell, static_cast<uint32_t>(c.door), c.airlock);
        }
        if (c.kind >= 0) {
            addCore(cell, static_cast<uint8_t>(c.kind), c.side, c.state);
        }
        myBakeLite->invalidate();
        myCube->invalidate();
        validate();
        EXPECT_EQ(bakeLite(4, 7), c.bakeLite);
        if (c.light == 0) {
            // A case without a light has to leave the list empty; a black entry would not do.
            EXPECT_TRUE(myCube->myLights.empty());
            continue;
        }
        ASSERT_EQ(myCube->myLights.size(), 1u);
        const core::Vec3f centre = dwek::model::cellCenter(cell);
        EXPECT_EQ(myCube->myLights[0].colour, c.light);
        EXPECT_FLOAT_EQ(myCube->myLights[0].position.x, centre.x + c.offset.x);
        EXPECT_FLOAT_EQ(myCube->myLights[0].position.y, centre.y + c.offset.y);
        EXPECT_FLOAT_EQ(myCube->myLights[0].position.z, centre.z + c.offset.z);
    }
}

// Side 0 places the light toward +Z, so +Z gets all of it and -Z nothing. +Y gets only the
// sideways quarter, 0xFF to 0x40, because the light's lift of 8 brings it level with the point the
// bake measures from.
TEST_F(LightVolumesTest, AnActivatedSentryLightsItsSideOfTheCube) {
    open(2, 3);
    addCore(cellOf(2, 3), Core::T_SENTRY, 0, 5.0f);
    validate();
    EXPECT_EQ(bakeLite(2, 3), 0xFF00FF00u);
    EXPECT_EQ(axis(ZP, 2, 3), 0xFF00FF00u);
    EXPECT_EQ(axis(ZN, 2, 3), 0u);
    for (Axis a : {XP, XN, YP, YN}) {
        EXPECT_EQ(axis(a, 2, 3), 0x40004000u) << "axis " << a;
    }
}

// Both lights fall in cell (5, 5), as 88 / 16 = 5.5. Red 0xA0 + 0xA0 and green 0xF0 + 0x20 pass
// 0xFF and must stop there without carrying into the next channel; blue 0x10 + 0x08 gives 0x18. On
// +Y, which has no floor colour beneath, alpha 0x80 + 0x80 is clamped too.
TEST_F(LightVolumesTest, LightsInOneCellAddAndSaturatePerChannel) {
    open(5, 5);
    myWorldLights.push_back({{88.0f, 30.0f, 88.0f}, 0x80A0F010u});
    myWorldLights.push_back({{88.0f, 30.0f, 88.0f}, 0x80A02008u});
    validate();
    // Open floor 0xFF000000 keeps alpha saturated; red and green overflow.
    EXPECT_EQ(bakeLite(5, 5), 0xFFFFFF18u);
    EXPECT_EQ(axis(YP, 5, 5), 0xFFFFFF18u);
    // A quarter each: 0x20 + 0x20, 0x28 + 0x28, 0x3C + 0x08, 0x04 + 0x02.
    EXPECT_EQ(axis(XP, 5, 5), 0x40504406u);
}

// Compares whole volumes before and after adding lights that lie outside, so a stray write to any
// texel of any slice is noticed. Corner cells are open because positions just past an edge lie
// next to them.
TEST_F(LightVolumesTest, LightsOutsideTheGridWriteNothing) {
    open(0, 0);
    open(32, 32);
    open(0, 32);
    validate();
    // Copies of the texels, not pointers, since invalidate() drops the volumes they came from.
    // Entry 0 is the per-cell volume and entry a + 1 is axis a.
    std::vector<DWORD> baseline[7];
    baseline[0] = static_cast<platform::RecordingVolumeTexture*>(myBakeLite->myTexture)->myTexels;
    for (int a = 0; a < 6; ++a) {
        baseline[a + 1] = static_cast<platform::RecordingVolumeTexture*>(myCube->myTextures.myTextures[a])->myTexels;
    }
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The grid spans 0 up to but not including 33 * 16 = 528. At x = 528 the cell is 33, and 33 +
    // 33 * 0 is also the index of cell (0, 1), so each coordinate needs its own bound. At -0.5,
    // truncating toward zero would give cell 0. NaN compares false with everything, so a check for
    // being outside does not catch it.
    const core::Vec3f outside[] = {{-8.0f, 8.0f, 8.0f},  {8.0f, 8.0f, -0.5f}, {528.0f, 8.0f, 8.0f},
                                   {8.0f, 8.0f, 528.0f}, {-1e9f, 8.0f, 1e9f}, {600.0f, 8.0f, -60.f},
                                   {nan, 8.0f, 8.0f},    {8.0f, 8.0f, nan},   {520.0f, 8.0f, 530.f}};
    for (const core::Vec3f& p : outside) {
        myWorldLights.push_back({p, 0xFFFFFFFFu});
    }
    myBakeLite->invalidate();
    myCube->invalidate();
    validate();
    EXPECT_EQ(static_cast<platform::RecordingVolumeTexture*>(myBakeLite->myTexture)->myTexels, baseline[0]);
    for (int a = 0; a < 6; ++a) {
        EXPECT_EQ(static_cast<platform::RecordingVolumeTexture*>(myCube->myTextures.myTextures[a])->myTexels,
                  baseline[a + 1])
            << "axis " << a;
    }
}

// Follows one door and one data core through a change of state, first without and then with
// invalidation.
TEST_F(LightVolumesTest, VolumesChangeOnlyAfterInvalidation) {
    open(6, 6);
    Door* door = addDoor(cellOf(6, 6), 3, false);
    open(9, 6);
    Core* data = addCore(cellOf(9, 6), Core::T_DATA, 1, Core::ACTIVE);
    validate();
    IDirect3DVolumeTexture9* before = myBakeLite->myTexture;
    EXPECT_EQ(bakeLite(6, 6), 0xFF1F577Fu);
    EXPECT_EQ(bakeLite(9, 6), 0xFF42CCFFu);
    EXPECT_EQ(myCube->myLights.size(), 2u);

    // Opening the door and breaking it, finishing the download: nothing is
    // re-baked until the volumes are invalidated.
    door->myOpen = 0.5f;
    door->myIntegrity = 0;
    data->myState = 30.0f;
    validate();
    // The same pointer shows that the volume was kept, not released and made again with equal
    // contents.
    EXPECT_EQ(myBakeLite->myTexture, before);
    EXPECT_EQ(bakeLite(6, 6), 0xFF1F577Fu);
    EXPECT_EQ(myCube->myLights.size(), 2u);

    myBakeLite->invalidate();
    myCube->invalidate();
    EXPECT_EQ(myBakeLite->myTexture, nullptr);
    // The list has to be emptied along with the volumes: lights are gathered only into an empty
    // list, so old entries would survive the next bake.
    EXPECT_TRUE(myCube->myLights.empty());
    for (IDirect3DVolumeTexture9* t : myCube->myTextures.myTextures) {
        EXPECT_EQ(t, nullptr);
    }
    validate();
    EXPECT_EQ(bakeLite(6, 6), 0xFFFF0000u);
    EXPECT_EQ(bakeLite(9, 6), 0xFF000000u);
    // The finished data core no longer gives a light, which leaves only the broken door's.
    ASSERT_EQ(myCube->myLights.size(), 1u);
    EXPECT_EQ(myCube->myLights[0].colour, 0xFFFF0000u);
    // Straight above the cell centre: full red on +Y, a quarter sideways.
    EXPECT_EQ(axis(YP, 6, 6), 0xFFFF0000u);
    EXPECT_EQ(axis(XP, 6, 6), 0x40400000u);
    EXPECT_EQ(axis(XN, 9, 6), 0u);
}

// Runs the same cycle for a lost and a destroyed device. Volumes in the default pool have to be
// gone before a device can be reset, hence the check for zero live resources.
TEST_F(LightVolumesTest, ALostOrDestroyedDeviceDropsTheVolumesAndTheNextFrameBakesThemAgain) {
    open(1, 1);
    myWorldLights.push_back({{24.0f, 20.0f, 24.0f}, 0xFF804020u});
    for (bool lost : {true, false}) {
        SCOPED_TRACE(lost ? "lost" : "destroyed");
        validate();
        ASSERT_NE(myBakeLite->myTexture, nullptr);
        if (lost) {
            dxut::D3DResource::cbOnLostDevice();
        } else {
            dxut::D3DResource::cbOnDestroyDevice();
        }
        EXPECT_EQ(myDevice->liveResources(), 0);
        EXPECT_EQ(myBakeLite->myTexture, nullptr);
        // The reset callback makes no volumes itself; the next validate() finds them missing and
        // bakes them.
        EXPECT_EQ(dxut::D3DResource::cbOnResetDevice(myDevice), S_OK);
        EXPECT_EQ(myBakeLite->myTexture, nullptr);
        validate();
        EXPECT_EQ(bakeLite(1, 1), 0xFF804020u);
        EXPECT_EQ(axis(ZN, 1, 1), 0x40201008u);
    }
}

// Creation failure leaves a null volume that the next validate() tries again, unlike a failed
// lock, which leaves a volume in place.
TEST_F(LightVolumesTest, ARefusedVolumeIsSilentAndMadeAtTheNextFrame) {
    open(1, 1);
    myWorldLights.push_back({{24.0f, 20.0f, 24.0f}, 0xFF804020u});
    dwektest::LogCapture log;
    // The per-cell volume and the +X axis volume are refused once.
    platform::failNextCalls(platform::FailingCall::CREATE_VOLUME_TEXTURE, 2, D3DERR_OUTOFVIDEOMEMORY);
    validate();
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(myBakeLite->myTexture, nullptr);
    EXPECT_EQ(myCube->myTextures.myTextures[XP], nullptr);
    EXPECT_NE(myCube->myTextures.myTextures[ZN], nullptr);
    // Seven volumes less the two refused.
    EXPECT_EQ(myDevice->liveResources(), 5);
    // The next frame makes all seven, holding no volume twice.
    validate();
    // Exactly seven: the five made before are kept, and only the two missing ones are created.
    EXPECT_EQ(myDevice->liveResources(), 7);
    EXPECT_EQ(bakeLite(1, 1), 0xFF804020u);
    EXPECT_EQ(axis(XP, 1, 1), 0x40201008u);
    EXPECT_EQ(axis(YP, 1, 1), 0xFF804020u);
}

// A refused lock comes after creation has succeeded, so the volume exists with zero texels and
// validate() takes it for finished. Each object is driven separately here so that the single armed
// failure hits a chosen lock.
TEST_F(LightVolumesTest, ARefusedLockIsLoggedWithTheErrorsNameAndDescription) {
    open(1, 1);
    myWorldLights.push_back({{24.0f, 20.0f, 24.0f}, 0xFF804020u});
    const std::string error =
        std::string(DXGetErrorString(D3DERR_INVALIDCALL)) + ":" + DXGetErrorDescription(D3DERR_INVALIDCALL);
    // Finding the prefix at position 0 makes sure the name was resolved, so the log comparisons
    // below do not pass on an empty or generic text.
    EXPECT_EQ(error.rfind("D3DERR_INVALIDCALL:", 0), 0u);
    dwektest::LogCapture log;
    // The per-cell volume's lock and the -Y axis volume's lock are refused.
    platform::failNextCalls(platform::FailingCall::LOCK_BOX, 1, D3DERR_INVALIDCALL);
    myBakeLite->validate(myGrid, myWorldLights, myDevice);
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"ERROR: dwek::vc::BakeLite::validate(): " + error}));
    ASSERT_NE(myBakeLite->myTexture, nullptr);
    EXPECT_EQ(bakeLite(1, 1), 0u);

    log.clear();
    // Calling _bakeAxis() directly skips the gathering that validate() relies on, so the lights
    // are collected by hand first.
    myCube->gatherLights(myGrid);
    myCube->myTextures._bakeAxis(XP, myCube->myLights, myWorldLights, myDevice);
    myCube->myTextures._bakeAxis(XN, myCube->myLights, myWorldLights, myDevice);
    myCube->myTextures._bakeAxis(YP, myCube->myLights, myWorldLights, myDevice);
    // Armed only after +X, -X and +Y are baked, so the next lock, that of -Y, is the one refused.
    // +Z and -Z then bake normally, and a single line is logged.
    platform::failNextCalls(platform::FailingCall::LOCK_BOX, 1, D3DERR_INVALIDCALL);
    for (uint32_t a = YN; a <= ZN; ++a) {
        myCube->myTextures._bakeAxis(a, myCube->myLights, myWorldLights, myDevice);
    }
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"ERROR: dwek::vc::AmbientCubeTextures::_bakeAxis(): " + error}));
    ASSERT_NE(myCube->myTextures.myTextures[YN], nullptr);
    EXPECT_EQ(axis(ZP, 1, 1), 0x40201008u);

    // Unbaked volumes stay as they are until invalidated, then bake.
    log.clear();
    validate();
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(bakeLite(1, 1), 0u);
    // Only the per-cell volume is dropped; the six axis volumes stay, so the live count comes back
    // to seven.
    myBakeLite->invalidate();
    validate();
    EXPECT_EQ(bakeLite(1, 1), 0xFF804020u);
    EXPECT_EQ(myDevice->liveResources(), 7);
}

// A null device is accepted: both calls return with every volume still null, and no resource is
// made on the fixture's device.
TEST_F(LightVolumesTest, WithoutADeviceNothingIsBaked) {
    open(1, 1);
    myBakeLite->validate(myGrid, myWorldLights, nullptr);
    myCube->validate(myGrid, myWorldLights, nullptr);
    EXPECT_EQ(myBakeLite->myTexture, nullptr);
    for (IDirect3DVolumeTexture9* t : myCube->myTextures.myTextures) {
        EXPECT_EQ(t, nullptr);
    }
    EXPECT_EQ(myDevice->liveResources(), 0);
}

// Doors and cores are added out of order, but the list follows the cell index: the coolant core at
// 2 + 33 * 2 = 68, the broken door at 69, the intact door at 1 + 33 * 4 = 133.
TEST_F(LightVolumesTest, DynamicLightsAreGatheredInCellOrderOnlyIntoAnEmptyList) {
    open(3, 2);
    open(1, 4);
    open(2, 2);
    addDoor(cellOf(3, 2), 0, false);
    addDoor(cellOf(1, 4), 2, false);
    addCore(cellOf(2, 2), Core::T_COOLANT, 5, Core::ACTIVE);
    // A door in a solid cell gives nothing.
    addDoor(cellOf(8, 8), 0, false);
    myCube->gatherLights(myGrid);
    ASSERT_EQ(myCube->myLights.size(), 3u);
    EXPECT_EQ(myCube->myLights[0].colour, 0xFF960018u);
    EXPECT_EQ(myCube->myLights[1].colour, 0xFFFF0000u);
    EXPECT_EQ(myCube->myLights[2].colour, 0xFF3EAFFFu);
    // A second call finds the list filled and leaves it alone; gathering again would double each
    // light's strength in the bake.
    myCube->gatherLights(myGrid);
    EXPECT_EQ(myCube->myLights.size(), 3u);
}
