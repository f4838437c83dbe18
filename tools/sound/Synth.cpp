/*
 * Synthesizes sound sample by sample and finishes it for writing as a WAV file. Each player works
 * out one voice or drum hit and hands every sample to emit, which places it in a Mix according to
 * an Out. mixDown then turns the Mix's dry, reverb and echo tracks into one Track, and the later
 * functions fold, filter, fade, level and save that Track in place. Stages with memory take a
 * number of passes: they run over the same input repeatedly and write only on the last, so a
 * loop's start already hears its end. Oscillator phases are counted in cycles, from 0 up to 1, not
 * in radians.
 */
#include "Synth.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace soundgen {

// Mixes over the shorter of the two lengths, so this track never grows. A mono source goes to both
// sides at full gain, while a stereo source going into mono is averaged: 0.4 and 0.2 add 0.3 times
// the gain.
void Track::addTrack(const Track& o, double gain) {
    const size_t n = std::min(frames(), o.frames());
    for (size_t i = 0; i < n; ++i) {
        if (stereo && o.stereo) {
            l[i] += static_cast<float>(o.l[i] * gain);
            r[i] += static_cast<float>(o.r[i] * gain);
        } else if (stereo) {
            l[i] += static_cast<float>(o.l[i] * gain);
            r[i] += static_cast<float>(o.l[i] * gain);
        } else {
            const double v = o.stereo ? 0.5 * (o.l[i] + o.r[i]) : o.l[i];
            l[i] += static_cast<float>(v * gain);
        }
    }
}

// Expects t already wrapped into 0 to 1. dt is the phase step per sample, which polyBlep needs to
// smooth the jumps of the saw and pulses; sine and triangle have no jumps and ignore it.
double oscillator(Wave w, double t, double dt) {
    switch (w) {
        case Wave::Sine:
            return std::sin(2.0 * kPi * t);
        case Wave::Triangle:
            return t < 0.5 ? 4.0 * t - 1.0 : 3.0 - 4.0 * t;
        case Wave::Saw:
            return 2.0 * t - 1.0 - polyBlep(t, dt);
        case Wave::Square:
        case Wave::Pulse25:
        case Wave::Pulse12: {
            // The share of the cycle spent high. A 0.25 pulse averages 0.25 - 0.75 = -0.5, so
            // after the final subtraction it swings between 1.5 and -0.5, not between 1 and -1.
            const double pw = w == Wave::Square ? 0.5 : (w == Wave::Pulse25 ? 0.25 : 0.125);
            double v = t < pw ? 1.0 : -1.0;
            v += polyBlep(t, dt);
            // Shifts the phase so that the falling edge lands on 0, where polyBlep expects a jump.
            // With pw = 0.25, t = 0.25 gives 1.0, which wraps to 0.
            double t2 = t + 1.0 - pw;
            if (t2 >= 1.0) t2 -= 1.0;
            v -= polyBlep(t2, dt);
            // Remove the pulse's DC so narrow pulses sit around zero.
            return v - (2.0 * pw - 1.0);
        }
    }
    return 0.0;
}

// A state-variable filter whose two integrator states carry over between calls. The coefficients
// are worked out afresh for each sample, so callers can sweep the cutoff while a note sounds. Use
// one instance per signal and feed it samples in order.
double Svf::process(double x, double cutoff, double q) {
    // The tangent below runs to infinity at half the sample rate, so the cutoff is held well under
    // it. The floor on q likewise keeps k finite, at 20 or less.
    cutoff = std::clamp(cutoff, 10.0, kRate * 0.45);
    const double g = std::tan(kPi * cutoff / kRate);
    const double k = 1.0 / std::max(q, 0.05);
    const double a1 = 1.0 / (1.0 + g * (g + k));
    const double a2 = g * a1;
    const double a3 = g * a2;
    const double v3 = x - ic2_;
    const double v1 = a1 * ic1_ + a2 * v3;
    const double v2 = ic2_ + a2 * ic1_ + a3 * v3;
    ic1_ = 2.0 * v1 - ic1_;
    ic2_ = 2.0 * v2 - ic2_;
    switch (mode_) {
        case Low:
            return v2;
        case Band:
            return v1;
        case High:
            return x - k * v1 - v2;
    }
    return v2;
}

// Leaves low frequencies at gain 1 and raises those well above f0 by gainDb. All coefficients are
// divided by a0, so the leading feedback term is 1 and needs no storing.
Biquad Biquad::highShelf(double f0, double gainDb, double q) {
    Biquad b;
    // Dividing by 40 rather than 20 gives the square root of the linear gain, because the shelf's
    // top comes out as a squared: 20 dB gives a = 3.162 and a gain of 10.
    const double a = std::pow(10.0, gainDb / 40.0);
    const double w = 2.0 * kPi * f0 / kRate;
    const double cw = std::cos(w), alpha = std::sin(w) / (2.0 * q);
    const double sa = 2.0 * std::sqrt(a) * alpha;
    const double a0 = (a + 1) - (a - 1) * cw + sa;
    b.b0_ = a * ((a + 1) + (a - 1) * cw + sa) / a0;
    b.b1_ = -2 * a * ((a - 1) + (a + 1) * cw) / a0;
    b.b2_ = a * ((a + 1) + (a - 1) * cw - sa) / a0;
    b.a1_ = 2 * ((a - 1) - (a + 1) * cw) / a0;
    b.a2_ = ((a + 1) - (a - 1) * cw - sa) / a0;
    return b;
}

