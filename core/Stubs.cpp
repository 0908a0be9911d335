// Temporary bodies so that the interfaces link; replaced piece by piece.
#include "core/BlinkFrame.h"
#include "core/CharBuffer.h"
#include "core/Frustum.h"
#include "core/Geometry.h"
#include "core/GridWalk.h"
#include "core/Log.h"
#include "core/Md5.h"
#include "core/MouseLook.h"
#include "core/PitchYaw.h"
#include "core/ScopedFile.h"
#include "core/String.h"

#include <cstdlib>
#include <cstring>
#include <utility>

namespace core {
char String::EMPTY[3] = {0, 0, 0};
// In these bodies nothing allocates or stores text, so a String starts at the sentinel and stays
// there.
String::String() noexcept : myText(EMPTY + 2) {}
// Delegating to the default constructor sets myText before assign is called.
String::String(const char* text) : String() { assign(text); }
String::String(const String& o) : String() { assign(o.text()); }
String::String(String&& o) noexcept : myText(o.myText) { o.myText = EMPTY + 2; }
String::~String() { _release(); }
String& String::operator=(const String& o) { return assign(o.text()); }
// Trades the two pointers without freeing anything, which also makes self-assignment harmless.
String& String::operator=(String&& o) noexcept { std::swap(myText, o.myText); return *this; }
String& String::operator=(const char* t) { return assign(t); }
// The argument is never read, so null is accepted like any other pointer.
String& String::assign(const char*) { return *this; }
String& String::assign(const char*, std::size_t) { return *this; }
void String::clear() noexcept { _release(); }
// With no blocks made there is nothing to free; clear() and the destructor both end here.
void String::_release() noexcept {}
// Agrees with the zero length bytes in EMPTY, so isEmpty() is true throughout.
std::uint16_t String::length() const noexcept { return 0; }
String& String::format(const char*, ...) { return *this; }
String& String::vformat(const char*, std::va_list) { return *this; }
// The braces build a default String, whatever the argument.
String String::left(std::size_t) const { return {}; }
String String::right(std::size_t) const { return {}; }
String String::before(char) const { return {}; }
String String::afterFirstBlank() const { return {}; }
String& String::append(char) { return *this; }
// Both sides point at the sentinel here, so any two Strings compare equal.
bool operator==(const String& a, const String& b) noexcept { return std::strcmp(a.text(), b.text()) == 0; }
// strcmp needs a real string, so null is compared as "".
bool operator==(const String& a, const char* b) noexcept { return std::strcmp(a.text(), b ? b : "") == 0; }
std::strong_ordering operator<=>(const String& a, const String& b) noexcept { return std::strcmp(a.text(), b.text()) <=> 0; }
String fileKey(const char*) { return {}; }

CharBuffer::~CharBuffer() { clear(); }
CharBuffer::CharBuffer(CharBuffer&&) noexcept {}
CharBuffer& CharBuffer::operator=(CharBuffer&&) noexcept { return *this; }
void CharBuffer::set(const char*, std::uint32_t) {}
void CharBuffer::assign(const char*) {}
void CharBuffer::append(const char*) {}
void CharBuffer::clear() noexcept {}

// The format and its arguments are dropped unread.
void logMessage(const char*, ...) {}
void logMessageV(const char*, std::va_list) {}
void logIndent() {}
void logOutdent() {}
// Stays 0 however indents and outdents are paired, so a ScopedLogIndent changes nothing.
int logDepth() { return 0; }
// A literal lives for the whole run, so callers may keep the pointer.
const char* logIndentText() { return ""; }
ILogListener* setLogListener(ILogListener*) { return nullptr; }
bool setLogToStderr(bool) { return false; }
// Reports failure without opening anything, which leaves closeLogFile nothing to undo.
bool openLogFile(const char*) { return false; }
void closeLogFile() {}

// Leaves myFile alone, so a holder that began without a file still has none after the call.
bool ScopedFile::open(const char*, const char*) { return false; }
bool ScopedFile::close() noexcept { return true; }
std::FILE* ScopedFile::release() noexcept { return nullptr; }

std::uint32_t blinkFrame(std::uint32_t, float, float) { return 0; }
void PitchYaw::rotate(Vec3f&) const {}
// Returns the input as it came, the same result a pitch and yaw of 0 would give.
Vec3f PitchYaw::transform(const Vec3f& v) const { return v; }
// Vec3f's defaults make this (0, 0, 0), as in up() and forward(), not a unit axis.
Vec3f PitchYaw::right() const { return {}; }
Vec3f PitchYaw::up() const { return {}; }
Vec3f PitchYaw::forward() const { return {}; }
void PitchYaw::fromDirection(const Vec3f&) {}
void MouseLook::update(float, float) {}
void MouseLook::recenter() {}

void Md5::reset() noexcept {}
void Md5::update(const void*, std::size_t) noexcept {}
void Md5::final() noexcept {}
void Md5::toHex(const std::uint8_t*, String&) {}
// Writes only the terminator, so out reads as an empty string and its other 32 bytes keep their
// contents.
void Md5::toHex(const std::uint8_t*, char out[33]) noexcept { out[0] = 0; }

Vec3f triangleNormal(const Vec3f&, const Vec3f&, const Vec3f&) { return {}; }
// The Intersection is not written, so after false it holds whatever the caller put there.
bool segmentVsPlane(const Plane&, const Vec3f&, const Vec3f&, Intersection&) { return false; }
// Gives 1 for every ray and box, also without writing the Intersection.
int rayVsAabb(const Aabb&, const Vec3f&, const Vec3f&, Intersection&) { return 1; }
// The float output stays untouched here and in the sphere sweep below.
bool sweepCircleVsPoint(const Vec2f&, const Vec2f&, float, const Vec2f&, float&) { return false; }
bool sweepSphereVsPoint(const Vec3f&, const Vec3f&, float, const Vec3f&, float&) { return false; }
bool sweepCylinderVsEdge(const Vec3f&, const Vec3f&, const Vec3f&, float, float, Intersection&) { return false; }
void Frustum::build(const Vec3f&, const Vec3f&, const Vec3f&, const Vec3f&, float, float, float) {}
bool Frustum::contains(const Vec3f&) const { return false; }
// Static storage keeps the pointer valid after the return. Every call hands out the same eight
// corners, all (0, 0, 0).
const Vec3f* frustumCorners(const Vec3f&, const Vec3f&, const Vec3f&, const Vec3f&, float, float, float) { static Vec3f c[8]; return c; }
void GridWalk::setup(const Vec2f&, const Vec2f&) {}
}  // namespace core
