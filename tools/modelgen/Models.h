#pragma once
// The demo's models: the weapon, the helmet and its visor, the hull breach,
// the level props with their skins, and the ceiling sentry gun, with the
// model table and the sentry's part file. Same bytes on every run.

#include <string>
#include <vector>

namespace modelgen {

struct File {
    std::string name;  // archive entry name (lower case)
    std::string bytes;
};

// Every file, in a fixed order: meshes, textures (uncompressed 32-bit TGA),
// then "models/models.pcp" and "models/j_sentry.pcp".
std::vector<File> all();

// The prop models the level part libraries place, by model name.
const std::vector<std::string>& propNames();

}  // namespace modelgen
