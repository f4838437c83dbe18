// Sounds: the catalogue of every sound the game plays — name, kind, and the function that
// synthesizes it. Effects are mono one-shots under a second; music tracks are stereo loops
// whose last sample runs on into the first, rendered so that notes and echoes ringing past
// the loop's end continue at its start.
//
// Ownership: the catalogue is a static table of plain data; each render call returns a new
// track. Rendering is deterministic (each sound seeds its own random source).
#pragma once

#include <vector>

#include "Synth.h"

namespace soundgen {

struct SoundDef {
    const char* name;  // file stem: "level" -> res/sound/level.mp3
    bool music;        // a looped background track
    double seconds;    // exact length: effects end here, loops repeat after it
    Track (*render)();
};

const std::vector<SoundDef>& catalogue();

// The catalogue's parts, defined in Effects.cpp and Music.cpp.
const std::vector<SoundDef>& effects();
const std::vector<SoundDef>& music();

}  // namespace soundgen

namespace soundgen {

// Partials shared by the effects and the music: a glockenspiel bar, and the small bright
// bell of a coin.
inline const std::vector<Partial>& glockPartials() {
    static const std::vector<Partial> k = {
        {1.0, 1.0, 0.45}, {2.76, 0.32, 0.14}, {5.40, 0.14, 0.06}, {8.93, 0.05, 0.03}};
    return k;
}
inline const std::vector<Partial>& coinPartials() {
    static const std::vector<Partial> k = {
        {1.0, 1.0, 0.16}, {2.32, 0.38, 0.07}, {4.25, 0.18, 0.04}, {6.1, 0.08, 0.025}};
    return k;
}

}  // namespace soundgen
