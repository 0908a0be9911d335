// The demo archive against what the game reads from it: every file of the
// device creation, the asset loading and the mission start loads through the
// game's own readers; the model tables find every model and part by name and
// keep clear of the property grammar's traps; the sentry model fires from
// where the simulation's gun does; the weapon's points lie on its mesh; and
// the generators write the same archive again.

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "blendmesh/native/Data.h"
#include "dxut/D3DResource.h"
#include "dxut/Effect.h"
#include "dxut/FontMetrics.h"
#include "dxut/Texture.h"
#include "fs/FileSystem.h"
#include "fs/IRead.h"
#include "fs/MeshData.h"
#include "fs/Tga24.h"
#include "fs/Tga32.h"
#include "model/Grid.h"
#include "model/Sentry.h"
#include "pcp/Block.h"
#include "persist/TextContext.h"
#include "platform/record/RecordingDevice.h"
#include "qaf/Factory.h"
#include "tests/support/Command.h"
#include "tests/support/TempDir.h"
#include "tools/modelgen/Models.h"
#include "vc/render/ModelPool.h"
#include "vc/render/SentryModel.h"
#include "vc/render/TexturePool.h"
#include "vc/render/XHardMesh.h"
#include "zolde/world/Material.h"
#include "zolde/world/World.h"

namespace {

std::string archivePath() {
    return std::string(DWEK_BINARY_DIR) + "/dwek_demo.qaf";
}

// Returns the whole entry as bytes. An entry that cannot be opened gives an empty string, so
// callers check for empty before they trust the content.
std::string readEntry(const std::string& name) {
    std::unique_ptr<fs::IRead> read(fs::impl()->openBinary(name.c_str(), false));
    std::string bytes;
    if (!read) {
        return bytes;
    }
    char buffer[4096];
    // Each pass appends just the n bytes that were read, since the last block is usually shorter
    // than the buffer; a read of zero bytes ends the loop.
    while (std::size_t n = read->read(buffer, sizeof buffer)) {
        bytes.append(buffer, n);
    }
    return bytes;
}

// The archive mounted and a recording device, for one test.
class MountedArchive : public ::testing::Test {
protected:
    void SetUp() override {
        // A failed mount leaves SetUp here with myDevice still null. GoogleTest then skips the
        // test body but still runs TearDown, which is why the device is checked for null there.
        ASSERT_TRUE(qaf::factory::create(archivePath().c_str())) << archivePath();
        myDevice = platform::RecordingDevice::create(64, 64);
    }
    void TearDown() override {
        // The order matters: the resource callback runs while the device still exists, then the
        // device is released, and the mounted file system goes last.
        dxut::D3DResource::cbOnDestroyDevice();
        if (myDevice) {
            myDevice->Release();
        }
        fs::releaseImpl();
    }
    platform::RecordingDevice* myDevice = nullptr;
};

// An effect whose file and macros are chosen by the caller, so one class serves every .fx file of
// the walk. The name is copied, which keeps the pointer from fileName() valid for the object's
// life. The macro array is not copied and must outlive the effect.
class FileEffect : public dxut::Effect {
public:
    FileEffect(const char* file, const D3DXMACRO* macros)
        : dxut::Effect("test/effect"), myFile(file), myMacros(macros) {}
    const char* fileName() override { return myFile.c_str(); }
    const D3DXMACRO* macros() override { return myMacros; }

private:
    std::string myFile;
    const D3DXMACRO* myMacros;
};

// Selects the reader in the walk's switch, and is part of the key that keeps an item from being
// loaded twice. EMIT is separate from TEXTURE because the same image has to pass two different
// readers.
enum class Kind { TEXTURE, EMIT, EFFECT, PERSIST, PCP, MESH, BLENDMESH, FONT, MATERIALS, LIBRARY, MODEL };

// One entry of the work list. What the name means depends on the kind: a path with its extension
// for most, a stem for TEXTURE and EMIT, and the name of a table entry for MODEL.
struct Item {
    std::string name;
    Kind kind;
};

// The asset names of a 1-based numbered series, "models/alien-01" and on.
void series(std::vector<Item>& items, const char* stem, Kind kind) {
    // Two digits with a leading zero, so the stem "models/bits" gives "models/bits-01" up to
    // "models/bits-10".
    for (int i = 1; i <= 10; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, "%s-%02d", stem, i);
        items.push_back({name, kind});
    }
}

