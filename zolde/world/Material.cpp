/*
 * Keeps the materials read from "materials.txt" and a cache of texture sizes. loadAll fills the
 * class-wide list that find searches by the "myName" property, and textureSize answers from the
 * cache before it asks the graphics toolkit. The cache is separate from the list, so reloading
 * materials leaves known sizes in place.
 */
#include "zolde/world/Material.h"

#include <cstring>

#include "core/Log.h"
#include "core/Vec2i.h"
#include "dxut/Texture.h"
#include "fs/ParseTool.h"

namespace zolde::world {

namespace {

// Texture sizes live for the whole run: an asset is probed once.
std::map<core::String, TextureSize>& locTextureSizes() {
    static std::map<core::String, TextureSize> sizes;
    return sizes;
}

}  // namespace

Material::Material() = default;

Material::~Material() {
    myProperties.clear();
}

void Material::deleteAll() {
    // Ends only because deleting a material takes it off the list, so that head() moves on.
    // Material pointers kept in sides are invalid afterwards.
    while (Material* m = core::Traversable<Material>::head())
        delete m;
}

void Material::loadAll() {
    deleteAll();
    fs::ParseTool tool;
    if (!tool.open("materials.txt", false, true))
        return;
    core::String line;
    while (tool.readLineString(line)) {
        if (std::strcmp(line.text(), "material") != 0)
            continue;
        if (!tool.readLineString(line))
            break;
        // A block is the line "material", then "{", then one property per line up to "}".
        if (std::strcmp(line.text(), "{") != 0)
            continue;
        Material* material = new Material();
        while (tool.readLineString(line)) {
            if (std::strcmp(line.text(), "}") == 0)
                break;
            const char* text = line.text();
            const char* blank = std::strchr(text, ' ');
            if (!blank)
                continue;
            // Splits at the first blank only: "myName brick wall" gives the key "myName" and the
            // value "brick wall".
            core::String key = line.left(unsigned(blank - text));
            core::String value(blank + 1);
            if (key.length() > 0 && value.length() > 0)
                material->set(key.text(), value.text());
        }
    }
}

Material* Material::find(const char* name) {
    if (!name) {
        core::logMessage("ERROR: %s(): %s", "zolde::world::Material::find", "failed to find material for nullptr");
        return nullptr;
    }
    for (Material* m = core::Traversable<Material>::head(); m; m = m->next()) {
        // A material without a "myName" property is passed over and can never be found by name.
        const char* own = m->get("myName");
        if (own && std::strcmp(own, name) == 0)
            return m;
    }
    core::logMessage("ERROR: %s(): %s", "zolde::world::Material::find",
                     core::String().format("failed to find material '%s'", name).text());
    return nullptr;
}

// The returned text belongs to the stored property, so it must not be used after the material is
// deleted.
const char* Material::get(const char* key) const {
    auto it = myProperties.find(core::String(key));
    if (it == myProperties.end())
        return nullptr;
    return it->second.text();
}

void Material::set(const char* key, const char* value) {
    myProperties.emplace(core::String(key), core::String(value));
}

TextureSize textureSize(const char* name) {
    if (!name)
        return TextureSize();
    auto& sizes = locTextureSizes();
    core::String key(name);
    auto it = sizes.find(key);
    if (it != sizes.end())
        return it->second;
    core::Vec2i size;
    // Only a successful probe is cached; a name that failed is tried again on the next call.
    if (!dxut::Texture::getImageSize(name, &size))
        return TextureSize();
    TextureSize result;
    result.width = size.x;
    result.height = size.y;
    sizes.emplace(key, result);
    return result;
}

}  // namespace zolde::world
