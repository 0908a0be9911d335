#pragma once

#include <map>

#include "core/String.h"
#include "core/Traversable.h"

namespace zolde::world {

// Pixel size of a texture; (0, 0) when unknown.
struct TextureSize {
    int width = 0;
    int height = 0;
};

// A named set of text properties from "materials.txt" naming the textures of
// a surface. Every live material is on one class-wide list in creation order.
class Material : public core::Traversable<Material> {
public:
    Material();
    virtual ~Material();

    Material(const Material&) = delete;
    Material& operator=(const Material&) = delete;

    // Deletes every material, then reads "materials.txt".
    static void loadAll();
    static void deleteAll();
    static Material* find(const char* name);

    const char* get(const char* key) const;
    // Adds a property; a key already present keeps its first value.
    void set(const char* key, const char* value);

    std::map<core::String, core::String> myProperties;
};

// Size of a texture by asset name, probed once and then cached.
TextureSize textureSize(const char* name);

}  // namespace zolde::world
