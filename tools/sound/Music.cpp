// The four background loops: day, night, boost and the smile change. Each is eight bars of
// sixteen steps at a tempo that makes the loop a whole number of seconds, so it is a whole
// number of samples too. Everything that rings past the last bar (releases, bells, echoes,
// the reverb) is folded back onto the first bars, and the effects run over the loop twice,
// so the end flows into the start the way bar 8 flows into bar 1 of the next repeat.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Sounds.h"

namespace soundgen {
namespace {

// Ceiling in dB that the limiter in render() works to, the same for all four loops.
constexpr double kCeilingDb = -1.5;
// Longest ring of any note (bell partials render seven decay times).
constexpr double kTailSeconds = 8.0;

struct Song {
    double bpm;
    int bars;
    double step() const { return 60.0 / bpm / 4.0; }
    double bar() const { return 16.0 * step(); }
    double loopSeconds() const { return bars * bar(); }
};

// The note texts are the generator's own: one it cannot read is a bug, found at the first run.
std::vector<Note> notes(const std::string& text) {
    // On a text that cannot be read the program stops with status 2 and prints the text, so that a
    // loop with missing notes is never written.
    bool ok = false;
    std::vector<Note> n = parseNotes(text, &ok);
    if (!ok) {
        std::fprintf(stderr, "soundgen: bad note text \"%s\"\n", text.c_str());
        std::exit(2);
    }
    return n;
}

// Plays a note text from t0 on. Steps and lengths are turned into seconds before play sees them,
// and play is called once for each pitch, so the notes of a chord arrive one after another with
// the same start and length.
template <class Play>
void line(const std::string& text, double t0, double step, Play play) {
    for (const Note& n : notes(text)) {
        for (int midi : n.midi) play(t0 + n.step * step, n.len * step, midi);
    }
}

// One character per step: '.' is silence, any other character a hit of that kind.
template <class Hit>
void beats(const char* pattern, double t0, double step, Hit hit) {
    // The position in the text is the step, so a pattern for one bar has 16 characters; a longer
    // one would run into the next bar. With "....x.......x..." at 120 BPM the hits fall on steps 4
    // and 12, which is 0.5 s and 1.5 s after t0.
    for (int i = 0; pattern[i]; ++i) {
        if (pattern[i] != '.') hit(t0 + i * step, pattern[i]);
    }
}

// Turns a composition into a finished loop. The mix is longer than the loop by the tail, so notes
// near the end can ring out; folding then adds that part to the start and leaves exactly the loop
// length. Levelling and limiting come last because they need the complete sum.
template <class Compose>
Track render(const Song& s, MixDown md, double levelDb, Compose compose) {
    const size_t loop = framesFor(s.loopSeconds());
    Mix m(loop + framesFor(kTailSeconds), true);
    compose(m, s);
    // All three buses are folded at the same length and before the mix-down, so that reverb and
    // echo are fed by the folded tail too. A bus left out would lose what rings past the last bar.
    foldLoop(m.dry, loop);
    foldLoop(m.reverb, loop);
    foldLoop(m.echo, loop);
    // One pass would start with an empty reverb and echo; the second starts with what the first
    // left ringing. It is set here so that no song can forget it.
    md.passes = 2;
    Track t = mixDown(m, md);
    removeDc(t, 2);
    normalise(t, levelDb, 0.0 - kCeilingDb + 12.0, true);
    // Comes after the levelling, which can lift peaks above the ceiling.
    limit(t, kCeilingDb, 0.08, true);
    return t;
}

// Small, seeded variations of timing and strength, so repeated notes do not sound stamped.
struct Feel {
    // One generator serves timing, strength and the random choices of a song, so an added or
    // removed draw changes all the variations that follow it.
    Rng rng;
    double timing;  // s, at most
    double vel;     // fraction, at most
    // A note on the very first step could be moved to before the start of the mix, so the time is
    // held at zero. Each call draws anew: sounds that must start together have to share one
    // result.
    double t(double at) { return std::max(0.0, at + rng.range(-timing, timing)); }
    // With vel 0.08 a gain of 0.15 comes out between 0.138 and 0.162.
    double v(double gain) { return gain * (1.0 + rng.range(-vel, vel)); }
};

// ---- day: bright, bouncy, 120 BPM in C major ---------------------------------------------

Track daytime() {
    const Song s{120, 8};
    MixDown md;
    md.reverbRoom = 0.55;
    md.reverbDamp = 0.45;
    md.reverbWet = 0.8;
    // Three steps, here 0.375 s, keep the echoes on the step grid while they fall between the
    // beats.
    md.echoSeconds = 3 * s.step();
    md.echoFeedback = 0.3;
    return render(s, md, -16.0, [](Mix& m, const Song& s) {
        Feel feel{Rng(201), 0.004, 0.08};
        const double st = s.step();
        // One text per bar. The lengths in each melody and bass text add up to 16 steps; a longer
        // text would overlap the next bar and a shorter one would leave a gap.
        const char* melody[8] = {
            "E5:2 G5:2 C6:4 B5:2 G5:2 E5:4",      "A5:3 G5:1 E5:2 C5:2 E5:4 r:4",
            "F5:2 A5:2 C6:4 A5:2 F5:2 A5:4",      "G5:4 D5:2 G5:2 B5:6 r:2",
            "E5:2 G5:2 C6:2 E6:2 D6:2 C6:2 G5:4", "A5:2 C6:2 E6:4 D6:2 C6:2 A5:4",
            "F5:2 A5:2 D6:4 C6:2 A5:2 F5:2 D5:2", "G5:2 B5:2 D6:2 F6:2 E6:2 D6:2 B5:2 G5:2"};
        const char* bass[8] = {
            "C3:3 C3:1 r:2 G2:2 C3:2 r:2 G2:2 A2:1 B2:1", "A2:3 A2:1 r:2 E2:2 A2:2 r:2 E2:2 G2:2",
            "F2:3 F2:1 r:2 C3:2 F2:2 r:2 C3:2 A2:2",      "G2:3 G2:1 r:2 D3:2 G2:2 r:2 D3:2 B2:2",
            "C3:3 C3:1 r:2 G2:2 C3:2 r:2 G2:2 A2:1 B2:1", "A2:3 A2:1 r:2 E2:2 A2:2 r:2 E2:2 G2:2",
            "D3:3 D3:1 r:2 A2:2 D3:2 r:2 A2:2 F2:2",      "G2:3 G2:1 r:2 D3:2 G2:2 F2:2 E2:2 D2:2"};
        // These chords carry no length, because the code that plays them sets its own.
        const char* chords[8] = {"C4.E4.G4", "A3.C4.E4", "A3.C4.F4", "B3.D4.G4",
                                 "C4.E4.G4", "A3.C4.E4", "A3.D4.F4", "B3.F4.G4"};
        Tone lead;
        lead.wave = Wave::Square;
        lead.env = {0.006, 0.15, 0.55, 0.08};
        lead.cutoff = 2400;
        lead.cutoffPeak = 2600;
        lead.cutoffDecay = 0.08;
        lead.vibratoCents = 12;
        lead.vibratoDelay = 0.2;
        Tone bassTone;
        bassTone.wave = Wave::Saw;
        bassTone.env = {0.003, 0.15, 0.5, 0.05};
        bassTone.cutoff = 450;
        bassTone.cutoffPeak = 1500;
        bassTone.cutoffDecay = 0.06;
        bassTone.resonance = 1.2;
        Fm piano;
        piano.ratio = 1.0;
        piano.index = 1.8;
        piano.indexDecay = 0.15;
        piano.decay = 0.4;
        piano.release = 0.06;
        for (int b = 0; b < s.bars; ++b) {
            const double t0 = b * s.bar();
            line(melody[b], t0, st, [&](double t, double len, int midi) {
                // Drawn once and used twice, so that the lead and the bell an octave above it
                // start as one sound.
                const double at = feel.t(t);
                playTone(m, lead, at, len * 0.85, midiToHz(midi), {feel.v(0.15), 0.1, 0.25, 0.18});
                playBell(m, glockPartials(), at, midiToHz(midi + 12), {feel.v(0.05), -0.25, 0.3});
            });
            // The bass keeps to the exact step, as the kick does; only its strength varies.
            line(bass[b], t0, st, [&](double t, double len, int midi) {
                playTone(m, bassTone, t, len * 0.8, midiToHz(midi), {feel.v(0.3), 0, 0.05});
            });
            // The chords fall on steps 2, 6, 10 and 14, halfway between the beats: at 120 BPM
            // 0.25, 0.75, 1.25 and 1.75 s into the bar.
            for (int k = 0; k < 4; ++k) {
                line(chords[b], t0 + (4 * k + 2) * st, st, [&](double t, double, int midi) {
                    playFm(m, piano, feel.t(t), 1.2 * st, midiToHz(midi),
                           {feel.v(0.07), -0.3, 0.3});
                });
            }
            // The last bar differs a little to lead back to the first one: the kick gets an extra
            // hit on step 12 and the hat on step 14 changes to the 'o' kind.
            const bool fill = b == s.bars - 1;
            beats(fill ? "x.......x...x.x." : "x.......x.....x.", t0, st, [&](double t, char) {
                playKick(m, t, {0.5, 0, 0.02});
            });
            beats("....x.......x...", t0, st, [&](double t, char) {
                playClap(m, t, feel.rng, {0.16, 0.05, 0.2});
                playSnare(m, t, feel.rng, {0.12, 0.05, 0.15});
            });
            beats(fill ? "x.x.x.x.x.x.x.o." : "x.x.x.x.x.x.x.x.", t0, st, [&](double t, char c) {
                playHat(m, t, feel.rng, {feel.v(c == 'o' ? 0.07 : 0.06), 0.3, 0.05}, c == 'o');
            });
            // Fills the odd steps, while the hats above take the even ones.
            beats(".x.x.x.x.x.x.x.x", t0, st, [&](double t, char) {
                playShaker(m, t, feel.rng, {feel.v(0.025), -0.35, 0.05});
            });
        }
    });
}

// ---- night: calm, 80 BPM, music box, flute and pad -----------------------------------------

Track nighttime() {
    const Song s{80, 8};
    MixDown md;
    md.reverbRoom = 0.8;
    md.reverbDamp = 0.5;
    md.reverbWet = 1.0;
    md.echoSeconds = 3 * s.step();
    md.echoFeedback = 0.4;
    md.echoDamping = 0.6;
    return render(s, md, -18.0, [](Mix& m, const Song& s) {
        Feel feel{Rng(202), 0.006, 0.1};
        const double st = s.step();
        // Eight notes of two steps fill each bar. At 80 BPM a step is 0.1875 s, so a note comes
        // every 0.375 s.
        const char* arps[8] = {
            "F4:2 A4:2 C5:2 E5:2 C5:2 A4:2 F4:2 A4:2", "E4:2 G4:2 B4:2 D5:2 B4:2 G4:2 E4:2 G4:2",
            "D4:2 F4:2 A4:2 C5:2 A4:2 F4:2 D4:2 F4:2", "C4:2 E4:2 G4:2 B4:2 G4:2 E4:2 C4:2 E4:2",
            "F4:2 A4:2 C5:2 E5:2 C5:2 A4:2 F4:2 A4:2", "E4:2 G4:2 B4:2 D5:2 B4:2 G4:2 E4:2 G4:2",
            "D4:2 F4:2 A4:2 C5:2 A4:2 F4:2 D4:2 F4:2", "G4:2 C5:2 D5:2 F5:2 D5:2 C5:2 B4:2 D5:2"};
        const char* melody[8] = {
            "A5:8 G5:4 E5:4",      "G5:6 E5:2 D5:8", "F5:8 E5:4 D5:4",      "E5:12 r:4",
            "A5:6 C6:2 B5:4 A5:4", "G5:8 B5:4 G5:4", "F5:6 E5:2 D5:4 F5:4", "E5:8 D5:8"};
        const char* pads[8] = {"F3.A3.C4.E4", "E3.G3.B3.D4", "D3.F3.A3.C4", "G3.B3.C4.E4",
                               "F3.A3.C4.E4", "E3.G3.B3.D4", "D3.F3.A3.C4", "G3.C4.D4.F4"};
        const char* bass[8] = {"F2:8 C3:8", "E2:8 B2:8", "D2:8 A2:8", "C2:8 G2:8",
                               "F2:8 C3:8", "E2:8 B2:8", "D2:8 A2:8", "G2:8 D2:8"};
        Fm box;
        box.ratio = 3.5;
        box.index = 1.2;
        box.indexDecay = 0.08;
        box.decay = 0.9;
        box.release = 0.4;
        Tone flute;
        flute.wave = Wave::Triangle;
        flute.env = {0.08, 0.3, 0.8, 0.3};
        flute.cutoff = 2000;
        flute.vibratoCents = 15;
        flute.vibratoHz = 5.0;
        flute.vibratoDelay = 0.25;
        Tone pad;
        pad.wave = Wave::Saw;
        pad.unison = 4;
        pad.detuneCents = 10;
        pad.env = {0.8, 1.0, 0.8, 1.0};
        pad.cutoff = 700;
        Tone bassTone;
        bassTone.wave = Wave::Triangle;
        bassTone.env = {0.02, 0.5, 0.6, 0.3};
        bassTone.cutoff = 600;
        for (int b = 0; b < s.bars; ++b) {
            const double t0 = b * s.bar();
            // Lives outside the lambda so that it survives from note to note. The side changes
            // with each pitch played, and every bar begins on the left again.
            bool left = true;
            line(arps[b], t0, st, [&](double t, double len, int midi) {
                playFm(m, box, feel.t(t), len, midiToHz(midi),
                       {feel.v(0.09), left ? -0.35 : 0.35, 0.45, 0.25});
                left = !left;
            });
            line(melody[b], t0, st, [&](double t, double len, int midi) {
                playTone(m, flute, feel.t(t), len * 0.92, midiToHz(midi), {0.13, 0.1, 0.45, 0.1});
            });
            // Counts the pitches of the chord to spread them over the stereo field: four of them
            // land at -0.5, -0.17, 0.16 and 0.49. A chord of seven would reach 1.48.
            int voice = 0;
            // The appended length makes the chord last the whole bar of 3 s. It is let go 0.6 s
            // early, after 2.4 s, so its release fades while the next chord swells. The length
            // must stay above 0.6 s: three steps, 0.5625 s, would already give a negative one.
            line(std::string(pads[b]) + ":16", t0, st, [&](double t, double len, int midi) {
                const double pan = -0.5 + voice++ * 0.33;
                playTone(m, pad, t, len - 0.6, midiToHz(midi), {0.03, pan, 0.5});
            });
            line(bass[b], t0, st, [&](double t, double len, int midi) {
                playTone(m, bassTone, t, len * 0.9, midiToHz(midi), {0.3, 0, 0.1});
            });
            beats("x.......x.......", t0, st, [&](double t, char) {
                playKick(m, t, {0.18, 0, 0.05}, 0.4);
            });
            beats("..x...x...x...x.", t0, st, [&](double t, char) {
                playShaker(m, t, feel.rng, {feel.v(0.03), 0.4, 0.2});
            });
        }
    });
}

// ---- boost: fast and driving, 160 BPM in G major -------------------------------------------

Track boost() {
    const Song s{160, 8};
    MixDown md;
    md.reverbRoom = 0.45;
    md.reverbDamp = 0.5;
    md.reverbWet = 0.7;
    md.echoSeconds = 3 * s.step();
    md.echoFeedback = 0.3;
    return render(s, md, -15.0, [](Mix& m, const Song& s) {
        Feel feel{Rng(203), 0.003, 0.08};
        const double st = s.step();
        const char* melody[8] = {
            "G4:2 B4:2 D5:2 B4:2 G4:2 B4:2 D5:4",  "E5:2 D5:2 B4:2 G4:2 E4:4 G4:4",
            "C5:2 E5:2 G5:4 E5:2 C5:2 G4:4",       "D5:4 F#5:4 A5:4 F#5:2 D5:2",
            "G5:2 F#5:2 D5:2 B4:2 D5:2 G5:2 B5:4", "B4:2 D5:2 F#5:4 D5:2 B4:2 F#4:4",
            "E5:2 G5:2 C6:4 B5:2 G5:2 E5:4",       "F#5:2 A5:2 D6:2 C6:2 A5:2 F#5:2 D5:2 A4:2"};
        // The bass note of each bar is kept apart from the chord, whose lowest pitch is often
        // another one: bar 2 has E2 under G3, B3 and E4.
        const char* roots[8] = {"G2", "E2", "C2", "D2", "G2", "B1", "C2", "D2"};
        const char* chords[8] = {"G3.B3.D4", "G3.B3.E4",  "G3.C4.E4", "A3.D4.F#4",
                                 "G3.B3.D4", "B3.D4.F#4", "G3.C4.E4", "A3.D4.F#4"};
        Tone lead;
        lead.wave = Wave::Saw;
        lead.unison = 2;
        lead.detuneCents = 6;
        lead.env = {0.003, 0.1, 0.6, 0.05};
        lead.cutoff = 1800;
        lead.cutoffPeak = 3000;
        lead.cutoffDecay = 0.1;
        Tone bassTone;
        bassTone.wave = Wave::Saw;
        bassTone.env = {0.002, 0.1, 0.6, 0.03};
        bassTone.cutoff = 500;
        bassTone.cutoffPeak = 2000;
        bassTone.cutoffDecay = 0.05;
        bassTone.resonance = 1.3;
        Tone stab;
        stab.wave = Wave::Pulse25;
        stab.env = {0.002, 0.08, 0.3, 0.04};
        stab.cutoff = 2500;
        Fm sparkle;
        sparkle.ratio = 3.0;
        sparkle.index = 1.5;
        sparkle.indexDecay = 0.04;
        sparkle.decay = 0.15;
        for (int b = 0; b < s.bars; ++b) {
            const double t0 = b * s.bar();
            line(melody[b], t0, st, [&](double t, double len, int midi) {
                playTone(m, lead, feel.t(t), len * 0.8, midiToHz(midi),
                         {feel.v(0.13), 0.1, 0.2, 0.2});
            });
            // Eight notes of two steps each alternate between the root and the octave above it.
            // Each is held for 1.6 steps, 0.15 s of its 0.1875 s, which keeps the line detached.
            const int root = noteToMidi(roots[b]);
            for (int k = 0; k < 8; ++k) {
                const int midi = root + (k % 2 ? 12 : 0);
                playTone(m, bassTone, t0 + (2 * k) * st, 1.6 * st, midiToHz(midi), {0.22, 0, 0.02});
            }
            for (int k = 0; k < 4; ++k) {
                line(chords[b], t0 + (4 * k + 2) * st, st, [&](double t, double, int midi) {
                    playTone(m, stab, t, 0.8 * st, midiToHz(midi), {0.045, -0.35, 0.2});
                });
            }
            // The chord text parses to a single note that holds all its pitches, hence chord[0]
            // below. The index runs over three pitches, so each chord in the table needs at least
            // three.
            const std::vector<Note> chord = notes(std::string(chords[b]));
            for (int k = 0; k < 16; ++k) {
                // Runs through the three pitches on every step, two octaves up in the first half
                // of the bar and three in the second. For G3, B3 and D4, step 0 gives G5 and step
                // 8, with index 2, gives D7. Three does not divide 16, so the figure shifts
                // against the beat.
                const int midi = chord[0].midi[k % 3] + 24 + (k / 8) * 12;
                playFm(m, sparkle, t0 + k * st, 0.5 * st, midiToHz(midi),
                       {feel.v(0.025), 0.45, 0.3, 0.2});
            }
            const bool fill = b == s.bars - 1;
            beats("x...x...x...x...", t0, st, [&](double t, char) {
                playKick(m, t, {0.55, 0, 0.02});
            });
            // Hits on steps 4 and 12; the last bar adds 14 and 15 as a pick-up into the repeat.
            beats(fill ? "....x.......x.xx" : "....x.......x...", t0, st, [&](double t, char) {
                playSnare(m, t, feel.rng, {0.25, 0, 0.15});
                playClap(m, t, feel.rng, {0.12, 0, 0.15});
            });
            // A hit on every step, with the 'o' kind at twice the gain on steps 2, 6, 10 and 14,
            // between the four kicks.
            beats("xxoxxxoxxxoxxxox", t0, st, [&](double t, char c) {
                playHat(m, t, feel.rng, {feel.v(c == 'o' ? 0.07 : 0.035), 0.3, 0.05}, c == 'o');
            });
        }
    });
}

// ---- smile change: playful magic, 128 BPM in F, pizzicato and celesta -----------------------

Track reset() {
    const Song s{128, 8};
    MixDown md;
    md.reverbRoom = 0.65;
    md.reverbDamp = 0.4;
    md.reverbWet = 0.9;
    md.echoSeconds = 3 * s.step();
    md.echoFeedback = 0.35;
    return render(s, md, -16.0, [](Mix& m, const Song& s) {
        Feel feel{Rng(204), 0.004, 0.1};
        const double st = s.step();
        const char* melody[8] = {
            "C5:2 F5:2 A5:2 C6:2 A5:4 F5:4",        "F#5:2 A5:2 C6:2 D6:2 C6:4 A5:4",
            "G5:2 Bb5:2 D6:4 Bb5:2 G5:2 D5:4",      "E5:2 G5:2 Bb5:2 C6:2 E6:8",
            "F6:2 E6:2 D6:2 C6:2 A5:4 C6:4",        "D6:2 C6:2 A5:2 F#5:2 D5:4 F#5:4",
            "G5:2 Bb5:2 D6:4 C6:2 Bb5:2 G5:2 E5:2", "F5:4 A5:2 C6:2 Bb5:2 G5:2 E5:2 C5:2"};
        // Per half bar: bass note on the beat, chord on the off-beat.
        const char* bass[8] = {"F2:8 C3:8", "D2:8 A2:8", "G2:8 D3:8", "C3:8 G2:8",
                               "F2:8 C3:8", "D2:8 A2:8", "G2:8 C3:8", "F2:8 C3:8"};
        // Two chords per bar, one for each half. They differ only in the last two bars, where the
        // harmony moves twice as fast.
        const char* chords[8][2] = {{"A3.C4.F4", "A3.C4.F4"},   {"A3.C4.F#4", "A3.C4.F#4"},
                                    {"G3.Bb3.D4", "G3.Bb3.D4"}, {"G3.Bb3.E4", "G3.Bb3.E4"},
                                    {"A3.C4.F4", "A3.C4.F4"},   {"A3.C4.F#4", "A3.C4.F#4"},
                                    {"G3.Bb3.D4", "G3.Bb3.E4"}, {"A3.C4.F4", "G3.Bb3.E4"}};
        // A whole-tone scale and not the key of the song, which gives the random bells their
        // floating sound.
        const char* sparkles[] = {"C7", "D7", "E7", "F#7", "G#7", "A#7"};
        Fm celesta;
        celesta.ratio = 3.0;
        celesta.index = 2.0;
        celesta.indexDecay = 0.05;
        celesta.decay = 0.6;
        celesta.release = 0.15;
        Tone pizz;
        pizz.wave = Wave::Saw;
        pizz.env = {0.002, 0.25, 0.0, 0.08};
        pizz.cutoff = 400;
        pizz.cutoffPeak = 3500;
        pizz.cutoffDecay = 0.04;
        Tone flute;
        flute.wave = Wave::Sine;
        flute.env = {0.03, 0.2, 0.7, 0.1};
        flute.vibratoCents = 10;
        for (int b = 0; b < s.bars; ++b) {
            const double t0 = b * s.bar();
            line(melody[b], t0, st, [&](double t, double len, int midi) {
                const double at = feel.t(t);
                playFm(m, celesta, at, len * 0.9, midiToHz(midi), {feel.v(0.14), 0.15, 0.35, 0.2});
                // The flute doubles the celesta an octave lower from the same start time, at a
                // fixed gain.
                playTone(m, flute, at, len * 0.8, midiToHz(midi - 12), {0.05, -0.15, 0.3});
            });
            // The written length only places the notes: each pluck is held for 0.3 s, whatever its
            // length in the text.
            line(bass[b], t0, st, [&](double t, double, int midi) {
                playTone(m, pizz, t, 0.3, midiToHz(midi), {feel.v(0.35), 0, 0.1});
            });
            for (int half = 0; half < 2; ++half) {
                for (int beat : {4, 12}) {
                    // Pairs each half with its own step: the first half's chord is played on step
                    // 4 and the second half's on step 12; the other two combinations are skipped.
                    if ((beat < 8) != (half == 0)) continue;
                    line(chords[b][half], t0 + beat * st, st, [&](double t, double, int midi) {
                        playTone(m, pizz, feel.t(t), 0.15, midiToHz(midi),
                                 {feel.v(0.12), -0.3, 0.2});
                    });
                }
            }
            // Three bells per bar at random times, off the grid on purpose, with random pitch and
            // side. One that starts late in the last bar rings into the tail and is folded back.
            // The 6 is the size of the sparkles table and has to change with it.
            for (int k = 0; k < 3; ++k) {
                const double at = t0 + feel.rng.range(0, s.bar());
                playBell(m, glockPartials(), at,
                         midiToHz(noteToMidi(sparkles[feel.rng.next() % 6])),
                         {feel.v(0.025), feel.rng.range(-0.6, 0.6), 0.5, 0.4});
            }
            beats("x.......x.......", t0, st, [&](double t, char) {
                playKick(m, t, {0.35, 0, 0.03}, 0.6);
            });
            beats("....x.......x...", t0, st, [&](double t, char) {
                playClap(m, t, feel.rng, {0.12, 0.1, 0.25});
            });
            beats("x.x.x.x.x.x.x.x.", t0, st, [&](double t, char) {
                playShaker(m, t, feel.rng, {feel.v(0.04), 0.35, 0.1});
            });
        }
    });
}

}  // namespace

// The table is built at the first call and lives until the program ends, so the reference stays
// valid. The seconds repeat what each song's tempo and bars give, such as 15 for eight bars at 128
// BPM, and must be changed together with them.
const std::vector<SoundDef>& music() {
    static const std::vector<SoundDef> kMusic = {
        {"boost", true, 12.0, boost},
        {"daytime", true, 16.0, daytime},
        {"nighttime", true, 24.0, nighttime},
        {"reset", true, 15.0, reset},
    };
    return kMusic;
}

}  // namespace soundgen