// The three b terms add up to zero, so a constant offset is removed entirely once the filter
// settles; removeDc depends on this.
Biquad Biquad::highPass(double f0, double q) {
    Biquad b;
    const double w = 2.0 * kPi * f0 / kRate;
    const double cw = std::cos(w), alpha = std::sin(w) / (2.0 * q);
    const double a0 = 1 + alpha;
    b.b0_ = (1 + cw) / 2 / a0;
    b.b1_ = -(1 + cw) / a0;
    b.b2_ = (1 + cw) / 2 / a0;
    b.a1_ = -2 * cw / a0;
    b.a2_ = (1 - alpha) / a0;
    return b;
}

// The b terms add up to the same value as the feedback side, 2 - 2cw before the division by a0, so
// a steady input passes at gain 1.
Biquad Biquad::lowPass(double f0, double q) {
    Biquad b;
    const double w = 2.0 * kPi * f0 / kRate;
    const double cw = std::cos(w), alpha = std::sin(w) / (2.0 * q);
    const double a0 = 1 + alpha;
    b.b0_ = (1 - cw) / 2 / a0;
    b.b1_ = (1 - cw) / a0;
    b.b2_ = (1 - cw) / 2 / a0;
    b.a1_ = -2 * cw / a0;
    b.a2_ = (1 - alpha) / a0;
    return b;
}

namespace {

// Level before the release, for a note still held at time t.
double adsrHeld(const Adsr& e, double t) {
    if (t < e.a) return e.a > 0 ? t / e.a : 1.0;
    const double td = t - e.a;
    if (e.d <= 0) return e.s;
    // The decay approaches the sustain level without quite landing on it. After e.d seconds e^-4,
    // about 2%, of the distance is left: with s = 0.5 the level is then about 0.509.
    return e.s + (1.0 - e.s) * std::exp(-td * 4.0 / e.d);
}

// Release shape: reaches exactly zero at x = 1 and falls fast at first, like a real decay.
double releaseCurve(double x) {
    if (x >= 1.0) return 0.0;
    // The exponential alone would stop at about 0.05 and click; the linear factor takes it down to
    // zero. Halfway through, the level is 0.5 * 0.223 = 0.11.
    return (1.0 - x) * std::exp(-3.0 * x);
}

}  // namespace

// The release starts from the level reached when the note is let go, not from the sustain level,
// so a note released during its attack does not jump. With a = 0.1 and hold = 0.05 it falls from
// 0.5.
double Adsr::at(double t, double hold) const {
    if (t < 0) return 0.0;
    if (t < hold) return adsrHeld(*this, t);
    const double start = adsrHeld(*this, hold);
    if (r <= 0) return 0.0;
    return start * releaseCurve((t - hold) / r);
}

