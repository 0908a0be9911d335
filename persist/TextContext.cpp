/*
 * Keeps a key-value store in memory and reads and writes it as tab-separated text. Each value is
 * held as text under a class id, an object id and a member id, so the numeric setters go through
 * locText to _set and the getters through _get to locGet. Class and member names get their ids
 * from their position in the name lists. toText writes those lists first and in that order, so
 * that _parseLine hands out the same ids when load reads them back. The last class and object
 * found are cached as pointers, which must be reset whenever those entries are deleted.
 */
#include "persist/TextContext.h"

#include <array>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <string>
#include <type_traits>

#include "core/Log.h"
#include "fs/ParseTool.h"
#include "platform/os/Files.h"
#include "platform/os/Locale.h"

namespace persist {

namespace {

// The String behind getString results.
core::String& locStringResult() {
    static core::String result;
    return result;
}

double locAtof(const char* text) {
    return platform::parseDoubleC(text);
}

// Splits a vector value the way the store always has: a component is the
// text before the next single blank, the last one is all that remains.
template <std::size_t N>
std::array<std::string, N> locSplit(const char* text) {
    // For two components "3 4 5" gives "3" and "4 5", and atoi then reads the second as 4. For
    // three components "3" gives "3" and two empty texts, since rest is emptied once no blank is
    // left.
    std::array<std::string, N> parts;
    std::string rest = text;
    for (std::size_t i = 0; i < N; ++i) {
        if (i + 1 == N) {
            parts[i] = rest;
            break;
        }
        std::size_t blank = rest.find(' ');
        if (blank == std::string::npos) {
            parts[i] = rest;
            rest.clear();
        } else {
            parts[i] = rest.substr(0, blank);
            rest = rest.substr(blank + 1);
        }
    }
    return parts;
}

// One component, parsed as the store always has: integers with atoi, floating
// point with atof (narrowed for a float).
template <typename T>
T locParse(const char* text) {
    if constexpr (std::is_integral_v<T>) {
        return static_cast<T>(std::atoi(text));
    } else {
        return static_cast<T>(locAtof(text));
    }
}

// A single value is parsed from the whole text, with no split and no string copies. A vector is
// split first, and each part is parsed on its own.
template <typename T, std::size_t N>
std::array<T, N> locParseAll(const char* text) {
    if constexpr (N == 1) {
        return {locParse<T>(text)};
    } else {
        const std::array<std::string, N> parts = locSplit<N>(text);
        std::array<T, N> v{};
        for (std::size_t i = 0; i < N; ++i) {
            v[i] = locParse<T>(parts[i].c_str());
        }
        return v;
    }
}

// Components joined by single blanks, each "%d" or "%f" ("%lf" prints the
// same for a double).
template <typename T, std::size_t N>
std::string locFormatAll(const std::array<T, N>& v) {
    std::string out;
    // Large enough for any double in "%f": the longest has a sign, 309 digits, a point and 6
    // decimals, 317 characters in all.
    char buf[512];
    for (std::size_t i = 0; i < N; ++i) {
        if (i > 0) {
            out.push_back(' ');
        }
        if constexpr (std::is_integral_v<T>) {
            platform::formatC(buf, sizeof(buf), "%d", static_cast<int>(v[i]));
        } else {
            // Six decimals are all that is stored, so 0.1234567 becomes "0.123457" and 0.0000001
            // becomes "0.000000". A number can therefore come back slightly different from what
            // was set.
            platform::formatC(buf, sizeof(buf), "%f", static_cast<double>(v[i]));
        }
        out.append(buf);
    }
    return out;
}

// A value type's components: their type, their count, and the conversions
// to and from an array of them. A vector read back keeps the default's
// other members.
template <typename V>
struct Components {
    static_assert(std::is_arithmetic_v<V>, "a value type without its components");
    using Item = V;
    static constexpr std::size_t COUNT = 1;
    static std::array<V, 1> split(const V& v) { return {v}; }
    static V join(const std::array<V, 1>& a, const V&) { return a[0]; }
};

template <typename T, std::size_t N>
struct Components<std::array<T, N>> {
    using Item = T;
    static constexpr std::size_t COUNT = N;
    static std::array<T, N> split(const std::array<T, N>& v) { return v; }
    static std::array<T, N> join(const std::array<T, N>& a, const std::array<T, N>&) { return a; }
};

// Builds the conversions from a list of member pointers, so a new vector type needs only one
// Components line. The order of FIELDS is the order of the components in the stored text, and
// changing it would swap values in existing files.
template <typename V, typename T, T V::*... FIELDS>
struct Fields {
    using Item = T;
    static constexpr std::size_t COUNT = sizeof...(FIELDS);
    static std::array<T, COUNT> split(const V& v) { return {(v.*FIELDS)...}; }
    // Takes the default by value and overwrites only the listed members. The fold over the comma
    // operator runs left to right, so a[0] goes to the first field, a[1] to the second and so on.
    static V join(const std::array<T, COUNT>& a, V out) {
        std::size_t i = 0;
        ((out.*FIELDS = a[i++]), ...);
        return out;
    }
};

template <>
struct Components<core::Vec2i> : Fields<core::Vec2i, std::int32_t, &core::Vec2i::x, &core::Vec2i::y> {};
template <>
struct Components<core::Vec2f> : Fields<core::Vec2f, float, &core::Vec2f::x, &core::Vec2f::y> {};
template <>
struct Components<core::Vec3f> : Fields<core::Vec3f, float, &core::Vec3f::x, &core::Vec3f::y, &core::Vec3f::z> {};
template <>
struct Components<core::Vec4f>
    : Fields<core::Vec4f, float, &core::Vec4f::x, &core::Vec4f::y, &core::Vec4f::z, &core::Vec4f::w> {};

// The stored value parsed, or the default when there is none.
template <typename V>
V locGet(const core::String* value, const V& def) {
    using C = Components<V>;
    // The default stands in only for a member that is not stored at all. A stored text that is too
    // short or not numeric is still parsed, and its result is returned.
    if (value == nullptr) {
        return def;
    }
    return C::join(locParseAll<typename C::Item, C::COUNT>(value->text()), def);
}

// Turns a value into its stored text: a Vec2i of 3 and -4 becomes "3 -4", a float of 0.5 becomes
// "0.500000".
template <typename V>
std::string locText(const V& value) {
    return locFormatAll(Components<V>::split(value));
}

// to_chars writes no terminator, so the end it returns bounds the append. The longest long long
// takes 20 characters, which fit the buffer, so its error code needs no check.
void appendInt(std::string& out, long long v) {
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof(buf), v);
    out.append(buf, r.ptr);
}

// Appends text with TAB, CR and LF turned into blanks; counts the changes.
void appendClean(std::string& out, const char* text, std::uint32_t& cleaned) {
    // Unchanged stretches are appended whole, from start up to the character that has to go. Each
    // replaced character gives one blank, so a CR LF pair becomes two and counts twice. The
    // counter is added to, not reset, which lets one total run over many calls.
    const char* start = text;
    for (const char* p = text;; ++p) {
        char c = *p;
        if (c == '\0' || c == '\t' || c == '\r' || c == '\n') {
            out.append(start, p);
            if (c == '\0') {
                return;
            }
            out.push_back(' ');
            ++cleaned;
            start = p + 1;
        }
    }
}

// strtok-style token over TABs: leading TABs skipped, one TAB after the token
// consumed.
bool locToken(const char*& p, const char*& begin, const char*& end) {
    // Skipping a run of TABs means an empty field is never returned as a token. A caller for whom
    // an empty field matters has to look at *p before it calls again.
    while (*p == '\t') {
        ++p;
    }
    if (*p == '\0') {
        return false;
    }
    begin = p;
    while (*p != '\0' && *p != '\t') {
        ++p;
    }
    end = p;
    if (*p == '\t') {
        ++p;
    }
    return true;
}

// An id as the store writes it: an optional minus and decimal digits.
bool locIsNumber(const char* begin, const char* end) {
    // The minus is needed because ids are written as signed 32-bit numbers: id 4294967295 is
    // stored as -1 and cast back after reading.
    if (begin != end && *begin == '-') {
        ++begin;
    }
    if (begin == end) {
        return false;
    }
    for (; begin != end; ++begin) {
        if (*begin < '0' || *begin > '9') {
            return false;
        }
    }
    return true;
}

// The token is a slice of a longer line, so it is copied to give atoi a terminated text. Up to 31
// characters fit the local buffer with their terminator; longer ones take a temporary string.
int locAtoi(const char* begin, const char* end) {
    char buf[32];
    std::size_t n = static_cast<std::size_t>(end - begin);
    if (n >= sizeof(buf)) {
        std::string s(begin, end);
        return std::atoi(s.c_str());
    }
    std::memcpy(buf, begin, n);
    buf[n] = '\0';
    return std::atoi(buf);
}

}  // namespace

