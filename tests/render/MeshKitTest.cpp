// Mesh kits: a scratch mesh with the declaration of its layout, made and
// released with the device.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/record/RecordingDevice.h"
#include "support/LogCapture.h"
#include "tests/gfx/RecordingFixture.h"
#include "vc/render/MeshKit.h"

namespace {

// A layout no device accepts: its only element names stream 20.
struct UnmappableVertex {
    float position[3];
    static const D3DVERTEXELEMENT9 DECLARATION[];
};
// D3DDECL_END is kept even in this bad table, because the stream of the element before it is the
// only thing meant to be wrong.
const D3DVERTEXELEMENT9 UnmappableVertex::DECLARATION[] = {
    {20, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
    D3DDECL_END(),
};

// Copies the elements up to the end marker, which is recognised by stream 0xFF and not copied
// itself. A table without D3DDECL_END would be read past its end.
std::vector<D3DVERTEXELEMENT9> elementsOf(const D3DVERTEXELEMENT9* table) {
    std::vector<D3DVERTEXELEMENT9> out;
    for (; table->Stream != 0xFF; ++table) {
        out.push_back(*table);
    }
    return out;
}

// Asks twice, as Direct3D expects: with a null pointer the call gives only the count, which then
// sizes the vector for the second call. The end marker is dropped so that the result compares
// directly with the list made from a static table.
std::vector<D3DVERTEXELEMENT9> elementsOf(IDirect3DVertexDeclaration9* declaration) {
    UINT count = 0;
    EXPECT_EQ(declaration->GetDeclaration(nullptr, &count), S_OK);
    std::vector<D3DVERTEXELEMENT9> out(count);
    EXPECT_EQ(declaration->GetDeclaration(out.data(), &count), S_OK);
    // The count includes the end marker.
    if (!out.empty() && out.back().Stream == 0xFF) {
        out.pop_back();
    }
    return out;
}

// The size test comes first, so memcmp cannot run past the shorter list. Comparing bytes is enough
// here, since the element struct is two 16-bit and four 8-bit fields without padding.
bool sameElements(const std::vector<D3DVERTEXELEMENT9>& a, const std::vector<D3DVERTEXELEMENT9>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(D3DVERTEXELEMENT9)) == 0;
}

class MeshKitTest : public gfxtest::RecordingFixture {
protected:
    MeshKitTest() : RecordingFixture(640, 480) {}
};

using XKit = dwek::vc::MeshKit<dwek::vc::XSoftMesh, dxut::vf::posnormuv3::Vertex>;
using SmokeKit = dwek::vc::MeshKit<dxut::soft::Mesh2<dxut::vf::poscoluvnorm3::Vertex>, dxut::vf::poscoluvnorm3::Vertex>;
using PrelitKit = dwek::vc::MeshKit<dxut::soft::Mesh2<dxut::vf::prelit3::Vertex>, dxut::vf::prelit3::Vertex>;
using BloodKit = dwek::vc::MeshKit<dxut::soft::Mesh2<dxut::vf::texture3::Vertex>, dxut::vf::texture3::Vertex>;

}  // namespace

TEST_F(MeshKitTest, EachKitDeclaresItsLayoutWithTheDeviceAndKeepsItOverResets) {
    XKit x("view/myX");
    SmokeKit smoke("view/myColoredLit");
    PrelitKit prelit("view/myPrelit");
    BloodKit blood("blood");
    struct Case {
        const char* name;
        dwek::vc::IMeshKit& kit;
        const D3DVERTEXELEMENT9* table;
        unsigned vertexSize;
    };
    const Case cases[] = {
        {"lit 3D quads", x, dxut::vf::posnormuv3::DECLARATION, 32},
        {"smoke", smoke, dxut::vf::poscoluvnorm3::DECLARATION, 36},
        {"prelit", prelit, dxut::vf::prelit3::DECLARATION, 24},
        {"blood", blood, dxut::vf::texture3::DECLARATION, 20},
    };
    // The vertex size is known before there is a device, while the declaration is not.
    for (const Case& c : cases) {
        EXPECT_EQ(c.kit.declaration(), nullptr) << c.name << ": no declaration before the device";
        EXPECT_EQ(c.kit.mesh().vertexSize(), c.vertexSize) << c.name;
    }
    // The kits are not passed in: existing when the static callback runs is enough for them to be
    // reached, so they must be constructed first.
    ASSERT_EQ(dxut::D3DResource::cbOnCreateDevice(myDevice), S_OK);
    std::vector<IDirect3DVertexDeclaration9*> made;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.kit.declaration(), nullptr);
        EXPECT_TRUE(sameElements(elementsOf(c.kit.declaration()), elementsOf(c.table)));
        made.push_back(c.kit.declaration());
    }
    // Comparing pointers, not contents, shows that the kit held on to the same object through the
    // lost and reset pair instead of making an equal new one.
    dxut::D3DResource::cbOnLostDevice();
    ASSERT_EQ(dxut::D3DResource::cbOnResetDevice(myDevice), S_OK);
    for (std::size_t i = 0; i < made.size(); ++i) {
        EXPECT_EQ(cases[i].kit.declaration(), made[i]) << cases[i].name << ": a reset keeps the declaration";
    }
    dxut::D3DResource::cbOnDestroyDevice();
    for (const Case& c : cases) {
        EXPECT_EQ(c.kit.declaration(), nullptr) << c.name;
    }
    EXPECT_EQ(myDevice->liveResources(), 0);
}

TEST_F(MeshKitTest, ASecondCreateOrTheKitsEndLeavesNoDeclarationBehind) {
    {
        XKit kit("kit");
        ASSERT_TRUE(kit.onCreateDevice(myDevice));
        // Creating again without a destroy in between must give up the first declaration; two live
        // resources here would mean it leaked.
        ASSERT_TRUE(kit.onCreateDevice(myDevice));
        EXPECT_EQ(myDevice->liveResources(), 1);
    }
    // The kit went while the device still existed.
    EXPECT_EQ(myDevice->liveResources(), 0);
}

TEST_F(MeshKitTest, WithoutADeviceAKitFailsWithoutDeclaration) {
    XKit kit("kit");
    dwektest::LogCapture log;
    EXPECT_FALSE(kit.onCreateDevice(nullptr));
    EXPECT_EQ(kit.declaration(), nullptr);
    EXPECT_TRUE(log.contains("ERROR: dwek::vc::MeshKit::onCreateDevice(): no vertex declaration for kit"));
}

// The three kits are built in the order they should be visited. The middle one fails, so a null
// declaration in the last shows both that the walk goes in construction order and that it ends at
// the first failure.
TEST_F(MeshKitTest, AnUnmappableLayoutFailsTheDeviceCreation) {
    XKit before("before");
    dwek::vc::MeshKit<dxut::soft::Mesh2<UnmappableVertex>, UnmappableVertex> bad("bad");
    XKit after("after");
    dwektest::LogCapture log;
    EXPECT_EQ(dxut::D3DResource::cbOnCreateDevice(myDevice), E_FAIL);
    EXPECT_EQ(bad.declaration(), nullptr);
    EXPECT_TRUE(log.contains("ERROR: dwek::vc::MeshKit::onCreateDevice(): no vertex declaration for bad"));
    EXPECT_TRUE(log.contains("dxut::D3DResource::cbOnCreateDevice(): failed for bad"));
    EXPECT_EQ(after.declaration(), nullptr) << "the walk stops at the failing kit";
    // The destroy callback is still run after a failed creation, so that what the walk made before
    // failing is given back while the kits and the device exist.
    dxut::D3DResource::cbOnDestroyDevice();
}