// Adds one note of a possibly detuned, filtered oscillator stack. Pitch changes alter only the
// phase step, and the phase itself accumulates, so glides, sweeps and vibrato bend the wave
// without breaks.
void playTone(Mix& m, const Tone& v, double t0, double hold, double hz, const Out& o) {
    const size_t start = framesFor(t0);
    const size_t len = framesFor(v.env.length(hold));
    const int n = std::max(1, v.unison);
    std::vector<double> phase(n), spread(n);
    for (int u = 0; u < n; ++u) {
        // Copies start at spread phases so their sum has no initial spike.
        phase[u] = n > 1 ? static_cast<double>(u) / n : 0.0;
        // Spreads the copies evenly from -detuneCents to +detuneCents: three copies at 10 cents
        // sit at -10, 0 and 10. A single copy stays in tune and avoids dividing by n - 1 = 0.
        const double c = n > 1 ? v.detuneCents * (2.0 * u / (n - 1) - 1.0) : 0.0;
        spread[u] = std::pow(2.0, c / 1200.0);
    }
    Svf filter(Svf::Low), filter2(Svf::Low);
    const bool filtered = v.cutoff > 0 || v.cutoffPeak > 0;
    for (size_t i = 0; i < len; ++i) {
        const double t = static_cast<double>(i) / kRate;
        double ratio = 1.0;
        if (v.glideTime > 0 && t < v.glideTime) {
            // Starts at glideFrom times the pitch and reaches the true pitch at glideTime, moving
            // evenly in musical intervals. From 0.5, an octave below, the ratio is 0.707 halfway.
            // glideFrom must be positive.
            ratio = std::pow(v.glideFrom, 1.0 - t / v.glideTime);
        }
        if (v.sweepTime > 0 && t > v.glideTime) {
            // The sweep waits for the glide to end, when the ratio is 1, so the two join smoothly.
            // The cap at 1.0 holds the pitch at glideTo for the rest of the note.
            ratio *= std::pow(v.glideTo, std::min(1.0, (t - v.glideTime) / v.sweepTime));
        }
        if (v.vibratoCents > 0 && t > v.vibratoDelay) {
            // Depth grows from zero over 0.3 s after the delay. The sine runs from the start of
            // the note, so switching it in at full depth could make the pitch jump.
            const double depth = v.vibratoCents * std::min(1.0, (t - v.vibratoDelay) / 0.3);
            ratio *= std::pow(2.0, depth * std::sin(2.0 * kPi * v.vibratoHz * t) / 1200.0);
        }
        double s = 0;
        for (int u = 0; u < n; ++u) {
            const double dt = hz * ratio * spread[u] / kRate;
            s += oscillator(v.wave, phase[u], dt);
            phase[u] += dt;
            phase[u] -= std::floor(phase[u]);
        }
        // Detuned copies drift out of step, so their powers add rather than their peaks. Dividing
        // by the square root keeps the loudness about even: four copies are divided by 2.
        s /= std::sqrt(static_cast<double>(n));
        if (filtered) {
            const double fc = v.cutoff + v.cutoffPeak * std::exp(-t / v.cutoffDecay);
            // Two low-passes in series give a steeper slope than one. Only the first uses the
            // note's resonance; the second stays at 0.707 so that the resonant peak is not applied
            // twice.
            s = filter2.process(filter.process(s, fc, v.resonance), fc, 0.707);
        }
        emit(m, start + i, s * v.env.at(t, hold), o);
    }
}

// Adds one note made of a sine whose phase is bent by a second sine at ratio times its pitch, plus
// an optional plain sine at ratio2. Loudness and modulation decay separately, so the tone can
// mellow faster than it fades.
void playFm(Mix& m, const Fm& v, double t0, double hold, double hz, const Out& o) {
    const size_t start = framesFor(t0);
    // After nine decay times the level is e^-9, about 0.0001, so a long held note stops there
    // instead of computing silence.
    const double total = std::min(hold + v.release, v.decay * 9.0 + v.attack);
    const size_t len = framesFor(total);
    double pc = 0, pm = 0, p2 = 0;
    for (size_t i = 0; i < len; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double index = v.index * std::exp(-t / v.indexDecay) + v.indexSustain;
        double s = std::sin(2.0 * kPi * pc + index * std::sin(2.0 * kPi * pm));
        if (v.ratio2 > 0) s += v.level2 * std::sin(2.0 * kPi * p2);
        double a = std::exp(-t / v.decay);
        if (t < v.attack) a *= t / v.attack;
        // Multiplies the decay that is still running, so the release continues from the current
        // level. The small floor avoids dividing by zero when there is no release.
        if (t > hold) a *= releaseCurve((t - hold) / std::max(v.release, 1e-4));
        // The last 3 ms always fade, so a note cut by its length never clicks.
        const double left = total - t;
        if (left < 0.003) a *= left / 0.003;
        emit(m, start + i, s * a, o);
        pc += hz / kRate;
        pm += hz * v.ratio / kRate;
        p2 += hz * v.ratio2 / kRate;
        pc -= std::floor(pc);
        pm -= std::floor(pm);
        p2 -= std::floor(p2);
    }
}

// Adds up independent decaying sines, one per partial. Each has a fixed frequency, so its phase
// comes straight from t and no running phase is needed.
void playBell(Mix& m, const std::vector<Partial>& partials, double t0, double hz, const Out& o,
              double attack) {
    double longest = 0;
    for (const Partial& p : partials) longest = std::max(longest, p.decay);
    const size_t start = framesFor(t0);
    const size_t len = framesFor(longest * 7.0);
    for (const Partial& p : partials) {
        const double f = hz * p.ratio;
        // Partials close to or beyond half the sample rate are dropped, since they would fold back
        // as unrelated lower tones. High notes therefore have fewer partials.
        if (f >= kRate * 0.45) continue;
        // Each partial stops after seven of its own decay times, at e^-7 or about 0.001 of its
        // level, so short ones cost little. The 3 ms fade below removes that remainder.
        const size_t plen = std::min(len, framesFor(p.decay * 7.0));
        for (size_t i = 0; i < plen; ++i) {
            const double t = static_cast<double>(i) / kRate;
            double a = p.level * std::exp(-t / p.decay);
            if (t < attack) a *= t / attack;
            const double left = static_cast<double>(plen - i) / kRate;
            if (left < 0.003) a *= left / 0.003;
            emit(m, start + i, a * std::sin(2.0 * kPi * f * t), o);
        }
    }
}

