// The announcer: lines spoken by a speech program run at build time (its
// output is the same on every run), resampled to 44100 Hz and coloured like
// a ship's public-address system. Without the program a small formant voice
// of our own says them, less clearly but just as deterministically.

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "tools/soundgen/Catalogue.h"

namespace soundgen {

namespace {

// The speech program's mono 16-bit wav from its standard output, at
// 44100 Hz; empty when it cannot be run or says nothing.
Samples spoken(const std::string& speaker, const std::string& text) {
    if (speaker.empty()) {
        return Samples();
    }
    // The texts are our own constants: letters, blanks, commas and stops.
    const std::string command = "'" + speaker + "' -v en-us+f3 -s 140 -p 38 --stdout '" + text + "' 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return Samples();
    }
    std::string bytes;
    char buffer[8192];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        bytes.append(buffer, n);
    }
    if (pclose(pipe) != 0 || bytes.size() <= 44 || bytes.compare(0, 4, "RIFF") != 0) {
        return Samples();
    }
    const auto u8 = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])); };
    const std::uint32_t rate = u8(24) | u8(25) << 8 | u8(26) << 16 | u8(27) << 24;
    if (u8(22) != 1 || u8(34) != 16 || rate == 0) {
        return Samples();
    }
    Samples in;
    for (std::size_t i = 44; i + 1 < bytes.size(); i += 2) {
        in.push_back(static_cast<float>(static_cast<std::int16_t>(u8(i) | u8(i + 1) << 8)) / 32768.0f);
    }
    // Resample with linear interpolation, then smooth the images away.
    const double step = static_cast<double>(rate) / RATE;
    Samples out(static_cast<std::size_t>(in.size() / step));
    Biquad aa1, aa2;
    aa1.lowPass(rate * 0.45, 0.7);
    aa2.lowPass(rate * 0.45, 0.7);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double at = i * step;
        const std::size_t k = static_cast<std::size_t>(at);
        const double f = at - k;
        const double a = in[k], b = k + 1 < in.size() ? in[k + 1] : 0.0;
        out[i] = static_cast<float>(aa2.run(aa1.run(a + (b - a) * f)));
    }
    return out;
}

// Vowel formants (F1, F2, F3) of the fallback voice.
struct Vowel {
    char letter;
    double f1, f2, f3;
};
const Vowel VOWELS[] = {
    {'a', 750, 1200, 2500}, {'e', 500, 1850, 2600}, {'i', 320, 2300, 3000},
    {'o', 500, 900, 2400},  {'u', 350, 800, 2300},  {'y', 320, 2300, 3000},
};

// A crude formant voice: vowels as voiced formant segments, consonants as
// short noise bursts or gaps, the pitch falling over each phrase.
Samples formantVoice(const std::string& text) {
    Rng rng(7000 + static_cast<std::uint32_t>(text.size()));
    Samples out;
    Osc glottis;
    Biquad f1, f2, f3, hiss;
    hiss.bandPass(5000, 1.5);
    double phrase = 0.0;
    for (char raw : text) {
        const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(raw)));
        const Vowel* vowel = nullptr;
        for (const Vowel& v : VOWELS) {
            if (v.letter == c) {
                vowel = &v;
            }
        }
        if (vowel != nullptr) {
            f1.bandPass(vowel->f1, 6.0);
            f2.bandPass(vowel->f2, 8.0);
            f3.bandPass(vowel->f3, 10.0);
            Samples seg = render(0.11, [&](double t) {
                const double pitch = 190.0 - 40.0 * std::min(phrase, 1.5) + 10.0 * std::sin(TAU * 5.0 * t);
                const double src = glottis.saw(pitch);
                return (f1.run(src) + 0.7 * f2.run(src) + 0.35 * f3.run(src)) * fadeWindow(t, 0.11, 0.02, 0.03);
            });
            mixInto(out, seg, out.size(), 1.0);
            phrase += 0.11;
        } else if (c == ' ' || c == ',' || c == '.') {
            out.resize(out.size() + frames(c == ' ' ? 0.05 : 0.25), 0.0f);
            if (c != ' ') {
                phrase = 0.0;
            }
        } else if (std::isalpha(static_cast<unsigned char>(c))) {
            const bool fricative = c == 's' || c == 'f' || c == 'h' || c == 'x' || c == 'z' || c == 'c';
            Samples seg = render(fricative ? 0.09 : 0.04, [&](double t) {
                return hiss.run(rng.bipolar()) * (fricative ? 0.4 : 0.25) *
                       fadeWindow(t, fricative ? 0.09 : 0.04, 0.01, 0.01);
            });
            mixInto(out, seg, out.size(), 1.0);
        }
    }
    return out;
}

