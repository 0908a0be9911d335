/*
 * Turns a text of ticks, input bits and optional look angles into a list of entries, and answers
 * which input holds at a given tick. load reads the whole file and hands it to parse, which fills
 * myEntries or leaves it empty on an error. inputAt walks that list from the front and relies on
 * the tick order parse enforces.
 */
#include "tools/sim/InputScript.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace dwek::sim {

namespace {

struct BitName {
    const char* myName;
    uint16_t myBit;
};

const BitName BIT_NAMES[] = {
    {"none", 0x00},  {"forward", 0x01}, {"back", 0x02}, {"left", 0x04},
    {"right", 0x08}, {"fire", 0x10},    {"use", 0x20},  {"infra", 0x40},
};

// Refuses a sign up front because strtoull would accept "-1" and wrap it to a huge value. Base 0
// lets the prefix pick the base, so "0x10" gives 16.
bool parseNumber(const std::string& word, unsigned long long limit, unsigned long long& out) {
    if (word.empty() || word[0] == '-' || word[0] == '+') {
        return false;
    }
    // strtoull sets errno on overflow but does not reset it, so a stale value would fail a good
    // number.
    errno = 0;
    char* end = nullptr;
    out = std::strtoull(word.c_str(), &end, 0);
    return errno == 0 && end != word.c_str() && *end == '\0' && out <= limit;
}

// Tries a number first, then names: "0x11" and "forward+fire" both give 0x11. On failure bits may
// hold a partial result, which parse drops with its entry.
bool parseBits(const std::string& word, uint16_t& bits) {
    unsigned long long value = 0;
    if (parseNumber(word, 0xFFFF, value)) {
        bits = static_cast<uint16_t>(value);
        return true;
    }
    bits = 0;
    std::stringstream names(word);
    std::string name;
    bool any = false;
    while (std::getline(names, name, '+')) {
        bool found = false;
        for (const BitName& b : BIT_NAMES) {
            if (name == b.myName) {
                bits = static_cast<uint16_t>(bits | b.myBit);
                found = true;
                break;
            }
        }
        if (!found) {
            return false;
        }
        // "none" adds no bit, so success is tracked apart from the value of bits.
        any = true;
    }
    return any;
}

bool parseAngle(const std::string& word, float& out) {
    errno = 0;
    char* end = nullptr;
    const float v = std::strtof(word.c_str(), &end);
    // v == v fails for NaN, and the range test turns away infinities, which strtof reads without
    // an error.
    if (errno != 0 || end == word.c_str() || *end != '\0' || !(v == v) || v > 1.0e6f || v < -1.0e6f) {
        return false;
    }
    out = v;
    return true;
}

}  // namespace

bool InputScript::parse(const std::string& text, std::string& error) {
    myEntries.clear();
    std::stringstream lines(text);
    std::string line;
    uint32_t number = 0;
    while (std::getline(lines, line)) {
        ++number;
        const size_t hash = line.find('#');
        if (hash != std::string::npos) {
            line.erase(hash);
        }
        std::stringstream words(line);
        std::vector<std::string> w;
        for (std::string word; words >> word;) {
            w.push_back(word);
        }
        if (w.empty()) {
            continue;
        }
        Entry e;
        unsigned long long tick = 0;
        const auto fail = [&](const char* what) {
            error = "line " + std::to_string(number) + ": " + what;
            myEntries.clear();
            return false;
        };
        if (w.size() != 2 && w.size() != 4) {
            return fail("expected TICK BITS [PITCH YAW]");
        }
        if (!parseNumber(w[0], 0xFFFFFFFFull, tick)) {
            return fail("bad tick");
        }
        e.myTick = static_cast<uint32_t>(tick);
        // Equal ticks pass; inputAt then lets the later entry win.
        if (!myEntries.empty() && e.myTick < myEntries.back().myTick) {
            return fail("tick goes backwards");
        }
        if (!parseBits(w[1], e.myBits)) {
            return fail("bad input bits");
        }
        if (w.size() == 4) {
            if (!parseAngle(w[2], e.myPitch) || !parseAngle(w[3], e.myYaw)) {
                return fail("bad pitch or yaw");
            }
            e.myHasLook = true;
        }
        myEntries.push_back(e);
    }
    return true;
}

bool InputScript::load(const char* path, std::string& error) {
    FILE* file = std::fopen(path, "rb");
    if (!file) {
        error = std::string("cannot open ") + path + ": " + std::strerror(errno);
        return false;
    }
    std::string text;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        text.append(buffer, n);
    }
    // The error flag must be read before fclose ends the stream's life.
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) {
        error = std::string("cannot read ") + path;
        return false;
    }
    return parse(text, error);
}

void InputScript::inputAt(uint32_t tick, uint16_t& bits, float& pitch, float& yaw) const {
    bits = 0;
    pitch = 0.0f;
    yaw = 0.0f;
    for (const Entry& e : myEntries) {
        if (e.myTick > tick) {
            break;
        }
        // Each entry reached replaces the bits, but the look changes just where an entry carries
        // one. With "1 forward 0 1.5" and "10 fire", tick 12 gives bits 0x10 and yaw 1.5.
        bits = e.myBits;
        if (e.myHasLook) {
            pitch = e.myPitch;
            yaw = e.myYaw;
        }
    }
}

}  // namespace dwek::sim