// The container holds plain pointers that this entry owns, so they are deleted through the
// callback passed to clear.
TextContext::ClassEntry::~ClassEntry() {
    myObjects.clear([](ObjectEntry*& o) { delete o; });
}

TextContext::~TextContext() {
    clear();
}

// Drops all data and names, and so all ids: the next name entered gets id 0 again. myDamaged is
// left as it is, which lets load clear a failed read and still report the damage.
void TextContext::clear() {
    myClasses.clear([](ClassEntry*& c) { delete c; });
    myClassIds.clear();
    myMemberIds.clear();
    myClassNames.clear();
    myMemberNames.clear();
    // The cached pointer refers to an entry that was just deleted. The value -1 equals no unsigned
    // 32-bit id once both are compared as 64-bit numbers.
    myLastClassId = -1;
    myLastClass = nullptr;
}

// Returns the id of a name, adding the name when it is new. A null name counts as the empty one.
std::uint32_t TextContext::_enter(NameIds& ids, std::vector<core::String>& names, const char* name) {
    if (name == nullptr) {
        name = "";
    }
    // A name cannot hold the file's separators: they become blanks here, so
    // that two names never meet only once the file is written.
    std::string cleanName;
    if (std::strpbrk(name, "\t\r\n") != nullptr) {
        std::uint32_t cleaned = 0;
        appendClean(cleanName, name, cleaned);
        core::logMessage(
            "%s(): %s", "persist::TextContext::_enter",
            core::String().format("name %s holds a TAB, CR or LF; kept with blanks", cleanName.c_str()).text());
        // cleanName is declared outside this block because name points into it until the key has
        // been built.
        name = cleanName.c_str();
    }
    auto it = ids.find(name);
    if (it != ids.end()) {
        return it->second;
    }
    core::String key(name);
    // The id is the index the name is about to get in names. Names must only ever be appended,
    // since stored values refer to them by this number.
    std::uint32_t id = static_cast<std::uint32_t>(names.size());
    ids.emplace(key, id);
    names.push_back(key);
    return id;
}

