// The one-shot effects. Each is mono, starts on its first sample (no lead-in silence: the
// game plays them on the touch), ends below a second with a short fade, and is levelled so
// that its loudest 100 ms sit at the same K-weighted level as every other effect: the game's
// per-call gains (0.1 to 1.0) then decide the mix, not the files.
#include <functional>

#include "Sounds.h"

namespace soundgen {
namespace {

constexpr double kEffectLevelDb = -12.0;
constexpr double kCeilingDb = -1.5;

const std::vector<Partial>& kGlock = glockPartials();
const std::vector<Partial>& kCoin = coinPartials();

double hz(const char* note) {
    return midiToHz(noteToMidi(note));
}

Track finish(Mix& m, double seconds, const MixDown& md, double fadeOut = 0.03) {
    Track t = mixDown(m, md);
    t.l.resize(framesFor(seconds));
    fadeEnds(t, 0.0005, fadeOut);
    // Short clicks are mostly peak: up to 4 dB of their onsets go to the limiter so that they
    // come close to the level of the longer sounds.
    normalise(t, kEffectLevelDb, kCeilingDb + 4.0);
    limit(t, kCeilingDb, 0.03, false);
    return t;
}

MixDown dryRoom() {
    MixDown md;
    md.reverbRoom = 0.35;
    md.reverbDamp = 0.5;
    return md;
}

// A soft woody click for menu buttons.
Track button() {
    const double len = 0.12;
    Mix m(framesFor(len), false);
    Rng rng(101);
    Tone blip;
    blip.env = {0.0008, 0.05, 0.0, 0.02};
    blip.glideFrom = 1.6;
    blip.glideTime = 0.012;
    playTone(m, blip, 0.0, 0.04, 900.0, {0.9, 0, 0.1});
    Noise tick;
    tick.f0 = tick.f1 = 3500;
    tick.q = 1.5;
    tick.decay = 0.004;
    tick.length = 0.02;
    playNoise(m, tick, 0.0, rng, {0.6, 0, 0});
    return finish(m, len, dryRoom(), 0.02);
}

// A dull, soft pat: closing things, putting a board away.
Track pat() {
    const double len = 0.16;
    Mix m(framesFor(len), false);
    Rng rng(102);
    Tone body;
    body.wave = Wave::Triangle;
    body.env = {0.002, 0.08, 0.0, 0.03};
    body.cutoff = 1200;
    body.glideFrom = 1.5;
    body.glideTime = 0.03;
    playTone(m, body, 0.0, 0.06, 260.0, {1.0, 0, 0.05});
    Noise puff;
    puff.mode = Svf::Low;
    puff.f0 = 2200;
    puff.f1 = 500;
    puff.q = 0.7;
    puff.decay = 0.015;
    puff.length = 0.08;
    playNoise(m, puff, 0.0, rng, {0.8, 0, 0});
    return finish(m, len, dryRoom(), 0.03);
}

// Two quick rising ticks for the list's tabs.
Track tab() {
    const double len = 0.16;
    Mix m(framesFor(len), false);
    Tone t;
    t.env = {0.001, 0.045, 0.0, 0.02};
    playTone(m, t, 0.0, 0.03, hz("G6"), {0.6, 0, 0.1});
    playTone(m, t, 0.045, 0.04, hz("C7"), {0.8, 0, 0.15});
    return finish(m, len, dryRoom(), 0.03);
}

// A short swoosh for switching the list's view.
Track move() {
    const double len = 0.32;
    Mix m(framesFor(len), false);
    Rng rng(104);
    Noise swoosh;
    swoosh.f0 = 600;
    swoosh.f1 = 5200;
    swoosh.q = 2.2;
    swoosh.attack = 0.08;
    swoosh.hold = 0.03;
    swoosh.decay = 0.06;
    swoosh.length = len;
    playNoise(m, swoosh, 0.0, rng, {1.0, 0, 0.1});
    Tone glide;
    glide.env = {0.05, 0.2, 0.0, 0.05};
    glide.glideTo = 3.0;
    glide.sweepTime = 0.22;
    playTone(m, glide, 0.0, 0.2, 420.0, {0.12, 0, 0.1});
    return finish(m, len, dryRoom(), 0.05);
}

// A soft rising bubble-pop as a popup appears.
Track popup() {
    const double len = 0.22;
    Mix m(framesFor(len), false);
    Tone pop;
    pop.env = {0.002, 0.12, 0.0, 0.05};
    pop.glideFrom = 0.35;
    pop.glideTime = 0.06;
    playTone(m, pop, 0.0, 0.08, 700.0, {1.0, 0, 0.15});
    Tone overtone = pop;
    overtone.env = {0.002, 0.06, 0.0, 0.03};
    playTone(m, overtone, 0.0, 0.04, 1400.0, {0.2, 0, 0.1});
    return finish(m, len, dryRoom(), 0.04);
}

// An attraction opens: a glockenspiel run up the C major chord and a shimmer above it.
Track open() {
    const double len = 0.95;
    Mix m(framesFor(len), false);
    Rng rng(106);
    const char* run[] = {"C5", "E5", "G5", "C6"};
    for (int i = 0; i < 4; ++i) playBell(m, kGlock, i * 0.07, hz(run[i]), {0.5, 0, 0.35});
    for (const char* n : {"C6", "E6", "G6"}) playBell(m, kGlock, 0.28, hz(n), {0.25, 0, 0.5});
    const char* glints[] = {"E7", "G7", "C8", "G7", "E7", "C8"};
    for (int i = 0; i < 6; ++i) {
        playBell(m, kCoin, 0.32 + i * 0.06 + rng.range(0, 0.02), hz(glints[i]), {0.07, 0, 0.6});
    }
    MixDown md;
    md.reverbRoom = 0.6;
    return finish(m, len, md, 0.25);
}

// One press of the level-up button; it repeats while held, so it stays short and light.
Track switch1() {
    const double len = 0.12;  // the blip and a quiet tail: an MP3 needs that long (main.cpp)
    Mix m(framesFor(len), false);
    Tone blip;
    blip.wave = Wave::Pulse25;
    blip.env = {0.001, 0.045, 0.0, 0.015};
    blip.cutoff = 3500;
    blip.glideFrom = 0.75;
    blip.glideTime = 0.03;
    playTone(m, blip, 0.0, 0.04, hz("C6"), {1.0, 0, 0.05});
    return finish(m, len, dryRoom(), 0.02);
}

// A brass fanfare "ta-ta-ta-taa" up to a C major chord, with a cymbal.
Track level() {
    const double len = 0.95;
    Mix m(framesFor(len), false);
    Rng rng(108);
    Tone brass;
    brass.wave = Wave::Saw;
    brass.unison = 3;
    brass.detuneCents = 8;
    brass.env = {0.012, 0.2, 0.7, 0.12};
    brass.cutoff = 900;
    brass.cutoffPeak = 3200;
    brass.cutoffDecay = 0.12;
    brass.vibratoCents = 14;
    brass.vibratoDelay = 0.12;
    const char* run[] = {"G4", "C5", "E5"};
    for (int i = 0; i < 3; ++i) playTone(m, brass, i * 0.09, 0.07, hz(run[i]), {0.5, 0, 0.2});
    playTone(m, brass, 0.27, 0.45, hz("G5"), {0.55, 0, 0.25});
    for (const char* n : {"C5", "E5"}) playTone(m, brass, 0.27, 0.45, hz(n), {0.3, 0, 0.25});
    playTone(m, brass, 0.27, 0.45, hz("C4"), {0.3, 0, 0.2});
    playHat(m, 0.27, rng, {0.35, 0, 0.3}, true);
    playKick(m, 0.27, {0.35, 0, 0.1}, 0.6);
    MixDown md;
    md.reverbRoom = 0.55;
    return finish(m, len, md, 0.12);
}

// The big coin chime: the two-note coin "ba-ding" and sparkles after it.
Track get() {
    const double len = 0.9;
    Mix m(framesFor(len), false);
    Rng rng(109);
    Tone coin;
    coin.wave = Wave::Pulse25;
    coin.cutoff = 6000;
    coin.env = {0.001, 0.02, 1.0, 0.02};
    playTone(m, coin, 0.0, 0.07, hz("B5"), {0.35, 0, 0.2});
    Tone ring = coin;
    ring.env = {0.001, 0.6, 0.0, 0.1};
    playTone(m, ring, 0.075, 0.5, hz("E6"), {0.4, 0, 0.3});
    playBell(m, kCoin, 0.075, hz("E7"), {0.3, 0, 0.4});
    const char* sparkle[] = {"B6", "E7", "G#7", "B7"};
    for (int i = 0; i < 4; ++i) {
        playBell(m, kGlock, 0.2 + i * 0.055 + rng.range(0, 0.01), hz(sparkle[i]), {0.15, 0, 0.5});
    }
    MixDown md;
    md.reverbRoom = 0.5;
    return finish(m, len, md, 0.2);
}

// A single bright coin "tink" for collecting takings; it plays often, so it is brief.
Track result() {
    const double len = 0.3;
    Mix m(framesFor(len), false);
    Rng rng(110);
    playBell(m, kCoin, 0.0, hz("E7"), {0.8, 0, 0.2}, 0.0005);
    playBell(m, kCoin, 0.035, hz("B7"), {0.35, 0, 0.25}, 0.0005);
    Noise tick;
    tick.mode = Svf::High;
    tick.f0 = tick.f1 = 6000;
    tick.decay = 0.003;
    tick.length = 0.015;
    playNoise(m, tick, 0.0, rng, {0.3, 0, 0});
    return finish(m, len, dryRoom(), 0.08);
}

// "Ton": the light thud of an attraction landing on its plot.
Track ton() {
    const double len = 0.25;
    Mix m(framesFor(len), false);
    Rng rng(111);
    Tone thud;
    thud.env = {0.001, 0.15, 0.0, 0.03};
    thud.glideFrom = 1.8;
    thud.glideTime = 0.04;
    playTone(m, thud, 0.0, 0.12, 110.0, {1.0, 0, 0.05});
    Fm wood;
    wood.ratio = 1.41;
    wood.index = 2.0;
    wood.indexDecay = 0.01;
    wood.decay = 0.04;
    playFm(m, wood, 0.0, 0.1, 420.0, {0.35, 0, 0.1});
    Noise knock;
    knock.mode = Svf::Low;
    knock.f0 = knock.f1 = 900;
    knock.decay = 0.01;
    knock.length = 0.05;
    playNoise(m, knock, 0.0, rng, {0.4, 0, 0});
    return finish(m, len, dryRoom(), 0.05);
}

// Rida turns up: a magical whole-tone run of bells and a wobbly "woo".
Track dead() {
    const double len = 0.9;
    Mix m(framesFor(len), false);
    const char* run[] = {"C6", "D6", "E6", "F#6", "G#6", "A#6", "C7"};
    for (int i = 0; i < 7; ++i) playBell(m, kGlock, i * 0.035, hz(run[i]), {0.3, 0, 0.4});
    Tone woo;
    woo.wave = Wave::Triangle;
    woo.env = {0.06, 0.3, 0.6, 0.2};
    woo.vibratoCents = 45;
    woo.vibratoHz = 7.0;
    woo.vibratoDelay = 0.05;
    woo.glideFrom = 0.7;
    woo.glideTime = 0.12;
    woo.glideTo = 0.8;
    woo.sweepTime = 0.5;
    woo.cutoff = 2500;
    playTone(m, woo, 0.22, 0.45, hz("E5"), {0.5, 0, 0.3});
    MixDown md;
    md.reverbRoom = 0.65;
    md.echoSeconds = 0.12;
    return finish(m, len, md, 0.15);
}

// Rida's bonus paid: a shower of coins.
Track deadget() {
    const double len = 0.95;
    Mix m(framesFor(len), false);
    Rng rng(113);
    Tone coin;
    coin.wave = Wave::Pulse25;
    coin.cutoff = 6000;
    coin.env = {0.001, 0.02, 1.0, 0.02};
    playTone(m, coin, 0.0, 0.06, hz("B5"), {0.3, 0, 0.2});
    Tone ring = coin;
    ring.env = {0.001, 0.3, 0.0, 0.06};
    playTone(m, ring, 0.065, 0.25, hz("E6"), {0.3, 0, 0.3});
    const char* scale[] = {"E6", "F#6", "G#6", "B6", "C#7", "E7", "F#7", "G#7"};
    for (int i = 0; i < 10; ++i) {
        const double at = 0.1 + i * 0.05 + rng.range(-0.012, 0.012);
        const char* n = scale[rng.next() % 8];
        playBell(m, kCoin, at, hz(n), {rng.range(0.25, 0.4), 0, 0.35});
    }
    MixDown md;
    md.reverbRoom = 0.5;
    return finish(m, len, md, 0.2);
}

// Goods bought with smiles: the "ka-ching" of a cash register.
Track goods() {
    const double len = 0.7;
    Mix m(framesFor(len), false);
    Rng rng(114);
    Noise ratchet;
    ratchet.f0 = ratchet.f1 = 2500;
    ratchet.q = 1.2;
    ratchet.decay = 0.006;
    ratchet.length = 0.03;
    playNoise(m, ratchet, 0.0, rng, {0.7, 0, 0});
    playNoise(m, ratchet, 0.028, rng, {0.5, 0, 0});
    Tone drawer;
    drawer.env = {0.001, 0.05, 0.0, 0.02};
    drawer.glideFrom = 1.5;
    drawer.glideTime = 0.02;
    playTone(m, drawer, 0.05, 0.04, 150.0, {0.6, 0, 0});
    const std::vector<Partial> ching = {
        {1.0, 1.0, 0.35}, {2.0, 0.4, 0.2}, {2.98, 0.3, 0.15}, {4.1, 0.15, 0.08}, {5.3, 0.08, 0.05}};
    playBell(m, ching, 0.06, hz("A6"), {0.45, 0, 0.3});
    playBell(m, ching, 0.09, hz("C#7"), {0.3, 0, 0.3});
    return finish(m, len, dryRoom(), 0.15);
}

// Staff hired with coins: a marimba "ding-dong" up a fourth over a soft chord.
Track koyou() {
    const double len = 0.6;
    Mix m(framesFor(len), false);
    Fm marimba;
    marimba.ratio = 4.0;
    marimba.index = 2.5;
    marimba.indexDecay = 0.025;
    marimba.decay = 0.16;
    playFm(m, marimba, 0.0, 0.4, hz("G5"), {0.55, 0, 0.2});
    playFm(m, marimba, 0.11, 0.4, hz("C6"), {0.6, 0, 0.25});
    playFm(m, marimba, 0.11, 0.4, hz("E5"), {0.3, 0, 0.25});
    playFm(m, marimba, 0.11, 0.4, hz("C5"), {0.3, 0, 0.25});
    MixDown md;
    md.reverbRoom = 0.45;
    return finish(m, len, md, 0.12);
}

// A purchase with gold smiles: the front-desk bell of a grand hotel.
Track hotel() {
    const double len = 0.95;
    Mix m(framesFor(len), false);
    Rng rng(116);
    const std::vector<Partial> bell = {{0.5, 0.12, 0.5},   {1.0, 1.0, 0.5},  {1.004, 0.45, 0.45},
                                       {2.06, 0.45, 0.28}, {2.76, 0.3, 0.2}, {4.1, 0.12, 0.1},
                                       {5.4, 0.08, 0.06}};
    playBell(m, bell, 0.0, 1900.0 / 2.0, {0.6, 0, 0.3}, 0.0005);
    Noise strike;
    strike.mode = Svf::High;
    strike.f0 = strike.f1 = 4000;
    strike.decay = 0.002;
    strike.length = 0.01;
    playNoise(m, strike, 0.0, rng, {0.3, 0, 0});
    MixDown md;
    md.reverbRoom = 0.6;
    return finish(m, len, md, 0.3);
}

// A profile card opens: the flick of a card and a small chime.
Track kaihatsu() {
    const double len = 0.45;
    Mix m(framesFor(len), false);
    Rng rng(117);
    Noise flick;
    flick.f0 = 2500;
    flick.f1 = 4500;
    flick.q = 1.2;
    flick.decay = 0.012;
    flick.length = 0.04;
    playNoise(m, flick, 0.0, rng, {0.6, 0, 0.1});
    playNoise(m, flick, 0.045, rng, {0.45, 0, 0.1});
    Tone chime;
    chime.wave = Wave::Triangle;
    chime.env = {0.003, 0.2, 0.0, 0.05};
    chime.glideFrom = 0.8;
    chime.glideTime = 0.04;
    playTone(m, chime, 0.06, 0.2, hz("D6"), {0.5, 0, 0.3});
    playBell(m, kGlock, 0.12, hz("A6"), {0.25, 0, 0.4});
    return finish(m, len, dryRoom(), 0.1);
}

// The park changes behind the fade: a rising whoosh with a shimmering sweep.
Track sceneswitch() {
    const double len = 0.95;
    Mix m(framesFor(len), false);
    Rng rng(118);
    Noise whoosh;
    whoosh.f0 = 300;
    whoosh.f1 = 6000;
    whoosh.q = 1.6;
    whoosh.attack = 0.35;
    whoosh.hold = 0.1;
    whoosh.decay = 0.15;
    whoosh.length = len;
    playNoise(m, whoosh, 0.0, rng, {0.8, 0, 0.4});
    Tone shimmer;
    shimmer.wave = Wave::Saw;
    shimmer.unison = 5;
    shimmer.detuneCents = 15;
    shimmer.env = {0.3, 0.4, 0.0, 0.2};
    shimmer.cutoff = 2200;
    shimmer.glideTo = 4.0;
    shimmer.sweepTime = 0.7;
    playTone(m, shimmer, 0.0, 0.5, 220.0, {0.25, 0, 0.5});
    for (int i = 0; i < 4; ++i) {
        playBell(m, kGlock, 0.45 + i * 0.07, hz(i % 2 ? "E7" : "C7"), {0.08, 0, 0.6});
    }
    MixDown md;
    md.reverbRoom = 0.7;
    return finish(m, len, md, 0.25);
}

}  // namespace

const std::vector<SoundDef>& effects() {
    static const std::vector<SoundDef> kEffects = {
        {"button", false, 0.12, button},
        {"dead", false, 0.9, dead},
        {"deadget", false, 0.95, deadget},
        {"get", false, 0.9, get},
        {"goods", false, 0.7, goods},
        {"hotel", false, 0.95, hotel},
        {"kaihatsu", false, 0.45, kaihatsu},
        {"koyou", false, 0.6, koyou},
        {"level", false, 0.95, level},
        {"move", false, 0.32, move},
        {"open", false, 0.95, open},
        {"pat", false, 0.16, pat},
        {"popup", false, 0.22, popup},
        {"result", false, 0.3, result},
        {"sceneswitch", false, 0.95, sceneswitch},
        {"switch1", false, 0.12, switch1},
        {"tab", false, 0.16, tab},
        {"ton", false, 0.25, ton},
    };
    return kEffects;
}

}  // namespace soundgen
