// The effect sounds: weapons, beasts, doors, consoles, alarms and the
// ship's ambience, each built from noise, oscillators and resonances.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "tools/soundgen/Catalogue.h"

namespace soundgen {

namespace {

// 1, falling to 0 over the last part of a part's length, so that a part cut
// off before it has died away ends without a click.
double tailFade(double t, double seconds) {
    // The fade takes 50 ms, or 30 percent of very short parts: a 0.7 s part fades over 0.05 s, a 4
    // ms click over 1.2 ms.
    const double fade = std::min(0.05, seconds * 0.3);
    return t > seconds - fade ? std::max(0.0, (seconds - t) / fade) : 1.0;
}

// A sine whose pitch falls exponentially from f0 to f1 (time constant
// glide), under an attack-decay envelope: kicks, thuds, body of impacts.
Samples thump(double seconds, double f0, double f1, double glide, double attack, double tau) {
    // The phase is summed up sample by sample because the pitch moves; sin(TAU * f * t) with a
    // changing f would give a different pitch from f. The lambda holds its own copy, so every call
    // starts at phase 0.
    double phase = 0.0;
    return render(seconds, [=](double t) mutable {
        const double f = f1 + (f0 - f1) * std::exp(-t / glide);
        phase += f / RATE;
        return std::sin(TAU * phase) * attackDecay(t, attack, tau) * tailFade(t, seconds);
    });
}

// Noise through a low pass that closes from lp0 to lp1 (time constant
// sweep), with an exponential decay.
Samples noiseBurst(Rng& rng, double seconds, double lp0, double lp1, double sweep, double tau, double hp = 20.0) {
    // The filters live here and are captured by reference, which is fine because render() finishes
    // before the function returns. The caller's rng is shared as well: each sample draws from it,
    // so the length of one burst decides which numbers later parts of the same sound get.
    Biquad low, high;
    high.highPass(hp, 0.7);
    return render(seconds, [&, lp0, lp1, sweep, tau](double t) mutable {
        // The cut-off is recomputed for every sample while the filter keeps its history. When lp0
        // equals lp1 the cut-off is constant and sweep has no effect, as in the short clicks that
        // pass 1 for it.
        low.lowPass(lp1 + (lp0 - lp1) * std::exp(-t / sweep), 0.8);
        return high.run(low.run(rng.bipolar())) * expDecay(t, tau) * tailFade(t, seconds);
    });
}

// Noise through a band pass moving from f0 to f1 linearly over the sound.
Samples noiseBand(Rng& rng, double seconds, double f0, double f1, double q) {
    // No envelope is applied, so the band starts and stops at full level. beastDetect() and
    // beastStep() shape the result themselves before mixing it.
    Biquad band;
    return render(seconds, [&, seconds, f0, f1, q](double t) mutable {
        band.bandPass(f0 + (f1 - f0) * t / seconds, q);
        return band.run(rng.bipolar());
    });
}

// A struck metal body: inharmonic partials around base, higher ones dying
// faster; spread widens the ratios, ring is the lowest partial's decay.
Samples metal(Rng& rng, double seconds, double base, int partials, double spread, double ring) {
    struct Partial {
        double freq, amp, tau, phase;
    };
    std::vector<Partial> ps;
    for (int k = 0; k < partials; ++k) {
        // Partial 0 always has ratio 1 and sounds at base. With spread 1 and a middle draw of 1.0,
        // partial 1 comes to 1 + 1 + 0.07 = 2.07 and partial 2 to 1 + 2 + 0.28 = 3.28, so the
        // series is stretched and sounds like metal, not like a string.
        const double ratio = 1.0 + k * spread * rng.range(0.6, 1.4) + k * k * 0.07 * spread;
        const double f = base * ratio;
        // Stops well below half the sample rate, above which a partial would fold back as a false
        // lower tone. The loop ends at the first partial that is too high, so a body can have
        // fewer partials than asked for.
        if (f > 16000.0) {
            break;
        }
        // Braces evaluate from left to right, which fixes the amplitude draw before the phase
        // draw. The decay shortens with k: partial 0 rings for the full ring, while partial 1 at
        // ratio 2.07 gets ring / 1.36.
        ps.push_back(
            {f, rng.range(0.4, 1.0) / (1.0 + 0.4 * k), ring / (1.0 + 0.35 * k * ratio / (1.0 + k)), rng.unit()});
    }
    return render(seconds, [ps, seconds](double t) {
        double v = 0.0;
        for (const Partial& p : ps) {
            v += p.amp * std::sin(TAU * (p.freq * t + p.phase)) * expDecay(t, p.tau);
        }
        return v * tailFade(t, seconds);
    });
}

// A growling voice: a jittered saw with a pitch contour, rough amplitude,
// through three formants, plus breath noise through the same formants.
struct Growl {
    // The three callers, beastPain(), beastDetect() and beastBreathe(), set every field, so
    // changing a default here does not change their sounds.
    double seconds = 0.7;
    double f0Start = 160, f0Peak = 300, f0End = 120;
    double peakAt = 0.25;  // share of the length where the pitch peaks
    double formant1 = 650, formant2 = 1200, formant3 = 2600;
    // The factor moves linearly from 1 and applies to all formants alike: with 0.85 they stand at
    // 0.925 of their start values halfway through.
    double formantSweep = 1.0;  // formant factor at the end
    // Swings the level between 1 and 1 - roughness, so 0.6 dips to 0.4 at the deepest point.
    double roughness = 0.6;     // growl amplitude modulation depth
    double roughHz = 38;
    double breath = 0.35;
    double attack = 0.02, release = 0.25;
};

// Each sample sets the pitch, wobbles it, and sends a level-modulated saw through three formant
// bands side by side. A separate noise draw goes through two wider bands for the breath. Both are
// added, soft clipped and windowed. The peak is not normalised; callers leave that to finish() or
// normalise().
Samples growl(Rng& rng, const Growl& g) {
    Osc osc, rough;
    Biquad f1, f2, f3, n1, n2;
    OnePole jitter;
    jitter.set(30.0);
    const double peakT = g.seconds * g.peakAt;
    return render(g.seconds, [&, g, peakT](double t) mutable {
        double f0;
        // A quarter sine rises and a quarter cosine falls, both flat where they meet, so the pitch
        // turns without a kink. With the defaults it goes from 160 Hz to 300 Hz at 0.175 s and
        // down to 120 Hz at 0.7 s.
        if (t < peakT) {
            f0 = g.f0Start + (g.f0Peak - g.f0Start) * std::sin(0.5 * PI * t / peakT);
        } else {
            f0 = g.f0End + (g.f0Peak - g.f0End) * std::cos(0.5 * PI * (t - peakT) / (g.seconds - peakT));
        }
        // The 30 Hz smoothing turns noise into a slow waver. A smoothed value cannot leave the
        // input's range of -3 to 3, so the pitch never strays more than 12 percent.
        f0 *= 1.0 + 0.04 * jitter.run(rng.bipolar() * 3.0);
        const double sweep = 1.0 + (g.formantSweep - 1.0) * t / g.seconds;
        f1.bandPass(g.formant1 * sweep, 4.0);
        f2.bandPass(g.formant2 * sweep, 5.0);
        f3.bandPass(g.formant3 * sweep, 6.0);
        n1.bandPass(g.formant2 * sweep, 2.0);
        n2.bandPass(g.formant3 * 1.3 * sweep, 2.5);
        const double am = 1.0 - g.roughness * (0.5 + 0.5 * rough.sine(g.roughHz * (1.0 + 0.3 * rng.bipolar())));
        const double src = osc.saw(f0) * am;
        const double noise = rng.bipolar();
        const double voiced = f1.run(src) * 1.0 + f2.run(src) * 0.8 + f3.run(src) * 0.45;
        const double breathy = (n1.run(noise) + n2.run(noise) * 0.7) * g.breath;
        const double env = fadeWindow(t, g.seconds, g.attack, g.release);
        // The window comes after the clipper, so the amount of distortion does not change as the
        // sound fades in and out.
        return saturate((voiced + breathy) * 2.0, 2.5) * env;
    });
}

// All parts start at frame 0. The result begins empty and mixInto() grows it, so it ends up as
// long as the longest part; a 4 ms click can be added to a longer body without padding.
Samples sum(std::initializer_list<std::pair<const Samples*, double>> parts) {
    Samples out;
    for (const auto& p : parts) {
        mixInto(out, *p.first, 0, p.second);
    }
    return out;
}

// Normalises a one-shot, cuts its tail where it has died away below
// -40 dB of its peak, and fades both ends against clicks.
Samples finish(Samples s, double peak = 0.89) {
    // Scaling to 1 first is what makes the fixed threshold of 0.01 mean -40 dB of the peak.
    normalise(s, 1.0);
    std::size_t end = s.size();
    while (end > 0 && std::fabs(s[end - 1]) < 0.01f) {
        --end;
    }
    // Keeps up to 10 ms after the last audible sample, so the fade-out of the same length falls on
    // what is already quiet. The minimum stops the sound from growing. For a silent input end
    // reaches 0 and at most 441 silent frames remain.
    s.resize(std::min(s.size(), end + frames(0.01)));
    declick(s, 0.0005, 0.01);
    // The 0.5 ms fade-in may have lowered a peak right at the start, so the level is set once
    // more.
    normalise(s, peak);
    return s;
}

// The hero's bolter: a sharp crack, an energy zap falling in pitch, a low
// thump for punch and a room tail; heavier classes are deeper and longer.
Samples weapon(int weaponClass) {
    // The seed depends on the class alone, so a class draws the same numbers whatever other sounds
    // are made before it. The other builders use seeds in ranges of their own; adding a draw here
    // alters only what this sound draws afterwards.
    Rng rng(1000 + weaponClass);
    // Classes 0 to 3 map to 0 to 1, and nearly every value below slides along w. The length, for
    // instance, grows from 0.35 s through 0.47 and 0.58 to 0.7 s.
    const double w = weaponClass / 3.0;
    const double length = 0.35 + 0.35 * w;
    Samples crack = noiseBurst(rng, length, 14000 - 4000 * w, 900, 0.03 + 0.02 * w, 0.03 + 0.03 * w, 150);
    Samples body = thump(length, 190 - 50 * w, 48 - 8 * w, 0.025 + 0.015 * w, 0.001, 0.045 + 0.05 * w);
    Osc zapOsc, zapMod;
    Biquad zapBand;
    const double zapStart = 3200 - 1200 * w, zapEnd = 180 - 60 * w, zapTau = 0.05 + 0.05 * w;
    Samples zap = render(length, [&, zapStart, zapEnd, zapTau](double t) {
        // For class 0 the zap falls from 3200 Hz towards 180 Hz and has reached about 1290 Hz
        // after 0.05 s. The modulator, between -2 and 2, bends the saw by up to 20 percent, and
        // the band follows at twice the pitch to bring out the second harmonic.
        const double f = zapEnd + (zapStart - zapEnd) * std::exp(-t / zapTau);
        const double fm = zapMod.sine(f * 1.5) * 2.0;
        zapBand.bandPass(f * 2.0, 1.5);
        return zapBand.run(zapOsc.saw(f * (1.0 + 0.1 * fm))) * attackDecay(t, 0.002, zapTau * 1.6);
    });
    Samples click = noiseBurst(rng, 0.004, 16000, 16000, 1, 0.001, 2000);
    // The blast: the mid-range bulk of the report, between crack and thump.
    Samples blast = noiseBurst(rng, length, 3000, 350, 0.04, 0.05 + 0.05 * w, 90);
    Samples s = sum({{&crack, 2.0}, {&blast, 1.6}, {&body, 0.5 + 0.15 * w}, {&zap, 0.7 + 0.2 * w}, {&click, 1.0}});
    for (float& v : s) {
        // Clipping comes before the reverb, so the layers are pressed together into one report
        // while the room tail stays undistorted. Doing it after addReverb() would also raise the
        // quiet tail.
        v = static_cast<float>(saturate(v, 1.8 + w));
    }
    addReverb(s, 0.35 + 0.15 * w, 0.5 + 0.5 * w, Reverb(1.0 + 0.4 * w, 0.82, 0.35));
    return finish(s);
}

// The sentry gun: a dry mechanical crack with a metal ring and a short zap.
Samples sentryShot(int variant) {
    // The variant changes the noise, the pitch of the ring (900, 1050 or 1200 Hz for variants 0 to
    // 2) and, through the reverb spread, the room.
    Rng rng(1100 + variant);
    Samples crack = noiseBurst(rng, 0.4, 14000, 1500, 0.012, 0.018, 600);
    Samples ring = metal(rng, 0.4, 900 + 150 * variant, 8, 0.9, 0.05);
    Samples body = thump(0.4, 210, 70, 0.02, 0.001, 0.05);
    Osc zap;
    Samples zapped =
        render(0.4, [&](double t) { return zap.square(2400 * std::exp(-t / 0.03) + 300) * expDecay(t, 0.035); });
    Samples blast = noiseBurst(rng, 0.4, 3500, 500, 0.02, 0.04, 150);
    Samples s = sum({{&crack, 1.2}, {&blast, 1.2}, {&ring, 0.25}, {&body, 0.45}, {&zapped, 0.18}});
    for (float& v : s) {
        v = static_cast<float>(saturate(v, 2.2));
    }
    // A spread of variant * 13 makes every comb 13 frames longer per variant and every allpass
    // about half of that, so repeated shots do not ring in exactly the same way.
    addReverb(s, 0.3, 0.35, Reverb(0.8, 0.78, 0.4, variant * 13));
    return finish(s, 0.85);
}

// A shot hitting the walls: crack, a ricochet whine or a spark sizzle, and
// falling debris.
Samples worldHit(int variant) {
    Rng rng(1200 + variant);
    Samples crack = noiseBurst(rng, 0.6, 15000, 2500, 0.01, 0.02, 800);
    Samples clang = metal(rng, 0.6, 600 + 260 * variant, 10, 1.1, 0.09);
    Samples extra;
    // Even variants get the gliding whine and odd ones the sparks, so the four files from
    // effects() split two and two.
    if (variant % 2 == 0) {
        Osc ric;
        const double f0 = rng.range(3000, 4200), f1 = rng.range(1400, 2000);
        extra = render(0.6, [&, f0, f1](double t) {
            // The window closes at 0.5 s, inside the 0.6 s part, and fadeWindow() returns 0 beyond
            // that.
            return ric.sine(f1 + (f0 - f1) * std::exp(-t / 0.25)) * fadeWindow(t, 0.5, 0.01, 0.35) * 0.5;
        });
    } else {
        Biquad hp;
        hp.highPass(5000, 0.7);
        extra = render(0.6, [&](double t) {
            // About 2 percent of the samples, some 880 a second before the decay, may reach 4.0
            // where the rest stay within 0.3. These spikes are the crackle. Both branches draw one
            // more number.
            const double crackle = rng.unit() < 0.02 ? rng.bipolar() * 4.0 : rng.bipolar() * 0.3;
            return hp.run(crackle) * expDecay(t, 0.12);
        });
    }
    Samples debris(frames(0.6));
    for (int k = 0; k < 6; ++k) {
        Samples bit = noiseBurst(rng, 0.03, 6000, 2000, 0.005, 0.006, 1500);
        // The latest piece starts at 0.45 s and lasts 0.03 s, so it ends inside the 0.6 s buffer.
        mixInto(debris, bit, frames(rng.range(0.06, 0.45)), rng.range(0.1, 0.3));
    }
    Samples s = sum({{&crack, 1.0}, {&clang, 0.35}, {&extra, 0.8}, {&debris, 1.0}});
    addReverb(s, 0.3, 0.4, Reverb(0.9, 0.8, 0.4, variant * 7));
    return finish(s, 0.8);
}

// Beast pains: short screams and grunts of different throats.
Samples beastPain(int variant) {
    Rng rng(2000 + variant);
    Growl g;
    g.seconds = rng.range(0.45, 0.85);
    g.f0Start = rng.range(120, 220);
    // Peak and end are factors of the start pitch, which keeps the contour's shape whether the
    // throat is deep or high: a start of 160 Hz peaks between 240 and 384 Hz.
    g.f0Peak = g.f0Start * rng.range(1.5, 2.4);
    g.f0End = g.f0Start * rng.range(0.6, 0.9);
    g.peakAt = rng.range(0.12, 0.35);
    g.formant1 = rng.range(550, 850);
    g.formant2 = rng.range(1000, 1600);
    g.formant3 = rng.range(2300, 3100);
    g.formantSweep = rng.range(0.75, 1.1);
    g.roughness = rng.range(0.4, 0.8);
    g.roughHz = rng.range(28, 55);
    g.breath = rng.range(0.25, 0.5);
    g.attack = 0.012;
    g.release = g.seconds * 0.45;
    Samples s = growl(rng, g);
    // The chest thump is tied to the voice, sliding from half its start pitch to 0.4 of it, so 160
    // Hz gives 80 falling to 64 Hz.
    Samples chest = thump(g.seconds, g.f0Start * 0.5, g.f0Start * 0.4, 0.2, 0.01, 0.15);
    mixInto(s, chest, 0, 0.35);
    addReverb(s, 0.25, 0.35, Reverb(0.9, 0.8, 0.3, variant * 11));
    return finish(s);
}

// A beast noticing its prey: a long rising shriek with a hiss.
Samples beastDetect(int variant) {
    Rng rng(2100 + variant);
    Growl g;
    g.seconds = rng.range(1.0, 1.4);
    g.f0Start = rng.range(180, 260);
    g.f0Peak = rng.range(520, 800);
    g.f0End = rng.range(240, 360);
    // The peak comes at 35 to 60 percent of the sound, against 12 to 35 percent in beastPain(),
    // which makes most of the first half a rise.
    g.peakAt = rng.range(0.35, 0.6);
    g.formant1 = rng.range(700, 950);
    g.formant2 = rng.range(1500, 2000);
    g.formant3 = rng.range(2800, 3600);
    g.formantSweep = rng.range(1.0, 1.3);
    g.roughness = rng.range(0.3, 0.6);
    g.roughHz = rng.range(45, 70);
    g.breath = 0.6;
    g.attack = 0.08;
    g.release = 0.5;
    Samples s = growl(rng, g);
    Samples hiss = noiseBand(rng, g.seconds, 4000, 6500, 1.5);
    // noiseBand() returns noise at a constant level, so the fade over the length of the voice has
    // to be applied here.
    for (std::size_t i = 0; i < hiss.size(); ++i) {
        hiss[i] *= static_cast<float>(fadeWindow(static_cast<double>(i) / RATE, g.seconds, 0.3, 0.5));
    }
    mixInto(s, hiss, 0, 0.5);
    addReverb(s, 0.4, 0.7, Reverb(1.3, 0.84, 0.3, variant * 5));
    return finish(s);
}

// Breathing in a loop: a rasping inhale and a voiced, growling exhale.
Samples beastBreathe() {
    Rng rng(2200);
    // The inhale fills 0.05 to 1.05 s and the exhale 1.15 to 2.4 s, which leaves a pause of 0.25 s
    // around the seam. A longer breath would wrap round onto the inhale.
    const double loop = 2.6;
    Samples out(frames(loop));
    Biquad in1, in2;
    Samples inhale = render(1.0, [&](double t) {
        in1.bandPass(900 + 500 * t, 3.0);
        in2.bandPass(2400 + 600 * t, 4.0);
        const double n = rng.bipolar();
        return (in1.run(n) + 0.6 * in2.run(n)) * fadeWindow(t, 1.0, 0.45, 0.2);
    });
    Growl g;
    g.seconds = 1.25;
    g.f0Start = 75;
    g.f0Peak = 90;
    g.f0End = 60;
    g.peakAt = 0.3;
    g.formant1 = 500;
    g.formant2 = 1000;
    g.formant3 = 2300;
    g.formantSweep = 0.85;
    g.roughness = 0.85;
    g.roughHz = 24;
    g.breath = 1.2;
    g.attack = 0.15;
    g.release = 0.7;
    Samples exhale = growl(rng, g);
    mixWrapped(out, inhale, frames(0.05), 0.8);
    mixWrapped(out, exhale, frames(1.15), 0.55);
    // reverbLoop() returns only the wet signal, so it is added to the dry loop below. Its second
    // pass already carries the tail from the end of the loop over the seam.
    Samples wet = reverbLoop(out, Reverb(0.7, 0.7, 0.4));
    for (std::size_t i = 0; i < out.size(); ++i) {
        out[i] += 0.25f * wet[i];
    }
    // Loops are only normalised. finish() would trim the quiet end and fade both edges, changing
    // the loop's length and leaving a dip at the seam.
    normalise(out, 0.8);
    return out;
}

// Clawed feet on metal: two or three clicks and a heavy thud.
Samples beastStep(int variant) {
    Rng rng(2300 + variant);
    const double length = 0.32;
    Samples s = thump(length, rng.range(90, 130), rng.range(38, 50), 0.02, 0.002, 0.05);
    for (std::size_t i = 0; i < s.size(); ++i) {
        s[i] *= 1.2f;
    }
    // The remainder is 0 or 1, which gives two or three clicks.
    const int clicks = 2 + static_cast<int>(rng.next() % 2);
    for (int k = 0; k < clicks; ++k) {
        // A new filter for each click starts without the ringing of the one before and keeps one
        // fixed band for its 20 ms.
        Biquad band;
        band.bandPass(rng.range(2500, 5000), 3.0);
        Samples click = render(0.02, [&](double t) { return band.run(rng.bipolar()) * expDecay(t, 0.003); });
        mixInto(s, click, frames(rng.range(0.0, 0.05)), rng.range(1.6, 2.6));
    }
    Samples plate = metal(rng, length, rng.range(220, 340), 8, 1.3, 0.06);
    mixInto(s, plate, 0, 0.25);
    Samples squelch = noiseBand(rng, 0.1, 400, 900, 3.0);
    for (std::size_t i = 0; i < squelch.size(); ++i) {
        squelch[i] *= static_cast<float>(expDecay(static_cast<double>(i) / RATE, 0.03));
    }
    mixInto(s, squelch, frames(0.01), 0.4);
    addReverb(s, 0.2, 0.2, Reverb(0.7, 0.75, 0.4, variant * 3));
    return finish(s, 0.85);
}

// The marine's boots on deck grating.
Samples heroStep(int variant) {
    Rng rng(2400 + variant);
    const double length = 0.3;
    // Three contacts follow each other closely: thump and scuff at 0, the grating 4 ms later and
    // the heel after 35 to 60 ms. Their gains matter only relative to one another, since finish()
    // sets the final level.
    Samples s = thump(length, rng.range(110, 140), 55, 0.015, 0.001, 0.03);
    Samples scuff = noiseBurst(rng, length, 3500, 600, 0.02, 0.02, 120);
    Samples grate = metal(rng, length, rng.range(700, 950), 10, 0.8, 0.05);
    mixInto(s, scuff, 0, 1.4);
    mixInto(s, grate, frames(0.004), 0.3);
    Samples heel = noiseBurst(rng, 0.05, 5000, 1000, 0.01, 0.01, 300);
    mixInto(s, heel, frames(rng.range(0.035, 0.06)), 0.35);
    addReverb(s, 0.2, 0.15, Reverb(0.6, 0.7, 0.45, variant * 9));
    return finish(s, 0.8);
}

// Wet flesh: a squelch whose band sweeps up and down, with a thud.
Samples squelch(Rng& rng, double seconds, double low, double high) {
    Biquad band;
    // The band reaches its highest point after 20 to 40 percent of the time, so a 0.35 s squelch
    // opens for 0.07 to 0.14 s and closes for the rest.
    const double peakT = seconds * rng.range(0.2, 0.4);
    return render(seconds, [&, seconds, low, high, peakT](double t) {
        const double f =
            t < peakT ? low + (high - low) * t / peakT : high - (high - low) * (t - peakT) / (seconds - peakT);
        band.bandPass(f, 4.0);
        // Moves the level between 0.3 and 1.7 about 60 times a second. The inner 13 Hz sine shifts
        // the timing of these pulses so that they do not sound like a steady buzz.
        const double bubbles = 1.0 + 0.7 * std::sin(TAU * 60.0 * t + 3.0 * std::sin(TAU * 13.0 * t));
        return band.run(rng.bipolar()) * bubbles * fadeWindow(t, seconds, 0.005, seconds * 0.6);
    });
}

// One main squelch with a thud beneath it, then a short, higher drip 0.12 to 0.2 s later. The drip
// lasts 0.12 s and ends before the 0.35 s body does, so only the reverb adds length.
Samples gib(int variant) {
    Rng rng(2500 + variant);
    Samples s = squelch(rng, 0.35, 300, rng.range(1200, 1800));
    Samples thud = thump(0.35, 140, 60, 0.02, 0.002, 0.04);
    mixInto(s, thud, 0, 0.9);
    Samples drip = squelch(rng, 0.12, 600, 2200);
    mixInto(s, drip, frames(rng.range(0.12, 0.2)), 0.5);
    addReverb(s, 0.2, 0.2, Reverb(0.7, 0.75, 0.4, variant * 17));
    return finish(s, 0.8);
}

// Longer and lower than gib(), with a heavier thump and five scattered bits. The latest bit can
// start at 0.5 s and last 0.18 s, so it still fits the 0.7 s body. Clipping fuses the layers
// before the room is added.
Samples splat(int variant) {
    Rng rng(2600 + variant);
    Samples s = squelch(rng, 0.7, 180, rng.range(900, 1400));
    Samples boom = thump(0.7, 95, 38, 0.04, 0.002, 0.12);
    mixInto(s, boom, 0, 1.2);
    for (int k = 0; k < 5; ++k) {
        Samples bit = squelch(rng, rng.range(0.08, 0.18), 500, rng.range(1500, 3000));
        mixInto(s, bit, frames(rng.range(0.05, 0.5)), rng.range(0.3, 0.6));
    }
    for (float& v : s) {
        v = static_cast<float>(saturate(v, 1.5));
    }
    addReverb(s, 0.3, 0.4, Reverb(1.0, 0.8, 0.35, variant * 19));
    return finish(s);
}

// The heartbeat warning: lub-dub with a faint ringing tension tone.
Samples dangerClose() {
    Samples s = thump(0.95, 75, 42, 0.03, 0.004, 0.07);
    // The second beat is lower and softer and starts 0.26 s after the first. It ends at 0.86 s,
    // inside the first part's 0.95 s.
    Samples dub = thump(0.6, 65, 38, 0.03, 0.004, 0.06);
    mixInto(s, dub, frames(0.26), 0.8);
    Osc a, b;
    // The two sines lie a semitone apart, so they rub against each other. At a factor of 0.02 they
    // stay far below the beats.
    Samples tone = render(
        0.95, [&](double t) { return (a.sine(1318.5) + b.sine(1396.9)) * fadeWindow(t, 0.95, 0.3, 0.4) * 0.02; });
    mixInto(s, tone, 0, 1.0);
    for (float& v : s) {
        v = static_cast<float>(saturate(v, 1.4));
    }
    return finish(s, 0.9);
}

// A slow metal creak: a band of noise with a jerky, stick-slip pitch.
Samples creak(Rng& rng, double seconds, double f0, double f1) {
    Biquad band1, band2;
    Osc slip;
    return render(seconds, [&, seconds, f0, f1](double t) {
        const double f = f0 + (f1 - f0) * t / seconds;
        // The sixth power turns a smooth sine into short grabs: at half level only 1/64 remains.
        // The rate is f * 0.05 swung by 8, so at 180 Hz it moves between 1 and 17 a second. At 120
        // Hz it can dip below zero; the phase then runs backwards and the oscillator still wraps
        // it.
        const double pulse = std::pow(0.5 + 0.5 * slip.sine(f * 0.05 + 8.0 * std::sin(TAU * 0.7 * t)), 6.0);
        band1.bandPass(f, 12.0);
        band2.bandPass(f * 2.7, 10.0);
        const double n = rng.bipolar() * pulse;
        return (band1.run(n) + 0.5 * band2.run(n)) * fadeWindow(t, seconds, seconds * 0.2, seconds * 0.3);
    });
}

// Seven ship noises heard now and then: creaks, distant clanks, a steam
// vent, groaning pipes, a far thud, an electric buzz and dripping.
Samples ambience(int variant) {
    Rng rng(3000 + variant);
    Samples s;
    // Each case only fills s with the dry noise; the room and the final level are shared after the
    // switch. The dripping is the default case, so any variant beyond 5 drips as well.
    switch (variant) {
    case 0:
        s = creak(rng, 3.2, 180, 120);
        break;
    case 1: {
        s.assign(frames(3.0), 0.0f);
        for (int k = 0; k < 3; ++k) {
            Samples c = metal(rng, 1.5, rng.range(180, 320), 12, 1.2, 0.5);
            Biquad lp;
            // Taking off the highs above 2500 Hz makes the clank sound far away. The filter is
            // made anew for each one, so nothing rings over from the last.
            lp.lowPass(2500, 0.7);
            for (float& v : c) {
                v = static_cast<float>(lp.run(v));
            }
            // The clanks come about 0.45 s apart with falling gains of 0.7, 0.55 and 0.4. The last
            // starts by 1.0 s and lasts 1.5 s, within the 3 s buffer.
            mixInto(s, c, frames(k * 0.45 + rng.range(0, 0.1)), 0.7 - 0.15 * k);
        }
        break;
    }
    case 2: {
        Biquad hp;
        hp.highPass(1800, 0.7);
        s = render(3.0, [&](double t) {
            return hp.run(rng.bipolar()) * fadeWindow(t, 3.0, 0.15, 1.6) * (1.0 + 0.2 * std::sin(TAU * 7 * t));
        });
        break;
    }
    case 3: {
        Osc o;
        Biquad lp;
        s = render(4.0, [&](double t) {
            // The cut-off swings between 50 and 550 Hz with a strong resonance, so the groan comes
            // from the filter moving over the saw's harmonics more than from the small pitch drift
            // below.
            lp.lowPass(300 + 250 * std::sin(TAU * 0.3 * t), 4.0);
            const double f = 55 + 6 * std::sin(TAU * 0.4 * t) + 2 * std::sin(TAU * 5.3 * t);
            return lp.run(o.saw(f)) * fadeWindow(t, 4.0, 1.2, 1.5);
        });
        break;
    }
    case 4: {
        s = thump(3.0, 60, 30, 0.06, 0.01, 0.35);
        Samples rumble = noiseBurst(rng, 3.0, 400, 120, 0.3, 0.6);
        mixInto(s, rumble, 0, 1.0);
        Samples rattle = metal(rng, 2.0, 400, 14, 1.5, 0.2);
        mixInto(s, rattle, frames(0.08), 0.08);
        break;
    }
    case 5: {
        Osc o;
        Biquad band;
        band.bandPass(900, 1.2);
        s = render(2.6, [&](double t) {
            // Roughly 176 samples a second are tripled on their way into the clipper, which adds
            // irregular sputter to the steady 120 Hz buzz.
            const double spit = rng.unit() < 0.004 ? 3.0 : 1.0;
            const double flicker = 0.6 + 0.4 * std::sin(TAU * 3.1 * t) * std::sin(TAU * 0.9 * t);
            return band.run(saturate(o.saw(120) * spit, 3.0)) * flicker * fadeWindow(t, 2.6, 0.05, 0.5);
        });
        break;
    }
    default: {
        s.assign(frames(3.5), 0.0f);
        for (int k = 0; k < 6; ++k) {
            Osc o;
            const double f0 = rng.range(900, 1600);
            // The pitch climbs while the drop dies: from 1000 Hz it would reach 1300 Hz at 0.12 s,
            // which gives the plop of falling water.
            Samples drop =
                render(0.12, [&, f0](double t) { return o.sine(f0 * (1.0 + 2.5 * t)) * expDecay(t, 0.025); });
            mixInto(s, drop, frames(k * 0.5 + rng.range(0, 0.25)), rng.range(0.4, 0.9));
        }
        break;
    }
    }
    // Most of the signal goes into a large room with over a second of tail, which places all seven
    // noises somewhere else in the ship.
    addReverb(s, 0.9, 1.1, Reverb(1.6, 0.86, 0.3, variant * 23));
    return finish(s, 0.7);
}

// Scare stings: a dissonant hit that swells and dies in the room.
Samples sting(int variant) {
    Rng rng(3100 + variant);
    const double length = 2.2;
    Samples s(frames(length), 0.0f);
    // Draws a root between about 73 and 117 Hz; noteHz() takes fractions, so it need not fall on a
    // note of the scale.
    const double root = noteHz(rng.range(38, 46));
    // The second voice is a semitone above the root and the third a tritone, and the fifth repeats
    // the semitone clash an octave up. These close intervals make the chord harsh.
    const double ratios[] = {1.0, 1.0595, 1.4142, 2.0, 2.1189, 2.9966};
    for (double r : ratios) {
        Osc o;
        Biquad lp;
        const double detune = 1.0 + 0.004 * rng.bipolar();
        Samples voice = render(length, [&, r, detune](double t) {
            lp.lowPass(800 + 3000 * expDecay(t, 0.4), 0.8);
            const double vib = 1.0 + 0.006 * std::sin(TAU * 5.5 * t);
            return lp.run(o.saw(root * r * detune * vib)) * attackDecay(t, 0.01, 0.7);
        });
        mixInto(s, voice, 0, 0.25);
    }
    Samples hit = noiseBurst(rng, length, 9000, 500, 0.08, 0.15, 80);
    mixInto(s, hit, 0, 0.7);
    Samples boom = thump(length, 80, 32, 0.08, 0.003, 0.4);
    mixInto(s, boom, 0, 0.9);
    // Odd variants get a screech on top, which wavers nine times a second and sinks by 15 percent
    // of its pitch per second.
    if (variant % 2 == 1) {
        Osc screech, mod;
        const double f = rng.range(1800, 2600);
        Samples high = render(length, [&, f](double t) {
            return screech.sine(f * (1.0 + 0.02 * mod.sine(9.0)) * (1.0 - 0.15 * t)) * attackDecay(t, 0.05, 0.5);
        });
        mixInto(s, high, 0, 0.18);
    }
    for (float& v : s) {
        v = static_cast<float>(saturate(v, 1.6));
    }
    addReverb(s, 0.6, 1.0, Reverb(1.5, 0.86, 0.3, variant * 29));
    return finish(s);
}

// The countdown klaxon: a rising whoop with a gap, in a loop.
Samples klaxon() {
    const double loop = 1.2;
    Samples out(frames(loop), 0.0f);
    Osc o, o2;
    Biquad band;
    band.bandPass(1100, 0.9);
    Samples whoop = render(0.95, [&](double t) {
        // Climbs from 380 to 800 Hz. The whoop ends at 0.97 s of the 1.2 s loop, and only the
        // reverb sounds in the gap that is left.
        const double f = 380 + 420 * (t / 0.95);
        const double v = o.square(f, 0.4) + 0.5 * o2.saw(f * 2.003);
        return saturate(band.run(v) * 2.0, 2.0) * fadeWindow(t, 0.95, 0.01, 0.06);
    });
    mixWrapped(out, whoop, frames(0.02), 1.0);
    Samples wet = reverbLoop(out, Reverb(1.4, 0.8, 0.3));
    for (std::size_t i = 0; i < out.size(); ++i) {
        out[i] += 0.3f * wet[i];
    }
    normalise(out, 0.85);
    return out;
}

// The reactor hum: harmonics of 45 Hz with a slow throb, a turbine whine and
// an air rush, all periodic in the two-second loop. Kept below 3 kHz so it
// stays a hum (not a shriek) when played 4.5 times faster.
Samples reactor() {
    const double loop = 2.0;
    Rng rng(4000);
    double amps[40];
    double phases[40];
    for (int n = 1; n <= 40; ++n) {
        // Even harmonics get 0.6 of the weight of odd ones, and all fall off with n: the first has
        // 1.0, the second about 0.28.
        amps[n - 1] = (n % 2 == 1 ? 1.0 : 0.6) / std::pow(n, 1.1);
        phases[n - 1] = rng.unit();
    }
    Samples hum = render(loop, [&](double t) {
        double v = 0.0;
        // The count ends the sum first: 40 harmonics of 45 Hz reach 1800 Hz. The 3000 Hz limit
        // would matter only with more harmonics or a higher base, and more harmonics would need
        // larger arrays too.
        for (int n = 1; n <= 40 && 45.0 * n < 3000.0; ++n) {
            v += amps[n - 1] * std::sin(TAU * (45.0 * n * t + phases[n - 1]));
        }
        // Every frequency in this function's sines is a multiple of 0.5 Hz, so it completes whole
        // turns in 2 s (3.5 Hz makes seven) and the loop closes without a step. A new sine has to
        // keep to that.
        const double throb = 1.0 + 0.25 * std::sin(TAU * 1.0 * t) + 0.1 * std::sin(TAU * 3.5 * t);
        const double whine = 0.06 * std::sin(TAU * 990.0 * t) * (1.0 + 0.5 * std::sin(TAU * 0.5 * t));
        return v * throb * 0.5 + whine;
    });
    const std::size_t n = frames(loop), fade = frames(0.5);
    Biquad band, soft;
    band.bandPass(700, 0.8);
    soft.lowPass(1500, 0.7);
    // Noise has no period, so half a second more than the loop is made and crossfadeLoop() blends
    // it into the start.
    Samples air(n + fade);
    for (float& v : air) {
        v = static_cast<float>(soft.run(band.run(rng.bipolar())) * 0.4);
    }
    Samples rush = crossfadeLoop(air, n, fade);
    for (std::size_t i = 0; i < n; ++i) {
        // The clipper treats each sample by itself and keeps no history, so it cannot open the
        // seam again.
        hum[i] = static_cast<float>(saturate(hum[i] + rush[i], 1.3));
    }
    normalise(hum, 0.85);
    return hum;
}

// A short beep of a console: soft square through a low pass.
Samples beep(double freq, double seconds, double level = 1.0) {
    Osc o;
    OnePole lp;
    // The cut-off sits at the square's first overtone, three times the pitch, so the beep is
    // softened by the same amount at any frequency.
    lp.set(freq * 3.0);
    return render(seconds, [&, freq, seconds, level](double t) {
        return lp.run(o.square(freq, 0.5) * 0.6) * fadeWindow(t, seconds, 0.003, 0.01) * level;
    });
}

// A struck bell: a few sine partials (FM-like brightness) decaying.
Samples bell(double freq, double seconds) {
    const double ratios[] = {1.0, 2.0, 2.76, 4.07, 5.4};
    const double amps[] = {1.0, 0.5, 0.35, 0.2, 0.1};
    return render(seconds, [=](double t) {
        double v = 0.0;
        for (int k = 0; k < 5; ++k) {
            // Higher partials die sooner: the decay times are 0.6, 0.3, 0.2, 0.15 and 0.12 s, so
            // the bell starts bright and ends almost as a pure tone.
            v += amps[k] * std::sin(TAU * freq * ratios[k] * t) * expDecay(t, 0.6 / (1 + k));
        }
        // Serves mainly for its 2 ms attack; with a decay of 10 s it hardly lowers the level.
        return v * attackDecay(t, 0.002, 10.0);
    });
}

// Three rising beeps of 70 ms, started 80 ms apart, then a chirp from 1500 to 3000 Hz at 0.26 s,
// after the last beep has ended at 0.23 s.
Samples coreAccess() {
    Samples s(frames(0.7), 0.0f);
    const double notes[] = {880, 1174.7, 1760};
    for (int k = 0; k < 3; ++k) {
        Samples b = beep(notes[k], 0.07);
        mixInto(s, b, frames(k * 0.08), 0.7);
    }
    Osc chirp;
    Samples sweep =
        render(0.25, [&](double t) { return chirp.sine(1500 + 6000 * t) * fadeWindow(t, 0.25, 0.01, 0.1); });
    mixInto(s, sweep, frames(0.26), 0.25);
    addReverb(s, 0.3, 0.3, Reverb(0.8, 0.75, 0.4));
    return finish(s, 0.75);
}

// Mirrors coreAccess() by falling: the second beep is an octave below the first, with a dull 110
// Hz buzz beneath it.
Samples coreDisconnect() {
    Samples s(frames(0.7), 0.0f);
    Samples a = beep(1174.7, 0.09), b = beep(587.3, 0.18);
    mixInto(s, a, 0, 0.7);
    mixInto(s, b, frames(0.1), 0.7);
    Osc buzz;
    Samples low = render(0.25, [&](double t) { return buzz.saw(110) * fadeWindow(t, 0.25, 0.01, 0.12); });
    Biquad lp;
    lp.lowPass(900, 0.7);
    for (float& v : low) {
        v = static_cast<float>(lp.run(v));
    }
    mixInto(s, low, frames(0.1), 0.5);
    addReverb(s, 0.3, 0.3, Reverb(0.8, 0.75, 0.4));
    return finish(s, 0.75);
}

// The notes climb through a major chord to the octave. Each bell starts 0.1 s later and is 0.12 s
// shorter than the one before, so all have ended by 1.6 s and fit the buffer.
Samples coreComplete() {
    Samples s(frames(1.8), 0.0f);
    const double notes[] = {noteHz(72), noteHz(76), noteHz(79), noteHz(84)};
    for (int k = 0; k < 4; ++k) {
        Samples b = bell(notes[k], 1.6 - 0.12 * k);
        mixInto(s, b, frames(k * 0.1), 0.4);
    }
    addReverb(s, 0.4, 0.6, Reverb(1.2, 0.84, 0.3));
    return finish(s, 0.8);
}

// Data chatter in a one-second loop: blips from a scale at 16 per second
// over a warbling carrier.
Samples downloading() {
    Rng rng(4100);
    Samples out(frames(1.0), 0.0f);
    const double scale[] = {1046.5, 1174.7, 1318.5, 1568.0, 1760.0, 2093.0};
    for (int k = 0; k < 16; ++k) {
        // Only every fourth blip can be dropped, each with an even chance, which breaks up the
        // rhythm. Because of the && the number is drawn for those blips alone.
        if (k % 4 == 3 && rng.unit() < 0.5) {
            continue;
        }
        Samples b = beep(scale[rng.next() % 6], 0.035, rng.range(0.4, 0.8));
        mixWrapped(out, b, frames(k / 16.0), 0.6);
    }
    // Both 600 and 8 Hz complete whole turns in the one-second loop. The inner sine moves the
    // pitch by about 40 Hz either way.
    Samples carrier =
        render(1.0, [](double t) { return std::sin(TAU * (600.0 * t + 0.8 * std::sin(TAU * 8.0 * t))) * 0.08; });
    for (std::size_t i = 0; i < out.size(); ++i) {
        out[i] += carrier[i];
    }
    normalise(out, 0.7);
    return out;
}

// Door servo: a motor whose speed runs from f0 to f1 over the sound.
Samples motor(Rng& rng, double seconds, double f0, double f1, double curve) {
    Osc o, whine;
    Biquad lp, gear;
    gear.bandPass(2200, 2.0);
    return render(seconds, [&, seconds, f0, f1, curve](double t) {
        // A curve below 1 makes most of the change early: with 0.6, a run from 40 to 180 has
        // reached about 132 at half time. A curve of 1 is linear.
        const double k = std::pow(t / seconds, curve);
        const double f = f0 + (f1 - f0) * k;
        lp.lowPass(200 + f * 5.0, 1.2);
        // Reads the whine's phase before whine.sine() advances it below, so the rattle is locked
        // to the motor: four bursts per turn of the whine, faster as the motor speeds up.
        const double teeth = std::pow(0.5 + 0.5 * std::sin(TAU * whine.phase() * 4.0), 8.0);
        const double rattle = gear.run(rng.bipolar()) * teeth;
        return lp.run(o.saw(f)) * 0.8 + whine.sine(f * 4.0) * 0.15 + rattle * 0.6;
    });
}

// size lowers the pitches and lengthens the decays together: at 1.4 the thump runs from about 86
// to 32 Hz, at 0.8 from 150 to 56 Hz. The sum is returned raw because callers mix it further.
Samples clunk(Rng& rng, double size) {
    Samples s = thump(0.6, 120 / size, 45 / size, 0.02, 0.002, 0.08 * size);
    Samples plate = metal(rng, 0.6, 260 / size, 12, 1.1, 0.18 * size);
    Samples hit = noiseBurst(rng, 0.6, 6000, 600, 0.01, 0.02, 100);
    mixInto(s, plate, 0, 0.3);
    mixInto(s, hit, 0, 0.6);
    return s;
}

Samples doorStart() {
    Rng rng(5000);
    Samples s = clunk(rng, 0.8);
    for (float& v : s) {
        v *= 0.7f;
    }
    // The motor ends at 180, the speed that doorCycle() holds and from which doorStop() runs down
    // to 40. Changing it in one place would make the three sounds no longer join in pitch.
    Samples run = motor(rng, 0.7, 40, 180, 0.6);
    for (std::size_t i = 0; i < run.size(); ++i) {
        run[i] *= static_cast<float>(fadeWindow(static_cast<double>(i) / RATE, 0.7, 0.15, 0.2));
    }
    mixInto(s, run, frames(0.03), 0.6);
    Samples hiss = noiseBurst(rng, 0.5, 9000, 3000, 0.2, 0.12, 2500);
    mixInto(s, hiss, 0, 0.35);
    addReverb(s, 0.25, 0.3, Reverb(1.0, 0.78, 0.4));
    return finish(s, 0.8);
}

// The servo running steadily, in a one-second loop.
Samples doorCycle() {
    Rng rng(5100);
    const std::size_t n = frames(1.0), fade = frames(0.25);
    // crossfadeLoop() needs 1.25 s of signal, and the extra 0.01 s keeps rounding from leaving it
    // short. With equal speeds the curve has no effect.
    Samples run = motor(rng, 1.25 + 0.01, 180, 180, 1.0);
    Samples loop = crossfadeLoop(run, n, fade);
    normalise(loop, 0.7);
    return loop;
}

// A closing door differs in its seed, a larger and louder clunk, and an added low slam. Both
// versions put the impact at 0.28 s, while the motor is already fading towards its end at 0.35 s.
Samples doorStop(bool closed) {
    Rng rng(closed ? 5300 : 5200);
    Samples run = motor(rng, 0.35, 180, 40, 0.7);
    for (std::size_t i = 0; i < run.size(); ++i) {
        run[i] *= static_cast<float>(fadeWindow(static_cast<double>(i) / RATE, 0.35, 0.01, 0.15));
    }
    Samples s;
    mixInto(s, run, 0, 0.5);
    Samples hit = clunk(rng, closed ? 1.4 : 1.0);
    mixInto(s, hit, frames(0.28), closed ? 1.2 : 0.8);
    if (closed) {
        Samples slam = thump(0.6, 70, 30, 0.03, 0.002, 0.15);
        mixInto(s, slam, frames(0.28), 1.0);
    }
    Samples hiss = noiseBurst(rng, 0.4, 8000, 2500, 0.2, 0.1, 2000);
    mixInto(s, hiss, frames(0.3), 0.25);
    for (float& v : s) {
        v = static_cast<float>(saturate(v, 1.5));
    }
    addReverb(s, 0.35, 0.5, Reverb(1.2, 0.82, 0.35));
    return finish(s, 0.85);
}

// A beast battering a door: a heavy blow on a plate that rattles.
Samples doorDamage(int variant) {
    Rng rng(5400 + variant);
    // Three layers start together: a falling thump, a plate with a randomly chosen spread, and a
    // burst of noise. A smaller rattle answers 50 to 100 ms later. Clipping them hard before the
    // reverb makes the blow sound like one heavy impact.
    Samples s = thump(1.0, rng.range(90, 120), 35, 0.02, 0.001, 0.12);
    Samples plate = metal(rng, 1.0, rng.range(140, 220), 16, rng.range(0.9, 1.4), 0.35);
    Samples crash = noiseBurst(rng, 1.0, 8000, 400, 0.03, 0.08, 60);
    mixInto(s, plate, 0, 0.45);
    mixInto(s, crash, 0, 0.8);
    Samples rattle = metal(rng, 0.5, rng.range(700, 1100), 8, 1.6, 0.05);
    mixInto(s, rattle, frames(rng.range(0.05, 0.1)), 0.2);
    for (float& v : s) {
        v = static_cast<float>(saturate(v, 2.0));
    }
    addReverb(s, 0.4, 0.6, Reverb(1.3, 0.84, 0.35, variant * 31));
    return finish(s);
}

// A door torn open: several blows, shrieking metal and a low boom.
Samples doorBreak() {
    Rng rng(5500);
    Samples s = thump(2.0, 80, 28, 0.05, 0.002, 0.4);
    for (int k = 0; k < 4; ++k) {
        // Uses the finished blows of doorDamage(), reverb included, with gains from 0.6 down to
        // 0.3. A change to that function therefore changes this sound too.
        Samples hit = doorDamage(k);
        mixInto(s, hit, frames(k * 0.12 + rng.range(0, 0.05)), 0.6 - 0.1 * k);
    }
    Biquad band;
    Samples tear = render(1.4, [&](double t) {
        band.bandPass(2600 - 1500 * t, 8.0);
        // Full-level samples scattered among quieter ones make the noise rough, while the narrow
        // band slides from 2600 to 500 Hz over 1.4 s.
        const double grit = rng.unit() < 0.3 ? 1.0 : 0.2;
        return band.run(rng.bipolar() * grit) * fadeWindow(t, 1.4, 0.1, 0.8);
    });
    mixInto(s, tear, frames(0.15), 1.2);
    Samples squeal = creak(rng, 1.2, 500, 300);
    mixInto(s, squeal, frames(0.2), 1.0);
    for (float& v : s) {
        v = static_cast<float>(saturate(v, 1.8));
    }
    addReverb(s, 0.5, 1.0, Reverb(1.5, 0.86, 0.3));
    return finish(s);
}

// Text typing: a tick per letter at forty letters a second, in a loop of
// twenty letters.
Samples guiScan() {
    Rng rng(6000);
    Samples out(frames(0.5), 0.0f);
    for (int k = 0; k < 20; ++k) {
        const double f = rng.range(2200, 3400);
        Osc o;
        Samples tick = render(0.012, [&, f](double t) { return o.sine(f) * expDecay(t, 0.003); });
        Samples click = noiseBurst(rng, 0.006, 9000, 6000, 1, 0.001, 3000);
        mixInto(tick, click, 0, 0.5);
        // Twenty steps of 25 ms fill the 0.5 s loop exactly. The last tick starts at 0.485 s and
        // ends at 0.497 s, so the rhythm runs over the seam without a gap or an overlap.
        mixWrapped(out, tick, frames(0.01 + k * 0.025), rng.range(0.5, 1.0));
    }
    normalise(out, 0.5);
    return out;
}

Samples guiLog() {
    Samples s(frames(0.3), 0.0f);
    Samples a = beep(1318.5, 0.06), b = beep(1760, 0.09);
    mixInto(s, a, 0, 0.6);
    mixInto(s, b, frames(0.07), 0.6);
    addReverb(s, 0.2, 0.15, Reverb(0.6, 0.7, 0.4));
    return finish(s, 0.6);
}

// Low ammunition: two beeps a second, the rest of the loop silent.
Samples ammoWarning() {
    Samples out(frames(1.0), 0.0f);
    Samples a = beep(988, 0.08), b = beep(988, 0.08);
    mixWrapped(out, a, frames(0.02), 0.7);
    mixWrapped(out, b, frames(0.17), 0.7);
    // Not normalised: a beep stays within 0.6 and the gain of 0.7 keeps the loop within 0.42.
    return out;
}

// A sentry blocked by the marine: a buzzing pulse in a loop.
Samples sentryObstructed() {
    Samples out(frames(0.8), 0.0f);
    Osc o, o2;
    Biquad band;
    band.bandPass(700, 1.0);
    // The buzz takes up the first 0.34 s of the 0.8 s loop and the rest is silent, which makes it
    // pulse when repeated.
    Samples buzz = render(
        0.32, [&](double t) { return band.run(o.square(220) + 0.4 * o2.saw(331)) * fadeWindow(t, 0.32, 0.01, 0.05); });
    mixWrapped(out, buzz, frames(0.02), 1.0);
    normalise(out, 0.65);
    return out;
}

// The console loop: a quiet electric hum, relay clicks and blips, periodic
// in two seconds.
Samples computerLoop() {
    Rng rng(6100);
    // All three hum tones make whole turns in 2 s, so the base of the loop needs no crossfade.
    Samples out = render(2.0, [](double t) {
        return 0.05 * std::sin(TAU * 120.0 * t) + 0.025 * std::sin(TAU * 240.0 * t) + 0.012 * std::sin(TAU * 360.0 * t);
    });
    for (int k = 0; k < 24; ++k) {
        // Events may fall anywhere, even at the end. A blip of 0.09 s at 1.98 s runs on to 0.07 s
        // of the next turn, which is why mixWrapped() is used and not mixInto(), which would
        // lengthen the loop.
        const double at = rng.range(0.0, 2.0);
        if (rng.unit() < 0.3) {
            Samples click = noiseBurst(rng, 0.01, 7000, 3000, 1, 0.002, 1500);
            mixWrapped(out, click, frames(at), 0.25);
        } else {
            // The floor gives steps 0 to 11, each a sixth of an octave, so the blips lie on whole
            // tones from 600 up to about 2138 Hz.
            const double f = 600.0 * std::pow(2.0, std::floor(rng.range(0, 12)) / 6.0);
            Samples b = beep(f, rng.range(0.03, 0.09), 1.0);
            mixWrapped(out, b, frames(at), rng.range(0.08, 0.2));
        }
    }
    Samples wet = reverbLoop(out, Reverb(0.7, 0.7, 0.4));
    for (std::size_t i = 0; i < out.size(); ++i) {
        out[i] += 0.2f * wet[i];
    }
    normalise(out, 0.6);
    return out;
}

// Pads the number to two digits: "bst_step" and 3 give "sound/bst_step_03.wav".
std::string numbered(const char* stem, int n) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "sound/%s_%02d.wav", stem, n);
    return buffer;
}

