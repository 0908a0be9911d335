// dwek-qafpack: writes a version-1 data archive.
//
//   dwek-qafpack -o OUT [--time N] [--mtime N] [--folder DIR]... [--list FILE]...
//                [NAME=PATH]...
//
// --time sets the archive's time stamp and --mtime every entry's modification
// time (both default 0, so the output depends on the input bytes only).
// --folder adds every file below DIR under its relative path; --list reads
// lines of NAME, TAB, PATH (empty lines are skipped); NAME=PATH adds one file.
//
// Bad input (a folder where a file belongs, a list with no entries, a number
// that is not a plain decimal in range, nothing to pack at all) is refused
// with one line on stderr and a non-zero exit, and no archive is written.

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "tools/common/Numbers.h"
#include "tools/qafpack/Packer.h"

namespace {

int usage() {
    std::fprintf(stderr,
                 "usage: dwek-qafpack -o OUT [--time N] [--mtime N] [--folder DIR]... "
                 "[--list FILE]... [NAME=PATH]...\n");
    return 2;
}

bool addList(qafpack::Packer& packer, const char* listPath, std::int64_t mtime, std::string& error) {
    const std::string shownPath = qafpack::printable(listPath);
    std::error_code ec;
    if (std::filesystem::is_directory(std::filesystem::path(listPath), ec)) {
        error = "list " + shownPath + " is a folder, not a file";
        return false;
    }
    std::ifstream in(listPath, std::ios::binary);
    if (!in) {
        error = "cannot open list " + shownPath;
        return false;
    }
    std::string line;
    int number = 0;
    int entries = 0;
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (line.empty()) {
            continue;
        }
        std::size_t tab = line.find('\t');
        if (tab == std::string::npos) {
            error = shownPath + ":" + std::to_string(number) + ": expected NAME, TAB, PATH";
            return false;
        }
        if (!packer.addFile(line.substr(0, tab), line.substr(tab + 1), mtime, error)) {
            error = shownPath + ":" + std::to_string(number) + ": " + error;
            return false;
        }
        ++entries;
    }
    if (in.bad()) {
        error = "cannot read list " + shownPath;
        return false;
    }
    if (entries == 0) {
        error = "list " + shownPath + " holds no entries";
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::string outPath;
    std::uint64_t stamp = 0;
    std::uint64_t mtime = 0;
    // Time options apply to the whole archive, so read them first.
    for (int i = 1; i < argc; ++i) {
        const bool isTime = std::strcmp(argv[i], "--time") == 0;
        if (isTime || std::strcmp(argv[i], "--mtime") == 0) {
            if (i + 1 >= argc) {
                return usage();
            }
            // The archive stamp is 32 bits; entry times are signed 64-bit
            // seconds, never before 1970.
            const std::uint64_t max = isTime ? 0xFFFFFFFFull : 0x7FFFFFFFFFFFFFFFull;
            if (!dwek::tools::parseUnsigned(argv[i + 1], 10, max, isTime ? stamp : mtime)) {
                std::fprintf(stderr, "dwek-qafpack: %s takes a decimal number from 0 to %llu, not '%s'\n", argv[i],
                             static_cast<unsigned long long>(max), qafpack::printable(argv[i + 1]).c_str());
                return 2;
            }
            ++i;
        }
    }
    qafpack::Packer packer(static_cast<std::uint32_t>(stamp));
    std::string error;
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        bool ok = true;
        if (std::strcmp(a, "-o") == 0 && i + 1 < argc) {
            outPath = argv[++i];
        } else if (std::strcmp(a, "--time") == 0 || std::strcmp(a, "--mtime") == 0) {
            ++i;
        } else if (std::strcmp(a, "--folder") == 0 && i + 1 < argc) {
            ok = packer.addFolder(argv[++i], static_cast<std::int64_t>(mtime), error);
        } else if (std::strcmp(a, "--list") == 0 && i + 1 < argc) {
            ok = addList(packer, argv[++i], static_cast<std::int64_t>(mtime), error);
        } else if (a[0] != '-' && std::strchr(a, '=') != nullptr) {
            const char* eq = std::strchr(a, '=');
            ok = packer.addFile(std::string(a, eq), eq + 1, static_cast<std::int64_t>(mtime), error);
        } else {
            return usage();
        }
        if (!ok) {
            std::fprintf(stderr, "dwek-qafpack: %s\n", error.c_str());
            return 1;
        }
    }
    if (outPath.empty()) {
        return usage();
    }
    if (packer.entryCount() == 0) {
        std::fprintf(stderr, "dwek-qafpack: nothing to pack: the archive would have no entries\n");
        return 1;
    }
    if (!packer.write(outPath, error)) {
        std::fprintf(stderr, "dwek-qafpack: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
