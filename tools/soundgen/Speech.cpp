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
#include <vector>

#include "tools/soundgen/Catalogue.h"

namespace soundgen {

namespace {

// The speech program's mono 16-bit wav from its standard output, at
// 44100 Hz; empty when it cannot be run or says nothing.
Samples spoken(const std::string& speaker, const std::string& text) {
    if (speaker.empty()) {
        return Samples();
    }
    // The texts are our own constants (letters, blanks, commas and stops);
    // the program's path is quoted for the shell.
    std::string quoted = "'";
    // A single quote cannot be escaped inside single quotes, so it closes the string, adds an
    // escaped quote and opens it again: it's becomes 'it'\''s'.
    for (char c : speaker) {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    quoted += "'";
    // The text goes between its quotes unchanged, so it must hold no apostrophe.
    const std::string command = quoted + " -v en-us+f3 -s 140 -p 38 --stdout '" + text + "' 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return Samples();
    }
    std::string bytes;
    char buffer[8192];
    std::size_t n;
    // Read to the end before closing: a program with more output than the pipe holds would
    // otherwise be cut off and exit with a failure.
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        bytes.append(buffer, n);
    }
    // popen succeeds as soon as the shell starts, so a missing program shows up here, as a
    // non-zero exit status. 44 bytes is the plain wav header, so a longer result has sound in it.
    if (pclose(pipe) != 0 || bytes.size() <= 44 || bytes.compare(0, 4, "RIFF") != 0) {
        return Samples();
    }
    // Going through unsigned char keeps bytes above 127 from turning negative and spoiling the
    // shifts. A rate stored as 22 56 00 00 (hex) reads as 0x5622 = 22050.
    const auto u8 = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])); };
    const std::uint32_t rate = u8(24) | u8(25) << 8 | u8(26) << 16 | u8(27) << 24;
    if (u8(22) != 1 || u8(34) != 16 || rate == 0) {
        return Samples();
    }
    Samples in;
    // Samples run to the end of the stream, without using the length in the header, and an odd
    // last byte is dropped. Bytes 00 80 give -32768, so -1.0.
    for (std::size_t i = 44; i + 1 < bytes.size(); i += 2) {
        in.push_back(static_cast<float>(static_cast<std::int16_t>(u8(i) | u8(i + 1) << 8)) / 32768.0f);
    }
    // Resample with linear interpolation, then smooth the images away.
    const double step = static_cast<double>(rate) / RATE;
    // At 22050 Hz the step is 0.5, so 1000 samples become 2000. Rounding the size down keeps the
    // index k below within the input.
    Samples out(static_cast<std::size_t>(in.size() / step));
    Biquad aa1, aa2;
    // The cutoff lies just under half the source rate (9922.5 Hz for 22050), above which
    // interpolation leaves its images. Two filters in a row fall off more steeply than one.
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

// The fallback voice: a small formant synthesiser that speaks the
// announcer's words from a phoneme spelling of each.
enum class Kind { VOWEL, NASAL, GLIDE, HISS, BUZZ, STOP, VOICED_STOP, BREATH };

// The three numbers change meaning with the kind. For hisses, buzzes and stops they are noise
// band, q and noise level, so S is 6500 Hz, q 3, level 0.5; a breath uses just the level.
struct Phone {
    const char* name;
    Kind kind;
    double f1, f2, f3;  // formant targets (for hisses and stops: noise band, q)
    double seconds;
};

const Phone PHONES[] = {
    {"AA", Kind::VOWEL, 730, 1090, 2440, 0.13}, {"AE", Kind::VOWEL, 660, 1720, 2410, 0.13},
    {"AH", Kind::VOWEL, 620, 1190, 2390, 0.09}, {"AO", Kind::VOWEL, 570, 840, 2410, 0.14},
    {"EH", Kind::VOWEL, 530, 1840, 2480, 0.11}, {"ER", Kind::VOWEL, 490, 1350, 1690, 0.12},
    {"IH", Kind::VOWEL, 390, 1990, 2550, 0.08}, {"IY", Kind::VOWEL, 290, 2290, 3010, 0.12},
    {"OW", Kind::VOWEL, 500, 900, 2400, 0.14},  {"UW", Kind::VOWEL, 310, 870, 2240, 0.13},
    {"EY", Kind::VOWEL, 460, 2000, 2600, 0.14}, {"N", Kind::NASAL, 280, 1700, 2600, 0.07},
    {"M", Kind::NASAL, 280, 1000, 2200, 0.07},  {"L", Kind::GLIDE, 360, 1100, 2500, 0.06},
    {"R", Kind::GLIDE, 420, 1300, 1600, 0.07},  {"W", Kind::GLIDE, 300, 700, 2200, 0.06},
    {"Y", Kind::GLIDE, 280, 2200, 3000, 0.05},  {"S", Kind::HISS, 6500, 3.0, 0.5, 0.10},
    {"SH", Kind::HISS, 3000, 2.0, 0.5, 0.10},   {"F", Kind::HISS, 5000, 0.8, 0.15, 0.09},
    {"TH", Kind::HISS, 5500, 0.8, 0.12, 0.07},  {"Z", Kind::BUZZ, 6500, 3.0, 0.3, 0.08},
    {"V", Kind::BUZZ, 4000, 0.8, 0.12, 0.06},   {"DH", Kind::BUZZ, 4500, 0.8, 0.1, 0.04},
    {"T", Kind::STOP, 4500, 1.2, 0.6, 0.07},    {"K", Kind::STOP, 2200, 1.5, 0.5, 0.08},
    {"P", Kind::STOP, 1000, 1.0, 0.4, 0.07},    {"D", Kind::VOICED_STOP, 4000, 1.2, 0.4, 0.05},
    {"HH", Kind::BREATH, 0, 0, 0.3, 0.06},
};

