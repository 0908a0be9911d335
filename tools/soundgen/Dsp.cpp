/*
 * Turns time, pitch and noise into samples: filters, oscillators and a reverb that advance by one
 * sample per call, envelopes that depend on time alone, and helpers that work on whole buffers.
 * The filters, oscillators and reverb keep their history between calls, so each needs its own
 * object per voice and must be called exactly once per sample. Filter makers change coefficients
 * but not history, which lets a caller retune a filter on every sample without a jump. The buffer
 * helpers then mix, scale, fade or loop what was rendered.
 */
#include "tools/soundgen/Dsp.h"

#include <algorithm>
#include <cmath>

namespace soundgen {

// Dividing by a0 here lets run() leave it out; a0 must not be zero.
void Biquad::_set(double b0, double b1, double b2, double a0, double a1, double a2) {
    myB0 = b0 / a0;
    myB1 = b1 / a0;
    myB2 = b2 / a0;
    myA1 = a1 / a0;
    myA2 = a2 / a0;
}

void Biquad::lowPass(double freq, double q) {
    // The cap of 21609 Hz stays below half the sample rate, where sin(w) and with it alpha would
    // reach zero and the filter would no longer settle.
    freq = std::min(freq, RATE * 0.49);
    const double w = TAU * freq / RATE;
    const double alpha = std::sin(w) / (2.0 * q);
    const double c = std::cos(w);
    _set((1 - c) / 2, 1 - c, (1 - c) / 2, 1 + alpha, -2 * c, 1 - alpha);
}

void Biquad::highPass(double freq, double q) {
    freq = std::min(freq, RATE * 0.49);
    const double w = TAU * freq / RATE;
    const double alpha = std::sin(w) / (2.0 * q);
    const double c = std::cos(w);
    _set((1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + alpha, -2 * c, 1 - alpha);
}

void Biquad::bandPass(double freq, double q) {
    freq = std::min(freq, RATE * 0.49);
    const double w = TAU * freq / RATE;
    const double alpha = std::sin(w) / (2.0 * q);
    const double c = std::cos(w);
    _set(alpha, 0, -alpha, 1 + alpha, -2 * c, 1 - alpha);
}

void Biquad::peak(double freq, double q, double gainDb) {
    freq = std::min(freq, RATE * 0.49);
    // Half the gain goes to the numerator and half to the denominator: for +6 dB a is about 1.41,
    // and alpha * a over alpha / a gives a * a, about 2, at the centre.
    const double a = std::pow(10.0, gainDb / 40.0);
    const double w = TAU * freq / RATE;
    const double alpha = std::sin(w) / (2.0 * q);
    const double c = std::cos(w);
    _set(1 + alpha * a, -2 * c, 1 - alpha * a, 1 + alpha / a, -2 * c, 1 - alpha / a);
}

void OnePole::set(double freq) {
    // At 1000 Hz myK is about 0.133, the share of the remaining distance covered per sample.
    myK = 1.0 - std::exp(-TAU * std::min(freq, RATE * 0.49) / RATE);
}

double Osc::_advance(double freq) {
    const double dt = freq / RATE;
    myPhase += dt;
    // Subtracting the floor keeps the phase in 0 to 1 even for a negative frequency.
    myPhase -= std::floor(myPhase);
    return dt;
}

namespace {
// The polyBLEP correction around a step at phase 0.
double blep(double t, double dt) {
    // Without a forward step there is no width to smooth, and dt is a divisor below.
    if (dt <= 0.0) {
        return 0.0;
    }
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}
}  // namespace

double Osc::saw(double freq) {
    const double dt = _advance(freq);
    // At phase 0 the raw saw is -1 and blep() returns -1, so the sample lands on 0, halfway
    // through the jump.
    return 2.0 * myPhase - 1.0 - blep(myPhase, dt);
}

double Osc::square(double freq, double width) {
    const double dt = _advance(freq);
    double v = myPhase < width ? 1.0 : -1.0;
    v += blep(myPhase, dt);
    // Shifting by width moves the falling edge to phase 0, where blep() can smooth it; the sign is
    // reversed because this edge goes down.
    double shifted = myPhase - width;
    shifted -= std::floor(shifted);
    v -= blep(shifted, dt);
    return v;
}

double Osc::sine(double freq) {
    _advance(freq);
    return std::sin(TAU * myPhase);
}

double Osc::tri(double freq) {
    _advance(freq);
    return 1.0 - 4.0 * std::fabs(myPhase - 0.5);
}

Reverb::Reverb(double size, double decay, double damp, std::uint32_t spread) : myDecay(decay), myDamp(damp) {
    static const int COMBS[] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
    static const int ALLPASSES[] = {556, 441, 341, 225};
    for (int n : COMBS) {
        Line l;
        // The extra 1 keeps the buffer from being empty, since run() reads it unchecked. With size
        // 1.3 and spread 93 the first comb is 1450 + 93 + 1 = 1544 frames.
        l.buffer.assign(static_cast<std::size_t>(n * size) + spread + 1, 0.0);
        myCombs.push_back(l);
    }
    for (int n : ALLPASSES) {
        Line l;
        l.buffer.assign(static_cast<std::size_t>(n * size) + spread / 2 + 1, 0.0);
        myAllpasses.push_back(l);
    }
}

double Reverb::run(double x) {
    double out = 0.0;
    // Eight combs add up and each one builds up through feedback: at decay 0.82 a steady input
    // grows 8 / 0.18, about 44 times, which this factor brings back to about 0.67.
    const double input = x * 0.015;
    for (Line& c : myCombs) {
        const double y = c.buffer[c.at];
        // The low pass sits inside the feedback path, so highs fade faster with every turn.
        c.store = y * (1.0 - myDamp) + c.store * myDamp;
        c.buffer[c.at] = input + c.store * myDecay;
        if (++c.at == c.buffer.size()) {
            c.at = 0;
        }
        out += y;
    }
    for (Line& a : myAllpasses) {
        const double b = a.buffer[a.at];
        a.buffer[a.at] = out + b * 0.5;
        out = b - out;
        if (++a.at == a.buffer.size()) {
            a.at = 0;
        }
    }
    return out;
}

double expDecay(double t, double tau) {
    return t < 0.0 ? 0.0 : std::exp(-t / tau);
}

double attackDecay(double t, double attack, double tau) {
    if (t < 0.0) {
        return 0.0;
    }
    // An attack of 0 skips this branch and so never divides by zero.
    if (t < attack) {
        return t / attack;
    }
    return std::exp(-(t - attack) / tau);
}

double fadeWindow(double t, double length, double fadeIn, double fadeOut) {
    if (t <= 0.0 || t >= length) {
        return 0.0;
    }
    double g = 1.0;
    if (t < fadeIn) {
        g *= 0.5 - 0.5 * std::cos(PI * t / fadeIn);
    }
    if (t > length - fadeOut) {
        g *= 0.5 - 0.5 * std::cos(PI * (length - t) / fadeOut);
    }
    return g;
}

double saturate(double x, double drive) {
    // Dividing by tanh(drive) maps 1 to exactly 1; drive must not be zero.
    return std::tanh(x * drive) / std::tanh(drive);
}

double noteHz(double note) {
    return 440.0 * std::pow(2.0, (note - 69.0) / 12.0);
}

void normalise(Samples& s, double peak) {
    float top = 0.0f;
    for (float v : s) {
        top = std::max(top, std::fabs(v));
    }
    if (top <= 0.0f) {
        return;
    }
    const float k = static_cast<float>(peak / top);
    for (float& v : s) {
        v *= k;
    }
}

void normalise(Clip& clip, double peak) {
    float top = 0.0f;
    for (float v : clip.left) {
        top = std::max(top, std::fabs(v));
    }
    for (float v : clip.right) {
        top = std::max(top, std::fabs(v));
    }
    // Silence is left as it is. Otherwise both channels get one gain, which keeps the stereo
    // balance.
    if (top <= 0.0f) {
        return;
    }
    const float k = static_cast<float>(peak / top);
    for (float& v : clip.left) {
        v *= k;
    }
    for (float& v : clip.right) {
        v *= k;
    }
}

void mixInto(Samples& dst, const Samples& src, std::size_t offset, double gain) {
    if (dst.size() < offset + src.size()) {
        dst.resize(offset + src.size(), 0.0f);
    }
    for (std::size_t i = 0; i < src.size(); ++i) {
        dst[offset + i] += static_cast<float>(src[i] * gain);
    }
}

void mixWrapped(Samples& dst, const Samples& src, std::size_t offset, double gain) {
    const std::size_t n = dst.size();
    if (n == 0) {
        return;
    }
    std::size_t at = offset % n;
    for (float v : src) {
        dst[at] += static_cast<float>(v * gain);
        if (++at == n) {
            at = 0;
        }
    }
}

Samples reverbLoop(const Samples& dry, Reverb reverb) {
    for (float v : dry) {
        reverb.run(v);
    }
    Samples wet(dry.size());
    for (std::size_t i = 0; i < dry.size(); ++i) {
        wet[i] = static_cast<float>(reverb.run(dry[i]));
    }
    return wet;
}

void addReverb(Samples& s, double wet, double tail, Reverb reverb) {
    // The silence is appended first so that the reverb has frames to ring out into.
    s.resize(s.size() + frames(tail), 0.0f);
    for (float& v : s) {
        v = static_cast<float>(v + wet * reverb.run(v));
    }
}

Samples crossfadeLoop(const Samples& s, std::size_t length, std::size_t fade) {
    // Reads length frames unchecked, so s must hold at least that many, and fade must not exceed
    // length.
    Samples out(s.begin(), s.begin() + static_cast<long>(length));
    for (std::size_t i = 0; i < fade && length + i < s.size(); ++i) {
        // The weight starts near 0, so the first frame is almost s[length], the natural successor
        // of the loop's last frame.
        const double w = 0.5 - 0.5 * std::cos(PI * (i + 0.5) / fade);
        out[i] = static_cast<float>(out[i] * w + s[length + i] * (1.0 - w));
    }
    return out;
}

void declick(Samples& s, double inSeconds, double outSeconds) {
    const std::size_t in = std::min(s.size(), frames(inSeconds));
    for (std::size_t i = 0; i < in; ++i) {
        s[i] *= static_cast<float>(static_cast<double>(i) / in);
    }
    const std::size_t out = std::min(s.size(), frames(outSeconds));
    for (std::size_t i = 0; i < out; ++i) {
        s[s.size() - 1 - i] *= static_cast<float>(static_cast<double>(i) / out);
    }
}

}  // namespace soundgen
