// The nearest active core to a point, with and without every kind allowed.

#include "model/Core.h"
#include "vc/hud/Util.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <memory>
#include <vector>

namespace {

using dwek::model::Core;

// Checks findNearestCore() against small hand-placed sets of cores. Each case describes its cores
// as Placed rows, place() turns them into the global CORES, and the search runs from a fixed
// point. The core found belongs to CORES, so it is examined before the next case replaces them.
struct Placed {
    std::uint32_t cell;
    std::uint8_t kind;
    float x;
    bool active;
};

class NearestCoreTest : public ::testing::Test {
protected:
    // CORES is global and outlives the fixture, so it is emptied here for whatever test runs next.
    void TearDown() override { dwek::model::CORES.clear(); }
    void place(const std::vector<Placed>& cores) {
        dwek::model::CORES.clear();
        for (const Placed& p : cores) {
            auto core = std::make_unique<Core>();
            core->myCell = p.cell;
            core->myKind = p.kind;
            // The height of 3 equals that of the search point, so the distance is simply the
            // absolute value of x.
            core->myPosition = core::Vec3f{p.x, 3.0f, 0.0f};
            // A state other than ACTIVE means finished; the 12 stands for any such value.
            core->myState = p.active ? Core::ACTIVE : 12.0f;
            dwek::model::CORES[p.cell] = std::move(core);
        }
    }
};

TEST_F(NearestCoreTest, StrictlyNearestActiveCoreAndDataCoresFirstWithoutEveryKind) {
    struct Case {
        const char* name;
        std::vector<Placed> cores;
        bool anyKind;
        std::uint32_t cell;  // 0: none
        float distance;
    };
    // With every kind allowed, only distance counts. Without it, sentries are ignored and a data
    // core beats a coolant core in either order: after the data core at 50, the coolant at 5 is
    // passed over and the data core at 40 wins.
    const Case cases[] = {
        {"none", {}, true, 0, FLT_MAX},
        {"nearest of three kinds",
         {{5, Core::T_DATA, 30, true}, {6, Core::T_SENTRY, 10, true}, {7, Core::T_COOLANT, 20, true}},
         true,
         6,
         10},
        {"finished cores do not count", {{5, Core::T_DATA, 30, true}, {6, Core::T_DATA, 10, false}}, true, 5, 30},
        {"a tie keeps the first in cell order",
         {{5, Core::T_DATA, 20, true}, {6, Core::T_COOLANT, -20, true}},
         true,
         5,
         20},
        {"sentry consoles are skipped", {{5, Core::T_SENTRY, 1, true}, {6, Core::T_COOLANT, 40, true}}, false, 6, 40},
        {"a data core beats a nearer coolant core",
         {{5, Core::T_COOLANT, 5, true}, {6, Core::T_DATA, 50, true}},
         false,
         6,
         50},
        {"and a coolant core after it never wins",
         {{5, Core::T_DATA, 50, true}, {6, Core::T_COOLANT, 5, true}, {7, Core::T_DATA, 40, true}},
         false,
         7,
         40},
        {"only sentries", {{5, Core::T_SENTRY, 1, true}}, false, 0, FLT_MAX},
    };
    for (const Case& c : cases) {
        place(c.cores);
        dwek::vc::NearestCore out;
        // A value the search cannot produce, so an empty result must really have written FLT_MAX.
        out.myDistance = -1.0f;
        dwek::vc::findNearestCore(out, core::Vec3f{0.0f, 3.0f, 0.0f}, c.anyKind);
        if (c.cell == 0) {
            EXPECT_EQ(nullptr, out.myCore) << c.name;
        } else {
            ASSERT_NE(nullptr, out.myCore) << c.name;
            EXPECT_EQ(c.cell, out.myCore->myCell) << c.name;
        }
        // Exact comparison works because the distances are whole numbers along one axis.
        EXPECT_EQ(c.distance, out.myDistance) << c.name;
    }
}

}  // namespace