// Direct3D effect macros are a list without a count, so the pair of null pointers is what marks
// its end.
const D3DXMACRO AC_MACROS[] = {{"ALBEDO", "1"}, {nullptr, nullptr}};

// The vertex positions of a mesh file of the mounted archive, and with
// `indices` its triangles.
std::vector<core::Vec3f> meshPositions(const char* name, std::vector<std::uint32_t>* indices = nullptr) {
    std::vector<core::Vec3f> out;
    std::unique_ptr<fs::IRead> read(fs::impl()->openBinary(name, false));
    fs::MeshData data;
    // The reader returns null on success and something else on failure. A mesh that cannot be
    // opened or read gives an empty list; callers either assert on that or end up with an extreme
    // value that fails their comparison.
    if (!read || data.read(*read) != nullptr) {
        return out;
    }
    for (std::uint32_t i = 0; i < data.myNumVertices; ++i) {
        float p[3];
        // A position is the first three floats of a vertex, and vertices lie myVertexSize bytes
        // apart. Copying the bytes works whatever the alignment of the vertex data is.
        std::memcpy(p, data.myVertices + static_cast<std::size_t>(i) * data.myVertexSize, sizeof p);
        out.push_back({p[0], p[1], p[2]});
    }
    if (indices) {
        // Three indices make a triangle, so triangle t has its corners at 3t, 3t + 1 and 3t + 2.
        indices->assign(data.myIndices, data.myIndices + data.myNumTriangles * 3);
    }
    return out;
}

// How near the mesh's surface comes to a point (sampled over each triangle).
float surfaceDistance(const std::vector<core::Vec3f>& v, const std::vector<std::uint32_t>& indices, core::Vec3f p) {
    // Sampling can only overstate the true distance, as each sample lies on the surface. A result
    // under a limit therefore proves that the surface is that near, while a result over it may
    // come from the coarse grid. With no triangles the result stays FLT_MAX.
    float best = FLT_MAX;
    const int STEPS = 12;
    for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
        const core::Vec3f a = v[indices[t]], b = v[indices[t + 1]], c = v[indices[t + 2]];
        for (int i = 0; i <= STEPS; ++i) {
            // Keeping i + j within STEPS keeps the samples inside the triangle: (0, 0) is corner
            // a, (12, 0) is b and (0, 12) is c. That makes 13 + 12 + ... + 1 = 91 samples per
            // triangle.
            for (int j = 0; i + j <= STEPS; ++j) {
                const float s = static_cast<float>(i) / STEPS, r = static_cast<float>(j) / STEPS;
                const float x = a.x + (b.x - a.x) * s + (c.x - a.x) * r - p.x;
                const float y = a.y + (b.y - a.y) * s + (c.y - a.y) * r - p.y;
                const float z = a.z + (b.z - a.z) * s + (c.z - a.z) * r - p.z;
                best = std::min(best, std::sqrt(x * x + y * y + z * z));
            }
        }
    }
    return best;
}

}  // namespace

