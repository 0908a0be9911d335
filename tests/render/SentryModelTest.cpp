// The sentry gun model: parts from the block tree in pre-order, loading that
// stops at the first bad mesh, and the matrix chain of yaw, pitch and recoil.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "pcp/Block.h"
#include "tests/gfx/PngBytes.h"
#include "tests/gfx/RecordingFixture.h"
#include "tests/render/MeshFileWriter.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"
#include "vc/render/SentryModel.h"

namespace {

using dwek::vc::BatchModel;
using dwek::vc::SentryModel;

// Builds small block files in memory, loads them as sentry models and checks the parts, their draw
// order and their world matrices. A test passes file text to load(), which parses it and fills a
// new model, and then calls render(), which collects one Drawn per part. The expected matrices are
// worked out apart from the model, in the row-vector convention where row 3 is the translation. A
// part is known by its index in the chain: 0 is the base, 1 turns by the yaw, 2 by the pitch, and
// recoil moves those from 3 on.
struct Drawn {
    D3DXMATRIX world;
    BatchModel model;
};

// A part block: its mesh (empty for a grouping block) and pivot.
struct PartSpec {
    // Must not be null: partLines reads its first character to tell a grouping block from a meshed
    // one.
    const char* mesh;
    core::Vec3f pivot;
};

std::string lines(const std::vector<std::string>& text) {
    return testsupport::crlfLines(text);
}

// Leaves out the mesh line for an empty mesh, but writes all three pivot lines even when they are
// zero.
std::vector<std::string> partLines(const PartSpec& p) {
    std::vector<std::string> out;
    if (*p.mesh) {
        out.push_back(std::string("string mesh ") + p.mesh);
    }
    char line[64];
    const float values[] = {p.pivot.x, p.pivot.y, p.pivot.z};
    const char* names[] = {"pivotX", "pivotY", "pivotZ"};
    for (int i = 0; i < 3; ++i) {
        // Six decimals round a pivot such as -2.0327301 to -2.032730, a difference far below the
        // tolerances used here.
        std::snprintf(line, sizeof line, "float %s %.6f", names[i], values[i]);
        out.push_back(line);
    }
    return out;
}

// A chain of parts, each block the only child of the one before.
std::string chainFile(const std::vector<PartSpec>& parts) {
    std::vector<std::string> text;
    // All blocks are opened before any is closed, which is what nests them. Three parts give "{",
    // "part {", "part {" with their lines between, then three "}", so pre-order is the order of
    // the list.
    for (std::size_t i = 0; i < parts.size(); ++i) {
        text.push_back(i == 0 ? "{" : "part {");
        for (const std::string& l : partLines(parts[i])) {
            text.push_back(l);
        }
    }
    for (std::size_t i = 0; i < parts.size(); ++i) {
        text.push_back("}");
    }
    return lines(text);
}

// v' = v M for a point.
core::Vec3f apply(const core::Vec3f& v, const D3DXMATRIX& m) {
    // For the point (0, 0, 0) just the last row remains, which is how the tests read a part's
    // position.
    return {v.x * m._11 + v.y * m._21 + v.z * m._31 + m._41, v.x * m._12 + v.y * m._22 + v.z * m._32 + m._42,
            v.x * m._13 + v.y * m._23 + v.z * m._33 + m._43};
}

// The pitch frame's z axis in the world: tilted by the pitch about x (y
// towards -z as the pitch grows), then turned by the yaw about y.
core::Vec3f pitchAxis(const core::PitchYaw& aim) {
    // A pitch and yaw of zero give (0, 0, 1). A positive pitch lowers the axis, and a yaw of a
    // quarter turn brings it to +x.
    return {std::cos(aim.pitch) * std::sin(aim.yaw), -std::sin(aim.pitch), std::cos(aim.pitch) * std::cos(aim.yaw)};
}

void expectMatrix(const D3DXMATRIX& got, const float want[4][4], const std::string& what) {
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            EXPECT_NEAR(got.m[r][c], want[r][c], 1e-5f) << what << " row " << r << " column " << c;
        }
    }
}

