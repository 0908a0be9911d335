/*
 * Checks the pass that updates the beasts, and the flock and nearest-beast lookups. updateAll
 * calls update on the beasts in BEASTS; a Scripted beast notes its id, moves one unit along x and
 * then runs the function stored under its id in locScript. Tests use these functions to add or
 * erase beasts, or to look at the flock, in the middle of a pass. This depends on ids counting up
 * from 1, so the fixture empties BEASTS and resets the ids before a test adds its own.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <vector>

#include "ModelTestSupport.h"
#include "core/XorShift128.h"
#include "model/BeastBase.h"
#include "model/Model.h"

namespace dwek::model {
namespace {

// What a beast does in its update, by id: a stand-in for the listeners a
// beast's update calls, which may make and destroy beasts.
std::map<uint32_t, std::function<void()>> locScript;
std::vector<uint32_t> locVisits;

class Scripted : public BeastBase {
public:
    explicit Scripted(const core::Vec3f& position) : BeastBase(position) {}
    void onHit(const Grid&, const LazorHit&, IEventTarget&) override {}
    void update(State&, IEventTarget&) override {
        const uint32_t self = id();
        locVisits.push_back(self);
        // Moves before the script runs, so a later beast can tell from the flock whether this one
        // has had its turn.
        myPosition.x += 1.0f;
        // Last: the script may destroy this beast.
        if (const auto it = locScript.find(self); it != locScript.end()) {
            it->second();
        }
    }
};

// BEASTS owns the beast under its own id, so BEASTS.erase(id) destroys it and the returned pointer
// is dead from then on.
Scripted* addBeast(const core::Vec3f& position) {
    auto beast = std::make_unique<Scripted>(position);
    Scripted* raw = beast.get();
    BEASTS[raw->id()] = std::move(beast);
    return raw;
}

class BeastLoop : public ::testing::Test {
protected:
    Model myModel;
    test::RecordingListener myListener;

    void SetUp() override {
        BeastBase::deleteAll();
        BeastBase::resetIds();
        locScript.clear();
        locVisits.clear();
    }
    void TearDown() override {
        BeastBase::deleteAll();
        // Scripts capture locals of the test by reference, so they must not outlive it.
        locScript.clear();
    }
};

// A beast made in the middle is still visited in the same pass, one
// destroyed before its turn (or by itself) is skipped; the spacing flock
// keeps the moved positions and drops the destroyed beasts.
TEST_F(BeastLoop, VisitsTheMapAsItStandsAfterEachStep) {
    // Gives ids 1 to 6 at x = 40, 43, 46, 49, 52 and 55.
    for (int i = 0; i < 6; ++i) {
        addBeast({40.0f + 3.0f * static_cast<float>(i), 0.0f, 40.0f});
    }
    std::vector<float> flockX;
    std::vector<bool> listed;
    locScript[2] = [] {
        BEASTS.erase(4);
        addBeast({50.0f, 0.0f, 50.0f});  // id 7
    };
    locScript[3] = [] { BEASTS.erase(3); };
    locScript[5] = [] { addBeast({60.0f, 0.0f, 60.0f}); };  // id 8
    // Runs in the turn of beast 6, when 1 to 5 have been dealt with. It copies the values out,
    // since the flock is only active during the pass.
    locScript[6] = [&] {
        const BeastBase::Flock& flock = BeastBase::flock();
        for (const BeastBase::Flock::Member& member : flock.myMembers) {
            flockX.push_back(member.myPosition.x);
            listed.push_back(member.myBeast != nullptr);
        }
    };
    BeastBase::updateAll(myModel.myState, myListener);
    // New beasts get the highest ids, so 7 and 8 come after 6 in the map's order. Beast 4 is
    // erased in the turn of 2 and never visited; 3 is visited once and erases itself.
    EXPECT_EQ(locVisits, (std::vector<uint32_t>{1, 2, 3, 5, 6, 7, 8}));
    // Slot i belongs to id i + 1. The slots of 3 and 4 remain but hold null, and 7 and 8, made
    // during the pass, get none.
    EXPECT_EQ(listed, (std::vector<bool>{true, true, false, false, true, true}));
    ASSERT_EQ(flockX.size(), 6u);
    EXPECT_EQ(flockX[0], 41.0f);
    EXPECT_EQ(flockX[1], 44.0f);
    // Beast 5 started at 52 and has moved to 53. Beast 6 has already changed its own myPosition to
    // 56, but the flock takes that over only after its update returns, hence 55 below.
    EXPECT_EQ(flockX[4], 53.0f);
    EXPECT_EQ(flockX[5], 55.0f) << "not yet moved when it looks";
    EXPECT_FALSE(BeastBase::flock().myActive);
}

// Every beast within reach along x and z of a point is among those the
// flock gathers there, at bucket edges, beyond the grid and at its rim.
TEST_F(BeastLoop, GatherFindsEveryBeastWithinReach) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<core::Vec3f> spots = {{15.9f, 0.0f, 16.1f},   {16.0f, 0.0f, 20.0f},   {11.0f, 0.0f, 11.0f},
                                            {-40.0f, 0.0f, 300.0f}, {-36.0f, 0.0f, 303.0f}, {530.0f, 0.0f, 2.0f},
                                            {526.0f, 0.0f, -3.0f},  {1.0e7f, 0.0f, 100.0f}, {nan, 0.0f, 100.0f},
                                            {inf, 0.0f, -inf},      {300.0f, 0.0f, 300.0f}, {305.0f, 0.0f, 305.0f},
                                            {200.0f, 0.0f, 511.5f}, {200.0f, 0.0f, 513.0f}};
    for (const core::Vec3f& spot : spots) {
        addBeast(spot);
    }
    // Slightly over 5, so that a beast exactly 5 away on both axes, such as (11, 11) from (16,
    // 16), has to be found.
    const float reach = 5.01f;
    struct Case {
        const char* name;
        float x, z;
        // Only members with a larger index are wanted: -1 asks for the whole flock, 0 leaves out
        // the first member.
        ptrdiff_t after;
    };
    const Case cases[] = {{"bucket corner", 16.0f, 16.0f, -1},
                          {"above an index", 16.0f, 16.0f, 0},
                          {"beyond the low edge", -38.0f, 301.0f, -1},
                          {"beyond the high edge", 528.0f, 0.0f, -1},
                          {"far beyond", 1.0e7f, 100.0f, -1},
                          {"NaN point", nan, 100.0f, -1},
                          {"inside", 303.0f, 302.0f, -1},
                          {"rim row", 200.0f, 516.0f, -1}};
    bool ran = false;
    // The flock has to be queried during a pass, and in the first beast's turn its positions are
    // still the spots above. The ran flag guards against the checks being skipped unnoticed.
    locScript[1] = [&] {
        ran = true;
        const BeastBase::Flock& flock = BeastBase::flock();
        // One bit per member, 64 to a word. The words are reused without clearing, so gather must
        // reset them: "bucket corner" needs bit 0 on, and "above an index" right after needs it
        // off.
        std::vector<uint64_t> bits(flock.words());
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            flock.gather(c.x, c.z, reach, c.after, flock.myMembers.size(), bits.data());
            for (size_t i = 0; i < flock.myMembers.size(); ++i) {
                const bool gathered = ((bits[i / 64] >> (i % 64)) & 1u) != 0;
                const core::Vec3f& at = flock.myMembers[i].myPosition;
                // A square reach, not a circle. With a NaN point both comparisons are false, so
                // that case demands no member and only has to run through.
                const bool within = std::fabs(at.x - c.x) <= reach && std::fabs(at.z - c.z) <= reach;
                // Checked one way only: gather may also return members out of reach, but must not
                // miss one within it.
                if (within && static_cast<ptrdiff_t>(i) > c.after) {
                    EXPECT_TRUE(gathered) << "index " << i;
                }
                if (static_cast<ptrdiff_t>(i) <= c.after) {
                    EXPECT_FALSE(gathered) << "index " << i;
                }
            }
        }
    };
    BeastBase::updateAll(myModel.myState, myListener);
    EXPECT_TRUE(ran);
}

TEST_F(BeastLoop, NearestDistanceIsTheDistanceOfTheNearest) {
    // No beast at all reads as the largest float.
    EXPECT_EQ(BeastBase::nearestDistance(core::Vec3f{1.0f, 0.0f, 1.0f}), FLT_MAX);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // A distance to NaN never compares as smaller, so this beast can't be the nearest. It stays in
    // the map for the rest of the test.
    addBeast(core::Vec3f{nan, 0.0f, 5.0f});
    EXPECT_EQ(BeastBase::nearestDistance(core::Vec3f{1.0f, 0.0f, 1.0f}), FLT_MAX);
    // Beasts at distances whose squares round alike, near and far.
    const core::Vec3f spots[] = {{100.0f, 0.0f, 100.0f},   {3.0f, 0.0f, 4.0f},   {4.0f, 0.0f, 3.0f},
                                 {3.0000002f, 0.0f, 4.0f}, {0.1f, 0.0f, 1e-20f}, {520.0f, 0.0f, 7.5f}};
    for (const core::Vec3f& spot : spots) {
        addBeast(spot);
    }
    core::XorShift128 random;
    random.seed(3);
    // Points run from 0 to 527.99 on both axes, and the fixed seed makes them the same in each
    // run.
    for (int i = 0; i < 2000; ++i) {
        const core::Vec3f point{static_cast<float>(random.next() % 52800u) * 0.01f, 0.0f,
                                static_cast<float>(random.next() % 52800u) * 0.01f};
        const BeastBase* beast = BeastBase::nearest(point);
        ASSERT_NE(beast, nullptr);
        // Exact equality on purpose: the distance must be the very float that length() gives for
        // the beast nearest() picks.
        EXPECT_EQ(BeastBase::nearestDistance(point), (beast->myPosition - point).length());
    }
}

}  // namespace
}  // namespace dwek::model