TextContext::ClassEntry* TextContext::_findClass(std::uint32_t classId) {
    // Calls for the same class in a row skip the search. The comparison is made in 64 bits, so the
    // empty cache (-1) cannot be taken for id 4294967295.
    if (myLastClassId == static_cast<std::int64_t>(classId)) {
        return myLastClass;
    }
    ClassEntry** found = myClasses.find(classId);
    if (found == nullptr) {
        return nullptr;
    }
    myLastClassId = classId;
    myLastClass = *found;
    return myLastClass;
}

// Finds the class or creates it, and leaves it in the cache, so that a series of writes to one
// class searches only once.
TextContext::ClassEntry& TextContext::_makeClass(std::uint32_t classId) {
    if (ClassEntry* found = _findClass(classId)) {
        return *found;
    }
    ClassEntry* entry = myClasses.insert(classId, new ClassEntry());
    myLastClassId = classId;
    myLastClass = entry;
    return *entry;
}

// Works like _findClass, with a cache kept in each class entry, because object ids are unique only
// within their class. A failed search leaves the cache as it was.
TextContext::ObjectEntry* TextContext::_findObject(ClassEntry& entry, std::uint32_t id) {
    if (entry.myLastId == static_cast<std::int64_t>(id)) {
        return entry.myLast;
    }
    ObjectEntry** found = entry.myObjects.find(id);
    if (found == nullptr) {
        return nullptr;
    }
    entry.myLastId = id;
    entry.myLast = *found;
    return entry.myLast;
}

