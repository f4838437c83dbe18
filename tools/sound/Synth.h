// Synth: the small signal-processing kit the sound generator builds every sound from —
// buffers, a seeded random source, band-limited oscillators, envelopes, filters, a stereo
// reverb and an echo, the voices (tone, FM, bell, noise, drums), the note-text parser, and
// the mastering and WAV writing.
//
// Everything here is deterministic: no clock, no global state, every random draw comes from
// an `Rng` the caller seeds, so the same program writes the same samples on every run.
// Ownership: plain values; a `Mix` owns its buffers. Times are seconds, frequencies Hz,
// levels linear amplitude (1.0 = full scale) unless a name says dB.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace soundgen {

constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;

inline size_t framesFor(double seconds) {
    return static_cast<size_t>(std::lround(seconds * kRate));
}
inline double midiToHz(double midi) {
    return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0);
}
inline double dbToGain(double db) {
    return std::pow(10.0, db / 20.0);
}
inline double gainToDb(double g) {
    return g > 0 ? 20.0 * std::log10(g) : -200.0;
}

// xorshift64*: a tiny generator whose sequence depends on the seed only.
class Rng {
  public:
    explicit Rng(uint64_t seed) : s_(seed ? seed : 0x9E3779B97F4A7C15ull) {}
    uint64_t next() {
        s_ ^= s_ >> 12;
        s_ ^= s_ << 25;
        s_ ^= s_ >> 27;
        return s_ * 0x2545F4914F6CDD1Dull;
    }
    double uniform() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }
    double bipolar() { return uniform() * 2.0 - 1.0; }
    double range(double lo, double hi) { return lo + (hi - lo) * uniform(); }

  private:
    uint64_t s_;
};

// One buffer of float samples, mono or stereo (interleaving is left to the WAV writer).
struct Track {
    std::vector<float> l, r;
    bool stereo = true;

    Track() = default;
    Track(size_t frames, bool isStereo)
        : l(frames, 0.f), r(isStereo ? frames : 0, 0.f), stereo(isStereo) {}
    size_t frames() const { return l.size(); }
    // Adds with a constant-power pan (-1 left .. 1 right); a mono track ignores the pan.
    void add(size_t i, double v, double pan = 0.0) {
        if (i >= l.size()) return;
        if (!stereo) {
            l[i] += static_cast<float>(v);
            return;
        }
        const double a = (pan + 1.0) * kPi / 4.0;
        l[i] += static_cast<float>(v * std::cos(a) * std::sqrt(2.0));
        r[i] += static_cast<float>(v * std::sin(a) * std::sqrt(2.0));
    }
    void addTrack(const Track& o, double gain = 1.0);
};

// A dry bus and two effect sends; voices write into all three with their own send levels.
struct Mix {
    Track dry, reverb, echo;
    Mix(size_t frames, bool stereo)
        : dry(frames, stereo), reverb(frames, stereo), echo(frames, stereo) {}
    size_t frames() const { return dry.frames(); }
};

// Where and how loud a voice plays: level, pan and the two send amounts.
struct Out {
    double gain = 1.0;
    double pan = 0.0;
    double reverb = 0.0;
    double echo = 0.0;
};

inline void emit(Mix& m, size_t i, double v, const Out& o) {
    m.dry.add(i, v * o.gain, o.pan);
    if (o.reverb > 0) m.reverb.add(i, v * o.gain * o.reverb, o.pan);
    if (o.echo > 0) m.echo.add(i, v * o.gain * o.echo, o.pan);
}

// --- oscillators: phase in cycles [0, 1), dt = phase increment per sample -----------------