// The words as phones; AY is spoken as AA then IY.
struct Word {
    // Lower case, because spell() lowers the text before it compares.
    const char* text;
    const char* phones;
};
const Word WORDS[] = {
    {"warning", "W AO R N IH N"},
    {"reactor", "R IY AE K T ER"},
    {"overload", "OW V ER L OW D"},
    {"evacuate", "IH V AE K Y UW EY T"},
    {"the", "DH AH"},
    {"ship", "SH IH P"},
    {"eighty", "EY T IY"},
    {"sixty", "S IH K S T IY"},
    {"forty", "F AO R T IY"},
    {"twenty", "T W EH N T IY"},
    {"seconds", "S EH K AH N D Z"},
    {"ten", "T EH N"},
    {"nine", "N AA IY N"},
    {"eight", "EY T"},
    {"seven", "S EH V AH N"},
    {"six", "S IH K S"},
    {"five", "F AA IY V"},
    {"four", "F AO R"},
    {"three", "TH R IY"},
    {"two", "T UW"},
    {"one", "W AH N"},
};

// The result points into the static table, so steps may keep it.
const Phone* phone(const std::string& name) {
    for (const Phone& p : PHONES) {
        if (name == p.name) {
            return &p;
        }
    }
    return nullptr;
}

// The phones of a text, with nullptr for a pause (0.05 s between words,
// longer at commas and stops).
struct Step {
    const Phone* phone;
    double seconds;
};

std::vector<Step> spell(const std::string& text) {
    std::vector<Step> steps;
    std::string word;
    // Appends the phones of the collected word and clears it. An empty or unlisted word matches no
    // entry and adds nothing, so separators in a row do no harm.
    auto flush = [&]() {
        for (const Word& w : WORDS) {
            if (word == w.text) {
                std::string name;
                // The closing zero is handled like a blank, so the last phone is added before the
                // loop ends. "nine" gives N, AA, IY, N: 0.07 + 0.13 + 0.12 + 0.07 = 0.39 s.
                for (const char* c = w.phones;; ++c) {
                    if (*c == ' ' || *c == '\0') {
                        if (const Phone* p = phone(name)) {
                            steps.push_back({p, p->seconds});
                        }
                        name.clear();
                        if (*c == '\0') {
                            break;
                        }
                    } else {
                        name += *c;
                    }
                }
            }
        }
        word.clear();
    };
    for (char raw : text) {
        const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(raw)));
        if (std::isalpha(static_cast<unsigned char>(c))) {
            word += c;
            continue;
        }
        flush();
        // Separators add up: a stop followed by a blank is 0.3 + 0.04 = 0.34 s of pause.
        steps.push_back({nullptr, c == ' ' ? 0.04 : 0.3});
    }
    // A text such as "Ten" ends without a separator, so its last word is still waiting here.
    flush();
    return steps;
}