// Walks every file the game reads at device creation, at asset loading and
// at a mission start (sounds aside), adding the files that the loaded ones
// name, and loads each with the reader the game uses for it.
TEST_F(MountedArchive, EveryFileTheGameReadsLoadsThroughItsReader) {
    // A work list that grows while it is walked: the tables, materials and levels below append the
    // files and models that they name. The fixed entries come first, as the starting points.
    std::vector<Item> items;
    for (const char* t : {"ocra",
                          "ocra_add",
                          "ocra_world",
                          "ranks",
                          "idlebg",
                          "environment",
                          "models/J_Sentry_d",
                          "ir",
                          "raster",
                          "dynamesh",
                          "trackeratlas",
                          "doorcontrol_albedo",
                          "doorcontrol_emit",
                          "tracker",
                          "map_square",
                          "map_door_open",
                          "map_door_cycle",
                          "map_door_closed",
                          "map_door_error",
                          "map_blip",
                          "hudicons",
                          "hudicons_add"}) {
        items.push_back({t, Kind::TEXTURE});
    }
    for (const char* e : {"ac.fx", "ir.fx", "gui.fx", "screen.fx"}) {
        items.push_back({e, Kind::EFFECT});
    }
    items.push_back({"flaginfo.txt", Kind::PERSIST});
    items.push_back({"models/models.pcp", Kind::PCP});
    items.push_back({"models/j_sentry.pcp", Kind::PCP});
    items.push_back({"models/alien.blendmesh", Kind::BLENDMESH});
    items.push_back({"ocra.tga", Kind::FONT});
    items.push_back({"hudicons.txt", Kind::PERSIST});
    items.push_back({"materials.txt", Kind::MATERIALS});
    for (const char* l :
         {"zoldeworld/dwek_blue.zolde", "zoldeworld/dwek_equipment.zolde", "zoldeworld/dwek_airlock.zolde",
          "zoldeworld/dwek_reactor.zolde", "zoldeworld/dwek_cores.zolde"}) {
        items.push_back({l, Kind::LIBRARY});
    }
    series(items, "models/alien", Kind::TEXTURE);
    series(items, "models/bits", Kind::TEXTURE);
    for (const char* m : {"bolter", "helmet", "helmetfx", "breach"}) {
        items.push_back({m, Kind::MODEL});
    }

    dwek::vc::TexturePool textures;
    dwek::vc::ModelPool models;
    // As the asset loading does before anything asks for a model.
    EXPECT_TRUE(models.myBlock.load(dwek::vc::ModelPool::SOURCE));
    // Kind and name together form the key, so a texture shared by many materials loads once, while
    // an emit image still gets its two visits, as "0" + name and as "1" + name.
    std::set<std::string> seen;
    // The size is read again on every pass because the cases below append items. An iterator or a
    // range loop would be invalidated when the vector grows.
    for (std::size_t i = 0; i < items.size(); ++i) {
        // This has to be a copy: a push_back in one of the cases can move the vector's storage,
        // and a reference to the current item would dangle.
        const Item item = items[i];
        if (!seen.insert(std::to_string(static_cast<int>(item.kind)) + item.name).second) {
            continue;
        }
        SCOPED_TRACE(item.name);
        // These three kinds carry names that are not archive paths as they stand: an emit image
        // gets ".tga" added below, a model is an entry of the pool's table, and the listed
        // textures have no extension.
        if (item.kind != Kind::TEXTURE && item.kind != Kind::EMIT && item.kind != Kind::MODEL) {
            EXPECT_TRUE(fs::impl()->exists(item.name.c_str())) << "not in the archive";
        }
        switch (item.kind) {
        case Kind::TEXTURE: {
            dxut::Texture texture("test/texture", item.name.c_str());
            EXPECT_TRUE(texture.onCreateDevice(myDevice));
            EXPECT_GT(texture.myWidth, 0);
            break;
        }
        case Kind::EMIT: {
            // The level reads light colours from the emit image itself.
            std::unique_ptr<fs::Tga24> image(fs::Tga24::load((item.name + ".tga").c_str()));
            EXPECT_TRUE(image) << "emit textures are 24-bit TGA files";
            break;
        }
        case Kind::EFFECT: {
            // Of the listed effects ac.fx alone is built with a macro set; the others get a null
            // list.
            FileEffect effect(item.name.c_str(), item.name == "ac.fx" ? AC_MACROS : nullptr);
            EXPECT_TRUE(effect.onCreateDevice(myDevice));
            break;
        }
        case Kind::PERSIST: {
            persist::TextContext context;
            ASSERT_TRUE(context.load(item.name.c_str(), false, true));
            if (item.name == "hudicons.txt") {
                std::set<std::uint32_t> ids;
                context.getAllKeys("dwek::vc::HudIcons::UVSet", ids);
                // An exact count, so adding or removing an icon in hudicons.txt means changing
                // this number too.
                EXPECT_EQ(ids.size(), 41u);
            } else {
                std::set<std::uint32_t> ids;
                context.getAllKeys("Flags256Info", ids);
                EXPECT_FALSE(ids.empty());
            }
            break;
        }
        case Kind::PCP: {
            pcp::Block block;
            ASSERT_TRUE(block.load(item.name.c_str()));
            // The two tables have different shapes. The sentry's parts are nested in one another,
            // so the whole tree is searched, while in models.pcp each top-level block is one model
            // with its mesh.
            if (item.name == "models/j_sentry.pcp") {
                // The meshes the parts name.
                std::function<void(const pcp::Block&)> walk = [&](const pcp::Block& b) {
                    const auto mesh = b.myStrings.find(core::String("mesh"));
                    // The lookup goes through find because a block, such as an outer one, may have
                    // no mesh of its own.
                    if (mesh != b.myStrings.end()) {
                        items.push_back({mesh->second.text(), Kind::MESH});
                    }
                    for (const pcp::Block* child : b.myChildren) {
                        walk(*child);
                    }
                };
                walk(block);
            } else {
                for (const pcp::Block* entry : block.myChildren) {
                    items.push_back({entry->getAsset("mesh").text(), Kind::MESH});
                }
            }
            break;
        }
        case Kind::MESH: {
            dwek::vc::XHardMesh mesh("test/mesh");
            EXPECT_TRUE(mesh.init(item.name.c_str(), myDevice));
            EXPECT_GT(mesh.myRadius, 0.0f);
            break;
        }
        case Kind::BLENDMESH: {
            blendmesh::native::Data data;
            ASSERT_TRUE(data.read(item.name.c_str()));
            // Frame numbers up to 69 must exist: the walk cycle takes frames 0 to 39 and the run
            // cycle 20 frames from 50, which ends at 50 + 20 = 70.
            EXPECT_GE(data.myFrameCount, 70u);
            // Eight bytes per vertex are two floats, the texture coordinates. Positions and
            // normals are stored per frame instead.
            EXPECT_EQ(data.myStride, 8u);
            break;
        }
        case Kind::FONT: {
            dxut::FontMetrics metrics;
            core::Vec2i size;
            EXPECT_TRUE(metrics.init(item.name.c_str(), &size));
            break;
        }
        case Kind::MATERIALS: {
            // The materials form a linked list, which can be walked from head() once this has
            // loaded them.
            zolde::world::Material::loadAll();
            EXPECT_NE(zolde::world::Material::find("default"), nullptr);
            for (const zolde::world::Material* m = zolde::world::Material::head(); m; m = m->next()) {
                const char* albedo = m->get("myAlbedo");
                // A property that a material lacks comes back as null, so each one is tested
                // before use. Albedos with "nodraw" in their name are left out of the walk.
                if (albedo && !std::strstr(albedo, "nodraw")) {
                    items.push_back({albedo, Kind::TEXTURE});
                }
                if (const char* local = m->get("myLocal")) {
                    items.push_back({local, Kind::TEXTURE});
                }
                if (const char* emit = m->get("myEmit")) {
                    // Queued twice on purpose: once for the texture loader and once for the 24-bit
                    // TGA reader.
                    items.push_back({emit, Kind::TEXTURE});
                    items.push_back({emit, Kind::EMIT});
                }
            }
            break;
        }
        case Kind::LIBRARY: {
            zolde::world::World world(nullptr, nullptr);
            world.load(item.name.c_str());
            EXPECT_FALSE(world.myBrushes.empty());
            // Entity brushes name the models the level places.
            for (const auto& brush : world.myBrushes) {
                const std::string func = brush.second->myFunc.text();
                // Every other function name is taken to be a model. A level that names one the
                // table does not have therefore fails in the MODEL case, under that name.
                if (func != "func_world" && func != "func_target") {
                    items.push_back({func, Kind::MODEL});
                }
            }
            break;
        }
        case Kind::MODEL: {
            // The lookup is by table name and goes through the same pools for all items, so a
            // texture or model may already be there from an earlier one.
            dwek::vc::ModelPool::Model* model = models.find(item.name.c_str(), textures, myDevice);
            ASSERT_NE(model, nullptr);
            EXPECT_FALSE(model->myAlbedos.empty());
            for (const core::String& albedo : model->myAlbedos) {
                EXPECT_NE(textures.find(albedo.text(), myDevice), nullptr) << albedo.text();
            }
            break;
        }
        }
    }
    // The pools are emptied while the device that their contents were made on is still alive; the
    // fixture releases it afterwards.
    models.clear();
    textures.clear();
    // Checked once after the loop, so that it covers the lookups of all items, including those
    // that were added on the way.
    EXPECT_TRUE(fs::locImpl->myMissing.empty());
}

