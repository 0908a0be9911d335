/*
 * Reads a text of nested brace blocks into a tree of Block objects, each with typed tables of
 * named values and its own children. load() takes the first opening brace, then _parse() reads
 * line by line up to the closing one and calls itself for each inner block. All levels read from
 * the same ParseTool, so the position in the text is shared. A failed load() keeps what was read
 * up to the error, so its result must be checked before the getters are used.
 */
#include "pcp/Block.h"

#include <cstdlib>
#include <cstring>

#include "core/Log.h"
#include "fs/ParseTool.h"
#include "platform/os/Locale.h"

namespace pcp {

namespace {

const core::String& locEmpty() {
    // One lasting empty string, so that the getters can return a reference even for a missing
    // name.
    static const core::String empty;
    return empty;
}

const core::String& locFind(const std::map<core::String, core::String>& table, const char* name) {
    auto it = table.find(core::String(name));
    return it == table.end() ? locEmpty() : it->second;
}

enum class Kind { BOOL, FLOAT, STRING, ASSET, TAG, UCHAR, UINT, INT, NONE };

// Keywords are matched as substrings anywhere in the line, first match in
// this order wins.
struct Keyword {
    const char* text;
    Kind kind;
};
// "uint" has to stand before "int": it contains "int", and a line such as "uint count 5" would
// otherwise be read as a signed value.
constexpr Keyword KEYWORDS[] = {
    {"bool", Kind::BOOL}, {"float", Kind::FLOAT}, {"string", Kind::STRING}, {"asset", Kind::ASSET},
    {"tag", Kind::TAG},   {"uchar", Kind::UCHAR}, {"uint", Kind::UINT},     {"int", Kind::INT},
};

Kind locKind(const char* line) {
    for (const Keyword& k : KEYWORDS) {
        if (std::strstr(line, k.text) != nullptr) {
            return k.kind;
        }
    }
    return Kind::NONE;
}

}  // namespace

Block::~Block() {
    clear();
}

// The block owns its children. Deleting one runs its destructor, which clears its own children in
// turn, so the whole subtree goes and pointers got from addChild() become invalid.
void Block::deleteChildren() {
    for (Block* child : myChildren) {
        delete child;
    }
    myChildren.clear();
}

void Block::clear() {
    deleteChildren();
    myTags.clear();
    myUints.clear();
    myStrings.clear();
    myAssets.clear();
    myBools.clear();
    myFloats.clear();
    myUchars.clear();
    myInts.clear();
}

Block* Block::addChild() {
    Block* child = new Block();
    myChildren.push_back(child);
    return child;
}

bool Block::load(const char* path) {
    // The old content goes first, even if the file then cannot be opened.
    clear();
    fs::ParseTool tool;
    if (!tool.open(path, false, true)) {
        return false;
    }
    core::String line;
    // This line's brace opens the block itself, so _parse() starts inside it at depth 0.
    if (!tool.readLineString(line) || std::strchr(line.text(), '{') == nullptr) {
        return false;
    }
    if (!_parse(tool, 0)) {
        core::logMessage("ERROR: %s(): %s", "pcp::Block::load", core::String().format("%s is malformed", path).text());
        return false;
    }
    return true;
}

bool Block::_parse(fs::ParseTool& tool, int depth) {
    // Bounds the recursion, so that deeply nested input cannot use up the stack: depths 0 to
    // MAX_DEPTH - 1 are read.
    if (depth >= MAX_DEPTH) {
        core::logMessage("ERROR: %s(): %s", "pcp::Block::_parse",
                         core::String().format("blocks nested deeper than %d", MAX_DEPTH).text());
        return false;
    }
    bool inComment = false;
    core::String line;
    while (tool.readLineString(line)) {
        const char* text = line.text();
        if (inComment) {
            if (std::strstr(text, "*/") != nullptr) {
                inComment = false;
            }
            // The line with the end mark is skipped as a whole, too.
            continue;
        }
        // Tested before the keywords, so a closing brace anywhere in a line ends the block and the
        // rest of that line is not stored.
        if (std::strchr(text, '}') != nullptr) {
            return true;
        }
        Kind kind = locKind(text);
        if (kind != Kind::NONE) {
            // "float scale 1.5" is split into the name "scale" and the value "1.5"; the keyword
            // has done its work in locKind().
            core::String rest = line.afterFirstBlank();
            core::String name = rest.before(' ');
            core::String value = rest.afterFirstBlank();
            switch (kind) {
            case Kind::BOOL:
                myBools.emplace(name, std::atoi(value.text()) != 0);
                break;
            case Kind::FLOAT:
                myFloats.emplace(name, static_cast<float>(platform::parseDoubleC(value.text())));
                break;
            case Kind::STRING:
                // emplace leaves an existing entry alone: of two strings with the same name the
                // first one stays.
                myStrings.emplace(name, value);
                break;
            case Kind::ASSET:
                myAssets.emplace(name, value);
                break;
            case Kind::TAG:
                myTags.insert(name);
                break;
            case Kind::UCHAR:
                // Only the low 8 bits are kept, so 300 is stored as 44.
                myUchars.emplace(name, static_cast<std::uint8_t>(std::atoi(value.text())));
                break;
            case Kind::UINT:
                myUints.emplace(name, static_cast<std::uint32_t>(std::atoi(value.text())));
                break;
            case Kind::INT:
                myInts.emplace(name, std::atoi(value.text()));
                break;
            case Kind::NONE:
                break;
            }
            continue;
        }
        if (std::strchr(text, '{') != nullptr) {
            // A failing child fails its parent: nothing after it would be
            // read in the right block otherwise.
            if (!addChild()->_parse(tool, depth + 1)) {
                return false;
            }
            // The child has read up to its own closing brace, so the next line belongs to this
            // block again.
            continue;
        }
        if (std::strstr(text, "/*") != nullptr) {
            inComment = true;
            continue;
        }
        if (text[0] == '\0') {
            continue;
        }
        core::logMessage("ERROR: %s(): %s", "pcp::Block::_parse",
                         core::String().format("unexpected line: %s", text).text());
        return false;
    }
    // The end of the text closes every open block, unless a line was too long
    // to be read.
    return !tool.failed();
}

const core::String& Block::getName() const {
    return locFind(myStrings, "name");
}

const core::String& Block::getAlbedo() const {
    return locFind(myAssets, "albedo");
}

const core::String& Block::getAsset(const char* name) const {
    return locFind(myAssets, name);
}

float Block::getFloat(const char* name) const {
    auto it = myFloats.find(core::String(name));
    // A missing name gives 0, which the caller cannot tell from a stored 0.
    return it == myFloats.end() ? 0.0f : it->second;
}

}  // namespace pcp
