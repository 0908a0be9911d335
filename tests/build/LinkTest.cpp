// The link sets: every program keeps all objects of the sets it links, even
// those nothing references, and the tools that need no window, sound or GL
// load none of the libraries behind them.

#include "constant/Type.h"

#include <gtest/gtest.h>

#include <elf.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace dwek {
extern int baseSetAnchor;
extern int mediaSetAnchor;
}  // namespace dwek

namespace {

// Texts of the tunables that tests/build/probe/ adds to each set.
const char* const BASE_PROBE_TEXT = "base set kept whole by its programs";
const char* const MEDIA_PROBE_TEXT = "media set kept whole by its programs";

// The libraries that only the media set may bring in.
const char* const MEDIA_LIBRARIES[] = {"SDL",       "epoxy",  "vorbis", "ogg",     "libGL",  "libEGL",
                                       "libOpenGL", "libGLX", "X11",    "wayland", "asound", "pulse"};

bool readFile(const std::string& path, std::vector<char>& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

template <class T>
bool readAt(const std::vector<char>& bytes, std::uint64_t offset, T& out) {
    if (offset > bytes.size() || bytes.size() - offset < sizeof(T)) {
        return false;
    }
    std::memcpy(&out, bytes.data() + offset, sizeof(T));
    return true;
}

// The DT_NEEDED entries of a 64-bit ELF program, from its .dynamic section and
// the string table that section links to; false when the file is not one.
bool neededLibraries(const std::vector<char>& bytes, std::vector<std::string>& needed) {
    Elf64_Ehdr header;
    if (!readAt(bytes, 0, header) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
        header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_shentsize != sizeof(Elf64_Shdr)) {
        return false;
    }
    auto section = [&](std::uint32_t index, Elf64_Shdr& out) {
        return index < header.e_shnum && readAt(bytes, header.e_shoff + std::uint64_t(index) * sizeof(Elf64_Shdr), out);
    };
    for (std::uint32_t i = 0; i < header.e_shnum; ++i) {
        Elf64_Shdr dynamic;
        Elf64_Shdr strings;
        if (!section(i, dynamic) || dynamic.sh_type != SHT_DYNAMIC) {
            continue;
        }
        if (!section(dynamic.sh_link, strings) || strings.sh_offset > bytes.size() ||
            bytes.size() - strings.sh_offset < strings.sh_size) {
            return false;
        }
        for (std::uint64_t at = 0; at + sizeof(Elf64_Dyn) <= dynamic.sh_size; at += sizeof(Elf64_Dyn)) {
            Elf64_Dyn entry;
            if (!readAt(bytes, dynamic.sh_offset + at, entry)) {
                return false;
            }
            if (entry.d_tag == DT_NULL) {
                break;
            }
            if (entry.d_tag == DT_NEEDED && entry.d_un.d_val < strings.sh_size) {
                const char* name = bytes.data() + strings.sh_offset + entry.d_un.d_val;
                needed.emplace_back(name, strnlen(name, strings.sh_size - entry.d_un.d_val));
            }
        }
        return true;
    }
    return false;
}

bool contains(const std::vector<char>& bytes, const char* text) {
    return std::string_view(bytes.data(), bytes.size()).find(text) != std::string_view::npos;
}

struct Program {
    const char* path;  // in the build tree
    bool media;        // links the media set
};

const Program PROGRAMS[] = {
    {"tools/dwek-md5", false},
    {"tools/dwek-ship", false},
    {"tools/dwek-sim", false},
    {"tools/dwek-qafpack", false},
    {"tools/dwek-splash", false},
    {"tools/dwek-fontgen", false},
    {"tests/fuzz/replay_Archive", false},
    {"tools/dwek-level", true},
    {"tools/dwek-worldgen", true},
    {"dwek", true},
};

}  // namespace

TEST(Build, EverySetIsLinkedWhole) {
    EXPECT_EQ(dwek::baseSetAnchor, 0);
    EXPECT_EQ(dwek::mediaSetAnchor, 0);
    for (const char* name : {"BASE_SET_PROBE", "MEDIA_SET_PROBE"}) {
        const constant::Type* found = nullptr;
        for (const constant::Type* t = constant::Type::head(); t; t = t->next()) {
            if (t->name() == name) {
                found = t;
            }
        }
        EXPECT_NE(found, nullptr) << name;
    }
}

// The base set alone keeps the tools free of window, sound and GL libraries;
// a program keeps every object of each set it links, and only those.
TEST(Build, ProgramsLinkTheirSetsOnly) {
    for (const Program& program : PROGRAMS) {
        SCOPED_TRACE(program.path);
        std::vector<char> bytes;
        ASSERT_TRUE(readFile(std::string(DWEK_BINARY_DIR) + "/" + program.path, bytes));
        std::vector<std::string> needed;
        ASSERT_TRUE(neededLibraries(bytes, needed));
        EXPECT_FALSE(needed.empty());
        bool media = false;
        for (const std::string& library : needed) {
            for (const char* m : MEDIA_LIBRARIES) {
                if (library.find(m) != std::string::npos) {
                    media = true;
                    EXPECT_TRUE(program.media) << "needs " << library;
                }
            }
        }
        EXPECT_EQ(media, program.media);
        EXPECT_TRUE(contains(bytes, BASE_PROBE_TEXT));
        EXPECT_EQ(contains(bytes, MEDIA_PROBE_TEXT), program.media);
    }
}