// Both tables load, name every model and part, and every line is one the
// grammar reads as meant: a value line whose first keyword is its kind, a
// block opening free of keywords, or a lone brace.
TEST_F(MountedArchive, TheModelTablesFindEveryModelAndPartByNameAndAvoidTheGrammarTraps) {
    // The order counts. The search below takes the first word of this table that occurs anywhere
    // in the line, even inside another word, and not the leftmost one. "uint" must stand before
    // "int": otherwise a line starting with "uint" would match "int" at position 1 and be reported
    // as wrong.
    const char* const KEYWORDS[] = {"bool", "float", "string", "asset", "tag", "uchar", "uint", "int"};
    for (const char* file : {"models/models.pcp", "models/j_sentry.pcp"}) {
        SCOPED_TRACE(file);
        const std::string text = readEntry(file);
        ASSERT_FALSE(text.empty());
        // This also guarantees that the loop below finds an end for every line, and that after the
        // last one the position lands exactly on the size of the text.
        ASSERT_EQ(text.compare(text.size() - 2, 2, "\r\n"), 0) << "the last line ends with CR LF";
        std::size_t at = 0;
        while (at < text.size()) {
            const std::size_t end = text.find("\r\n", at);
            ASSERT_NE(end, std::string::npos);
            const std::string line = text.substr(at, end - at);
            // Steps over both characters of the line end, to the first character of the next line.
            at = end + 2;
            SCOPED_TRACE(line);
            EXPECT_FALSE(line.empty() || line[0] == ' ' || line.find('\t') != std::string::npos ||
                         line.find('\n') != std::string::npos);
            if (line == "{" || line == "}") {
                continue;
            }
            // Lone braces were dealt with above, so a closing brace here would share its line with
            // something else.
            EXPECT_EQ(line.find('}'), std::string::npos);
            std::size_t first = std::string::npos;
            const char* kind = nullptr;
            for (const char* k : KEYWORDS) {
                // A plain substring search, which is what exposes the traps. The line "int
                // tagCount 3" matches "tag" at position 4 before "int" is tried, and so fails the
                // check for position 0.
                if (line.find(k) != std::string::npos) {
                    first = line.find(k);
                    kind = k;
                    break;
                }
            }
            if (!kind) {
                EXPECT_EQ(line.back(), '{') << "a block opening";
                continue;
            }
            EXPECT_EQ(first, 0u) << "the kind must be the line's first keyword and first word";
            // Includes the space after the keyword, so that a longer word which merely starts with
            // the keyword does not pass.
            EXPECT_EQ(line.compare(0, std::strlen(kind) + 1, std::string(kind) + " "), 0);
            EXPECT_EQ(line.find("  "), std::string::npos);
        }
    }

    pcp::Block table;
    ASSERT_TRUE(table.load("models/models.pcp"));
    std::vector<std::string> wanted = {"bolter", "helmet", "helmetfx", "breach"};
    // The prop names come from the generator itself, so a new prop is checked here without being
    // added to this list.
    for (const std::string& prop : modelgen::propNames()) {
        wanted.push_back(prop);
    }
    dwek::vc::TexturePool textures;
    dwek::vc::ModelPool models;
    ASSERT_TRUE(models.myBlock.load(dwek::vc::ModelPool::SOURCE));
    std::set<std::string> names;
    for (const pcp::Block* entry : table.myChildren) {
        // insert reports false when the name is already in the set, which is how a second entry of
        // the same name shows up.
        EXPECT_TRUE(names.insert(entry->getName().text()).second) << "one entry per name: " << entry->getName().text();
    }
    for (const std::string& name : wanted) {
        SCOPED_TRACE(name);
        EXPECT_EQ(names.count(name), 1u);
        const dwek::vc::ModelPool::Model* model = models.find(name.c_str(), textures, myDevice);
        ASSERT_NE(model, nullptr);
        // The four fixed names need just one albedo; all the names that came from the generator
        // need two or more.
        const bool prop = name != "bolter" && name != "helmet" && name != "helmetfx" && name != "breach";
        EXPECT_GE(model->myAlbedos.size(), prop ? 2u : 1u) << "props pick a skin from the level's seed";
    }
    models.clear();
    textures.clear();

    pcp::Block sentryFile;
    ASSERT_TRUE(sentryFile.load("models/j_sentry.pcp"));
    dwek::vc::SentryModel sentry("test/mySentry");
    ASSERT_TRUE(sentry.onCreateDevice(myDevice));
    ASSERT_TRUE(sentry._loadPart("test", sentryFile, myDevice));
    ASSERT_EQ(sentry.myParts.size(), 4u) << "base, yaw joint, pitch joint and barrel";
    // The parts in the order that gives them their roles.
    std::vector<std::string> meshes;
    // Visits a block before its children, so the list follows the nesting from the base outwards.
    // The index in that order is a part's role: 0 base, 1 yaw joint, 2 pitch joint, 3 barrel. The
    // muzzle test relies on it when it reads worlds[2] and worlds[3].
    std::function<void(const pcp::Block&)> walk = [&](const pcp::Block& b) {
        const auto mesh = b.myStrings.find(core::String("mesh"));
        if (mesh != b.myStrings.end() && !mesh->second.isEmpty()) {
            meshes.push_back(mesh->second.text());
        }
        for (const pcp::Block* child : b.myChildren) {
            walk(*child);
        }
    };
    walk(sentryFile);
    const std::vector<std::string> roles = {"models/sentry_base.mesh", "models/sentry_yaw.mesh",
                                            "models/sentry_pitch.mesh", "models/sentry_barrel.mesh"};
    EXPECT_EQ(meshes, roles);
}

