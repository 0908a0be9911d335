// The music: eight adrenaline layers that loop in step and build one tense
// arrangement together, the eighteen mission drones and the two menu
// themes. Every piece is rendered into a circular buffer (note tails and
// reverb wrap round to the start), so each loops without a seam.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tools/soundgen/Catalogue.h"

namespace soundgen {

namespace {

// ---- instruments: one note each, as a one-shot signal ----

// Strings-like pad: detuned saws, slow attack, gentle vibrato, low pass.
Samples pad(Rng& rng, double freq, double seconds, double attack, double release, double bright) {
    Osc o[5];
    double detune[5];
    for (int k = 0; k < 5; ++k) {
        o[k].setPhase(rng.unit());
        detune[k] = 1.0 + (k - 2) * 0.0035 + 0.001 * rng.bipolar();
    }
    Biquad lp;
    lp.lowPass(std::min(freq * 6.0, 900.0 + 2600.0 * bright), 0.7);
    const double vibRate = rng.range(4.6, 5.6);
    return render(seconds + release, [&, freq, seconds, attack, release, vibRate](double t) {
        const double vib = 1.0 + 0.003 * std::sin(TAU * vibRate * t) * std::min(1.0, t / 0.6);
        double v = 0.0;
        for (int k = 0; k < 5; ++k) {
            v += o[k].saw(freq * detune[k] * vib);
        }
        double env = t < attack ? 0.5 - 0.5 * std::cos(PI * t / attack) : 1.0;
        if (t > seconds) {
            env *= std::exp(-(t - seconds) / (release * 0.3));
        }
        return lp.run(v * 0.2) * env;
    });
}

// Plucked or staccato note: saw and square through an enveloped low pass.
Samples pluck(double freq, double seconds, double decay, double cutoff, double envAmount) {
    Osc a, b;
    Biquad lp;
    return render(seconds, [&, freq, decay, cutoff, envAmount](double t) {
        const double env = attackDecay(t, 0.003, decay);
        lp.lowPass(cutoff + envAmount * env, 1.4);
        return lp.run(a.saw(freq) * 0.6 + b.square(freq * 1.002, 0.3) * 0.4) * env;
    });
}

// Brass-like stab: saw ensemble with a fast filter swell and drop.
Samples stab(Rng& rng, double freq, double seconds) {
    Osc o[3];
    for (Osc& x : o) {
        x.setPhase(rng.unit());
    }
    Biquad lp;
    return render(seconds, [&, freq, seconds](double t) {
        const double env = fadeWindow(t, seconds, 0.012, seconds * 0.5);
        lp.lowPass(400 + 3200 * attackDecay(t, 0.02, 0.09), 1.1);
        const double v = o[0].saw(freq) + o[1].saw(freq * 1.006) + o[2].saw(freq * 0.497);
        return saturate(lp.run(v * 0.4), 1.6) * env;
    });
}

// Bass: saw and sub sine with a filter envelope.
Samples bass(double freq, double seconds, double cutoff) {
    Osc a, sub;
    Biquad lp;
    return render(seconds, [&, freq, seconds, cutoff](double t) {
        lp.lowPass(cutoff + 900 * attackDecay(t, 0.005, 0.12), 1.3);
        const double env = fadeWindow(t, seconds, 0.004, std::min(0.08, seconds * 0.3));
        return (lp.run(a.saw(freq)) * 0.7 + sub.sine(freq) * 0.6) * env;
    });
}

// Lead: saw and square with delayed vibrato, a soft low pass.
Samples lead(double freq, double seconds, double bright) {
    Osc a, b;
    Biquad lp;
    lp.lowPass(1200 + 2400 * bright, 0.9);
    return render(seconds + 0.25, [&, freq, seconds](double t) {
        const double vib = 1.0 + 0.006 * std::sin(TAU * 5.2 * t) * std::min(1.0, std::max(0.0, t - 0.15) / 0.3);
        double env = std::min(1.0, t / 0.02) * (0.85 + 0.15 * std::exp(-t / 0.2));
        if (t > seconds) {
            env *= std::exp(-(t - seconds) / 0.06);
        }
        return lp.run(a.saw(freq * vib) * 0.55 + b.square(freq * vib * 1.003, 0.5) * 0.35) * env;
    });
}

// Electric-piano-like bell: two-operator FM with a decaying index.
Samples keys(double freq, double seconds) {
    return render(seconds + 0.6, [=](double t) {
        const double index = 1.8 * std::exp(-t / 0.25);
        double env = attackDecay(t, 0.002, 1.1);
        if (t > seconds) {
            env *= std::exp(-(t - seconds) / 0.15);
        }
        return std::sin(TAU * freq * t + index * std::sin(TAU * freq * 2.0 * t)) * env;
    });
}

Samples kick(double level = 1.0) {
    double phase = 0.0;
    return render(0.45, [=](double t) mutable {
        phase += (48.0 + 110.0 * std::exp(-t / 0.03)) / RATE;
        return saturate(std::sin(TAU * phase) * attackDecay(t, 0.001, 0.16) * 1.4, 1.5) * level;
    });
}

Samples tom(Rng& rng, double freq) {
    double phase = 0.0;
    Biquad band;
    band.bandPass(freq * 3.0, 1.0);
    return render(0.6, [&, freq](double t) mutable {
        phase += (freq + freq * 0.6 * std::exp(-t / 0.05)) / RATE;
        return std::sin(TAU * phase) * attackDecay(t, 0.002, 0.22) + band.run(rng.bipolar()) * expDecay(t, 0.03) * 0.5;
    });
}

Samples snare(Rng& rng) {
    Biquad hp;
    hp.highPass(900, 0.7);
    double phase = 0.0;
    return render(0.35, [&](double t) mutable {
        phase += 190.0 / RATE;
        return hp.run(rng.bipolar()) * expDecay(t, 0.07) * 0.8 + std::sin(TAU * phase) * expDecay(t, 0.04) * 0.5;
    });
}

Samples hat(Rng& rng, double decay) {
    Biquad hp, band;
    hp.highPass(7000, 0.7);
    band.bandPass(10000, 1.2);
    return render(decay * 5.0, [&, decay](double t) { return band.run(hp.run(rng.bipolar())) * expDecay(t, decay); });
}

Samples crash(Rng& rng) {
    Biquad hp;
    hp.highPass(3500, 0.6);
    return render(2.5, [&](double t) { return hp.run(rng.bipolar()) * attackDecay(t, 0.002, 0.7); });
}

// A metal clank for the percussion (inharmonic partials).
Samples clank(Rng& rng, double base) {
    const double ratios[] = {1.0, 1.47, 2.09, 2.56, 3.39, 4.21};
    double phases[6];
    for (double& p : phases) {
        p = rng.unit();
    }
    return render(0.6, [=](double t) {
        double v = 0.0;
        for (int k = 0; k < 6; ++k) {
            v += std::sin(TAU * (base * ratios[k] * t + phases[k])) * expDecay(t, 0.18 / (1 + 0.5 * k)) / (1 + k * 0.3);
        }
        return v;
    });
}

// ---- loops ----

// A mono loop buffer with a reverb send kept apart.
struct Bus {
    Samples dry;
    Samples send;
    explicit Bus(std::size_t n) : dry(n, 0.0f), send(n, 0.0f) {}
    // Notes end with a short fade, so one cut off before it died away
    // does not click.
    void add(Samples note, double at, double gain, double wet) {
        declick(note, 0.0, 0.01);
        mixWrapped(dry, note, frames(at), gain);
        if (wet > 0.0) {
            mixWrapped(send, note, frames(at), gain * wet);
        }
    }
    Samples mix(const Reverb& reverb, double wetGain) const {
        Samples out = dry;
        const Samples wet = reverbLoop(send, reverb);
        for (std::size_t i = 0; i < out.size(); ++i) {
            out[i] += static_cast<float>(wet[i] * wetGain);
        }
        return out;
    }
};

// The adrenaline arrangement: 150 beats a minute, four bars of D minor
// (Dm Bb Eb A7), 6.4 s; every layer is the same length.
constexpr double BEAT = 0.4;
constexpr int BARS = 4;
constexpr double BAR = 4 * BEAT;
constexpr double ADRENALINE_SECONDS = BARS * BAR;

struct Chord {
    int root;      // bass note
    int tones[4];  // chord tones around the middle
    int toneCount;
};
const Chord ADRENALINE_CHORDS[BARS] = {
    {38, {50, 53, 57, 0}, 3},
    {34, {50, 53, 58, 0}, 3},
    {39, {51, 55, 58, 0}, 3},
    {33, {49, 52, 55, 57}, 4},
};

Samples adrenalineLayer(int layer) {
    const std::size_t n = frames(ADRENALINE_SECONDS);
    Bus bus(n);
    Rng rng(8000 + layer);
    double wetGain = 0.5;
    Reverb room(1.2, 0.82, 0.35, layer * 7);
    double peak = 0.3;
    for (int bar = 0; bar < BARS; ++bar) {
        const Chord& c = ADRENALINE_CHORDS[bar];
        const double t0 = bar * BAR;
        switch (layer) {
        case 0:  // the pulse: muted eighths on the root
            for (int e = 0; e < 8; ++e) {
                Samples p = pluck(noteHz(c.root + 24), 0.3, 0.07, 300, 1800);
                bus.add(p, t0 + e * BEAT / 2, e % 2 == 0 ? 1.0 : 0.7, 0.2);
            }
            peak = 0.3;
            break;
        case 1: {  // the bass: a 3-3-2 figure
            const double at[] = {0, 3, 6};
            const double len[] = {2.6, 2.6, 1.8};
            for (int k = 0; k < 3; ++k) {
                Samples b = bass(noteHz(c.root), len[k] * BEAT / 2, 160);
                bus.add(b, t0 + at[k] * BEAT / 2, 1.0, 0.0);
            }
            peak = 0.34;
            break;
        }
        case 2:  // the pad: sustained strings, a chord a bar
            for (int k = 0; k < c.toneCount; ++k) {
                Samples p = pad(rng, noteHz(c.tones[k]), BAR, 0.5, 0.6, 0.35);
                bus.add(p, t0, 1.0, 0.8);
            }
            wetGain = 0.8;
            peak = 0.28;
            break;
        case 3:  // low drums: kick on the beats and toms on the 3-3-2
            for (int b = 0; b < 4; ++b) {
                bus.add(kick(), t0 + b * BEAT, b % 2 == 0 ? 1.0 : 0.75, 0.1);
            }
            for (double at : {0.0, 3.0, 6.0}) {
                Samples tm = tom(rng, 82.0);
                bus.add(tm, t0 + at * BEAT / 2, 0.7, 0.3);
            }
            if (bar == BARS - 1) {
                for (int s = 8; s < 16; ++s) {
                    Samples tm = tom(rng, 110.0 - s * 2.0);
                    bus.add(tm, t0 + s * BEAT / 4, 0.35 + 0.04 * (s - 8), 0.3);
                }
            }
            peak = 0.36;
            break;
        case 4:  // metal: sixteenth hats with accents, snare and clanks on the back beat
            for (int s = 0; s < 16; ++s) {
                Samples h = hat(rng, s % 4 == 2 ? 0.05 : 0.018);
                bus.add(h, t0 + s * BEAT / 4, s % 4 == 2 ? 1.6 : 0.9, 0.1);
            }
            for (int b : {1, 3}) {
                Samples sn = snare(rng);
                bus.add(sn, t0 + b * BEAT, 0.8, 0.4);
                Samples cl = clank(rng, 420);
                bus.add(cl, t0 + b * BEAT, 0.25, 0.5);
            }
            peak = 0.26;
            break;
        case 5:  // stabs on the off beats
            for (double at : {1.5, 2.5, 3.5}) {
                if (at == 2.5 && bar % 2 == 1) {
                    continue;
                }
                for (int k = 0; k < c.toneCount; ++k) {
                    Samples st = stab(rng, noteHz(c.tones[k] + 12), BEAT * 0.45);
                    bus.add(st, t0 + at * BEAT, 0.6, 0.5);
                }
            }
            peak = 0.3;
            break;
        case 6:  // a high string ostinato: sixteenth arpeggio of the chord
            for (int s = 0; s < 16; ++s) {
                const int tone = c.tones[(s * 2 + s / 4) % c.toneCount] + 24;
                Samples p = pluck(noteHz(tone), 0.25, 0.08, 900, 2400);
                bus.add(p, t0 + s * BEAT / 4, s % 4 == 0 ? 0.9 : 0.6, 0.5);
            }
            peak = 0.22;
            break;
        default: {  // the climax: crash, distorted sub, a shrill cluster and a riser
            if (bar % 2 == 0) {
                Samples cr = crash(rng);
                bus.add(cr, t0, 0.6, 0.3);
                Samples sub = bass(noteHz(c.root - 12), BAR * 0.9, 90);
                for (float& v : sub) {
                    v = static_cast<float>(saturate(v * 2.0, 2.5));
                }
                bus.add(sub, t0, 0.8, 0.0);
            }
            for (int k = 0; k < 2; ++k) {
                Samples hi = pad(rng, noteHz(c.tones[0] + 36 + k), BAR, 0.2, 0.3, 1.0);
                for (std::size_t i = 0; i < hi.size(); ++i) {
                    hi[i] *= static_cast<float>(0.6 + 0.4 * std::sin(TAU * 12.5 * static_cast<double>(i) / RATE));
                }
                bus.add(hi, t0, 0.45, 0.7);
            }
            if (bar == BARS - 2) {
                Biquad band;
                Samples riser = render(2 * BAR, [&](double t) {
                    band.bandPass(300 + 5000 * std::pow(t / (2 * BAR), 2.0), 3.0);
                    return band.run(rng.bipolar()) * (t / (2 * BAR)) * fadeWindow(t, 2 * BAR, 0.01, 0.02);
                });
                bus.add(riser, t0, 1.2, 0.4);
            }
            peak = 0.25;
            break;
        }
        }
    }
    Samples out = bus.mix(room, wetGain);
    normalise(out, peak);
    return out;
}

// ---- drones ----

constexpr double DRONE_SECONDS = 16.0;

// A frequency rounded so that it repeats a whole number of times in a
// drone's loop.
double inLoop(double freq) {
    return std::max(1.0, std::round(freq * DRONE_SECONDS)) / DRONE_SECONDS;
}

// A slow cycle of the loop: k whole turns per loop, in [0, 1].
double cycle(double t, int k, double phase = 0.0) {
    return 0.5 - 0.5 * std::cos(TAU * (k * t / DRONE_SECONDS + phase));
}

double tone(double t, double freq) {
    return std::sin(TAU * inLoop(freq) * t);
}

// Builds one drone: the voice f renders DRONE_SECONDS + fade, which is
// crossfaded into a seamless loop; a stereo room gives it width.
template <class F>
Clip droneClip(double room, double wet, F f) {
    const std::size_t n = frames(DRONE_SECONDS), fade = frames(2.0);
    Samples raw(n + fade);
    for (std::size_t i = 0; i < raw.size(); ++i) {
        raw[i] = static_cast<float>(f(static_cast<double>(i) / RATE));
    }
    Samples dry = crossfadeLoop(raw, n, fade);
    normalise(dry, 1.0);
    const Samples wetL = reverbLoop(dry, Reverb(room, 0.86, 0.35, 0));
    const Samples wetR = reverbLoop(dry, Reverb(room, 0.86, 0.35, 23));
    Clip c;
    c.left.resize(n);
    c.right.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        c.left[i] = static_cast<float>(dry[i] + wet * wetL[i]);
        c.right[i] = static_cast<float>(dry[i] + wet * wetR[i]);
    }
    normalise(c, 0.7);
    return c;
}

Clip drone(int index) {
    Rng rng(9000 + index);
    Biquad lp, lp2, band, hp;
    Osc o1, o2, o3, o4;
    switch (index) {
    case 0:  // deep air: rumbling low noise with a breathing filter and a sub tone
        return droneClip(1.8, 0.6, [&](double t) {
            lp.lowPass(110 + 260 * cycle(t, 2), 0.9);
            lp2.lowPass(60, 0.7);
            return lp.run(rng.bipolar()) * 1.5 + lp2.run(rng.bipolar()) * 2.0 + 0.25 * tone(t, 36.7);
        });
    case 1:  // dread: a low minor-second cluster of saws, slowly swelling
        return droneClip(1.6, 0.5, [&](double t) {
            lp.lowPass(180 + 200 * cycle(t, 1), 1.2);
            const double v =
                o1.saw(inLoop(36.7)) + o2.saw(inLoop(38.9)) * (0.5 + 0.5 * cycle(t, 2)) + 0.5 * o3.saw(inLoop(55.0));
            return lp.run(v) * (0.6 + 0.4 * cycle(t, 1, 0.25));
        });
    case 2:  // drone1: A with its fifth and octave, gently beating
        return droneClip(1.4, 0.4, [&](double t) {
            lp.lowPass(350 + 400 * cycle(t, 2), 0.8);
            const double v = o1.saw(inLoop(55.0)) + 0.7 * o2.saw(inLoop(82.5)) + 0.5 * o3.saw(inLoop(110.25));
            return lp.run(v);
        });
    case 3:  // eerie room: glassy high sines a semitone apart, wavering
        return droneClip(2.0, 1.0, [&](double t) {
            hp.highPass(3000, 0.7);
            const double v = tone(t, 1318.5) * cycle(t, 3) + tone(t, 1396.9) * cycle(t, 2, 0.3) +
                             0.6 * tone(t, 1975.5) * cycle(t, 5, 0.6) + 0.4 * tone(t, 659.25) * cycle(t, 1);
            return v * 0.2 + hp.run(rng.bipolar()) * 0.02;
        });
    case 4:  // empty space: wind sweeping through a band, a far tone
        return droneClip(2.0, 0.8, [&](double t) {
            band.bandPass(300 + 900 * cycle(t, 3), 3.0);
            return band.run(rng.bipolar()) * 1.2 + 0.08 * tone(t, 110.0) * cycle(t, 1, 0.5);
        });
    case 5: {  // good lo-tech: a mains hum with a machine clank every two seconds
        Samples clanks(frames(DRONE_SECONDS + 2.0), 0.0f);
        for (int k = 0; k < 9; ++k) {
            Samples c = clank(rng, 180 + 10 * (k % 3));
            mixInto(clanks, c, frames(0.5 + k * 2.0), k % 2 == 0 ? 0.3 : 0.18);
        }
        clanks.resize(frames(DRONE_SECONDS + 2.0));
        std::size_t i = 0;
        return droneClip(1.2, 0.5, [&](double t) {
            lp.lowPass(500, 0.8);
            const double hum = lp.run(o1.square(50.0, 0.5)) + 0.4 * tone(t, 100.0) + 0.2 * tone(t, 150.0);
            return hum * 0.5 + clanks[std::min(i++, clanks.size() - 1)];
        });
    }
    case 6:  // good mid: an open fifths chord with a moving filter
        return droneClip(1.6, 0.6, [&](double t) {
            lp.lowPass(500 + 900 * cycle(t, 2), 1.0);
            const double v = o1.saw(inLoop(146.8)) + o2.saw(inLoop(220.0)) + 0.7 * o3.saw(inLoop(329.6)) +
                             0.5 * o4.saw(inLoop(147.3));
            return lp.run(v) * 0.5;
        });
    case 7:  // low sweep: a low saw under a resonant sweep up and down
        return droneClip(1.4, 0.5, [&](double t) {
            lp.lowPass(80 + 1400 * cycle(t, 2), 4.0);
            return lp.run(o1.saw(inLoop(41.2)) + 0.5 * o2.saw(inLoop(41.45)));
        });
    case 8:  // lo bouncy: a low tone bouncing three times a second
        return droneClip(1.2, 0.4, [&](double t) {
            lp.lowPass(260, 1.5);
            const double bounce = std::pow(0.5 - 0.5 * std::cos(TAU * 3.0 * t), 3.0);
            return lp.run(o1.saw(inLoop(49.0)) + tone(t, 49.0)) * (0.3 + 0.7 * bounce);
        });
    case 9:  // lo good room: a soft low tone in a big room with air
        return droneClip(2.2, 1.2, [&](double t) {
            lp.lowPass(400, 0.7);
            return 0.6 * tone(t, 65.4) + 0.3 * tone(t, 130.8) * cycle(t, 2) + lp.run(rng.bipolar()) * 0.3;
        });
    case 10:  // machine with a high sweep: hum, turbine noise and a whistle
        return droneClip(1.4, 0.5, [&](double t) {
            lp.lowPass(420, 0.8);
            band.bandPass(1800, 2.0);
            const double whistle = o2.sine(2000 + 2000 * cycle(t, 2)) * 0.08;
            return lp.run(o1.square(60.0, 0.5)) * 0.5 + band.run(rng.bipolar()) * 0.3 + whistle;
        });
    case 11:  // pure low tense: a tritone with a slow beat
        return droneClip(1.6, 0.5, [&](double t) {
            return tone(t, 55.0) + 0.7 * tone(t, 77.8) + 0.5 * tone(t, 55.25) + 0.2 * tone(t, 155.6) * cycle(t, 3);
        });
    case 12:  // pure low: a low sine with its octave
        return droneClip(1.6, 0.4, [&](double t) {
            return tone(t, 41.2) + 0.45 * tone(t, 82.4) + 0.15 * tone(t, 123.6) * cycle(t, 2);
        });
    case 13:  // pure low, tense: two low sines a semitone apart
        return droneClip(1.6, 0.5, [&](double t) {
            return tone(t, 46.25) + 0.8 * tone(t, 49.0) * cycle(t, 2) + 0.3 * tone(t, 98.0) * cycle(t, 3, 0.5);
        });
    case 14: {  // scary breath: a low drone under slow breaths
        Biquad f1, f2;
        return droneClip(1.6, 0.7, [&](double t) {
            const double p = std::fmod(t, 4.0);
            const double breath =
                p < 1.6 ? std::sin(PI * p / 1.6) : (p > 2.0 && p < 3.8 ? std::sin(PI * (p - 2.0) / 1.8) : 0.0);
            f1.bandPass(p < 2.0 ? 900 + 300 * p : 700, 3.0);
            f2.bandPass(2500, 4.0);
            const double n = rng.bipolar();
            lp.lowPass(150, 1.0);
            return lp.run(o1.saw(inLoop(36.7))) * 0.6 + (f1.run(n) + 0.5 * f2.run(n)) * breath * 1.4;
        });
    }
    case 15:  // a 40 Hz pulse once a second
    case 16:  // a 40 Hz pulse every two seconds
    {
        const double period = index == 15 ? 1.0 : 2.0;
        return droneClip(1.2, 0.3, [=](double t) {
            const double p = std::fmod(t, period);
            const double env = attackDecay(p, 0.04, period * 0.3);
            return (tone(t, 40.0) + 0.3 * tone(t, 80.0)) * (0.15 + 0.85 * env);
        });
    }
    default:  // sweep: noise through a resonant band sweeping up and down
        return droneClip(1.6, 0.6, [&](double t) {
            band.bandPass(200 + 2800 * std::pow(cycle(t, 4), 2.0), 8.0);
            lp.lowPass(120, 0.7);
            return band.run(rng.bipolar()) * 2.0 + lp.run(rng.bipolar()) * 1.0;
        });
    }
}

const char* const DRONE_NAMES[18] = {
    "deep_air_drone",
    "dread_drone",
    "drone1",
    "eerie_room_drone",
    "empty_space_drone",
    "good_lo_tech_drone",
    "good_mid_drone",
    "low_sweep_drone",
    "lo_bouncy_drone",
    "lo_good_room_drone",
    "machine_drone_hisweep",
    "pure_low_tense_drone",
    "pure_lo_drone",
    "pure_lo_tensedrone",
    "scary_drone_breath",
    "simple_drone_pulse_1s_40hz",
    "simple_drone_pulse_2s_40hz",
    "sweep_drone",
};

// ---- themes ----

// A melody written as "NOTE:BEATS" tokens ("A4:1.5", "C#5:0.5", "r:1").
struct Note {
    int midi;  // -1 for a rest
    double beats;
};

std::vector<Note> parseMelody(const char* text) {
    std::vector<Note> notes;
    const char* p = text;
    while (*p != '\0') {
        while (*p == ' ' || *p == '|') {
            ++p;
        }
        if (*p == '\0') {
            break;
        }
        int midi = -1;
        if (*p != 'r') {
            static const int STEPS[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
            int step = STEPS[*p - 'A'];
            ++p;
            if (*p == '#') {
                ++step;
                ++p;
            } else if (*p == 'b') {
                --step;
                ++p;
            }
            const int octave = *p++ - '0';
            midi = 12 * (octave + 1) + step;
        } else {
            ++p;
        }
        double beats = 1.0;
        if (*p == ':') {
            char* end = nullptr;
            beats = std::strtod(p + 1, &end);
            p = end;
        }
        notes.push_back({midi, beats});
    }
    return notes;
}

struct Theme {
    double beat;
    const char* melody;
    Chord chords[16];
    bool drums;
    bool bellLead;
};

// theme3: the main menu, A minor at 90 beats a minute; a saw lead over
// strings, a pulsing bass, an arpeggio and soft drums.
const Theme THEME3 = {
    2.0 / 3.0,
    "A4:1.5 C5:0.5 E5:2 | F5:1.5 E5:0.5 C5:2 | G4:1.5 C5:0.5 E5:1 G5:1 | F5:2 D5:2 |"
    "A5:1.5 G5:0.5 E5:2 | F5:1 E5:1 D5:1 C5:1 | D5:1.5 F5:0.5 A5:1 G5:1 | G#5:2 E5:2 |"
    "A4:1 C5:1 E5:1 A5:1 | A5:1.5 G5:0.5 F5:2 | E5:1 G5:1 C6:2 | B5:1.5 A5:0.5 G5:1 D5:1 |"
    "F5:2 E5:1 D5:1 | E5:2 C5:1 A4:1 | B4:1.5 C5:0.5 D5:1 G#4:1 | A4:3 r:1",
    {{45, {57, 60, 64, 0}, 3},
     {41, {57, 60, 65, 0}, 3},
     {48, {55, 60, 64, 0}, 3},
     {43, {55, 59, 62, 0}, 3},
     {45, {57, 60, 64, 0}, 3},
     {41, {57, 60, 65, 0}, 3},
     {38, {57, 62, 65, 0}, 3},
     {40, {56, 59, 64, 0}, 3},
     {45, {57, 60, 64, 0}, 3},
     {41, {57, 60, 65, 0}, 3},
     {48, {55, 60, 64, 0}, 3},
     {43, {55, 59, 62, 0}, 3},
     {38, {57, 62, 65, 0}, 3},
     {45, {57, 60, 64, 0}, 3},
     {40, {56, 59, 62, 64}, 4},
     {45, {57, 60, 64, 0}, 3}},
    true,
    false,
};

// theme4: the about page, D minor at 100 beats a minute; a bell-like lead
// over strings and an arpeggio, no drums.
const Theme THEME4 = {
    0.6,
    "D5:1 F5:1 A5:2 | G5:1 F5:1 D5:2 | E5:1 G5:1 C6:1 Bb5:1 | A5:3 E5:1 |"
    "F5:1.5 E5:0.5 D5:1 A4:1 | Bb4:1 D5:1 F5:2 | E5:1.5 D5:0.5 C5:1 E5:1 | C#5:2 E5:1 A5:1 |"
    "A5:1 G5:1 F5:1 E5:1 | D5:2 F5:1 Bb5:1 | C6:1.5 Bb5:0.5 G5:2 | A5:1 E5:1 C5:2 |"
    "D5:1 G5:1 Bb5:1 A5:1 | F5:2 D5:2 | E5:1 C#5:1 A4:1 E5:1 | D5:3 r:1",
    {{38, {57, 62, 65, 0}, 3},
     {46, {58, 62, 65, 0}, 3},
     {48, {55, 60, 64, 0}, 3},
     {45, {57, 60, 64, 0}, 3},
     {38, {57, 62, 65, 0}, 3},
     {46, {58, 62, 65, 0}, 3},
     {48, {55, 60, 64, 0}, 3},
     {45, {57, 61, 64, 0}, 3},
     {38, {57, 62, 65, 0}, 3},
     {46, {58, 62, 65, 0}, 3},
     {48, {55, 60, 64, 0}, 3},
     {45, {57, 60, 64, 0}, 3},
     {43, {55, 58, 62, 0}, 3},
     {46, {58, 62, 65, 0}, 3},
     {45, {57, 61, 64, 67}, 4},
     {38, {57, 62, 65, 0}, 3}},
    false,
    true,
};

// A stereo loop: instruments are panned into two buses that share a room.
struct StereoBus {
    Bus left, right;
    explicit StereoBus(std::size_t n) : left(n), right(n) {}
    void add(const Samples& note, double at, double gain, double pan, double wet) {
        const double l = std::cos((pan + 1.0) * PI / 4.0), r = std::sin((pan + 1.0) * PI / 4.0);
        left.add(note, at, gain * l, wet);
        right.add(note, at, gain * r, wet);
    }
};

Clip theme(const Theme& th, std::uint32_t seed) {
    const double bar = 4 * th.beat;
    const double length = 16 * bar;
    const std::size_t n = frames(length);
    StereoBus bus(n);
    Rng rng(seed);
    for (int b = 0; b < 16; ++b) {
        const Chord& c = th.chords[b];
        const double t0 = b * bar;
        for (int k = 0; k < c.toneCount; ++k) {
            Samples p = pad(rng, noteHz(c.tones[k]), bar, 0.9, 1.0, 0.3);
            bus.add(p, t0, 0.35, k % 2 == 0 ? -0.5 : 0.5, 0.7);
        }
        for (int e = 0; e < 8; ++e) {
            Samples bs = bass(noteHz(c.root), th.beat * 0.45, 220);
            bus.add(bs, t0 + e * th.beat / 2, e % 2 == 0 ? 0.42 : 0.28, 0.0, 0.05);
        }
        for (int e = 0; e < 8; ++e) {
            const int tone = c.tones[(e * 2 + (e > 3 ? 1 : 0)) % c.toneCount] + 12;
            Samples p =
                th.bellLead ? pluck(noteHz(tone), 0.5, 0.18, 700, 2200) : pluck(noteHz(tone), 0.4, 0.12, 600, 2600);
            bus.add(p, t0 + e * th.beat / 2, 0.22, e % 2 == 0 ? 0.6 : -0.6, 0.6);
        }
        if (th.drums) {
            for (int beat = 0; beat < 4; ++beat) {
                if (beat % 2 == 0) {
                    bus.add(kick(0.8), t0 + beat * th.beat, 0.6, 0.0, 0.05);
                } else if (b >= 4) {
                    Samples sn = snare(rng);
                    bus.add(sn, t0 + beat * th.beat, 0.35, 0.1, 0.5);
                }
                for (int h = 0; h < 2; ++h) {
                    Samples ht = hat(rng, 0.02);
                    bus.add(ht, t0 + (beat + h * 0.5) * th.beat, h == 0 ? 0.15 : 0.25, -0.3, 0.2);
                }
            }
        }
    }
    double at = 0.0;
    for (const Note& note : parseMelody(th.melody)) {
        if (note.midi >= 0) {
            const double seconds = note.beats * th.beat * 0.92;
            Samples s = th.bellLead ? keys(noteHz(note.midi), seconds) : lead(noteHz(note.midi), seconds, 0.5);
            bus.add(s, at, th.bellLead ? 0.9 : 0.8, 0.1, 0.5);
            // an echo a dotted eighth later, on the other side
            bus.add(s, at + th.beat * 0.75, th.bellLead ? 0.15 : 0.12, -0.6, 0.6);
        }
        at += note.beats * th.beat;
    }
    Clip c;
    c.left = bus.left.mix(Reverb(1.5, 0.86, 0.3, 0), 0.6);
    c.right = bus.right.mix(Reverb(1.5, 0.86, 0.3, 23), 0.6);
    normalise(c, 0.85);
    return c;
}

}  // namespace

std::vector<Entry> music() {
    std::vector<Entry> e;
    for (int i = 0; i < 8; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, "adrenaline/adrenaline02_%d.wav", i);
        e.push_back(Entry{name, Format::WAV, true, [i] { return mono(adrenalineLayer(i)); }});
    }
    for (int i = 0; i < 18; ++i) {
        e.push_back(
            Entry{std::string("drone/") + DRONE_NAMES[i] + ".ogg", Format::OGG, true, [i] { return drone(i); }, 0.3f});
    }
    e.push_back(Entry{"theme3.ogg", Format::OGG, true, [] { return theme(THEME3, 9300); }, 0.3f});
    e.push_back(Entry{"theme4.ogg", Format::OGG, true, [] { return theme(THEME4, 9400); }, 0.3f});
    return e;
}

}  // namespace soundgen
