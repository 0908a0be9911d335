// dwek-soundgen FOLDER [--speaker PROGRAM] [--preview FOLDER] [--only NAME]:
// synthesises the demo archive's sounds into FOLDER under their archive
// names: the 73 effect slots and six further banks (sound/*.wav), the eight
// adrenaline layers (adrenaline/*.wav), the 18 drones (drone/*.ogg) and the
// two menu themes. --speaker names the speech program that reads the
// announcer's lines (our own formant voice speaks them without one).
// --preview also writes a PNG picture (waveform and spectrogram) of each
// sound there; --only makes just the named file.

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/os/Files.h"
#include "tools/soundgen/Catalogue.h"
#include "tools/soundgen/Encode.h"
#include "tools/soundgen/Preview.h"

namespace {

bool write(const std::string& path, const std::string& bytes) {
    std::string error;
    if (!platform::writeFileAtomic(path.c_str(), bytes.data(), bytes.size(), error, 0644)) {
        std::fprintf(stderr, "dwek-soundgen: cannot write %s: %s\n", path.c_str(), error.c_str());
        return false;
    }
    return true;
}

// Makes the folders along a file's path below root.
void makeFolders(const std::string& root, const std::string& name) {
    for (std::size_t slash = name.find('/'); slash != std::string::npos; slash = name.find('/', slash + 1)) {
        mkdir((root + "/" + name.substr(0, slash)).c_str(), 0755);
    }
}

int usage() {
    std::fprintf(stderr, "usage: dwek-soundgen FOLDER [--speaker PROGRAM] [--preview FOLDER] [--only NAME]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argv[1][0] == '-') {
        return usage();
    }
    const std::string folder = argv[1];
    std::string speaker, preview, only;
    for (int i = 2; i < argc; i += 2) {
        if (i + 1 >= argc) {
            return usage();
        }
        if (std::strcmp(argv[i], "--speaker") == 0) {
            speaker = argv[i + 1];
        } else if (std::strcmp(argv[i], "--preview") == 0) {
            preview = argv[i + 1];
        } else if (std::strcmp(argv[i], "--only") == 0) {
            only = argv[i + 1];
        } else {
            return usage();
        }
    }
    std::vector<soundgen::Entry> entries = soundgen::effects(speaker);
    for (soundgen::Entry& e : soundgen::music()) {
        entries.push_back(std::move(e));
    }
    bool found = only.empty();
    for (const soundgen::Entry& e : entries) {
        if (!only.empty() && e.name != only) {
            continue;
        }
        found = true;
        const soundgen::Clip clip = e.make();
        const std::string bytes =
            e.format == soundgen::Format::WAV ? soundgen::wavBytes(clip) : soundgen::oggBytes(clip, e.quality, e.loop);
        if (bytes.empty()) {
            std::fprintf(stderr, "dwek-soundgen: cannot encode %s\n", e.name.c_str());
            return 1;
        }
        makeFolders(folder, e.name);
        if (!write(folder + "/" + e.name, bytes)) {
            return 1;
        }
        if (!preview.empty()) {
            std::string picture = e.name.substr(0, e.name.rfind('.')) + ".png";
            for (char& c : picture) {
                c = c == '/' ? '_' : c;
            }
            if (!write(preview + "/" + picture, soundgen::previewPng(clip))) {
                return 1;
            }
        }
    }
    if (!found) {
        std::fprintf(stderr, "dwek-soundgen: no sound is called %s\n", only.c_str());
        return 1;
    }
    return 0;
}