// The posed model's barrel tip is the simulation's muzzle for any aim, and the
// parts hang below the ceiling.
TEST_F(MountedArchive, TheSentryModelFiresFromTheSimulationsMuzzle) {
    pcp::Block file;
    ASSERT_TRUE(file.load("models/j_sentry.pcp"));
    dwek::vc::SentryModel sentry("test/mySentry");
    ASSERT_TRUE(sentry._loadPart("test", file, myDevice));
    ASSERT_EQ(sentry.myParts.size(), 4u);
    // The barrel reaches exactly to the muzzle point of its frame.
    float tip = -FLT_MAX;
    // If the mesh could not be read the loop does nothing, and tip stays at -FLT_MAX and fails the
    // comparison.
    for (const core::Vec3f& p : meshPositions("models/sentry_barrel.mesh")) {
        tip = std::max(tip, p.z);
    }
    // The barrel points along +z in its own frame. The same length is used below as the muzzle's
    // z, so the two numbers must change together.
    EXPECT_NEAR(tip, 1.863289f, 1e-4f);
    struct Aim {
        float pitch, yaw;
    };
    const std::uint32_t cell = 5 + 33 * 7;
    const core::Vec3f centre = dwek::model::cellCenter(cell);
    // At zero aim a swapped or mirrored angle would go unnoticed. The other aims have unequal
    // pitch and yaw, and cover both signs of each.
    for (const Aim aim : {Aim{0.0f, 0.0f}, Aim{0.5f, 1.2f}, Aim{-0.3f, -2.5f}, Aim{1.2f, 3.0f}}) {
        SCOPED_TRACE(std::to_string(aim.pitch) + ", " + std::to_string(aim.yaw));
        dwek::model::Sentry gun(cell);
        gun.myPitch = aim.pitch;
        gun.myYaw = aim.yaw;
        core::PitchYaw angles;
        angles.pitch = aim.pitch;
        angles.yaw = aim.yaw;
        std::vector<D3DXMATRIX> worlds;
        // The callback collects one world matrix per part, in the order they are drawn. The
        // model's origin is put at height 16 over the middle of the cell.
        sentry.render(0.0f, {centre.x, 16.0f, centre.z}, angles, 1.0f,
                      [&](const D3DXMATRIX& world, const dwek::vc::BatchModel&) { worlds.push_back(world); });
        ASSERT_EQ(worlds.size(), 4u);
        // The barrel's frame takes its muzzle point to the shot's start.
        const D3DXMATRIX& m = worlds[3];
        const float z = 1.863289f;
        const core::Vec3f muzzle = gun.muzzlePosition();
        // Direct3D multiplies row vectors, so the point (0, 0, z, 1) becomes z times the third row
        // plus the fourth. The first two rows drop out because the muzzle lies on the barrel's own
        // axis.
        EXPECT_NEAR(z * m._31 + m._41, muzzle.x, 1e-3f);
        EXPECT_NEAR(z * m._32 + m._42, muzzle.y, 1e-3f);
        EXPECT_NEAR(z * m._33 + m._43, muzzle.z, 1e-3f);
        // The pitch joint sits where the simulation turns the gun.
        const core::Vec3f pivot = gun.jointPosition(2);
        // The fourth row is where the part's own origin ends up, and for the pitch joint that is
        // the point it turns about.
        EXPECT_NEAR(worlds[2]._41, pivot.x, 1e-3f);
        EXPECT_NEAR(worlds[2]._42, pivot.y, 1e-3f);
        EXPECT_NEAR(worlds[2]._43, pivot.z, 1e-3f);
    }
    // Hanging from the ceiling: the base reaches up to it and no higher.
    float top = -FLT_MAX;
    for (const core::Vec3f& p : meshPositions("models/sentry_base.mesh")) {
        top = std::max(top, p.y);
    }
    // The base's highest vertex has y = 0 in its own frame, so nothing of it rises above the
    // height at which the model is placed.
    EXPECT_NEAR(top, 0.0f, 1e-4f);
}

