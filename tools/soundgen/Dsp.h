#pragma once
// The small signal kit the sound generator builds every sample from: a
// seeded noise source, oscillators, filters, envelopes, a room reverb and
// the helpers that make loops seamless. Everything is plain float maths in a
// fixed order, so every run computes the same samples.

#include <cstdint>
#include <utility>
#include <vector>

namespace soundgen {

constexpr int RATE = 44100;
constexpr double PI = 3.14159265358979323846;
constexpr double TAU = 2.0 * PI;

using Samples = std::vector<float>;

// One sound: mono (right empty) or stereo.
struct Clip {
    Samples left;
    Samples right;
    bool stereo() const { return !right.empty(); }
    std::size_t frames() const { return left.size(); }
};

inline std::size_t frames(double seconds) {
    return static_cast<std::size_t>(seconds * RATE + 0.5);
}

// xorshift32 noise with a seed of our choosing; never zero.
class Rng {
public:
    explicit Rng(std::uint32_t seed) : myState(seed ? seed : 0x9E3779B9u) {}
    std::uint32_t next() {
        myState ^= myState << 13;
        myState ^= myState >> 17;
        myState ^= myState << 5;
        return myState;
    }
    // [0, 1)
    double unit() { return (next() >> 8) * (1.0 / 16777216.0); }
    // [-1, 1)
    double bipolar() { return unit() * 2.0 - 1.0; }
    double range(double a, double b) { return a + (b - a) * unit(); }

private:
    std::uint32_t myState;
};

// RBJ biquad; coefficients set by the named makers, run sample by sample.
class Biquad {
public:
    void lowPass(double freq, double q);
    void highPass(double freq, double q);
    void bandPass(double freq, double q);  // 0 dB peak gain
    void peak(double freq, double q, double gainDb);
    double run(double x) {
        const double y = myB0 * x + myB1 * myX1 + myB2 * myX2 - myA1 * myY1 - myA2 * myY2;
        myX2 = myX1;
        myX1 = x;
        myY2 = myY1;
        myY1 = y;
        return y;
    }
    void reset() { myX1 = myX2 = myY1 = myY2 = 0.0; }

private:
    void _set(double b0, double b1, double b2, double a0, double a1, double a2);
    double myB0 = 1, myB1 = 0, myB2 = 0, myA1 = 0, myA2 = 0;
    double myX1 = 0, myX2 = 0, myY1 = 0, myY2 = 0;
};

// One-pole smoothing low pass, cut-off in Hz.
class OnePole {
public:
    void set(double freq);
    double run(double x) { return myY += myK * (x - myY); }

private:
    double myK = 1.0;
    double myY = 0.0;
};

// A band-limited-enough saw (polyBLEP) and square with a running phase.
class Osc {
public:
    double saw(double freq);
    double square(double freq, double width = 0.5);
    double sine(double freq);
    double tri(double freq);
    double phase() const { return myPhase; }
    void setPhase(double p) { myPhase = p; }

private:
    double _advance(double freq);
    double myPhase = 0.0;
};

// A Schroeder-Moorer style room: parallel damped combs into allpasses.
// size scales the delay lengths, decay is the comb feedback (0-1), damp the
// high-frequency loss per pass (0-1).
class Reverb {
public:
    Reverb(double size, double decay, double damp, std::uint32_t spread = 0);
    double run(double x);

private:
    struct Line {
        std::vector<double> buffer;
        std::size_t at = 0;
        double store = 0.0;
    };
    std::vector<Line> myCombs;
    std::vector<Line> myAllpasses;
    double myDecay;
    double myDamp;
};

// Exponential decay envelope: 1 at t = 0, 1/e after tau seconds.
double expDecay(double t, double tau);
// Attack-decay: linear rise over attack seconds, then exponential decay.
double attackDecay(double t, double attack, double tau);
// Smooth 0-1-0 window of the given length (raised cosine edges).
double fadeWindow(double t, double length, double fadeIn, double fadeOut);
// Soft clipper.
double saturate(double x, double drive);
// Frequency of a MIDI note number.
double noteHz(double note);

// Scales the clip so its largest sample has the given absolute value.
void normalise(Clip& clip, double peak);
void normalise(Samples& s, double peak);
// Adds src into dst from frame offset, scaled.
void mixInto(Samples& dst, const Samples& src, std::size_t offset, double gain);
// Adds src into a circular dst (a loop): frames past the end wrap to its
// start, so note tails ring on into the next turn of the loop.
void mixWrapped(Samples& dst, const Samples& src, std::size_t offset, double gain);
// Runs the reverb over a loop twice, keeping the second pass, so the tail of
// the loop's end already rings at its start; returns the wet signal.
Samples reverbLoop(const Samples& dry, Reverb reverb);
// Adds a reverb tail after a one-shot (the clip grows by tail seconds).
void addReverb(Samples& s, double wet, double tail, Reverb reverb);
// Makes a seamless loop of length frames out of a signal at least
// length + fade frames long: the fade frames after the loop are crossfaded
// into its start, so the end runs on into the start without a step.
Samples crossfadeLoop(const Samples& s, std::size_t length, std::size_t fade);
// Short fades at both ends of a one-shot against clicks.
void declick(Samples& s, double inSeconds, double outSeconds);

// A signal of the given length from f(t), t in seconds; f may keep state.
template <class F>
Samples render(double seconds, F f) {
    Samples s(frames(seconds));
    for (std::size_t i = 0; i < s.size(); ++i) {
        s[i] = static_cast<float>(f(static_cast<double>(i) / RATE));
    }
    return s;
}

// A mono clip.
inline Clip mono(Samples s) {
    Clip c;
    c.left = std::move(s);
    return c;
}

}  // namespace soundgen
