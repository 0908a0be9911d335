// dwek-qafpack: writes a version-1 data archive.
//
//   dwek-qafpack -o OUT [--time N] [--mtime N] [--folder DIR]... [--list FILE]...
//                [NAME=PATH]...
//
// --time sets the archive's time stamp and --mtime every entry's modification
// time (both default 0, so the output depends on the input bytes only).
// --folder adds every file below DIR under its relative path; --list reads
// lines of NAME, TAB, PATH (empty lines are skipped); NAME=PATH adds one file.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "tools/qafpack/Packer.h"

namespace {

bool parseNumber(const char* text, long long& out) {
    if (text == nullptr || *text == '\0') {
        return false;
    }
    char* end = nullptr;
    out = std::strtoll(text, &end, 10);
    return end != nullptr && *end == '\0';
}

int usage() {
    std::fprintf(stderr,
                 "usage: dwek-qafpack -o OUT [--time N] [--mtime N] [--folder DIR]... "
                 "[--list FILE]... [NAME=PATH]...\n");
    return 2;
}

bool addList(qafpack::Packer& packer, const char* listPath, long long mtime, std::string& error) {
    std::ifstream in(listPath, std::ios::binary);
    if (!in) {
        error = std::string("cannot open list ") + listPath;
        return false;
    }
    std::string line;
    int number = 0;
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
            error = std::string(listPath) + ":" + std::to_string(number) + ": expected NAME, TAB, PATH";
            return false;
        }
        if (!packer.addFile(line.substr(0, tab), line.substr(tab + 1), mtime, error)) {
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::string outPath;
    long long stamp = 0;
    long long mtime = 0;
    // Time options apply to the whole archive, so read them first.
    for (int i = 1; i < argc; ++i) {
        if ((std::strcmp(argv[i], "--time") == 0 || std::strcmp(argv[i], "--mtime") == 0) && i + 1 < argc) {
            long long v = 0;
            if (!parseNumber(argv[i + 1], v)) {
                std::fprintf(stderr, "dwek-qafpack: bad number for %s: %s\n", argv[i], argv[i + 1]);
                return 2;
            }
            (argv[i][2] == 't' ? stamp : mtime) = v;
            ++i;
        }
    }
    if (stamp < 0 || stamp > 0xFFFFFFFFll) {
        std::fprintf(stderr, "dwek-qafpack: --time must fit 32 bits\n");
        return 2;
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
            ok = packer.addFolder(argv[++i], mtime, error);
        } else if (std::strcmp(a, "--list") == 0 && i + 1 < argc) {
            ok = addList(packer, argv[++i], mtime, error);
        } else if (a[0] != '-' && std::strchr(a, '=') != nullptr) {
            const char* eq = std::strchr(a, '=');
            ok = packer.addFile(std::string(a, eq), eq + 1, mtime, error);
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
    if (!packer.write(outPath, error)) {
        std::fprintf(stderr, "dwek-qafpack: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