// Adds filtered noise with an attack, a flat hold and an exponential decay. It draws one random
// value per frame, so changing the length of one hit changes the noise of later sounds that share
// rng.
void playNoise(Mix& m, const Noise& v, double t0, Rng& rng, const Out& o) {
    const size_t start = framesFor(t0);
    const size_t len = framesFor(v.length);
    Svf filter(v.mode), filter2(v.mode);
    for (size_t i = 0; i < len; ++i) {
        const double t = static_cast<double>(i) / kRate;
        // Moves the cutoff evenly in octaves over the whole length: from 8000 to 500 Hz it passes
        // 2000 halfway. Both ends must be above zero; equal ends give a fixed filter.
        const double fc = v.f0 * std::pow(v.f1 / v.f0, t / v.length);
        double s = filter2.process(filter.process(rng.bipolar(), fc, v.q), fc, 0.707);
        double a = 1.0;
        if (t < v.attack) {
            a = t / v.attack;
        } else if (t > v.attack + v.hold) {
            a = std::exp(-(t - v.attack - v.hold) / v.decay);
        }
        const double left = v.length - t;
        if (left < 0.005) a *= left / 0.005;
        emit(m, start + i, s * a, o);
    }
}

// Adds a sine that drops quickly in pitch. punch scales only the drop, so each kick settles at 48
// Hz; at punch 1 it starts at 178 Hz.
void playKick(Mix& m, double t0, const Out& o, double punch) {
    const size_t start = framesFor(t0);
    const size_t len = framesFor(0.42);
    double phase = 0;
    for (size_t i = 0; i < len; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double f = 48.0 + 130.0 * punch * std::exp(-t / 0.03);
        double a = std::exp(-t / 0.16);
        if (t < 0.0008) a *= t / 0.0008;
        // Fades over the last 50 ms. The 0.42 here must match the length given to framesFor above,
        // or the hit would end before or after its fade reaches zero.
        if (t > 0.37) a *= (0.42 - t) / 0.05;
        double s = std::sin(2.0 * kPi * phase) * a;
        // Soft clipping thickens the body of the hit. Dividing by tanh(1.6) brings a full-scale
        // input back to exactly 1.
        s = std::tanh(1.6 * s) / std::tanh(1.6);
        emit(m, start + i, s, o);
        phase += f / kRate;
        phase -= std::floor(phase);
    }
}

// Two short sines form the drum's body, while noise kept roughly between 1400 and 9000 Hz rings
// longer, with a 90 ms decay against 45 and 30.
void playSnare(Mix& m, double t0, Rng& rng, const Out& o) {
    const size_t start = framesFor(t0);
    const size_t len = framesFor(0.28);
    Svf hp(Svf::High), lp(Svf::Low);
    for (size_t i = 0; i < len; ++i) {
        const double t = static_cast<double>(i) / kRate;
        double tone = 0.55 * std::sin(2.0 * kPi * 185.0 * t) * std::exp(-t / 0.045) +
                      0.25 * std::sin(2.0 * kPi * 330.0 * t) * std::exp(-t / 0.03);
        double n = lp.process(hp.process(rng.bipolar(), 1400.0, 0.7), 9000.0, 0.7);
        double s = tone + 0.75 * n * std::exp(-t / 0.09);
        if (t < 0.0008) s *= t / 0.0008;
        if (t > 0.23) s *= (0.28 - t) / 0.05;
        emit(m, start + i, s, o);
    }
}

void playClap(Mix& m, double t0, Rng& rng, const Out& o) {
    const size_t start = framesFor(t0);
    const size_t len = framesFor(0.3);
    Svf bp(Svf::Band);
    for (size_t i = 0; i < len; ++i) {
        const double t = static_cast<double>(i) / kRate;
        double a = 0;
        // Three quick bursts imitate several hands that do not land together. Each decays in 5 ms,
        // so the first is down to about 0.14 when the second starts; the longer tail then enters
        // at 30 ms.
        for (double b : {0.0, 0.010, 0.021}) {
            if (t >= b) a += std::exp(-(t - b) / 0.005);
        }
        if (t >= 0.03) a += 0.8 * std::exp(-(t - 0.03) / 0.08);
        if (t > 0.25) a *= (0.3 - t) / 0.05;
        emit(m, start + i, bp.process(rng.bipolar(), 1300.0, 1.1) * a, o);
    }
}