// The weapon's muzzle flare, ammunition display and lamp points of the view
// model lie at the mesh: the barrel ends just short of the flare on its
// axis, and there is geometry at the display and the lamp.
TEST_F(MountedArchive, TheWeaponsPointsLieOnItsMesh) {
    std::vector<std::uint32_t> triangles;
    const std::vector<core::Vec3f> mesh = meshPositions("models/bolter.mesh", &triangles);
    ASSERT_FALSE(mesh.empty());
    float front = -FLT_MAX;
    // The foremost vertex marks the end of the barrel, as the weapon points along +z.
    for (const core::Vec3f& v : mesh) {
        front = std::max(front, v.z);
    }
    EXPECT_GT(front, 3.2f);
    EXPECT_LT(front, 3.5f) << "the flare starts beyond the muzzle";
    struct Point {
        const char* name;
        core::Vec3f at;
        float within;
    };
    // The front of the barrel, the display (tilted, so within its size), the
    // lamp's lens.
    for (const Point& p : {Point{"muzzle", {0.0f, 0.5f, front}, 0.05f}, Point{"display", {0.0f, 1.0f, 0.34f}, 0.08f},
                           Point{"lamp", {-0.58f, 0.26f, 2.8f}, 0.05f}}) {
        SCOPED_TRACE(p.name);
        const float nearest = surfaceDistance(mesh, triangles, p.at);
        EXPECT_LT(nearest, p.within);
    }
}