class SentryModelTest : public gfxtest::RecordingFixture {
protected:
    // One triangle serves under all five mesh names, because the tests tell parts apart by pivot
    // and index and not by shape.
    void SetUp() override {
        gfxtest::RecordingFixture::SetUp();
        const std::string mesh = rendertest::meshFile({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, 32, {0, 1, 2});
        for (const char* name : {"m/base.mesh", "m/yaw.mesh", "m/pitch.mesh", "m/barrel.mesh", "m/tip.mesh"}) {
            myFiles.myFiles[name] = mesh;
        }
        myFiles.myFiles["models/J_Sentry_d.png"] = gfxtest::pngFile(4, 4, 0x40);
        // Under a bump path a 32-byte vertex file fails to load.
        myFiles.myFiles["m/bad.bumpmesh"] = mesh;
    }
    void TearDown() override {
        // The model holds device resources, so it must go before the base fixture is torn down.
        myModel.reset();
        gfxtest::RecordingFixture::TearDown();
    }

    // Replaces the model of an earlier call and returns what _loadPart reports. The block tree is
    // local and gone on return, so later draws rely on what the parts took from it.
    bool load(const std::string& file) {
        myFiles.myFiles["models/j_sentry.pcp"] = file;
        pcp::Block block;
        EXPECT_TRUE(block.load("models/j_sentry.pcp"));
        myModel = std::make_unique<SentryModel>("view/myAssets/mySentry");
        return myModel->_loadPart("app/myAssets/mySentry", block, myDevice);
    }

    // Needs a model from load(). The matrix and the BatchModel are copied out of the sink call,
    // but the mesh pointer in the copy still points into the model and is good only while the
    // model lives.
    std::vector<Drawn> render(float recoil, const core::Vec3f& position, const core::PitchYaw& angles, float heat) {
        std::vector<Drawn> out;
        myModel->render(recoil, position, angles, heat, [&](const D3DXMATRIX& world, const BatchModel& model) {
            out.push_back({world, model});
        });
        return out;
    }

    std::unique_ptr<SentryModel> myModel;
};

TEST_F(SentryModelTest, PartsComeFromTheBlocksThatNameAMeshInPreOrder) {
    struct Case {
        const char* name;
        std::string file;
        bool loads;
        // Gives the expected number of parts as well as their order.
        std::vector<core::Vec3f> pivots;
    };
    // The expected pivots are the parts' own values and take in nothing from the blocks above: the
    // 9 on the unmeshed root and the 7 on the grouping block appear nowhere. After a failing mesh
    // the later siblings are not tried, and a tree without meshes loads successfully with no
    // parts.
    const Case cases[] = {
        {"root groups two meshed children",
         lines({"{", "float pivotX 9", "part {", "string mesh m/base.mesh", "float pivotY 1", "}", "part {",
                "string mesh m/yaw.mesh", "float pivotY -2.5", "float pivotZ 0.25", "}", "}"}),
         true,
         {{0, 1, 0}, {0, -2.5f, 0.25f}}},
        {"a child's children come before its next sibling",
         lines({"{", "string mesh m/base.mesh", "part {", "string mesh m/yaw.mesh", "float pivotX 1", "part {",
                "string mesh m/pitch.mesh", "float pivotX 2", "}", "}", "part {", "string mesh m/barrel.mesh",
                "float pivotX 3", "}", "}"}),
         true,
         {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}},
        {"an empty mesh string only groups",
         lines({"{", "string mesh m/base.mesh", "part {", "float pivotX 7", "part {", "string mesh m/yaw.mesh",
                "float pivotX 1", "}", "}", "}"}),
         true,
         {{0, 0, 0}, {1, 0, 0}}},
        {"a failing mesh stops and keeps the parts before it",
         lines({"{", "part {", "string mesh m/base.mesh", "}", "part {", "string mesh m/bad.bumpmesh", "}", "part {",
                "string mesh m/yaw.mesh", "}", "}"}),
         false,
         {{0, 0, 0}}},
        {"a missing mesh file stops", lines({"{", "string mesh m/none.mesh", "}"}), false, {}},
        {"no meshes at all", lines({"{", "}"}), true, {}},
    };
    for (const Case& c : cases) {
        dwektest::LogCapture log;
        EXPECT_EQ(load(c.file), c.loads) << c.name;
        ASSERT_EQ(myModel->myParts.size(), c.pivots.size()) << c.name;
        for (std::size_t i = 0; i < c.pivots.size(); ++i) {
            const SentryModel::Part& part = *myModel->myParts[i];
            EXPECT_FLOAT_EQ(part.pivot.x, c.pivots[i].x) << c.name << " part " << i;
            EXPECT_FLOAT_EQ(part.pivot.y, c.pivots[i].y) << c.name << " part " << i;
            EXPECT_FLOAT_EQ(part.pivot.z, c.pivots[i].z) << c.name << " part " << i;
            EXPECT_STREQ(part.mesh.myName, "app/myAssets/mySentry/myMesh") << c.name;
            EXPECT_NE(part.mesh.myMesh, nullptr) << c.name << " part " << i;
        }
        // What was loaded is drawn, one sink call per part.
        EXPECT_EQ(render(0, {}, {}, 1).size(), c.pivots.size()) << c.name;
        myModel.reset();
        // Holds for the failing cases too: a load that stopped halfway must not leave resources
        // behind.
        EXPECT_EQ(myDevice->liveResources(), 0) << c.name;
    }
}

TEST_F(SentryModelTest, TheChainTurnsByYawThenPitchAboutThePivots) {
    // The pivots differ in axis and size, so a joint applied in the wrong order or frame shows up
    // as a wrong position.
    ASSERT_TRUE(load(chainFile({{"m/base.mesh", {1, 0, 0}},
                                {"m/yaw.mesh", {0, -2, 0}},
                                {"m/pitch.mesh", {0, -1, 0.5f}},
                                {"m/barrel.mesh", {0, 0, 0}},
                                {"m/tip.mesh", {0, 0, 2}}})));
    ASSERT_TRUE(myModel->onCreateDevice(myDevice));
    const float yaw = 0.5f;
    const float pitch = 0.25f;
    const float cy = std::cos(yaw), sy = std::sin(yaw), cp = std::cos(pitch), sp = std::sin(pitch);
    const core::Vec3f at{10, 16, 20};
    const std::vector<Drawn> drawn = render(0, at, {pitch, yaw}, 0.75f);
    ASSERT_EQ(drawn.size(), 5u);

    // Worked by hand: base at position + (1, 0, 0); the yaw joint 2 below it,
    // turned by the yaw; the pitch joint 1 below and 0.5 ahead in the yaw
    // frame, tilted by the pitch on top of the yaw.
    const float base[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {11, 16, 20, 1}};
    // The yaw pivot is added below the base, 16 - 2 = 14, and turning about the joint leaves its
    // own position unchanged.
    const float yawed[4][4] = {{cy, 0, -sy, 0}, {0, 1, 0, 0}, {sy, 0, cy, 0}, {11, 14, 20, 1}};
    // The 0.5 ahead is turned by the yaw, so it splits into 0.5 * sin(0.5), about 0.24 in x, and
    // 0.5 * cos(0.5), about 0.44 in z. The height is 14 - 1 = 13.
    const float px = 11 + 0.5f * sy, py = 13, pz = 20 + 0.5f * cy;
    const float pitched[4][4] = {
        {cy, 0, -sy, 0}, {sp * sy, cp, sp * cy, 0}, {cp * sy, -sp, cp * cy, 0}, {px, py, pz, 1}};
    expectMatrix(drawn[0].world, base, "base");
    expectMatrix(drawn[1].world, yawed, "yaw joint");
    expectMatrix(drawn[2].world, pitched, "pitch joint");
    // With a zero pivot and no recoil the barrel adds nothing to the pitch joint's matrix.
    expectMatrix(drawn[3].world, pitched, "barrel without recoil");

    // The tip, 2 along the pitch frame's z, ends where the gun points.
    const core::Vec3f tip = apply({0, 0, 0}, drawn[4].world);
    // Taken from the aim angles and not from the drawn matrices, so it checks the direction
    // independently. The tip's height, for example, is 13 - 2 * sin(0.25), about 12.51.
    const core::Vec3f along = pitchAxis({pitch, yaw}).scale(2);
    EXPECT_NEAR(tip.x, px + along.x, 1e-4f);
    EXPECT_NEAR(tip.y, py + along.y, 1e-4f);
    EXPECT_NEAR(tip.z, pz + along.z, 1e-4f);

    for (const Drawn& d : drawn) {
        EXPECT_FLOAT_EQ(d.model.heat, 0.75f);
        EXPECT_EQ(d.model.albedo, myModel->myTexture);
        EXPECT_EQ(d.model.emit, nullptr);
        EXPECT_EQ(d.model.local, nullptr);
    }
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        // The sink must get the part's own mesh, in part order, and not a copy.
        EXPECT_EQ(drawn[i].model.mesh, &myModel->myParts[i]->mesh) << i;
    }
    // Pairs with onCreateDevice above, and comes before TearDown deletes the model.
    myModel->onDestroyDevice();
}