// Mixes six unrelated square waves with noise and keeps the top of the spectrum. Open and closed
// hats differ only in length and decay.
void playHat(Mix& m, double t0, Rng& rng, const Out& o, bool open) {
    static const double kMetal[] = {205.3, 304.4, 369.6, 522.7, 540.0, 800.0};
    const size_t start = framesFor(t0);
    const double length = open ? 0.5 : 0.1;
    const double decay = open ? 0.14 : 0.028;
    const size_t len = framesFor(length);
    Svf hp(Svf::High), bp(Svf::Band);
    // Staggered starting phases keep the six squares from beginning in step, which would give each
    // hit the same strong initial edge.
    double ph[6] = {0, 0.13, 0.31, 0.47, 0.61, 0.83};
    for (size_t i = 0; i < len; ++i) {
        const double t = static_cast<double>(i) / kRate;
        double metal = 0;
        for (int k = 0; k < 6; ++k) {
            metal += ph[k] < 0.5 ? 1.0 : -1.0;
            ph[k] += kMetal[k] * 1.7 / kRate;
            ph[k] -= std::floor(ph[k]);
        }
        double s = 0.5 * metal / 6.0 + 0.6 * rng.bipolar();
        s = hp.process(bp.process(s, 10000.0, 0.8), 7000.0, 0.7);
        double a = std::exp(-t / decay);
        if (t < 0.0005) a *= t / 0.0005;
        if (length - t < 0.01) a *= (length - t) / 0.01;
        emit(m, start + i, s * a, o);
    }
}

void playShaker(Mix& m, double t0, Rng& rng, const Out& o) {
    Noise n;
    n.mode = Svf::High;
    n.f0 = n.f1 = 5500.0;
    n.q = 0.8;
    n.attack = 0.012;
    n.decay = 0.04;
    n.length = 0.14;
    playNoise(m, n, t0, rng, o);
}

// Builds the Freeverb layout: eight combs side by side, then four allpasses in a row. Delays are
// in samples, and the right channel's are 23 longer so that the two sides differ.
Reverb::Reverb(double room, double damp, bool stereo) : stereo_(stereo) {
    static const int kCombs[] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
    static const int kAllpasses[] = {556, 441, 341, 225};
    const int spread[2] = {0, 23};
    for (int ch = 0; ch < (stereo ? 2 : 1); ++ch) {
        for (int c : kCombs) {
            Comb comb;
            comb.buf.assign(c + spread[ch], 0.f);
            combs_[ch].push_back(comb);
        }
        for (int a : kAllpasses) {
            Allpass ap;
            ap.buf.assign(a + spread[ch], 0.f);
            allpasses_[ch].push_back(ap);
        }
    }
    // Maps room 0 to 1 onto feedback 0.7 to 0.98; 0.5 gives 0.84. Feedback must stay below 1 or
    // the combs would not die away, so room must not go much above 1.
    feedback_ = room * 0.28 + 0.7;
    damp_ = damp * 0.4;
}

double Reverb::tick(int ch, double x) {
    double out = 0;
    // Scaled down heavily because eight combs with strong feedback are summed below.
    const double in = x * 0.015;
    for (Comb& c : combs_[ch]) {
        const float y = c.buf[c.pos];
        // A low-pass inside the feedback path, so each trip round a comb loses more treble and the
        // tail darkens as it fades.
        c.store = static_cast<float>(y * (1.0 - damp_) + c.store * damp_);
        c.buf[c.pos] = static_cast<float>(in + c.store * feedback_);
        if (++c.pos >= c.buf.size()) c.pos = 0;
        out += y;
    }
    for (Allpass& a : allpasses_[ch]) {
        const float b = a.buf[a.pos];
        a.buf[a.pos] = static_cast<float>(out + b * 0.5);
        if (++a.pos >= a.buf.size()) a.pos = 0;
        out = b - out;
    }
    return out;
}

// Adds the wet signal to out and leaves what is there. Delay lines are not cleared between passes,
// so with two passes the second begins with the tail of the first; with one, the reverb starts
// from whatever state the object holds.
void Reverb::process(const Track& in, Track& out, double wet, int passes) {
    const size_t n = std::min(in.frames(), out.frames());
    for (int p = 0; p < passes; ++p) {
        const bool keep = p == passes - 1;
        for (size_t i = 0; i < n; ++i) {
            if (stereo_ && in.stereo) {
                // Feeds each side mostly with its own channel but lets the other through: a sound
                // only on the left enters the left reverb at 0.7 and the right at 0.3.
                const double mono = 0.5 * (in.l[i] + in.r[i]);
                const double yl = tick(0, mono * 0.6 + in.l[i] * 0.4);
                const double yr = tick(1, mono * 0.6 + in.r[i] * 0.4);
                if (keep) {
                    out.l[i] += static_cast<float>(yl * wet);
                    out.r[i] += static_cast<float>(yr * wet);
                }
            } else {
                const double y = tick(0, in.l[i]);
                if (keep) out.l[i] += static_cast<float>(y * wet);
            }
        }
    }
}