// The caller must give a new object at least one value. toText would write an object without
// values as a lone id, and _parseLine reads a lone id as a class id.
TextContext::ObjectEntry& TextContext::_makeObject(ClassEntry& entry, std::uint32_t id) {
    if (ObjectEntry* found = _findObject(entry, id)) {
        return *found;
    }
    ObjectEntry* object = entry.myObjects.insert(id, new ObjectEntry());
    entry.myLastId = id;
    entry.myLast = object;
    return *object;
}

// Returns a pointer to the stored text itself, or null when the class, object or member has none.
// The pointer must not be kept past a change to the store.
const core::String* TextContext::_get(const char* className, std::uint32_t id, const char* member) {
    auto cls = myClassIds.find(className != nullptr ? className : "");
    if (cls == myClassIds.end()) {
        return nullptr;
    }
    // The member name is entered even though this is a read. Asking an object of a known class for
    // a new member thus adds a "member" line to the next toText, while an unknown class name has
    // already returned above and adds nothing.
    std::uint32_t memberId = _enter(myMemberIds, myMemberNames, member);
    ClassEntry* entry = _findClass(cls->second);
    if (entry == nullptr) {
        return nullptr;
    }
    ObjectEntry* object = _findObject(*entry, id);
    if (object == nullptr) {
        return nullptr;
    }
    return object->myValues.find(memberId);
}

// Enters both names, creates the class and object when needed, then replaces or inserts the value.
// text must not be null; setString turns null into an empty text before it calls.
void TextContext::_set(const char* className, std::uint32_t id, const char* member, const char* text) {
    std::uint32_t classId = _enter(myClassIds, myClassNames, className);
    std::uint32_t memberId = _enter(myMemberIds, myMemberNames, member);
    ObjectEntry& object = _makeObject(_makeClass(classId), id);
    if (core::String* value = object.myValues.find(memberId)) {
        value->assign(text);
    } else {
        object.myValues.insert(memberId, core::String(text));
    }
}

// An unknown class leaves ids empty and is not added to the names. The visiting order does not
// matter, as the set sorts the ids.
void TextContext::getAllKeys(const char* className, std::set<std::uint32_t>& ids) {
    ids.clear();
    auto cls = myClassIds.find(className != nullptr ? className : "");
    if (cls != myClassIds.end()) {
        if (ClassEntry* entry = _findClass(cls->second)) {
            entry->myObjects.preOrder([&](std::uint32_t key, ObjectEntry*&) { ids.insert(key); });
        }
    }
    core::logMessage("%s(): %s", "persist::TextContext::getAllKeys",
                     core::String()
                         .format("found %u instances of class %s", static_cast<unsigned>(ids.size()),
                                 className != nullptr ? className : "")
                         .text());
}

// The class entry and all names stay, even when the last object goes. Ids already handed out
// therefore keep their meaning.
bool TextContext::erase(const char* className, std::uint32_t id) {
    auto cls = myClassIds.find(className != nullptr ? className : "");
    if (cls == myClassIds.end()) {
        return false;
    }
    ClassEntry* entry = _findClass(cls->second);
    if (entry == nullptr) {
        return false;
    }
    if (!entry->myObjects.erase(id, [](ObjectEntry*& o) {
            delete o;
            o = nullptr;
        })) {
        return false;
    }
    // The cache may point to the object just deleted. Without this reset the next _findObject for
    // that id would return freed memory.
    entry->myLastId = -1;
    entry->myLast = nullptr;
    return true;
}