// The public-address colour: a telephone band, a little grit and a hall.
Samples publicAddress(Samples voice) {
    Biquad hp1, hp2, lp1, lp2, presence;
    hp1.highPass(280, 0.7);
    hp2.highPass(280, 0.7);
    lp1.lowPass(4200, 0.7);
    lp2.lowPass(4200, 0.7);
    presence.peak(2000, 1.0, 5.0);
    normalise(voice, 1.0);
    for (float& v : voice) {
        v = static_cast<float>(saturate(presence.run(lp2.run(lp1.run(hp2.run(hp1.run(v))))) * 1.4, 1.8));
    }
    voice.insert(voice.begin(), frames(0.03), 0.0f);
    Samples echo = voice;
    addReverb(voice, 0.5, 0.9, Reverb(1.8, 0.85, 0.35));
    mixInto(voice, echo, frames(0.16), 0.18);
    normalise(voice, 1.0);
    std::size_t end = voice.size();
    while (end > 0 && std::fabs(voice[end - 1]) < 0.001f) {
        --end;
    }
    voice.resize(std::min(voice.size(), end + frames(0.01)));
    declick(voice, 0.001, 0.02);
    normalise(voice, 0.85);
    return voice;
}

Samples say(const std::string& speaker, const std::string& text) {
    Samples voice = spoken(speaker, text);
    if (voice.empty()) {
        voice = formantVoice(text);
    }
    return voice;
}

// A two-tone chime before the warning.
Samples chime() {
    Samples s(frames(0.7), 0.0f);
    const double notes[] = {noteHz(76), noteHz(72)};
    for (int k = 0; k < 2; ++k) {
        Osc o;
        const double f = notes[k];
        Samples tone = render(0.5, [&, f](double t) {
            return (o.sine(f) + 0.3 * std::sin(TAU * 2.0 * f * t)) * attackDecay(t, 0.005, 0.18);
        });
        mixInto(s, tone, frames(k * 0.22), 0.35);
    }
    return s;
}

}  // namespace

Clip announcerWarning(const std::string& speaker) {
    Samples s = chime();
    Samples line = say(speaker, "Warning. Reactor overload. Evacuate the ship.");
    mixInto(s, line, frames(0.55), 1.0);
    return mono(publicAddress(s));
}

Clip announcerNumber(const std::string& speaker, const char* words) {
    return mono(publicAddress(say(speaker, words)));
}

Clip announcerCountdown(const std::string& speaker) {
    // Ten to one, one number a second, starting on the cue.
    const char* numbers[] = {"Ten", "Nine", "Eight", "Seven", "Six", "Five", "Four", "Three", "Two", "One"};
    Samples s;
    for (int k = 0; k < 10; ++k) {
        Samples word = say(speaker, numbers[k]);
        // The speech program's output begins with a little silence; trim it so the
        // number falls on its second.
        std::size_t start = 0;
        while (start < word.size() && std::fabs(word[start]) < 0.01f) {
            ++start;
        }
        word.erase(word.begin(), word.begin() + static_cast<long>(start));
        word.resize(std::min(word.size(), frames(0.95)));
        declick(word, 0.002, 0.03);
        normalise(word, 1.0);
        mixInto(s, word, frames(k * 1.0), 1.0);
    }
    return mono(publicAddress(s));
}

}  // namespace soundgen