// Every generator run again into a fresh folder writes the files of the
// build byte for byte, and packing them gives the build's archive again.
TEST(DemoArchive, TheGeneratorsWriteTheSameArchiveAgain) {
    testsupport::TempDir dir;
    const std::string tools = std::string(DWEK_BINARY_DIR) + "/tools/";
    const std::string folder = dir.file("demo");
    std::filesystem::create_directories(folder);
    // Each entry starts with the bare tool name, up to the first space; the rest are arguments
    // that are already quoted for the shell.
    const std::string runs[] = {
        "dwek-modelgen '" + folder + "'", "dwek-texgen '" + folder + "'",
        "dwek-worldgen '" + folder + "'", "dwek-icongen '" + folder + "'",
        "dwek-beastgen '" + folder + "'", "dwek-fontgen '" + std::string(DWEK_FONT_FILE) + "' '" + folder + "'",
    };
    for (const std::string& run : runs) {
        // Splits at the first space so that the tool's full path can be quoted by itself:
        // dwek-modelgen 'folder' becomes '<tools>dwek-modelgen' 'folder'. Error output joins the
        // normal output, so a failure message shows both.
        const testsupport::CommandRun r = testsupport::runCommand("'" + tools + run.substr(0, run.find(' ')) + "'" +
                                                                  run.substr(run.find(' ')) + " 2>&1");
        ASSERT_EQ(r.status, 0) << run << "\n" << r.out;
    }
    // The build's list with every regenerated file taken from the new folder.
    const std::string built = std::string(DWEK_BINARY_DIR) + "/demo/";
    std::istringstream list(testsupport::readFile(std::string(DWEK_BINARY_DIR) + "/dwek_demo.list"));
    std::string line, again;
    int regenerated = 0;
    for (; std::getline(list, line);) {
        // A line of the list is the name in the archive, a tab, and the path of the file on disk.
        // Lines without a tab are dropped.
        const std::size_t tab = line.find('\t');
        if (tab == std::string::npos) {
            continue;
        }
        std::string path = line.substr(tab + 1);
        // Only files below the build's demo folder are candidates for replacement. Other paths,
        // and files that no generator wrote again, go into the new list unchanged.
        if (path.compare(0, built.size(), built) == 0) {
            const std::string fresh = folder + "/" + path.substr(built.size());
            if (std::filesystem::exists(fresh)) {
                // Compared inside EXPECT_TRUE so that a mismatch prints the name and not the bytes
                // of both files.
                EXPECT_TRUE(testsupport::readFile(fresh) == testsupport::readFile(path)) << line.substr(0, tab);
                path = fresh;
                ++regenerated;
            }
        }
        // Names and order stay as they were, so the new list differs from the build's in the paths
        // alone.
        again += line.substr(0, tab) + "\t" + path + "\n";
    }
    // Guards against passing for nothing: with a wrong folder or prefix no file would match and
    // the loop would compare none.
    EXPECT_GT(regenerated, 100);
    {
        // The file is closed at the end of this block, before the packer is started to read it.
        std::FILE* f = std::fopen(dir.file("again.list").c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(again.data(), 1, again.size(), f);
        std::fclose(f);
    }
    const std::string archive = testsupport::readFile(archivePath());
    ASSERT_GE(archive.size(), 12u);
    std::uint32_t stamp = 0;
    for (int i = 3; i >= 0; --i) {
        // Bytes 4 to 7 hold the stamp with the lowest byte first, so the loop starts from the
        // highest: 01 02 00 00 gives 2 * 256 + 1 = 513. Without the cast a byte of 0x80 or more
        // could be negative and would set all the higher bits.
        stamp = (stamp << 8) | static_cast<unsigned char>(archive[4 + i]);
    }
    const std::string s = std::to_string(stamp);
    // The packer is given the stamp of the build's archive for both times, so that the moment of
    // this run does not make the bytes differ.
    const testsupport::CommandRun r =
        testsupport::runCommand("'" + tools + "dwek-qafpack' -o '" + dir.file("again.qaf") + "' --time " + s +
                                " --mtime " + s + " --list '" + dir.file("again.list") + "' 2>&1");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(testsupport::readFile(dir.file("again.qaf")) == archive);
}