inline double polyBlep(double t, double dt) {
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

enum class Wave { Sine, Triangle, Saw, Square, Pulse25, Pulse12 };

double oscillator(Wave w, double phase, double dt);

// --- filters ---------------------------------------------------------------------------

// Topology-preserving state-variable filter: stays stable while its cutoff moves, which the
// swept noises and the filter envelopes need.
class Svf {
  public:
    enum Mode { Low, Band, High };
    explicit Svf(Mode m = Low) : mode_(m) {}
    double process(double x, double cutoff, double q);

  private:
    Mode mode_;
    double ic1_ = 0, ic2_ = 0;
};

// RBJ biquad, for the fixed filters of mastering and loudness measurement.
class Biquad {
  public:
    static Biquad highShelf(double f0, double gainDb, double q);
    static Biquad highPass(double f0, double q);
    static Biquad lowPass(double f0, double q);
    double process(double x) {
        const double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
        x2_ = x1_;
        x1_ = x;
        y2_ = y1_;
        y1_ = y;
        return y;
    }

  private:
    double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// --- envelopes ---------------------------------------------------------------------------

// Attack-decay-sustain-release; the note is held for `hold` seconds, then releases.
struct Adsr {
    double a = 0.005, d = 0.1, s = 0.7, r = 0.1;
    double at(double t, double hold) const;
    double length(double hold) const { return hold + r; }
};

// --- voices ------------------------------------------------------------------------------

// A subtractive voice: oscillator(s), amplitude ADSR, optional low-pass with its own decay,
// vibrato and an initial pitch glide.
struct Tone {
    Wave wave = Wave::Sine;
    int unison = 1;          // detuned copies
    double detuneCents = 0;  // spread of the copies
    Adsr env;
    double cutoff = 0;         // Hz at rest; 0 = no filter
    double cutoffPeak = 0;     // extra Hz at the attack, decaying with cutoffDecay
    double cutoffDecay = 0.1;  // s
    double resonance = 0.707;  // Q
    double vibratoCents = 0;
    double vibratoHz = 5.5;
    double vibratoDelay = 0.15;  // s before the vibrato fades in
    double glideFrom = 1.0;      // pitch ratio at the start
    double glideTime = 0.0;      // s to reach the note
    double glideTo = 1.0;        // final pitch ratio (for sweeps)
    double sweepTime = 0.0;      // s from 1.0 to glideTo, after the glide
};
void playTone(Mix& m, const Tone& v, double t0, double hold, double hz, const Out& o);

// Two-operator FM: e-piano, marimba, celesta, music box, bells.
struct Fm {
    double ratio = 1.0;         // modulator frequency / carrier frequency
    double index = 1.0;         // modulation index at the attack
    double indexDecay = 0.2;    // s
    double indexSustain = 0.0;  // index that remains
    double attack = 0.002;      // s
    double decay = 0.5;         // s, exponential amplitude time constant
    double release = 0.05;      // s, after hold
    double ratio2 = 0;          // optional second carrier at ratio2 × f (0 = none)
    double level2 = 0;
};
void playFm(Mix& m, const Fm& v, double t0, double hold, double hz, const Out& o);

// Additive bell: partials given as (frequency ratio, level, decay time) triples.
struct Partial {
    double ratio, level, decay;
};
void playBell(Mix& m, const std::vector<Partial>& partials, double t0, double hz, const Out& o,
              double attack = 0.001);

// Filtered noise with an envelope and a cutoff moving exponentially from f0 to f1.
struct Noise {
    Svf::Mode mode = Svf::Band;
    double f0 = 1000, f1 = 1000;
    double q = 1.0;
    double attack = 0.001, hold = 0.0, decay = 0.1;  // decay: exponential time constant
    double length = 0.3;                             // s rendered
};
void playNoise(Mix& m, const Noise& v, double t0, Rng& rng, const Out& o);

// Drum voices.
void playKick(Mix& m, double t0, const Out& o, double punch = 1.0);
void playSnare(Mix& m, double t0, Rng& rng, const Out& o);
void playClap(Mix& m, double t0, Rng& rng, const Out& o);
void playHat(Mix& m, double t0, Rng& rng, const Out& o, bool open = false);
void playShaker(Mix& m, double t0, Rng& rng, const Out& o);

// --- effects -----------------------------------------------------------------------------

// Freeverb-style reverb: eight damped combs and four all-passes per channel.
class Reverb {
  public:
    Reverb(double room, double damp, bool stereo);
    // Processes `in` into `out` (added). For a loop, `passes` = 2 runs the loop once to fill
    // the reverb and keeps the second pass, whose start continues the end's tail.
    void process(const Track& in, Track& out, double wet, int passes = 1);

  private:
    struct Comb {
        std::vector<float> buf;
        size_t pos = 0;
        float store = 0;
    };
    struct Allpass {
        std::vector<float> buf;
        size_t pos = 0;
    };
    std::vector<Comb> combs_[2];
    std::vector<Allpass> allpasses_[2];
    double feedback_, damp_;
    bool stereo_;
    double tick(int ch, double x);
};

// Stereo echo with a low-passed feedback path; ping-pongs between the sides when stereo.
void applyEcho(const Track& in, Track& out, double delaySeconds, double feedback, double wet,
               double damping, int passes = 1);

// --- note text -----------------------------------------------------------------------------

// One note (or chord, or rest) of a line of note text.
struct Note {
    double step;            // start, in steps from the line's start
    double len;             // length in steps
    std::vector<int> midi;  // empty for a rest
};
// Parses "E5:2 G5:2 C6:4 r:2 C4.E4.G4:4": note names (C..B, # or b, octave; C4 = 60) joined
// by '.' into chords, ':' and a length in steps (default 1). Stops at the first token it
// cannot read (the generator's own texts, so a typo aborts the generator: see main.cpp).
std::vector<Note> parseNotes(const std::string& text, bool* ok = nullptr);
int noteToMidi(const std::string& name, bool* ok = nullptr);

// --- mastering and output ----------------------------------------------------------------

// Sum of the dry bus and the processed sends into one track.
struct MixDown {
    double reverbRoom = 0.6, reverbDamp = 0.4, reverbWet = 1.0;
    double echoSeconds = 0.25, echoFeedback = 0.35, echoWet = 1.0, echoDamping = 0.5;
    int passes = 1;  // 2 for loops
};
Track mixDown(const Mix& m, const MixDown& p);

// Folds the frames past `loopFrames` back onto the start (notes and tails that ring past the
// loop's end continue into its beginning) and cuts the track to `loopFrames`.
void foldLoop(Track& t, size_t loopFrames);
// Removes DC with a gentle high-pass (20 Hz), for loops run twice so the filter state wraps.
void removeDc(Track& t, int passes);
// Short fades at both ends of a one-shot so it starts and stops at zero.
void fadeEnds(Track& t, double fadeIn, double fadeOut);

struct Levels {
    double peak = 0;         // linear
    double rms = 0;          // linear, whole track
    double loudestK = 0;     // linear, K-weighted RMS of the loudest 100 ms window
    double integratedK = 0;  // linear, K-weighted RMS of the whole track
};
Levels measure(const Track& t);
// Scales so the loudest K-weighted 100 ms window (one-shots) or the whole track's K-weighted
// level (`integrated`, music) sits at `targetDb` (dBFS), but never above `ceilingDb` peak.
void normalise(Track& t, double targetDb, double ceilingDb, bool integrated = false);
// Brick-wall limiter with a 2 ms look-ahead: the gain falls before a peak above `ceilingDb`
// and recovers over `releaseSeconds`. `loop` treats the track as circular (its end is
// followed by its start), so a limited loop still joins without a step in gain.
void limit(Track& t, double ceilingDb, double releaseSeconds, bool loop);

// Writes 16-bit PCM WAV; false when the file cannot be written.
bool writeWav(const std::string& path, const Track& t);

}  // namespace soundgen