void applyEcho(const Track& in, Track& out, double delaySeconds, double feedback, double wet,
               double damping, int passes) {
    // At least one frame, so the buffers are not empty and pos is a valid index. Each slot is read
    // before it is overwritten, which makes the delay exactly d frames.
    const size_t d = std::max<size_t>(1, framesFor(delaySeconds));
    std::vector<float> bl(d, 0.f), br(d, 0.f);
    double lpL = 0, lpR = 0;
    size_t pos = 0;
    const size_t n = std::min(in.frames(), out.frames());
    for (int p = 0; p < passes; ++p) {
        const bool keep = p == passes - 1;
        for (size_t i = 0; i < n; ++i) {
            const double el = bl[pos], er = br[pos];
            // Smooths each repeat on its way back into the delay, so later repeats are duller. A
            // damping of 0 leaves them unchanged; values nearer 1 remove more treble. The output
            // takes el and er before this smoothing.
            lpL += (el - lpL) * (1.0 - damping);
            lpR += (er - lpR) * (1.0 - damping);
            // With feedback 0.4 and no damping, a pulse of 1 on both channels is heard as 1 on the
            // left after one delay, 0.4 on the right after two and 0.16 on the left after three,
            // each times wet.
            if (in.stereo) {
                // Ping-pong: the input enters on the left, each repeat changes side.
                bl[pos] = static_cast<float>(0.5 * (in.l[i] + in.r[i]) + feedback * lpR);
                br[pos] = static_cast<float>(feedback * lpL);
                if (keep) {
                    out.l[i] += static_cast<float>(el * wet);
                    out.r[i] += static_cast<float>(er * wet);
                }
            } else {
                bl[pos] = static_cast<float>(in.l[i] + feedback * lpL);
                if (keep) out.l[i] += static_cast<float>(el * wet);
            }
            if (++pos >= d) pos = 0;
        }
    }
}