Samples formantVoice(const std::string& text) {
    const std::vector<Step> steps = spell(text);
    // The pitch falls over the whole line, so its length must be known first. Without steps the
    // loop that divides by it does not run.
    double total = 0.0;
    for (const Step& s : steps) {
        total += s.seconds;
    }
    Rng rng(7000);
    Osc glottis;
    // These smoothers live outside the loop and carry their state from phone to phone, so formants
    // and levels glide where the targets jump.
    OnePole soften, f1s, f2s, f3s, voicing, noiseLevel;
    soften.set(2500);
    f1s.set(60);
    f2s.set(60);
    f3s.set(60);
    voicing.set(90);
    noiseLevel.set(150);
    Biquad r1, r2, r3, hiss;
    Samples out;
    // Pauses and noises leave f1 to f3 alone, so the throat keeps its last shape through them, and
    // a breath takes its band from the f2 left behind.
    double t = 0.0, f1 = 500, f2 = 1500, f3 = 2500;
    for (const Step& s : steps) {
        const Phone* p = s.phone;
        const std::size_t n = frames(s.seconds);
        for (std::size_t i = 0; i < n; ++i, t += 1.0 / RATE) {
            const double local = static_cast<double>(i) / n;
            double voiced = 0.0, noisy = 0.0, band = 3000, q = 1.0;
            if (p != nullptr) {
                switch (p->kind) {
                case Kind::VOWEL:
                    voiced = 1.0;
                    f1 = p->f1, f2 = p->f2, f3 = p->f3;
                    break;
                case Kind::NASAL:
                    voiced = 0.45;
                    f1 = p->f1, f2 = p->f2, f3 = p->f3;
                    break;
                case Kind::GLIDE:
                    voiced = 0.7;
                    f1 = p->f1, f2 = p->f2, f3 = p->f3;
                    break;
                case Kind::HISS:
                    noisy = p->f3, band = p->f1, q = p->f2;
                    break;
                case Kind::BUZZ:
                    voiced = 0.3, noisy = p->f3, band = p->f1, q = p->f2;
                    break;
                case Kind::STOP:
                case Kind::VOICED_STOP:
                    // closure, then a short burst
                    voiced = p->kind == Kind::VOICED_STOP && local < 0.6 ? 0.15 : 0.0;
                    // For D, 0.05 s long, the murmur fills the first 30 ms and the burst the last
                    // 17.5 ms, at level 0.4 * 1.5 = 0.6.
                    noisy = local > 0.65 ? p->f3 * 1.5 : 0.0, band = p->f1, q = p->f2;
                    break;
                case Kind::BREATH:
                    noisy = p->f3, band = f2, q = 1.0;
                    break;
                }
            }
            // Falls from 205 Hz to 150 Hz by the end of the line, with a 4.5 Hz vibrato of 6 Hz
            // either way.
            const double pitch = 205.0 - 55.0 * (t / total) + 6.0 * std::sin(TAU * 4.5 * t);
            const double source = soften.run(glottis.saw(pitch * (1.0 + 0.01 * rng.bipolar())));
            const double k1 = f1s.run(f1), k2 = f2s.run(f2), k3 = f3s.run(f3);
            // Dividing the centre by a fixed width holds the resonance about 90 Hz wide wherever
            // the formant moves; 730 Hz gives a q of about 8.1.
            r1.bandPass(k1, k1 / 90.0);
            r2.bandPass(k2, k2 / 110.0);
            r3.bandPass(k3, k3 / 160.0);
            hiss.bandPass(band, q);
            const double v = voicing.run(voiced);
            const double h = noiseLevel.run(noisy);
            const double throat = r1.run(source) + 0.6 * r2.run(source) + 0.3 * r3.run(source);
            out.push_back(static_cast<float>(throat * v * 2.0 + hiss.run(rng.bipolar()) * h));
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
    // The grit below depends on level, so bring quiet and loud voices to the same peak first.
    normalise(voice, 1.0);
    for (float& v : voice) {
        v = static_cast<float>(saturate(presence.run(lp2.run(lp1.run(hp2.run(hp1.run(v))))) * 1.4, 1.8));
    }
    voice.insert(voice.begin(), frames(0.03), 0.0f);
    // Copied before the reverb and mixed in after it, so the echo 0.16 s later stays dry.
    Samples echo = voice;
    addReverb(voice, 0.5, 0.9, Reverb(1.8, 0.85, 0.35));
    mixInto(voice, echo, frames(0.16), 0.18);
    // With the peak at 1, the 0.01 threshold below means one percent of the loudest sample,
    // whatever the reverb did to the level.
    normalise(voice, 1.0);
    std::size_t end = voice.size();
    while (end > 0 && std::fabs(voice[end - 1]) < 0.01f) {
        --end;
    }
    // Keeps 10 ms past the last audible sample; the minimum stops resize from adding silence.
    voice.resize(std::min(voice.size(), end + frames(0.01)));
    declick(voice, 0.001, 0.02);
    normalise(voice, 0.85);
    return voice;
}

// An empty result is how spoken() reports any failure, and it brings in the formant voice.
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
        // The oscillator is made anew for each note, and its second partial is worked out from t,
        // so both start in phase.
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
    // The line enters while the second tone is still fading. It is mixed at its own level, so the
    // balance with the chime depends on the voice.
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
        // At most 0.95 s leaves a gap before the next number; the fade must follow, since the cut
        // may fall in mid-sound.
        word.resize(std::min(word.size(), frames(0.95)));
        declick(word, 0.002, 0.03);
        normalise(word, 1.0);
        // "Seven" (k = 3) starts at 3 s. Colouring the finished row once lets the hall of one
        // number ring on under the next.
        mixInto(s, word, frames(k * 1.0), 1.0);
    }
    return mono(publicAddress(s));
}

}  // namespace soundgen