const char* TextContext::getString(const char* className, std::uint32_t id, const char* member, const char* def) {
    const core::String* value = _get(className, id, member);
    if (value == nullptr) {
        return def;
    }
    // Copied out so that the text outlives a later set or erase of this member. The copy is shared
    // by all contexts, so a caller that needs two texts at once must copy the first.
    locStringResult() = *value;
    return locStringResult().text();
}

void TextContext::setString(const char* className, std::uint32_t id, const char* member, const char* value) {
    _set(className, id, member, value != nullptr ? value : "");
}

std::int32_t TextContext::getInt(const char* className, std::uint32_t id, const char* member, std::int32_t def) {
    return locGet(_get(className, id, member), def);
}

// No type is stored with a value: 5 is kept as "5", and getString or getFloat can read the same
// member.
void TextContext::setInt(const char* className, std::uint32_t id, const char* member, std::int32_t value) {
    _set(className, id, member, locText(value).c_str());
}

float TextContext::getFloat(const char* className, std::uint32_t id, const char* member, float def) {
    return locGet(_get(className, id, member), def);
}

void TextContext::setFloat(const char* className, std::uint32_t id, const char* member, float value) {
    _set(className, id, member, locText(value).c_str());
}

double TextContext::getDouble(const char* className, std::uint32_t id, const char* member, double def) {
    return locGet(_get(className, id, member), def);
}

// Stored with the same six decimals as a float, so the extra precision of a double reaches the
// file only in the digits before the point and the first six after it.
void TextContext::setDouble(const char* className, std::uint32_t id, const char* member, double value) {
    _set(className, id, member, locText(value).c_str());
}

core::Vec2i TextContext::getInt2(const char* className, std::uint32_t id, const char* member, const core::Vec2i& def) {
    return locGet(_get(className, id, member), def);
}

void TextContext::setInt2(const char* className, std::uint32_t id, const char* member, const core::Vec2i& value) {
    _set(className, id, member, locText(value).c_str());
}

// Reads the same stored text as getInt2, so a value set through either pair can be read through
// the other.
core::Vec2i TextContext::getInt2Alt(const char* className, std::uint32_t id, const char* member,
                                    const core::Vec2i& def) {
    return getInt2(className, id, member, def);
}

void TextContext::setInt2Alt(const char* className, std::uint32_t id, const char* member, const core::Vec2i& value) {
    setInt2(className, id, member, value);
}

core::Vec2f TextContext::getFloat2(const char* className, std::uint32_t id, const char* member,
                                   const core::Vec2f& def) {
    return locGet(_get(className, id, member), def);
}

void TextContext::setFloat2(const char* className, std::uint32_t id, const char* member, const core::Vec2f& value) {
    _set(className, id, member, locText(value).c_str());
}

std::array<double, 2> TextContext::getDouble2(const char* className, std::uint32_t id, const char* member,
                                              const std::array<double, 2>& def) {
    return locGet(_get(className, id, member), def);
}

void TextContext::setDouble2(const char* className, std::uint32_t id, const char* member,
                             const std::array<double, 2>& value) {
    _set(className, id, member, locText(value).c_str());
}

// A stored "7 8" comes back as 7, 8, 0: the missing third component is parsed from an empty text
// and is not taken from def.
std::array<std::int32_t, 3> TextContext::getInt3(const char* className, std::uint32_t id, const char* member,
                                                 const std::array<std::int32_t, 3>& def) {
    return locGet(_get(className, id, member), def);
}

void TextContext::setInt3(const char* className, std::uint32_t id, const char* member,
                          const std::array<std::int32_t, 3>& value) {
    _set(className, id, member, locText(value).c_str());
}

core::Vec3f TextContext::getFloat3(const char* className, std::uint32_t id, const char* member,
                                   const core::Vec3f& def) {
    return locGet(_get(className, id, member), def);
}

void TextContext::setFloat3(const char* className, std::uint32_t id, const char* member, const core::Vec3f& value) {
    _set(className, id, member, locText(value).c_str());
}

