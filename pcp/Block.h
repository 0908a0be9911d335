#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include "core/String.h"

namespace fs {
class ParseTool;
}

namespace pcp {

// A typed property block read from a ".pcp" file: named values of seven
// kinds, tags and nested child blocks.
class Block {
public:
    // Deeper nesting than this fails the load.
    static constexpr int MAX_DEPTH = 32;

    Block() = default;
    ~Block();
    Block(const Block&) = delete;
    Block& operator=(const Block&) = delete;

    void clear();
    Block* addChild();
    void deleteChildren();

    // Reads path from the current file system (recording it when missing).
    // The first line must hold "{". False when the file cannot be read or a
    // line (in this block or any child) is malformed.
    bool load(const char* path);

    // The "name" string, the "albedo" asset, an asset by name (a shared empty
    // String when absent), a float by name (0 when absent).
    const core::String& getName() const;
    const core::String& getAlbedo() const;
    const core::String& getAsset(const char* name) const;
    float getFloat(const char* name) const;

    std::vector<Block*> myChildren;
    std::set<core::String> myTags;
    std::map<core::String, std::uint32_t> myUints;
    std::map<core::String, core::String> myStrings;
    std::map<core::String, core::String> myAssets;
    std::map<core::String, bool> myBools;
    std::map<core::String, float> myFloats;
    std::map<core::String, std::uint8_t> myUchars;
    std::map<core::String, std::int32_t> myInts;

private:
    bool _parse(fs::ParseTool& tool, int depth);
};

}  // namespace pcp