// Reads a capital letter, an optional # or b, and an octave: C4 is (4 + 1) * 12 + 0 = 60 and Bb3
// is 48 + 11 - 1 = 58. Failure returns -1, which no accepted name yields, as the lowest, Cb0, is
// 11. ok may be null.
int noteToMidi(const std::string& name, bool* ok) {
    static const int kPc[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (ok) *ok = false;
    if (name.empty() || name[0] < 'A' || name[0] > 'G') return -1;
    int pc = kPc[name[0] - 'A'];
    size_t i = 1;
    if (i < name.size() && name[i] == '#') {
        ++pc;
        ++i;
    } else if (i < name.size() && name[i] == 'b') {
        --pc;
        ++i;
    }
    if (i >= name.size() || name[i] < '0' || name[i] > '9') return -1;
    const int octave = std::atoi(name.c_str() + i);
    if (ok) *ok = true;
    return (octave + 1) * 12 + pc;
}

// Parses notes separated by spaces, with dots joining chords, an optional :length and r for a
// rest. "C4:2 | r E4.G4" gives entries at steps 0, 2 and 3; the bar line takes no time and the
// rest has an empty midi list. On an error the notes read so far are returned, so callers must
// check ok.
std::vector<Note> parseNotes(const std::string& text, bool* ok) {
    std::vector<Note> notes;
    std::istringstream in(text);
    std::string tok;
    double step = 0;
    if (ok) *ok = true;
    while (in >> tok) {
        if (tok == "|") continue;
        Note n;
        n.step = step;
        n.len = 1;
        std::string pitch = tok;
        const size_t colon = tok.find(':');
        if (colon != std::string::npos) {
            pitch = tok.substr(0, colon);
            n.len = std::atof(tok.c_str() + colon + 1);
            // atof returns 0 for text that is not a number, so an empty or misspelt length is
            // rejected here along with zero and negative ones.
            if (n.len <= 0) {
                if (ok) *ok = false;
                return notes;
            }
        }
        if (pitch != "r") {
            size_t p = 0;
            // The comparison includes the end so that a trailing dot, as in "C4.", yields an empty
            // name and fails instead of being ignored.
            while (p <= pitch.size()) {
                size_t dot = pitch.find('.', p);
                if (dot == std::string::npos) dot = pitch.size();
                bool good = false;
                const int midi = noteToMidi(pitch.substr(p, dot - p), &good);
                if (!good) {
                    if (ok) *ok = false;
                    return notes;
                }
                n.midi.push_back(midi);
                p = dot + 1;
            }
        }
        notes.push_back(n);
        step += n.len;
    }
    return notes;
}

// Works on a copy of the dry track, so the Mix can be mixed again. Reverb and echo each read only
// their own send, so neither effect processes the other's output.
Track mixDown(const Mix& m, const MixDown& p) {
    Track out = m.dry;
    Reverb rv(p.reverbRoom, p.reverbDamp, m.dry.stereo);
    rv.process(m.reverb, out, p.reverbWet, p.passes);
    applyEcho(m.echo, out, p.echoSeconds, p.echoFeedback, p.echoWet, p.echoDamping, p.passes);
    return out;
}

void foldLoop(Track& t, size_t loopFrames) {
    if (loopFrames == 0 || t.frames() <= loopFrames) return;
    for (size_t i = loopFrames; i < t.frames(); ++i) {
        // Adds the tail back at the loop's start, wrapping as often as needed: with a loop of 100
        // frames, frame 250 lands on 50. Sources lie past the loop and targets within it, so no
        // sample is changed before it is read.
        t.l[i % loopFrames] += t.l[i];
        if (t.stereo) t.r[i % loopFrames] += t.r[i];
    }
    t.l.resize(loopFrames);
    if (t.stereo) t.r.resize(loopFrames);
}

void removeDc(Track& t, int passes) {
    for (int ch = 0; ch < (t.stereo ? 2 : 1); ++ch) {
        std::vector<float>& s = ch == 0 ? t.l : t.r;
        Biquad hp = Biquad::highPass(20.0, 0.707);
        for (int p = 0; p < passes; ++p) {
            const bool keep = p == passes - 1;
            for (float& v : s) {
                const double y = hp.process(v);
                // Samples are replaced only on the last pass, so each pass filters the original
                // signal and the earlier ones just settle the filter.
                if (keep) v = static_cast<float>(y);
            }
        }
    }
}

// The fade-in is linear and the fade-out squared, reaching a quarter halfway; the first and last
// samples become zero. A zero-length fade skips its loop and so its division. On a very short
// track the fades overlap and multiply.
void fadeEnds(Track& t, double fadeIn, double fadeOut) {
    const size_t n = t.frames();
    const size_t fi = std::min(n, framesFor(fadeIn));
    const size_t fo = std::min(n, framesFor(fadeOut));
    for (int ch = 0; ch < (t.stereo ? 2 : 1); ++ch) {
        std::vector<float>& s = ch == 0 ? t.l : t.r;
        for (size_t i = 0; i < fi; ++i) s[i] *= static_cast<float>(static_cast<double>(i) / fi);
        for (size_t i = 0; i < fo; ++i) {
            const double g = static_cast<double>(i) / fo;
            s[n - 1 - i] *= static_cast<float>(g * g);
        }
    }
}

// Returns linear levels, not decibels: peak, plain RMS, weighted RMS of the whole track and
// weighted RMS of its loudest 100 ms. An empty track keeps the default Levels.
Levels measure(const Track& t) {
    Levels lv;
    const size_t n = t.frames();
    if (n == 0) return lv;
    std::vector<double> k(n, 0.0);
    double sum = 0, ksum = 0;
    for (int ch = 0; ch < (t.stereo ? 2 : 1); ++ch) {
        const std::vector<float>& s = ch == 0 ? t.l : t.r;
        // BS.1770 K-weighting: a high shelf for the head, a high-pass for the low end.
        Biquad shelf = Biquad::highShelf(1681.97, 3.99984, 0.7071752);
        Biquad hp = Biquad::highPass(38.1355, 0.5003271);
        for (size_t i = 0; i < n; ++i) {
            lv.peak = std::max(lv.peak, static_cast<double>(std::fabs(s[i])));
            sum += static_cast<double>(s[i]) * s[i];
            const double y = hp.process(shelf.process(s[i]));
            k[i] += y * y;
            ksum += y * y;
        }
    }
    // Energy is averaged over the channels, so the same signal on both sides measures the same as
    // in mono.
    const double channels = t.stereo ? 2.0 : 1.0;
    lv.rms = std::sqrt(sum / (n * channels));
    lv.integratedK = std::sqrt(ksum / (n * channels));
    // A track shorter than 100 ms is measured as one window; otherwise the loop below would not
    // run and the loudest level would be zero.
    const size_t win = std::min(n, framesFor(0.1));
    const size_t hop = framesFor(0.01);
    double best = 0;
    for (size_t s = 0; s + win <= n; s += hop) {
        double e = 0;
        for (size_t i = s; i < s + win; ++i) e += k[i];
        best = std::max(best, e / (win * channels));
    }
    lv.loudestK = std::sqrt(best);
    return lv;
}

void normalise(Track& t, double targetDb, double ceilingDb, bool integrated) {
    const Levels lv = measure(t);
    const double level = integrated ? lv.integratedK : lv.loudestK;
    if (lv.peak <= 0 || level <= 0) return;
    // Takes the smaller of the gain that reaches the target and the gain that brings the peak to
    // the ceiling. If loudness asks for 3 but the peak allows 2, the track gets 2 and stays below
    // its target. Silent tracks have already returned, which avoids dividing by zero.
    const double g = std::min(dbToGain(targetDb) / level, dbToGain(ceilingDb) / lv.peak);
    for (float& v : t.l) v = static_cast<float>(v * g);
    for (float& v : t.r) v = static_cast<float>(v * g);
}

// Lowers the gain around peaks in four steps: the gain each frame needs, the lowest need nearby, a
// gradual recovery, then an average that rounds the drops into ramps. With loop set, each step
// treats the last frame as the neighbour of the first.
void limit(Track& t, double ceilingDb, double releaseSeconds, bool loop) {
    const size_t n = t.frames();
    if (n == 0) return;
    const double ceiling = dbToGain(ceilingDb);
    const long la = static_cast<long>(framesFor(0.002));
    auto at = [&](long i) -> long {
        // The second modulo is needed because % keeps the sign in C++: with n = 100, -1 gives -1,
        // then 99.
        if (loop) return ((i % static_cast<long>(n)) + static_cast<long>(n)) % static_cast<long>(n);
        return std::clamp(i, 0L, static_cast<long>(n) - 1);
    };
    std::vector<double> need(n, 1.0);
    for (size_t i = 0; i < n; ++i) {
        double p = std::fabs(t.l[i]);
        // Both channels share one gain, set by the louder, so limiting does not shift the stereo
        // image.
        if (t.stereo) p = std::max(p, static_cast<double>(std::fabs(t.r[i])));
        if (p > ceiling) need[i] = ceiling / p;
    }
    // Each gain below is at most the need of every sample within `la` of it, so the averaged
    // gain at a sample never exceeds that sample's need.
    std::vector<double> lowest(n, 1.0);
    for (size_t i = 0; i < n; ++i) {
        if (need[i] >= 1.0) continue;
        for (long j = static_cast<long>(i) - la; j <= static_cast<long>(i) + la; ++j) {
            const long k = at(j);
            lowest[k] = std::min(lowest[k], need[i]);
        }
    }
    const double rel = 1.0 - std::exp(-1.0 / (releaseSeconds * kRate));
    std::vector<double> g(n, 1.0);
    double cur = 1.0;
    // A loop runs twice so that a reduction still recovering at its end carries into its start.
    // The second run overwrites the gains of the first.
    for (int pass = 0; pass < (loop ? 2 : 1); ++pass) {
        for (size_t i = 0; i < n; ++i) {
            // Drops at once to the lowest need but recovers by a fixed share of the gap per frame,
            // about 63% of it in releaseSeconds. The result stays at or below lowest, which the
            // averaging step relies on.
            cur = std::min(lowest[i], cur + (1.0 - cur) * rel);
            g[i] = cur;
        }
    }
    double sum = 0;
    const long w = 2 * la + 1;
    for (long j = -la; j <= la; ++j) sum += g[at(j)];
    for (size_t i = 0; i < n; ++i) {
        const double gain = sum / w;
        t.l[i] = static_cast<float>(t.l[i] * gain);
        if (t.stereo) t.r[i] = static_cast<float>(t.r[i] * gain);
        // Moves the averaging window on one frame by adding the gain that enters and subtracting
        // the one that leaves, which saves summing 2 * la + 1 values for every frame.
        sum += g[at(static_cast<long>(i) + la + 1)] - g[at(static_cast<long>(i) - la)];
    }
}

namespace {

// Writes the low byte first, as WAV requires, whatever the byte order of the machine.
void put16(std::string& s, uint16_t v) {
    s.push_back(static_cast<char>(v & 0xff));
    s.push_back(static_cast<char>(v >> 8));
}

void put32(std::string& s, uint32_t v) {
    for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

}  // namespace

// Builds the whole 16-bit file in memory, then writes it in one go. The RIFF size leaves out its
// own first 8 bytes, hence 36 rather than 44: 1000 stereo frames give 4000 data bytes and a size
// of 4036.
bool writeWav(const std::string& path, const Track& t) {
    const uint16_t channels = t.stereo ? 2 : 1;
    const uint32_t dataBytes = static_cast<uint32_t>(t.frames() * channels * 2);
    std::string s;
    s.reserve(44 + dataBytes);
    s += "RIFF";
    put32(s, 36 + dataBytes);
    s += "WAVEfmt ";
    put32(s, 16);
    put16(s, 1);
    put16(s, channels);
    put32(s, kRate);
    put32(s, kRate * channels * 2);
    put16(s, channels * 2);
    put16(s, 16);
    s += "data";
    put32(s, dataBytes);
    for (size_t i = 0; i < t.frames(); ++i) {
        for (int ch = 0; ch < channels; ++ch) {
            const double v = ch == 0 ? t.l[i] : t.r[i];
            // Clamping comes before the conversion, since a value beyond full scale would wrap to
            // the opposite sign in 16 bits. The range is symmetric, from -32767 to 32767.
            const long q = std::lround(std::clamp(v, -1.0, 1.0) * 32767.0);
            put16(s, static_cast<uint16_t>(static_cast<int16_t>(q)));
        }
    }
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(s.data(), 1, s.size(), f) == s.size();
    // fclose comes first so that the file is closed even after a short write. Its result counts
    // too, because buffered data may fail to reach the disk only at that point.
    return std::fclose(f) == 0 && ok;
}

}  // namespace soundgen