std::array<std::int32_t, 4> TextContext::getInt4(const char* className, std::uint32_t id, const char* member,
                                                 const std::array<std::int32_t, 4>& def) {
    return locGet(_get(className, id, member), def);
}

void TextContext::setInt4(const char* className, std::uint32_t id, const char* member,
                          const std::array<std::int32_t, 4>& value) {
    _set(className, id, member, locText(value).c_str());
}

core::Vec4f TextContext::getFloat4(const char* className, std::uint32_t id, const char* member,
                                   const core::Vec4f& def) {
    return locGet(_get(className, id, member), def);
}

void TextContext::setFloat4(const char* className, std::uint32_t id, const char* member, const core::Vec4f& value) {
    _set(className, id, member, locText(value).c_str());
}

// Reads one line into the store and returns whether it follows the format. The header comes first,
// with "class" and "member" lines; after it come lone class ids, each followed by the object lines
// of that class. inObjects and classId carry this position from line to line, so the caller must
// pass the same two variables for the whole file. A false result does not mean that the line was
// dropped: what could be read from it is kept.
bool TextContext::_parseLine(const char* line, bool& inObjects, std::uint32_t& classId) {
    const char* p = line;
    const char* begin = nullptr;
    const char* end = nullptr;
    if (!locToken(p, begin, end)) {
        return true;  // empty line
    }
    std::size_t n = static_cast<std::size_t>(end - begin);
    if (!inObjects) {
        const bool isClass = n == 5 && std::memcmp(begin, "class", 5) == 0;
        const bool isMember = n == 6 && std::memcmp(begin, "member", 6) == 0;
        if (isClass || isMember) {
            const char* nameBegin = nullptr;
            const char* nameEnd = nullptr;
            std::string name;
            const bool named = locToken(p, nameBegin, nameEnd);
            if (named) {
                name.assign(nameBegin, nameEnd);
            }
            // A line without a name still enters the empty name, so it takes its place in the
            // numbering, but it is reported as malformed.
            if (isClass) {
                _enter(myClassIds, myClassNames, name.c_str());
            } else {
                _enter(myMemberIds, myMemberNames, name.c_str());
            }
            return named;
        }
        // The first line that is neither "class" nor "member" ends the header for good and must
        // itself be a class id. Later lines are no longer checked for those two words.
        inObjects = true;
        classId = static_cast<std::uint32_t>(locAtoi(begin, end));
        return locIsNumber(begin, end) && *p == '\0';
    }
    // p is already past the first TAB. In an object line such as 12 TAB 3 TAB abc another TAB
    // follows the member id, while a class line holds just its number.
    if (std::strchr(p, '\t') == nullptr) {
        classId = static_cast<std::uint32_t>(locAtoi(begin, end));
        return locIsNumber(begin, end) && *p == '\0';
    }
    // A bad id only clears this flag; the loop goes on, so the readable rest of the line is still
    // stored.
    bool wellFormed = locIsNumber(begin, end);
    const std::uint32_t objectId = static_cast<std::uint32_t>(locAtoi(begin, end));
    ObjectEntry* object = nullptr;
    std::string value;
    while (locToken(p, begin, end)) {
        wellFormed = wellFormed && locIsNumber(begin, end);
        const std::uint32_t memberId = static_cast<std::uint32_t>(locAtoi(begin, end));
        value.clear();
        // The TAB after the member id is already consumed, so another TAB here means an empty
        // value. Calling locToken would skip it and take the next member id for the value.
        if (*p != '\t') {
            const char* valueBegin = nullptr;
            const char* valueEnd = nullptr;
            if (locToken(p, valueBegin, valueEnd)) {
                value.assign(valueBegin, valueEnd);
            }
        }
        // Created only once a member id has been found, so a line with an object id and nothing
        // but TABs leaves no empty object behind.
        if (object == nullptr) {
            object = &_makeObject(_makeClass(classId), objectId);
        }
        // The first value wins when a member is repeated, on one line or on a second line for the
        // same object. This differs from _set, which replaces.
        if (object->myValues.find(memberId) == nullptr) {
            object->myValues.insert(memberId, core::String(value.c_str()));
        }
    }
    return wellFormed;
}

