#pragma once

#include <cstdint>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/String.h"
#include "persist/IContext.h"
#include "persist/Trie.h"

namespace persist {

// The key-value store kept in memory and in a TAB-separated text file:
//   class<TAB>name          one line per class name (the n-th has id n)
//   member<TAB>name         one line per member name
//   <class id>              then per class, its id on a line of its own,
//   <object id>(<TAB><member id><TAB><value>)*   and one line per object.
// Every line ends with CR LF. Saving a loaded file unchanged writes the same
// bytes.
class TextContext : public IContext {
public:
    // Orders names as strcmp does and lets lookups by plain text skip
    // building a String.
    struct NameLess {
        using is_transparent = void;
        bool operator()(const core::String& a, const core::String& b) const {
            return std::strcmp(a.text(), b.text()) < 0;
        }
        bool operator()(const core::String& a, const char* b) const { return std::strcmp(a.text(), b) < 0; }
        bool operator()(const char* a, const core::String& b) const { return std::strcmp(a, b.text()) < 0; }
    };
    using NameIds = std::map<core::String, std::uint32_t, NameLess>;

    struct ObjectEntry {
        Trie<core::String> myValues;  // by member id
    };

    struct ClassEntry {
        ~ClassEntry();
        Trie<ObjectEntry*> myObjects;  // by object id
        std::int64_t myLastId = -1;
        ObjectEntry* myLast = nullptr;
    };

    TextContext() = default;
    ~TextContext();
    TextContext(const TextContext&) = delete;
    TextContext& operator=(const TextContext&) = delete;

    void clear();

    // Replaces the content with the file's. False (store empty) when the file
    // cannot be read or holds a line too long to read.
    bool load(const char* path, bool useDisk, bool recordMissing);
    // True when the last load read a file but not all of it cleanly: text
    // the line reader could not hand out (a NUL byte, a last line without
    // CR LF, a line too long), or lines that do not follow the format (a
    // table line without its name, an id that is not a number). What could
    // be read was loaded as usual.
    bool damaged() const { return myDamaged; }

    // Writes the store to path through a temporary file renamed over the old
    // one. False (logged) on any error; the old file is then left as it was.
    // TABs, CRs and LFs inside values are written as blanks (names never hold
    // them: they are entered with blanks in their place).
    bool save(const char* path) const;

    // The file's bytes, as save writes them.
    std::string toText() const;

    void getAllKeys(const char* className, std::set<std::uint32_t>& ids) override;
    const char* getString(const char* className, std::uint32_t id, const char* member, const char* def) override;
    void setString(const char* className, std::uint32_t id, const char* member, const char* value) override;
    std::int32_t getInt(const char* className, std::uint32_t id, const char* member, std::int32_t def) override;
    void setInt(const char* className, std::uint32_t id, const char* member, std::int32_t value) override;
    float getFloat(const char* className, std::uint32_t id, const char* member, float def) override;
    void setFloat(const char* className, std::uint32_t id, const char* member, float value) override;
    double getDouble(const char* className, std::uint32_t id, const char* member, double def) override;
    void setDouble(const char* className, std::uint32_t id, const char* member, double value) override;
    core::Vec2i getInt2(const char* className, std::uint32_t id, const char* member, const core::Vec2i& def) override;
    void setInt2(const char* className, std::uint32_t id, const char* member, const core::Vec2i& value) override;
    core::Vec2i getInt2Alt(const char* className, std::uint32_t id, const char* member,
                           const core::Vec2i& def) override;
    void setInt2Alt(const char* className, std::uint32_t id, const char* member, const core::Vec2i& value) override;
    core::Vec2f getFloat2(const char* className, std::uint32_t id, const char* member, const core::Vec2f& def) override;
    void setFloat2(const char* className, std::uint32_t id, const char* member, const core::Vec2f& value) override;
    std::array<double, 2> getDouble2(const char* className, std::uint32_t id, const char* member,
                                     const std::array<double, 2>& def) override;
    void setDouble2(const char* className, std::uint32_t id, const char* member,
                    const std::array<double, 2>& value) override;
    std::array<std::int32_t, 3> getInt3(const char* className, std::uint32_t id, const char* member,
                                        const std::array<std::int32_t, 3>& def) override;
    void setInt3(const char* className, std::uint32_t id, const char* member,
                 const std::array<std::int32_t, 3>& value) override;
    core::Vec3f getFloat3(const char* className, std::uint32_t id, const char* member, const core::Vec3f& def) override;
    void setFloat3(const char* className, std::uint32_t id, const char* member, const core::Vec3f& value) override;
    std::array<std::int32_t, 4> getInt4(const char* className, std::uint32_t id, const char* member,
                                        const std::array<std::int32_t, 4>& def) override;
    void setInt4(const char* className, std::uint32_t id, const char* member,
                 const std::array<std::int32_t, 4>& value) override;
    core::Vec4f getFloat4(const char* className, std::uint32_t id, const char* member, const core::Vec4f& def) override;
    void setFloat4(const char* className, std::uint32_t id, const char* member, const core::Vec4f& value) override;
    bool erase(const char* className, std::uint32_t id) override;

    // Name tables: text to dense id, and id to text.
    NameIds myClassIds;
    NameIds myMemberIds;
    std::vector<core::String> myClassNames;
    std::vector<core::String> myMemberNames;

private:
    static std::uint32_t _enter(NameIds& ids, std::vector<core::String>& names, const char* name);
    ClassEntry* _findClass(std::uint32_t classId);
    ClassEntry& _makeClass(std::uint32_t classId);
    static ObjectEntry* _findObject(ClassEntry& entry, std::uint32_t id);
    static ObjectEntry& _makeObject(ClassEntry& entry, std::uint32_t id);
    // The stored value, or null; enters the member name when the class is
    // known.
    const core::String* _get(const char* className, std::uint32_t id, const char* member);
    void _set(const char* className, std::uint32_t id, const char* member, const char* text);
    // False for a line that does not follow the format (it is still read as
    // far as it goes).
    bool _parseLine(const char* line, bool& inObjects, std::uint32_t& classId);

    Trie<ClassEntry*> myClasses;
    std::int64_t myLastClassId = -1;
    ClassEntry* myLastClass = nullptr;
    bool myDamaged = false;
};

}  // namespace persist