Entry wav(std::string name, bool loop, std::function<Samples()> make) {
    // Nothing is synthesised here. The entry keeps a copy of make and runs it, wrapped as a mono
    // clip, each time the entry's own make is called.
    return Entry{std::move(name), Format::WAV, loop, [make]() { return mono(make()); }};
}

}  // namespace

// The order of the pushes is part of the result, because the first 73 entries stand for slots by
// position. Inserting, removing or moving one of them shifts every slot after it.
std::vector<Entry> effects(const std::string& speaker) {
    std::vector<Entry> e;
    e.push_back(wav("sound/danger_close.wav", false, dangerClose));
    for (int i = 0; i < 7; ++i) {
        // Captures i by value, since the lambda runs after the loop has ended. Files count from 1
        // and variants from 0, so rand_amb_01 is ambience(0).
        e.push_back(wav(numbered("rand_amb", i + 1), false, [i] { return ambience(i); }));
    }
    for (int i = 0; i < 4; ++i) {
        e.push_back(wav(numbered("rand_sting", i + 1), false, [i] { return sting(i); }));
    }
    const char* classes[] = {"light", "medium", "heavy", "superheavy"};
    for (int i = 0; i < 4; ++i) {
        e.push_back(wav(std::string("sound/weapon_") + classes[i] + "_bolter.wav", false, [i] { return weapon(i); }));
    }
    for (int i = 0; i < 7; ++i) {
        e.push_back(wav(numbered("bst_pain", i + 1), false, [i] { return beastPain(i); }));
    }
    for (int i = 0; i < 8; ++i) {
        e.push_back(wav(numbered("bst_step", i + 1), false, [i] { return beastStep(i); }));
    }
    for (int i = 0; i < 4; ++i) {
        e.push_back(wav(numbered("hero_step", i + 1), false, [i] { return heroStep(i); }));
    }
    for (int i = 0; i < 3; ++i) {
        e.push_back(wav(numbered("gib", i + 1), false, [i] { return gib(i); }));
    }
    for (int i = 0; i < 3; ++i) {
        e.push_back(wav(numbered("splat", i + 1), false, [i] { return splat(i); }));
    }
    e.push_back(wav("sound/klaxon_01.wav", true, klaxon));
    // Built without wav() because the announcer functions already return a Clip. The speaker
    // string is copied into the lambda, so the entry does not depend on the caller's string.
    e.push_back(Entry{"sound/annix_warning.wav", Format::WAV, false, [speaker] { return announcerWarning(speaker); }});
    const char* numbers[] = {"eigh", "six", "four", "twen"};
    const char* spoken[] = {"Eighty seconds.", "Sixty seconds.", "Forty seconds.", "Twenty seconds."};
    for (int i = 0; i < 4; ++i) {
        // Points to a string literal, which lives as long as the program, so keeping only the
        // pointer is enough. File stems and spoken words are paired by index.
        const char* words = spoken[i];
        e.push_back(Entry{std::string("sound/annix_") + numbers[i] + ".wav", Format::WAV, false,
                          [speaker, words] { return announcerNumber(speaker, words); }});
    }
    e.push_back(
        Entry{"sound/annix_countdown.wav", Format::WAV, false, [speaker] { return announcerCountdown(speaker); }});
    e.push_back(wav("sound/reactor.wav", true, reactor));
    e.push_back(wav("sound/core_access_01.wav", false, coreAccess));
    e.push_back(wav("sound/core_disconnect_01.wav", false, coreDisconnect));
    e.push_back(wav("sound/downloading.wav", true, downloading));
    e.push_back(wav("sound/core_complete_01.wav", false, coreComplete));
    e.push_back(wav("sound/door_start_01.wav", false, doorStart));
    e.push_back(wav("sound/door_cycle_01.wav", true, doorCycle));
    // The wrapper fixes the flag, since wav() expects a function without arguments.
    e.push_back(wav("sound/door_open_01.wav", false, [] { return doorStop(false); }));
    e.push_back(wav("sound/door_close_01.wav", false, [] { return doorStop(true); }));
    for (int i = 0; i < 4; ++i) {
        e.push_back(wav(numbered("door_damage", i + 1), false, [i] { return doorDamage(i); }));
    }
    e.push_back(wav("sound/door_break_01.wav", false, doorBreak));
    e.push_back(wav("sound/gui_scan_01.wav", true, guiScan));
    e.push_back(wav("sound/gui_log_01.wav", false, guiLog));
    e.push_back(wav("sound/ammo_warning_01.wav", true, ammoWarning));
    e.push_back(wav("sound/sentry_obstructed_01.wav", true, sentryObstructed));
    for (int i = 0; i < 3; ++i) {
        e.push_back(wav(numbered("sentry_shot", i + 1), false, [i] { return sentryShot(i); }));
    }
    for (int i = 0; i < 4; ++i) {
        e.push_back(wav(numbered("world_hit", i + 1), false, [i] { return worldHit(i); }));
    }
    // The 73 slots end with the last world_hit file; the four shrieks, the breathing and the
    // computer loop are the six banks after them.
    for (int i = 0; i < 4; ++i) {
        char name[64];
        // These names have no underscore and no leading zero, as in "sound/bst_detect1.wav", so
        // numbered() cannot make them.
        std::snprintf(name, sizeof name, "sound/bst_detect%d.wav", i + 1);
        e.push_back(wav(name, false, [i] { return beastDetect(i); }));
    }
    e.push_back(wav("sound/bst_breathe1.wav", true, beastBreathe));
    e.push_back(wav("sound/doom_computer_loop04.wav", true, computerLoop));
    return e;
}

}  // namespace soundgen