TEST_F(SentryModelTest, RecoilSlidesTheBarrelAndWhatFollowsBackAlongThePitchFrame) {
    const std::vector<PartSpec> five = {{"m/base.mesh", {0, 0, 0}},
                                        {"m/yaw.mesh", {0, -2.0327301f, 0.004424f}},
                                        {"m/pitch.mesh", {0, -0.88446f, 0.020509f}},
                                        {"m/barrel.mesh", {0, 0, 0.3f}},
                                        {"m/tip.mesh", {0.013085f, -0.109278f, 1.863289f}}};
    struct Case {
        const char* name;
        std::size_t parts;
        const core::PitchYaw aim;
    };
    // With three parts there is no barrel at index 3, so the recoil must leave the whole model
    // where it was.
    const Case cases[] = {
        {"five parts, level", 5, {0, 0}},
        {"five parts, aimed", 5, {-0.6f, 2.1f}},
        {"three parts", 3, {-0.6f, 2.1f}},
    };
    for (const Case& c : cases) {
        // Takes the first parts of the chain, so the shorter model differs from the longer one
        // just by its missing end.
        ASSERT_TRUE(load(chainFile(std::vector<PartSpec>(five.begin(), five.begin() + c.parts)))) << c.name;
        const core::Vec3f at{52, 16, 36};
        const std::vector<Drawn> still = render(0, at, c.aim, 1);
        // Differs from the first render in the recoil alone, so any difference in the matrices
        // comes from it.
        const std::vector<Drawn> shot = render(-0.2f, at, c.aim, 1);
        ASSERT_EQ(still.size(), c.parts) << c.name;
        ASSERT_EQ(shot.size(), c.parts) << c.name;
        // The pitch joint's z axis in the world.
        const core::Vec3f back = pitchAxis(c.aim).scale(-0.2f);
        for (std::size_t i = 0; i < c.parts; ++i) {
            // The barrel takes the recoil and the tip inherits it as the next link of the chain;
            // base, yaw and pitch joints stay put.
            const bool moves = i >= 3;
            const core::Vec3f a = apply({0, 0, 0}, still[i].world);
            const core::Vec3f b = apply({0, 0, 0}, shot[i].world);
            // For the level aim the shift is (0, 0, -0.2). For pitch -0.6 and yaw 2.1 it is about
            // (-0.142, -0.113, 0.083), again 0.2 long but against the direction of the gun.
            EXPECT_NEAR(b.x - a.x, moves ? back.x : 0.0f, 1e-5f) << c.name << " part " << i;
            EXPECT_NEAR(b.y - a.y, moves ? back.y : 0.0f, 1e-5f) << c.name << " part " << i;
            EXPECT_NEAR(b.z - a.z, moves ? back.z : 0.0f, 1e-5f) << c.name << " part " << i;
            // Recoil moves, never turns.
            for (int r = 0; r < 3; ++r) {
                for (int k = 0; k < 3; ++k) {
                    EXPECT_NEAR(shot[i].world.m[r][k], still[i].world.m[r][k], 1e-6f) << c.name << " part " << i;
                }
            }
        }
        myModel.reset();
    }
}

}  // namespace