// Replaces the whole content, and the old content is gone even when the file cannot be opened.
// Malformed lines alone do not fail the load: they are counted, logged and noted in myDamaged, and
// the result is still true.
bool TextContext::load(const char* path, bool useDisk, bool recordMissing) {
    clear();
    myDamaged = false;
    fs::ParseTool tool;
    if (!tool.open(path, useDisk, recordMissing)) {
        return false;
    }
    // One static buffer serves every load in the process, so two loads must not run at the same
    // time.
    static char locLine[fs::ParseTool::LINE_SIZE];
    bool inObjects = false;
    std::uint32_t classId = 0;
    std::uint32_t malformed = 0;
    while (tool.readLine(locLine)) {
        malformed += _parseLine(locLine, inObjects, classId) ? 0u : 1u;
    }
    if (malformed != 0) {
        core::logMessage("ERROR: %s(): %s", "persist::TextContext::load",
                         core::String().format("%s: %u lines do not follow the format", path, malformed).text());
    }
    // Set before the check for failure, because that path empties the store and returns, and the
    // caller may still ask about damage afterwards.
    myDamaged = malformed != 0 || tool.damaged();
    if (tool.failed()) {
        core::logMessage("ERROR: %s(): %s", "persist::TextContext::load",
                         core::String().format("%s could not be read whole; nothing loaded", path).text());
        clear();
        return false;
    }
    return true;
}

// Writes the header names, then for each class its id and one line per object, with member ids and
// values in turn. Object 12 with member 3 set to abc gives 12 TAB 3 TAB abc. The names must come
// first and in list order, because the ids below are positions in those lists.
std::string TextContext::toText() const {
    std::string out;
    std::uint32_t cleaned = 0;
    for (const core::String& name : myClassNames) {
        out.append("class\t");
        appendClean(out, name.text(), cleaned);
        out.append("\r\n");
    }
    for (const core::String& name : myMemberNames) {
        out.append("member\t");
        appendClean(out, name.text(), cleaned);
        out.append("\r\n");
    }
    myClasses.preOrder([&](std::uint32_t classId, ClassEntry* const& entry) {
        // Cast to signed to match locAtoi, which reads ids back as int.
        appendInt(out, static_cast<std::int32_t>(classId));
        out.append("\r\n");
        entry->myObjects.preOrder([&](std::uint32_t objectId, ObjectEntry* const& object) {
            appendInt(out, static_cast<std::int32_t>(objectId));
            object->myValues.preOrder([&](std::uint32_t memberId, const core::String& value) {
                out.push_back('\t');
                appendInt(out, static_cast<std::int32_t>(memberId));
                out.push_back('\t');
                // A raw TAB or line break inside a value would split it into further fields or
                // lines on reading. The blank that replaces it is permanent in the file, while the
                // value in memory keeps its original character.
                appendClean(out, value.text(), cleaned);
            });
            out.append("\r\n");
        });
    });
    if (cleaned != 0) {
        core::logMessage("%s(): %s", "persist::TextContext::save",
                         core::String().format("%u TAB, CR or LF characters written as blanks", cleaned).text());
    }
    return out;
}

// Leaves the store unchanged, so a failed save can be tried again. False covers both an empty
// path, which is not logged, and a write error, which is.
bool TextContext::save(const char* path) const {
    // No per-user folder (an empty path): nothing to save, and nothing to say.
    if (path == nullptr || path[0] == '\0') {
        return false;
    }
    // The whole text is built before the file is touched, and its size is passed on explicitly.
    std::string text = toText();
    std::string error;
    if (!platform::writeFileAtomic(path, text.data(), text.size(), error)) {
        core::logMessage("ERROR: %s(): %s", "persist::TextContext::save",
                         core::String().format("cannot write %s: %s", path, error.c_str()).text());
        return false;
    }
    return true;
}

}  // namespace persist
